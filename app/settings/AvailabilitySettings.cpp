/*
 * Edits the working hours, the busy rules and the user's own aliases, all held by Preferences. A
 * control reads the current record, changes its part and stores it back; the change signals of
 * Preferences then refill the pickers, check boxes and list fields. The check boxes and pickers
 * write on `clicked` and `activated`, which Qt emits for user input alone, so showing a value does
 * not write it again. The three text fields go through ListFieldBinding, which is given a reader
 * and a writer for its list.
 */
#include "app/settings/AvailabilitySettings.h"

#include "app/settings/ListFieldBinding.h"
#include "app/settings/ListFieldLayout.h"
#include "app/settings/SettingsChoices.h"
#include "app/settings/SettingsSection.h"
#include "app/state/Preferences.h"
#include "core/model/base/Localized.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace nivlet {

namespace {

// A picker of times of day; a stored time that is none of its choices is shown among them as it is.
void fillTimePicker(QComboBox* picker, const QList<int>& choices, int stored)
{
    // The list is rebuilt on each call, because the stored time decides which entries it has.
    // Clearing and selecting here do not emit `activated`, so nothing is written. The minutes
    // travel as item data, and findData() looks for the stored number, not for its label.
    picker->clear();
    for (const int minutes : SettingsChoices::pickerValues(choices, stored)) {
        picker->addItem(SettingsChoices::clockMinutesLabel(minutes), minutes);
    }
    picker->setCurrentIndex(picker->findData(stored));
}

// Grows with its text from two to five whole lines, then scrolls; its lines break between the words.
void growWithText(QTextEdit* field)
{
    // The layout has to be in place before the first measurement, since the heights are read from
    // the lines it makes. The document takes ownership of it.
    auto* layout = new ListFieldLayout(field->document());
    field->document()->setDocumentLayout(layout);
    const auto fit = [field] {
        QList<qreal> lines;
        // One paragraph can wrap into several lines, so the laid-out lines of each block are
        // counted, not the blocks.
        for (QTextBlock block = field->document()->begin(); block.isValid(); block = block.next()) {
            for (int index = 0; index < block.layout()->lineCount(); ++index) {
                lines.append(block.layout()->lineAt(index).height());
            }
        }
        // Lines the text does not fill yet are as high as its first.
        const qreal lineHeight = lines.value(0, field->fontMetrics().lineSpacing());
        qreal text = 0;
        for (qsizetype index = 0; index < std::clamp<qsizetype>(lines.size(), 2, 5); ++index) {
            text += lines.value(index, lineHeight);
        }
        // The document margin and the frame each occur at the top and the bottom, hence twice.
        const qreal margins = field->document()->documentMargin() * 2 + field->frameWidth() * 2;
        // Rounding up keeps the last line from losing a fraction of a pixel.
        field->setFixedHeight(int(std::ceil(text + margins)));
    };
    // The field is the context object, so the lambda and its pointer are dropped with it. The
    // direct call after this sets the height before any size change is signalled.
    QObject::connect(layout, &QAbstractTextDocumentLayout::documentSizeChanged, field, fit);
    fit();
}

QLineEdit* lineField()
{
    auto* field = new QLineEdit;
    field->setMinimumWidth(240);
    return field;
}

} // namespace

AvailabilitySettings::AvailabilitySettings(Preferences& prefs, QWidget* parent)
    : QWidget(parent)
    , m_prefs(prefs)
    , m_start(new QComboBox)
    , m_end(new QComboBox)
    , m_weekends(new QCheckBox(localized("土日も含める")))
    , m_personalBusy(new QCheckBox(localized("ゲストのいない個人の予定も「予定あり」とする")))
{
    m_start->setMinimumWidth(96);
    m_end->setMinimumWidth(96);
    m_start->setObjectName(QStringLiteral("start"));
    m_end->setObjectName(QStringLiteral("end"));
    m_weekends->setObjectName(QStringLiteral("includeWeekends"));
    m_personalBusy->setObjectName(QStringLiteral("countPersonalEventsAsBusy"));

    auto* window = new SettingsSection(localized("空き時間を探す時間帯"));
    window->addRow(localized("開始"), m_start);
    window->addRow(localized("終了"), m_end);
    window->addRow(m_weekends);

    auto* marks = new QTextEdit;
    marks->setObjectName(QStringLiteral("unavailableTitleMarks"));
    marks->setMinimumWidth(240);
    // Tab goes on to the next control, as in the single-line fields, and does not insert a tab
    // character.
    marks->setTabChangesFocus(true);
    // Pasted text loses its formatting, since the setting is a list of plain words.
    marks->setAcceptRichText(false);
    growWithText(marks);
    QLineEdit* ignored = lineField();
    ignored->setObjectName(QStringLiteral("ignoredCalendarNames"));
    QLineEdit* aliases = lineField();
    aliases->setObjectName(QStringLiteral("selfAliases"));

    auto* busy = new SettingsSection(localized("判定のルール"),
        localized("標準では、ゲストが2人以上の予定・自分宛ての招待・「不在」・上の言葉を含む予定（移動、有給など）を"
                  "「予定あり」とします。言葉はカンマ区切り。"));
    busy->addRow(m_personalBusy);
    busy->addRow(localized("予定ありとみなす言葉"), marks);
    busy->addRow(localized("空き判定に使わないカレンダー名"), ignored);
    busy->addRow(localized("自分の別のメールアドレス"), aliases);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(16);
    layout->addWidget(window);
    layout->addWidget(busy);
    layout->addStretch(1);

    // Each control replaces the whole record with one field changed. The fields read the settings until they
    // are gone, after this view (a field losing focus as it goes), so they hold the settings, not the view.
    auto* marksBinding = new ListFieldBinding(
        marks, [prefs = &m_prefs] { return prefs->availabilityRules().unavailableTitleMarks; },
        [prefs = &m_prefs](const QList<QString>& list) {
            // The record is read at the moment of writing, not when the binding is made, so
            // changes made meanwhile by the check box or the other list field are not overwritten.
            AvailabilityRules rules = prefs->availabilityRules();
            rules.unavailableTitleMarks = list;
            prefs->setAvailabilityRules(rules);
        });
    auto* ignoredBinding = new ListFieldBinding(
        ignored, [prefs = &m_prefs] { return prefs->availabilityRules().ignoredCalendarNames; },
        [prefs = &m_prefs](const QList<QString>& list) {
            AvailabilityRules rules = prefs->availabilityRules();
            rules.ignoredCalendarNames = list;
            prefs->setAvailabilityRules(rules);
        });
    // The aliases are a setting of their own, outside the availability rules, so they are written
    // directly and have a separate change signal.
    auto* aliasesBinding = new ListFieldBinding(
        aliases, [prefs = &m_prefs] { return prefs->selfAliases(); },
        [prefs = &m_prefs](const QList<QString>& list) { prefs->setSelfAliases(list); });

    showWorkingHours();
    showRules();

    // A picker gives its own new time and takes the other end from the settings, not from what the
    // other picker shows.
    connect(m_start, &QComboBox::activated, this,
        [this](int index) { pickHours(m_start->itemData(index).toInt(), m_prefs.workingHours().endMinutes); });
    connect(m_end, &QComboBox::activated, this,
        [this](int index) { pickHours(m_prefs.workingHours().startMinutes, m_end->itemData(index).toInt()); });
    connect(m_weekends, &QCheckBox::clicked, this, [this](bool on) {
        WorkingHours hours = m_prefs.workingHours();
        hours.includeWeekends = on;
        m_prefs.setWorkingHours(hours);
    });
    connect(m_personalBusy, &QCheckBox::clicked, this, [this](bool on) {
        AvailabilityRules rules = m_prefs.availabilityRules();
        rules.countPersonalEventsAsBusy = on;
        m_prefs.setAvailabilityRules(rules);
    });

    connect(&m_prefs, &Preferences::workingHoursChanged, this, &AvailabilitySettings::showWorkingHours);
    // One signal stands for the whole rules record and does not tell which field changed, so the
    // check box and both list fields are brought up to date together.
    connect(&m_prefs, &Preferences::availabilityRulesChanged, this, [this, marksBinding, ignoredBinding] {
        showRules();
        marksBinding->settingChanged();
        ignoredBinding->settingChanged();
    });
    connect(&m_prefs, &Preferences::selfAliasesChanged, aliasesBinding, &ListFieldBinding::settingChanged);
}

// Both ends go out in a single write, so listeners do not see a new start with an old end.
// Starting from the stored record keeps the weekend choice.
void AvailabilitySettings::pickHours(int startMinutes, int endMinutes)
{
    WorkingHours hours = m_prefs.workingHours();
    hours.startMinutes = startMinutes;
    hours.endMinutes = endMinutes;
    m_prefs.setWorkingHours(hours);
}

void AvailabilitySettings::showWorkingHours()
{
    // One copy feeds all three controls, so they show the same state. Both pickers are refilled
    // even if one end changed; an odd stored time thus leaves the list once another has been
    // picked.
    const WorkingHours hours = m_prefs.workingHours();
    fillTimePicker(m_start, SettingsChoices::startMinuteChoices(), hours.startMinutes);
    fillTimePicker(m_end, SettingsChoices::endMinuteChoices(), hours.endMinutes);
    m_weekends->setChecked(hours.includeWeekends);
}

void AvailabilitySettings::showRules()
{
    m_personalBusy->setChecked(m_prefs.availabilityRules().countPersonalEventsAsBusy);
}

} // namespace nivlet
