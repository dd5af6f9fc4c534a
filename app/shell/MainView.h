#pragma once

#include "app/shell/LaunchOptions.h"
#include "app/shell/SplitColumns.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>

class QAction;
class QDialog;
class QSplitter;

namespace nivlet {

class AppModel;
class RecurringScopeDialog;

// The main window's content once signed in: the sidebar, the week (header and grid) and, while availability mode
// is on, the free-time panel, with the toolbar above them. It presents the event editor, the group editor and the
// command palette as sheets while the state holds their subject, and asks for the scope of a change to a
// recurring event. Snapshot and script runs get the static snapshot layout instead, and nothing of the rest.
class MainView : public QWidget {
    Q_OBJECT

public:
    static constexpr int initialWindowWidth = 1280;

    MainView(AppModel* model, const LaunchOptions& options, QWidget* parent = nullptr);
    ~MainView() override;

    // "サイドバーを隠す" while the sidebar shows, "サイドバーを表示" while it is hidden.
    static QString sidebarToggleText(bool shown);

    bool isSnapshotLayout() const { return m_snapshotLayout; }
    SplitColumns columns() const { return m_columns; }
    // The user's own showing or hiding of the sidebar.
    void setSidebarShown(bool shown);
    // Shows or hides the sidebar (F9), from the toolbar's button and the window's menu; absent in the snapshot
    // layout.
    QAction* sidebarToggle() const { return m_sidebarToggle; }
    int windowWidth() const { return m_windowWidth; }

    QWidget* sidebar() const { return m_sidebar; }
    // The week, where the keyboard's focus goes when the control that had it disappears; null in snapshot runs.
    QWidget* focusHome() const { return m_week; }
    QWidget* inspector() const { return m_inspector; }
    // The sheet on display (editor, group editor or palette), if any.
    QDialog* sheet() const;
    RecurringScopeDialog* scopeDialog() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Sheet {
        QPointer<QDialog> dialog;
        QUuid key; // the draft's id, for the editor sheet
        QString groupId; // the group's id, for the group-editor sheet
    };

    void buildSplitView();
    void applyColumns();
    void followSidebar();
    void followAvailability(bool announced);
    void closePanelDraggedShut();
    void followDraft();
    void followGroupEditor();
    void followPalette();
    void followPendingChange();
    QDialog* openSheet(Sheet& sheet, QWidget* content, std::function<void()> closedByUser);
    static void closeSheet(Sheet& sheet);

    QPointer<AppModel> m_model;
    bool m_snapshotLayout = false;
    SplitColumns m_columns;
    QAction* m_sidebarToggle = nullptr;
    int m_windowWidth = initialWindowWidth;
    QSplitter* m_splitter = nullptr;
    QWidget* m_sidebar = nullptr;
    QWidget* m_inspector = nullptr;
    QWidget* m_week = nullptr;
    Sheet m_editorSheet;
    Sheet m_groupSheet;
    Sheet m_paletteSheet;
    QPointer<RecurringScopeDialog> m_scopeDialog;
};

} // namespace nivlet
