#include "app/settings/SettingsView.h"

#include "app/settings/AvailabilitySettings.h"
#include "app/settings/GeneralSettings.h"
#include "app/settings/RoomSettings.h"
#include "app/state/AppModel.h"
#include "app/ui/SymbolIcon.h"
#include "core/model/base/Localized.h"

#include <QEvent>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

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
    , m_tabs(new QTabWidget(this))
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
    // The window is titled after the tab it shows.
    setWindowTitle(m_tabs->tabText(m_tabs->currentIndex()));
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
