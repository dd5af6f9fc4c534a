#include "app/settings/SettingsView.h"

#include "app/settings/AvailabilitySettings.h"
#include "app/settings/GeneralSettings.h"
#include "app/settings/RoomSettings.h"
#include "app/state/AppModel.h"
#include "app/ui/CustomAccessible.h"
#include "app/ui/PaintedAccessible.h"
#include "app/ui/SymbolIcon.h"
#include "core/model/base/Localized.h"

#include <QAccessible>
#include <QEvent>
#include <QPointer>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

namespace nivlet {

namespace {

struct Tab {
    const char* tag;
    const char* label;
    const char* symbol;
};

const Tab tabList[] = {
    { "general", "一般", "gearshape" },
    { "availability", "空き時間", "rectangle.dashed" },
    { "rooms", "会議室", "door.left.hand.open" },
    { "account", "アカウント", "person.crop.circle" },
};

// The tabs for assistive technology: a page tab list of page tabs, the shown one selected, and the list named after
// it as Qt names a tab bar. A client is told when another tab is chosen: the tab bar tells of the chosen one itself,
// and this of the one let go and of the list's new name.
class SettingsTabBar : public QTabBar, public CustomAccessible {
public:
    explicit SettingsTabBar(QWidget* parent)
        : QTabBar(parent)
    {
        connect(this, &QTabBar::currentChanged, this, [this](int index) {
            nameAfterCurrent();
            const int before = std::exchange(m_current, index);
            if (before >= 0 && before < count()) {
                tellSelection(keys().at(before));
            }
        });
    }

    // Also once the tabs have their texts.
    void nameAfterCurrent() { setAccessibleName(tabText(currentIndex())); }

    QAccessible::Role accessibleRole() const override { return QAccessible::PageTabList; }
    QList<Part> accessibleParts() const override
    {
        const QStringList tabKeys = keys();
        const QPointer<QTabWidget> tabs = qobject_cast<QTabWidget*>(parentWidget());
        QList<Part> parts;
        for (int index = 0; index < count(); ++index) {
            Part part { tabKeys.at(index), QAccessible::PageTab, tabText(index), tabRect(index), [tabs, index] {
                           if (tabs) {
                               tabs->setCurrentIndex(index);
                           }
                       } };
            part.state.selectable = true;
            part.state.selected = index == currentIndex();
            part.state.focusable = true;
            part.state.focused = part.state.selected && hasFocus();
            parts.append(part);
        }
        return parts;
    }
    // The tab bar's own events count the tabs first.
    bool accessiblePartsFirst() const override { return true; }

private:
    QStringList keys() const
    {
        QStringList texts;
        for (int index = 0; index < count(); ++index) {
            texts.append(tabText(index));
        }
        return PaintedAccessible::distinctKeys(texts);
    }

    int m_current = -1; // the tab clients were last told is chosen
};

// A tab widget over the tab bar above.
class SettingsTabs : public QTabWidget {
public:
    explicit SettingsTabs(QWidget* parent)
        : QTabWidget(parent)
    {
        setTabBar(new SettingsTabBar(this));
    }
};

} // namespace

QList<QString> SettingsView::tabTags()
{
    QList<QString> tags;
    for (const Tab& tab : tabList) {
        tags.append(QString::fromLatin1(tab.tag));
    }
    return tags;
}

SettingsView::SettingsView(
    AppModel& model, const QString& tab, LoginItem loginItem, AccountSettings::OpenURL openURL, QWidget* parent)
    : QWidget(parent)
    , m_tabs(new SettingsTabs(this))
{
    setFixedWidth(520);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->addWidget(m_tabs);
    m_tabs->setDocumentMode(true);
    m_tabs->setIconSize(QSize(16, 16));

    m_tabs->addTab(new GeneralSettings(model, std::move(loginItem)), {});
    m_tabs->addTab(new AvailabilitySettings(*model.prefs()), {});
    m_tabs->addTab(new RoomSettings(model), {});
    m_tabs->addTab(new AccountSettings(model, std::move(openURL)), {});
    for (int index = 0; index < m_tabs->count(); ++index) {
        m_tabs->setTabText(index, localized(tabList[index].label));
        m_tabs->widget(index)->setObjectName(QString::fromLatin1(tabList[index].tag));
    }
    static_cast<SettingsTabBar*>(m_tabs->tabBar())->nameAfterCurrent();
    tintIcons();
    setTab(tab);
    showTitle();
    connect(m_tabs, &QTabWidget::currentChanged, this, &SettingsView::showTitle);
    connect(m_tabs, &QTabWidget::currentChanged, this, &SettingsView::fitHeight);
    addKeys();
}

void SettingsView::addKeys()
{
    // Shortcuts come before the focused control: the pickers would take Ctrl+PageDown as PageDown, a change of the
    // setting the user never aimed at.
    const auto onKeys = [this](const QList<QKeySequence>& keys, const std::function<void()>& action) {
        for (const QKeySequence& key : keys) {
            connect(new QShortcut(key, this), &QShortcut::activated, this, action);
        }
    };
    onKeys({ QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W) }, [this] { window()->close(); });
    onKeys({ QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown) }, [this] { stepTab(1); });
    onKeys({ QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::Key_PageUp) },
        [this] { stepTab(-1); });
}

void SettingsView::stepTab(int step)
{
    // Round from the last tab to the first and back. The focus goes to the tabs, which show the choice, rather than
    // to whatever control of the new tab comes next.
    m_tabs->setCurrentIndex((m_tabs->currentIndex() + step + m_tabs->count()) % m_tabs->count());
    m_tabs->tabBar()->setFocus(Qt::ShortcutFocusReason);
    // A key chose the tab, so the tabs show their focus ring even when they had the focus from the window's start.
    window()->setAttribute(Qt::WA_KeyboardFocusChange);
    m_tabs->tabBar()->update();
}

QString SettingsView::tab() const
{
    return QString::fromLatin1(tabList[m_tabs->currentIndex()].tag);
}

bool SettingsView::setTab(const QString& tag)
{
    const qsizetype index = tabTags().indexOf(tag);
    if (index < 0) {
        return false;
    }
    m_tabs->setCurrentIndex(int(index));
    return true;
}

void SettingsView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange) {
        tintIcons();
    }
    QWidget::changeEvent(event);
}

bool SettingsView::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest) {
        fitHeight();
    }
    return handled;
}

void SettingsView::fitHeight()
{
    // A layout asks no more of its window than its minimum, which leaves out the height of wrapped captions and of
    // a field grown with its text: rows would be squeezed into one another. The view asks for the height its
    // current tab needs at its width, so a window grows with the tab and the content stays whole.
    const int needed = heightForWidth(width());
    if (needed > 0 && needed != minimumHeight()) {
        setMinimumHeight(needed);
    }
}

void SettingsView::showTitle()
{
    // The window is titled after the tab it shows. Its name for assistive technology is the title, whose change Qt
    // tells no client of.
    setWindowTitle(m_tabs->tabText(m_tabs->currentIndex()));
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
}

void SettingsView::tintIcons()
{
    const QColor color = palette().color(QPalette::WindowText);
    for (int index = 0; index < m_tabs->count(); ++index) {
        m_tabs->setTabIcon(
            index, QIcon(symbolPixmap(QString::fromLatin1(tabList[index].symbol), color, 16, devicePixelRatioF())));
    }
}

} // namespace nivlet
