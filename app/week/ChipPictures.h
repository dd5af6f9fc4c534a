#pragma once

#include "app/week/ChipBodyLook.h"

#include <QCache>
#include <QImage>
#include <QRectF>

#include <functional>
#include <optional>

class QPainter;

namespace nivlet {

// The bodies of a week's chips (the fill and, over an opaque fill, the texts) as pictures in device pixels, kept
// between paints: a chip is painted again on every hover, selection and tick of the clock, and filling its rounded
// shape and laying out its text costs many times what copying its pixels does. A picture is made at the chip's
// offset within a device pixel and copied pixel for pixel, so it shows exactly what drawing the chip there shows.
// Bounded by the pixels kept; the least recently used go first. Main thread only.
class ChipPictures {
public:
    static constexpr qsizetype defaultPixels = qsizetype { 8 } * 1024 * 1024;

    explicit ChipPictures(qsizetype pixels = defaultPixels);

    // What a body shows, besides its size and place.
    struct Content {
        ChipBodyLook look;
        std::optional<double> repeatTitleAt;
        bool withText = false;

        friend bool operator==(const Content&, const Content&) = default;
    };

    // Copies the picture of the body in `frame` onto the painter's device, made by `paint` (which draws in the
    // painter's logical coordinates) the first time. False when the painter cannot take a picture (a world transform,
    // a rotation) or the body is too large to keep: then the caller draws it itself.
    bool draw(
        QPainter& painter, const QRectF& frame, const Content& content, const std::function<void(QPainter&)>& paint);

    void clear();

private:
    struct Key {
        Content content;
        double width = 0; // the frame's size, in points
        double height = 0;
        double scale = 1; // device pixels a point
        double offsetX = 0; // the frame's offset within its first device pixel
        double offsetY = 0;

        friend bool operator==(const Key&, const Key&) = default;
    };
    friend size_t qHash(const Key& key, size_t seed) noexcept;

    QCache<Key, QImage> m_pictures;
};

} // namespace nivlet
