#pragma once

#include <QFont>

class QApplication;

namespace nivlet {

enum class Appearance { system, light, dark };

// Forces light or dark with the Fusion style and a palette of that appearance; `system` keeps the platform's
// palette, and its style unless that is plain Fusion, which it mends as the forced appearances do. In each, the
// palette's placeholders, links and selected text read 4.5:1 where they are drawn.
void useAppearance(QApplication& app, Appearance appearance);
// The Japanese interface font, chosen by name so that every machine draws the same glyphs.
QFont interfaceFont(qreal pointSize = 10);
void useInterfaceFont(QApplication& app);

} // namespace nivlet
