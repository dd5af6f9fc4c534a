#pragma once

#include <QAccessible>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <string>

namespace nivlet::test {

// One accessibility event as a client is told it, with what its element said at that moment.
struct ToldEvent {
    QAccessible::Event type = QAccessible::InvalidEvent;
    QPointer<QObject> object; // the widget the element is or belongs to
    bool part = false; // the element is a part `object` paints, not the widget itself
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString description;
    QAccessible::State state;
    QAccessible::State changedStates; // for a state change: which states changed
};

// The names the events told, in order, as one text ("a / b"), which a failed check prints readably.
std::string namesOf(const QList<ToldEvent>& events);

// Records the accessibility events the program sends while it lives, as the platform's bridge to assistive technology
// receives them. Qt hands every event to the bridges it finds among its plugins; this one is linked into the tests.
// Widgets that send only while a client listens (QAccessible::isActive()) send nothing here, as on a desktop without
// one.
class AccessibleEvents {
public:
    AccessibleEvents();
    ~AccessibleEvents();
    AccessibleEvents(const AccessibleEvents&) = delete;
    AccessibleEvents& operator=(const AccessibleEvents&) = delete;

    const QList<ToldEvent>& all() const { return m_events; }
    // The events of a type about the element of `object` (itself or one of its parts), in order.
    QList<ToldEvent> about(const QObject* object, QAccessible::Event type) const;
    // The events of a type about any element that matches.
    QList<ToldEvent> matching(QAccessible::Event type, const std::function<bool(const ToldEvent&)>& match) const;
    void clear() { m_events.clear(); }

private:
    friend class AccessibleEventBridge;
    void record(QAccessibleEvent* event);

    QList<ToldEvent> m_events;
};

} // namespace nivlet::test
