#include "FacePicture.h"

#include "FaceCrop.h"
#include "FileSystem.h"
#include "JpegDecoder.h"
#include "JpegSurvey.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace FacePicture {

namespace {

// Each face in an id: the photo and three numbers.
constexpr qsizetype partsPerFace = 4;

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

QImage round(const QImage &square, int side)
{
    // Scaled first: drawing a picture eight times the size straight into
    // the circle would pick pixels rather than average them.
    const QImage scaled = square.scaled(side, side, Qt::IgnoreAspectRatio,
                                        Qt::SmoothTransformation);
    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, side, side));
    painter.setClipPath(circle);
    painter.drawImage(QPoint(0, 0), scaled);
    return picture;
}

// What the decoder may spend is settled from the file's markers before it
// starts: the renders are upright, in the picture the face's numbers
// refer to, so nothing in the file but its size is needed for the cut.
QImage decode(const QByteArray &bytes, const ApplePerson::Face &face, int side)
{
    const std::optional<JpegSurvey> survey = JpegSurvey::of(bytes);
    if (!survey || survey->scans > mostScans)
        return {};
    const QSize size = survey->size;
    if (size.width() > largestSide || size.height() > largestSide)
        return {};
    if (survey->buffered() && survey->coefficientBytes > largestCoefficients)
        return {};
    const QRect cut = FaceCrop::square(face, size);
    if (cut.isEmpty())
        return {};
    // The decoder's own buffers come on top of the coefficients.
    const QImage square = JpegDecoder::cut(bytes, size, cut, side, 2 * largestCoefficients);
    if (square.isNull())
        return {};
    return round(square, side);
}

} // namespace

QString source(const QList<ApplePerson::Face> &faces)
{
    return QStringLiteral("image://") + QLatin1String(providerName) + QLatin1Char('/') + id(faces);
}

QString id(const QList<ApplePerson::Face> &faces)
{
    const auto number = [](double value) {
        return QString::number(value, 'g', QLocale::FloatingPointShortest);
    };
    QStringList parts;
    parts.reserve(faces.size() * partsPerFace);
    for (const ApplePerson::Face &face : faces)
        parts << face.photo << number(face.centerX) << number(face.centerY) << number(face.size);
    return parts.join(QLatin1Char('/'));
}

std::optional<QList<ApplePerson::Face>> fromId(QStringView id)
{
    const QList<QStringView> parts = id.split(u'/');
    const qsizetype count = parts.size() / partsPerFace;
    if (parts.size() % partsPerFace != 0 || count < 1 || count > ApplePerson::mostFaces)
        return std::nullopt;
    QList<ApplePerson::Face> faces;
    for (qsizetype at = 0; at < parts.size(); at += partsPerFace) {
        if (!isPlainUuid(parts.at(at)))
            return std::nullopt;
        ApplePerson::Face face;
        face.photo = parts.at(at).toString();
        bool ok[3] = {};
        face.centerX = parts.at(at + 1).toDouble(&ok[0]);
        face.centerY = parts.at(at + 2).toDouble(&ok[1]);
        face.size = parts.at(at + 3).toDouble(&ok[2]);
        if (!std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }))
            return std::nullopt;
        faces.append(face);
    }
    return faces;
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

QImage load(const QString &library, const QList<ApplePerson::Face> &faces, int side)
{
    side = std::clamp(side, 1, largestPicture);
    for (const ApplePerson::Face &face : faces) {
        for (const QString &path : renderPaths(library, face.photo)) {
            const std::optional<QByteArray> bytes = FileSystem::readRegularFile(path, largestFile);
            if (!bytes)
                continue;
            QImage picture = decode(*bytes, face, side);
            if (!picture.isNull())
                return picture;
        }
    }
    return {};
}

} // namespace FacePicture
