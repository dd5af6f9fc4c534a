#pragma once

#include "app/ui/Appearance.h"

#include <QApplication>
#include <QPalette>
#include <QString>
#include <QStyle>

namespace nivlet::test {

// Lets a test switch between light and dark and puts the application's style and palette back when it ends, also
// when an assertion ends it early: the tests after it find the appearance they would have found.
class AppearanceScope {
public:
    AppearanceScope()
        : m_style(QApplication::style()->name())
        , m_palette(QApplication::palette())
    {
    }
    ~AppearanceScope()
    {
        QApplication::setStyle(m_style);
        QApplication::setPalette(m_palette);
    }
    AppearanceScope(const AppearanceScope&) = delete;
    AppearanceScope& operator=(const AppearanceScope&) = delete;

    static void use(Appearance appearance)
    {
        useAppearance(*qobject_cast<QApplication*>(QCoreApplication::instance()), appearance);
    }

private:
    QString m_style;
    QPalette m_palette;
};

} // namespace nivlet::test
