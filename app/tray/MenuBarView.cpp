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
    // No scrolling: the popup is as tall as its content, and exactly as wide as the popover.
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

void MenuBarView::rebuild()
{
    m_rebuildPending = false;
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

    const QColor secondary = Foreground::secondary(palette());
    const QFont heading = textFont(TextStyle::caption, QFont::DemiBold);
    if (m_model.phase() == AppModel::Phase::ready) {
        m_layout->addWidget(label(localized("今日の予定"), heading, secondary, this));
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
        const WeekCalendar& week = m_model.week();
        for (qsizetype i = 0; i < std::min<qsizetype>(events.size(), TodayEvents::shownCount); ++i) {
            const CalEvent& event = events.at(i);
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
                const QFont time = textFont(TextStyle::caption);
                text->addWidget(label(timeRangeLabel(*start, *end, week.calendar), time, secondary, row));
            }
            rowLayout->addLayout(text, 1);
            if (const std::optional<QUrl> link = TodayEvents::videoLink(event)) {
                auto* join = new QToolButton(row);
                join->setObjectName(QStringLiteral("joinVideo"));
                join->setAutoRaise(true);
                join->setIcon(
                    QIcon(symbolPixmap(QStringLiteral("video.fill"), palette().color(QPalette::Link), 16, 2)));
                join->setIconSize(QSize(16, 16));
                join->setToolTip(localized("Meet に参加"));
                join->setAccessibleName(localized("Meet に参加"));
                connect(join, &QToolButton::clicked, this, [this, url = *link] { m_model.openURL(url); });
                rowLayout->addWidget(join);
            }
            m_layout->addWidget(row);
        }
        if (!m_model.groups().isEmpty()) {
            m_layout->addWidget(new Divider(this));
            m_layout->addWidget(label(localized("空き時間を探す"), heading, secondary, this));
            for (const auto& group : m_model.groups()) {
                auto* button = new QPushButton(group.name, this);
                button->setObjectName(QStringLiteral("group:") + group.id);
                button->setIcon(
                    QIcon(symbolPixmap(QStringLiteral("person.3"), palette().color(QPalette::WindowText), 16, 2)));
                setPlain(button, palette().color(QPalette::WindowText));
                const QString id = group.id;
                connect(button, &QPushButton::clicked, this, [this, id] {
                    m_model.showGroupAvailability(id);
                    openMainWindow();
                });
                m_layout->addWidget(button);
            }
        }
    } else {
        m_layout->addWidget(
            label(localized("Nivlet"), textFont(TextStyle::headline), palette().color(QPalette::WindowText), this));
        auto* signIn = new QPushButton(localized("ログインする"), this);
        signIn->setObjectName(QStringLiteral("signIn"));
        connect(signIn, &QPushButton::clicked, this, &MenuBarView::openMainWindow);
        m_layout->addWidget(signIn, 0, Qt::AlignLeft);
    }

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
    if (isVisible()) {
        // The focused button was rebuilt; the new one is shown on the next turn.
        QMetaObject::invokeMethod(this, &MenuBarView::focusOpenButton, Qt::QueuedConnection);
    }
}

} // namespace nivlet
