/*
 * Creates the one process-wide notice object on its first use.
 */
#include "app/shell/OpenMainWindowNotice.h"

namespace nivlet {

OpenMainWindowNotice& OpenMainWindowNotice::center()
{
    static OpenMainWindowNotice notice;
    return notice;
}

} // namespace nivlet
