#pragma once

#include "ApplePerson.h"

#include <QPointF>
#include <QRect>
#include <QSize>

// Where a person's face sits in the upright render of its photo. The
// library measures a face on the photo as stored (origin bottom left),
// while the render has had the photo's EXIF orientation applied.
namespace FaceCrop {

// How much wider than the face the picture is cut, so that hair and chin
// fit into the round slot.
inline constexpr double margin = 1.6;

// The face's centre as fractions of the upright picture's width and height,
// from its top left corner. An orientation outside 1 to 8 counts as 1.
[[nodiscard]] QPointF uprightCentre(const ApplePerson::Face &face);

// The square of the upright picture, of `upright` pixels, to cut the face
// from: the face's diameter times the margin on a side, around its centre,
// shrunk and moved as far as needed to stay inside the picture. Empty when
// the picture is empty or the numbers make no sense (not finite, centre
// outside the photo, no size).
[[nodiscard]] QRect square(const ApplePerson::Face &face, QSize upright);

} // namespace FaceCrop
