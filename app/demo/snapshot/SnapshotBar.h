#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace nivlet {

class AppModel;

// What the snapshot layout's title bar shows for the state.
struct SnapshotBar {
    QString title; // the shown week's range title
    std::optional<QString> acceptAllText; // only while the shown week has pending invitations
    bool availability = false; // the availability toggle's fixed state

    friend bool operator==(const SnapshotBar&, const SnapshotBar&) = default;

    static SnapshotBar of(AppModel& model, bool japanese);
    // "2件を承諾".
    static QString acceptAllLabel(qsizetype count);
    // The three window buttons the bar draws in place of a title bar's: red, yellow, green.
    static QList<QColor> windowButtonColors();
};

} // namespace nivlet
