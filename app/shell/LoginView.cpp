/*
 * Builds both halves of the login screen once, in the constructor, and lets follow() show one of
 * them by the model's phase. Button clicks and the Return key lead to startSignIn() or
 * saveClientConfig(), which hand the work to the model in coroutines; the model's phaseChanged
 * signal leads back to follow(). The enabled state of m_save holds the result of canSave() and is
 * also the gate for saving. The model is held weakly, so the handlers test it before use.
 */
#include "app/shell/LoginView.h"

#include "app/state/AppModel.h"
#include "app/ui/BusyIndicator.h"
#include "app/ui/LinkLabel.h"
#include "app/ui/Placeholder.h"
#include "app/ui/ProminentButton.h"
#include "app/ui/SymbolIcon.h"
#include "app/ui/TextStyle.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace nivlet {

namespace {

constexpr int outerSpacing = 22;
constexpr int outerPadding = 40;
constexpr int formSpacing = 10;
constexpr int formWidth = 420;
constexpr int markSize = 54;
constexpr int signInMinimumWidth = 220;
constexpr int buttonPadding = 12;

QString busyText()
{
    return QStringLiteral("ブラウザでログインしてください…");
}

QLabel* label(const QString& text, const QFont& font, QWidget* parent, bool secondary = false)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    if (secondary) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Foreground::secondary(palette));
        label->setPalette(palette);
    }
    return label;
}

// Separator_Space covers the ideographic space U+3000 and the no-break space as well as the plain
// one, so a field holding only full-width spaces counts as empty. A line feed has another category
// and is not trimmed.
bool isHorizontalSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// The result points into the caller's characters and is valid only as long as they are.
QStringView trimmedHorizontally(QStringView text)
{
    while (!text.isEmpty() && isHorizontalSpace(text.front())) {
        text = text.sliced(1);
    }
    while (!text.isEmpty() && isHorizontalSpace(text.back())) {
        text.chop(1);
    }
    return text;
}

} // namespace

// Trims for the test only: " id " passes, and saveClientConfig() hands it on with its spaces. One
// blank field is enough to fail.
bool LoginView::canSave(const QString& clientId, const QString& clientSecret)
{
    return !trimmedHorizontally(clientId).isEmpty() && !trimmedHorizontally(clientSecret).isEmpty();
}

// An empty openURL is replaced by QDesktopServices, so m_openURL can be called without a check.
LoginView::LoginView(AppModel* model, OpenURL openURL, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_openURL(openURL ? std::move(openURL) : [](const QUrl& url) { QDesktopServices::openUrl(url); })
{
    setObjectName(QStringLiteral("LoginView"));
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(outerSpacing);
    outer->setContentsMargins(outerPadding, outerPadding, outerPadding, outerPadding);
    outer->addStretch(1);

    auto* mark = new QLabel(this);
    mark->setObjectName(QStringLiteral("mark"));
    mark->setPixmap(symbolPixmap(QStringLiteral("calendar.badge.checkmark"), palette().color(QPalette::Highlight),
        markSize, devicePixelRatioF()));
    mark->setAlignment(Qt::AlignCenter);
    outer->addWidget(mark, 0, Qt::AlignHCenter);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(6);
    auto* title = label(QStringLiteral("Nivlet"), sizedFont(30, QFont::DemiBold), this);
    title->setAlignment(Qt::AlignCenter);
    titles->addWidget(title, 0, Qt::AlignHCenter);
    auto* subtitle = label(QStringLiteral("みんなの空き時間が、すぐ分かるカレンダー"), sizedFont(13), this, true);
    subtitle->setAlignment(Qt::AlignCenter);
    titles->addWidget(subtitle, 0, Qt::AlignHCenter);
    outer->addLayout(titles);

    // The setup form.
    m_form = new QWidget(this);
    m_form->setObjectName(QStringLiteral("setupForm"));
    m_form->setFixedWidth(formWidth);
    auto* form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(formSpacing);
    form->addWidget(label(QStringLiteral("Google の接続設定"), sizedFont(13, QFont::Bold), m_form));
    auto* explanation = label(
        QStringLiteral(
            "Google Cloud で作った OAuth クライアント（デスクトップアプリ）の ID とシークレットを入れてください。"),
        sizedFont(12), m_form, true);
    explanation->setWordWrap(true);
    // Free in width, as tall as its lines need at the form's width.
    explanation->setFixedHeight(explanation->heightForWidth(formWidth));
    form->addWidget(explanation);
    m_clientId = new QLineEdit(m_form);
    setPlaceholder(*m_clientId, QStringLiteral("クライアント ID"));
    form->addWidget(m_clientId);
    m_clientSecret = new QLineEdit(m_form);
    setPlaceholder(*m_clientSecret, QStringLiteral("クライアントシークレット"));
    m_clientSecret->setEchoMode(QLineEdit::Password);
    form->addWidget(m_clientSecret);
    auto* row = new QHBoxLayout;
    m_howTo = new LinkLabel(QStringLiteral("作り方（Google Cloud Console）"), credentialsPage(), m_form);
    m_howTo->setFont(sizedFont(10));
    // The activated link's text is ignored and the page comes from credentialsPage(); going
    // through m_openURL lets the creator of the view receive the address in place of a browser.
    connect(m_howTo, &QLabel::linkActivated, this, [this](const QString&) { m_openURL(credentialsPage()); });
    row->addWidget(m_howTo);
    row->addStretch(1);
    m_save = new ProminentButton(QStringLiteral("保存"), m_form);
    m_save->setDefault(true);
    connect(m_save, &QPushButton::clicked, this, &LoginView::saveClientConfig);
    row->addWidget(m_save);
    form->addLayout(row);
    const auto updateSave = [this] { m_save->setEnabled(canSave(m_clientId->text(), m_clientSecret->text())); };
    connect(m_clientId, &QLineEdit::textChanged, this, updateSave);
    connect(m_clientSecret, &QLineEdit::textChanged, this, updateSave);
    // Both fields start empty and have sent no textChanged yet, so this first call is what
    // disables the button.
    updateSave();
    outer->addWidget(m_form, 0, Qt::AlignHCenter);

    // The sign-in group: its items are the outer stack's own, 22 points apart.
    m_signInGroup = new QWidget(this);
    m_signInGroup->setObjectName(QStringLiteral("signInGroup"));
    auto* group = new QVBoxLayout(m_signInGroup);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(outerSpacing);
    m_signIn = new ProminentButton({}, m_signInGroup);
    m_signIn->setDefault(true);
    auto* buttonRow = new QHBoxLayout(m_signIn);
    buttonRow->setContentsMargins(buttonPadding, 0, buttonPadding, 0);
    buttonRow->addStretch(1);
    m_signInSpinner = new BusyIndicator(14, m_signIn);
    m_signInSpinner->setForegroundRole(ProminentButton::textRole);
    buttonRow->addWidget(m_signInSpinner);
    m_signInLabel = new QLabel(m_signIn);
    m_signInLabel->setFont(sizedFont(14));
    m_signInLabel->setForegroundRole(ProminentButton::textRole);
    m_signInLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    buttonRow->addWidget(m_signInLabel);
    buttonRow->addStretch(1);
    // The button does not size itself by its row: the row is made wide enough for the longer, busy text whole,
    // beside the spinner, as measured in the label's font.
    const int busyRow = m_signInSpinner->sizeHint().width() + buttonRow->spacing()
        + QFontMetrics(m_signInLabel->font()).horizontalAdvance(busyText());
    // A busy row of 250 gives 250 + 2 × 12 = 274; one of 200 falls below the minimum and gives 220
    // + 24 = 244. Counting the spinner while it is hidden keeps the button from growing when
    // sign-in starts.
    m_signIn->setMinimumSize(std::max(signInMinimumWidth, busyRow) + 2 * buttonPadding, 36);
    connect(m_signIn, &QPushButton::clicked, this, &LoginView::startSignIn);
    group->addWidget(m_signIn, 0, Qt::AlignHCenter);
    auto* note = label(QStringLiteral("ブラウザが開きます。Google カレンダーの予定を読み書きする許可を求めます。"),
        sizedFont(10), m_signInGroup, true);
    note->setAlignment(Qt::AlignCenter);
    group->addWidget(note, 0, Qt::AlignHCenter);
    m_changeConnection = new QPushButton(QStringLiteral("接続設定を変更"), m_signInGroup);
    m_changeConnection->setFlat(true);
    m_changeConnection->setFont(sizedFont(10));
    m_changeConnection->setCursor(Qt::PointingHandCursor);
    QPalette linkPalette = m_changeConnection->palette();
    linkPalette.setColor(QPalette::ButtonText, linkPalette.color(QPalette::Link));
    m_changeConnection->setPalette(linkPalette);
    connect(m_changeConnection, &QPushButton::clicked, this, [this] {
        if (m_model) {
            m_model->setPhase(AppModel::Phase::needsSetup);
        }
    });
    group->addWidget(m_changeConnection, 0, Qt::AlignHCenter);
    outer->addWidget(m_signInGroup, 0, Qt::AlignHCenter);
    outer->addStretch(1);

    connect(model, &AppModel::phaseChanged, this, &LoginView::follow);
    connect(model, &AppModel::usesBundledConfigChanged, this, &LoginView::follow);
    // m_busy is false already; the call is made for the button's first text and accessible name.
    setBusy(false);
    follow();
}

// Shows exactly one of the two groups: the form in needsSetup, the sign-in button in any other
// phase. Focus moves along, so that typing or Return goes to a control that is visible.
void LoginView::follow()
{
    if (!m_model) {
        return;
    }
    const bool setup = m_model->phase() == AppModel::Phase::needsSetup;
    m_form->setVisible(setup);
    m_signInGroup->setVisible(!setup);
    m_changeConnection->setVisible(!m_model->usesBundledConfig());
    (setup ? static_cast<QWidget*>(m_clientId) : m_signIn)->setFocus();
}

void LoginView::setBusy(bool busy)
{
    m_busy = busy;
    m_signInSpinner->setVisible(busy);
    const QString text = busy ? busyText() : QStringLiteral("Google でログイン");
    m_signInLabel->setText(text);
    // The button's text is its label's, which assistive technology reads as the button's name.
    if (m_signIn->accessibleName() != text) {
        m_signIn->setAccessibleName(text);
    }
}

// The button is marked busy before the coroutine starts, because the coroutine clears the mark
// when it ends. The returned task is dropped; a QCoro task runs on without it.
void LoginView::startSignIn()
{
    setBusy(true);
    runSignIn();
}

// The view or the model may be deleted while signIn() is awaited, so both are held in QPointers
// local to the coroutine, and after the wait no member is touched before self has been tested.
// Without a model the busy state is cleared at once.
QCoro::Task<> LoginView::runSignIn()
{
    QPointer<LoginView> self(this);
    QPointer<AppModel> model = m_model;
    if (model) {
        co_await model->signIn();
    }
    if (self) {
        self->setBusy(false);
    }
}

// keyPressEvent() comes here without going through the button, so the button's enabled state has
// to be tested again.
void LoginView::saveClientConfig()
{
    if (!m_save->isEnabled()) {
        return;
    }
    runSave(m_clientId->text(), m_clientSecret->text());
}

// The texts are taken by value so that they live in the coroutine's frame: references to the
// caller's temporaries would dangle after the first suspension.
QCoro::Task<> LoginView::runSave(QString clientId, QString clientSecret)
{
    QPointer<AppModel> model = m_model;
    if (model) {
        co_await model->saveClientConfig(std::move(clientId), std::move(clientSecret));
    }
}

// Return or keypad Enter that the focused child leaves unhandled arrives here and does what the
// visible group's main button does, by the same phase test as follow(). Default buttons react to
// Return only inside a QDialog, so setDefault() alone would not bring this about. Without a model
// the key goes to the base class.
void LoginView::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_model) {
        if (m_model->phase() == AppModel::Phase::needsSetup) {
            saveClientConfig();
        } else {
            startSignIn();
        }
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace nivlet
