#include "app/sidebar/SidebarView.h"

#include "app/sidebar/AccountFooter.h"
#include "app/sidebar/SidebarContent.h"
#include "app/state/AppModel.h"
#include "app/ui/ControlRebuild.h"
#include "app/ui/CustomAccessible.h"
#include "app/ui/FocusRing.h"
#include "app/ui/MenuKeys.h"
#include "app/ui/PaintedAccessible.h"
#include "app/ui/Placeholder.h"
#include "app/ui/PlainButton.h"
#include "app/ui/SymbolIcon.h"
#include "app/ui/TextStyle.h"
#include "app/ui/ThemeColor.h"
#include "app/ui/ViewFormatting.h"
#include "core/model/base/Localized.h"
#include "core/model/colors/ColorArithmetic.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>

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

void showMenu(QWidget* owner, const QList<SidebarMenuEntry>& entries, const QPoint& at, bool fromKeys)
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
    if (fromKeys) {
        MenuKeys::readyFirstItem(menu);
    }
    // Act after the menu has closed, so a rebuild it causes never runs inside the row's own event.
    QAction* chosen = menu.exec(at);
    for (const auto& [action, run] : actions) {
        if (action == chosen && run) {
            run();
        }
    }
}

// What the group and calendar rows share. A click, or Space while the row has the focus, acts on the row (Ctrl lays a
// group over those shown); the row's menu comes from the mouse, the Menu key or Shift+F10; the focus shows as a ring;
// and assistive technology reads whether the row is checked (its group or calendar shown).
class SidebarRow : public QWidget, public CustomAccessible {
public:
    explicit SidebarRow(QWidget* parent)
        : QWidget(parent)
    {
        setFocusPolicy(Qt::NoFocus); // the list gives its Tab stop to one row
    }

    QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
    void addAccessibleStates(QAccessible::State& state) const override
    {
        state.focusable = true; // the arrows reach every row, though the list is one Tab stop
        state.checkable = true;
        state.checked = checked();
    }

protected:
    virtual bool checked() const = 0;
    // What a click does; `stack` while Ctrl is held.
    virtual void press(bool stack) = 0;
    virtual QList<SidebarMenuEntry> menu() = 0;

    // The rounded box of an active group's tint, and of the focus ring.
    QRectF highlightBox() const { return QRectF(rect()).adjusted(sideInset - 4, 2, -(sideInset - 4), -2); }
    void paintFocus(QPainter& painter) const
    {
        if (hasFocus()) {
            FocusRing::paint(painter, highlightBox(), 6, palette());
        }
    }

    // Qt tells clients of each name it is given, the same one again too: only a change is news to them.
    void rename(const QString& name, const QString& description = {})
    {
        if (name != accessibleName()) {
            setAccessibleName(name);
        }
        if (description != accessibleDescription()) {
            setAccessibleDescription(description);
        }
    }

    // After the row took new content in place.
    void tellChecked()
    {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
        if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
            openMenuAtRow();
            return;
        }
        if (event->key() == Qt::Key_Space && (modifiers == Qt::NoModifier || modifiers == Qt::ControlModifier)) {
            if (!event->isAutoRepeat()) {
                press(modifiers == Qt::ControlModifier);
            }
            return;
        }
        QWidget::keyPressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            press(event->modifiers().testFlag(Qt::ControlModifier));
        }
    }

    void contextMenuEvent(QContextMenuEvent* event) override
    {
        if (event->reason() == QContextMenuEvent::Mouse) {
            showMenu(this, menu(), event->globalPos(), false);
        } else {
            openMenuAtRow(); // the platform's own context-menu key
        }
    }

    void focusInEvent(QFocusEvent* event) override
    {
        update();
        QWidget::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        update();
        QWidget::focusOutEvent(event);
    }

private:
    // Under the row's text, as a menu opened from the keys goes.
    void openMenuAtRow() { showMenu(this, menu(), mapToGlobal(QPoint(sideInset + 30, height())), true); }
};

class GroupRow : public SidebarRow {
public:
    GroupRow(AppModel& model, SidebarGroupRow row, QWidget* parent)
        : SidebarRow(parent)
        , m_model(model)
    {
        setObjectName(QStringLiteral("group:") + row.group.id);
        setToolTip(localized("クリックでこのグループの全員を表示（Ctrl+クリックで重ねる）"));
        setCursor(Qt::PointingHandCursor);
        take(std::move(row));
    }

    // The same group, changed.
    void setRow(SidebarGroupRow row)
    {
        const bool wasActive = m_row.active;
        take(std::move(row));
        if (m_row.active != wasActive) {
            tellChecked();
        }
    }

    std::function<void()> accessiblePress() override
    {
        return [this] { m_model.toggleGroup(m_row.group.id, false); };
    }

protected:
    bool checked() const override { return m_row.active; }
    void press(bool stack) override { m_model.toggleGroup(m_row.group.id, stack); }
    QList<SidebarMenuEntry> menu() override { return Sidebar::groupMenu(m_model, m_row.group); }

    QFont nameFont() const { return textFont(TextStyle::body, m_row.active ? QFont::DemiBold : QFont::Normal); }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (m_row.active) {
            QPainterPath path;
            path.addRoundedRect(highlightBox(), 6, 6);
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
        paintFocus(p);
    }

private:
    void take(SidebarGroupRow row)
    {
        m_row = std::move(row);
        rename(Sidebar::groupAccessibleName(m_row.group, m_row.active));
        const QFontMetrics name(nameFont());
        const QFontMetrics count(textFont(TextStyle::caption2));
        setFixedHeight(2 + std::max(22, name.height() + 1 + count.height()) + 2 + 4);
        update();
    }

    AppModel& m_model;
    SidebarGroupRow m_row;
};

class CalendarRow : public SidebarRow {
public:
    CalendarRow(AppModel& model, SidebarCalendarRow row, QWidget* parent)
        : SidebarRow(parent)
        , m_model(model)
    {
        setObjectName(QStringLiteral("calendar:") + row.calendar.id);
        take(std::move(row));
    }

    // The same calendar, changed.
    void setRow(SidebarCalendarRow row)
    {
        if (row == m_row) {
            return;
        }
        const bool wasShown = m_row.shown;
        take(std::move(row));
        PaintedAccessible::elementsChanged(*this);
        if (m_row.shown != wasShown) {
            tellChecked();
        }
    }

    QRect checkBoxRect() const { return QRect(sideInset + 4, height() / 2 - 8, 15, 15); }
    QRect warningRect() const
    {
        return m_row.error ? QRect(width() - sideInset - 14, height() / 2 - 7, 14, 14) : QRect();
    }

    // The row and its check box do the same; the name, the note and the warning are read as drawn.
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
    bool checked() const override { return m_row.shown; }
    void press(bool /*stack*/) override { m_model.togglePerson(m_row.calendar.id); }
    QList<SidebarMenuEntry> menu() override { return Sidebar::calendarMenu(m_model, m_row); }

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
        paintFocus(p);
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

private:
    static QString busyOnlyNote() { return localized("予定ありの時間だけ見えます"); }

    void take(SidebarCalendarRow row)
    {
        m_row = std::move(row);
        rename(m_row.name, m_row.shown ? localized("表示中") : localized("非表示"));
        const QFontMetrics name(textFont(TextStyle::body));
        const QFontMetrics note(textFont(TextStyle::caption2));
        setFixedHeight(4 + std::max(16, name.height() + (m_row.busyOnly ? note.height() : 0)) + 4);
        update();
    }

    AppModel& m_model;
    SidebarCalendarRow m_row;
};

void setSecondary(QWidget* widget)
{
    QPalette palette = widget->palette();
    const QColor color = Foreground::secondary(widget->palette());
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

// The button that makes a group of the people shown, on a line of its own.
QWidget* makeGroupRow(AppModel& model, QWidget* parent)
{
    // The button's own padding holds its focus mark, so the row's inset is that much smaller.
    constexpr int buttonPadding = 4;
    auto* row = new QWidget(parent);
    auto* makeGroupLine = new QHBoxLayout(row);
    makeGroupLine->setContentsMargins(sideInset - buttonPadding, 0, 0, 0);
    auto* makeGroup = new PlainButton(row);
    makeGroup->setObjectName(QStringLiteral("makeGroupFromShown"));
    makeGroup->setContentsMargins(buttonPadding, 3, buttonPadding, 3);
    makeGroup->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    makeGroup->setText(localized("グループを作る"));
    makeGroup->setIcon(QIcon(symbolPixmap(QStringLiteral("plus"), Foreground::secondary(parent->palette()), 12, 2)));
    makeGroup->setIconSize(QSize(12, 12));
    makeGroup->setToolTip(localized("いま表示している人でグループを作ります"));
    setSecondary(makeGroup);
    QObject::connect(
        makeGroup, &QToolButton::clicked, row, [&model] { model.setShowGroupEditor(model.groupFromShown()); });
    makeGroupLine->addWidget(makeGroup);
    makeGroupLine->addStretch(1);
    return row;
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
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus); // the rows and buttons are the stops
    m_list = new QWidget(m_scroll);
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 8);
    m_listLayout->setSpacing(0);
    m_scroll->setWidget(m_list);
    outer->addWidget(m_scroll, 1);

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
    setPlaceholder(*m_addField, localized("メールアドレスで追加"));
    m_addField->setFont(textFont(TextStyle::callout));
    m_addField->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    addLayout->addWidget(m_addField, 1);
    connect(m_addField, &QLineEdit::returnPressed, this, &SidebarView::addPerson);

    m_footer = new AccountFooter([this] { Q_EMIT settingsRequested(); }, this);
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
    // A row that shows the same group or calendar as before stays, with its focus, and takes the new content.
    const QList<QWidget*> before = m_rows;
    {
        const ControlRebuild rebuild(m_list);
        QHash<QString, QWidget*> spare = takeRows();

        const SidebarContent content = Sidebar::content(m_model);
        addGroupSection(content.groups, spare);
        addCalendarSection(localized("マイカレンダー"), content.own, spare);
        addCalendarSection(localized("メンバー"), content.people, spare);
        m_listLayout->addWidget(m_addRow);
        if (!content.others.isEmpty()) {
            addCalendarSection(localized("その他"), content.others, spare);
        }
        m_listLayout->addStretch(1);
        dropRows(before, spare);
        for (QLabel* header : std::as_const(m_headers)) {
            header->setVisible(m_listLayout->indexOf(header) >= 0); // a section without rows has none
        }
    }
    // After the window's order: the rows that are no stop now get their places too.
    orderTabStops();
    setCurrentRow(m_current);
    m_footer->fill(m_model);
}

QHash<QString, QWidget*> SidebarView::takeRows()
{
    QHash<QString, QWidget*> rows;
    for (QWidget* row : std::as_const(m_rows)) {
        rows.insert(row->objectName(), row);
    }
    // The headers and the buttons between the rows stay as they are, so that clients hear nothing of them.
    while (QLayoutItem* item = m_listLayout->takeAt(0)) {
        delete item;
    }
    m_rows.clear();
    return rows;
}

QLabel* SidebarView::sectionHeader(const QString& title)
{
    QLabel*& header = m_headers[title];
    if (!header) {
        header = new QLabel(title, m_list);
        header->setFont(textFont(TextStyle::caption, QFont::DemiBold));
        QPalette palette = header->palette();
        palette.setColor(QPalette::WindowText, Foreground::secondary(m_list->palette()));
        header->setPalette(palette);
        header->setContentsMargins(sideInset, 10, sideInset, 2);
    }
    return header;
}

void SidebarView::addGroupSection(const QList<SidebarGroupRow>& rows, QHash<QString, QWidget*>& spare)
{
    m_listLayout->addWidget(sectionHeader(localized("グループ")));
    for (const auto& row : rows) {
        auto* kept = dynamic_cast<GroupRow*>(spare.take(QStringLiteral("group:") + row.group.id));
        if (kept) {
            kept->setRow(row);
        }
        addRow(kept ? kept : new GroupRow(m_model, row, m_list));
    }
    if (!m_makeGroupRow) {
        m_makeGroupRow = makeGroupRow(m_model, m_list);
    }
    m_listLayout->addWidget(m_makeGroupRow);
}

void SidebarView::addCalendarSection(
    const QString& title, const QList<SidebarCalendarRow>& rows, QHash<QString, QWidget*>& spare)
{
    m_listLayout->addWidget(sectionHeader(title));
    for (const auto& row : rows) {
        auto* kept = dynamic_cast<CalendarRow*>(spare.take(QStringLiteral("calendar:") + row.calendar.id));
        if (kept) {
            kept->setRow(row);
        }
        addRow(kept ? kept : new CalendarRow(m_model, row, m_list));
    }
}

void SidebarView::dropRows(const QList<QWidget*>& before, const QHash<QString, QWidget*>& gone)
{
    // A row that went hands the focus and the list's Tab stop to its neighbour before it goes, so neither falls out
    // of the list.
    const auto neighbour = [&](QWidget* row) -> QWidget* {
        const qsizetype at = before.indexOf(row);
        for (qsizetype i = at + 1; i < before.size(); ++i) {
            if (m_rows.contains(before.at(i))) {
                return before.at(i);
            }
        }
        for (qsizetype i = at - 1; i >= 0; --i) {
            if (m_rows.contains(before.at(i))) {
                return before.at(i);
            }
        }
        return m_rows.value(0);
    };
    QWidget* current = m_current;
    for (QWidget* row : gone) {
        if (row == current) {
            current = neighbour(row);
        }
        if (row->hasFocus()) {
            if (QWidget* next = neighbour(row)) {
                next->setFocus(Qt::OtherFocusReason);
            }
        }
        row->hide();
        row->deleteLater();
    }
    m_current = current ? current : m_rows.value(0);
}

void SidebarView::addRow(QWidget* row)
{
    row->installEventFilter(this); // once: installing it again only moves it to the front
    m_listLayout->addWidget(row);
    m_rows.append(row);
}

void SidebarView::setCurrentRow(QWidget* row)
{
    m_current = row;
    for (QWidget* each : std::as_const(m_rows)) {
        each->setFocusPolicy(each == row ? Qt::TabFocus : Qt::NoFocus);
    }
}

void SidebarView::orderTabStops()
{
    // The stops in the order they are drawn, the rows among them; setTabOrder passes over widgets that take no
    // focus, so every row takes some until setCurrentRow gives the list's one stop back to its row.
    QList<QWidget*> stops;
    for (int i = 0; i < m_listLayout->count(); ++i) {
        QWidget* widget = m_listLayout->itemAt(i)->widget();
        if (m_rows.contains(widget)) {
            widget->setFocusPolicy(Qt::ClickFocus);
            stops.append(widget);
        } else if (widget) {
            // A button or a field, or a row of them.
            if (widget->focusPolicy() & Qt::TabFocus) {
                stops.append(widget);
            }
            for (QWidget* inner : widget->findChildren<QWidget*>()) {
                if (inner->focusPolicy() & Qt::TabFocus) {
                    stops.append(inner);
                }
            }
        }
    }
    stops.append(m_footer->settingsButton());
    // New rows join the window's focus chain at its end: the whole sidebar goes back after the stop before it.
    QWidget* previous = m_addField->previousInFocusChain();
    while (previous != m_addField
        && (previous == this || isAncestorOf(previous) || previous->focusPolicy() == Qt::NoFocus)) {
        previous = previous->previousInFocusChain();
    }
    if (previous != m_addField) {
        QWidget::setTabOrder(previous, stops.first());
    }
    for (qsizetype i = 1; i < stops.size(); ++i) {
        QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
    }
}

bool SidebarView::eventFilter(QObject* watched, QEvent* event)
{
    auto* row = qobject_cast<QWidget*>(watched);
    const qsizetype at = m_rows.indexOf(row);
    if (at < 0) {
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::FocusIn:
        setCurrentRow(row);
        m_scroll->ensureWidgetVisible(row, 0, 0);
        break;
    case QEvent::MouseButtonPress:
        // A click moves the list's stop to the row, and the focus too while the list has it.
        if (m_rows.contains(QApplication::focusWidget())) {
            row->setFocus(Qt::MouseFocusReason);
        }
        setCurrentRow(row);
        break;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
            break;
        }
        qsizetype to = -1;
        switch (key->key()) {
        case Qt::Key_Up:
            to = std::max<qsizetype>(at - 1, 0);
            break;
        case Qt::Key_Down:
            to = std::min(at + 1, m_rows.size() - 1);
            break;
        case Qt::Key_Home:
            to = 0;
            break;
        case Qt::Key_End:
            to = m_rows.size() - 1;
            break;
        default:
            break;
        }
        if (to >= 0) {
            m_rows.at(to)->setFocus(Qt::OtherFocusReason); // the ends keep it: the arrows never leave the list
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void SidebarView::addPerson()
{
    // Emptied whatever the outcome: a refused address is reported by the state's toast.
    const QString text = m_addField->text();
    m_addField->clear();
    m_model.addPerson(text);
}

} // namespace nivlet
