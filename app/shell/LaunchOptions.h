#pragma once

#include "core/model/time/Instant.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

namespace nivlet {

// The command-line options that make a run a demo, a scripted walk-through, a screenshot or a pre-arranged start.
// Read once per process from the raw argument list; never changes afterwards. Parsing never fails: what it does
// not understand it skips or leaves at the default.
struct LaunchOptions {
    bool demo = false;
    std::optional<Instant> now;
    std::optional<QString> snapshot;
    QSizeF snapshotSize { 1440, 900 };
    bool availability = false;
    std::optional<QString> appearance;
    std::optional<QString> group;
    bool editor = false;
    int editorDay = 2;
    int editorMinutes = 840;
    bool settings = false;
    QString settingsTab = QStringLiteral("general");
    std::optional<QList<QString>> only;
    std::optional<QString> script;

    friend bool operator==(const LaunchOptions&, const LaunchOptions&) = default;

    // The program path first, then the options.
    static LaunchOptions parse(const QStringList& arguments);

    // Keeps the process's arguments as main() received them, before QApplication removes its own options.
    // Only the first call counts.
    static void recordArguments(int argc, const char* const* argv);
    // The shared value: parsed on first use from the recorded arguments (or, when none were recorded, from the
    // application's), immutable afterwards.
    static const LaunchOptions& current();
};

} // namespace nivlet
