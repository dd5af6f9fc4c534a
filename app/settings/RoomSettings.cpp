/*
 * Builds the meeting-room page and keeps it in step with the preferences and the model. Edits go
 * straight to Preferences, and its change signals bring the new values back to the controls. The
 * found rooms are never edited here: showRooms rebuilds their rows from the model whenever the
 * rules or the calendars change.
 */
#include "app/settings/RoomSettings.h"

#include "app/settings/ListFieldBinding.h"
#include "app/settings/SettingsSection.h"
#include "app/state/AppModel.h"
#include "app/state/Preferences.h"
#include "core/model/base/Localized.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace nivlet {

RoomSettings::RoomSettings(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_prefs(*model.prefs())
    , m_model(model)
    , m_autoSelect(new QCheckBox(localized("空いている会議室を自動で選ぶ")))
    , m_found(new SettingsSection)
{
    m_autoSelect->setObjectName(QStringLiteral("autoSelectRoom"));
    m_found->setObjectName(QStringLiteral("foundRooms"));
    auto* keywords = new QLineEdit;
    keywords->setObjectName(QStringLiteral("nameKeywords"));
    keywords->setMinimumWidth(240);

    auto* recognition = new SettingsSection({},
        localized("Google Workspace の会議室（リソース）は自動で見つけます。それ以外の会議室カレンダーは、"
                  "名前に含まれる言葉をカンマ区切りで入れてください（並び順もこの順になります）。"));
    recognition->addRow(localized("会議室とみなすカレンダー名"), keywords);
    recognition->addRow(m_autoSelect);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(16);
    layout->addWidget(recognition);
    layout->addWidget(m_found);
    layout->addStretch(1);

    // The binding is a child of the field and dies with it. Its callbacks hold a pointer to the
    // preferences, which must therefore outlive the field.
    auto* binding = new ListFieldBinding(
        keywords, [prefs = &m_prefs] { return prefs->roomRules().nameKeywords; },
        [prefs = &m_prefs](const QList<QString>& list) {
            // Works on a copy of the current rules, so that replacing the keywords leaves the rest
            // of them as they were.
            RoomRules rules = prefs->roomRules();
            rules.nameKeywords = list;
            prefs->setRoomRules(rules);
        });
    m_autoSelect->setChecked(m_prefs.autoSelectRoom());
    showRooms();

    // clicked fires for the user's action but not for setChecked, so the refresh connected below
    // cannot write the setting again.
    connect(m_autoSelect, &QCheckBox::clicked, &m_prefs, &Preferences::setAutoSelectRoom);
    connect(&m_prefs, &Preferences::autoSelectRoomChanged, this,
        [this] { m_autoSelect->setChecked(m_prefs.autoSelectRoom()); });
    connect(&m_prefs, &Preferences::roomRulesChanged, binding, &ListFieldBinding::settingChanged);
    connect(&m_prefs, &Preferences::roomRulesChanged, this, &RoomSettings::showRooms);
    connect(&m_model, &AppModel::calendarsChanged, this, &RoomSettings::showRooms);
}

void RoomSettings::showRooms()
{
    const QList<CalendarInfo> rooms = m_model.roomCalendars();
    m_found->setHeader(localized("見つかった会議室 %1").arg(rooms.size()));
    // Deletes the old labels and hides the panel, which the first addRow shows again. With no
    // rooms only the header remains, with a count of 0.
    m_found->clearRows();
    for (const CalendarInfo& room : rooms) {
        m_found->addRow(new QLabel(room.summary));
    }
}

} // namespace nivlet
