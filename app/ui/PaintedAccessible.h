#pragma once

#include "app/ui/PaintedElementAccessible.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace nivlet {

// A painted widget for assistive technology: after the widget's child widgets come the elements it paints, in
// reading order, each named by a key for what it shows, so that an element a client holds follows what it shows
// and never silently becomes another. An element is made when a client first asks for it and let go once the change
// that took its key away has settled: the widget reports each change through `elementsChanged`, and a client is then
// told of the new elements and of new names. Nothing is worked out until a client asks, so a session without one
// pays nothing.
class PaintedAccessible : public QAccessibleWidget {
public:
    PaintedAccessible(QWidget* widget, QAccessible::Role role, const QString& name = {});
    ~PaintedAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    // The element with the key, made when first asked for; none when the widget does not paint it now.
    QAccessibleInterface* element(const QString& key) const;
    // Where the element with the key is among the painted ones now; -1 when it is gone.
    virtual int indexOfKey(const QString& key) const;

    // The widget's hook: what it paints may have changed.
    static void elementsChanged(const QWidget& widget);
    // Keys for elements named by what they show where that may repeat: a repeat is told apart by its count.
    static QStringList distinctKeys(const QStringList& shown);

protected:
    // The keys of what the widget paints now, in reading order; no key twice.
    virtual QStringList elementKeys() const = 0;
    // The key of the element painted on top at a point of the widget's.
    virtual std::optional<QString> keyAt(QPointF local) const = 0;
    virtual PaintedElementAccessible* makeElement(const QString& key) const = 0;
    // Drops whatever was worked out from what the widget painted before a change.
    virtual void forget() { }
    // Whether the painted elements come before the child widgets (a tab bar's tabs before its scroll buttons, where
    // the widget's own events count them so).
    virtual bool elementsFirst() const { return false; }

private:
    void noteAsked() const;
    void settle();

    const QWidget* m_widget; // kept: while the widget is destroyed, its pointer is gone from the base
    mutable QHash<QString, QAccessible::Id> m_elements; // the elements handed out, by key
    mutable QHash<QString, QString> m_elementNames; // their names, as a client last could read them
    mutable bool m_asked = false;
    bool m_settling = false;
    mutable QSet<QString> m_announcedKeys; // the elements a client has seen or been told of
    mutable QString m_announcedName;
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
