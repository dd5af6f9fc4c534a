/*
 * Lays out the general settings and keeps them in step with Preferences, the model and the login
 * item. The constructor builds the rows, shows the stored values, and then connects the controls
 * to the setters and the change signals back to the show methods. The slider needs the most care,
 * as its `valueChanged` also fires for values set by code: showHourHeight() blocks it, and its
 * handler snaps to a step before writing. Opening at login goes through setLaunchAtLogin(),
 * because that request can throw.
 */
#include "app/settings/GeneralSettings.h"

#include "app/settings/SettingsChoices.h"
#include "app/settings/SettingsSection.h"
#include "app/state/AppModel.h"
#include "app/state/Preferences.h"
#include "app/ui/SymbolIcon.h"
#include "app/ui/ThemeColor.h"
#include "core/model/base/Localized.h"
#include "core/model/base/NivletError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace nivlet {

namespace {

// The row is returned as one widget so that icon and text are shown and hidden together.
QWidget* hotKeyWarningRow(QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    QLabel* text = captionLabel(localized("このショートカットは他のアプリが使っているため登録できませんでした。"
                                          "別の組み合わせを選んでください"),
        Theme::warningTextColor(), row);
    text->setObjectName(QStringLiteral("hotKeyWarningText"));
    auto* icon = new QLabel(row);
    // The icon is as high as one line of the caption's font, and is drawn for the device pixel
    // ratio the row has at this moment.
    const int side = QFontMetrics(text->font()).height();
    icon->setPixmap(symbolPixmap(QStringLiteral("exclamationmark.triangle"),
        Theme::warningTextColor().resolve(row->palette()), side, row->devicePixelRatioF()));
    // If the text wraps, the icon stays beside its first line and does not move to the middle.
    icon->setAlignment(Qt::AlignTop);
    layout->addWidget(icon);
    layout->addWidget(text, 1);
    return row;
}

} // namespace

// The model's preferences are dereferenced in the initializer list, so they must exist before this
// view is made. The warning row and the error label can take `this` as parent there because the
// QWidget base is already constructed.
GeneralSettings::GeneralSettings(AppModel& model, LoginItem loginItem, QWidget* parent)
    : QWidget(parent)
    , m_prefs(*model.prefs())
    , m_model(model)
    , m_loginItem(std::move(loginItem))
    , m_hotKey(new QComboBox)
    , m_hotKeyWarning(hotKeyWarningRow(this))
    , m_showInTaskbar(new QCheckBox(localized("タスクバーに表示する")))
    , m_launchAtLogin(new QCheckBox(localized("ログイン時に開く")))
    , m_loginErrorLabel(captionLabel({}, Theme::destructiveTextColor(), this))
    , m_eventLength(new QComboBox)
    , m_sendInvites(new QCheckBox(localized("ゲストに招待メールを送る（初期値）")))
    , m_hourHeight(new QSlider(Qt::Horizontal))
    , m_hourHeightValue(new QLabel)
{
    m_hotKey->setObjectName(QStringLiteral("hotKey"));
    m_hotKeyWarning->setObjectName(QStringLiteral("hotKeyWarning"));
    m_showInTaskbar->setObjectName(QStringLiteral("showInTaskbar"));
    m_launchAtLogin->setObjectName(QStringLiteral("launchAtLogin"));
    m_loginErrorLabel->setObjectName(QStringLiteral("loginError"));
    m_eventLength->setObjectName(QStringLiteral("eventLength"));
    m_sendInvites->setObjectName(QStringLiteral("sendInvites"));
    m_hourHeight->setObjectName(QStringLiteral("hourHeight"));
    m_hourHeightValue->setObjectName(QStringLiteral("hourHeightValue"));

    auto* section = new SettingsSection;
    section->addRow(localized("呼び出すショートカット"), m_hotKey);
    section->addRow(captionLabel(localized("どのアプリからでも Nivlet を出し入れできます。もう一度押すと隠れます。")));
    section->addRow(m_hotKeyWarning);
    section->addRow(m_showInTaskbar);
    section->addRow(m_launchAtLogin);
    section->addRow(m_loginErrorLabel);
    section->addRow(localized("新しい予定の長さ"), m_eventLength);
    section->addRow(m_sendInvites);

    // The slider's value is the height in points, as shown beside it, so that assistive technology tells it so.
    m_hourHeight->setRange(SettingsChoices::hourHeightMinimum, SettingsChoices::hourHeightMaximum);
    m_hourHeight->setSingleStep(SettingsChoices::hourHeightStep);
    // Page Up, Page Down and a click in the groove move four steps at once; the arrow keys move
    // one.
    m_hourHeight->setPageStep(4 * SettingsChoices::hourHeightStep);
    m_hourHeight->setMinimumWidth(180);
    // A fixed width keeps the slider from changing length as the number gains or loses a digit.
    m_hourHeightValue->setFixedWidth(44);
    m_hourHeightValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_hourHeightValue->setForegroundRole(QPalette::PlaceholderText);
    section->addRow(localized("1時間の高さ"), m_hourHeight, m_hourHeightValue);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(section);
    layout->addStretch(1);

    // The raw value is stored as item data, so reading and finding a choice do not depend on its
    // translated name or its position.
    for (const HotKeyChoice choice : allHotKeyChoices()) {
        m_hotKey->addItem(displayName(choice), rawValue(choice));
    }
    // The values are shown before anything is connected. The slider's range was also set earlier
    // for this reason: raising the minimum can move the value, and a connected handler would save
    // that as the user's choice.
    showHotKey();
    showEventLength();
    showHourHeight();
    m_hotKeyWarning->setVisible(m_model.hotKeyUnavailable());
    m_showInTaskbar->setChecked(m_prefs.showInDock());
    // No signal here reports a change of the login item, so it is asked now and again after a
    // failed request.
    m_launchAtLogin->setChecked(m_loginItem.isEnabled());
    m_loginErrorLabel->setVisible(false);
    m_sendInvites->setChecked(m_prefs.sendInvitesByDefault());

    // Only the user's own choices write: `activated`, `clicked` and a moved slider, never a value shown here.
    connect(m_hotKey, &QComboBox::activated, this, [this](int index) {
        // Item data that names no known hot key leaves the setting as it was.
        if (const auto choice = hotKeyChoiceFromRawValue(m_hotKey->itemData(index).toString())) {
            m_prefs.setHotKey(*choice);
        }
    });
    // The `showInDock` setting is what this taskbar check box reads and writes. The signal's
    // checked state goes straight to the setter.
    connect(m_showInTaskbar, &QCheckBox::clicked, &m_prefs, &Preferences::setShowInDock);
    connect(m_launchAtLogin, &QCheckBox::clicked, this, &GeneralSettings::setLaunchAtLogin);
    connect(m_eventLength, &QComboBox::activated, this,
        [this](int index) { m_prefs.setDefaultEventMinutes(m_eventLength->itemData(index).toInt()); });
    connect(m_sendInvites, &QCheckBox::clicked, &m_prefs, &Preferences::setSendInvitesByDefault);
    // If 51 snaps to 52, setValue(52) calls this handler again from within; there the value equals
    // its step and 52 is written, while the outer call returns without writing 51. This ends only
    // because a value already on a step maps to itself.
    connect(m_hourHeight, &QSlider::valueChanged, this, [this](int points) {
        // A drag or a client may land between the steps: the slider goes on to the nearest, which it then writes.
        if (const int step = SettingsChoices::hourHeightSliderPoints(points); step != points) {
            m_hourHeight->setValue(step);
            return;
        }
        // The write comes back through `hourHeightChanged` to showHourHeight(), which updates the
        // number beside the slider.
        m_prefs.setHourHeight(double(points));
    });

    // These connections cover changes made elsewhere as well as the answers to this view's own
    // writes.
    connect(&m_prefs, &Preferences::hotKeyChanged, this, &GeneralSettings::showHotKey);
    connect(
        &m_prefs, &Preferences::showInDockChanged, this, [this] { m_showInTaskbar->setChecked(m_prefs.showInDock()); });
    connect(&m_prefs, &Preferences::defaultEventMinutesChanged, this, &GeneralSettings::showEventLength);
    connect(&m_prefs, &Preferences::sendInvitesByDefaultChanged, this,
        [this] { m_sendInvites->setChecked(m_prefs.sendInvitesByDefault()); });
    connect(&m_prefs, &Preferences::hourHeightChanged, this, &GeneralSettings::showHourHeight);
    connect(&m_model, &AppModel::hotKeyUnavailableChanged, this,
        [this] { m_hotKeyWarning->setVisible(m_model.hotKeyUnavailable()); });
}

void GeneralSettings::showHotKey()
{
    // The list holds all choices from the constructor on, so a change merely moves the selection.
    m_hotKey->setCurrentIndex(m_hotKey->findData(rawValue(m_prefs.hotKey())));
}

void GeneralSettings::showEventLength()
{
    // A stored length that is no choice is shown as it is, among the choices, and stays stored until one is picked.
    const int stored = m_prefs.defaultEventMinutes();
    // The entries depend on the stored length, so they are made anew at each change. Neither this
    // nor the selection below emits `activated`, so the length is not written back.
    m_eventLength->clear();
    for (const int minutes : SettingsChoices::pickerValues(SettingsChoices::eventLengthChoices(), stored)) {
        m_eventLength->addItem(SettingsChoices::eventLengthLabel(minutes), minutes);
    }
    m_eventLength->setCurrentIndex(m_eventLength->findData(stored));
}

void GeneralSettings::showHourHeight()
{
    // A height between the steps (or outside the range) keeps its value until the slider is moved.
    const QSignalBlocker blocker(m_hourHeight);
    // The blocker holds back the signal, not the repaint, so the handle still moves. If 51 lies
    // between two steps, the handle stands at the nearest one while the label is made from 51
    // itself.
    m_hourHeight->setValue(SettingsChoices::hourHeightSliderPoints(m_prefs.hourHeight()));
    m_hourHeightValue->setText(SettingsChoices::hourHeightLabel(m_prefs.hourHeight()));
}

// The login item reports failure by throwing, and the exception is caught here because it must not
// pass through Qt's event loop. The box already shows the new state when this runs, so after a
// failure it is set from the item again; setChecked() emits no `clicked`, so no second request
// follows.
void GeneralSettings::setLaunchAtLogin(bool on)
{
    try {
        m_loginItem.setEnabled(on);
    } catch (const std::exception& error) {
        m_loginError = errorText(error);
        m_loginErrorLabel->setText(*m_loginError);
        m_loginErrorLabel->setVisible(true);
        // Show what the system really does.
        m_launchAtLogin->setChecked(m_loginItem.isEnabled());
    }
}

} // namespace nivlet
