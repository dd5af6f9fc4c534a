#pragma once

#include "core/model/records/CalGroup.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace nivlet {

class AppModel;

// The sheet that names a group and chooses its members, over a working copy of the group: "保存" hands the copy to
// the state, "キャンセル" and Escape drop it. Closing it by any way clears the state's `showGroupEditor`.
class GroupEditorView : public QDialog {
    Q_OBJECT

public:
    GroupEditorView(AppModel& model, CalGroup group, QWidget* parent = nullptr);

    static constexpr int sheetSize = 440;

    const CalGroup& group() const { return m_group; }

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleRefresh();
    void refresh();
    void addMembers();
    void save();

    AppModel& m_model;
    CalGroup m_group;
    QLabel* m_title = nullptr;
    QLineEdit* m_name = nullptr;
    QLabel* m_count = nullptr;
    QWidget* m_members = nullptr;
    QVBoxLayout* m_membersLayout = nullptr;
    QLineEdit* m_newMember = nullptr;
    QPushButton* m_fromList = nullptr;
    QPushButton* m_save = nullptr;
    bool m_refreshPending = false;
};

} // namespace nivlet
