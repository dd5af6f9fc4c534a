#pragma once

#include "app/ui/CustomAccessible.h"

#include <QPushButton>

namespace nivlet {

// A bordered button that may stand for the current choice among several: checked, it is drawn as chosen, and
// assistive technology reads it as a button with the selected state rather than as a check box.
class SelectableButton : public QPushButton, public CustomAccessible {
    Q_OBJECT

public:
    explicit SelectableButton(const QString& text, QWidget* parent = nullptr);

    // The look of the chosen one, for a style sheet: the accent's tint behind, the words and the edge in the accent,
    // as dark (or light) as they must be to read 4.5:1 on the tint; `sidePadding` inside the edge.
    static QString chosenLook(const QPalette& palette, int sidePadding);

    QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
    std::function<void()> accessiblePress() override;
    void addAccessibleStates(QAccessible::State& state) const override;
};

} // namespace nivlet
