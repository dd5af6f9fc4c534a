#pragma once

#include "app/state/HotKeyChoice.h"

#include <chrono>
#include <functional>

class QObject;
class QWidget;

// What the application delegate takes from the views and services built around it, one place each: the global
// hot key, the settings window, the tray item and the taskbar policy.
namespace nivlet {

class AppModel;

namespace DelegateParts {

// Registers a choice of global hot key, running the action on the main thread for each press; true when the
// choice is in force.
using HotKeyRegistration = std::function<bool(HotKeyChoice)>;

// Empty when this platform offers no global hot key.
HotKeyRegistration makeHotKey(const std::function<void()>& action, QObject* owner);

// Opens the settings window on the general tab, or brings it forward.
void showSettingsWindow(AppModel& model);

// Puts the item into the system tray; false when there is no tray to hold it.
bool makeTray(AppModel& model, const std::function<void()>& openMainWindow, QObject* owner);

// Whether the main window shows in the taskbar.
void applyTaskbarPolicy(QWidget* mainWindow, bool showInTaskbar);

// Runs `action` once, one event-loop turn after the window's first paint has reached the screen, so that work the
// first frame does not need waits behind it; after `latest` at the latest, for a window that never paints. Nothing
// runs once `context` is gone.
void afterFirstPaint(QWidget* window, QObject* context, std::function<void()> action,
    std::chrono::milliseconds latest = std::chrono::seconds(2));

} // namespace DelegateParts

} // namespace nivlet
