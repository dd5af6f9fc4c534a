/*
 * Checks the two steps between a drawn window and a picture on disk: laying a sheet over the
 * window's image, and putting bytes into a file. The composition tests use small images of one
 * colour, so that single pixels show where the sheet lies and how far the rest is dimmed. The file
 * test passes plain text instead of a PNG, since the writer is handed bytes and a path. A write
 * reports success as an empty optional and a failure as a text.
 */
#include "app/demo/snapshot/SnapshotComposite.h"

#include "app/demo/snapshot/SnapshotFile.h"
#include "tests/app/demo/FifoPartner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace nivlet;
using namespace nivlet::test;

namespace {

// The fill is needed: a QImage made from a size alone has uninitialised pixels.
QImage filled(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// A file that can't be opened reads as empty, so a comparison with the expected text fails.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(SnapshotComposite, TheSheetIsCentredAndItsTopIs28BelowThePictures)
{
    EXPECT_EQ(SnapshotComposite::sheetRect(QSizeF(1600, 900), QSizeF(520, 600)), QRectF(540, 28, 520, 600));
    // A sheet wider than its window hangs over equally on both sides, and the half point is kept:
    // (300 - 401) / 2 = -50.5.
    EXPECT_EQ(SnapshotComposite::sheetRect(QSizeF(300, 200), QSizeF(401, 10)), QRectF(-50.5, 28, 401, 10));
}

TEST(SnapshotComposite, ASheetIsDrawnOverTheWindowDimmedByBlackAtOneFifth)
{
    const QImage window = filled(60, 50, Qt::white);
    const QImage alone = SnapshotComposite::compose(window, std::nullopt);
    EXPECT_EQ(alone.size(), window.size());
    EXPECT_EQ(alone.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(alone.pixelColor(59, 49), QColor(Qt::white));

    const QImage picture = SnapshotComposite::compose(window, filled(20, 10, Qt::red));
    EXPECT_EQ(picture.size(), window.size());
    EXPECT_EQ(picture.pixelColor(20, 28), QColor(Qt::red)); // the sheet's corners: x 20 to 39, y 28 to 37
    EXPECT_EQ(picture.pixelColor(39, 37), QColor(Qt::red));
    // The first four points lie one pixel outside the sheet's left, right, top and bottom edges.
    // White dimmed by a fifth is 255 × 0.8 = 204.
    for (const QPoint outside : { QPoint(19, 28), QPoint(40, 28), QPoint(20, 27), QPoint(20, 38), QPoint(0, 0) }) {
        const QColor dimmed = picture.pixelColor(outside);
        EXPECT_NEAR(dimmed.red(), 204, 1) << outside.x() << "," << outside.y();
        EXPECT_EQ(dimmed.red(), dimmed.blue());
    }

    // A picture drawn at two pixels per point keeps its size and places the sheet in points.
    QImage sharp = filled(120, 100, Qt::white);
    // At ratio 2 the window is 60 × 50 points and the sheet 20 × 10, so the sheet starts at point
    // (20, 28), which is pixel (40, 56). Pixel 38 is one point to its left.
    sharp.setDevicePixelRatio(2);
    QImage sharpSheet = filled(40, 20, Qt::red);
    sharpSheet.setDevicePixelRatio(2);
    const QImage sharpPicture = SnapshotComposite::compose(sharp, sharpSheet);
    EXPECT_EQ(sharpPicture.size(), QSize(120, 100));
    EXPECT_EQ(sharpPicture.pixelColor(40, 56), QColor(Qt::red));
    EXPECT_NE(sharpPicture.pixelColor(38, 56), QColor(Qt::red));
}

TEST(SnapshotFile, WritesAndOverwritesInPlaceAndThroughALink)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shot.png"));
    EXPECT_EQ(SnapshotFile::write(path, "first, longer"), std::nullopt);
    // The second text is shorter on purpose: without truncation the tail of the first would remain
    // behind it.
    EXPECT_EQ(SnapshotFile::write(path, "second"), std::nullopt);
    EXPECT_EQ(contents(path), QByteArray("second"));

    // A link to a file, and a link to a file that does not exist yet: the file takes the picture, the link stays.
    const QString target = dir.filePath(QStringLiteral("t.png"));
    QFile(target).open(QIODevice::WriteOnly);
    const QString link = dir.filePath(QStringLiteral("l.png"));
    // The link's target is relative, so it counts from the link's folder and not from the working
    // directory.
    ASSERT_TRUE(QFile::link(QStringLiteral("t.png"), link));
    EXPECT_EQ(SnapshotFile::write(link, "picture"), std::nullopt);
    EXPECT_EQ(contents(target), QByteArray("picture"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    const QString dangling = dir.filePath(QStringLiteral("new.png"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("later.png")), dangling));
    EXPECT_EQ(SnapshotFile::write(dangling, "picture"), std::nullopt);
    EXPECT_EQ(contents(dir.filePath(QStringLiteral("later.png"))), QByteArray("picture"));

    const auto missing = SnapshotFile::write(dir.filePath(QStringLiteral("no/such/folder.png")), "picture");
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->isEmpty());
    EXPECT_TRUE(SnapshotFile::write(QString(), "picture"));

    // Only a regular file takes a picture: nothing waits for a FIFO's reader, nothing goes into a device or a
    // folder, also through a link.
    const QString fifo = dir.filePath(QStringLiteral("fifo.png"));
    ASSERT_TRUE(makeFifo(fifo));
    const FifoPartner reader(fifo, FifoPartner::Use::writes);
    const QString linkToFifo = dir.filePath(QStringLiteral("to-fifo.png"));
    ASSERT_TRUE(QFile::link(fifo, linkToFifo));
    for (const QString& unfit : { fifo, linkToFifo, QStringLiteral("/dev/null"), dir.path() }) {
        // The text is the same whether the path is unfit itself or leads to something unfit
        // through a link.
        EXPECT_EQ(SnapshotFile::write(unfit, "picture"), QStringLiteral("not a regular file")) << unfit.toStdString();
    }
    EXPECT_FALSE(reader.used()) << "the picture went into the FIFO";
}
