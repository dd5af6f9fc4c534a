#pragma once

#include "app/settings/AccountSettings.h"
#include "app/settings/LoginItem.h"
#include "app/ui/CustomAccessible.h"

#include <QString>
#include <QWidget>

class QTabWidget;

namespace nivlet {

class AppModel;

// The settings window's content: the tabs "general", "availability", "rooms" and "account", every control bound to
// the state's settings. Made on a tab by its tag; an unknown tag opens the general tab. Escape and Ctrl+W close the
// window; Ctrl+Tab and Ctrl+PageDown show the next tab, Ctrl+Shift+Tab and Ctrl+PageUp the one before. As a window,
// assistive technology finds it as one, named by its title.
class SettingsView : public QWidget, public CustomAccessible {
    Q_OBJECT

public:
    static QList<QString> tabTags();

    explicit SettingsView(AppModel& model, const QString& tab = QStringLiteral("general"),
        LoginItem loginItem = LoginItem(), AccountSettings::OpenURL openURL = {}, QWidget* parent = nullptr);

    QString tab() const;
    // Shows the tab with that tag; false (and nothing changes) for an unknown tag.
    bool setTab(const QString& tag);
    QTabWidget* tabs() const { return m_tabs; }

    QAccessible::Role accessibleRole() const override { return isWindow() ? QAccessible::Window : QAccessible::Client; }

protected:
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void addKeys();
    void stepTab(int step);
    void fitHeight();
    void showTitle();
    void tintIcons();

    QTabWidget* m_tabs;
};

} // namespace nivlet
