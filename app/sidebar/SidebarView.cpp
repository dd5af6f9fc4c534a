#include "app/sidebar/SidebarView.h"

#include "app/sidebar/AccountFooter.h"
#include "app/sidebar/SidebarContent.h"
#include "app/state/AppModel.h"
#include "app/ui/ControlRebuild.h"
#include "app/ui/CustomAccessible.h"
#include "app/ui/PlainButton.h"
#include "app/ui/SymbolIcon.h"
#include "app/ui/TextStyle.h"
#include "app/ui/ThemeColor.h"
#include "app/ui/ViewFormatting.h"
#include "core/model/base/Localized.h"
#include "core/model/colors/ColorArithmetic.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QToolTip>

namespace nivlet {

namespace {

constexpr int sideInset = 10;

// An unchecked box is only its edge. On a dark sidebar a dark calendar colour all but vanishes, so it is mixed
// towards white until the edge stands out 3:1, about as the weakest calendar colour does on a light one.
QColor uncheckedEdge(const QColor& color, const QPalette& palette)
{
    constexpr double wanted = 3;
    const QString background = palette.color(QPalette::Window).name();
    if (!isDarkPalette(palette)) {
        return color;
    }
    QString edge = color.name();
    // Tints kept at 95 %, 90 %, … 5 % of the colour, until one stands out enough.
    for (int twentieths = 19; twentieths > 0 && contrastRatio(edge, background) < wanted; --twentieths) {
        edge = tint(color.name(), twentieths / 20.0);
    }
    return QColor(edge);
}

void showMenu(QWidget* owner, const QList<SidebarMenuEntry>& entries, const QPoint& at)
{
    QMenu menu(owner);
    QList<std::pair<QAction*, std::function<void()>>> actions;
    for (const auto& entry : entries) {
        if (entry.title.isEmpty()) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(entry.title);
        action->setProperty("destructive", entry.destructive);
        actions.append({ action, entry.run });
    }
    // Act after the menu has closed, so a rebuild it causes never runs inside the row's own event.
    QAction* chosen = menu.exec(at);
    for (const auto& [action, run] : actions) {
        if (action == chosen && run) {
            run();
        }
    }
}

class GroupRow : public QWidget, public CustomAccessible {
public:
    GroupRow(AppModel& model, SidebarGroupRow row, QWidget* parent)
        : QWidget(parent)
        , m_model(model)
        , m_row(std::move(row))
    {
        setObjectName(QStringLiteral("group:") + m_row.group.id);
        setToolTip(localized("クリックでこのグループの全員を表示（Ctrl+クリックで重ねる）"));
        setAccessibleName(Sidebar::groupAccessibleName(m_row.group, m_row.active));
        setCursor(Qt::PointingHandCursor);
        const QFontMetrics name(nameFont());
        const QFontMetrics count(textFont(TextStyle::caption2));
        setFixedHeight(2 + std::max(22, name.height() + 1 + count.height()) + 2 + 4);
    }

    QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
    std::function<void()> accessiblePress() override
    {
        return [this] { m_model.toggleGroup(m_row.group.id, false); };
    }

protected:
    QFont nameFont() const { return textFont(TextStyle::body, m_row.active ? QFont::DemiBold : QFont::Normal); }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(sideInset - 4, 2, -(sideInset - 4), -2);
        if (m_row.active) {
            QPainterPath path;
            path.addRoundedRect(box, 6, 6);
            p.fillPath(path, Foreground::accent(palette(), 0.12));
        }
        const QColor tint = m_row.active ? Foreground::accent(palette()) : Foreground::secondary(palette());
        const int iconSize = 18;
        const int cy = height() / 2;
        const QString symbol = m_row.active ? QStringLiteral("person.3.fill") : QStringLiteral("person.3");
        p.drawPixmap(QPointF(sideInset + (22 - iconSize) / 2.0, cy - iconSize / 2.0),
            symbolPixmap(symbol, tint, iconSize, devicePixelRatioF()));

        const int textLeft = sideInset + 22 + 8;
        int right = width() - sideInset;
        if (m_row.active) {
            const int check = 11;
            p.drawPixmap(QPointF(right - check, cy - check / 2.0),
                symbolPixmap(QStringLiteral("checkmark"), Foreground::accent(palette()), check, devicePixelRatioF()));
            right -= check + 8;
        }
        const QFont nf = nameFont();
        const QFont cf = textFont(TextStyle::caption2);
        const QFontMetrics nm(nf);
        const QFontMetrics cm(cf);
        const int top = cy - (nm.height() + 1 + cm.height()) / 2;
        p.setFont(nf);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRect(textLeft, top, right - textLeft, nm.height()), Qt::AlignLeft | Qt::AlignVCenter,
            nm.elidedText(Sidebar::groupTitle(m_row.group), Qt::ElideRight, right - textLeft));
        p.setFont(cf);
        p.setPen(Foreground::secondary(palette()));
        p.drawText(QRect(textLeft, top + nm.height() + 1, right - textLeft, cm.height()),
            Qt::AlignLeft | Qt::AlignVCenter, Sidebar::memberCount(m_row.group));
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
            return;
        }
        // Ctrl lays the group over those shown; a plain click shows it alone.
        m_model.toggleGroup(m_row.group.id, event->modifiers().testFlag(Qt::ControlModifier));
    }

    void contextMenuEvent(QContextMenuEvent* event) override
    {
        showMenu(this, Sidebar::groupMenu(m_model, m_row.group), event->globalPos());
    }

private:
    AppModel& m_model;
    SidebarGroupRow m_row;
};

class CalendarRow : public QWidget, public CustomAccessible {
public:
    CalendarRow(AppModel& model, SidebarCalendarRow row, QWidget* parent)
        : QWidget(parent)
        , m_model(model)
        , m_row(std::move(row))
    {
        setObjectName(QStringLiteral("calendar:") + m_row.calendar.id);
        setAccessibleName(m_row.name);
        setAccessibleDescription(m_row.shown ? localized("表示中") : localized("非表示"));
        const QFontMetrics name(textFont(TextStyle::body));
        const QFontMetrics note(textFont(TextStyle::caption2));
        setFixedHeight(4 + std::max(16, name.height() + (m_row.busyOnly ? note.height() : 0)) + 4);
    }

    QRect checkBoxRect() const { return QRect(sideInset + 4, height() / 2 - 8, 15, 15); }
    QRect warningRect() const
    {
        return m_row.error ? QRect(width() - sideInset - 14, height() / 2 - 7, 14, 14) : QRect();
    }

    // The row and its check box do the same; the name, the note and the warning are read as drawn.
    QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
    std::function<void()> accessiblePress() override
    {
        return [this] { m_model.togglePerson(m_row.calendar.id); };
    }
    QList<Part> accessibleParts() const override
    {
        QList<Part> parts;
        parts.append({ QStringLiteral("checkBox"), QAccessible::Button, accessibleDescription(), checkBoxRect(),
            [this] { m_model.togglePerson(m_row.calendar.id); } });
        if (m_row.busyOnly) {
            parts.append({ QStringLiteral("busyOnlyNote"), QAccessible::StaticText, busyOnlyNote(), noteRect(), {} });
        }
        if (m_row.error) {
            parts.append({ QStringLiteral("warning"), QAccessible::Graphic,
                localized("読み込めません: %1").arg(*m_row.error), warningRect(), {} });
        }
        return parts;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor color = colorFromHex(m_row.calendar.backgroundColor);
        const QRectF box = QRectF(checkBoxRect());
        QPainterPath path;
        // The border lies inside the box's edge.
        path.addRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 3.25, 3.25);
        if (m_row.shown) {
            p.fillPath(path, color);
        }
        p.setPen(QPen(m_row.shown ? color : uncheckedEdge(color, palette()), 1.5));
        p.drawPath(path);
        if (m_row.shown) {
            const QColor mark = colorFromHex(readableText(m_row.calendar.backgroundColor));
            const int size = 11;
            p.drawPixmap(QPointF(box.center().x() - size / 2.0, box.center().y() - size / 2.0),
                symbolPixmap(QStringLiteral("checkmark"), mark, size, devicePixelRatioF()));
        }

        if (m_row.error) {
            const QRect warning = warningRect();
            p.drawPixmap(warning.topLeft(),
                symbolPixmap(QStringLiteral("exclamationmark.triangle.fill"), Foreground::orange(), warning.width(),
                    devicePixelRatioF()));
        }
        const QRect name = nameRect();
        const QFont nameFont = textFont(TextStyle::body);
        p.setFont(nameFont);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(nameFont).elidedText(m_row.name, Qt::ElideRight, name.width()));
        if (m_row.busyOnly) {
            const QRect note = noteRect();
            const QFont noteFont = textFont(TextStyle::caption2);
            p.setFont(noteFont);
            p.setPen(Foreground::secondary(palette()));
            p.drawText(note, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(noteFont).elidedText(busyOnlyNote(), Qt::ElideRight, note.width()));
        }
    }

    // The name's line, and the busy-only note's below it, between the check box and the warning.
    QRect nameRect() const
    {
        const int textLeft = checkBoxRect().right() + 1 + 8;
        const int right = m_row.error ? warningRect().left() - 8 : width() - sideInset;
        const int nameHeight = QFontMetrics(textFont(TextStyle::body)).height();
        const int noteHeight = m_row.busyOnly ? QFontMetrics(textFont(TextStyle::caption2)).height() : 0;
        return { textLeft, (height() - nameHeight - noteHeight) / 2, right - textLeft, nameHeight };
    }
    QRect noteRect() const
    {
        const QRect name = nameRect();
        return { name.left(), name.bottom() + 1, name.width(), QFontMetrics(textFont(TextStyle::caption2)).height() };
    }

    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip) {
            const auto* help = static_cast<QHelpEvent*>(event);
            const QString text = warningRect().contains(help->pos())
                ? *m_row.error
                : (checkBoxRect().contains(help->pos()) ? accessibleDescription() : m_row.calendar.id);
            QToolTip::showText(help->globalPos(), text, this);
            return true;
        }
        return QWidget::event(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The check box and the rest of the row do the same thing, once.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            m_model.togglePerson(m_row.calendar.id);
        }
    }

    void contextMenuEvent(QContextMenuEvent* event) override
    {
        showMenu(this, Sidebar::calendarMenu(m_model, m_row), event->globalPos());
    }

private:
    static QString busyOnlyNote() { return localized("予定ありの時間だけ見えます"); }

    AppModel& m_model;
    SidebarCalendarRow m_row;
};

QLabel* sectionHeader(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(textFont(TextStyle::caption, QFont::DemiBold));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Foreground::secondary(parent->palette()));
    label->setPalette(palette);
    label->setContentsMargins(sideInset, 10, sideInset, 2);
    return label;
}

void setSecondary(QWidget* widget)
{
    QPalette palette = widget->palette();
    const QColor color = Foreground::secondary(widget->palette());
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

} // namespace

SidebarView::SidebarView(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setMinimumWidth(minimumWidth);
    setMaximumWidth(maximumWidth);
    resize(idealWidth, height());
    setAutoFillBackground(true);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus); // the rows and buttons are the stops
    m_list = new QWidget(scroll);
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 8);
    m_listLayout->setSpacing(0);
    scroll->setWidget(m_list);
    outer->addWidget(scroll, 1);

    // The add-person row outlives the rebuilds, so typing and focus survive a change of the state.
    m_addRow = new QWidget(m_list);
    auto* addLayout = new QHBoxLayout(m_addRow);
    addLayout->setContentsMargins(sideInset + 2, 4, sideInset, 4);
    addLayout->setSpacing(6);
    auto* addIcon = new QLabel(m_addRow);
    addIcon->setPixmap(
        symbolPixmap(QStringLiteral("person.badge.plus"), Foreground::secondary(palette()), 16, devicePixelRatioF()));
    addLayout->addWidget(addIcon);
    m_addField = new QLineEdit(m_addRow);
    m_addField->setObjectName(QStringLiteral("addPerson"));
    m_addField->setFrame(false);
    m_addField->setPlaceholderText(localized("メールアドレスで追加"));
    m_addField->setFont(textFont(TextStyle::callout));
    m_addField->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    addLayout->addWidget(m_addField, 1);
    connect(m_addField, &QLineEdit::returnPressed, this, &SidebarView::addPerson);

    m_footer = new AccountFooter(this);
    m_footer->setObjectName(QStringLiteral("accountFooter"));
    outer->addWidget(m_footer);

    const auto changed = [this] { scheduleRebuild(); };
    for (const auto signal : { &AppModel::groupsChanged, &AppModel::activeGroupIdsChanged, &AppModel::calendarsChanged,
             &AppModel::checkedIdsChanged, &AppModel::busyOnlyIdsChanged, &AppModel::calendarErrorsChanged,
             &AppModel::emailChanged, &AppModel::phaseChanged }) {
        connect(&m_model, signal, this, changed);
    }
    connect(m_model.prefs(), &Preferences::extraCalendarIdsChanged, this, changed);
    // The room words decide which calendars are rooms, and rooms belong to no section.
    connect(m_model.prefs(), &Preferences::roomRulesChanged, this, changed);
    rebuild();
}

void SidebarView::scheduleRebuild()
{
    // Changes come in bursts and often from a row's own click: rebuild once, after the event that caused them.
    if (m_rebuildPending) {
        return;
    }
    m_rebuildPending = true;
    QMetaObject::invokeMethod(this, &SidebarView::rebuild, Qt::QueuedConnection);
}

void SidebarView::rebuild()
{
    m_rebuildPending = false;
    const ControlRebuild rebuild(m_list);
    m_listLayout->removeWidget(m_addRow);
    while (QLayoutItem* item = m_listLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }

    const SidebarContent content = Sidebar::content(m_model);
    m_listLayout->addWidget(sectionHeader(localized("グループ"), m_list));
    for (const auto& row : content.groups) {
        m_listLayout->addWidget(new GroupRow(m_model, row, m_list));
    }
    // The button's own padding holds its focus mark, so the row's inset is that much smaller.
    constexpr int buttonPadding = 4;
    auto* makeGroupRow = new QWidget(m_list);
    auto* makeGroupLine = new QHBoxLayout(makeGroupRow);
    makeGroupLine->setContentsMargins(sideInset - buttonPadding, 0, 0, 0);
    auto* makeGroup = new PlainButton(makeGroupRow);
    makeGroup->setObjectName(QStringLiteral("makeGroupFromShown"));
    makeGroup->setContentsMargins(buttonPadding, 3, buttonPadding, 3);
    makeGroup->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    makeGroup->setText(localized("グループを作る"));
    makeGroup->setIcon(QIcon(symbolPixmap(QStringLiteral("plus"), Foreground::secondary(palette()), 12, 2)));
    makeGroup->setIconSize(QSize(12, 12));
    makeGroup->setToolTip(localized("いま表示している人でグループを作ります"));
    setSecondary(makeGroup);
    connect(makeGroup, &QToolButton::clicked, this, [this] { m_model.setShowGroupEditor(m_model.groupFromShown()); });
    makeGroupLine->addWidget(makeGroup);
    makeGroupLine->addStretch(1);
    m_listLayout->addWidget(makeGroupRow);

    const auto addSection = [this](const QString& title, const QList<SidebarCalendarRow>& rows) {
        m_listLayout->addWidget(sectionHeader(title, m_list));
        for (const auto& row : rows) {
            m_listLayout->addWidget(new CalendarRow(m_model, row, m_list));
        }
    };
    addSection(localized("マイカレンダー"), content.own);
    addSection(localized("メンバー"), content.people);
    m_listLayout->addWidget(m_addRow);
    if (!content.others.isEmpty()) {
        addSection(localized("その他"), content.others);
    }
    m_listLayout->addStretch(1);

    m_footer->fill(m_model, [this] { Q_EMIT settingsRequested(); });
}

void SidebarView::addPerson()
{
    // Emptied whatever the outcome: a refused address is reported by the state's toast.
    const QString text = m_addField->text();
    m_addField->clear();
    m_model.addPerson(text);
}

} // namespace nivlet
