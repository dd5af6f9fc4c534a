#pragma once

#include <QAccessible>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <optional>

namespace nivlet {

class PaintedAccessible;

// An element that a widget paints rather than holds as a child widget: a leaf under the widget's accessible
// interface, with no children of its own, named by a key for what it shows (an event, a free band, a check box).
// It keeps no copy of what it shows: a subclass finds its element again by the key each time it is asked (name,
// place, role, state, actions), since painted layouts are made anew. Once the widget paints nothing under the key,
// the element is invalid; it never stands for another thing.
class PaintedElementAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PaintedElementAccessible(QWidget* owner, QString key);

    const QString& key() const { return m_key; }

    bool isValid() const override;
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
    // The owner's interface; none once the owner is gone.
    PaintedAccessible* ownerInterface() const;
    // A rectangle of the owner's on the screen; empty once the owner is gone.
    QRect onScreen(const QRect& local) const;
    // The states of an element drawn at a rectangle of the owner's (none: it is gone): invisible and off the screen
    // unless the owner shows some of it now (it may be hidden, scrolled away or clipped).
    QAccessible::State drawnState(const std::optional<QRect>& local) const;

private:
    QPointer<QWidget> m_owner;
    QString m_key;
};

} // namespace nivlet
