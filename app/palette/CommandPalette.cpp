#include "app/palette/CommandPalette.h"

#include "app/palette/PaletteSearch.h"
#include "app/state/AppModel.h"
#include "app/ui/CustomAccessible.h"
#include "app/ui/Divider.h"
#include "app/ui/PaintedAccessible.h"
#include "app/ui/Placeholder.h"
#include "app/ui/SheetEdge.h"
#include "app/ui/SymbolIcon.h"
#include "app/ui/TextStyle.h"
#include "core/model/base/Localized.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>

#include <utility>

namespace nivlet {

// The rows, drawn in one widget: icon, title, and the subtitle at the right; the highlighted row tinted. Assistive
// technology reads a list of items, each named by its title and described by its subtitle, the highlighted one
// selected.
class PaletteList : public QWidget, public CustomAccessible {
public:
    PaletteList(CommandPalette& palette, QWidget* parent)
        : QWidget(parent)
        , m_palette(palette)
    {
        setObjectName(QStringLiteral("paletteRows"));
    }

    void updateHeight() { setFixedHeight(int(m_palette.rows().size()) * CommandPalette::rowHeight); }

    // After the rows or the highlight changed: clients are told of the new rows, and of the highlight once it is on
    // another row. The keyboard's focus stays in the search field meanwhile.
    void follow()
    {
        PaintedAccessible::elementsChanged(*this);
        const QStringList keys = rowKeys();
        const int selection = m_palette.selection();
        const QString selected = selection >= 0 && selection < keys.size() ? keys.at(selection) : QString();
        if (selected == m_toldSelection) {
            return;
        }
        const QString before = std::exchange(m_toldSelection, selected);
        if (!before.isEmpty()) {
            tellSelection(before);
        }
        if (!selected.isEmpty()) {
            tellSelection(selected);
        }
    }

    QAccessible::Role accessibleRole() const override { return QAccessible::List; }
    QList<Part> accessibleParts() const override
    {
        const auto& rows = m_palette.rows();
        const QStringList keys = rowKeys();
        QList<Part> parts;
        for (int i = 0; i < rows.size(); ++i) {
            Part part { keys.at(i), QAccessible::ListItem, rows.at(i).title, rowRect(i),
                [this, i] { m_palette.clickRow(i); }, rows.at(i).subtitle };
            part.state.selectable = true;
            part.state.selected = i == m_palette.selection();
            parts.append(part);
        }
        return parts;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QFont titleFont = textFont(TextStyle::body);
        const QFont subtitleFont = textFont(TextStyle::caption);
        const QColor secondary = Foreground::secondary(palette());
        const auto& rows = m_palette.rows();
        for (int i = 0; i < rows.size(); ++i) {
            const QRect row = rowRect(i);
            if (i == m_palette.selection()) {
                p.fillRect(row, Foreground::accent(palette(), 0.18));
            }
            const int iconSize = 15;
            p.drawPixmap(QPointF(14 + (20 - iconSize) / 2.0, row.center().y() - iconSize / 2.0 + 0.5),
                symbolPixmap(rows.at(i).icon, secondary, iconSize, devicePixelRatioF()));
            const QFontMetrics sm(subtitleFont);
            // A pixel of slack: the advance is rounded, and an exact fit would be elided.
            const int subtitleWidth = std::min(sm.horizontalAdvance(rows.at(i).subtitle) + 2, width() / 2);
            const QRect subtitle(width() - 14 - subtitleWidth, row.top(), subtitleWidth, row.height());
            p.setFont(subtitleFont);
            p.setPen(secondary);
            p.drawText(subtitle, Qt::AlignRight | Qt::AlignVCenter,
                sm.elidedText(rows.at(i).subtitle, Qt::ElideMiddle, subtitleWidth));
            const QRect title(14 + 20 + 8, row.top(), subtitle.left() - 8 - (14 + 20 + 8), row.height());
            p.setFont(titleFont);
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(titleFont).elidedText(rows.at(i).title, Qt::ElideRight, title.width()));
        }
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const int index = int(event->position().y()) / CommandPalette::rowHeight;
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            m_palette.clickRow(index);
        }
    }

private:
    QRect rowRect(int index) const
    {
        return { 0, index * CommandPalette::rowHeight, width(), CommandPalette::rowHeight };
    }

    // A row's key is its id; nothing stops a calendar from being listed twice.
    QStringList rowKeys() const
    {
        QStringList ids;
        for (const PaletteItem& row : m_palette.rows()) {
            ids.append(row.id);
        }
        return PaintedAccessible::distinctKeys(ids);
    }

    CommandPalette& m_palette;
    QString m_toldSelection; // the row clients were last told is highlighted
};

CommandPalette::CommandPalette(AppModel& model, QWidget* parent)
    : QDialog(parent)
    , m_model(model)
{
    setFixedSize(sheetWidth, sheetHeight);
    setWindowTitle(localized("移動・検索")); // the sheet that holds it takes its title
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(SheetEdge::width, SheetEdge::width, SheetEdge::width, SheetEdge::width);
    layout->setSpacing(0);

    auto* searchRow = new QHBoxLayout();
    searchRow->setContentsMargins(14, 14, 14, 14);
    searchRow->setSpacing(8);
    auto* icon = new QLabel(this);
    icon->setPixmap(
        symbolPixmap(QStringLiteral("magnifyingglass"), Foreground::secondary(palette()), 18, devicePixelRatioF()));
    searchRow->addWidget(icon);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setFrame(false);
    m_search->setFont(textFont(TextStyle::sheetTitle));
    setPlaceholder(*m_search, localized("グループ・人・操作を検索"));
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    m_search->installEventFilter(this);
    connect(m_search, &QLineEdit::textChanged, this, [this] {
        m_selection = 0;
        refresh();
    });
    searchRow->addWidget(m_search, 1);
    layout->addLayout(searchRow);

    layout->addWidget(new Divider(this));

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus); // the search field keeps the keys: its arrows move the highlight
    // The rows take the viewport's width, also when the scroll bar comes or goes: the whole row takes clicks.
    m_scroll->setWidgetResizable(true);
    m_list = new PaletteList(*this, m_scroll);
    m_scroll->setWidget(m_list);
    layout->addWidget(m_scroll, 1);

    for (const auto signal : { &AppModel::groupsChanged, &AppModel::calendarsChanged, &AppModel::emailChanged,
             &AppModel::checkedIdsChanged, &AppModel::activeGroupIdsChanged }) {
        connect(&m_model, signal, this, &CommandPalette::refresh);
    }
    connect(m_model.prefs(), &Preferences::extraCalendarIdsChanged, this, &CommandPalette::refresh);
    connect(m_model.prefs(), &Preferences::roomRulesChanged, this, &CommandPalette::refresh);
    refresh();
}

void CommandPalette::refresh()
{
    // A change of the state rebuilds the rows but keeps the highlight where it was.
    m_rows = PaletteSearch::filtered(PaletteSearch::items(m_model), m_search->text());
    m_list->updateHeight();
    setSelection(m_selection);
}

void CommandPalette::setSelection(int selection)
{
    m_selection = selection;
    if (m_selection >= 0 && m_selection < m_rows.size()) {
        // Only as far as needed to bring the row into view.
        m_scroll->ensureVisible(0, m_selection * rowHeight + rowHeight / 2, 0, rowHeight / 2);
    }
    m_list->update();
    m_list->follow();
}

void CommandPalette::runSelected()
{
    PaletteSearch::runSelected(m_rows, m_selection, [this] { accept(); });
}

void CommandPalette::clickRow(int index)
{
    setSelection(index);
    runSelected();
}

void CommandPalette::done(int result)
{
    QDialog::done(result);
    m_model.setShowPalette(false);
}

bool CommandPalette::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Down:
            setSelection(PaletteSearch::selectionBelow(m_selection, int(m_rows.size())));
            return true;
        case Qt::Key_Up:
            setSelection(PaletteSearch::selectionAbove(m_selection));
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            runSelected();
            return true;
        case Qt::Key_Escape:
            reject();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CommandPalette::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    SheetEdge::paint(painter, rect(), palette());
}

void CommandPalette::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    refresh();
    m_search->setFocus(Qt::OtherFocusReason);
}

} // namespace nivlet
