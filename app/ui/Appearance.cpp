#include "app/ui/Appearance.h"

#include "app/ui/AppearanceStyle.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>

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

} // namespace

void useAppearance(QApplication& app, Appearance appearance)
{
    if (appearance == Appearance::system) {
        // The platform's palette and style; where that style is Fusion, with the edges this program draws whole.
        if (!qobject_cast<AppearanceStyle*>(QApplication::style())
            && QApplication::style()->name().compare(u"fusion", Qt::CaseInsensitive) == 0) {
            QApplication::setStyle(new AppearanceStyle);
        }
        return;
    }
    QApplication::setStyle(new AppearanceStyle);
    app.setPalette(appearance == Appearance::dark ? darkPalette() : lightPalette());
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
