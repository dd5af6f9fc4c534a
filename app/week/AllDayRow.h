#pragma once

#include "core/model/layout/AllDaySegment.h"
#include "core/model/records/CalEvent.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <optional>

namespace nivlet {

class AppModel;

// The strip between the day headers and the hour grid: the week's all-day and day-long events as chips in lanes,
// at most three lanes unless unfolded. One painted widget; it keeps its own height (`wantedHeight()`) as the
// lanes change, so the week header only places it.
//
// A click selects a chip's event; the event popover and the context menu belong to the event views, which this
// row reaches through `popoverRequested` and `contextMenuRequested`.
//
// The keys reach the chips too: Tab stops at the row while it shows any, ← and → (Home, End) move among them, Space
// or Return selects the one they are on (its popover opens) and the Menu key or Shift+F10 opens its menu. The grid's
// ↑ and ↓ keep stepping through the timed events only.
class AllDayRow : public QWidget {
    Q_OBJECT

public:
    explicit AllDayRow(AppModel& model, QWidget* parent = nullptr);

    // The width of the grid whose day columns this row takes; until set, the row's own width.
    void setGridWidth(int width);
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool on);
    int wantedHeight() const;
    // The chip of the event in this row's coordinates, when the event has a visible chip here.
    std::optional<QRect> chipRect(const QString& eventKey) const;
    // A double click on day `dayIndex` (0 Monday): an all-day draft for that day, rooms loading for it.
    void createAllDayDraft(int dayIndex);
    // The popover of `eventKey` was closed from outside: the selection goes only if it still names that event.
    void popoverDismissed(const QString& eventKey);

    // The chips drawn now, in drawing order.
    struct Chip {
        AllDaySegment segment;
        CalEvent event;
        QRectF rect;
    };
    QList<Chip> visibleChips() const;
    // The chip drawn on top at a point of the row's.
    std::optional<Chip> chipAt(const QPointF& point) const;
    // What a click on a chip does: its event becomes the selection.
    void selectChip(const Chip& chip);
    // The chip the keys are on while the row has the focus: the one they last moved to, else the selected one, else
    // the first.
    std::optional<Chip> currentChip() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The selection names an event with a visible chip here: show its popover with the arrow on the chip's bottom.
    void popoverRequested(const CalEvent& event, const QRect& chip);
    // A secondary click on a chip, at a point on the screen; or (`fromKeys`) the menu key or Shift+F10 on the
    // current chip.
    void contextMenuRequested(const CalEvent& event, const QPoint& globalPosition, bool fromKeys);
    void expandedChanged(bool expanded);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF labelRect() const;
    QRectF moreButtonRect() const;
    int laneCount() const;
    double columnWidth() const;
    void refresh();
    void announceSelection();
    void setCurrent(const Chip& chip);
    void requestCurrentChipMenu();

    QPointer<AppModel> m_model;
    bool m_expanded = false;
    std::optional<int> m_gridWidth;
    std::optional<QString> m_current; // the event key of the chip the keys moved to
};

} // namespace nivlet
