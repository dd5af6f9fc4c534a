#include "app/shell/DelegateParts.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace nivlet {
namespace {

using namespace std::chrono_literals;

// A window that counts its paints, so a test can tell "after the first paint" from "during it".
class CountingWindow : public QWidget {
public:
    int paints = 0;
    int paintsWhenRun = -1;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), Qt::white);
    }
};

TEST(AfterFirstPaint, RunsOnceRightAfterTheFirstPaintNotBeforeIt)
{
    CountingWindow window;
    QObject context;
    int runs = 0;
    DelegateParts::afterFirstPaint(&window, &context, [&] {
        ++runs;
        window.paintsWhenRun = window.paints;
    });
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0) << "nothing painted yet";

    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, 1000));
    EXPECT_GE(window.paintsWhenRun, 1);

    const int painted = window.paints;
    window.repaint();
    window.resize(300, 150);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.paints >= painted + 2; }, 10000));
    QCoreApplication::processEvents(); // whatever the later paints queued
    EXPECT_EQ(runs, 1) << "later paints run nothing";
}

TEST(AfterFirstPaint, AWindowThatNeverPaintsRunsItAtTheTimeLimit)
{
    QObject context;
    int runs = 0;
    {
        CountingWindow hidden;
        DelegateParts::afterFirstPaint(&hidden, &context, [&] { ++runs; }, 30ms);
        ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, 1000));
    }
    int withoutWindow = 0;
    DelegateParts::afterFirstPaint(nullptr, &context, [&] { ++withoutWindow; }, 10ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return withoutWindow > 0; }, 1000));
    QCoreApplication::processEvents(); // both time limits have passed: nothing else is left to run them
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(withoutWindow, 1);
}

TEST(AfterFirstPaint, NothingRunsOnceItsContextIsGone)
{
    CountingWindow window;
    int runs = 0;
    {
        QObject context;
        DelegateParts::afterFirstPaint(&window, &context, [&] { ++runs; }, 30ms);
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.paints > 0; }, 10000));
    QCoreApplication::processEvents(); // what the first paint queued
    EXPECT_EQ(runs, 0);
}

TEST(MakeHotKey, UnavailableOnAScreenWithoutX11AndAbsentOffScreen)
{
    // This process has no X11 connection: a screen of another kind (a Wayland session) can grab nothing, and says so
    // for every combination but "none"; the off-screen platforms of snapshots have no hot key to report on.
    QObject owner;
    for (const char* platform : { "wayland", "wayland-egl", "eglfs", "vnc" }) {
        const DelegateParts::HotKeyRegistration hotKey
            = DelegateParts::makeHotKey([] { }, &owner, QString::fromLatin1(platform));
        ASSERT_TRUE(hotKey) << platform;
        EXPECT_FALSE(hotKey(HotKeyChoice::controlOptionC)) << platform;
        EXPECT_FALSE(hotKey(HotKeyChoice::optionCommandK)) << platform;
        EXPECT_TRUE(hotKey(HotKeyChoice::none)) << platform;
    }
    for (const char* platform : { "offscreen", "minimal" }) {
        EXPECT_FALSE(DelegateParts::makeHotKey([] { }, &owner, QString::fromLatin1(platform))) << platform;
    }
}

} // namespace
} // namespace nivlet
