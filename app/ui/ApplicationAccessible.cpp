/*
 * Answers accessibility queries about the application object with a window list worked out afresh
 * on each call. Count, child and index all go through windows(), so they agree as long as no
 * window opens or closes in between. install() looks up the interface of qApp, so it needs the
 * application object to exist.
 */
#include "app/ui/ApplicationAccessible.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace nivlet {

namespace {

QAccessibleInterface* makeApplicationAccessible(const QString& /*className*/, QObject* object)
{
    // Null passes the object on to the other factories, so everything but the application keeps
    // its usual interface.
    return object != nullptr && object == qApp ? new ApplicationAccessible : nullptr;
}

// A pop-up window that is shown and belongs to no other window: its element's parent is the application.
bool isOwnPopup(const QWindow& window, const QObject& root)
{
    const auto* widget = qobject_cast<const QWidget*>(&root);
    return window.type() == Qt::Popup && window.isVisible() && widget && !widget->parentWidget();
}

} // namespace

void ApplicationAccessible::install()
{
    static const bool installed = (QAccessible::installFactory(makeApplicationAccessible), true);
    Q_UNUSED(installed);
    // The factory is registered by now, so this query either builds the new interface or finds one
    // cached earlier. Qt keeps one interface per object; dropping the old one makes the next query
    // ask the factory.
    if (QAccessibleInterface* current = QAccessible::queryAccessibleInterface(qApp);
        current && !dynamic_cast<ApplicationAccessible*>(current)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(current));
    }
}

QObjectList ApplicationAccessible::windows()
{
    QObjectList windows;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        QAccessibleInterface* root = window->type() == Qt::Desktop ? nullptr : window->accessibleRoot();
        if (!root || !root->object()) {
            continue;
        }
        if (window->type() != Qt::Popup || isOwnPopup(*window, *root->object())) {
            windows.append(root->object());
        }
    }
    return windows;
}

int ApplicationAccessible::childCount() const
{
    return static_cast<int>(windows().size());
}

QAccessibleInterface* ApplicationAccessible::child(int index) const
{
    const QObjectList all = windows();
    return index >= 0 && index < all.size() ? QAccessible::queryAccessibleInterface(all.at(index)) : nullptr;
}

int ApplicationAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    return child ? static_cast<int>(windows().indexOf(child->object())) : -1;
}

} // namespace nivlet
