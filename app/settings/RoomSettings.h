#pragma once

#include <QWidget>

class QCheckBox;

namespace nivlet {

class AppModel;
class Preferences;
class SettingsSection;

// How meeting-room calendars are recognised, whether a free room is picked automatically, and the rooms that the
// current rules find. Every control writes its setting at once; the list of rooms follows each edit.
class RoomSettings : public QWidget {
    Q_OBJECT

public:
    explicit RoomSettings(AppModel& model, QWidget* parent = nullptr);

private:
    void showRooms();

    Preferences& m_prefs;
    AppModel& m_model;
    QCheckBox* m_autoSelect;
    SettingsSection* m_found;
};

} // namespace nivlet
