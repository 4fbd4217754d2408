#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>

// Pictures of the kind the library keeps as small renders, made in code: a
// plain background with one round marker, written where Photos puts its
// renders.
namespace RenderFixture {

enum class Kind {
    small,  // resources/derivatives/<c>/<uuid>_1_105_c.jpeg
    master, // resources/derivatives/masters/<c>/<uuid>_4_5005_c.jpeg
};

inline const QColor background{40, 90, 200};
inline const QColor marker{230, 40, 30};

// A picture of `size` with a marker of `radius` pixels centred at `centre`,
// given as fractions with the origin at the bottom left, as the library
// gives a face's centre. A marker of another colour tells faces apart.
[[nodiscard]] QImage withMarker(QSize size, QPointF centre, int radius,
                                const QColor &colour = marker);

// Baseline JPEG bytes of the picture, in one scan, as Photos writes its renders.
[[nodiscard]] QByteArray jpeg(const QImage &picture);

// Progressive JPEG bytes of the picture in `scans` scans (2 to 190): the
// DC coefficients of every component in one, then each component's AC
// coefficients in bands.
[[nodiscard]] QByteArray progressiveJpeg(const QImage &picture, int scans);

// The render's path in the library, with its folders created.
[[nodiscard]] QString path(const QString &library, const QString &photo, Kind kind = Kind::small);

// Writes `bytes` as the photo's render; returns its path.
QString write(const QString &library, const QString &photo, const QByteArray &bytes,
              Kind kind = Kind::small);

// The centre of the marker-coloured pixels of a picture, in pixels; (-1, -1)
// when there are none.
[[nodiscard]] QPointF markerCentre(const QImage &picture);

} // namespace RenderFixture
