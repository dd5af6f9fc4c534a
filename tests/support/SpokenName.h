#pragma once

#include <QAccessible>
#include <QAccessibleInterface>
#include <QString>

namespace nivlet::test {

// What a screen reader says a control is: the label linked to it as its label, else its own name. A pull-down's
// name on this platform is its choice, and only its label says what it is for.
inline QString spokenName(QAccessibleInterface* control)
{
    if (!control) {
        return {};
    }
    for (const auto& [label, relation] : control->relations(QAccessible::Label)) {
        if (label) {
            return label->text(QAccessible::Name);
        }
    }
    return control->text(QAccessible::Name);
}

} // namespace nivlet::test
