#include "PhotoThumbnail.h"

#include "FacePicture.h"
#include "FileSystem.h"
#include "JpegDecoder.h"
#include "JpegSurvey.h"


#include <algorithm>

namespace PhotoThumbnail {

namespace {

constexpr QStringView prefix = u"photo/";

// The middle square of the upright render, decoded small, within the same
// bounds as the faces: what the decoder may spend is settled from the
// file's markers before it starts.
QImage decode(const QByteArray &bytes, int side)
{
    const std::optional<JpegSurvey> survey = JpegSurvey::of(bytes);
    if (!survey || survey->scans > FacePicture::mostScans)
        return {};
    const QSize size = survey->size;
    if (size.width() > FacePicture::largestSide || size.height() > FacePicture::largestSide)
        return {};
    if (survey->buffered() && survey->coefficientBytes > FacePicture::largestCoefficients)
        return {};
    const int edge = std::min(size.width(), size.height());
    const QRect middle((size.width() - edge) / 2, (size.height() - edge) / 2, edge, edge);
    // The decoder's own buffers come on top of the coefficients.
    const QImage square = JpegDecoder::cut(bytes, size, middle, side,
                                           2 * FacePicture::largestCoefficients);
    if (square.isNull())
        return {};
    return square.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

QString source(const QString &photo)
{
    return QStringLiteral("image://") + QLatin1String(FacePicture::providerName) + QLatin1Char('/')
           + prefix.toString() + photo;
}

std::optional<QString> fromId(QStringView id)
{
    if (!id.startsWith(prefix))
        return std::nullopt;
    // renderPaths refuses anything but a plain UUID, so a name like this
    // never leads outside the library.
    return id.mid(prefix.size()).toString();
}

bool hasRender(const QString &library, const QString &photo)
{
    const QStringList paths = FacePicture::renderPaths(library, photo);
    return std::any_of(paths.cbegin(), paths.cend(), [](const QString &path) {
        return FileSystem::entryAt(path) == FileSystem::Entry::file;
    });
}

QStringList pick(const QString &library, const QStringList &photos, int count,
                 const std::atomic<bool> &cancelled)
{
    QStringList withRender;
    QStringList without;
    for (const QString &photo : photos) {
        if (withRender.size() >= count)
            break;
        if (cancelled.load())
            return {};
        if (hasRender(library, photo))
            withRender.append(photo);
        else if (without.size() < count)
            without.append(photo);
    }
    return (withRender + without).mid(0, count);
}

QImage load(const QString &library, const QString &photo, int side)
{
    side = std::clamp(side, 1, FacePicture::largestPicture);
    for (const QString &path : FacePicture::renderPaths(library, photo)) {
        const std::optional<QByteArray> bytes = FileSystem::readRegularFile(
            path, FacePicture::largestFile);
        if (!bytes)
            continue;
        QImage picture = decode(*bytes, side);
        if (!picture.isNull())
            return picture;
    }
    return {};
}

} // namespace PhotoThumbnail
