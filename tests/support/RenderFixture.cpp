#include "RenderFixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>

namespace RenderFixture {

namespace {

bool isMarker(QRgb pixel)
{
    // JPEG blurs the colours a little; the background has hardly any red.
    return qRed(pixel) > 150 && qGreen(pixel) < 110 && qBlue(pixel) < 110;
}

// An APP1 segment holding a big-endian TIFF header and one IFD with the
// orientation tag (0x0112, SHORT, one value).
QByteArray exifOrientation(int orientation)
{
    QByteArray tiff = QByteArrayLiteral("MM\x00\x2A\x00\x00\x00\x08"
                                        "\x00\x01"                         // one entry
                                        "\x01\x12\x00\x03\x00\x00\x00\x01" // tag, type, count
                                        "\x00\x00\x00\x00"                 // value, padded
                                        "\x00\x00\x00\x00");               // no next IFD
    tiff[19] = char(orientation);
    const QByteArray payload = QByteArrayLiteral("Exif\x00\x00") + tiff;
    const int length = int(payload.size()) + 2;
    QByteArray segment = QByteArrayLiteral("\xFF\xE1");
    segment.append(char(length >> 8)).append(char(length & 0xFF));
    return segment + payload;
}

} // namespace

QImage withMarker(QSize size, QPointF centre, int radius, const QColor &colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(background);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QPointF(centre.x() * size.width(), (1 - centre.y()) * size.height()),
                        radius, radius);
    return picture;
}

QByteArray jpeg(const QImage &picture, int orientation)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, QByteArrayLiteral("jpeg"));
    writer.setQuality(95);
    writer.write(picture);
    buffer.close();
    if (orientation != 1)
        bytes.insert(2, exifOrientation(orientation)); // right after the start-of-image marker
    return bytes;
}

QString path(const QString &library, const QString &photo, Kind kind)
{
    const QString first = photo.left(1);
    const QString folder = kind == Kind::small
                               ? library + QStringLiteral("/resources/derivatives/") + first
                               : library + QStringLiteral("/resources/derivatives/masters/")
                                     + first;
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + photo
           + (kind == Kind::small ? QStringLiteral("_1_105_c.jpeg")
                                  : QStringLiteral("_4_5005_c.jpeg"));
}

QString write(const QString &library, const QString &photo, const QByteArray &bytes, Kind kind)
{
    const QString file = path(library, photo, kind);
    QFile out(file);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(bytes);
    return file;
}

QPointF markerCentre(const QImage &picture)
{
    double x = 0;
    double y = 0;
    qint64 count = 0;
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < pixels.height(); ++row) {
        for (int column = 0; column < pixels.width(); ++column) {
            const QRgb pixel = pixels.pixel(column, row);
            if (qAlpha(pixel) < 200 || !isMarker(pixel))
                continue;
            x += column + 0.5;
            y += row + 0.5;
            ++count;
        }
    }
    if (count == 0)
        return {-1, -1};
    return {x / double(count), y / double(count)};
}

} // namespace RenderFixture
