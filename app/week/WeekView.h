#pragma once

#include <QScrollArea>

namespace nivlet {

class AppModel;
class WeekGrid;

// The week grid in a vertical scroll area. On its first appearance it takes the keyboard focus and scrolls, once
// per view, to a useful hour: two hours before now or one before the working day, whichever is earlier. When the
// grid grows or shrinks with the hour height, the time at the middle of the view stays there.
class WeekView : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int firstScrollDelayMilliseconds = 50;

    explicit WeekView(AppModel& model, QWidget* parent = nullptr);

    WeekGrid* grid() const { return m_grid; }
    // The grid's width: the header lines its columns up with GridGeometry::columnWidth of this.
    int gridWidth() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scrollToFirstHour();

    AppModel& m_model;
    WeekGrid* m_grid;
    bool m_didScroll = false;
};

} // namespace nivlet
