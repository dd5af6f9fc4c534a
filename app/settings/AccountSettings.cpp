/*
 * Shows the account rows in one section and ties them to the model. Clicks call the model or the
 * link opener and leave the widgets alone; the model's change signals then lead to showState(),
 * which works out the email text and the visibility of two rows afresh. Because showState() uses
 * the row pointers that addRow() returns, the constructor calls it once the section is filled.
 */
#include "app/settings/AccountSettings.h"

#include "app/settings/SettingsSection.h"
#include "app/state/AppModel.h"
#include "app/ui/LinkLabel.h"
#include "app/ui/ThemeColor.h"
#include "core/model/base/Localized.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace nivlet {

namespace {

// The stretch takes up the spare width, so the button keeps its natural size at the leading edge.
// The row is made without a parent, so the caller has to place it in a layout that adopts it.
QWidget* buttonRow(QPushButton* button)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(button);
    layout->addStretch(1);
    return row;
}

} // namespace

QUrl AccountSettings::privacyPolicyURL()
{
    return QUrl(QStringLiteral("https://nivlet.example.com/ja/nivlet/privacy.html"));
}

QString AccountSettings::version()
{
    // QStringLiteral accepts nothing but a string literal, so the build must define NIVLET_VERSION
    // with its quotes.
    return QStringLiteral(NIVLET_VERSION);
}

AccountSettings::AccountSettings(AppModel& model, OpenURL openURL, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_openURL(std::move(openURL))
    , m_email(new QLabel)
    , m_signOutRow(nullptr)
    , m_setupRow(nullptr)
{
    m_email->setObjectName(QStringLiteral("email"));
    m_email->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* signOut = new QPushButton(localized("ログアウト"));
    signOut->setObjectName(QStringLiteral("signOut"));
    // A destructive action reads in the error colour.
    QPalette destructive = signOut->palette();
    // The theme colour is resolved against this button's palette, and just the text role is
    // replaced; the other roles stay as the style set them.
    destructive.setColor(QPalette::ButtonText, Theme::destructiveTextColor().resolve(destructive));
    signOut->setPalette(destructive);
    auto* setup = new QPushButton(localized("Google の接続設定を変更"));
    setup->setObjectName(QStringLiteral("changeSetup"));
    auto* version = new QLabel(AccountSettings::version());
    version->setObjectName(QStringLiteral("version"));
    auto* privacy = new LinkLabel(localized("プライバシーポリシー"), privacyPolicyURL());
    privacy->setObjectName(QStringLiteral("privacyPolicy"));

    auto* section = new SettingsSection;
    section->addRow(localized("ログイン中"), m_email);
    // The returned widget is kept, not the button, so that showState() can hide the row as a
    // whole.
    m_signOutRow = section->addRow(buttonRow(signOut));
    m_setupRow = section->addRow(buttonRow(setup));
    section->addRow(localized("バージョン"), version);
    section->addRow(privacy);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(section);
    layout->addStretch(1);

    connect(signOut, &QPushButton::clicked, this, [this] {
        // The state reports its own failures as toasts; the task runs on by itself.
        m_model.signOut();
    });
    // This moves the phase and nothing else; the row's own visibility depends on the bundled
    // configuration and demo mode, not on the phase.
    connect(setup, &QPushButton::clicked, this, [this] { m_model.setPhase(AppModel::Phase::needsSetup); });
    connect(privacy, &QLabel::linkActivated, this, [this](const QString& link) {
        const QUrl url(link);
        if (m_openURL) {
            m_openURL(url);
        } else {
            QDesktopServices::openUrl(url);
        }
    });
    // Three signals share one slot because the rows mix their inputs. With `this` as the receiver,
    // the connections end when the view is destroyed, even though the model lives on.
    connect(&m_model, &AppModel::emailChanged, this, &AccountSettings::showState);
    connect(&m_model, &AppModel::phaseChanged, this, &AccountSettings::showState);
    connect(&m_model, &AppModel::usesBundledConfigChanged, this, &AccountSettings::showState);
    showState();
}

void AccountSettings::showState()
{
    // Without a signed-in email the row stays and shows a dash.
    m_email->setText(m_model.email().value_or(QStringLiteral("\u2014")));
    // Demo mode hides both buttons. Outside it, a ready model with a bundled configuration shows
    // signing out but not the setup row; with a configuration of the user's own, both are shown.
    m_signOutRow->setVisible(m_model.phase() == AppModel::Phase::ready && !m_model.isDemo());
    m_setupRow->setVisible(!m_model.usesBundledConfig() && !m_model.isDemo());
}

} // namespace nivlet
