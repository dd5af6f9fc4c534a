/*
 * Shows when the chosen people are free: a header with the people, the minimum length and the
 * working hours, above a stack of five pages of which one is visible. Signals from the model and
 * its preferences lead to scheduleRefresh, which starts a zero-length timer, or only marks the
 * panel as behind while it is hidden. refresh then updates the header, chooses the page and, for
 * the slot page, has rebuildSlots replace the list. User input goes the other way, into the
 * preferences or the model.
 */
#include "app/event/AvailabilityPanel.h"

#include "app/event/PeopleSummary.h"
#include "app/event/SlotButton.h"
#include "app/state/AppModel.h"
#include "app/ui/BusyIndicator.h"
#include "app/ui/ControlRebuild.h"
#include "app/ui/Divider.h"
#include "app/ui/EmptyContentView.h"
#include "app/ui/TextStyle.h"
#include "app/ui/ViewFormatting.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace nivlet {

namespace {

constexpr int padding = 14;

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(textFont(TextStyle::caption));
    // A palette role instead of a fixed colour, so the label follows the appearance by itself.
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace

AvailabilityPanel::AvailabilityPanel(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(&model)
{
    // The panel lies on the window's background, header and list alike, whatever column holds it.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QWidget(this);
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(padding, padding, padding, padding);
    headerLayout->setSpacing(8);
    auto* title = new QLabel(QStringLiteral("全員の空き時間"), header);
    title->setFont(textFont(TextStyle::headline));
    m_people = new PeopleSummary(model, header);
    auto* lengthRow = new QHBoxLayout();
    lengthRow->setSpacing(6);
    m_length = new QComboBox(header);
    m_length->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_length->setFont(textFont(TextStyle::body));
    for (const auto& choice : AvailabilityListing::lengthChoices()) {
        // The minutes travel as item data: the activated handler reads them back, and
        // refreshLength searches by them.
        m_length->addItem(choice.title, choice.minutes);
    }
    QLabel* lengthLabel = caption(QStringLiteral("長さ"), header);
    lengthLabel->setBuddy(m_length);
    lengthRow->addWidget(lengthLabel);
    lengthRow->addWidget(m_length);
    lengthRow->addWidget(caption(QStringLiteral("以上"), header));
    lengthRow->addStretch(1);
    m_workingHours = caption({}, header);
    headerLayout->addWidget(title);
    headerLayout->addWidget(m_people);
    headerLayout->addLayout(lengthRow);
    headerLayout->addWidget(m_workingHours);
    layout->addWidget(header);

    layout->addWidget(new Divider(this));

    m_stack = new QStackedWidget(this);
    m_progress = new QWidget(m_stack);
    auto* progressLayout = new QVBoxLayout(m_progress);
    progressLayout->setContentsMargins(0, 40, 0, 0);
    progressLayout->addWidget(new BusyIndicator(20, m_progress), 0, Qt::AlignHCenter);
    progressLayout->addStretch(1);
    m_unreadable = new EmptyContentView(QStringLiteral("予定を読めませんでした"), QStringLiteral("lock"),
        QStringLiteral("選んだ人のカレンダーが、ログイン中のアカウントに共有されていません。同じ職場の人なら、職場の "
                       "Google アカウントでログインしてください。"),
        m_stack);
    m_slotScroll = new QScrollArea(m_stack);
    // The list widget is stretched to the width of the viewport, and to its height when the list
    // is shorter.
    m_slotScroll->setWidgetResizable(true);
    m_slotScroll->setFrameShape(QFrame::NoFrame);
    m_slotScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_slotScroll->setFocusPolicy(Qt::NoFocus); // the slots are the stops
    // Sets m_nextWeek and uses m_stack as parent, so it must run after the stack is made and
    // before the button is connected below.
    m_noFreeTime = buildNoFreeTime();
    m_choosePeople = new EmptyContentView(QStringLiteral("人を選んでください"), QStringLiteral("person.2"),
        QStringLiteral("左のグループかメンバーを選ぶと、全員が空いている時間が出ます。"), m_stack);
    // The casts give the list one element type, which the loop needs. The pages are made once, and
    // refresh only switches between them.
    for (QWidget* page : { m_progress, static_cast<QWidget*>(m_unreadable), static_cast<QWidget*>(m_slotScroll),
             m_noFreeTime, static_cast<QWidget*>(m_choosePeople) }) {
        m_stack->addWidget(page);
    }
    layout->addWidget(m_stack, 1);

    // activated comes only from the user's choice, not from setCurrentIndex, so refreshLength can
    // set the box without writing to the preferences.
    connect(m_length, &QComboBox::activated, this, [this](int index) {
        if (m_model && index >= 0) {
            m_model->prefs()->setMinimumSlotMinutes(m_length->itemData(index).toInt());
        }
    });
    connect(m_nextWeek, &QPushButton::clicked, this, [this] {
        if (m_model) {
            m_model->shiftWeek(1);
        }
    });

    // The free times follow everything they are computed from; several changes in a row rebuild the list once.
    m_refresh.setSingleShot(true);
    // Zero still waits for the event loop, so the refresh runs after the code that emitted the
    // signals has returned.
    m_refresh.setInterval(0);
    connect(&m_refresh, &QTimer::timeout, this, &AvailabilityPanel::refresh);
    // nowChanged counts even when no event has moved, since rebuildSlots marks today's heading
    // from the model's time.
    for (auto changed : { &AppModel::eventsByCalendarChanged, &AppModel::calendarsChanged, &AppModel::weekStartChanged,
             &AppModel::weekChanged, &AppModel::nowChanged, &AppModel::isLoadingChanged, &AppModel::checkedIdsChanged,
             &AppModel::activeGroupIdsChanged, &AppModel::calendarErrorsChanged, &AppModel::busyOnlyIdsChanged }) {
        connect(&model, changed, this, &AvailabilityPanel::scheduleRefresh);
    }
    Preferences* prefs = model.prefs();
    for (auto changed : { &Preferences::minimumSlotMinutesChanged, &Preferences::workingHoursChanged,
             &Preferences::availabilityRulesChanged, &Preferences::roomRulesChanged,
             &Preferences::selfAliasesChanged }) {
        connect(prefs, changed, this, &AvailabilityPanel::scheduleRefresh);
    }
    // Called directly because scheduleRefresh would only mark the panel, which is not visible yet,
    // as behind.
    refresh();
}

QWidget* AvailabilityPanel::buildNoFreeTime()
{
    auto* page = new QWidget(m_stack);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 24);
    pageLayout->setSpacing(0);
    pageLayout->addWidget(new EmptyContentView(QStringLiteral("この週は空きがありません"),
                              QStringLiteral("calendar.badge.exclamationmark"),
                              QStringLiteral("次の週を見るか、長さを短くしてください。"), page),
        1);
    m_nextWeek = new QPushButton(QStringLiteral("次の週を見る"), page);
    pageLayout->addWidget(m_nextWeek, 0, Qt::AlignHCenter);
    return page;
}

QWidget* AvailabilityPanel::currentContent() const
{
    return m_stack->currentWidget();
}

QList<SlotButton*> AvailabilityPanel::slotButtons() const
{
    // Empty until the first list is built. The last list is kept while another page is showing, so
    // this can return buttons that are not on screen.
    return m_slotList ? m_slotList->findChildren<SlotButton*>() : QList<SlotButton*>();
}

QList<QLabel*> AvailabilityPanel::dayHeadings() const
{
    QList<QLabel*> headings;
    if (m_slotList) {
        for (auto* label : m_slotList->findChildren<QLabel*>()) {
            // Picks out headings by the property set in rebuildSlots, as other labels may lie
            // inside the list as well.
            if (label->property("dayHeading").toBool()) {
                headings.append(label);
            }
        }
    }
    return headings;
}

void AvailabilityPanel::scheduleRefresh()
{
    // A hidden panel does no work: however many changes arrive, it remembers one flag, and
    // showEvent catches up with a single refresh.
    if (!isVisible()) {
        m_behind = true;
        return;
    }
    m_refresh.start();
}

void AvailabilityPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_behind) {
        refresh();
    }
}

void AvailabilityPanel::refreshLength()
{
    // findData gives -1 for a stored length that is not on offer, and the box then shows no
    // selection. A stored 60 selects index 2, while 45 selects nothing.
    const int index = m_length->findData(m_model->prefs()->minimumSlotMinutes());
    m_length->setCurrentIndex(index);
}

void AvailabilityPanel::refresh()
{
    // refresh can also be called from showEvent while the timer is pending. Stopping the timer and
    // clearing the flag first means the same changes are not handled twice.
    m_refresh.stop();
    m_behind = false;
    if (!m_model) {
        return;
    }
    m_people->refresh();
    refreshLength();
    m_workingHours->setText(AvailabilityListing::workingHoursCaption(m_model->prefs()->workingHours()));

    const QList<Interval> slots = m_model->upcomingFreeSlots();
    // Decided from counts alone; the slots matter only by whether there are any, and the list
    // itself is used just on the slot page.
    m_content = AvailabilityListing::content(m_model->shownPeopleIds().size(), m_model->loadedPeopleIds().size(),
        m_model->failedPeopleIds().size(), m_model->isLoading(), !slots.isEmpty());
    switch (m_content) {
    case AvailabilityListing::Content::progress:
        m_stack->setCurrentWidget(m_progress);
        break;
    case AvailabilityListing::Content::unreadable:
        m_stack->setCurrentWidget(m_unreadable);
        break;
    case AvailabilityListing::Content::slotList:
        // The list is brought up to date before its page is raised. No other case touches it.
        rebuildSlots(slots);
        m_stack->setCurrentWidget(m_slotScroll);
        break;
    case AvailabilityListing::Content::noFreeTime:
        m_stack->setCurrentWidget(m_noFreeTime);
        break;
    case AvailabilityListing::Content::choosePeople:
        m_stack->setCurrentWidget(m_choosePeople);
        break;
    }
}

void AvailabilityPanel::rebuildSlots(const QList<Interval>& slots)
{
    const GregorianCalendar& calendar = m_model->week().calendar;
    const Instant today = calendar.startOfDay(m_model->now());
    // An unchanged list on the same day is kept, so a mere change of time does not replace the
    // buttons. The day is compared too, because at midnight equal slots still need the today mark
    // moved. The test of m_slotList lets the first call through even when the values happen to
    // match.
    if (m_slotList && m_shownSlots == slots && m_shownToday == today) {
        return;
    }
    m_shownSlots = slots;
    m_shownToday = today;
    // A named object, so it lasts until the end of the function and spans the whole replacement of
    // the list.
    const ControlRebuild rebuild(m_slotScroll);

    // Made without a parent and filled completely before setWidget takes ownership of it.
    auto* list = new QWidget();
    list->setBackgroundRole(QPalette::Window);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(padding, padding, padding, padding);
    listLayout->setSpacing(14);
    for (const auto& day : AvailabilityListing::byDay(slots, calendar)) {
        auto* section = new QVBoxLayout();
        section->setSpacing(6);
        auto* heading = new QLabel(formattedDate(day.day, QStringLiteral("MMMdEEE"), calendar), list);
        heading->setFont(textFont(TextStyle::caption, QFont::DemiBold));
        // dayHeadings() finds the headings by this property; a heading without it would be left
        // out.
        heading->setProperty("dayHeading", true);
        const bool isToday = calendar.isSameDay(day.day, m_model->now());
        heading->setProperty("today", isToday);
        if (isToday) {
            QPalette accent = heading->palette();
            // Only today's heading gets a colour of its own, worked out from its current palette;
            // the others use a palette role.
            accent.setColor(QPalette::WindowText, Foreground::accentText(accent));
            heading->setPalette(accent);
        } else {
            heading->setForegroundRole(QPalette::PlaceholderText);
        }
        section->addWidget(heading);
        for (const auto& slot : day.slots) {
            section->addWidget(new SlotButton(*m_model, slot, list));
        }
        listLayout->addLayout(section);
    }
    // Takes up the spare height when the list is shorter than the viewport, so the days stay
    // together at the top.
    listLayout->addStretch(1);
    // The old list goes with the scroll area's widget.
    m_slotScroll->setWidget(list);
    // Kept for slotButtons() and dayHeadings(), and as the sign that a list exists when the next
    // call compares slots.
    m_slotList = list;
}

} // namespace nivlet
