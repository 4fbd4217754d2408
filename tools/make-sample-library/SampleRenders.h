#pragma once

#include <QColor>
#include <QString>
#include <QtGlobal>

#include <stdexcept>

// The small renders Photos keeps of its photos, drawn for a sample library:
// each photo gets a plain scene with a drawn face wherever the database has
// one. A render is the photo as it is shown, upright whatever the EXIF
// orientation the database keeps for it, and for an edited photo the edit
// (here cropped to another shape); the face numbers refer to that picture,
// so each face is drawn at (x, 1 − y) of it, at its size. A few photos get
// no render, or only the larger master render.
namespace SampleRenders {

struct Summary {
    qint64 small = 0;   // resources/derivatives/<c>/<uuid>_1_105_c.jpeg
    qint64 masters = 0; // only resources/derivatives/masters/<c>/<uuid>_4_5005_c.jpeg
    qint64 missing = 0; // no render at all
};

// A failed write; what() says why, in UTF-8.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The long side of every render, in pixels.
inline constexpr int longSide = 640;

// Every drawn face has a nose of this colour at its centre.
inline constexpr QRgb noseColour = qRgb(235, 120, 150);

// Draws the renders of every photo in the library's database, which it only
// reads. Throws Failure.
Summary write(const QString &library);

} // namespace SampleRenders
