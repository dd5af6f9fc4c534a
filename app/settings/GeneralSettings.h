#pragma once

#include "app/settings/LoginItem.h"

#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;

namespace nivlet {

class AppModel;
class Preferences;

// The general settings: the global hot key, the taskbar entry, opening at login, the length of a new event,
// whether invitations are sent by default, and the height of an hour. Every control writes its setting at once.
class GeneralSettings : public QWidget {
    Q_OBJECT

public:
    GeneralSettings(AppModel& model, LoginItem loginItem = LoginItem(), QWidget* parent = nullptr);

    // The text of the last failed login request, kept until another fails or the tab is made anew.
    const std::optional<QString>& loginError() const { return m_loginError; }

private:
    void showHotKey();
    void showEventLength();
    void showHourHeight();
    void setLaunchAtLogin(bool on);

    Preferences& m_prefs;
    AppModel& m_model;
    LoginItem m_loginItem;
    std::optional<QString> m_loginError;

    QComboBox* m_hotKey;
    QWidget* m_hotKeyWarning;
    QCheckBox* m_showInTaskbar;
    QCheckBox* m_launchAtLogin;
    QLabel* m_loginErrorLabel;
    QComboBox* m_eventLength;
    QCheckBox* m_sendInvites;
    QSlider* m_hourHeight;
    QLabel* m_hourHeightValue;
};

} // namespace nivlet
