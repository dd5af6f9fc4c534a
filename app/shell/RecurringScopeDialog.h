#pragma once

#include "app/state/PendingSeriesChange.h"

#include <QMessageBox>
#include <QPointer>

namespace nivlet {

class AppModel;

// Asks which occurrences of a recurring event a change reaches: this one, this and the following, or all.
// Any way of closing it other than a scope button cancels the change.
class RecurringScopeDialog : public QMessageBox {
    Q_OBJECT

public:
    static QString title() { return QStringLiteral("繰り返し予定の変更"); }
    static QString message(const PendingSeriesChange::Kind& kind);

    RecurringScopeDialog(AppModel* model, PendingSeriesChange change, QWidget* parent = nullptr);

    const PendingSeriesChange& change() const { return m_change; }
    // Closes the dialog without acting on the change (it was settled elsewhere).
    void dismissQuietly();

private:
    void answer(QAbstractButton* button);

    QPointer<AppModel> m_model;
    PendingSeriesChange m_change;
    QAbstractButton* m_this = nullptr;
    QAbstractButton* m_following = nullptr;
    QAbstractButton* m_all = nullptr;
    bool m_settled = false;
};

} // namespace nivlet
