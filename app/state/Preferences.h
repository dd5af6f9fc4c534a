#pragma once

#include "app/state/HotKeyChoice.h"
#include "app/state/UserDefaults.h"
#include "core/model/freetime/AvailabilityRules.h"
#include "core/model/freetime/WorkingHours.h"
#include "core/model/rules/RoomRules.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace nivlet {

// Every user setting, read once from its store when made and written back to the store on every assignment.
// Each setting's key in the store is its name. A setting's signal fires only when an assignment changes it.
// Main thread only.
class Preferences : public QObject {
    Q_OBJECT

public:
    // The heights of an hour that zooming offers; a stored height is read into this range.
    static constexpr double smallestHourHeight = 32;
    static constexpr double largestHourHeight = 96;

    explicit Preferences(UserDefaults defaults, QObject* parent = nullptr);

    const UserDefaults& defaults() const { return m_defaults; }

    WorkingHours workingHours() const { return m_workingHours; }
    void setWorkingHours(const WorkingHours& hours);
    int minimumSlotMinutes() const { return m_minimumSlotMinutes; }
    void setMinimumSlotMinutes(int minutes);
    AvailabilityRules availabilityRules() const { return m_availabilityRules; }
    void setAvailabilityRules(const AvailabilityRules& rules);
    RoomRules roomRules() const { return m_roomRules; }
    void setRoomRules(const RoomRules& rules);
    bool autoSelectRoom() const { return m_autoSelectRoom; }
    void setAutoSelectRoom(bool on);
    QList<QString> selfAliases() const { return m_selfAliases; }
    void setSelfAliases(const QList<QString>& addresses);
    HotKeyChoice hotKey() const { return m_hotKey; }
    void setHotKey(HotKeyChoice choice);
    bool showInDock() const { return m_showInDock; }
    void setShowInDock(bool on);
    double hourHeight() const { return m_hourHeight; }
    void setHourHeight(double points);
    bool sendInvitesByDefault() const { return m_sendInvitesByDefault; }
    void setSendInvitesByDefault(bool on);
    int defaultEventMinutes() const { return m_defaultEventMinutes; }
    void setDefaultEventMinutes(int minutes);
    // Absent until the user first chooses calendars.
    std::optional<QList<QString>> checkedIds() const { return m_checkedIds; }
    void setCheckedIds(const std::optional<QList<QString>>& ids); // absent removes the key
    QList<QString> extraCalendarIds() const { return m_extraCalendarIds; }
    void setExtraCalendarIds(const QList<QString>& ids);
    QList<QString> activeGroupIds() const { return m_activeGroupIds; }
    void setActiveGroupIds(const QList<QString>& ids);
    bool didImportLegacyGroups() const { return m_didImportLegacyGroups; }
    void setDidImportLegacyGroups(bool done);

    // Forgets which people are shown: no calendars chosen, no people added, no active groups.
    void clearPeopleSelection();

Q_SIGNALS:
    void workingHoursChanged();
    void minimumSlotMinutesChanged();
    void availabilityRulesChanged();
    void roomRulesChanged();
    void autoSelectRoomChanged();
    void selfAliasesChanged();
    void hotKeyChanged();
    void showInDockChanged();
    void hourHeightChanged();
    void sendInvitesByDefaultChanged();
    void defaultEventMinutesChanged();
    void checkedIdsChanged();
    void extraCalendarIdsChanged();
    void activeGroupIdsChanged();
    void didImportLegacyGroupsChanged();
    // The settings could not be written (with the store's description of the failure); once until a write
    // succeeds again.
    void writeFailed(const QString& description);

private:
    // Holds the value, writes it, and signals only when it differs from the held one.
    template <typename T, typename Write>
    void assign(T& held, const T& value, void (Preferences::*changed)(), Write write);
    void noteWrite();

    UserDefaults m_defaults;
    WorkingHours m_workingHours;
    int m_minimumSlotMinutes;
    AvailabilityRules m_availabilityRules;
    RoomRules m_roomRules;
    bool m_autoSelectRoom;
    QList<QString> m_selfAliases;
    HotKeyChoice m_hotKey;
    bool m_showInDock;
    double m_hourHeight;
    bool m_sendInvitesByDefault;
    int m_defaultEventMinutes;
    std::optional<QList<QString>> m_checkedIds;
    QList<QString> m_extraCalendarIds;
    QList<QString> m_activeGroupIds;
    bool m_didImportLegacyGroups;
    bool m_writeFailing = false;
};

} // namespace nivlet
