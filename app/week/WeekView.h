#pragma once

#include <QRect>
#include <QScrollArea>
#include <QString>

#include <optional>

namespace nivlet {

class AppModel;
class WeekGrid;

// The week grid in a vertical scroll area. On its first appearance it takes the keyboard focus and scrolls, once
// per view, to a useful hour: two hours before now or one before the working day, whichever is earlier. It scrolls
// as it is shown, before its first frame is painted, so the grid never jumps under the user's eyes. When the grid
// grows or shrinks with the hour height, the time at the middle of the view stays there.
//
// A newly selected chip (by the arrow keys, say) is scrolled into view, so that its popover points at it; moving the
// keyboard focus into or out of the grid leaves the scroll where it is.
class WeekView : public QScrollArea {
    Q_OBJECT

public:
    explicit WeekView(AppModel& model, QWidget* parent = nullptr);

    WeekGrid* grid() const { return m_grid; }
    // The grid's width: the header lines its columns up with GridGeometry::columnWidth of this.
    int gridWidth() const;
    // Where the selected chip is on the screen, cut to the visible part of the grid (a line at its edge when the
    // chip lies outside it); nothing while no chip is selected or one is dragged.
    std::optional<QRect> selectedChipOnScreen();

Q_SIGNALS:
    // The selected chip changed or moved on the screen: the selection, the layout, the zoom or the scroll changed.
    void selectedChipMoved();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void scrollToFirstHour();
    void followSelection();
    void reveal(const QRectF& chip);

    AppModel& m_model;
    WeekGrid* m_grid;
    bool m_didScroll = false;
    std::optional<QString> m_revealed; // the selection last scrolled into view
};

} // namespace nivlet
