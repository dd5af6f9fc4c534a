#pragma once

#include <QPointer>
#include <QUuid>
#include <QWidget>

class QDialog;
class QHBoxLayout;
class QLabel;
class QToolButton;

namespace nivlet {

class AppModel;

// A still picture of the main window for snapshot and script runs: its own title bar with a replica of the
// toolbar whose buttons do nothing, then the sidebar (240 wide), the week column and, in availability mode, the
// free-time panel (280 wide). The event editor and the group editor appear as sheets while the state holds a draft
// or a group being edited.
class SnapshotLayout : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 52;
    static constexpr int sidebarWidth = 240;
    static constexpr int panelWidth = 280;

    explicit SnapshotLayout(AppModel& model, QWidget* parent = nullptr);
    ~SnapshotLayout() override;

    // The sheet shown now, or nullptr.
    QWidget* attachedSheet() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeBar();
    void updateBar();
    void updatePanel();
    void updateSheets();
    QDialog* presentSheet(QWidget* content);
    void closeSheet(QPointer<QDialog>& sheet);

    AppModel& m_model;
    QLabel* m_title = nullptr;
    QToolButton* m_acceptAll = nullptr;
    QToolButton* m_availability = nullptr;
    QHBoxLayout* m_row = nullptr;
    QWidget* m_panelDivider = nullptr;
    QWidget* m_panel = nullptr;
    QPointer<QDialog> m_draftSheet;
    QUuid m_draftSheetId;
    QPointer<QDialog> m_groupSheet;
    QString m_groupSheetId;
};

} // namespace nivlet
