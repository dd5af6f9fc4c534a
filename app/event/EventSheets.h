#pragma once

#include <QObject>
#include <QPointer>
#include <QUuid>

class QWidget;

namespace nivlet {

class AppModel;
class EventEditor;
class RecurringScopeDialog;

// Shows the event editor while the state holds a draft (a fresh editor for each draft) and the scope dialog while
// a change to a recurring event waits; closing the editor removes the draft.
class EventSheets : public QObject {
    Q_OBJECT

public:
    EventSheets(AppModel& model, QWidget* window);

    EventEditor* editor() const { return m_editor; }
    RecurringScopeDialog* scopeDialog() const { return m_scope; }

private:
    void followDraft();
    void followSeriesChange();

    AppModel& m_model;
    QWidget* m_window;
    QPointer<EventEditor> m_editor;
    QUuid m_editorDraft;
    QPointer<RecurringScopeDialog> m_scope;
    QUuid m_scopeChange;
};

} // namespace nivlet
