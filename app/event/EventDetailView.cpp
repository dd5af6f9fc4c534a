/*
 * Builds the popover's widgets from EventDetail's decisions and rebuilds them when the event
 * changes. The constructor installs the column layout and calls build(), and setEvent() calls it
 * again for an event that differs; build() clears the column, resets the part pointers and adds
 * the sections from top to bottom. The part pointers are null for whatever the current event does
 * not show. Edit and delete announce finished() first and call the model afterwards.
 */
#include "app/event/EventDetailView.h"

#include "app/event/AttendeeList.h"
#include "app/event/EventAccess.h"
#include "app/event/EventDetail.h"
#include "app/event/RSVPBar.h"
#include "app/state/AppModel.h"
#include "app/ui/CalendarDisplayName.h"
#include "app/ui/ControlRebuild.h"
#include "app/ui/Divider.h"
#include "app/ui/ProminentButton.h"
#include "app/ui/SymbolIcon.h"
#include "app/ui/TextStyle.h"
#include "app/ui/ViewFormatting.h"
#include "core/model/base/Localized.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace nivlet {

namespace {

// In logical pixels. The column's margins of 16 on each side leave 288 for the text; build()
// subtracts the same 32 when it measures the description.
constexpr int contentWidth = 320;
constexpr int descriptionMaxHeight = 120;

QPixmap colorSquare(const QColor& color, qreal ratio)
{
    // The pixmap is sized in device pixels and drawn in logical ones: at a ratio of 1.5 it is 18
    // pixels wide, yet the painter still works in a 12 by 12 square. The ratio must be set before
    // the painter opens.
    QPixmap pixmap(qRound(12 * ratio), qRound(12 * ratio));
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap holds undefined pixels, which would show around the rounded corners.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(0, 0, 12, 12), 3, 3);
    return pixmap;
}

// Recolours the text through the palette, so the font and the rest of the look stay. Both roles
// are set, so it suits labels as well as buttons.
void fade(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, Foreground::secondary(palette));
    palette.setColor(QPalette::ButtonText, Foreground::secondary(palette));
    widget->setPalette(palette);
}

QLabel* plainLabel(const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText); // event data is never read as markup
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

// A symbol beside a line of text.
QWidget* symbolRow(const QString& symbol, QLabel* text, const QColor& tint, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    auto* icon = new QLabel(row);
    icon->setPixmap(symbolPixmap(symbol, tint, 13, parent->devicePixelRatioF()));
    icon->setAlignment(Qt::AlignTop);
    line->addWidget(icon, 0, Qt::AlignTop);
    // The label arrives with another parent. Under the row it is hidden and deleted together with
    // it, which build() relies on because it only takes down the widgets that sit directly in the
    // column.
    text->setParent(row);
    line->addWidget(text, 1);
    return row;
}

QPushButton* linkButton(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setFont(font);
    button->setCursor(Qt::PointingHandCursor);
    // Tab reaches the button, but a click does not take the focus.
    button->setFocusPolicy(Qt::TabFocus);
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; padding: 0; text-align: left; }").arg(color.name()));
    return button;
}

// Enough of the text to tell whether it is taller than the area; a description of megabytes is not measured.
int descriptionHeight(const QString& text, const QFont& font, int width)
{
    const QFontMetrics metrics(font);
    // The tall box only gives the wrapped text room to be measured; 2000 characters are enough to
    // pass the cap in ordinary text.
    const QRect bounds = metrics.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, text.left(2000));
    // Ten pixels of slack, then the cap: 50 pixels of text give an area of 60, while 300 give 120
    // and the rest is scrolled.
    return std::min(bounds.height() + 10, descriptionMaxHeight);
}

} // namespace

EventDetailView::EventDetailView(AppModel& model, const CalEvent& event, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_event(event)
{
    setFixedWidth(contentWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    build();
}

void EventDetailView::setEvent(const CalEvent& event)
{
    // An equal event keeps the widgets, and with them the scroll position and any selected text.
    // Any difference, however small, rebuilds the whole view.
    if (event == m_event) {
        return;
    }
    m_event = event;
    build();
}

bool EventDetailView::offersEdits() const
{
    return EventAccess::mayEdit(m_model, m_event);
}

void EventDetailView::removeEvent()
{
    // Checked again here because a key can call this when no delete button is shown.
    if (!offersEdits()) {
        return;
    }
    // The copy keeps the event steady in case a slot of finished() gives the view another one.
    // m_model is still read after the signal, so a slot may close the view or delete it later, but
    // must not delete it on the spot.
    const CalEvent event = m_event;
    Q_EMIT finished();
    m_model.removeEvent(event, std::nullopt);
}

void EventDetailView::editEvent()
{
    if (!offersEdits()) {
        return;
    }
    // Same order and same limits as in removeEvent().
    const CalEvent event = m_event;
    Q_EMIT finished();
    m_model.openEvent(event);
}

// The buttons are named, so that the keyboard's focus finds its button again in a rebuilt view.
void EventDetailView::build()
{
    // The cast holds because the constructor installs a QVBoxLayout before its first call to
    // build().
    auto* column = static_cast<QVBoxLayout*>(layout());
    // Read before the old list is let go, so that a rebuild does not fold a guest list the user
    // has opened.
    const bool wasExpanded = m_attendees && m_attendees->expanded();
    // Created while the old buttons still exist and destroyed at the end of build(), when the new
    // ones are in place.
    const ControlRebuild rebuild(this);
    while (QLayoutItem* item = column->takeAt(0)) {
        // A button of the old content may be the one whose click led here.
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        // takeAt() hands over the layout item, which does not own its widget, so the two are freed
        // separately.
        delete item;
    }
    // The old widgets live on only until the event loop runs their deferred deletion. A pointer
    // left standing for a section that is not built again would dangle.
    m_title = m_time = m_busyNotice = nullptr;
    m_video = m_page = m_edit = nullptr;
    m_delete = nullptr;
    m_attendees = nullptr;
    m_answers = nullptr;
    m_description = nullptr;

    const GregorianCalendar& calendar = m_model.week().calendar;
    const QColor secondary = Foreground::secondary(palette());
    const QColor accent = Foreground::accentText(palette());
    const EventDetail::Sections sections = EventDetail::sections(m_model, m_event);
    const int textWidth = contentWidth - 32;

    // Header: colour square, title and times.
    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(10);
    auto* square = new QLabel(header);
    square->setPixmap(
        colorSquare(colorFromHex(EventDetail::baseColorHex(m_model, m_event), palette()), devicePixelRatioF()));
    // Lowers the square from the top edge of the row towards the first line of the title.
    square->setContentsMargins(0, 5, 0, 0);
    headerRow->addWidget(square, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(3);
    m_title = plainLabel(EventDetail::title(m_event), textFont(TextStyle::title3, QFont::DemiBold), header);
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    titles->addWidget(m_title);
    const auto start = m_event.startDate(calendar);
    const auto end = m_event.endDate(calendar);
    // Without both a start and an end there is no time line at all, and m_time stays null.
    if (start && end) {
        m_time = plainLabel(
            EventDetail::timeText(*start, *end, m_event.isAllDay(), calendar), textFont(TextStyle::body), header);
        fade(m_time);
        titles->addWidget(m_time);
    }
    headerRow->addLayout(titles, 1);
    column->addWidget(header);

    if (sections.busyNotice) {
        m_busyNotice = plainLabel(EventDetail::busyNotice(m_model, m_event), textFont(TextStyle::callout), this);
        fade(m_busyNotice);
        column->addWidget(m_busyNotice);
    }
    if (sections.location) {
        auto* place = plainLabel(m_event.location, textFont(TextStyle::body), this);
        place->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(
            symbolRow(QStringLiteral("mappin.and.ellipse"), place, palette().color(QPalette::WindowText), this));
    }
    if (sections.videoLink) {
        // Copied for the click handler, since the sections are local to build().
        const QUrl link = *sections.videoLink;
        m_video = linkButton(localized("Google Meet に参加"), textFont(TextStyle::body), accent, this);
        m_video->setObjectName(QStringLiteral("video"));
        m_video->setIcon(QIcon(symbolPixmap(QStringLiteral("video"), accent, 14, devicePixelRatioF())));
        m_video->setToolTip(link.toDisplayString());
        connect(m_video, &QPushButton::clicked, this, [this, link] { m_model.openURL(link); });
        column->addWidget(m_video, 0, Qt::AlignLeft);
    }
    auto* calendarName = plainLabel(calendarDisplayName(m_model, m_event.calendarId), textFont(TextStyle::body), this);
    fade(calendarName);
    column->addWidget(symbolRow(QStringLiteral("calendar"), calendarName, secondary, this));
    // A list that holds only rooms also counts here.
    if (sections.guests) {
        m_attendees = new AttendeeList(m_model, m_event.attendees, wasExpanded, this);
        column->addWidget(m_attendees);
    }
    if (sections.description) {
        const QString text = EventDetail::descriptionPreview(m_event.description);
        m_description = new QPlainTextEdit(this);
        m_description->setPlainText(text);
        m_description->setReadOnly(true);
        m_description->setFont(textFont(TextStyle::callout));
        m_description->setFrameShape(QFrame::NoFrame);
        m_description->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_description->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Measured at 276 pixels, a little narrower than the column's 288, so the estimate wraps
        // early and errs towards too tall.
        m_description->setFixedHeight(descriptionHeight(text, textFont(TextStyle::callout), textWidth - 12));
        m_description->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
        m_description->document()->setDocumentMargin(0);
        column->addWidget(m_description);
    }
    if (sections.answerBar) {
        m_answers = new RSVPBar(m_model, m_event, this);
        column->addWidget(m_answers);
    }
    if (sections.bottomBar) {
        column->addWidget(new Divider(this));
        auto* bar = new QWidget(this);
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(0, 0, 0, 0);
        if (sections.pageLink) {
            const QUrl link = *sections.pageLink;
            m_page = linkButton(localized("Google で開く"), textFont(TextStyle::caption), accent, bar);
            m_page->setObjectName(QStringLiteral("page"));
            connect(m_page, &QPushButton::clicked, this, [this, link] { m_model.openURL(link); });
            row->addWidget(m_page);
        }
        // Keeps the edit buttons at the right edge even when there is no page link to their left.
        row->addStretch(1);
        if (sections.editButtons) {
            m_delete = new QToolButton(bar);
            m_delete->setObjectName(QStringLiteral("delete"));
            m_delete->setIcon(
                QIcon(symbolPixmap(QStringLiteral("trash"), QColor(255, 59, 48), 14, devicePixelRatioF())));
            // The tooltip only names the shortcut; no key is wired here. The button shows just an
            // icon, so a screen reader depends on the accessible name.
            m_delete->setToolTip(localized("削除（Ctrl+Backspace）"));
            m_delete->setAccessibleName(localized("削除"));
            m_delete->setFocusPolicy(Qt::TabFocus);
            connect(m_delete, &QToolButton::clicked, this, &EventDetailView::removeEvent);
            row->addWidget(m_delete);
            // The default action, Return, in the look of the button a view leads with.
            m_edit = new ProminentButton(localized("編集"), bar);
            m_edit->setObjectName(QStringLiteral("edit"));
            m_edit->setDefault(true);
            m_edit->setFocusPolicy(Qt::TabFocus);
            connect(m_edit, &QPushButton::clicked, this, &EventDetailView::editEvent);
            row->addWidget(m_edit);
        }
        column->addWidget(bar);
    }
    // The width is fixed, so this fits the height to the sections just built.
    adjustSize();
}

} // namespace nivlet
