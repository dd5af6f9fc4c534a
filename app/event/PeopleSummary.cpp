/*
 * Shows how many people's calendars were loaded, their names, and a warning row for those that
 * failed. Text and colour are updated separately: refresh reads the ids from the model and sets
 * the texts and visibility, while refreshColors runs on construction and on each palette change.
 * The wording comes from AvailabilityListing, and ids become display names on the way there.
 */
#include "app/event/PeopleSummary.h"

#include "app/event/AvailabilityListing.h"
#include "app/state/AppModel.h"
#include "app/ui/CalendarDisplayName.h"
#include "app/ui/LineLimitedLabel.h"
#include "app/ui/SymbolIcon.h"
#include "app/ui/TextStyle.h"
#include "app/ui/ThemeColor.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace nivlet {

namespace {

// Long lists of names end after a few whole lines, in "…", rather than pushing the slots down.
LineLimitedLabel* captionLabel(QWidget* parent, int maximumLines)
{
    auto* label = new LineLimitedLabel(maximumLines, parent);
    label->setFont(textFont(TextStyle::caption));
    return label;
}

// Changes only the text colour in a copy of the label's palette, so its other roles stay as they
// are.
void setInk(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

QList<QString> names(const AppModel& model, const QList<QString>& ids)
{
    QList<QString> result;
    result.reserve(ids.size());
    for (const auto& id : ids) {
        result.append(calendarDisplayName(model, id));
    }
    return result;
}

} // namespace

PeopleSummary::PeopleSummary(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(&model)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_count = captionLabel(this, 1);
    m_names = captionLabel(this, 2);
    m_unreadable = new QWidget(this);
    auto* row = new QHBoxLayout(m_unreadable);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_unreadableIcon = new QLabel(m_unreadable);
    m_unreadableIcon->setAlignment(Qt::AlignTop);
    m_unreadableText = captionLabel(m_unreadable, 3);
    row->addWidget(m_unreadableIcon, 0, Qt::AlignTop);
    row->addWidget(m_unreadableText, 1);
    layout->addWidget(m_count);
    layout->addWidget(m_names);
    layout->addWidget(m_unreadable);
    // Needs the labels made above with their fonts already set, because the size of the icon is
    // measured from the font of the warning text.
    refreshColors();
    refresh();
}

void PeopleSummary::refresh()
{
    // The guarded pointer turns null when the model is destroyed first; the last texts then simply
    // stay.
    if (!m_model) {
        return;
    }
    const QList<QString> loaded = m_model->loadedPeopleIds();
    const QList<QString> failed = m_model->failedPeopleIds();
    // Counts the loaded people only; those that failed appear in the warning row instead. The
    // count line stays visible at zero, while the names line and the warning row hide when their
    // lists are empty.
    m_count->setText(AvailabilityListing::peopleCountLine(loaded.size()));
    m_names->setText(AvailabilityListing::joinedNames(names(*m_model, loaded)));
    m_names->setVisible(!loaded.isEmpty());
    m_unreadableText->setText(AvailabilityListing::unreadableLine(names(*m_model, failed)));
    m_unreadable->setVisible(!failed.isEmpty());
}

void PeopleSummary::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The colours were written into the children's own palettes, where a change of theme would not
    // replace them, so they are worked out again. This sets palettes on the children only and
    // therefore does not trigger this handler again.
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

void PeopleSummary::refreshColors()
{
    const QColor faint = Foreground::faint(palette());
    setInk(m_count, faint);
    setInk(m_names, faint);
    const QColor warning = Theme::warningTextColor().resolve(palette());
    setInk(m_unreadableText, warning);
    // Two pixels less than a line of the text beside it: a line height of 16 gives an icon of 14.
    const int size = QFontMetrics(m_unreadableText->font()).height() - 2;
    // The colour is drawn into the pixmap, so a new palette needs a new pixmap.
    m_unreadableIcon->setPixmap(
        symbolPixmap(QStringLiteral("exclamationmark.triangle"), warning, size, devicePixelRatioF()));
}

} // namespace nivlet
