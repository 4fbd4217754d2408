#include "FaceCrop.h"

#include <algorithm>
#include <cmath>

namespace FaceCrop {

QPointF uprightCentre(const ApplePerson::Face &face)
{
    // The stored picture's own top-left fractions.
    const double u = face.centerX;
    const double v = 1 - face.centerY;
    // Each orientation is the transform that turns the stored picture
    // upright: 2 mirrors it, 3 turns it half round, 4 flips it, 6 turns it a
    // quarter clockwise, 8 a quarter anticlockwise, 5 and 7 mirror across a
    // diagonal.
    switch (face.orientation) {
    case 2:
        return {1 - u, v};
    case 3:
        return {1 - u, 1 - v};
    case 4:
        return {u, 1 - v};
    case 5:
        return {v, u};
    case 6:
        return {1 - v, u};
    case 7:
        return {1 - v, 1 - u};
    case 8:
        return {v, 1 - u};
    default:
        return {u, v};
    }
}

QRect square(const ApplePerson::Face &face, QSize upright)
{
    if (upright.isEmpty())
        return {};
    const double numbers[] = {face.centerX, face.centerY, face.size};
    if (!std::all_of(std::begin(numbers), std::end(numbers),
                     [](double n) { return std::isfinite(n); }))
        return {};
    if (face.size <= 0 || face.centerX < 0 || face.centerX > 1 || face.centerY < 0
        || face.centerY > 1)
        return {};

    const double width = upright.width();
    const double height = upright.height();
    const double longer = std::max(width, height);
    const double shorter = std::min(width, height);
    const double side = std::clamp(face.size * longer * margin, 1.0, shorter);
    const QPointF centre = uprightCentre(face);
    const double left = std::clamp(centre.x() * width - side / 2, 0.0, width - side);
    const double top = std::clamp(centre.y() * height - side / 2, 0.0, height - side);

    const int whole = std::max(1, int(std::lround(side)));
    const int x = std::clamp(int(std::lround(left)), 0, upright.width() - whole);
    const int y = std::clamp(int(std::lround(top)), 0, upright.height() - whole);
    return {x, y, whole, whole};
}

} // namespace FaceCrop
