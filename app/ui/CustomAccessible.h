#pragma once

#include <QAccessible>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>

class QWidget;

namespace nivlet {

// A widget that tells assistive technology itself what it is: its role, what pressing it does, the states it adds,
// and the parts it paints that are elements of their own. A widget inherits this beside QWidget; Qt then builds its
// interface from these answers, and its name from the widget's accessible name (a button's text when it has none).
// A widget whose parts change while it lives reports it through `PaintedAccessible::elementsChanged`.
class CustomAccessible {
public:
    // A painted part that is an element of its own, a child of the widget's.
    struct Part {
        QString key; // what the part shows, the same while it lasts: a client's element follows it
        QAccessible::Role role = QAccessible::StaticText;
        QString name;
        QRect rect; // in the widget's coordinates
        std::function<void()> press; // none: the part takes no action
        QString description; // what else it shows, read after the name
        // Its own states beside those of where it is drawn: selectable and selected (a list's or a tab list's
        // choice), focused.
        QAccessible::State state;
    };

    CustomAccessible(const CustomAccessible&) = delete;
    CustomAccessible& operator=(const CustomAccessible&) = delete;
    virtual ~CustomAccessible() = default;

    virtual QAccessible::Role accessibleRole() const = 0;
    // What pressing the widget's element does; none by default.
    virtual std::function<void()> accessiblePress() { return {}; }
    // States beyond those every widget has (visible, focused, enabled). A widget that says it is focusable also
    // takes the focus when a client asks, whatever its focus policy.
    virtual void addAccessibleStates(QAccessible::State& /*state*/) const { }
    virtual QList<Part> accessibleParts() const { return {}; }
    // Whether the parts come before the child widgets.
    virtual bool accessiblePartsFirst() const { return false; }

protected:
    CustomAccessible(); // makes Qt ask these answers, once per process

    // Tells clients that the part with the key was chosen or let go, as its state now says; nothing when the widget
    // paints no such part.
    void tellSelection(const QString& key);
};

} // namespace nivlet
