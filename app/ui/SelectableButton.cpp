#include "app/ui/SelectableButton.h"

namespace nivlet {

SelectableButton::SelectableButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
    setCheckable(true);
}

std::function<void()> SelectableButton::accessiblePress()
{
    return [this] { click(); };
}

void SelectableButton::addAccessibleStates(QAccessible::State& state) const
{
    state.selected = isChecked();
}

} // namespace nivlet
