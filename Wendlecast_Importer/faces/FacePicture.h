#pragma once

#include "ApplePerson.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// A person's face as the list draws it: a round picture cut from the
// library's own small render of the photo. Only renders are ever read,
// never originals, and only with plain read-only opens.
namespace FacePicture {

// The largest render file and picture that are decoded at all; the
// library's renders are far smaller (about 1024 pixels on the long side).
inline constexpr qint64 largestFile = 16 * 1024 * 1024;
inline constexpr int largestSide = 8192;
// Requests for larger pictures are drawn at this size.
inline constexpr int largestPicture = 512;

// The name the image provider is installed under, and the image source
// that asks it for a face.
inline constexpr char providerName[] = "faces";
[[nodiscard]] QString source(const ApplePerson::Face &face);

// The text that names a face to the image provider: the photo's UUID and the
// face's numbers, and nothing that could lead outside the library.
[[nodiscard]] QString id(const ApplePerson::Face &face);
// The face an id names; none for anything id() could not have made, which
// includes a photo name that is not a plain UUID.
[[nodiscard]] std::optional<ApplePerson::Face> fromId(QStringView id);

// The renders that may hold the photo, in the order to try them.
[[nodiscard]] QStringList renderPaths(const QString &library, const QString &photo);

// The face cut from its render and drawn round, `side` pixels square with
// transparent corners. A null image when no render can be read: missing,
// not a regular file, empty, cut short, too large, or not a JPEG.
[[nodiscard]] QImage load(const QString &library, const ApplePerson::Face &face, int side);

} // namespace FacePicture
