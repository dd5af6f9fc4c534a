#pragma once

#include <QString>

#include <chrono>

namespace nivlet {

// What a snapshot shows and where it goes: the main window's content, or the settings window on a tab, drawn at
// a content size in device-independent pixels and written as PNG to `path`.
struct SnapshotRequest {
    QString path;
    bool settings = false;
    QString settingsTab = QStringLiteral("general"); // only read when `settings` is true
    double width = 1600;
    double height = 900;

    friend bool operator==(const SnapshotRequest&, const SnapshotRequest&) = default;
};

// The pauses of a snapshot: polls for the state to settle, then time for the view to lay out and draw.
struct SnapshotTiming {
    std::chrono::milliseconds poll { 100 };
    int pollLimit = 50;
    std::chrono::milliseconds settle { 1500 };
};

} // namespace nivlet
