#include "app/tray/MenuBarView.h"

#include "app/state/AppModel.h"
#include "app/tray/TodayEvents.h"
#include "app/ui/ControlRebuild.h"
#include "app/ui/Divider.h"
#include "app/ui/SymbolIcon.h"
#include "app/ui/TextStyle.h"
#include "app/ui/ViewFormatting.h"
#include "core/model/base/Localized.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include <algorithm>
#include <optional>

namespace nivlet {

namespace {

constexpr int spacing = 10;

QLabel* label(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* widget = new QLabel(text, parent);
    widget->setFont(font);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
    return widget;
}

QVBoxLayout* column(QWidget* holder)
{
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// The event's colour as a bar 4 by 28 with rounded corners.
class ColorBar : public QWidget {
public:
    ColorBar(const QColor& color, QWidget* parent)
        : QWidget(parent)
        , m_color(color)
    {
        setFixedSize(4, 28);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 2, 2);
        p.fillPath(path, m_color);
    }

private:
    QColor m_color;
};

// What one of today's rows shows.
struct RowContent {
    QString key;
    QString summary;
    QString time; // empty when either end does not read
    QColor color;
    std::optional<QUrl> videoLink;

    friend bool operator==(const RowContent&, const RowContent&) = default;
};

RowContent rowContent(const AppModel& model, const CalEvent& event)
{
    const WeekCalendar& week = model.week();
    RowContent row { .key = event.key(),
        .summary = event.summary,
        .time = {},
        .color = TodayEvents::color(model, event),
        .videoLink = TodayEvents::videoLink(event) };
    const std::optional<Instant> start = event.start.instant(week.calendar);
    const std::optional<Instant> end = event.end.instant(week.calendar);
    if (start && end) {
        row.time = timeRangeLabel(*start, *end, week.calendar);
    }
    return row;
}

// One of today's events: its colour, its title with its time below, and the button that joins its video call.
class EventRow : public QWidget {
public:
    EventRow(RowContent content, const std::function<void(const QUrl&)>& join, QWidget* parent)
        : QWidget(parent)
        , m_content(std::move(content))
    {
        setObjectName(QStringLiteral("event:") + m_content.key);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        layout->addWidget(new ColorBar(m_content.color, this));
        auto* text = new QVBoxLayout();
        text->setSpacing(1);
        auto* summary = new QLabel(this);
        summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        summary->setText(
            summary->fontMetrics().elidedText(m_content.summary, Qt::ElideRight, MenuBarView::popoverWidth - 80));
        text->addWidget(summary);
        if (!m_content.time.isEmpty()) {
            text->addWidget(
                label(m_content.time, textFont(TextStyle::caption), Foreground::secondary(palette()), this));
        }
        layout->addLayout(text, 1);
        if (m_content.videoLink) {
            auto* button = new QToolButton(this);
            button->setObjectName(QStringLiteral("joinVideo"));
            button->setAutoRaise(true);
            button->setIcon(QIcon(symbolPixmap(QStringLiteral("video.fill"), palette().color(QPalette::Link), 16, 2)));
            button->setIconSize(QSize(16, 16));
            button->setToolTip(localized("Meet に参加"));
            button->setAccessibleName(localized("Meet に参加"));
            connect(button, &QToolButton::clicked, this, [join, url = *m_content.videoLink] { join(url); });
            layout->addWidget(button);
        }
    }

    const RowContent& content() const { return m_content; }

private:
    RowContent m_content;
};

// A group's button: its name shortened with "…" to the width the popover gives it, whole in its tooltip and for
// assistive technology.
class GroupButton : public QPushButton {
public:
    GroupButton(QString name, QWidget* parent)
        : QPushButton(parent)
        , m_name(std::move(name))
    {
        setToolTip(m_name);
        setAccessibleName(m_name);
        setText(m_name);
    }

    const QString& name() const { return m_name; }

    // Never wider than it is given: the popover's width is fixed.
    QSize sizeHint() const override { return { 0, QPushButton::sizeHint().height() }; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QPushButton::resizeEvent(event);
        // The icon and the space after it come first.
        const int room = width() - iconSize().width() - 8;
        setText(fontMetrics().elidedText(m_name, Qt::ElideRight, std::max(room, 0)));
    }

private:
    QString m_name;
};

void setPlain(QPushButton* button, const QColor& color)
{
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: none; text-align: left; padding: 2px 0; color: %1; }").arg(color.name()));
}

// Lays out in `holder`, which holds nothing else, one widget per entry of `wanted`, in order. A widget that `shows`
// its entry as it is stays; the others are made by `make`, and those no longer wanted go. Nothing happens where every
// widget stays in its place, so that assistive technology hears of no change.
template <typename Entry>
void showEntries(QWidget* holder, const QList<Entry>& wanted, const std::function<bool(QWidget*, const Entry&)>& shows,
    const std::function<QWidget*(const Entry&)>& make)
{
    QLayout* layout = holder->layout();
    QList<QWidget*> spare;
    for (int index = 0; index < layout->count(); ++index) {
        spare.append(layout->itemAt(index)->widget());
    }
    if (spare.size() == wanted.size()
        && std::equal(spare.cbegin(), spare.cend(), wanted.cbegin(),
            [&](QWidget* widget, const Entry& entry) { return shows(widget, entry); })) {
        return;
    }
    const ControlRebuild rebuild(holder);
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item;
    }
    for (const Entry& entry : wanted) {
        const auto kept
            = std::find_if(spare.begin(), spare.end(), [&](QWidget* widget) { return shows(widget, entry); });
        if (kept != spare.end()) {
            layout->addWidget(*kept);
            spare.erase(kept);
        } else {
            layout->addWidget(make(entry));
        }
    }
    for (QWidget* gone : spare) {
        gone->hide();
        gone->deleteLater();
    }
    // The layout around asks again at once how large the holder is: the popup may be measured before it shows.
    holder->updateGeometry();
}

} // namespace

MenuBarView::MenuBarView(AppModel& model, Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_actions(std::move(actions))
{
    if (!m_actions.quit) {
        m_actions.quit = [] { QCoreApplication::quit(); };
    }
    setWindowTitle(localized("Nivlet"));
    setAutoFillBackground(true);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(14, 14, 14, 14);
    m_layout->setSpacing(spacing);
    // The popup is as tall as its content (up to its limit), and exactly as wide as the popover.
    m_layout->setSizeConstraint(QLayout::SetFixedSize);
    const QColor secondary = Foreground::secondary(palette());

    // Signed in: today's events, and the groups.
    m_todayHeading = label(localized("今日の予定"), textFont(TextStyle::caption, QFont::DemiBold), secondary, this);
    m_layout->addWidget(m_todayHeading);
    m_backToThisWeek = new QPushButton(localized("今週に戻ると、今日の予定が出ます"), this);
    m_backToThisWeek->setObjectName(QStringLiteral("backToThisWeek"));
    m_backToThisWeek->setFont(textFont(TextStyle::callout));
    setPlain(m_backToThisWeek, palette().color(QPalette::Link));
    connect(m_backToThisWeek, &QPushButton::clicked, this, [this] { TodayEvents::showCurrentWeek(m_model); });
    m_layout->addWidget(m_backToThisWeek);
    m_nothingLeft = label(localized("この後の予定はありません"), textFont(TextStyle::callout), secondary, this);
    m_nothingLeft->setObjectName(QStringLiteral("nothingLeft"));
    m_layout->addWidget(m_nothingLeft);
    m_rows = new QWidget(this);
    column(m_rows);
    m_layout->addWidget(m_rows);

    auto* groupsHeading
        = label(localized("空き時間を探す"), textFont(TextStyle::caption, QFont::DemiBold), secondary, this);
    // The one part that scrolls when the popover would not fit on the screen.
    m_groups = new QScrollArea(this);
    m_groups->setObjectName(QStringLiteral("groups"));
    m_groups->setFrameShape(QFrame::NoFrame);
    m_groups->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_groups->setFocusPolicy(Qt::NoFocus); // the group buttons are the stops
    m_groups->setWidgetResizable(true);
    m_groups->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget(m_groups);
    list->setAutoFillBackground(false);
    column(list);
    m_groups->setWidget(list);
    m_groupsPart = { new Divider(this), groupsHeading, m_groups };
    for (QWidget* widget : std::as_const(m_groupsPart)) {
        m_layout->addWidget(widget);
    }

    // Before sign-in: the way to the main window, which signs in.
    m_signInTitle
        = label(localized("Nivlet"), textFont(TextStyle::headline), palette().color(QPalette::WindowText), this);
    m_layout->addWidget(m_signInTitle);
    m_signIn = new QPushButton(localized("ログインする"), this);
    m_signIn->setObjectName(QStringLiteral("signIn"));
    connect(m_signIn, &QPushButton::clicked, this, &MenuBarView::openMainWindow);
    m_layout->addWidget(m_signIn, 0, Qt::AlignLeft);

    // The footer, in every phase.
    m_layout->addWidget(new Divider(this));
    auto* footer = new QHBoxLayout();
    footer->setSpacing(8);
    auto* open = new QPushButton(localized("Nivlet を開く"), this);
    open->setObjectName(QStringLiteral("openNivlet"));
    open->setAutoDefault(true);
    m_openButton = open;
    connect(open, &QPushButton::clicked, this, &MenuBarView::openMainWindow);
    footer->addWidget(open);
    footer->addStretch(1);
    m_hotKeyHint = label({}, textFont(TextStyle::caption), secondary, this);
    m_hotKeyHint->setObjectName(QStringLiteral("hotKeyHint"));
    footer->addWidget(m_hotKeyHint);
    m_layout->addLayout(footer);
    auto* quit = new QPushButton(localized("終了"), this);
    quit->setObjectName(QStringLiteral("quit"));
    setPlain(quit, secondary);
    connect(quit, &QPushButton::clicked, this, [this] { m_actions.quit(); });
    m_layout->addWidget(quit, 0, Qt::AlignLeft);
    m_layout->addSpacerItem(new QSpacerItem(popoverWidth - 28, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));

    for (const auto signal : { &AppModel::phaseChanged, &AppModel::weekStartChanged, &AppModel::eventsByCalendarChanged,
             &AppModel::nowChanged, &AppModel::groupsChanged, &AppModel::calendarsChanged, &AppModel::emailChanged,
             &AppModel::checkedIdsChanged, &AppModel::activeGroupIdsChanged, &AppModel::weekChanged }) {
        connect(&m_model, signal, this, &MenuBarView::stateChanged);
    }
    connect(m_model.prefs(), &Preferences::roomRulesChanged, this, &MenuBarView::stateChanged);
    connect(m_model.prefs(), &Preferences::hotKeyChanged, this, &MenuBarView::stateChanged);
    connect(m_model.prefs(), &Preferences::extraCalendarIdsChanged, this, &MenuBarView::stateChanged);
    follow();
}

void MenuBarView::registerOpenMainWindow()
{
    m_model.setOpenMainWindowAction(m_actions.openMainWindow);
}

void MenuBarView::setVisible(bool visible)
{
    if (visible) {
        catchUp();
    }
    QWidget::setVisible(visible);
}

void MenuBarView::showEvent(QShowEvent* event)
{
    registerOpenMainWindow();
    QWidget::showEvent(event);
    focusOpenButton();
}

void MenuBarView::focusOpenButton()
{
    // The popover's main way out: Return or Space opens the main window at once.
    if (m_openButton) {
        m_openButton->setFocus(Qt::PopupFocusReason);
    }
}

void MenuBarView::openMainWindow()
{
    if (m_actions.openMainWindow) {
        m_actions.openMainWindow();
    }
}

void MenuBarView::setHeightLimit(int pixels)
{
    if (m_heightLimit == pixels) {
        return;
    }
    m_heightLimit = pixels;
    fitHeight();
}

void MenuBarView::stateChanged()
{
    m_behind = true;
    // Changes come in bursts: a shown popup follows once, after the event that caused them. A hidden one waits until
    // it is shown.
    if (!isVisible() || m_followPending) {
        return;
    }
    m_followPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_followPending = false;
            if (isVisible()) {
                catchUp();
            }
        },
        Qt::QueuedConnection);
}

void MenuBarView::catchUp()
{
    if (m_behind) {
        follow();
    }
}

void MenuBarView::follow()
{
    m_behind = false;
    // Before sign-in no event data is read.
    const bool ready = m_model.phase() == AppModel::Phase::ready;
    const QList<CalEvent> events = ready ? TodayEvents::list(m_model) : QList<CalEvent>();
    const bool currentWeek = ready && TodayEvents::showsCurrentWeek(m_model);
    m_todayHeading->setVisible(ready);
    m_backToThisWeek->setVisible(ready && !currentWeek);
    m_nothingLeft->setVisible(currentWeek && events.isEmpty());

    QList<RowContent> rows;
    for (qsizetype i = 0; i < std::min<qsizetype>(events.size(), TodayEvents::shownCount); ++i) {
        rows.append(rowContent(m_model, events.at(i)));
    }
    showEntries<RowContent>(
        m_rows, rows,
        [](QWidget* row, const RowContent& content) { return static_cast<EventRow*>(row)->content() == content; },
        [this](const RowContent& content) {
            return new EventRow(content, [this](const QUrl& url) { m_model.openURL(url); }, m_rows);
        });
    m_rows->setVisible(!rows.isEmpty());

    QList<CalGroup> groups = ready ? m_model.groups() : QList<CalGroup>();
    QWidget* list = m_groups->widget();
    showEntries<CalGroup>(
        list, groups,
        [](QWidget* widget, const CalGroup& group) {
            return widget->objectName() == QStringLiteral("group:") + group.id
                && static_cast<GroupButton*>(widget)->name() == group.name;
        },
        [this, list](const CalGroup& group) {
            auto* button = new GroupButton(group.name, list);
            button->setObjectName(QStringLiteral("group:") + group.id);
            button->setIcon(
                QIcon(symbolPixmap(QStringLiteral("person.3"), palette().color(QPalette::WindowText), 16, 2)));
            setPlain(button, palette().color(QPalette::WindowText));
            connect(button, &QPushButton::clicked, this, [this, id = group.id] {
                m_model.showGroupAvailability(id);
                openMainWindow();
            });
            return button;
        });
    for (QWidget* widget : std::as_const(m_groupsPart)) {
        widget->setVisible(!groups.isEmpty());
    }

    m_signInTitle->setVisible(!ready);
    m_signIn->setVisible(!ready);
    const QString hint = TodayEvents::hotKeyHint(m_model.prefs()->hotKey());
    if (m_hotKeyHint->text() != hint) {
        m_hotKeyHint->setText(hint);
    }
    fitHeight();
}

void MenuBarView::fitHeight()
{
    const QLayout* rows = m_groups->widget()->layout();
    if (rows->count() == 0) {
        return;
    }
    // All the groups, unless the popover would then be taller than it may be: the groups give up the difference,
    // down to one row.
    const int content = m_groups->widget()->sizeHint().height();
    m_groups->setFixedHeight(content);
    const int excess = m_heightLimit > 0 ? m_layout->totalSizeHint().height() - m_heightLimit : 0;
    if (excess > 0) {
        m_groups->setFixedHeight(std::max(rows->itemAt(0)->sizeHint().height(), content - excess));
    }
}

} // namespace nivlet
