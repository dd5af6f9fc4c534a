/*
 * Makes the first entry that can be chosen the menu's active one; a menu without such an entry is
 * left unchanged.
 */
#include "app/ui/MenuKeys.h"

#include <QAction>
#include <QMenu>

namespace nivlet::MenuKeys {

void readyFirstItem(QMenu& menu)
{
    for (QAction* action : menu.actions()) {
        if (!action->isSeparator() && action->isVisible() && action->isEnabled()) {
            menu.setActiveAction(action);
            return;
        }
    }
}

} // namespace nivlet::MenuKeys
