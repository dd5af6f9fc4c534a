/*
 * Turns the state into plain rows for the sidebar to draw, and the choices of a row's menu into
 * calls on the model. content builds a new snapshot at each call and nothing is kept between
 * calls. The menu entries are closures that hold an id or a group by value but the model by
 * reference, so the model must outlive them.
 */
#include "app/sidebar/SidebarContent.h"

#include "app/state/AppModel.h"
#include "app/ui/CalendarDisplayName.h"
#include "core/model/base/Localized.h"

namespace nivlet::Sidebar {

namespace {

QList<SidebarCalendarRow> rows(const AppModel& model, const QList<CalendarInfo>& calendars,
    const QList<QString>& visible, const QList<QString>& extra)
{
    QList<SidebarCalendarRow> list;
    list.reserve(calendars.size());
    for (const auto& calendar : calendars) {
        SidebarCalendarRow row { .calendar = calendar, .name = calendarDisplayName(model, calendar.id) };
        row.shown = visible.contains(calendar.id);
        row.busyOnly = model.busyOnlyIds().contains(calendar.id);
        // The error is looked up only for a shown calendar; otherwise the field stays without a
        // value, which also keeps rows equal when only a hidden calendar's error changes.
        if (row.shown && model.calendarErrors().contains(calendar.id)) {
            row.error = model.calendarErrors().value(calendar.id);
        }
        row.removable = extra.contains(calendar.id);
        list.append(row);
    }
    return list;
}

} // namespace

SidebarContent content(const AppModel& model)
{
    SidebarContent content;
    for (const auto& group : model.groups()) {
        content.groups.append({ .group = group, .active = model.activeGroupIds().contains(group.id) });
    }
    // Read once and shared by the sections below, so that their rows are judged against the same
    // lists.
    const QList<QString> visible = model.visibleCalendarIds();
    const QList<QString> extra = model.prefs()->extraCalendarIds();
    // The empty last argument means that no row of this section is removable; only the people's
    // section is given the ids added by address.
    content.own = rows(model, model.ownCalendars(), visible, {});
    content.people = rows(model, model.peopleCalendars(), visible, extra);
    content.others = rows(model, model.otherCalendars(), visible, {});
    return content;
}

QString groupTitle(const CalGroup& group)
{
    return group.name.isEmpty() ? localized("名前なし") : group.name;
}

QString memberCount(const CalGroup& group)
{
    return QString::number(group.memberIds.size()) + localized("人");
}

QString groupAccessibleName(const CalGroup& group, bool active)
{
    // Takes the stored name, not groupTitle's substitute. With the texts as written here, an
    // active group "デザイン" of three members reads "デザイン、3人、表示中".
    QString label = group.name + u'、' + memberCount(group);
    if (active) {
        label += localized("、表示中");
    }
    return label;
}

void showOnly(AppModel& model, const QString& id)
{
    // Both parts of the selection are set before the reload, so that it works from the new
    // selection and not from a mixture with the old one.
    model.setActiveGroupIds({});
    model.setCheckedIds({ id });
    model.reloadWeek();
}

QList<SidebarMenuEntry> groupMenu(AppModel& model, const CalGroup& group)
{
    const QString id = group.id;
    // Each closure has its own copy of what it needs, so it still works if the row that opened the
    // menu has been replaced. The edit entry hands over the group as it was when the menu was
    // built. The bare braces make the divider, with an empty title and nothing to run.
    return {
        { localized("空き時間を探す"), false, [&model, id] { model.showGroupAvailability(id); } },
        { localized("編集…"), false, [&model, group] { model.setShowGroupEditor(group); } },
        {},
        { localized("削除"), true, [&model, id] { model.deleteGroup(id); } },
    };
}

QList<SidebarMenuEntry> calendarMenu(AppModel& model, const SidebarCalendarRow& row)
{
    // Copied out of the row for the closures, which may run after the row has gone.
    const QString id = row.calendar.id;
    QList<SidebarMenuEntry> entries { { localized("この人だけ表示"), false, [&model, id] { showOnly(model, id); } } };
    if (row.removable) {
        entries.append({ localized("一覧から外す"), true, [&model, id] { model.removePerson(id); } });
    }
    return entries;
}

} // namespace nivlet::Sidebar
