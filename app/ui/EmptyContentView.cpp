/*
 * Stacks a symbol, a title and a description in the middle of the view and keeps the faint colour
 * in step with the palette. The labels' texts are the only store of title and description, while
 * the symbol's name is kept because its picture is drawn anew at each palette change.
 */
#include "app/ui/EmptyContentView.h"

#include "app/ui/SymbolIcon.h"
#include "app/ui/TextStyle.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace nivlet {

namespace {

constexpr int symbolSize = 40;

} // namespace

EmptyContentView::EmptyContentView(
    const QString& title, const QString& symbol, const QString& description, QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(8);
    // This stretch and its equal at the end share the spare height, which centres the content
    // vertically.
    layout->addStretch(1);
    m_image = new QLabel(this);
    m_image->setAlignment(Qt::AlignCenter);
    m_title = new QLabel(title, this);
    m_title->setFont(sizedFont(17, QFont::Bold));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    m_description = new QLabel(description, this);
    m_description->setFont(textFont(TextStyle::body));
    m_description->setAlignment(Qt::AlignCenter);
    m_description->setWordWrap(true);
    layout->addWidget(m_image);
    layout->addSpacing(4);
    layout->addWidget(m_title);
    layout->addWidget(m_description);
    layout->addStretch(1);
    // Comes last, since it uses the image and description labels made above.
    refreshColors();
}

QString EmptyContentView::title() const
{
    return m_title->text();
}

QString EmptyContentView::description() const
{
    return m_description->text();
}

void EmptyContentView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

void EmptyContentView::refreshColors()
{
    const QColor faint = Foreground::faint(palette());
    m_image->setPixmap(symbolPixmap(m_symbol, faint, symbolSize, devicePixelRatioF()));
    // Starting from the label's own palette changes just the text colour. It is set on the label,
    // not on this widget, so it does not set off changeEvent() here again.
    QPalette descriptionPalette = m_description->palette();
    descriptionPalette.setColor(QPalette::WindowText, faint);
    m_description->setPalette(descriptionPalette);
}

} // namespace nivlet
