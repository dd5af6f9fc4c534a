#include "app/ui/PaintedAccessible.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace nivlet {

namespace {

// The interfaces alive now, so that a widget's hook finds its own without making one.
QHash<const QWidget*, PaintedAccessible*>& liveInterfaces()
{
    static QHash<const QWidget*, PaintedAccessible*> live;
    return live;
}

} // namespace

PaintedAccessible::PaintedAccessible(QWidget* widget, QAccessible::Role role, const QString& name)
    : QAccessibleWidget(widget, role, name)
    , m_widget(widget)
{
    liveInterfaces().insert(widget, this);
}

PaintedAccessible::~PaintedAccessible()
{
    liveInterfaces().remove(m_widget);
    for (const QAccessible::Id id : std::as_const(m_elements)) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

void PaintedAccessible::noteAsked() const
{
    if (m_asked) {
        return;
    }
    m_asked = true;
    // From here on a client is told of the changes against what it sees now.
    const QStringList keys = elementKeys();
    m_announcedKeys = QSet<QString>(keys.cbegin(), keys.cend());
    m_announcedName = text(QAccessible::Name);
}

int PaintedAccessible::indexOfKey(const QString& key) const
{
    return static_cast<int>(elementKeys().indexOf(key));
}

int PaintedAccessible::childCount() const
{
    noteAsked();
    return QAccessibleWidget::childCount() + static_cast<int>(elementKeys().size());
}

QAccessibleInterface* PaintedAccessible::child(int index) const
{
    noteAsked();
    if (index < 0) {
        return nullptr;
    }
    if (elementsFirst()) {
        const QStringList keys = elementKeys();
        return index < keys.size() ? element(keys.at(index)) : QAccessibleWidget::child(index - int(keys.size()));
    }
    const int widgets = QAccessibleWidget::childCount();
    if (index < widgets) {
        return QAccessibleWidget::child(index);
    }
    const QStringList keys = elementKeys();
    return index - widgets < keys.size() ? element(keys.at(index - widgets)) : nullptr;
}

QAccessibleInterface* PaintedAccessible::element(const QString& key) const
{
    noteAsked();
    if (indexOfKey(key) < 0) {
        return nullptr;
    }
    if (const auto found = m_elements.constFind(key); found != m_elements.cend()) {
        return QAccessible::accessibleInterface(*found);
    }
    QAccessibleInterface* made = makeElement(key);
    m_elements.insert(key, QAccessible::registerAccessibleInterface(made));
    m_elementNames.insert(key, made->text(QAccessible::Name));
    return made;
}

int PaintedAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    noteAsked();
    if (const auto* painted = dynamic_cast<const PaintedElementAccessible*>(child)) {
        if (painted->parent() != this) {
            return -1;
        }
        const int at = indexOfKey(painted->key());
        return at < 0 ? -1 : (elementsFirst() ? 0 : QAccessibleWidget::childCount()) + at;
    }
    const int at = QAccessibleWidget::indexOfChild(child);
    return at >= 0 && elementsFirst() ? static_cast<int>(elementKeys().size()) + at : at;
}

QAccessibleInterface* PaintedAccessible::childAt(int x, int y) const
{
    noteAsked();
    if (const std::optional<QString> key = keyAt(widget()->mapFromGlobal(QPointF(x, y)))) {
        return element(*key);
    }
    return QAccessibleWidget::childAt(x, y);
}

void PaintedAccessible::elementsChanged(const QWidget& widget)
{
    PaintedAccessible* self = liveInterfaces().value(&widget);
    if (!self) {
        return;
    }
    self->forget();
    if (self->m_settling || !self->m_asked) {
        return;
    }
    // A change comes in several steps (a new week: its dates, then its events); it settles once they are over.
    self->m_settling = true;
    QTimer::singleShot(0, &widget, [target = QPointer<const QWidget>(&widget)] {
        if (PaintedAccessible* live = target ? liveInterfaces().value(target.data()) : nullptr) {
            live->settle();
        }
    });
}

QStringList PaintedAccessible::distinctKeys(const QStringList& shown)
{
    QStringList keys;
    QHash<QString, int> seen;
    for (const QString& each : shown) {
        const int repeat = seen[each]++;
        keys.append(repeat == 0 ? each : each + u'\x1f' + QString::number(repeat));
    }
    return keys;
}

void PaintedAccessible::settle()
{
    m_settling = false;
    const QStringList keys = elementKeys();
    const QSet<QString> now(keys.cbegin(), keys.cend());
    // Elements that are gone are let go here, out of any client's call that may still hold them.
    for (auto it = m_elements.begin(); it != m_elements.end();) {
        if (now.contains(it.key())) {
            ++it;
        } else {
            QAccessible::deleteAccessibleInterface(*it);
            m_elementNames.remove(it.key());
            it = m_elements.erase(it);
        }
    }
    // An element a client holds that now shows something else under its key (a check box now unchecked, an event
    // renamed) tells its new name.
    for (auto it = m_elements.cbegin(); it != m_elements.cend(); ++it) {
        QAccessibleInterface* held = QAccessible::accessibleInterface(*it);
        if (const QString name = held->text(QAccessible::Name); name != m_elementNames.value(it.key())) {
            m_elementNames.insert(it.key(), name);
            QAccessibleEvent renamed(held, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&renamed);
        }
    }
    if (!QAccessible::isActive()) {
        return;
    }
    // Each new element is told of on its own: Qt's bridge passes a reorder of the whole widget on in a form that
    // clients refuse. (An element that went away cannot be told of: the bridge skips an invalid one.)
    for (const QString& key : keys) {
        if (!m_announcedKeys.contains(key)) {
            QAccessibleEvent created(element(key), QAccessible::ObjectCreated);
            QAccessible::updateAccessibility(&created);
        }
    }
    m_announcedKeys = now;
    if (const QString name = text(QAccessible::Name); name != m_announcedName) {
        m_announcedName = name;
        QAccessibleEvent renamed(widget(), QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
    }
}

} // namespace nivlet
