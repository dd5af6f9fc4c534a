/*
 * Answers for a painted element by going back to its owner each time: the guarded owner pointer
 * leads to the owner's interface, which is asked whether the key is still painted. Once the owner
 * is destroyed, these lookups give null, an empty rectangle or an invisible state instead of
 * touching it.
 */
#include "app/ui/PaintedElementAccessible.h"

#include "app/ui/PaintedAccessible.h"

#include <QWindow>

namespace nivlet {

PaintedElementAccessible::PaintedElementAccessible(QWidget* owner, QString key)
    : m_owner(owner)
    , m_key(std::move(key))
{
}

bool PaintedElementAccessible::isValid() const
{
    const PaintedAccessible* painted = ownerInterface();
    return painted && painted->indexOfKey(m_key) >= 0;
}

QWindow* PaintedElementAccessible::window() const
{
    // Only the top-level widget is sure to be the one with a native window; before that is created
    // the handle is null.
    return m_owner ? m_owner->window()->windowHandle() : nullptr;
}

QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> PaintedElementAccessible::relations(
    QAccessible::Relation /*match*/) const
{
    return {};
}

QAccessibleInterface* PaintedElementAccessible::childAt(int /*x*/, int /*y*/) const
{
    return nullptr;
}

QAccessibleInterface* PaintedElementAccessible::parent() const
{
    return QAccessible::queryAccessibleInterface(m_owner.data());
}

PaintedAccessible* PaintedElementAccessible::ownerInterface() const
{
    return m_owner ? dynamic_cast<PaintedAccessible*>(parent()) : nullptr;
}

QAccessibleInterface* PaintedElementAccessible::child(int /*index*/) const
{
    return nullptr;
}

int PaintedElementAccessible::indexOfChild(const QAccessibleInterface* /*child*/) const
{
    return -1;
}

void PaintedElementAccessible::setText(QAccessible::Text /*kind*/, const QString& /*text*/)
{
}

void* PaintedElementAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast shifts the pointer to the second base; plain `this` as a void pointer would carry
    // the wrong address.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList PaintedElementAccessible::keyBindingsForAction(const QString& /*name*/) const
{
    return {};
}

QRect PaintedElementAccessible::onScreen(const QRect& local) const
{
    return m_owner ? QRect(m_owner->mapToGlobal(local.topLeft()), local.size()) : QRect();
}

QAccessible::State PaintedElementAccessible::drawnState(const std::optional<QRect>& local) const
{
    QAccessible::State state;
    // With an owner showing x 0 to 99, a rectangle starting at 120 is offscreen, while one
    // starting at 90 still counts as shown.
    if (!local) {
        state.invisible = true;
    } else if (!m_owner || !m_owner->isVisible() || !m_owner->visibleRegion().intersects(*local)) {
        state.invisible = true;
        state.offscreen = true;
    }
    return state;
}

} // namespace nivlet
