/*
 * Builds accessibility interfaces for widgets that also inherit CustomAccessible, turning their
 * answers into an element with painted children. The factory wraps such a widget in
 * WidgetAccessible, which lists the part keys, finds the part at a point and makes a
 * PartAccessible for a key. A part element keeps its key and no copy of the part: each query asks
 * the widget again, so it follows the current content and answers blank once the key is gone.
 */
#include "app/ui/CustomAccessible.h"

#include "app/ui/PaintedAccessible.h"

#include <QAbstractButton>
#include <QWidget>

#include <optional>

namespace nivlet {

namespace {

// The two bases are unrelated, so the pointer goes to QWidget first and dynamic_cast then crosses
// over to the other base. Null, an object that is no widget and a widget without that base all
// give null.
CustomAccessible* customOf(QObject* object)
{
    return dynamic_cast<CustomAccessible*>(qobject_cast<QWidget*>(object));
}

// The widget's part with the key, as the widget paints it now.
std::optional<CustomAccessible::Part> partOf(QWidget* widget, const QString& key)
{
    if (CustomAccessible* custom = customOf(widget)) {
        // The first match wins, so keys have to be unique within a widget; a second part with the
        // same key could not be reached.
        for (const CustomAccessible::Part& part : custom->accessibleParts()) {
            if (part.key == key) {
                return part;
            }
        }
    }
    return std::nullopt;
}

// One painted part, found again by its key each time it is asked.
class PartAccessible : public PaintedElementAccessible {
public:
    using PaintedElementAccessible::PaintedElementAccessible;

    QString text(QAccessible::Text kind) const override
    {
        const std::optional<CustomAccessible::Part> found = part();
        if (!found) {
            return {};
        }
        switch (kind) {
        case QAccessible::Name:
            return found->name;
        case QAccessible::Description:
            return found->description;
        default:
            return {};
        }
    }
    QRect rect() const override
    {
        const std::optional<CustomAccessible::Part> found = part();
        return found ? onScreen(found->rect) : QRect();
    }
    QAccessible::Role role() const override
    {
        const std::optional<CustomAccessible::Part> found = part();
        return found ? found->role : QAccessible::NoRole;
    }
    QAccessible::State state() const override
    {
        const std::optional<CustomAccessible::Part> found = part();
        QAccessible::State state = drawnState(found ? std::optional(found->rect) : std::nullopt);
        if (found) {
            // Just these four flags are taken from the part; any other flag it sets in its state
            // has no effect here.
            state.selectable = found->state.selectable;
            state.selected = found->state.selected;
            state.focusable = found->state.focusable;
            state.focused = found->state.focused;
        }
        return state;
    }

    QStringList actionNames() const override
    {
        const std::optional<CustomAccessible::Part> found = part();
        return found && found->press ? QStringList { pressAction() } : QStringList();
    }
    void doAction(const QString& name) override
    {
        // Looked up again rather than relying on the action list a client read earlier: a part
        // that has since gone, or lost its press, does nothing.
        const std::optional<CustomAccessible::Part> found = part();
        if (found && found->press && name == pressAction()) {
            found->press();
        }
    }

private:
    std::optional<CustomAccessible::Part> part() const { return partOf(owner(), key()); }
};

class WidgetAccessible : public PaintedAccessible {
public:
    WidgetAccessible(QWidget* widget, CustomAccessible* custom)
        : PaintedAccessible(widget, custom->accessibleRole())
        , m_custom(custom)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        QString text = PaintedAccessible::text(kind);
        // The accessible name wins over the button's text, which is read without its mnemonic
        // mark: "&Save" becomes "Save".
        if (kind == QAccessible::Name && text.isEmpty()) {
            if (const auto* button = qobject_cast<const QAbstractButton*>(widget())) {
                text = button->text().remove(u'&');
            }
        }
        return text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = PaintedAccessible::state();
        // Runs after the base class has filled in the state, so the widget can also override a
        // flag set there.
        m_custom->addAccessibleStates(state);
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names = PaintedAccessible::actionNames();
        if (m_custom->accessiblePress()) {
            names.prepend(pressAction());
        }
        // A widget that is focusable though no Tab stop takes the focus from a client as from the keys.
        if (widget()->isEnabled() && state().focusable && !names.contains(setFocusAction())) {
            names.append(setFocusAction());
        }
        return names;
    }

    void doAction(const QString& name) override
    {
        if (name == pressAction()) {
            // Without a press to run, the request falls through to the base class.
            if (const std::function<void()> press = m_custom->accessiblePress()) {
                press();
                return;
            }
        }
        PaintedAccessible::doAction(name);
    }

protected:
    QStringList elementKeys() const override
    {
        QStringList keys;
        for (const CustomAccessible::Part& part : m_custom->accessibleParts()) {
            keys.append(part.key);
        }
        return keys;
    }

    std::optional<QString> keyAt(QPointF local) const override
    {
        const QList<CustomAccessible::Part> parts = m_custom->accessibleParts();
        // Walked from last to first: where parts overlap, the later one in the list is hit.
        for (auto part = parts.crbegin(); part != parts.crend(); ++part) {
            if (QRectF(part->rect).contains(local)) {
                return part->key;
            }
        }
        return std::nullopt;
    }

    PaintedElementAccessible* makeElement(const QString& key) const override
    {
        return new PartAccessible(widget(), key);
    }

    bool elementsFirst() const override { return m_custom->accessiblePartsFirst(); }

private:
    // The same object as widget(), seen through its other base; not owned.
    CustomAccessible* m_custom;
};

QAccessibleInterface* makeAccessible(const QString& /*className*/, QObject* object)
{
    // Null leaves the object to the other factories, so ordinary widgets keep their standard
    // interface. The static_cast holds because customOf() answers only for a QWidget.
    if (CustomAccessible* custom = customOf(object)) {
        return new WidgetAccessible(static_cast<QWidget*>(object), custom);
    }
    return nullptr;
}

} // namespace

CustomAccessible::CustomAccessible()
{
    static const bool installed = (QAccessible::installFactory(makeAccessible), true);
    Q_UNUSED(installed);
}

// To be called after the selection has changed: the kind of event is chosen from the part's state,
// which is read from the widget during this call.
void CustomAccessible::tellSelection(const QString& key)
{
    auto* widget = dynamic_cast<QWidget*>(this);
    auto* painted = dynamic_cast<PaintedAccessible*>(QAccessible::queryAccessibleInterface(widget));
    if (QAccessibleInterface* element = painted ? painted->element(key) : nullptr) {
        // The platform's bridge reads whether it is selected from its state.
        QAccessibleEvent event(
            element, element->state().selected ? QAccessible::SelectionAdd : QAccessible::SelectionRemove);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace nivlet
