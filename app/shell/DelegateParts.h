#pragma once

#include "app/state/HotKeyChoice.h"

#include <QGuiApplication>
#include <QString>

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

// Empty where nothing is shown on a screen (the off-screen platforms of snapshots and tests): there is no keyboard
// and nothing to report. On a screen without X11 (Wayland) every combination but "none" is refused.
HotKeyRegistration makeHotKey(
    const std::function<void()>& action, QObject* owner, const QString& platform = QGuiApplication::platformName());

// Opens the settings window on the general tab, or brings it forward.
void showSettingsWindow(AppModel& model);

// Puts the item into the system tray, now or when a tray host appears. `inTray` hears whether a tray holds it: once
// at once, then on each change (a host that starts later, ends or starts again).
void makeTray(AppModel& model, const std::function<void()>& openMainWindow, const std::function<void(bool)>& inTray,
    QObject* owner);

// Whether the main window shows in the taskbar.
void applyTaskbarPolicy(QWidget* mainWindow, bool showInTaskbar);

// Runs `action` once, one event-loop turn after the window's first paint has reached the screen, so that work the
// first frame does not need waits behind it; after `latest` at the latest, for a window that never paints. Nothing
// runs once `context` is gone.
void afterFirstPaint(QWidget* window, QObject* context, std::function<void()> action,
    std::chrono::milliseconds latest = std::chrono::seconds(2));

} // namespace DelegateParts

} // namespace nivlet
