/*
 * Keeps the choice in the push button's own checked flag, which the accessible state reads; the
 * chosen look is only returned as text for a caller to apply.
 */
#include "app/ui/SelectableButton.h"

#include "app/ui/TextStyle.h"

namespace nivlet {

SelectableButton::SelectableButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
    setCheckable(true);
}

QString SelectableButton::chosenLook(const QPalette& palette, int sidePadding)
{
    const QColor tint = Foreground::accent(palette, 0.15);
    // The tint is translucent, so the words are measured against it laid over the window colour.
    const QColor words = Foreground::readable(
        Foreground::accent(palette), { Foreground::drawnOn(tint, palette.color(QPalette::Window)) });
    // The 0.15 must match the tint's above, since only its red, green and blue are filled in.
    return QStringLiteral("QPushButton { color: %1; background: rgba(%2, %3, %4, 0.15); border: 1px solid %1;"
                          " border-radius: 6px; padding: 3px %5px; }")
        .arg(words.name())
        .arg(tint.red())
        .arg(tint.green())
        .arg(tint.blue())
        .arg(sidePadding);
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
