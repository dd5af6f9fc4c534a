/*
 * Shows an event's guests as one row each under a header, with a button for those left out. The
 * constructor makes the header once; build() empties and refills the rows from m_attendees, while
 * EventDetail decides who is listed, how many and with what wording. Expanding goes one way: the
 * button sets m_expanded and builds again, and nothing here sets it back.
 */
#include "app/event/AttendeeList.h"

#include "app/event/EventDetail.h"
#include "app/ui/SymbolIcon.h"
#include "app/ui/TextStyle.h"
#include "core/model/base/Localized.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace nivlet {

AttendeeList::AttendeeList(const AppModel& model, QList<Attendee> attendees, bool expanded, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_attendees(std::move(attendees))
    , m_expanded(expanded)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    auto* header = new QLabel(EventDetail::guestHeader(m_attendees), this);
    QFont headerFont = textFont(TextStyle::caption);
    headerFont.setWeight(QFont::DemiBold);
    header->setFont(headerFont);
    QPalette headerPalette = header->palette();
    headerPalette.setColor(QPalette::WindowText, Foreground::secondary(palette()));
    header->setPalette(headerPalette);
    column->addWidget(header);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(5);
    column->addLayout(m_rows);
    build();
}

void AttendeeList::build()
{
    // takeAt gives up the layout item but leaves its widget alive, so the two are disposed of
    // separately. Hiding takes the old rows off the screen until their deferred deletion. The loop
    // ends when takeAt returns null.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        // The button that asked for the rebuild may be among them: delete later, out of its click.
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // The old button may still be waiting for deletion, so moreButton() must not return it. The
    // pointer is set again only if there is a text for the button.
    m_more = nullptr;
    const QList<Attendee> people = EventDetail::people(m_attendees);
    const QColor secondary = Foreground::secondary(palette());
    // Counts entries of people, not of m_attendees. The loop indexes people directly, so the count
    // must not exceed its size.
    const qsizetype shown = EventDetail::shownGuestCount(people.size(), m_expanded);
    for (qsizetype i = 0; i < shown; ++i) {
        const Attendee& person = people[i];
        auto* row = new QWidget(this);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        const EventDetail::AttendeeStatus status = EventDetail::attendeeStatus(person.responseStatus);
        auto* symbol = new QLabel(row);
        symbol->setPixmap(
            symbolPixmap(status.symbol, EventDetail::toneColor(status.tone, secondary), 12, devicePixelRatioF()));
        // The row shows the answer only as a symbol, so its wording is given to assistive tools
        // and to the tooltip.
        symbol->setAccessibleName(status.label);
        symbol->setToolTip(status.label);
        line->addWidget(symbol);
        auto* name = new QLabel(EventDetail::attendeeName(m_model, person), row);
        // Without this, QLabel guesses the format, and a name containing markup would be rendered
        // instead of shown as written.
        name->setTextFormat(Qt::PlainText);
        name->setFont(textFont(TextStyle::callout));
        line->addWidget(name);
        if (person.organizer) {
            auto* organizer = new QLabel(localized("主催"), row);
            organizer->setFont(textFont(TextStyle::caption2));
            QPalette faded = organizer->palette();
            faded.setColor(QPalette::WindowText, secondary);
            organizer->setPalette(faded);
            line->addWidget(organizer);
        }
        line->addStretch(1);
        m_rows->addWidget(row);
    }
    const QString more = EventDetail::moreGuestsText(people.size(), m_expanded);
    if (!more.isEmpty()) {
        m_more = new QPushButton(more, this);
        m_more->setFlat(true);
        m_more->setFont(textFont(TextStyle::caption));
        m_more->setCursor(Qt::PointingHandCursor);
        m_more->setFocusPolicy(Qt::TabFocus);
        m_more->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 0; text-align: left; }")
                .arg(Foreground::accentText(palette()).name()));
        connect(m_more, &QPushButton::clicked, this, [this] {
            // Set before build(), which reads the flag to choose the number of rows and the
            // button's text.
            m_expanded = true;
            build();
        });
        // Left alignment keeps the clickable area as wide as the text instead of the whole column.
        m_rows->addWidget(m_more, 0, Qt::AlignLeft);
    }
}

} // namespace nivlet
