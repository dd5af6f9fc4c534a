#pragma once

#include "app/week/ChipPictures.h"
#include "app/week/ChipTextCache.h"
#include "app/week/CreateDrag.h"
#include "app/week/DragState.h"
#include "app/week/EventChipBody.h"
#include "app/week/FreeBand.h"
#include "app/week/GridGeometry.h"
#include "app/week/TimedChip.h"
#include "core/model/records/CalEvent.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QWidget>

#include <optional>

namespace nivlet {

class AppModel;

// The seven-day time grid, painted in one widget: background, free bands in availability mode, timed chips, the
// preview of a new event and the current-time line, in that order. It turns presses, drags and keys into AppModel
// operations; the geometry and the gestures' outcomes come from the plain types it includes.
class WeekGrid : public QWidget {
    Q_OBJECT

public:
    explicit WeekGrid(AppModel& model, QWidget* parent = nullptr);

    AppModel& model() const { return m_model; }
    GridGeometry gridGeometry() const;
    const std::optional<DragState>& drag() const { return m_drag; }
    const std::optional<CreateDrag>& create() const { return m_create; }

    // The chips in drawing order (the last is on top).
    QList<TimedChip> chips();
    // The free bands in availability mode, in the order of the free intervals; none otherwise.
    QList<FreeBand> bands();
    // The topmost chip under a point.
    std::optional<TimedChip> chipAt(QPointF point);
    // Where the selected chip's detail popover is anchored: its frame, while it is selected and no chip is being
    // dragged; nothing otherwise.
    std::optional<QRectF> popoverAnchor();

    QSize sizeHint() const override;

Q_SIGNALS:
    // The selected chip moved, appeared or went away, or a drag began or ended: re-read popoverAnchor().
    void popoverAnchorChanged();
    // A secondary click on a chip, at a point on the screen; or (`fromKeys`) the menu key or Shift+F10 on the
    // selected chip.
    void contextMenuRequested(const nivlet::CalEvent& event, const QPoint& globalPosition, bool fromKeys);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // What a press of the primary button began.
    struct Press {
        enum class Target { chip, handle, empty };
        Target target = Target::empty;
        QPointF at;
        QString key;
        int dayIndex = 0;
        bool canDrag = false;
        bool dragging = false;
        std::optional<Interval> band; // a live free band under an empty-grid press
    };

    // The chips as last laid out, valid while the data, geometry, drag, selection and working day are unchanged.
    struct ChipCache {
        qint64 version = -1;
        GridGeometry geometry;
        std::optional<DragState> drag;
        std::optional<QString> selected;
        int workStart = 0;
        QList<TimedChip> chips;
    };

    QRegion chipRegion(const std::optional<QString>& key);
    bool requestSelectedChipMenu();
    void selectionChanged();
    std::optional<FreeBand> bandAt(QPointF point);
    void updateHeight();
    void dataChanged();
    void setHovered(std::optional<QString> key);
    // The chip and the handle under a point of the pointer.
    void hoverAt(QPointF at);
    // The same from where the pointer is now: after a menu, a drag or a change of the week, the last move the grid
    // saw may lie far from it.
    void refreshHover();
    void startDraft(Instant start, std::optional<Instant> end);
    void paintChip(QPainter& painter, const TimedChip& chip, EventChipBody::Shared& shared);
    void paintBand(QPainter& painter, const FreeBand& band, const GridGeometry& geometry);
    void paintGhost(QPainter& painter, const CreateDrag& create, const GridGeometry& geometry);

    AppModel& m_model;
    std::optional<DragState> m_drag;
    std::optional<CreateDrag> m_create;
    std::optional<Press> m_press;
    std::optional<QString> m_hovered;
    std::optional<QString> m_shownSelection; // the selection the chips were last drawn with
    ChipCache m_chipCache;
    ChipTextCache m_chipTexts;
    ChipPictures m_chipPictures;
};

} // namespace nivlet
