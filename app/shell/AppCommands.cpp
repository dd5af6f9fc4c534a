/*
 * Builds the menu bar's actions once, in the constructor, and turns each trigger into a call on
 * the model, the updater or one of the two callbacks passed in. Actions that work on the model go
 * through one local helper, which checks that the model still exists before running them. The
 * free-time item also listens to the model, so its title follows the mode whoever changes it. Zoom
 * steps are clamped here before they are stored in the preferences.
 */
#include "app/shell/AppCommands.h"

#include "app/shell/UpdateController.h"
#include "app/state/AppModel.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

namespace nivlet {

// A height less than one step below the limit lands exactly on the limit, so steps are not always
// reversible: from 3 below the largest, zooming in gives the largest, and zooming out then gives 8
// below it.
double AppCommands::zoomedIn(double hourHeight)
{
    return std::min(hourHeight + zoomStep, largestHourHeight);
}

double AppCommands::zoomedOut(double hourHeight)
{
    return std::max(hourHeight - zoomStep, smallestHourHeight);
}

QString AppCommands::availabilityTitle(bool on)
{
    return on ? QStringLiteral("空き時間を隠す") : QStringLiteral("空き時間を表示");
}

AppCommands::AppCommands(QMenuBar* menuBar, AppModel* state, UpdateController* updater, const Actions& actions)
    : QObject(menuBar)
    , m_model(state)
{
    const auto command = [this](QMenu* menu, const QString& title, const QList<QKeySequence>& keys, auto run) {
        QAction* action = menu->addAction(title);
        action->setShortcuts(keys);
        // The handler holds its own copy of run, because it fires long after this constructor and
        // its local lambda are gone.
        connect(action, &QAction::triggered, this, [this, run] {
            if (m_model) {
                run(*m_model);
            }
        });
        return action;
    };

    QMenu* application = menuBar->addMenu(QStringLiteral("Nivlet"));
    // Without an updater the item is not made and checkForUpdates() stays null, so callers must
    // test it.
    if (updater) {
        m_checkForUpdates = application->addAction(QStringLiteral("アップデートを確認…"));
        connect(m_checkForUpdates, &QAction::triggered, updater, &UpdateController::checkForUpdates);
        application->addSeparator();
    }
    QAction* settings = application->addAction(QStringLiteral("設定…"));
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    // An explicit role stops Qt from guessing one from the title's text on macOS.
    settings->setMenuRole(QAction::PreferencesRole);
    connect(settings, &QAction::triggered, this, [open = actions.openSettings] {
        if (open) {
            open();
        }
    });
    application->addSeparator();
    QAction* quit = application->addAction(QStringLiteral("Nivlet を終了"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, this, [quit = actions.quit] {
        if (quit) {
            quit();
        }
    });

    QMenu* file = menuBar->addMenu(QStringLiteral("ファイル"));
    m_newEvent = command(file, QStringLiteral("新しい予定"), { QKeySequence(Qt::CTRL | Qt::Key_N) },
        [](AppModel& model) { model.quickNewEvent(); });

    QMenu* view = menuBar->addMenu(QStringLiteral("表示"));
    m_viewMenu = view;
    m_today = command(
        view, QStringLiteral("今日"), { QKeySequence(Qt::CTRL | Qt::Key_T) }, [this](AppModel&) { showToday(); });
    m_previousWeek = command(view, QStringLiteral("前の週"), { QKeySequence(Qt::CTRL | Qt::Key_Left) },
        [](AppModel& model) { model.shiftWeek(-1); });
    m_nextWeek = command(view, QStringLiteral("次の週"), { QKeySequence(Qt::CTRL | Qt::Key_Right) },
        [](AppModel& model) { model.shiftWeek(1); });
    view->addSeparator();
    // The first title is read straight from the state, which must therefore not be null here.
    m_availability = command(view, availabilityTitle(state->availabilityMode()),
        { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F) },
        [](AppModel& model) { model.setAvailabilityMode(!model.availabilityMode()); });
    connect(state, &AppModel::availabilityModeChanged, this, [this] {
        if (m_model) {
            m_availability->setText(availabilityTitle(m_model->availabilityMode()));
        }
    });
    m_palette = command(view, QStringLiteral("移動・検索…"), { QKeySequence(Qt::CTRL | Qt::Key_K) },
        [](AppModel& model) { model.setShowPalette(true); });
    m_reload = command(view, QStringLiteral("再読み込み"), { QKeySequence(Qt::CTRL | Qt::Key_R) },
        [](AppModel& model) { model.reloadWeek(); });
    view->addSeparator();
    // Ctrl+= too: on most layouts "+" is a shifted "=".
    m_zoomIn = command(view, QStringLiteral("拡大"),
        { QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal) },
        [](AppModel& model) { model.prefs()->setHourHeight(zoomedIn(model.prefs()->hourHeight())); });
    m_zoomOut = command(view, QStringLiteral("縮小"), { QKeySequence(Qt::CTRL | Qt::Key_Minus) },
        [](AppModel& model) { model.prefs()->setHourHeight(zoomedOut(model.prefs()->hourHeight())); });
}

void AppCommands::setSidebarToggle(QAction* toggle)
{
    // insertAction places the toggle before the free-time item and leaves its ownership unchanged.
    m_viewMenu->insertAction(m_availability, toggle);
}

// Dereferences m_model unchecked, relying on the command helper's test just before the call.
void AppCommands::showToday()
{
    // The fixed time of a pre-arranged start, not the clock's time.
    const Instant today = m_model->fixedNow() ? *m_model->fixedNow() : Instant::now();
    m_model->showWeek(m_model->week().monday(today));
}

} // namespace nivlet
