/*
 * Keeps the open dialogs in step with the model: one editor per draft and one scope dialog per
 * pending series change. Each follow function compares the id it remembered when opening with the
 * id the model holds now, closes a dialog that no longer matches, then opens one if the model
 * still holds something. The finished handlers carry the other direction, from a closed dialog
 * back to this object and, for the editor, to the model.
 */
#include "app/event/EventSheets.h"

#include "app/event/EventEditor.h"
#include "app/event/RecurringScopeDialog.h"
#include "app/state/AppModel.h"

namespace nivlet {

EventSheets::EventSheets(AppModel& model, QWidget* window)
    : QObject(window)
    , m_model(model)
    , m_window(window)
{
    connect(&model, &AppModel::draftChanged, this, &EventSheets::followDraft);
    connect(&model, &AppModel::pendingSeriesChangeChanged, this, &EventSheets::followSeriesChange);
    // A draft or change that was already there before the connections were made sends no signal,
    // so both are looked up once.
    followDraft();
    followSeriesChange();
}

void EventSheets::followDraft()
{
    const auto& draft = m_model.draft();
    if (m_editor && (!draft || draft->id != m_editorDraft)) {
        EventEditor* old = m_editor;
        m_editor = nullptr; // its closing must not remove the draft that replaced it
        old->reject();
    }
    if (!draft || m_editor) {
        return;
    }
    auto* editor = new EventEditor(m_model, *draft, m_window);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    m_editor = editor;
    m_editorDraft = draft->id;
    connect(editor, &QDialog::finished, this, [this, editor] {
        if (m_editor != editor) {
            return;
        }
        m_editor = nullptr;
        // By the time the editor finishes, the model may hold no draft or a newer one; only the
        // draft this editor was opened for is removed. m_editor is already null here, so a
        // draftChanged arriving during setDraft finds no editor to reject.
        if (m_model.draft() && m_model.draft()->id == m_editorDraft) {
            m_model.setDraft(std::nullopt);
        }
    });
    editor->open();
}

void EventSheets::followSeriesChange()
{
    const auto& change = m_model.pendingSeriesChange();
    if (m_scope && (!change || change->id != m_scopeChange)) {
        RecurringScopeDialog* old = m_scope;
        m_scope = nullptr;
        old->reject(); // cancels nothing: the change it showed is no longer pending
    }
    if (!change || m_scope) {
        return;
    }
    auto* dialog = new RecurringScopeDialog(m_model, *change, m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_scope = dialog;
    m_scopeChange = change->id;
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        if (m_scope == dialog) {
            m_scope = nullptr;
        }
    });
    dialog->open();
}

} // namespace nivlet
