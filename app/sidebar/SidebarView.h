#pragma once

#include <QWidget>

class QLineEdit;
class QVBoxLayout;

namespace nivlet {

class AccountFooter;
class AppModel;

// The first column of the main window: groups, own calendars, people (with adding by address) and the remaining
// calendars, each calendar with a check box in its colour, and a footer with the signed-in address. It keeps only
// the add-person text; every choice is an operation of the state, and the rows are rebuilt when the state changes.
class SidebarView : public QWidget {
    Q_OBJECT

public:
    explicit SidebarView(AppModel& model, QWidget* parent = nullptr);

    static constexpr int minimumWidth = 210;
    static constexpr int idealWidth = 240;
    static constexpr int maximumWidth = 320;

Q_SIGNALS:
    // The footer's gear button: the main window opens the settings window.
    void settingsRequested();

private:
    void scheduleRebuild();
    void rebuild();
    void addPerson();

    AppModel& m_model;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    QWidget* m_addRow = nullptr;
    QLineEdit* m_addField = nullptr;
    AccountFooter* m_footer = nullptr;
    bool m_rebuildPending = false;
};

} // namespace nivlet
