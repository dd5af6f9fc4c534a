#pragma once

#include "core/model/records/CalGroup.h"
#include "core/model/records/CalendarInfo.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace nivlet {

class AppModel;

// What the sidebar shows, read from the state at each redraw: the group rows and the three lists of calendars.
struct SidebarGroupRow {
    CalGroup group;
    bool active = false;
};

struct SidebarCalendarRow {
    CalendarInfo calendar;
    QString name; // the display name of the id
    bool shown = false;
    bool busyOnly = false;
    std::optional<QString> error; // only while shown: a hidden calendar's error is not drawn
    bool removable = false; // added by address: "一覧から外す" is offered

    friend bool operator==(const SidebarCalendarRow&, const SidebarCalendarRow&) = default;
};

struct SidebarContent {
    QList<SidebarGroupRow> groups;
    QList<SidebarCalendarRow> own;
    QList<SidebarCalendarRow> people;
    QList<SidebarCalendarRow> others; // the section is left out when empty
};

// One item of a row's context menu; an empty title is a divider.
struct SidebarMenuEntry {
    QString title;
    bool destructive = false;
    std::function<void()> run;
};

namespace Sidebar {

SidebarContent content(const AppModel& model);
// The group's name, or "名前なし" for an empty one.
QString groupTitle(const CalGroup& group);
// "3人"
QString memberCount(const CalGroup& group);
// The stored name (empty stays empty), the member count, and "、表示中" when active.
QString groupAccessibleName(const CalGroup& group, bool active);

// "この人だけ表示": no active group and this calendar alone, then a reload.
void showOnly(AppModel& model, const QString& id);
// "空き時間を探す", "編集…", a divider, "削除".
QList<SidebarMenuEntry> groupMenu(AppModel& model, const CalGroup& group);
// "この人だけ表示", and "一覧から外す" for a person added by address.
QList<SidebarMenuEntry> calendarMenu(AppModel& model, const SidebarCalendarRow& row);

} // namespace Sidebar

} // namespace nivlet
