#pragma once

#include "ApplePerson.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// A person's face as the list draws it: a round picture cut from the
// library's own small render of a photo the person is on. Only renders are
// ever read, never originals, and only with plain read-only opens.
namespace FacePicture {

// The largest render file and picture that are decoded at all; the
// library's renders are far smaller (about 1024 pixels on the long side).
inline constexpr qint64 largestFile = 16 * 1024 * 1024;
inline constexpr int largestSide = 8192;
// What a render may ask of the decoder. Every render Photos writes is a
// baseline JPEG of one scan, which is decoded a few rows at a time. A
// progressive one, or one in several scans, is held whole as coefficients
// until its last scan: it is decoded only up to about a megapixel (4 MiB
// of coefficients), and a file of many scans, each costing a pass over
// the whole picture, not at all.
inline constexpr int mostScans = 32;
inline constexpr qint64 largestCoefficients = 4 * 1024 * 1024;
// Requests for larger pictures are drawn at this size.
inline constexpr int largestPicture = 512;

// The name the image provider is installed under, and the image source
// that asks it for a person's face.
inline constexpr char providerName[] = "faces";
[[nodiscard]] QString source(const QList<ApplePerson::Face> &faces);

// The text that names a person's faces to the image provider: for each,
// in order, the photo's UUID and the face's numbers, and nothing that could
// lead outside the library.
[[nodiscard]] QString id(const QList<ApplePerson::Face> &faces);
// The faces an id names; none for anything id() could not have made, which
// includes a photo name that is not a plain UUID, no face, or more than
// ApplePerson::mostFaces.
[[nodiscard]] std::optional<QList<ApplePerson::Face>> fromId(QStringView id);

// The renders that may hold the photo, in the order to try them.
[[nodiscard]] QStringList renderPaths(const QString &library, const QString &photo);

// The first of the faces whose photo has a render that can be read, cut
// from it and drawn round, `side` pixels square with transparent corners.
// A null image when none has: a render missing, not a regular file, empty,
// cut short or damaged, too large, asking too much of the decoder, or not
// a JPEG.
[[nodiscard]] QImage load(const QString &library, const QList<ApplePerson::Face> &faces, int side);

} // namespace FacePicture
