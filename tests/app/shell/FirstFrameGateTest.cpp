#include "app/shell/FirstFrameGate.h"

#include "app/shell/AppDelegate.h"
#include "app/shell/LoginView.h"
#include "app/shell/MainView.h"
#include "app/shell/MainWindow.h"
#include "app/shell/RootView.h"
#include "app/state/AppModel.h"
#include "app/week/WeekView.h"
#include "tests/app/state/AppModelTestSupport.h"
#include "tests/app/state/GatedCalendarService.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace nivlet {
namespace {

using namespace nivlet::test;
using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

class FirstFrameGateTest : public AppModelTest {
protected:
    GatedCalendarService* service = nullptr;
    std::unique_ptr<AppModel> model = [this] {
        auto gated = gatedDemoService();
        service = gated.get();
        return demoModel(demoNow(), std::move(gated));
    }();
    std::unique_ptr<MainWindow> window
        = std::make_unique<MainWindow>(model.get(), LaunchOptions(), nullptr, [] { }, AppCommands::Actions());
    int shown = 0;

    FirstFrameGate* gate(std::chrono::milliseconds patience)
    {
        return new FirstFrameGate(
            *model, window.get(),
            [this] {
                ++shown;
                window->show();
            },
            patience);
    }

    // What the root view shows: the progress indicator, or which screen.
    QString content() const
    {
        const RootView* root = window->rootView();
        return root->mainView() ? u"main"_s : root->loginView() ? u"login"_s : root->content()->objectName();
    }
};

TEST_F(FirstFrameGateTest, ShowsTheWindowOnlyOnceTheOptionsAreAppliedAndTheWeekIsIn)
{
    FirstFrameGate* held = gate(1h);
    int settled = 0;
    QObject::connect(held, &FirstFrameGate::settled, [&] { ++settled; });
    await(model->start());
    // Ready, but the launch has not applied its options: still hidden, and on the indicator.
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(content(), u"startingIndicator");

    // The options' reload, held open by the service: the window waits for it.
    service->shut();
    model->reloadWeek();
    held->launchApplied();
    QCoreApplication::processEvents();
    EXPECT_TRUE(model->isLoading());
    EXPECT_FALSE(held->isSettled());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(content(), u"startingIndicator");
    service->open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }, 10000));
    // Shown with the loaded week in its main view, once.
    EXPECT_FALSE(model->isLoading());
    EXPECT_FALSE(model->derivedWeek().layout.timed.isEmpty());
    EXPECT_EQ(content(), u"main");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(settled, 1);
    model->reloadWeek();
    waitForLoad(*model);
    EXPECT_EQ(settled, 1);
}

TEST_F(FirstFrameGateTest, TheSignInScreensWaitForNothing)
{
    FirstFrameGate* held = gate(1h);
    model->setPhase(AppModel::Phase::signedOut);
    held->launchApplied();
    EXPECT_TRUE(held->isSettled());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(content(), u"login");
}

TEST_F(FirstFrameGateTest, AWindowStillWaitingShowsTheIndicatorThenTheWeekInOneStep)
{
    FirstFrameGate* held = gate(0ms);
    await(model->start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }, 10000));
    // Ready, but held: the indicator, not a half-loaded main view.
    EXPECT_EQ(content(), u"startingIndicator");
    held->launchApplied();
    ASSERT_TRUE(QTest::qWaitFor([&] { return held->isSettled(); }, 10000));
    EXPECT_EQ(content(), u"main");
    EXPECT_FALSE(model->isLoading());
    EXPECT_EQ(shown, 1);
}

// What the main window showed each time it was painted with something new, in order: its pictures.
class Pictures : public QObject {
public:
    struct Picture {
        QString content;
        bool loading = true;
        qsizetype calendars = 0;
        qsizetype chips = 0;
        int scroll = -1;

        friend bool operator==(const Picture&, const Picture&) = default;
    };
    QList<Picture> shown;

    explicit Pictures(AppModel& model)
        : m_model(model)
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* window = widget ? qobject_cast<MainWindow*>(widget->window()) : nullptr;
        if (event->type() != QEvent::Paint || !window) {
            return false;
        }
        const RootView* root = window->rootView();
        Picture now;
        // The progress indicator shows nothing of the state behind it.
        now.content = root->mainView() ? u"main"_s : root->content()->objectName();
        if (root->mainView()) {
            now.loading = m_model.isLoading();
            now.calendars = m_model.calendars().size();
            now.chips = m_model.derivedWeek().layout.timed.size();
            if (const auto* view = window->findChild<WeekView*>()) {
                now.scroll = view->verticalScrollBar()->value();
            }
        }
        if (shown.isEmpty() || shown.constLast() != now) {
            shown.append(now);
        }
        return false;
    }

    bool showsTheLoadedWeek() const
    {
        return !shown.isEmpty() && shown.constLast().content == u"main" && !shown.constLast().loading;
    }

private:
    AppModel& m_model;
};

using LaunchTest = AppModelTest;

TEST_F(LaunchTest, FirstPaintsTheLoadedWeekScrolledToItsHour)
{
    const bool quitOnLastWindowClosed = QApplication::quitOnLastWindowClosed(); // the launch sets it up
    LaunchOptions options;
    options.demo = true;
    AppDelegate::Environment environment;
    environment.settingsFolder = dir.path() + u"/config"_s;
    environment.dataFolder = dataFolder();
    environment.clock = clock;
    AppDelegate delegate(options, environment);
    Pictures pictures(*delegate.model());
    delegate.finishLaunching(*qApp);

    ASSERT_TRUE(QTest::qWaitFor([&] { return pictures.showsTheLoadedWeek(); }, 10000));
    // Painted again once the launch's pending events have run, the window still shows that picture.
    QCoreApplication::processEvents();
    delegate.mainWindow()->repaint();

    // A launch slower than the gate's patience shows the progress indicator first and then the loaded week, in one
    // step; otherwise the loaded week is the first picture. Never a half-loaded week.
    ASSERT_FALSE(pictures.shown.isEmpty());
    const bool indicatorFirst = pictures.shown.constFirst().content == u"startingIndicator";
    EXPECT_EQ(pictures.shown.size(), indicatorFirst ? 2 : 1)
        << "the first picture: " << pictures.shown.constFirst().content.toStdString();
    const Pictures::Picture& week = pictures.shown.constLast();
    EXPECT_EQ(week.content, u"main");
    EXPECT_FALSE(week.loading);
    EXPECT_GT(week.calendars, 0);
    EXPECT_GT(week.chips, 0);
    // 9:00 now, work from 9:00: the anchor of hour 7, 12 above its line.
    EXPECT_EQ(week.scroll, 7 * 48 - 12);
    QApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed);
}

} // namespace
} // namespace nivlet
