/*
 * Builds the toolbar, the sidebar and the week column once in the constructor, then follows
 * AppModel's signals. updateBar copies fresh values into the existing bar widgets, updatePanel
 * adds the free-time column when it is first needed and afterwards toggles it, and updateSheets
 * opens or closes the two editor dialogs. The model holds the state and the sheets follow it; a
 * sheet that finishes clears its own entry there. Sheets need a visible layout, so showEvent runs
 * updateSheets again for whatever the model already holds.
 */
#include "app/demo/snapshot/SnapshotLayout.h"

#include "app/demo/snapshot/SnapshotBar.h"
#include "app/demo/snapshot/SnapshotParts.h"
#include "app/state/AppModel.h"
#include "app/ui/Appearance.h"
#include "app/ui/SymbolIcon.h"
#include "app/ui/ThemeColor.h"
#include "app/ui/ViewFormatting.h"
#include "core/model/base/Localized.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace nivlet {

namespace {

constexpr int barInset = 14;
constexpr int barSpacing = 10;
constexpr int windowButtonSize = 12;
constexpr int windowButtonSpacing = 6;
constexpr int windowButtonsTrailingInset = 150;

// The three window buttons, drawn: the bar stands where the title bar would be.
class WindowButtons : public QWidget {
public:
    explicit WindowButtons(QWidget* parent)
        : QWidget(parent)
    {
        // The width comes to 3 * 12 + 2 * 6 + 150 = 198. The last 150 pixels stay empty and push
        // the first toolbar button away from the circles.
        setFixedSize(3 * windowButtonSize + 2 * windowButtonSpacing + windowButtonsTrailingInset, windowButtonSize);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        int x = 0;
        // Circles start at x = 0, 18, 36 and so on, one for each colour. The fixed width counts
        // three, so a fourth colour would be drawn at 54, inside the empty trailing space.
        for (const auto& color : SnapshotBar::windowButtonColors()) {
            painter.setBrush(color);
            painter.drawEllipse(QRectF(x, 0, windowButtonSize, windowButtonSize));
            x += windowButtonSize + windowButtonSpacing;
        }
    }
};

// A fill behind a column, following the appearance.
class Backdrop : public QWidget {
public:
    Backdrop(const ThemeColor& color, QWidget* parent)
        : QWidget(parent)
        , m_color(color)
    {
    }

protected:
    // The colour is resolved at each paint instead of being stored, so the repaint after a palette
    // change already uses the new appearance.
    void paintEvent(QPaintEvent* /*event*/) override { QPainter(this).fillRect(rect(), m_color.resolve(palette())); }

private:
    ThemeColor m_color;
};

const ThemeColor& underPageColor()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. The two colours below work the same way.
    static const ThemeColor color = dynamicColor(QColor(0xe6, 0xe6, 0xe9), QColor(0x28, 0x28, 0x2b));
    return color;
}

const ThemeColor& windowColor()
{
    static const ThemeColor color = dynamicColor(QColor(0xf3, 0xf3, 0xf3), QColor(0x32, 0x32, 0x32));
    return color;
}

const ThemeColor& dividerColor()
{
    static const ThemeColor color = dynamicColor(QColor(0xd9, 0xd9, 0xd9), QColor(0x1a, 0x1a, 0x1a));
    return color;
}

// A one-pixel line between the bar and the row, or between columns.
QWidget* divider(Qt::Orientation orientation, QWidget* parent)
{
    // Only the thin side is fixed; the surrounding layout stretches the other. A Backdrop has no
    // size hint of its own, so this fixed side is what gives the line its thickness.
    auto* line = new Backdrop(dividerColor(), parent);
    if (orientation == Qt::Horizontal) {
        line->setFixedHeight(1);
    } else {
        line->setFixedWidth(1);
    }
    return line;
}

// A toolbar button whose click does nothing; its symbol is drawn in the text colour of the appearance in use.
class InertButton : public QToolButton {
public:
    InertButton(const QString& text, QString symbol, QWidget* parent)
        : QToolButton(parent)
        , m_symbol(std::move(symbol))
    {
        setFocusPolicy(Qt::NoFocus);
        setText(text);
        // The style is chosen once, from the text and symbol given here: no text gives the icon
        // alone, no symbol gives the text alone, and both give the text beside the icon. A later
        // setText does not choose again.
        setToolButtonStyle(text.isEmpty()
                ? Qt::ToolButtonIconOnly
                : (m_symbol.isEmpty() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon));
        tint();
    }

protected:
    void changeEvent(QEvent* event) override
    {
        QToolButton::changeEvent(event);
        // The icon is a pixmap with the text colour already painted in, so it has to be drawn
        // again when the palette changes.
        if (event->type() == QEvent::PaletteChange) {
            tint();
        }
    }

private:
    void tint()
    {
        if (!m_symbol.isEmpty()) {
            setIcon(QIcon(symbolPixmap(m_symbol, palette().color(QPalette::ButtonText), 16, devicePixelRatio())));
        }
    }

    QString m_symbol;
};

QToolButton* inertButton(const QString& text, const QString& symbol, QWidget* parent)
{
    return new InertButton(text, symbol, parent);
}

// Holds `content` in a column of fixed width on a fill.
QWidget* column(QWidget* content, const ThemeColor& fill, int width, QWidget* parent)
{
    // The holder takes the content over: whatever parent the view was made with, it ends up as the
    // holder's child and is deleted with it.
    auto* holder = new Backdrop(fill, parent);
    holder->setFixedWidth(width);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    content->setParent(holder);
    return holder;
}

} // namespace

SnapshotLayout::SnapshotLayout(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // makeBar sets m_title, m_acceptAll and m_availability, which updateBar uses without a null
    // check, so it has to run before the first updateBar below.
    stack->addWidget(makeBar());
    stack->addWidget(divider(Qt::Horizontal, this));

    m_row = new QHBoxLayout;
    m_row->setSpacing(0);
    m_row->addWidget(column(SnapshotParts::sidebar(model, this), underPageColor(), sidebarWidth, this));
    m_row->addWidget(divider(Qt::Vertical, this));
    // The week column alone has a stretch factor and takes the width the fixed columns leave. In a
    // layout 1600 wide that is 1600 - 240 - 1 = 1359, or 1078 once the panel and its divider take
    // another 281.
    m_row->addWidget(SnapshotParts::detailStack(model, this), 1);
    stack->addLayout(m_row, 1);

    updateBar();
    updatePanel();
    // The loop variable has one type, so each signal in this list must have the same signature. A
    // signal with other parameters needs its own connect call.
    for (auto signal : { &AppModel::weekStartChanged, &AppModel::eventsByCalendarChanged, &AppModel::calendarsChanged,
             &AppModel::checkedIdsChanged, &AppModel::activeGroupIdsChanged, &AppModel::availabilityModeChanged }) {
        connect(&model, signal, this, &SnapshotLayout::updateBar);
    }
    connect(&model, &AppModel::availabilityModeChanged, this, &SnapshotLayout::updatePanel);
    connect(&model, &AppModel::draftChanged, this, &SnapshotLayout::updateSheets);
    connect(&model, &AppModel::showGroupEditorChanged, this, &SnapshotLayout::updateSheets);
}

// The sheets are closed while the members still exist. Their finished handlers use m_model, and
// the base class deletes child dialogs only after this class's members are gone.
SnapshotLayout::~SnapshotLayout()
{
    closeSheet(m_draftSheet);
    closeSheet(m_groupSheet);
}

// The draft's sheet wins if both are up. Visibility is checked as well as the pointer, because a
// dialog that was just dismissed is hidden but not yet deleted.
QWidget* SnapshotLayout::attachedSheet() const
{
    if (m_draftSheet && m_draftSheet->isVisible()) {
        return m_draftSheet;
    }
    if (m_groupSheet && m_groupSheet->isVisible()) {
        return m_groupSheet;
    }
    return nullptr;
}

void SnapshotLayout::showEvent(QShowEvent* event)
{
    // updateSheets opens nothing while the layout is hidden, so a draft or group set before the
    // first show gets its sheet here.
    QWidget::showEvent(event);
    updateSheets();
}

QWidget* SnapshotLayout::makeBar()
{
    auto* bar = new Backdrop(windowColor(), this);
    bar->setFixedHeight(barHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(barInset, 0, barInset, 0);
    row->setSpacing(barSpacing);
    row->addWidget(new WindowButtons(bar), 0, Qt::AlignVCenter);
    row->addWidget(inertButton({}, QStringLiteral("chevron.left"), bar));
    row->addWidget(inertButton(localized("今日"), {}, bar));
    row->addWidget(inertButton({}, QStringLiteral("chevron.right"), bar));
    // This stretch and the equal one after the title centre it in the space between the left and
    // right buttons, not in the whole bar. The title therefore shifts when the accept-all button
    // appears or disappears.
    row->addStretch(1);
    m_title = new QLabel(bar);
    QFont titleFont = interfaceFont();
    titleFont.setPixelSize(15);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    row->addWidget(m_title);
    row->addStretch(1);
    // The "0" makes InertButton choose the text-beside-icon style. With an empty text the button
    // would stay icon only, and the text set later by updateBar would not show.
    m_acceptAll = inertButton(QStringLiteral("0"), QStringLiteral("checkmark.circle"), bar);
    row->addWidget(m_acceptAll);
    row->addWidget(inertButton(localized("予定を作成"), QStringLiteral("plus"), bar));
    m_availability = inertButton(localized("空き時間"), QStringLiteral("rectangle.dashed.badge.record"), bar);
    m_availability->setCheckable(true);
    // Bound to the state as it was drawn: a click puts the toggle back.
    connect(m_availability, &QToolButton::clicked, this,
        [this] { m_availability->setChecked(m_model.availabilityMode()); });
    row->addWidget(m_availability);
    return bar;
}

// Without an accept-all text the button is hidden and its text emptied, so no old value stays
// behind. setChecked does not emit clicked, so the handler set in makeBar is not run from here.
void SnapshotLayout::updateBar()
{
    const auto bar = SnapshotBar::of(m_model, prefersJapanese());
    m_title->setText(bar.title);
    m_acceptAll->setVisible(bar.acceptAllText.has_value());
    m_acceptAll->setText(bar.acceptAllText.value_or(QString()));
    m_availability->setChecked(bar.availability);
}

void SnapshotLayout::updatePanel()
{
    const bool shown = m_model.availabilityMode();
    // Made once and then only shown or hidden: a script may switch the mode thousands of times without a turn of
    // the event loop, and each new panel would leave its posted events behind.
    if (shown && !m_panel) {
        m_panelDivider = divider(Qt::Vertical, this);
        m_panel = column(SnapshotParts::availabilityPanel(m_model, this), windowColor(), panelWidth, this);
        // Appending puts the divider and the panel to the right of the week column, in that order.
        m_row->addWidget(m_panelDivider);
        m_row->addWidget(m_panel);
    }
    // The divider and the panel are made together, so testing one covers both. Until the mode is
    // first switched on, both are null and there is nothing to hide.
    if (m_panel) {
        m_panelDivider->setVisible(shown);
        m_panel->setVisible(shown);
    }
}

// Wraps the content in a window-modal dialog whose parent is this layout; SnapshotRenderer finds
// the sheet through that parent. It uses show(), not exec(), so the call returns at once and the
// caller learns of the end from finished.
QDialog* SnapshotLayout::presentSheet(QWidget* content)
{
    auto* sheet = new QDialog(this, Qt::Sheet);
    // A sheet of a window kept off the screen stays off it too.
    sheet->setAttribute(Qt::WA_DontShowOnScreen, window()->testAttribute(Qt::WA_DontShowOnScreen));
    sheet->setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    // The dialog keeps to the size its content asks for and grows or shrinks with it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    content->setParent(sheet);
    layout->addWidget(content);
    sheet->show();
    return sheet;
}

// Takes the member by reference and clears it at once, which lets updateSheets open a replacement
// in the same call. Disconnecting before hiding keeps a close made from code from clearing the
// model's entry. Deletion is deferred because the call may come from inside the dialog's own
// finished signal.
void SnapshotLayout::closeSheet(QPointer<QDialog>& sheet)
{
    if (sheet) {
        sheet->disconnect(this);
        sheet->hide();
        sheet->deleteLater();
    }
    sheet = nullptr;
}

void SnapshotLayout::updateSheets()
{
    const auto& draft = m_model.draft();
    // A sheet is closed when its draft is gone, when the layout is hidden, or when the draft has
    // another id. If draft B replaces draft A, this step closes A's sheet and the next opens B's;
    // if the id is unchanged, neither runs and the open editor is left alone.
    if (!draft || !isVisible() || (m_draftSheet && m_draftSheetId != draft->id)) {
        closeSheet(m_draftSheet);
    }
    if (draft && isVisible() && !m_draftSheet) {
        m_draftSheetId = draft->id;
        m_draftSheet = presentSheet(SnapshotParts::eventEditor(m_model, *draft, this));
        // The id is captured by value and compared, so a sheet that finishes late cannot clear a
        // newer draft.
        connect(m_draftSheet, &QDialog::finished, this, [this, id = draft->id] {
            if (m_model.draft() && m_model.draft()->id == id) {
                m_model.setDraft(std::nullopt);
            }
        });
    }

    // The same close-then-open steps for the group editor, independent of the draft's sheet.
    const auto& group = m_model.showGroupEditor();
    if (!group || !isVisible() || (m_groupSheet && m_groupSheetId != group->id)) {
        closeSheet(m_groupSheet);
    }
    if (group && isVisible() && !m_groupSheet) {
        m_groupSheetId = group->id;
        m_groupSheet = presentSheet(SnapshotParts::groupEditor(m_model, *group, this));
        connect(m_groupSheet, &QDialog::finished, this, [this, id = group->id] {
            if (m_model.showGroupEditor() && m_model.showGroupEditor()->id == id) {
                m_model.setShowGroupEditor(std::nullopt);
            }
        });
    }
}

} // namespace nivlet
