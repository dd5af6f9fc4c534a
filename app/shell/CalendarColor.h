#pragma once

#include <QColor>
#include <QString>

namespace nivlet {

// A calendar's or event's colour text as an opaque colour, or the calendar service's default blue ("#039be5") when
// it does not read. White stays white: the sidebar, the group editor and the tray list draw the colour as given.
QColor calendarColor(const QString& hex);

} // namespace nivlet
