#pragma once

#include <QString>

namespace nivlet {

// Whether a calendar id from outside may become one segment of a request path: at most 1024 user-perceived
// characters, not only dots (a dot segment would climb the path), and no white space, line break, control or
// format character, "/" or "?". Other characters are left to percent-encoding.
bool isValidCalendarId(const QString& id);

} // namespace nivlet
