#include "app/settings/SettingsSection.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace nivlet {

namespace {

// The panel behind a section's rows: the palette's text background with a faint edge, in both appearances. Its
// colour is the window colour of everything on it, so that the style draws the edges of its fields and boxes
// against the colour they really stand on.
class SectionPanel : public QWidget {
public:
    explicit SectionPanel(QWidget* parent)
        : QWidget(parent)
    {
        follow();
    }

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) {
            follow();
        }
        QWidget::changeEvent(event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor edge = palette().color(QPalette::WindowText);
        edge.setAlphaF(0.12);
        painter.setPen(QPen(edge, 1));
        painter.setBrush(palette().color(QPalette::Window));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    }

private:
    // Light: the text background on the grey window; dark: a step lighter than the window, so that fields and
    // check boxes (drawn on the text background) stand out from it.
    void follow()
    {
        const QPalette around = parentWidget() ? parentWidget()->palette() : QApplication::palette();
        const QColor fill
            = isDarkPalette(around) ? around.color(QPalette::Window).lighter(135) : around.color(QPalette::Base);
        if (palette().color(QPalette::Window) != fill) {
            QPalette own; // the window colour alone: every other role still follows the window's
            own.setColor(QPalette::Window, fill);
            setPalette(own);
        }
    }
};

QFont smallerFont(QFont font)
{
    font.setPointSizeF(font.pointSizeF() * 0.88);
    return font;
}

} // namespace

QLabel* captionLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(smallerFont(label->font()));
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QLabel* captionLabel(const QString& text, const ThemeColor& color, QWidget* parent)
{
    QLabel* label = captionLabel(text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color.resolve(palette));
    label->setPalette(palette);
    label->setForegroundRole(QPalette::WindowText);
    return label;
}

SettingsSection::SettingsSection(const QString& header, const QString& footer, QWidget* parent)
    : QWidget(parent)
    , m_header(new QLabel(header, this))
    , m_panel(new SectionPanel(this))
    , m_rows(new QVBoxLayout(m_panel))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    QFont headerFont = m_header->font();
    headerFont.setBold(true);
    m_header->setFont(headerFont);
    m_header->setContentsMargins(4, 0, 0, 0);
    m_header->setVisible(!header.isEmpty());
    layout->addWidget(m_header);
    m_rows->setContentsMargins(12, 8, 12, 8);
    m_rows->setSpacing(10);
    layout->addWidget(m_panel);
    m_panel->setVisible(false);
    if (!footer.isEmpty()) {
        QLabel* caption = captionLabel(footer, this);
        caption->setContentsMargins(4, 0, 4, 0);
        layout->addWidget(caption);
    }
}

void SettingsSection::setHeader(const QString& header)
{
    m_header->setText(header);
    m_header->setVisible(!header.isEmpty());
}

QString SettingsSection::header() const
{
    return m_header->text();
}

QWidget* SettingsSection::addRow(const QString& label, QWidget* control, QWidget* detail)
{
    auto* row = new QWidget(m_panel);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* name = new QLabel(label, row);
    name->setBuddy(control); // assistive technology reads the control by its label
    layout->addWidget(name);
    layout->addStretch(1);
    control->setParent(row);
    layout->addWidget(control);
    if (detail) {
        detail->setParent(row);
        layout->addWidget(detail);
    }
    m_rows->addWidget(row);
    m_panel->setVisible(true);
    return row;
}

QWidget* SettingsSection::addRow(QWidget* content)
{
    content->setParent(m_panel);
    m_rows->addWidget(content);
    m_panel->setVisible(true);
    return content;
}

void SettingsSection::clearRows()
{
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_panel->setVisible(false); // an empty panel would draw as a bar
}

int SettingsSection::rowCount() const
{
    return m_rows->count();
}

} // namespace nivlet
