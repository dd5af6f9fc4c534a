#pragma once

#include <QAccessibleObject>

namespace nivlet {

// The application as assistive technology walks it: its windows as the toolkit lists them, and with them each pop-up
// window of its own that is shown and hangs from no other window (the tray's popover). The toolkit leaves every
// pop-up out of the application's children, though such a one names the application as its parent, so a client
// that walks down from the application never reads it.
class ApplicationAccessible : public QAccessibleApplication {
public:
    // Makes Qt build the application's interface from this class; an interface it built before is let go.
    static void install();

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    static QObjectList windows();
};

} // namespace nivlet
