#pragma once

#include "app/event/AvailabilityListing.h"
#include "core/model/time/Interval.h"

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace nivlet {

class AppModel;
class EmptyContentView;
class PeopleSummary;
class SlotButton;

// The free-time panel beside the week in availability mode: the times in the rest of the shown week when everyone
// shown is free, by day, each a click away from a new event; whose calendars they come from; the shortest length
// worth listing; and the working hours that bound them. It computes nothing itself. Hidden (outside availability mode),
// it does nothing, so that assistive technology hears nothing of it, and catches up when it is shown.
class AvailabilityPanel : public QWidget {
    Q_OBJECT

public:
    explicit AvailabilityPanel(AppModel& model, QWidget* parent = nullptr);

    AvailabilityListing::Content content() const { return m_content; }
    PeopleSummary* peopleSummary() const { return m_people; }
    QComboBox* lengthPicker() const { return m_length; }
    QLabel* workingHoursLabel() const { return m_workingHours; }
    QPushButton* nextWeekButton() const { return m_nextWeek; }
    QWidget* currentContent() const;
    // The rows and day headings of the slot list as now shown.
    QList<SlotButton*> slotButtons() const;
    QList<QLabel*> dayHeadings() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void scheduleRefresh();
    void refresh();
    void refreshLength();
    void rebuildSlots(const QList<Interval>& slots);
    QWidget* buildNoFreeTime();

    QPointer<AppModel> m_model;
    QTimer m_refresh;
    AvailabilityListing::Content m_content = AvailabilityListing::Content::choosePeople;
    PeopleSummary* m_people = nullptr;
    QComboBox* m_length = nullptr;
    QLabel* m_workingHours = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_progress = nullptr;
    EmptyContentView* m_unreadable = nullptr;
    QScrollArea* m_slotScroll = nullptr;
    QWidget* m_slotList = nullptr;
    QWidget* m_noFreeTime = nullptr;
    QPushButton* m_nextWeek = nullptr;
    EmptyContentView* m_choosePeople = nullptr;
    // What the slot list was last built from, so that an unchanged list keeps its rows (and their hover).
    std::optional<QList<Interval>> m_shownSlots;
    Instant m_shownToday;
    bool m_behind = false; // the state changed while the panel was hidden
};

} // namespace nivlet
