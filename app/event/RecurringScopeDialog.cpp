/*
 * Offers three scopes for a pending change to a recurring event and reports the outcome to the
 * model exactly once. A scope button marks the change resolved, closes the dialog and then passes
 * the change on with the chosen scope. Every other way out ends in done, which cancels the change
 * if it is still the pending one. The dialog works on its own copy of the change and uses the id
 * to recognise it in the model.
 */
#include "app/event/RecurringScopeDialog.h"

#include "app/state/AppModel.h"
#include "app/ui/TextStyle.h"
#include "core/model/base/Localized.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace nivlet {

namespace {

// The order matches the titles in the constructor and the slots of m_buttons; the three are paired
// by index alone.
constexpr RecurrenceScope scopes[] = { RecurrenceScope::this_, RecurrenceScope::following, RecurrenceScope::all };

} // namespace

QString RecurringScopeDialog::message(const PendingSeriesChange& change)
{
    return std::holds_alternative<PendingSeriesChange::Delete>(change.kind) ? localized("どの予定を削除しますか？")
                                                                            : localized("どの予定を変更しますか？");
}

RecurringScopeDialog::RecurringScopeDialog(AppModel& model, PendingSeriesChange change, QWidget* parent)
    : QDialog(parent)
    , m_model(model)
    , m_change(std::move(change))
    , m_cancel(new QPushButton(localized("キャンセル"), this))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(localized("繰り返し予定の変更"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(8);
    auto* title = new QLabel(windowTitle(), this);
    QFont bold = textFont(TextStyle::body);
    bold.setWeight(QFont::DemiBold);
    title->setFont(bold);
    column->addWidget(title, 0, Qt::AlignHCenter);
    auto* text = new QLabel(message(m_change), this);
    text->setFont(textFont(TextStyle::callout));
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    const char* titles[] = { "この予定", "これ以降のすべての予定", "すべての予定" };
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(localized(titles[i]), this);
        // In a dialog, Enter presses an auto-default button; without this it could pick a scope
        // nobody chose.
        button->setAutoDefault(false);
        const RecurrenceScope scope = scopes[i];
        connect(button, &QPushButton::clicked, this, [this, scope] {
            // Must come before accept, which runs done: with the flag still false, done would
            // cancel the change about to be carried out.
            m_resolved = true;
            accept();
            // The dialog is already closed here, but delete-on-close only schedules the deletion,
            // so m_change is still valid.
            m_model.resolveSeriesChange(m_change, scope);
        });
        column->addWidget(button);
        m_buttons[i] = button;
    }
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    column->addWidget(m_cancel);
    setMinimumWidth(280);
}

QPushButton* RecurringScopeDialog::button(RecurrenceScope scope) const
{
    for (int i = 0; i < 3; ++i) {
        if (scopes[i] == scope) {
            return m_buttons[i];
        }
    }
    return nullptr;
}

void RecurringScopeDialog::done(int result)
{
    // Only this dialog's own change: a newer one waits for its own dialog.
    const auto& pending = m_model.pendingSeriesChange();
    // Decided before the base class closes the dialog, since handlers of finished run inside that
    // call and may change what is pending. The cancelling itself waits until afterwards, when
    // EventSheets has already let go of this dialog.
    const bool cancelled = !m_resolved && pending && pending->id == m_change.id;
    QDialog::done(result);
    if (cancelled) {
        m_resolved = true; // once, however the dialog was closed
        m_model.cancelSeriesChange();
    }
}

} // namespace nivlet
