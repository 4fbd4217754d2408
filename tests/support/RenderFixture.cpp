/*
 * Draws a test picture, encodes it as JPEG, stores it under a library folder and finds the marker
 * again in a picture. Positions go in as fractions from the bottom left and come out of
 * markerCentre() as pixels from the top left, so a test has to convert before comparing them. The
 * progressive encoder calls libjpeg directly because it sets its own scan script.
 */
#include "RenderFixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cstdio> // jpeglib.h uses FILE without including it
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace RenderFixture {

namespace {

// The default marker (230, 40, 30) passes all three limits; the background (40, 90, 200) fails on
// red and blue.
bool isMarker(QRgb pixel)
{
    // JPEG blurs the colours a little; the background has hardly any red.
    return qRed(pixel) > 150 && qGreen(pixel) < 110 && qBlue(pixel) < 110;
}

// Only a fault in the fixture itself gets here.
[[noreturn]] void refuse(j_common_ptr info)
{
    // libjpeg requires that an error_exit handler never return; qFatal ends the process.
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    qFatal("The JPEG library refused a fixture: %s", text);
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
    // Image rows count downwards, so the height is flipped: 0.25 in a picture 400 pixels high is
    // drawn at row 300.
    painter.drawEllipse(QPointF(centre.x() * size.width(), (1 - centre.y()) * size.height()),
                        radius, radius);
    return picture;
}

QByteArray jpeg(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, QByteArrayLiteral("jpeg"));
    writer.setQuality(95);
    writer.write(picture);
    return bytes;
}

QByteArray progressiveJpeg(const QImage &picture, int scans)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // Set before jpeg_create_compress, which can already report an error through it.
    info.err = jpeg_std_error(&errors);
    errors.error_exit = refuse;
    jpeg_create_compress(&info);
    unsigned char *out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);

    std::vector<jpeg_scan_info> script;
    // The DC scan comes first, as progressive JPEG requires, and may interleave all three
    // components; an AC scan may hold only one.
    script.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 0});
    // Each component has 63 AC coefficients, so 189 bands and the DC scan make the limit of 190.
    const int bands = std::clamp(scans, 2, 1 + 3 * 63) - 1;
    for (int component = 0; component < 3; ++component) {
        const int own = bands / 3 + (component < bands % 3 ? 1 : 0);
        // With 8 scans there are 7 bands, and component 0 gets 3 of them: coefficients 1 to 21, 22
        // to 42 and 43 to 63, without gap or overlap.
        for (int band = 0; band < own; ++band)
            script.push_back(
                {1, {component, 0, 0, 0}, 1 + 63 * band / own, 63 * (band + 1) / own, 0, 0});
    }
    // Only a pointer is kept, so the script must stay alive and unchanged until compression
    // finishes.
    info.scan_info = script.data();
    info.num_scans = int(script.size());

    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row[] = {const_cast<uchar *>(rgb.constScanLine(int(info.next_scanline)))};
        jpeg_write_scanlines(&info, row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Copies the bytes, since the buffer libjpeg allocated is freed next.
    const QByteArray bytes(reinterpret_cast<const char *>(out), qsizetype(outSize));
    std::free(out);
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
            // Half a pixel is added to measure from pixel centres: a lone marked pixel in column
            // 10 gives 10.5.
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
