#pragma once

#include <QList>

class QWidget;

// The order in which Tab moves through a window's controls. Qt moves in the order the controls were made, so a view
// that rebuilds some of its rows sends Tab to the new rows last, after the buttons below them.
namespace nivlet::TabOrder {

// Puts the controls inside `root` into reading order: the order of their layouts, row by row, each nested layout in
// its place; a control's own inner parts keep their order. Call it after controls were added or rebuilt.
void followLayout(QWidget* root);

// The controls inside `root` that Tab stops at (`root` itself, if it is one), in reading order, shown or not.
QList<QWidget*> stops(QWidget* root);

} // namespace nivlet::TabOrder
