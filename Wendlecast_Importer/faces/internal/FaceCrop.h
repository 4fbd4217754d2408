#pragma once

#include "ApplePerson.h"

#include <QRect>
#include <QSize>

// Where a person's face sits in the library's render of its photo. The
// library measures a face on the picture as it is shown, and the render is
// that picture: upright, and for an edited photo the edit. So the face's
// centre is at (x · width, (1 − y) · height) of the render whatever the
// photo's EXIF orientation, and the orientation plays no part.
namespace FaceCrop {

// How much wider than the face the picture is cut, so that hair and chin
// fit into the round slot.
inline constexpr double margin = 1.6;

// The square of the render, of `picture` pixels, to cut the face from: the
// face's diameter times the margin on a side, around its centre, shrunk and
// moved as far as needed to stay inside the picture. Empty when the picture
// is empty or the numbers make no sense (not finite, centre outside the
// photo, no size).
[[nodiscard]] QRect square(const ApplePerson::Face &face, QSize picture);

} // namespace FaceCrop
