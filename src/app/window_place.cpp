// SPDX-License-Identifier: Apache-2.0
#include "app/window_place.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {

// Far beyond any desktop, and small enough that no later sum of a
// coordinate and a size overflows.
constexpr int64_t CoordinateLimit = 1 << 24;

int64_t Clamp(int64_t v, int64_t lo, int64_t hi)
{
    return std::max(lo, std::min(v, hi));
}

// How far the point is from the area, squared (0 inside it); a double, as
// the square of a distance between 32-bit coordinates may exceed 63 bits.
double DistanceSquared(int64_t x, int64_t y, const QRect &area)
{
    const int64_t dx = x < area.left() ? area.left() - x : x > area.right() ? x - area.right() : 0;
    const int64_t dy = y < area.top() ? area.top() - y : y > area.bottom() ? y - area.bottom() : 0;
    return double(dx) * double(dx) + double(dy) * double(dy);
}

bool HoldIsOn(int64_t left, int64_t top, const QRect &area)
{
    return left >= area.left() && top >= area.top() && left + HoldWidth - 1 <= area.right() &&
           top + HoldHeight - 1 <= area.bottom();
}

} // namespace

QPoint PlaceOnScreens(int32_t left, int32_t top, QSize frame, const QList<QRect> &screens)
{
    const int64_t x = left;
    const int64_t y = top;
    const auto usable = [](const QRect &a) { return a.width() > 0 && a.height() > 0; };
    const QRect *nearest = nullptr;
    double best = 0;
    for (const QRect &area : screens) {
        if (!usable(area))
            continue;
        if (HoldIsOn(x, y, area))
            return {static_cast<int>(x), static_cast<int>(y)};
        const double d = DistanceSquared(x, y, area);
        if (!nearest || d < best) {
            nearest = &area;
            best = d;
        }
    }
    if (!nearest)
        return {static_cast<int>(Clamp(x, -CoordinateLimit, CoordinateLimit)),
                static_cast<int>(Clamp(y, -CoordinateLimit, CoordinateLimit))};
    // As close to the stored place as the whole frame allows, and never
    // with the title bar above or left of the screen.
    const QRect &a = *nearest;
    const int64_t w = std::max(frame.width(), HoldWidth);
    const int64_t h = std::max(frame.height(), HoldHeight);
    const int64_t nx = Clamp(x, a.left(), std::max<int64_t>(a.left(), a.left() + a.width() - w));
    const int64_t ny = Clamp(y, a.top(), std::max<int64_t>(a.top(), a.top() + a.height() - h));
    return {static_cast<int>(nx), static_cast<int>(ny)};
}

QList<QRect> AvailableScreenAreas()
{
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return areas;
}
