#include "app/tray/MenuBarView.h"

#include "app/state/AppModel.h"
#include "app/tray/TodayEvents.h"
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

namespace nivlet {

namespace {

QLabel* label(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* widget = new QLabel(text, parent);
    widget->setFont(font);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
    return widget;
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

} // namespace

MenuBarView::MenuBarView(AppModel& model, Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_actions(std::move(actions))
{
    if (!m_actions.quit) {
        m_actions.quit = [] { QCoreApplication::quit(); };
    }
    setAutoFillBackground(true);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(14, 14, 14, 14);
    m_layout->setSpacing(10);
    // The popup is as tall as its content (up to its limit), and exactly as wide as the popover.
    m_layout->setSizeConstraint(QLayout::SetFixedSize);

    for (const auto signal : { &AppModel::phaseChanged, &AppModel::weekStartChanged, &AppModel::eventsByCalendarChanged,
             &AppModel::nowChanged, &AppModel::groupsChanged, &AppModel::calendarsChanged, &AppModel::emailChanged,
             &AppModel::checkedIdsChanged, &AppModel::activeGroupIdsChanged, &AppModel::weekChanged }) {
        connect(&m_model, signal, this, &MenuBarView::scheduleRebuild);
    }
    connect(m_model.prefs(), &Preferences::roomRulesChanged, this, &MenuBarView::scheduleRebuild);
    connect(m_model.prefs(), &Preferences::hotKeyChanged, this, &MenuBarView::scheduleRebuild);
    connect(m_model.prefs(), &Preferences::extraCalendarIdsChanged, this, &MenuBarView::scheduleRebuild);
    rebuild();
}

void MenuBarView::registerOpenMainWindow()
{
    m_model.setOpenMainWindowAction(m_actions.openMainWindow);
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

void MenuBarView::scheduleRebuild()
{
    if (m_rebuildPending) {
        return;
    }
    m_rebuildPending = true;
    QMetaObject::invokeMethod(this, &MenuBarView::rebuild, Qt::QueuedConnection);
}

void MenuBarView::setHeightLimit(int pixels)
{
    if (m_heightLimit == pixels) {
        return;
    }
    m_heightLimit = pixels;
    fitHeight();
}

void MenuBarView::rebuild()
{
    m_rebuildPending = false;
    clear();
    if (m_model.phase() == AppModel::Phase::ready) {
        addToday();
        addGroups();
    } else {
        addSignIn();
    }
    addFooter();
    fitHeight();
    if (isVisible()) {
        // The focused button was rebuilt; the new one is shown on the next turn.
        QMetaObject::invokeMethod(this, &MenuBarView::focusOpenButton, Qt::QueuedConnection);
    }
}

void MenuBarView::clear()
{
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        if (QLayout* inner = item->layout()) {
            while (QLayoutItem* innerItem = inner->takeAt(0)) {
                if (QWidget* widget = innerItem->widget()) {
                    widget->hide();
                    widget->deleteLater();
                }
                delete innerItem;
            }
        }
        delete item;
    }
}

void MenuBarView::addToday()
{
    const QColor secondary = Foreground::secondary(palette());
    m_layout->addWidget(label(localized("今日の予定"), textFont(TextStyle::caption, QFont::DemiBold), secondary, this));
    const QList<CalEvent> events = TodayEvents::list(m_model);
    if (!TodayEvents::showsCurrentWeek(m_model)) {
        auto* back = new QPushButton(localized("今週に戻ると、今日の予定が出ます"), this);
        back->setObjectName(QStringLiteral("backToThisWeek"));
        back->setFont(textFont(TextStyle::callout));
        setPlain(back, palette().color(QPalette::Link));
        connect(back, &QPushButton::clicked, this, [this] { TodayEvents::showCurrentWeek(m_model); });
        m_layout->addWidget(back);
    } else if (events.isEmpty()) {
        auto* none = label(localized("この後の予定はありません"), textFont(TextStyle::callout), secondary, this);
        none->setObjectName(QStringLiteral("nothingLeft"));
        m_layout->addWidget(none);
    }
    for (qsizetype i = 0; i < std::min<qsizetype>(events.size(), TodayEvents::shownCount); ++i) {
        addEventRow(events.at(i));
    }
}

void MenuBarView::addEventRow(const CalEvent& event)
{
    const WeekCalendar& week = m_model.week();
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("event:") + event.key());
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(8);
    rowLayout->addWidget(new ColorBar(TodayEvents::color(m_model, event), row));
    auto* text = new QVBoxLayout();
    text->setSpacing(1);
    auto* summary = new QLabel(row);
    summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    summary->setText(summary->fontMetrics().elidedText(event.summary, Qt::ElideRight, popoverWidth - 80));
    text->addWidget(summary);
    const std::optional<Instant> start = event.start.instant(week.calendar);
    const std::optional<Instant> end = event.end.instant(week.calendar);
    if (start && end) {
        text->addWidget(label(timeRangeLabel(*start, *end, week.calendar), textFont(TextStyle::caption),
            Foreground::secondary(palette()), row));
    }
    rowLayout->addLayout(text, 1);
    if (const std::optional<QUrl> link = TodayEvents::videoLink(event)) {
        auto* join = new QToolButton(row);
        join->setObjectName(QStringLiteral("joinVideo"));
        join->setAutoRaise(true);
        join->setIcon(QIcon(symbolPixmap(QStringLiteral("video.fill"), palette().color(QPalette::Link), 16, 2)));
        join->setIconSize(QSize(16, 16));
        join->setToolTip(localized("Meet に参加"));
        join->setAccessibleName(localized("Meet に参加"));
        connect(join, &QToolButton::clicked, this, [this, url = *link] { m_model.openURL(url); });
        rowLayout->addWidget(join);
    }
    m_layout->addWidget(row);
}

void MenuBarView::addGroups()
{
    if (m_model.groups().isEmpty()) {
        return;
    }
    m_layout->addWidget(new Divider(this));
    m_layout->addWidget(label(localized("空き時間を探す"), textFont(TextStyle::caption, QFont::DemiBold),
        Foreground::secondary(palette()), this));
    // The one part that scrolls when the popover would not fit on the screen.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("groups"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus); // the group buttons are the stops
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget(scroll);
    list->setAutoFillBackground(false);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(m_layout->spacing());
    for (const auto& group : m_model.groups()) {
        auto* button = new GroupButton(group.name, list);
        button->setObjectName(QStringLiteral("group:") + group.id);
        button->setIcon(QIcon(symbolPixmap(QStringLiteral("person.3"), palette().color(QPalette::WindowText), 16, 2)));
        setPlain(button, palette().color(QPalette::WindowText));
        const QString id = group.id;
        connect(button, &QPushButton::clicked, this, [this, id] {
            m_model.showGroupAvailability(id);
            openMainWindow();
        });
        rows->addWidget(button);
    }
    scroll->setWidget(list);
    m_groups = scroll;
    m_layout->addWidget(scroll);
}

void MenuBarView::addSignIn()
{
    m_layout->addWidget(
        label(localized("Nivlet"), textFont(TextStyle::headline), palette().color(QPalette::WindowText), this));
    auto* signIn = new QPushButton(localized("ログインする"), this);
    signIn->setObjectName(QStringLiteral("signIn"));
    connect(signIn, &QPushButton::clicked, this, &MenuBarView::openMainWindow);
    m_layout->addWidget(signIn, 0, Qt::AlignLeft);
}

void MenuBarView::addFooter()
{
    const QColor secondary = Foreground::secondary(palette());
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
    auto* hint
        = label(TodayEvents::hotKeyHint(m_model.prefs()->hotKey()), textFont(TextStyle::caption), secondary, this);
    hint->setObjectName(QStringLiteral("hotKeyHint"));
    footer->addWidget(hint);
    m_layout->addLayout(footer);

    auto* quit = new QPushButton(localized("終了"), this);
    quit->setObjectName(QStringLiteral("quit"));
    setPlain(quit, secondary);
    connect(quit, &QPushButton::clicked, this, [this] { m_actions.quit(); });
    m_layout->addWidget(quit, 0, Qt::AlignLeft);
    m_layout->addSpacerItem(new QSpacerItem(popoverWidth - 28, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
}

void MenuBarView::fitHeight()
{
    if (!m_groups) {
        return;
    }
    // All the groups, unless the popover would then be taller than it may be: the groups give up the difference,
    // down to one row.
    const int content = m_groups->widget()->sizeHint().height();
    m_groups->setFixedHeight(content);
    const int excess = m_heightLimit > 0 ? m_layout->totalSizeHint().height() - m_heightLimit : 0;
    if (excess > 0) {
        const int row = m_groups->widget()->layout()->itemAt(0)->sizeHint().height();
        m_groups->setFixedHeight(std::max(row, content - excess));
    }
}

} // namespace nivlet
