/*
 * Collects what a title bar shows from the model into a plain, comparable value, along with the
 * label and colours that go with it.
 */
#include "app/demo/snapshot/SnapshotBar.h"

#include "app/state/AppModel.h"
#include "core/model/base/Localized.h"
#include "core/model/colors/ColorArithmetic.h"

namespace nivlet {

SnapshotBar SnapshotBar::of(AppModel& model, bool japanese)
{
    const auto pending = model.pendingInvitations().size();
    // With nothing pending the text is absent instead of counting zero.
    return SnapshotBar {
        .title = model.week().rangeTitle(model.weekStart(), japanese),
        .acceptAllText = pending > 0 ? std::optional(acceptAllLabel(pending)) : std::nullopt,
        .availability = model.availabilityMode(),
    };
}

QString SnapshotBar::acceptAllLabel(qsizetype count)
{
    return localized("%1件を承諾").arg(count);
}

QList<QColor> SnapshotBar::windowButtonColors()
{
    QList<QColor> colors;
    for (const char* hex : { "#ff5f57", "#febc2e", "#28c840" }) {
        // Text that rgb cannot read falls back to this blue, so each entry still yields a colour.
        const auto channels = rgb(QString::fromLatin1(hex)).value_or(RGB { 3, 155, 229 });
        colors.append(QColor(channels.red, channels.green, channels.blue));
    }
    return colors;
}

} // namespace nivlet
