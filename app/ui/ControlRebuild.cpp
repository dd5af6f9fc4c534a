#include "app/ui/ControlRebuild.h"

#include "app/ui/TabOrder.h"

#include <algorithm>

namespace nivlet {

namespace {

// The controls that can take the focus now; those on their way out are hidden, new ones are not yet shown.
QList<QWidget*> shownStops(QWidget* root)
{
    QList<QWidget*> shown = TabOrder::stops(root);
    shown.removeIf([root](const QWidget* stop) { return !stop->isVisibleTo(root) || !stop->isEnabled(); });
    return shown;
}

// A control's object name and those of its parents below `root`, which name it (a row's button) where its own name
// alone does not; empty when none has a name.
QString nameWithin(const QWidget* control, const QWidget* root)
{
    QString path;
    bool named = false;
    for (const QWidget* each = control; each && each != root; each = each->parentWidget()) {
        path.prepend(each->objectName() + u'/');
        named = named || !each->objectName().isEmpty();
    }
    return named ? path : QString();
}

} // namespace

ControlRebuild::ControlRebuild(QWidget* controls)
    : m_controls(controls)
{
    // The window's own focus, which it keeps while a sheet or another window is in front.
    if (const QWidget* focused = controls->window()->focusWidget()) {
        m_focused = shownStops(controls).indexOf(focused);
        if (m_focused >= 0) {
            m_focusedName = nameWithin(focused, controls);
        }
    }
}

ControlRebuild::~ControlRebuild()
{
    if (!m_controls) {
        return;
    }
    TabOrder::followLayout(m_controls->window());
    if (m_focused < 0) {
        return;
    }
    // New controls are shown on the next turn of the event loop, and only shown ones take the focus.
    QMetaObject::invokeMethod(
        m_controls,
        [controls = m_controls.data(), at = m_focused, name = m_focusedName] {
            const QWidget* focused = controls->window()->focusWidget();
            if (focused && controls->isAncestorOf(focused) && focused->isVisibleTo(controls)) {
                return;
            }
            const QList<QWidget*> shown = shownStops(controls);
            if (shown.isEmpty()) {
                return;
            }
            QWidget* next = shown.at(std::min(at, shown.size() - 1));
            if (!name.isEmpty()) {
                const auto same = std::find_if(shown.begin(), shown.end(),
                    [&](const QWidget* stop) { return nameWithin(stop, controls) == name; });
                if (same != shown.end()) {
                    next = *same;
                }
            }
            next->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

} // namespace nivlet
