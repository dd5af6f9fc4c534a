/*
 * Breaks the text into a limited number of lines and derives both the label's height and its
 * painting from that one result, shownLines(). The lines are worked out anew at each call, so a
 * change of text, font or width needs no cache to be cleared.
 */
#include "app/ui/LineLimitedLabel.h"

#include "app/ui/TextLines.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace nivlet {

namespace {

// A width to ask for when nothing else decides: about a line of a panel.
constexpr int preferredCharacters = 24;

} // namespace

LineLimitedLabel::LineLimitedLabel(int maximumLines, QWidget* parent)
    : QLabel(parent)
    , m_maximumLines(std::max(1, maximumLines))
{
    setTextFormat(Qt::PlainText);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QStringList LineLimitedLabel::shownLines(int width) const
{
    const int margins = contentsMargins().left() + contentsMargins().right();
    // A negative width stands for the label's own. The margins come off either one: 200 wide with
    // 10 on each side leaves 180 for the text.
    const int room = (width < 0 ? this->width() : width) - margins;
    return TextLines::lines(text(), font(), QFontMetricsF(font(), this), this, room, m_maximumLines);
}

int LineLimitedLabel::heightForWidth(int width) const
{
    const auto lines = static_cast<int>(shownLines(width).size());
    return lines * QFontMetrics(font(), this).lineSpacing() + contentsMargins().top() + contentsMargins().bottom();
}

QSize LineLimitedLabel::sizeHint() const
{
    const int width = QFontMetrics(font(), this).averageCharWidth() * preferredCharacters;
    return { width, heightForWidth(width) };
}

QSize LineLimitedLabel::minimumSizeHint() const
{
    // Lets a layout squeeze the label to no width and a single line; an empty label asks for no
    // height.
    return { 0, text().isEmpty() ? 0 : QFontMetrics(font(), this).lineSpacing() };
}

void LineLimitedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect();
    const QFontMetricsF metrics(font(), this);
    // The same whole-number spacing as in heightForWidth(), so the painted lines match the height
    // asked for.
    const double step = QFontMetrics(font(), this).lineSpacing();
    double baseline = area.top() + metrics.ascent();
    for (const QString& line : shownLines()) {
        painter.drawText(QPointF(area.left(), baseline), line);
        baseline += step;
    }
}

} // namespace nivlet
