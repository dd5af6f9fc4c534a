#include "app/ui/CustomAccessible.h"

#include "app/ui/PaintedElementAccessible.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QHash>
#include <QWidget>

namespace nivlet {

namespace {

CustomAccessible* customOf(QObject* object)
{
    return dynamic_cast<CustomAccessible*>(qobject_cast<QWidget*>(object));
}

// One painted part, found again by its place in the widget's list each time it is asked.
class PartAccessible : public PaintedElementAccessible {
public:
    PartAccessible(QWidget* widget, int index)
        : PaintedElementAccessible(widget)
        , m_index(index)
    {
    }

    bool isValid() const override { return part().has_value(); }

    QString text(QAccessible::Text kind) const override
    {
        const std::optional<CustomAccessible::Part> found = part();
        return found && kind == QAccessible::Name ? found->name : QString();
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
        return drawnState(found ? std::optional(found->rect) : std::nullopt);
    }

    QStringList actionNames() const override
    {
        const std::optional<CustomAccessible::Part> found = part();
        return found && found->press ? QStringList { pressAction() } : QStringList();
    }
    void doAction(const QString& name) override
    {
        const std::optional<CustomAccessible::Part> found = part();
        if (found && found->press && name == pressAction()) {
            found->press();
        }
    }

private:
    std::optional<CustomAccessible::Part> part() const
    {
        CustomAccessible* custom = customOf(owner());
        if (!custom) {
            return std::nullopt;
        }
        const QList<CustomAccessible::Part> parts = custom->accessibleParts();
        if (m_index >= parts.size()) {
            return std::nullopt;
        }
        return parts.at(m_index);
    }

    int m_index;
};

class WidgetAccessible : public QAccessibleWidget {
public:
    WidgetAccessible(QWidget* widget, CustomAccessible* custom)
        : QAccessibleWidget(widget, custom->accessibleRole())
        , m_custom(custom)
    {
    }

    ~WidgetAccessible() override
    {
        for (const QAccessible::Id id : std::as_const(m_parts)) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    QString text(QAccessible::Text kind) const override
    {
        QString text = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && text.isEmpty()) {
            if (const auto* button = qobject_cast<const QAbstractButton*>(widget())) {
                text = button->text().remove(u'&');
            }
        }
        return text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        m_custom->addAccessibleStates(state);
        return state;
    }

    int childCount() const override
    {
        return QAccessibleWidget::childCount() + static_cast<int>(m_custom->accessibleParts().size());
    }

    QAccessibleInterface* child(int index) const override
    {
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets) {
            return QAccessibleWidget::child(index);
        }
        const int part = index - widgets;
        if (part >= m_custom->accessibleParts().size()) {
            return nullptr;
        }
        if (const auto found = m_parts.constFind(part); found != m_parts.cend()) {
            return QAccessible::accessibleInterface(*found);
        }
        auto* made = new PartAccessible(widget(), part);
        m_parts.insert(part, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (auto it = m_parts.cbegin(); it != m_parts.cend(); ++it) {
            if (QAccessible::accessibleInterface(*it) == child) {
                return it.key() < m_custom->accessibleParts().size() ? QAccessibleWidget::childCount() + it.key() : -1;
            }
        }
        return QAccessibleWidget::indexOfChild(child);
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
        const QList<CustomAccessible::Part> parts = m_custom->accessibleParts();
        for (qsizetype i = parts.size() - 1; i >= 0; --i) {
            if (parts.at(i).rect.contains(local)) {
                return child(QAccessibleWidget::childCount() + static_cast<int>(i));
            }
        }
        return QAccessibleWidget::childAt(x, y);
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (m_custom->accessiblePress()) {
            names.prepend(pressAction());
        }
        return names;
    }

    void doAction(const QString& name) override
    {
        if (name == pressAction()) {
            if (const std::function<void()> press = m_custom->accessiblePress()) {
                press();
                return;
            }
        }
        QAccessibleWidget::doAction(name);
    }

private:
    CustomAccessible* m_custom;
    mutable QHash<int, QAccessible::Id> m_parts; // by place in the list, made when first asked for
};

QAccessibleInterface* makeAccessible(const QString& /*className*/, QObject* object)
{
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

} // namespace nivlet
