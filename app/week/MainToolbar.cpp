/*
 * Builds the toolbar's buttons once and then keeps them in step with the model. Clicks call the
 * model, and its change signals come back to the refresh functions, which rewrite the title, the
 * invitation count and the checked state. The title box lies outside the toolbar's own layout, so
 * whatever alters its width or moves the neighbouring buttons has to end in placeTitle(). The
 * icons are pixmaps drawn in the palette's ink and are redrawn when the palette changes.
 */
#include "app/week/MainToolbar.h"

#include "app/state/AppModel.h"
#include "app/ui/BusyIndicator.h"
#include "app/ui/SymbolIcon.h"
#include "app/ui/TextStyle.h"
#include "app/ui/ViewFormatting.h"
#include "app/week/ToolbarLabels.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <algorithm>

namespace nivlet {

namespace {

constexpr int symbolSide = 16;

// Takes up the spare width, which pushes the buttons added after it to the right end.
QWidget* expandingSpacer(QWidget* parent)
{
    auto* spacer = new QWidget(parent);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return spacer;
}

} // namespace

MainToolbar::MainToolbar(AppModel& model, QWidget* parent, CurrentTime currentTime)
    : QToolBar(parent)
    , m_model(&model)
    , m_currentTime(std::move(currentTime))
{
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(symbolSide, symbolSide));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    // addButton() appends to the toolbar, so the order of these calls is the order on screen.
    m_previous = addButton({}, ToolbarLabels::chevronSymbol(false), ToolbarLabels::previousWeekHelp());
    m_today = addButton(ToolbarLabels::todayText(), {}, ToolbarLabels::todayHelp());
    m_next = addButton({}, ToolbarLabels::chevronSymbol(true), ToolbarLabels::nextWeekHelp());
    m_previous->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_next->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_today->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_previous->setAccessibleName(ToolbarLabels::previousWeekHelp());
    m_next->setAccessibleName(ToolbarLabels::nextWeekHelp());

    // The title is centred on the whole toolbar, not between the two groups of buttons: it floats over the
    // spacer that separates them and is placed on every resize.
    auto* titleBox = new QWidget(this);
    // A child of the toolbar but never passed to addWidget(), so the toolbar's layout neither
    // moves it nor reserves room for it.
    m_titleBox = titleBox;
    auto* titleLayout = new QHBoxLayout(titleBox);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(8);
    m_title = new QLabel(titleBox);
    m_title->setFont(textFont(TextStyle::title3, QFont::DemiBold));
    m_loading = new BusyIndicator(14, titleBox);
    titleLayout->addWidget(m_title);
    titleLayout->addWidget(m_loading);
    addWidget(expandingSpacer(this));

    m_acceptAll = new QToolButton(this);
    m_acceptAll->setToolTip(ToolbarLabels::acceptAllHelp());
    m_acceptAll->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_acceptAll->setAutoRaise(true);
    // The action is kept because a widget in a QToolBar is shown and hidden through its action,
    // not through its own setVisible().
    m_acceptAllAction = addWidget(m_acceptAll);
    const auto newEvent = ToolbarLabels::newEventLabel();
    m_newEvent = addButton(newEvent.text, newEvent.symbol, ToolbarLabels::newEventHelp());
    const auto availability = ToolbarLabels::availabilityLabel();
    m_availability = addButton(availability.text, availability.symbol, ToolbarLabels::availabilityHelp());
    m_availability->setCheckable(true);

    // m_model is a QPointer and turns null when the model is destroyed; a click after that does
    // nothing.
    connect(m_previous, &QToolButton::clicked, this, [this] {
        if (m_model) {
            m_model->shiftWeek(-1);
        }
    });
    connect(m_next, &QToolButton::clicked, this, [this] {
        if (m_model) {
            m_model->shiftWeek(1);
        }
    });
    connect(m_today, &QToolButton::clicked, this, [this] {
        if (m_model) {
            // The clock is read at each click, so the button follows a change of day while the
            // program runs.
            m_model->showWeek(ToolbarLabels::todayWeekStart(m_model->week(), m_model->fixedNow(), m_currentTime()));
        }
    });
    connect(m_acceptAll, &QToolButton::clicked, this, [this] {
        if (m_model) {
            m_model->acceptAllInvitations();
        }
    });
    connect(m_newEvent, &QToolButton::clicked, this, [this] {
        if (m_model) {
            m_model->quickNewEvent();
        }
    });
    // toggled also fires when setChecked() below changes the state, so a change from the model is
    // passed back to it once. The round ends there as far as the button goes: setting the state it
    // already has emits nothing.
    connect(m_availability, &QToolButton::toggled, this, [this](bool on) {
        if (m_model) {
            m_model->setAvailabilityMode(on);
        }
    });

    connect(&model, &AppModel::weekStartChanged, this, &MainToolbar::refreshTitle);
    connect(&model, &AppModel::weekChanged, this, &MainToolbar::refreshTitle);
    connect(&model, &AppModel::isLoadingChanged, this, [this] {
        m_loading->setVisible(m_model->isLoading());
        placeTitle();
    });
    connect(&model, &AppModel::availabilityModeChanged, this,
        [this] { m_availability->setChecked(m_model->availabilityMode()); });
    // The invitations are those of the derived week: anything that changes it may change their count.
    for (auto changed : { &AppModel::eventsByCalendarChanged, &AppModel::calendarsChanged, &AppModel::weekStartChanged,
             &AppModel::checkedIdsChanged, &AppModel::activeGroupIdsChanged, &AppModel::busyOnlyIdsChanged }) {
        // The loop's list compiles only while these signals are pointers of one type, so a signal
        // with other arguments needs its own connect.
        connect(&model, changed, this, &MainToolbar::refreshInvitations);
    }

    // The signals report only later changes, so the present state is read once here, after every
    // widget the refresh functions touch exists.
    refreshTitle();
    refreshInvitations();
    refreshIcons();
    m_loading->setVisible(model.isLoading());
    m_availability->setChecked(model.availabilityMode());
}

bool MainToolbar::acceptAllShown() const
{
    // The action's own flag, which does not depend on the toolbar being on screen.
    return m_acceptAllAction->isVisible();
}

void MainToolbar::setSidebarToggle(QAction* toggle)
{
    m_sidebar = new QToolButton(this);
    m_sidebar->setProperty("symbol", QStringLiteral("sidebar.left"));
    m_sidebar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_sidebar->setAutoRaise(true);
    // Before the first action, the previous-week button's, which puts it at the leading edge.
    insertWidget(actions().value(0), m_sidebar);
    // The constructor's refreshIcons() ran while m_sidebar was still null, so the new button has
    // no icon until this call.
    refreshIcons();
    connect(m_sidebar, &QToolButton::clicked, toggle, &QAction::trigger);
    const auto follow = [this, toggle] {
        m_sidebar->setToolTip(toggle->toolTip());
        m_sidebar->setAccessibleName(toggle->text());
    };
    // The button is the context object, so the connection ends with it. The call after it copies
    // the current text and help, since changed tells only of later edits.
    connect(toggle, &QAction::changed, m_sidebar, follow);
    follow();
}

QToolButton* MainToolbar::addButton(const QString& text, const QString& symbol, const QString& help)
{
    auto* button = new QToolButton(this);
    button->setText(text);
    // The symbol's name travels with the button as a property, from which refreshIcons() draws the
    // icon again in another colour.
    button->setProperty("symbol", symbol);
    button->setToolTip(help);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    addWidget(button);
    return button;
}

void MainToolbar::refreshTitle()
{
    if (m_model) {
        m_title->setText(ToolbarLabels::weekTitle(m_model->week(), m_model->weekStart(), prefersJapanese()));
        placeTitle();
    }
}

void MainToolbar::refreshInvitations()
{
    if (!m_model) {
        return;
    }
    const qsizetype count = m_model->pendingInvitations().size();
    m_acceptAll->setText(ToolbarLabels::acceptAllLabel(count).text);
    // Three invitations show "3件を承諾"; with none the action is hidden, which also changes the
    // title's right-hand neighbour.
    m_acceptAllAction->setVisible(count > 0);
    placeTitle();
}

void MainToolbar::refreshIcons()
{
    const QColor ink = palette().color(QPalette::ButtonText);
    const qreal ratio = devicePixelRatioF();
    // m_sidebar is null until setSidebarToggle(); the today button is left out because it shows
    // text only. The accept-all button has no symbol property and gets its icon below.
    for (auto* button : { m_sidebar, m_previous, m_next, m_newEvent, m_availability }) {
        if (button) {
            const QString symbol = button->property("symbol").toString();
            button->setIcon(QIcon(symbolPixmap(symbol, ink, symbolSide, ratio)));
        }
    }
    m_acceptAll->setIcon(QIcon(symbolPixmap(ToolbarLabels::acceptAllLabel(0).symbol, ink, symbolSide, ratio)));
}

void MainToolbar::placeTitle()
{
    // Resize and layout events can arrive while the constructor is still adding widgets. m_next
    // needs no check, being set before m_titleBox.
    if (!m_titleBox || !m_newEvent || !m_acceptAllAction) {
        return;
    }
    m_titleBox->adjustSize();
    const QSize size = m_titleBox->sizeHint();
    // Between the last button on the left and the first on the right, as near the middle as they allow.
    const int left = m_next->geometry().right() + 8;
    // A hidden accept-all button is no neighbour, and its geometry may be an old one, so the
    // new-event button bounds the title then.
    const int right = (m_acceptAllAction->isVisible() ? m_acceptAll : m_newEvent)->geometry().left() - 8;
    const int centred = (width() - size.width()) / 2;
    // In a toolbar 900 wide with a title of 200, centred is 350; with left at 250 and right at 500
    // the title moves to 300. If the gap is too narrow for the title, left wins.
    const int x = std::max(left, std::min(centred, right - size.width()));
    m_titleBox->setGeometry(x, (height() - size.height()) / 2, size.width(), size.height());
}

void MainToolbar::resizeEvent(QResizeEvent* event)
{
    QToolBar::resizeEvent(event);
    placeTitle();
}

bool MainToolbar::event(QEvent* event)
{
    // The base class goes first, so that placeTitle() reads the button positions after its
    // handling of the event.
    const bool handled = QToolBar::event(event);
    // The toolbar lays its buttons out late (a shown or hidden action, a longer label): follow them.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) {
        placeTitle();
    }
    return handled;
}

void MainToolbar::changeEvent(QEvent* event)
{
    QToolBar::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshIcons();
    }
}

} // namespace nivlet
