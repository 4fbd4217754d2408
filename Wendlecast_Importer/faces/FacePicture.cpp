#include "FacePicture.h"

#include "FaceCrop.h"
#include "FileSystem.h"

#include <QBuffer>
#include <QImageReader>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace FacePicture {

namespace {

// Photos names photos by upper-case 8-4-4-4-12 UUIDs; anything with other
// characters (a separator, a dot) could reach outside the library.
bool isPlainUuid(QStringView photo)
{
    if (photo.isEmpty() || photo.size() > 64)
        return false;
    return std::all_of(photo.begin(), photo.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')
               || c == u'-';
    });
}

// A complete JPEG starts with its start-of-image marker and ends with its
// end-of-image marker. The decoder would fill a file cut short with grey
// and call it a picture, so the end is looked for first. Entropy-coded data
// never holds FF D9, so finding it near the end means the picture ended.
bool looksComplete(const QByteArray &bytes)
{
    if (!bytes.startsWith(QByteArrayLiteral("\xFF\xD8\xFF")))
        return false;
    constexpr qsizetype tail = 4096;
    const qsizetype from = std::max<qsizetype>(0, bytes.size() - tail);
    return bytes.lastIndexOf(QByteArrayLiteral("\xFF\xD9")) >= from;
}

QImage round(const QImage &square, int side)
{
    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, side, side));
    painter.setClipPath(circle);
    painter.drawImage(QRect(0, 0, side, side), square);
    return picture;
}

QImage decode(const QByteArray &bytes, const ApplePerson::Face &face, int side)
{
    if (!looksComplete(bytes))
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, QByteArrayLiteral("jpeg"));
    // The renders are upright already; the face's numbers were turned to
    // match them by the crop.
    reader.setAutoTransform(false);
    const QSize upright = reader.size();
    if (upright.isEmpty() || upright.width() > largestSide || upright.height() > largestSide)
        return {};
    const QRect cut = FaceCrop::square(face, upright);
    if (cut.isEmpty())
        return {};
    // The decoder reads only the cut and scales it down while decoding.
    reader.setClipRect(cut);
    reader.setScaledSize(QSize(side, side));
    const QImage square = reader.read();
    if (square.isNull())
        return {};
    return round(square, side);
}

} // namespace

QString source(const ApplePerson::Face &face)
{
    return QStringLiteral("image://") + QLatin1String(providerName) + QLatin1Char('/') + id(face);
}

QString id(const ApplePerson::Face &face)
{
    const auto number = [](double value) {
        return QString::number(value, 'g', QLocale::FloatingPointShortest);
    };
    return face.photo + QLatin1Char('/') + number(face.centerX) + QLatin1Char('/')
           + number(face.centerY) + QLatin1Char('/') + number(face.size) + QLatin1Char('/')
           + QString::number(face.orientation);
}

std::optional<ApplePerson::Face> fromId(QStringView id)
{
    const QList<QStringView> parts = id.split(u'/');
    if (parts.size() != 5 || !isPlainUuid(parts.at(0)))
        return std::nullopt;
    ApplePerson::Face face;
    face.photo = parts.at(0).toString();
    bool ok[4] = {};
    face.centerX = parts.at(1).toDouble(&ok[0]);
    face.centerY = parts.at(2).toDouble(&ok[1]);
    face.size = parts.at(3).toDouble(&ok[2]);
    face.orientation = parts.at(4).toInt(&ok[3]);
    if (!std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }))
        return std::nullopt;
    return face;
}

QStringList renderPaths(const QString &library, const QString &photo)
{
    if (!isPlainUuid(photo))
        return {};
    const QString first = photo.left(1);
    return {
        FileSystem::appending(
            library, QStringLiteral("resources/derivatives/%1/%2_1_105_c.jpeg").arg(first, photo)),
        FileSystem::appending(
            library,
            QStringLiteral("resources/derivatives/masters/%1/%2_4_5005_c.jpeg").arg(first, photo)),
    };
}

QImage load(const QString &library, const ApplePerson::Face &face, int side)
{
    side = std::clamp(side, 1, largestPicture);
    for (const QString &path : renderPaths(library, face.photo)) {
        const std::optional<QByteArray> bytes = FileSystem::readRegularFile(path, largestFile);
        if (!bytes)
            continue;
        QImage picture = decode(*bytes, face, side);
        if (!picture.isNull())
            return picture;
    }
    return {};
}

} // namespace FacePicture
