#include "tests/support/AccessibleEvents.h"

#include <QAccessibleBridge>
#include <QAccessibleBridgePlugin>
#include <QStringList>
#include <QtPlugin>

namespace nivlet::test {

namespace {

AccessibleEvents*& recording()
{
    static AccessibleEvents* current = nullptr;
    return current;
}

// The object of the element, or of the nearest element above it that has one (a painted part has none).
QObject* objectOf(QAccessibleInterface* element)
{
    for (QAccessibleInterface* each = element; each; each = each->parent()) {
        if (QObject* object = each->object()) {
            return object;
        }
    }
    return nullptr;
}

} // namespace

// Qt makes one bridge per process, at the first event; it hands each event on to the recording that lives then.
class AccessibleEventBridge : public QAccessibleBridge {
public:
    void setRootObject(QAccessibleInterface* /*root*/) override { }
    void notifyAccessibilityUpdate(QAccessibleEvent* event) override
    {
        if (AccessibleEvents* events = recording()) {
            events->record(event);
        }
    }
};

class AccessibleEventBridgePlugin : public QAccessibleBridgePlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QAccessibleBridgeFactoryInterface" FILE "AccessibleEvents.json")

public:
    // Qt keeps the bridge for the life of the process and never deletes it.
    QAccessibleBridge* create(const QString& /*key*/) override
    {
        static AccessibleEventBridge bridge;
        return &bridge;
    }
};

AccessibleEvents::AccessibleEvents()
{
    recording() = this;
}

AccessibleEvents::~AccessibleEvents()
{
    if (recording() == this) {
        recording() = nullptr;
    }
}

void AccessibleEvents::record(QAccessibleEvent* event)
{
    ToldEvent told;
    told.type = event->type();
    // An element on its way out can no longer say anything about itself.
    QAccessibleInterface* element
        = event->type() == QAccessible::ObjectDestroyed ? nullptr : event->accessibleInterface();
    if (element && element->isValid()) {
        told.object = objectOf(element);
        told.part = element->object() == nullptr;
        told.role = element->role();
        told.name = element->text(QAccessible::Name);
        told.description = element->text(QAccessible::Description);
        told.state = element->state();
    } else {
        told.object = event->object();
    }
    if (event->type() == QAccessible::StateChanged) {
        told.changedStates = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
    }
    m_events.append(told);
}

std::string namesOf(const QList<ToldEvent>& events)
{
    QStringList names;
    for (const ToldEvent& event : events) {
        names.append(event.name);
    }
    return names.join(u" / ").toStdString();
}

QList<ToldEvent> AccessibleEvents::about(const QObject* object, QAccessible::Event type) const
{
    return matching(type, [object](const ToldEvent& told) { return told.object == object; });
}

QList<ToldEvent> AccessibleEvents::matching(
    QAccessible::Event type, const std::function<bool(const ToldEvent&)>& match) const
{
    QList<ToldEvent> found;
    for (const ToldEvent& told : m_events) {
        if (told.type == type && match(told)) {
            found.append(told);
        }
    }
    return found;
}

} // namespace nivlet::test

Q_IMPORT_PLUGIN(AccessibleEventBridgePlugin)

#include "AccessibleEvents.moc"
