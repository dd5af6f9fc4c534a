/*
 * Shows one content widget at a time, chosen by follow() from the model's phase and the hold, with
 * the toast placed over it by hand. follow() runs at construction, on each phase change and when
 * the hold changes; it keeps the current widget if it already suits the phase, and otherwise swaps
 * it and emits contentChanged().
 */
#include "app/shell/RootView.h"

#include "app/shell/LoginView.h"
#include "app/shell/MainView.h"
#include "app/shell/OpenMainWindowNotice.h"
#include "app/shell/ToastView.h"
#include "app/state/AppModel.h"
#include "app/ui/BusyIndicator.h"

#include <QGridLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace nivlet {

RootView::RootView(AppModel* model, const LaunchOptions& options, std::function<void()> openWindow, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_options(options)
    , m_openWindow(std::move(openWindow))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Needed before follow(), which places the toast after putting in the content.
    m_toast = new ToastView(model, this);
    connect(model, &AppModel::phaseChanged, this, &RootView::follow);
    connect(&OpenMainWindowNotice::center(), &OpenMainWindowNotice::posted, this, [this] {
        if (m_openWindow) {
            m_openWindow();
        }
    });
    // phaseChanged only tells of later changes, so the phase the model is already in is taken up
    // here. Nobody can be connected to contentChanged() yet, so the owner has to look at the first
    // content itself.
    follow();
}

LoginView* RootView::loginView() const
{
    return qobject_cast<LoginView*>(m_content);
}

MainView* RootView::mainView() const
{
    return qobject_cast<MainView*>(m_content);
}

void RootView::registerOpenMainWindow()
{
    if (m_model) {
        m_model->setOpenMainWindowAction(m_openWindow);
    }
}

void RootView::setHeld(bool held)
{
    if (m_held != held) {
        m_held = held;
        follow();
    }
}

void RootView::follow()
{
    if (!m_model) {
        return;
    }
    QWidget* next = nullptr;
    AppModel::Phase phase = m_model->phase();
    // The hold only masks the ready phase; a login screen still shows while held.
    if (m_held && phase == AppModel::Phase::ready) {
        phase = AppModel::Phase::starting;
    }
    switch (phase) {
    case AppModel::Phase::starting:
        // Content that is neither the login nor the main view is the indicator, already in place.
        if (m_content && !loginView() && !mainView()) {
            return;
        }
        next = new QWidget(this);
        next->setObjectName(QStringLiteral("startingIndicator"));
        {
            auto* centre = new QGridLayout(next);
            centre->addWidget(new BusyIndicator(20, next), 0, 0, Qt::AlignCenter);
        }
        break;
    case AppModel::Phase::needsSetup:
    case AppModel::Phase::signedOut:
        // One screen for both phases, so what was typed survives a change between them.
        if (loginView()) {
            return;
        }
        next = new LoginView(m_model, {}, this);
        break;
    case AppModel::Phase::ready:
        if (mainView()) {
            return;
        }
        next = new MainView(m_model, m_options, this);
        break;
    }
    if (m_content) {
        layout()->removeWidget(m_content);
        m_content->hide();
        // Deleted later, because the phase change may have been set off from inside the old view,
        // whose code would still be running.
        m_content->deleteLater();
    }
    m_content = next;
    layout()->addWidget(m_content);
    m_content->show();
    m_toast->placeIn(size());
    // Emitted last, so that listeners calling mainView() or loginView() already get the new
    // content.
    Q_EMIT contentChanged();
}

void RootView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_toast->placeIn(event->size());
}

void RootView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Done at each showing, so with several root views the one shown last provides the action.
    registerOpenMainWindow();
}

} // namespace nivlet
