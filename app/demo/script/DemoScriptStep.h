#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace nivlet::DemoScript {

// One step of a demo script as written in its file. Every member but `op` may be absent (missing or null in the
// file); each operation reads only the members it needs and applies its own defaults.
struct Step {
    QString op;
    std::optional<QList<QString>> names;
    std::optional<QString> path;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<QString> settingsTab;
    std::optional<QString> calendar;
    std::optional<QString> title;
    std::optional<qint64> day;
    std::optional<QString> time;
    std::optional<qint64> minutes;
    std::optional<bool> on;
    std::optional<double> seconds;

    friend bool operator==(const Step&, const Step&) = default;
};

// The steps of a script file's contents: a JSON array of step objects. Absent when the text is not JSON, the top
// level is not an array, or any step lacks a string "op" or holds a member of the wrong kind; the script is then
// refused as a whole. Members the format does not know are ignored.
std::optional<QList<Step>> readSteps(QByteArrayView utf8);

} // namespace nivlet::DemoScript
