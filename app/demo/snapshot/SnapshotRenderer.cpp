/*
 * Turns a request into a PNG in one coroutine: poll the model until it settles, host a fresh view
 * in an off-screen window, pause so it can draw, capture, encode and write. Each failure ends the
 * run early with its code, and renderSnapshot turns that code into the end of the process. Since
 * the work is suspended between steps, whatever is used after a pause must be owned by the
 * coroutine or watched through a QPointer.
 */
#include "app/demo/snapshot/SnapshotRenderer.h"

#include "app/demo/snapshot/DemoPause.h"
#include "app/demo/snapshot/OffscreenWindow.h"
#include "app/demo/snapshot/ProcessExit.h"
#include "app/demo/snapshot/SnapshotComposite.h"
#include "app/demo/snapshot/SnapshotFile.h"
#include "app/demo/snapshot/SnapshotHostViews.h"
#include "app/state/AppModel.h"

#include <QApplication>
#include <QBuffer>
#include <QPointer>
#include <QWidget>

#include <unistd.h>

#include <cmath>
#include <memory>

namespace nivlet::SnapshotRenderer {

namespace {

// Larger pictures than this are refused as having nothing to capture rather than allocated.
constexpr double largestSide = 16384;

bool settled(const AppModel& model)
{
    // Signed out counts as settled too, but neither phase does while loading is under way.
    const auto phase = model.phase();
    return (phase == AppModel::Phase::ready || phase == AppModel::Phase::signedOut) && !model.isLoading();
}

bool usableSide(double side)
{
    // Keeps the later rounding to int in range: NaN, infinity, 0.9 and 16385 are all refused,
    // while 1 and 16384 pass.
    return std::isfinite(side) && side >= 1 && side <= largestSide;
}

QWidget* attachedSheet(QWidget* window)
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* candidate : windows) {
        const auto type = candidate->windowType();
        // The parent may be a view deep inside the window, as with SnapshotLayout's sheets, so the
        // parent's own window is compared.
        if (candidate != window && candidate->isVisible() && (type == Qt::Sheet || type == Qt::Dialog)
            && candidate->parentWidget() && candidate->parentWidget()->window() == window) {
            return candidate;
        }
    }
    return nullptr;
}

std::optional<QByteArray> encodePNG(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG") || bytes.isEmpty()) {
        return std::nullopt;
    }
    return bytes;
}

void reportWriteFailure(const QString& description)
{
    const QByteArray line = QStringLiteral("write failed: %1\n").arg(description).toUtf8();
    // Writes straight to the descriptor, so there is no buffer to flush before the process ends.
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, line.constData(), static_cast<size_t>(line.size()));
}

} // namespace

QImage capture(QWidget* window)
{
    if (!window) {
        return {};
    }
    const QImage picture = window->grab().toImage();
    if (picture.isNull()) {
        return {};
    }
    std::optional<QImage> sheet;
    if (QWidget* attached = attachedSheet(window)) {
        QImage image = attached->grab().toImage();
        if (!image.isNull()) { // a sheet that cannot be drawn is left out, and nothing is dimmed
            sheet = std::move(image);
        }
    }
    return SnapshotComposite::compose(picture, sheet);
}

QCoro::Task<int> render(AppModel* model, SnapshotRequest request, SnapshotTiming timing)
{
    QPointer<AppModel> owner(model);
    // Sleeps before each check, so even a settled model waits one poll. With the default timing
    // the limit is 50 * 100 ms = 5 s; reaching it is not an error, and the state is drawn as it
    // stands.
    for (int sleeps = 1; sleeps <= timing.pollLimit; ++sleeps) {
        co_await pauseFor(timing.poll);
        if (!owner || settled(*owner)) {
            break;
        }
    }
    if (!owner || !usableSide(request.width) || !usableSide(request.height)) {
        co_return nothingCaptured;
    }

    // Owned by the coroutine, so the window outlives the pause below and is destroyed on every
    // return path.
    auto window = std::make_unique<OffscreenWindow>();
    QWidget* content = request.settings ? SnapshotHostViews::settings(*owner, request.settingsTab, window.get())
                                        : SnapshotHostViews::mainContent(*owner, window.get());
    if (!content) {
        co_return nothingCaptured;
    }
    // The settings view keeps its own width in the middle of a larger picture and takes its whole height, as in a
    // window of that size: the tabs at the top and each tab's content under them, whatever the tab's height.
    window->host(content, request.settings ? Qt::AlignHCenter : Qt::Alignment());
    // Rounds to the nearest pixel, so 900.5 becomes 901.
    window->showSized(
        QSize(static_cast<int>(std::lround(request.width)), static_cast<int>(std::lround(request.height))));

    // The event loop runs during this pause, which gives the view time for layout and posted
    // events before it is grabbed.
    co_await pauseFor(timing.settle);
    const auto png = encodePNG(capture(window.get()));
    window->hide();
    if (!png) {
        co_return nothingCaptured;
    }
    if (const auto failure = SnapshotFile::write(request.path, *png)) {
        reportWriteFailure(*failure);
        co_return writeFailed;
    }
    co_return written;
}

} // namespace nivlet::SnapshotRenderer

namespace nivlet {

// The strings are taken by value because the coroutine can still be suspended after the caller's
// own strings are gone.
QCoro::Task<> renderSnapshot(
    AppModel* model, QString path, bool settings, QString settingsTab, double width, double height, bool exitAfter)
{
    const SnapshotRequest request {
        .path = std::move(path),
        .settings = settings,
        .settingsTab = std::move(settingsTab),
        .width = width,
        .height = height,
    };
    const int code = co_await SnapshotRenderer::render(model, request);
    if (code != SnapshotRenderer::written || exitAfter) {
        endProcess(code);
    }
}

} // namespace nivlet
