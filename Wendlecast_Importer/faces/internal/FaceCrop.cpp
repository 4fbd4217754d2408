/*
 * Turns a face's fractional centre and size into a pixel square of the picture. Input is checked
 * first, the square is then placed in doubles, and rounding to whole pixels comes last.
 */
#include "FaceCrop.h"

#include <algorithm>
#include <cmath>

namespace FaceCrop {

QRect square(const ApplePerson::Face &face, QSize picture)
{
    if (picture.isEmpty())
        return {};
    // NaN fails every comparison, so the range checks below would let it through.
    const double numbers[] = {face.centerX, face.centerY, face.size};
    if (!std::all_of(std::begin(numbers), std::end(numbers),
                     [](double n) { return std::isfinite(n); }))
        return {};
    if (face.size <= 0 || face.centerX < 0 || face.centerX > 1 || face.centerY < 0
        || face.centerY > 1)
        return {};

    const double width = picture.width();
    const double height = picture.height();
    const double longer = std::max(width, height);
    const double shorter = std::min(width, height);
    // With size 0.1 in a 4000 × 3000 picture, the side is 0.1 · 4000 · 1.6 = 640. A centre at x =
    // 200 would put the left edge at -120, so it moves to 0.
    const double side = std::clamp(face.size * longer * margin, 1.0, shorter);
    // The library's origin is the bottom left, the picture's the top left.
    const double x = face.centerX * width;
    const double y = (1 - face.centerY) * height;
    const double left = std::clamp(x - side / 2, 0.0, width - side);
    const double top = std::clamp(y - side / 2, 0.0, height - side);

    // The side is at most the shorter edge, a whole number, so rounding cannot exceed it and the
    // upper bounds below stay at 0 or more.
    const int whole = std::max(1, int(std::lround(side)));
    const int column = std::clamp(int(std::lround(left)), 0, picture.width() - whole);
    const int row = std::clamp(int(std::lround(top)), 0, picture.height() - whole);
    return {column, row, whole, whole};
}

} // namespace FaceCrop
