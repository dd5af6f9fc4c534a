#pragma once

#include "core/model/time/Instant.h"

#include <QPointer>
#include <QToolBar>

#include <functional>

class QLabel;
class QToolButton;

namespace nivlet {

class AppModel;
class BusyIndicator;

// The main window's toolbar: the sidebar's button and week navigation on the left, the week's title with a loading
// indicator in the middle, and accepting all invitations, a new event and availability mode on the right. The shortcuts
// its tooltips name belong to the window's menu commands, not to these buttons.
class MainToolbar : public QToolBar {
    Q_OBJECT

public:
    using CurrentTime = std::function<Instant()>;

    // `currentTime` is where "今日" looks when the program runs without a fixed time.
    explicit MainToolbar(AppModel& model, QWidget* parent = nullptr, CurrentTime currentTime = &Instant::now);

    QToolButton* previousButton() const { return m_previous; }
    QToolButton* todayButton() const { return m_today; }
    QToolButton* nextButton() const { return m_next; }
    QToolButton* acceptAllButton() const { return m_acceptAll; }
    QToolButton* newEventButton() const { return m_newEvent; }
    QToolButton* availabilityButton() const { return m_availability; }
    QLabel* titleLabel() const { return m_title; }
    BusyIndicator* loadingIndicator() const { return m_loading; }
    // False while the accept-all button's action is hidden (no unanswered invitation).
    bool acceptAllShown() const;
    // The window's way to show and hide its sidebar, as a button at the leading edge that follows the action's
    // text and help. Set once.
    void setSidebarToggle(QAction* toggle);
    QToolButton* sidebarButton() const { return m_sidebar; }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    QToolButton* addButton(const QString& text, const QString& symbol, const QString& help);
    void refreshTitle();
    void refreshInvitations();
    void refreshIcons();
    void placeTitle();

    QPointer<AppModel> m_model;
    CurrentTime m_currentTime;
    QToolButton* m_sidebar = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_today = nullptr;
    QToolButton* m_next = nullptr;
    QWidget* m_titleBox = nullptr;
    QLabel* m_title = nullptr;
    BusyIndicator* m_loading = nullptr;
    QToolButton* m_acceptAll = nullptr;
    QAction* m_acceptAllAction = nullptr;
    QToolButton* m_newEvent = nullptr;
    QToolButton* m_availability = nullptr;
};

} // namespace nivlet
