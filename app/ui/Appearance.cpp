#include "app/ui/Appearance.h"

#include "app/ui/AppearanceStyle.h"
#include "app/ui/TextStyle.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>

#include <initializer_list>

namespace nivlet {

namespace {

QPalette darkPalette()
{
    QPalette p;
    const QColor window(0x1e, 0x1e, 0x1e);
    const QColor base(0x16, 0x16, 0x16);
    const QColor text(0xe8, 0xe8, 0xe8);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(0x26, 0x26, 0x26));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x2c, 0x2c, 0x2c));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, QColor(0x0a, 0x84, 0xff));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x4d, 0xa3, 0xff));
    p.setColor(QPalette::ToolTipBase, QColor(0x2c, 0x2c, 0x2c));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(0x8e, 0x8e, 0x93));
    p.setColor(QPalette::Mid, QColor(0x3a, 0x3a, 0x3c));
    p.setColor(QPalette::Dark, QColor(0x10, 0x10, 0x10));
    p.setColor(QPalette::Light, QColor(0x48, 0x48, 0x4a));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x70, 0x70, 0x70));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x70, 0x70, 0x70));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x70, 0x70, 0x70));
    return p;
}

QPalette lightPalette()
{
    QPalette p = QApplication::style()->standardPalette();
    p.setColor(QPalette::Window, QColor(0xf5, 0xf5, 0xf5));
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Highlight, QColor(0x00, 0x7a, 0xff));
    p.setColor(QPalette::HighlightedText, Qt::white);
    return p;
}

// A text role that does not read 4.5:1 on each of the roles it is drawn on, moved in lightness as little as it takes.
void makeReadable(QPalette& palette, QPalette::ColorRole text, std::initializer_list<QPalette::ColorRole> drawnOn)
{
    QList<QColor> backgrounds;
    for (const QPalette::ColorRole role : drawnOn) {
        backgrounds.append(palette.color(role));
    }
    const QColor color = palette.color(text);
    if (const QColor readable = Foreground::readable(color, backgrounds); readable != color) {
        palette.setColor(text, readable);
    }
}

// Placeholders and captions in the placeholder's colour stand on the window or in a field, links too; the accent is
// the fill under selected text, and under the prominent buttons' labels.
QPalette withReadableText(QPalette palette)
{
    makeReadable(palette, QPalette::PlaceholderText, { QPalette::Window, QPalette::Base });
    makeReadable(palette, QPalette::Link, { QPalette::Window, QPalette::Base });
    makeReadable(palette, QPalette::Highlight, { QPalette::HighlightedText });
    return palette;
}

} // namespace

void useAppearance(QApplication& app, Appearance appearance)
{
    if (appearance == Appearance::system) {
        // The platform's palette and style; where that style is Fusion, with the edges this program draws whole.
        if (!qobject_cast<AppearanceStyle*>(QApplication::style())
            && QApplication::style()->name().compare(u"fusion", Qt::CaseInsensitive) == 0) {
            QApplication::setStyle(new AppearanceStyle);
        }
        // Only the roles that did not read are set: the others follow the platform as before.
        if (const QPalette readable = withReadableText(QApplication::palette()); readable != QApplication::palette()) {
            app.setPalette(readable);
        }
        return;
    }
    QApplication::setStyle(new AppearanceStyle);
    app.setPalette(withReadableText(appearance == Appearance::dark ? darkPalette() : lightPalette()));
}

QFont interfaceFont(qreal pointSize)
{
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPointSizeF(pointSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void useInterfaceFont(QApplication& app)
{
    app.setFont(interfaceFont(app.font().pointSizeF() > 0 ? app.font().pointSizeF() : 10));
}

} // namespace nivlet
