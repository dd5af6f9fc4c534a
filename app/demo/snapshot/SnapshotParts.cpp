#include "app/demo/snapshot/SnapshotParts.h"

#include "app/state/AppModel.h"
#include "app/ui/CalendarDisplayName.h"
#include "app/ui/ViewFormatting.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

// Until the sidebar, the week column, the free-time panel and the two editors exist as views, plain stand-ins
// hold their places: a caption and the state they would show, at the size the real view takes.
namespace nivlet::SnapshotParts {

namespace {

QWidget* standIn(const QString& caption, const QStringList& lines, QWidget* parent)
{
    auto* view = new QWidget(parent);
    view->setObjectName(QStringLiteral("standIn"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(12, 12, 12, 12);
    auto* title = new QLabel(caption, view);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);
    for (const auto& line : lines) {
        layout->addWidget(new QLabel(line, view));
    }
    layout->addStretch(1);
    return view;
}

} // namespace

QWidget* sidebar(AppModel& model, QWidget* parent)
{
    QStringList names;
    for (const auto& id : model.visibleCalendarIds()) {
        names.append(calendarDisplayName(model, id));
    }
    return standIn(QStringLiteral("Sidebar"), names, parent);
}

QWidget* detailStack(AppModel& model, QWidget* parent)
{
    QStringList lines;
    for (const auto& event : model.derivedWeek().events) {
        const auto start = event.start.instant(model.week().calendar);
        const auto end = event.end.instant(model.week().calendar);
        const QString when = start && end ? formattedDate(*start, QStringLiteral("MMMdEEE"), model.week().calendar)
                + QLatin1Char(' ') + timeRangeLabel(*start, *end, model.week().calendar)
                                          : QString();
        lines.append(when + QLatin1Char(' ') + event.summary);
    }
    return standIn(QStringLiteral("Week"), lines, parent);
}

QWidget* availabilityPanel(AppModel& model, QWidget* parent)
{
    QStringList lines;
    for (const auto& slot : model.weekFreeSlots()) {
        lines.append(timeRangeLabel(slot.start, slot.end, model.week().calendar));
    }
    return standIn(QStringLiteral("Free time"), lines, parent);
}

QWidget* eventEditor(AppModel& model, const EventDraft& draft, QWidget* parent)
{
    auto* view = standIn(QStringLiteral("Event editor"),
        { draft.summary, timeRangeLabel(draft.start, draft.end, model.week().calendar),
            calendarDisplayName(model, draft.calendarId), draft.guests.join(QStringLiteral(", ")) },
        parent);
    view->setFixedSize(520, 600);
    return view;
}

QWidget* groupEditor(AppModel& /*model*/, const CalGroup& group, QWidget* parent)
{
    auto* view
        = standIn(QStringLiteral("Group editor"), { group.name, group.memberIds.join(QStringLiteral(", ")) }, parent);
    view->setFixedSize(460, 520);
    return view;
}

} // namespace nivlet::SnapshotParts
