#pragma once

#include "app/state/EventDraft.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace nivlet {

class AppModel;
class FlowLayout;

// The meeting rooms free at the draft's time as toggle chips, with a warning when the chosen room is taken.
class RoomPicker : public QWidget {
    Q_OBJECT

public:
    struct Chip {
        QString id;
        QString title; // the room calendar's title, unchanged
        bool selected = false;

        friend bool operator==(const Chip&, const Chip&) = default;
    };
    struct Content {
        bool loading = false;
        bool noneFree = false; // "空いている会議室はありません"
        QList<Chip> chips;
        std::optional<QString> warning; // the chosen room is taken at this time

        friend bool operator==(const Content&, const Content&) = default;
    };
    static Content content(const AppModel& model, const EventDraft& draft);

    explicit RoomPicker(const AppModel& model, QWidget* parent = nullptr);

    void refresh(const EventDraft& draft);
    const Content& shown() const { return m_content; }
    QList<QPushButton*> chipButtons() const { return m_chips; }
    // The warning's text; shown only while its row is.
    QLabel* warningLabel() const { return m_warning; }
    bool showsWarning() const { return m_content.warning.has_value(); }
    QLabel* noneFreeLabel() const { return m_noneFree; }
    QProgressBar* progress() const { return m_progress; }

Q_SIGNALS:
    // A chip was clicked: `selected` tells whether it was the chosen room.
    void roomToggled(const QString& roomId, bool selected);

private:
    const AppModel& m_model;
    Content m_content;
    QProgressBar* m_progress;
    QLabel* m_noneFree;
    QWidget* m_chipArea;
    FlowLayout* m_flow;
    QList<QPushButton*> m_chips;
    QLabel* m_warning;
    QWidget* m_warningRow = nullptr;
};

} // namespace nivlet
