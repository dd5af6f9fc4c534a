#pragma once

#include <QAccessible>
#include <QHash>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <optional>

namespace nivlet {

// An element that a widget paints rather than holds as a child widget: a leaf under the widget's accessible
// interface, with no children of its own. It keeps no copy of what it shows: a subclass finds its element again in
// the widget each time it is asked (name, place, role, state, actions), since painted layouts are made anew.
class PaintedElementAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit PaintedElementAccessible(QWidget* owner);

    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override;
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface* child) const override;
    void setText(QAccessible::Text kind, const QString& text) override;
    void* interface_cast(QAccessible::InterfaceType type) override;
    QStringList keyBindingsForAction(const QString& name) const override;

protected:
    QWidget* owner() const { return m_owner.data(); }
    // A rectangle of the owner's on the screen; empty once the owner is gone.
    QRect onScreen(const QRect& local) const;
    // The states of an element drawn at a rectangle of the owner's (none: it is gone): invisible and off the screen
    // unless the owner shows some of it now (it may be hidden, scrolled away or clipped).
    QAccessible::State drawnState(const std::optional<QRect>& local) const;

private:
    QPointer<QWidget> m_owner;
};

// The elements a widget's interface has handed out, one per key: a client keeps one identity for an element while it
// lasts. They are let go with the set, or when pruned.
class PaintedElements {
public:
    PaintedElements() = default;
    PaintedElements(const PaintedElements&) = delete;
    PaintedElements& operator=(const PaintedElements&) = delete;
    ~PaintedElements();

    // The key's element, made by `make` when first asked for.
    template <typename Make> QAccessibleInterface* element(const QString& key, Make make)
    {
        if (const auto found = m_ids.constFind(key); found != m_ids.cend()) {
            return QAccessible::accessibleInterface(*found);
        }
        QAccessibleInterface* made = make();
        m_ids.insert(key, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    // Lets go of the elements whose key `keep` refuses.
    template <typename Keep> void prune(Keep keep)
    {
        for (auto it = m_ids.begin(); it != m_ids.end();) {
            if (keep(it.key())) {
                ++it;
            } else {
                QAccessible::deleteAccessibleInterface(*it);
                it = m_ids.erase(it);
            }
        }
    }

private:
    QHash<QString, QAccessible::Id> m_ids;
};

// Makes Qt build an Interface for every widget of the class Widget (not of its subclasses); once per process.
template <typename Widget, typename Interface> void installPaintedAccessibility()
{
    static const bool installed
        = (QAccessible::installFactory([](const QString& className, QObject* object) -> QAccessibleInterface* {
              if (className == QLatin1String(Widget::staticMetaObject.className())) {
                  if (auto* widget = qobject_cast<Widget*>(object)) {
                      return new Interface(widget);
                  }
              }
              return nullptr;
          }),
            true);
    Q_UNUSED(installed);
}

} // namespace nivlet
