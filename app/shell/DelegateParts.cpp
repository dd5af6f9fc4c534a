#include "app/shell/DelegateParts.h"

#include "app/state/AppModel.h"

namespace nivlet::DelegateParts {

HotKeyRegistration makeHotKey(const std::function<void()>&, QObject*)
{
    return {};
}

void showSettingsWindow(AppModel&)
{
}

bool makeTray(AppModel&, const std::function<void()>&, QObject*)
{
    return false;
}

void applyTaskbarPolicy(QWidget*, bool)
{
}

} // namespace nivlet::DelegateParts
