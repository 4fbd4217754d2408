#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QtGlobal>

// Decodes JPEG files with the JPEG library itself rather than through Qt's
// image reader, which calls a damaged file a picture (the library's
// warnings only reach its log) and cannot bound what the library allocates.
namespace JpegDecoder {

// The part `cut` (in pixels of the whole picture) of a JPEG of `size`,
// decoded at the smallest of the library's own scales (1/8, 1/4, 1/2, 1)
// that leaves it at least `least` pixels across, or whole. A null image
// when the library fails, warns of damaged data anywhere in the file,
// finds a picture of another size, would hold more than `memory` bytes of
// coefficients, or the picture is in a colour space other than grey, YCbCr
// or RGB.
[[nodiscard]] QImage cut(QByteArrayView bytes, QSize size, QRect cut, int least, qint64 memory);

} // namespace JpegDecoder
