#pragma once

#include "app/demo/snapshot/SnapshotRequest.h"

#include <QImage>
#include <QString>

#include <QCoroTask>

class QWidget;

namespace nivlet {

class AppModel;

// Draws a live view of the application off screen and writes it to a PNG file.
namespace SnapshotRenderer {

// The exit codes of a snapshot run.
enum Code { written = 0, nothingCaptured = 2, writeFailed = 3 };

// The window's picture with its attached sheet (a visible dialog window whose parent lies in the window), if any.
// A null image when there is nothing to capture.
QImage capture(QWidget* window);

// Waits for the state to settle, hosts the view in a window of its own that is never shown on screen, lets it draw,
// captures it and writes the PNG. Gives the run's code: `written`, `nothingCaptured` (no view, no area, or no PNG)
// or `writeFailed`, for which it has written "write failed: " and the error's description to standard error.
QCoro::Task<int> render(AppModel* model, SnapshotRequest request, SnapshotTiming timing = {});

} // namespace SnapshotRenderer

// `SnapshotRenderer::render`, then the end of the process: with a code other than 0 always, with 0 when
// `exitAfter` is true. A successful shot with `exitAfter` false returns.
QCoro::Task<> renderSnapshot(
    AppModel* model, QString path, bool settings, QString settingsTab, double width, double height, bool exitAfter);

} // namespace nivlet
