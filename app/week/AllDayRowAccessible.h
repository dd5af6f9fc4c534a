#pragma once

#include "app/ui/PaintedAccessible.h"

namespace nivlet {

class AllDayRow;

// The all-day row for assistive technology: the painted chips become its children, each a button named by its
// event's key and labelled "終日 " and the event's summary, whose press selects the event as a click does. While the
// row has the keyboard's focus, the chip the keys are on is the focused element.
class AllDayRowAccessible : public PaintedAccessible {
public:
    explicit AllDayRowAccessible(AllDayRow* row);

    QAccessibleInterface* focusChild() const override;

    // The row's hook: the keys moved to another chip, or came to the row. A client is told the chip's element took
    // the focus.
    static void currentChanged(AllDayRow& row);

protected:
    QStringList elementKeys() const override;
    std::optional<QString> keyAt(QPointF local) const override;
    PaintedElementAccessible* makeElement(const QString& key) const override;

private:
    AllDayRow* row() const;
};

// Makes Qt build the interface above for every all-day row; once per process.
void installAllDayRowAccessibility();

} // namespace nivlet
