/*
 * Renders the demo model into PNG files and checks their pixels, the result codes and the time
 * taken. A request goes through the renderer, which waits for the model to settle, draws and
 * writes; the tests then load the file again and look at chosen points. Between pictures they
 * change the model's phase, toast or draft, so the order of these changes decides what a later
 * picture shows. One test hosts the root view in an off-screen window without writing a picture,
 * and the last one checks the call that ends the process.
 */
#include "app/demo/snapshot/SnapshotRenderer.h"

#include "app/demo/snapshot/OffscreenWindow.h"
#include "app/demo/snapshot/SnapshotHostViews.h"
#include "app/demo/snapshot/SnapshotLayout.h"
#include "app/shell/LoginView.h"
#include "app/shell/MainView.h"
#include "app/shell/RootView.h"
#include "app/shell/ToastView.h"
#include "app/state/AppModel.h"
#include "tests/app/state/AppModelTestSupport.h"

#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace nivlet;
using namespace nivlet::test;
using namespace std::chrono_literals;

namespace {

// Waits at most 50 × 10 ms = 500 ms for the model and then 50 ms more for the views.
constexpr SnapshotTiming quick {
    .poll = std::chrono::milliseconds(10), .pollLimit = 50, .settle = std::chrono::milliseconds(50)
};

class SnapshotRendererTest : public AppModelTest {
protected:
    QTemporaryDir dir;
    std::unique_ptr<AppModel> model;

    void SetUp() override
    {
        model = demoModel(demoNow());
        await(model->start());
        waitForLoad(*model);
    }

    // Waits for the asynchronous render to end and hands on its result code, so the file can be
    // read as soon as this returns.
    int render(const SnapshotRequest& request, SnapshotTiming timing = quick)
    {
        return await(SnapshotRenderer::render(model.get(), request, timing));
    }

    QString pathOf(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
};

} // namespace

TEST_F(SnapshotRendererTest, WritesAPictureOfTheRequestedSize)
{
    const QString path = pathOf("week.png");
    EXPECT_EQ(render({ .path = path, .width = 1200, .height = 700 }), SnapshotRenderer::written);
    const QImage picture(path);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(1200, 700));

    const QString settings = pathOf("settings.png");
    EXPECT_EQ(render({ .path = settings,
                  .settings = true,
                  .settingsTab = QStringLiteral("general"),
                  .width = 500,
                  .height = 400 }),
        SnapshotRenderer::written);
    EXPECT_EQ(QImage(settings).size(), QSize(500, 400));
}

TEST_F(SnapshotRendererTest, TheMainWindowsRootViewShowsEachPhasesScreen)
{
    // The window exists before the root view, which is given it as parent, and the view is hosted
    // before the window is shown at its size.
    OffscreenWindow window;
    auto* root = qobject_cast<RootView*>(SnapshotHostViews::mainContent(*model, &window));
    ASSERT_TRUE(root);
    window.host(root);
    window.showSized({ 1200, 800 });
    ASSERT_TRUE(root->mainView());
    EXPECT_TRUE(root->mainView()->findChild<SnapshotLayout*>()) << "the week is the static layout";
    model->showToast(QStringLiteral("予定を作成しました"));
    EXPECT_TRUE(root->toastView()->isVisible());

    model->setPhase(AppModel::Phase::needsSetup);
    ASSERT_TRUE(root->loginView());
    EXPECT_TRUE(root->loginView()->clientIdField()->isVisible());
    model->setPhase(AppModel::Phase::signedOut);
    ASSERT_TRUE(root->loginView());
    EXPECT_TRUE(root->loginView()->signInButton()->isVisible());
    EXPECT_FALSE(root->loginView()->clientIdField()->isVisible());
    // The toast was shown in the week and is still there two phases later: it belongs to the root
    // view, not to a phase's screen.
    EXPECT_TRUE(root->toastView()->isVisible());
}

TEST_F(SnapshotRendererTest, PicturesShowThePhasesScreenAndTheToastOverIt)
{
    const auto picture = [&](const char* name) {
        const QString path = pathOf(name);
        // Long enough a settle for the week to scroll to its first hour, so that two pictures of it compare.
        const SnapshotTiming timing { .poll = quick.poll, .pollLimit = quick.pollLimit, .settle = 300ms };
        EXPECT_EQ(render({ .path = path, .width = 1200, .height = 800 }, timing), SnapshotRenderer::written) << name;
        return QImage(path);
    };
    // The week's own title bar begins with three window buttons, the first of them red.
    const auto hasWindowButtons = [](const QImage& image) {
        const QColor first = image.pixelColor(20, 26);
        return first.red() > 200 && first.green() < 130 && first.blue() < 130;
    };
    // Taken before the toast and the phase changes, as the reference for the pictures that follow.
    const QImage week = picture("week.png");
    ASSERT_EQ(week.size(), QSize(1200, 800));
    EXPECT_TRUE(hasWindowButtons(week));

    model->showToast(QStringLiteral("予定を作成しました"));
    const QImage toasted = picture("toast.png");
    // A dark capsule in the middle of the bottom edge, 18 points above it, over the week as it was.
    const int insideCapsule = 800 - ToastView::bottomMargin - 4;
    const int belowCapsule = 800 - ToastView::bottomMargin + 4;
    EXPECT_LT(toasted.pixelColor(600, insideCapsule).lightness(), 60);
    // The same point is light without the toast, so the dark pixel above can only come from the
    // capsule.
    EXPECT_GT(week.pixelColor(600, insideCapsule).lightness(), 150);
    EXPECT_EQ(toasted.pixelColor(600, belowCapsule), week.pixelColor(600, belowCapsule));
    EXPECT_EQ(toasted.copy(0, 0, 1200, 700), week.copy(0, 0, 1200, 700));
    // Cleared here, or the toast would also lie over the setup and sign-in pictures.
    model->setToast(std::nullopt);

    model->setPhase(AppModel::Phase::needsSetup);
    const QImage setup = picture("setup.png");
    model->setPhase(AppModel::Phase::signedOut);
    const QImage signIn = picture("sign-in.png");
    EXPECT_FALSE(hasWindowButtons(setup));
    EXPECT_FALSE(hasWindowButtons(signIn));
    EXPECT_NE(setup, signIn);
}

TEST_F(SnapshotRendererTest, AnOpenEditorIsDrawnAsASheetOverTheDimmedWindow)
{
    const QString plain = pathOf("plain.png");
    // Rendered before the draft is set, to know the undimmed colours. Both requests leave out the
    // size and so get the default, 1600 × 900.
    ASSERT_EQ(render({ .path = plain }), SnapshotRenderer::written);
    model->setDraft(model->makeDraft(model->weekStart().addingSeconds(36000), std::nullopt, false));
    const QString withSheet = pathOf("sheet.png");
    ASSERT_EQ(render({ .path = withSheet }), SnapshotRenderer::written);

    const QImage before(plain);
    const QImage after(withSheet);
    ASSERT_EQ(after.size(), QSize(1600, 900));
    // The bottom right corner is far from the sheet, so only the dimming acts on it: black at a
    // fifth leaves 0.8 of each colour. The tolerance of 1.5 allows for rounding.
    const QColor corner = before.pixelColor(1599, 899);
    const QColor dimmed = after.pixelColor(1599, 899);
    EXPECT_NEAR(dimmed.red(), corner.red() * 0.8, 1.5);
    EXPECT_NEAR(dimmed.green(), corner.green() * 0.8, 1.5);
    // The sheet's own top left corner lies where the window was not dimmed: (1600 - 520) / 2, 28.
    EXPECT_NE(after.pixelColor(540, 28),
        QColor(static_cast<int>(before.pixelColor(540, 28).red() * 0.8),
            static_cast<int>(before.pixelColor(540, 28).green() * 0.8),
            static_cast<int>(before.pixelColor(540, 28).blue() * 0.8)));
}

TEST_F(SnapshotRendererTest, FailuresGiveTheirCodes)
{
    // Capturing has to start before the render, since the message goes to the error stream while
    // it runs.
    testing::internal::CaptureStderr();
    EXPECT_EQ(render({ .path = pathOf("no/such/folder/shot.png") }), SnapshotRenderer::writeFailed);
    const QString said = QString::fromStdString(testing::internal::GetCapturedStderr());
    // The message has to begin a line, give a reason and end with a newline, but other output may
    // stand before or after it.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("(^|\n)write failed: [^\n]+\n")).match(said).hasMatch())
        << said.toStdString();

    // A zero, a negative, a not-a-number and a far too large size are all refused with the same
    // code, and no file is left behind.
    for (const auto size : { QSizeF(0, 900), QSizeF(1600, -1), QSizeF(std::nan(""), 900), QSizeF(1e9, 1e9) }) {
        EXPECT_EQ(render({ .path = pathOf("none.png"), .width = size.width(), .height = size.height() }),
            SnapshotRenderer::nothingCaptured);
    }
    EXPECT_FALSE(QFile::exists(pathOf("none.png")));
}

TEST_F(SnapshotRendererTest, AStateThatNeverSettlesIsDrawnAfterThePollLimit)
{
    model->setPhase(AppModel::Phase::needsSetup);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(render({ .path = pathOf("setup.png"), .width = 400, .height = 300 }, quick), SnapshotRenderer::written);
    // In the setup phase the wait runs to its limit: 50 polls of 10 ms and the settle of 50 ms
    // make at least 550 ms.
    EXPECT_GE(timer.elapsed(), 50 * 10 + 50);
    EXPECT_TRUE(QFile::exists(pathOf("setup.png")));
}

TEST_F(SnapshotRendererTest, ASnapshotRunEndsTheProcessWithTheCode)
{
    // The call under test ends its process, so each check runs in a child. In this style the child
    // starts the test program afresh and repeats the fixture's set-up, instead of going on from a
    // fork of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString missing = pathOf("no/such/folder/shot.png");
    EXPECT_EXIT(await(renderSnapshot(model.get(), missing, false, QStringLiteral("general"), 300, 200, false)),
        testing::ExitedWithCode(3), "write failed: ");
    EXPECT_EXIT(await(renderSnapshot(model.get(), pathOf("ok.png"), false, QStringLiteral("general"), 300, 200, true)),
        testing::ExitedWithCode(0), "");
    // A width of 0 leaves nothing to capture, which gives code 2. The empty pattern matches
    // whatever is printed.
    EXPECT_EXIT(await(renderSnapshot(model.get(), pathOf("ok.png"), false, QStringLiteral("general"), 0, 200, false)),
        testing::ExitedWithCode(2), "");
}
