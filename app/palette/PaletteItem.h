#pragma once

#include <QString>

#include <functional>

namespace nivlet {

// One row of the command palette: a group, a person or an action.
struct PaletteItem {
    QString id; // "g-" + group id, "p-" + calendar id, or "today", "next", "new"
    QString title;
    QString subtitle;
    QString icon; // symbol name
    std::function<void()> run;
};

} // namespace nivlet
