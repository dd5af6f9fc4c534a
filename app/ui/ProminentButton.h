#pragma once

#include <QPalette>
#include <QPushButton>

namespace nivlet {

// The button a screen leads with: filled with the accent colour, its text in the colour drawn on the accent, in
// light and dark alike. Disabled, it takes the plain button's look with greyed text, so that it plainly offers
// nothing yet; with the keyboard's focus it carries a ring inside its fill.
class ProminentButton : public QPushButton {
    Q_OBJECT

public:
    // The role a widget drawn on the button (a label, a spinner) takes its colour from.
    static constexpr QPalette::ColorRole textRole = QPalette::HighlightedText;

    explicit ProminentButton(const QString& text = {}, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace nivlet
