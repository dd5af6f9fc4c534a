/*
 * Puts the scope question to the user and reports a single outcome to the model:
 * resolveSeriesChange() for a scope button, cancelSeriesChange() for any other ending. The flag
 * m_settled, shared by the three ways out, makes sure that whichever comes first is the only one
 * to count.
 */
#include "app/shell/RecurringScopeDialog.h"

#include "app/state/AppModel.h"

#include <QPushButton>

namespace nivlet {

QString RecurringScopeDialog::message(const PendingSeriesChange::Kind& kind)
{
    if (std::holds_alternative<PendingSeriesChange::Delete>(kind)) {
        return QStringLiteral("どの予定を削除しますか？");
    }
    return QStringLiteral("どの予定を変更しますか？");
}

RecurringScopeDialog::RecurringScopeDialog(AppModel* model, PendingSeriesChange change, QWidget* parent)
    : QMessageBox(parent)
    , m_model(model)
    , m_change(std::move(change))
{
    setWindowTitle(title());
    setText(title());
    setInformativeText(message(m_change.kind));
    setIcon(QMessageBox::Question);
    setWindowModality(Qt::WindowModal);
    m_this = addButton(QStringLiteral("この予定"), QMessageBox::AcceptRole);
    m_following = addButton(QStringLiteral("これ以降のすべての予定"), QMessageBox::AcceptRole);
    m_all = addButton(QStringLiteral("すべての予定"), QMessageBox::AcceptRole);
    // Esc counts as this button, which answer() matches to no scope.
    setEscapeButton(addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole));
    // Enter picks the narrowest scope, a single occurrence.
    setDefaultButton(qobject_cast<QPushButton*>(m_this));
    connect(this, &QMessageBox::buttonClicked, this, &RecurringScopeDialog::answer);
    // Closing by any means that is not a scope button cancels the change.
    connect(this, &QDialog::finished, this, [this] {
        if (!m_settled && m_model) {
            m_settled = true;
            m_model->cancelSeriesChange();
        }
    });
}

void RecurringScopeDialog::dismissQuietly()
{
    // Set before close(), which ends in finished(): otherwise that handler would cancel a change
    // already settled elsewhere.
    m_settled = true;
    close();
}

void RecurringScopeDialog::answer(QAbstractButton* button)
{
    if (m_settled || !m_model) {
        return;
    }
    std::optional<RecurrenceScope> scope;
    if (button == m_this) {
        scope = RecurrenceScope::this_;
    } else if (button == m_following) {
        scope = RecurrenceScope::following;
    } else if (button == m_all) {
        scope = RecurrenceScope::all;
    }
    if (!scope) {
        return; // "キャンセル": finished() cancels
    }
    // Set before the model is called, so that if the call leads back to this dialog's closing, the
    // change isn't cancelled as well.
    m_settled = true;
    m_model->resolveSeriesChange(m_change, *scope);
}

} // namespace nivlet
