#pragma once

#include "app/state/Clock.h"
#include "core/service/CalendarService.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace nivlet {

class AuthManager;

// What AppModel builds for itself unless it is given: tests inject the service, the token holder, the data folder,
// the clock and the browser.
struct AppModelParts {
    // Opens an address in a browser; false when none could be opened.
    using OpenURL = std::function<bool(const QUrl&)>;

    std::unique_ptr<CalendarService> service;
    AuthManager* auth = nullptr; // taken over: deleted with the state
    std::optional<QString> dataFolder;
    std::shared_ptr<Clock> clock;
    OpenURL openURL; // default: the desktop's browser, watched (DesktopBrowser)
    std::function<void()> activate; // brings the application to the front after a browser sign-in
};

} // namespace nivlet
