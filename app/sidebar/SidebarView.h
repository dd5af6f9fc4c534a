#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace nivlet {

class AccountFooter;
class AppModel;
struct SidebarCalendarRow;
struct SidebarGroupRow;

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

protected:
    // The rows' focus: the arrows, Home and End move it among them, and the row that has it is the list's Tab stop.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleRebuild();
    void rebuild();
    // The rows by object name, taken out of the emptied list.
    QHash<QString, QWidget*> takeRows();
    // Each section takes its rows from `spare` where it can.
    void addGroupSection(const QList<SidebarGroupRow>& rows, QHash<QString, QWidget*>& spare);
    void addCalendarSection(
        const QString& title, const QList<SidebarCalendarRow>& rows, QHash<QString, QWidget*>& spare);
    void addRow(QWidget* row);
    // The header of the section with the title, made when first shown.
    QLabel* sectionHeader(const QString& title);
    // Deletes the rows that are `gone`, their focus and the list's stop handed to a neighbour in `before`.
    void dropRows(const QList<QWidget*>& before, const QHash<QString, QWidget*>& gone);
    void setCurrentRow(QWidget* row);
    // The Tab order as drawn, however the rows came and went.
    void orderTabStops();
    void addPerson();

    AppModel& m_model;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    QList<QWidget*> m_rows; // the group and calendar rows, in order
    QPointer<QWidget> m_current; // the row that is the list's Tab stop
    QHash<QString, QLabel*> m_headers; // by title
    QWidget* m_makeGroupRow = nullptr;
    QWidget* m_addRow = nullptr;
    QLineEdit* m_addField = nullptr;
    AccountFooter* m_footer = nullptr;
    bool m_rebuildPending = false;
};

} // namespace nivlet
