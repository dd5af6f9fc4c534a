#include "app/ui/PaintedElementAccessible.h"

#include <QWindow>

namespace nivlet {

PaintedElementAccessible::PaintedElementAccessible(QWidget* owner)
    : m_owner(owner)
{
}

QWindow* PaintedElementAccessible::window() const
{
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
    if (!local) {
        state.invisible = true;
    } else if (!m_owner || !m_owner->isVisible() || !m_owner->visibleRegion().intersects(*local)) {
        state.invisible = true;
        state.offscreen = true;
    }
    return state;
}

PaintedElements::~PaintedElements()
{
    prune([](const QString&) { return false; });
}

} // namespace nivlet
