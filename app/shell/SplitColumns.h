#pragma once

namespace nivlet {

// Which columns of the main window's split view show, and whether the sidebar was hidden to make room for the
// free-time panel.
struct SplitColumns {
    static constexpr int narrowWidth = 1240;

    bool sidebarShown = true;
    bool collapsedForPanel = false;

    // Opening the panel in a window narrower than 1240 points hides a shown sidebar; closing it brings back only
    // a sidebar that was hidden for it.
    SplitColumns afterAvailabilityChange(bool on, int windowWidth) const
    {
        SplitColumns next = *this;
        if (on) {
            if (windowWidth < narrowWidth && sidebarShown) {
                next.sidebarShown = false;
                next.collapsedForPanel = true;
            }
        } else if (collapsedForPanel) {
            next.sidebarShown = true;
            next.collapsedForPanel = false;
        }
        return next;
    }

    friend bool operator==(const SplitColumns&, const SplitColumns&) = default;
};

} // namespace nivlet
