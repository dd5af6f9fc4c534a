#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;

namespace nivlet {

class Preferences;

// The settings of the free-time computation: the daily window in which free time is searched, weekends, what counts
// as busy, and the user's other addresses. Every control writes its setting at once.
class AvailabilitySettings : public QWidget {
    Q_OBJECT

public:
    explicit AvailabilitySettings(Preferences& prefs, QWidget* parent = nullptr);

private:
    void showWorkingHours();
    void showRules();
    void pickHours(int startMinutes, int endMinutes);

    Preferences& m_prefs;
    QComboBox* m_start;
    QComboBox* m_end;
    QCheckBox* m_weekends;
    QCheckBox* m_personalBusy;
};

} // namespace nivlet
