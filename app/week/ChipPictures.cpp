#include "app/week/ChipPictures.h"

#include <QPainter>

#include <cmath>

namespace nivlet {

size_t qHash(const ChipPictures::Key& key, size_t seed) noexcept
{
    // Enough to tell chips apart; equality compares the rest.
    const ChipBodyLook& look = key.content.look;
    return qHashMulti(seed, look.title, look.rangeLabel, look.fill.rgba(), key.width, key.height, key.offsetX,
        key.offsetY, key.scale, key.content.withText);
}

ChipPictures::ChipPictures(qsizetype pixels)
    : m_pictures(pixels)
{
}

bool ChipPictures::draw(
    QPainter& painter, const QRectF& frame, const Content& content, const std::function<void(QPainter&)>& paint)
{
    if (!painter.worldTransform().isIdentity() || painter.viewTransformEnabled()) {
        return false;
    }
    const QTransform device = painter.deviceTransform();
    const double scale = device.m11();
    if (device.type() > QTransform::TxScale || scale != device.m22() || !(scale > 0)) {
        return false;
    }
    const QRectF area = device.mapRect(frame);
    // Whole device pixels, and far from the ends of int.
    constexpr double limit = 1 << 24;
    if (!(std::abs(area.left()) < limit && std::abs(area.top()) < limit && area.width() < limit
            && area.height() < limit)) {
        return false;
    }
    const QPoint origin(static_cast<int>(std::floor(area.left())), static_cast<int>(std::floor(area.top())));
    const QSize size(static_cast<int>(std::ceil(area.right())) - origin.x(),
        static_cast<int>(std::ceil(area.bottom())) - origin.y());
    const qsizetype pixels = qsizetype(size.width()) * size.height();
    // A body that would take a large share of what is kept is drawn each time: there are few of them.
    if (size.isEmpty() || pixels > m_pictures.maxCost() / 8) {
        return false;
    }
    Key key { content, frame.width(), frame.height(), scale, area.left() - origin.x(), area.top() - origin.y() };
    const QImage* picture = m_pictures.object(key);
    if (!picture) {
        auto* made = new QImage(size, QImage::Format_ARGB32_Premultiplied);
        made->fill(Qt::transparent);
        {
            QPainter onPicture(made);
            // The device's transform, moved so that the picture's first pixel is the frame's first device pixel.
            onPicture.setWorldTransform(
                QTransform(scale, 0, 0, scale, device.dx() - origin.x(), device.dy() - origin.y()));
            paint(onPicture);
        }
        picture = made;
        if (!m_pictures.insert(key, made, pixels)) {
            return false; // deleted: not kept
        }
    }
    painter.save();
    // Device pixels, one for one.
    painter.setWorldTransform(device.inverted());
    painter.drawImage(QPointF(origin), *picture);
    painter.restore();
    return true;
}

void ChipPictures::clear()
{
    m_pictures.clear();
}

} // namespace nivlet
