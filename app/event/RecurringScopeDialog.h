#pragma once

#include "app/state/PendingSeriesChange.h"
#include "core/model/records/RecurrenceScope.h"

#include <QDialog>
#include <QString>

class QPushButton;

namespace nivlet {

class AppModel;

// Asks how far a change to an occurrence of a recurring event reaches. A choice carries the change out; any other
// way of closing cancels it (a cancelled save brings its draft back to the editor).
class RecurringScopeDialog : public QDialog {
    Q_OBJECT

public:
    // "どの予定を削除しますか？" for a delete, "どの予定を変更しますか？" for a save or a move.
    static QString message(const PendingSeriesChange& change);

    RecurringScopeDialog(AppModel& model, PendingSeriesChange change, QWidget* parent = nullptr);

    QPushButton* button(RecurrenceScope scope) const;
    QPushButton* cancelButton() const { return m_cancel; }
    const PendingSeriesChange& change() const { return m_change; }

    void done(int result) override;

private:
    AppModel& m_model;
    PendingSeriesChange m_change;
    bool m_resolved = false;
    QPushButton* m_buttons[3] = {};
    QPushButton* m_cancel;
};

} // namespace nivlet
