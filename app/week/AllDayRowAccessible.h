#pragma once

#include "app/ui/PaintedElementAccessible.h"

#include <QAccessibleWidget>

namespace nivlet {

class AllDayRow;

// The all-day row for assistive technology: the painted chips become its children, each a button labelled
// "終日 " and its event's summary, whose press selects the event as a click does.
class AllDayRowAccessible : public QAccessibleWidget {
public:
    explicit AllDayRowAccessible(AllDayRow* row);
    ~AllDayRowAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    AllDayRow* row() const;

    mutable PaintedElements m_chips; // by event key, made when first asked for
};

// Makes Qt build the interface above for every all-day row; once per process.
void installAllDayRowAccessibility();

} // namespace nivlet
