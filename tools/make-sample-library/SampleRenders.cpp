#include "SampleRenders.h"

#include "FacePicture.h"
#include "FileSystem.h"
#include "SqliteConnection.h"
#include "SqliteStatement.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QPainter>
#include <QSize>
#include <QtConcurrentMap>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>

namespace SampleRenders {

namespace {

struct Face {
    double centerX = 0;
    double centerY = 0;
    double size = 0;
    qint64 person = 0; // 0: nobody named
    int detectionType = 1;
};

struct Photo {
    qint64 key = 0;
    QString uuid;
    QSize shown; // ZWIDTH × ZHEIGHT: the photo upright, as taken
    bool edited = false;
    QList<Face> faces;
};

QList<Photo> readPhotos(const QString &library)
{
    const QString database = FileSystem::photosDatabase(library);
    const SqliteConnection db = SqliteConnection::openReadOnly(database, false);
    // Each photo's key faces come last, so that they are drawn over any
    // other face they overlap: the list shows them.
    const SqliteStatement query = SqliteStatement::prepare(
        db.get(), "SELECT a.Z_PK, a.ZUUID, IFNULL(a.ZWIDTH, 0), IFNULL(a.ZHEIGHT, 0), "
                  "IFNULL(a.ZHASADJUSTMENTS, 0), f.ZCENTERX, f.ZCENTERY, f.ZSIZE, "
                  "IFNULL(f.ZPERSONFORFACE, 0), IFNULL(p.ZDETECTIONTYPE, 1) "
                  "FROM ZASSET a LEFT JOIN ZDETECTEDFACE f ON f.ZASSETFORFACE = a.Z_PK "
                  "LEFT JOIN ZPERSON p ON p.Z_PK = f.ZPERSONFORFACE "
                  "ORDER BY a.Z_PK, IFNULL(p.ZKEYFACE = f.Z_PK, 0), f.Z_PK");
    if (!query)
        throw Failure("Reading the sample library failed: " + db.errorMessage().toStdString());
    QList<Photo> photos;
    sqlite3_stmt *s = query.get();
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(s)) == SQLITE_ROW) {
        const qint64 key = sqlite3_column_int64(s, 0);
        if (photos.isEmpty() || photos.last().key != key)
            photos.append({key,
                           query.text(1),
                           {sqlite3_column_int(s, 2), sqlite3_column_int(s, 3)},
                           sqlite3_column_int(s, 4) != 0,
                           {}});
        if (sqlite3_column_type(s, 5) == SQLITE_NULL)
            continue;
        photos.last().faces.append({sqlite3_column_double(s, 5), sqlite3_column_double(s, 6),
                                    sqlite3_column_double(s, 7), sqlite3_column_int64(s, 8),
                                    sqlite3_column_int(s, 9)});
    }
    if (step != SQLITE_DONE)
        throw Failure("Reading the sample library failed: " + db.errorMessage().toStdString());
    return photos;
}

// A colour of each person's own, so the list shows different faces.
QColor personColour(qint64 person, int which)
{
    static const QColor skins[] = {{241, 194, 160}, {224, 172, 105}, {198, 134, 66},
                                   {141, 85, 36},   {255, 219, 172}, {170, 110, 70}};
    static const QColor furs[] = {{120, 80, 40}, {60, 60, 60}, {230, 200, 150}, {200, 120, 50}};
    static const QColor hairs[] = {{40, 30, 20}, {110, 60, 20}, {230, 200, 110}, {160, 50, 20},
                                   {90, 90, 90}, {20, 20, 20},  {200, 160, 90},  {60, 40, 30}};
    if (person == 0)
        return QColor(190, 190, 190);
    const auto pick = [person](const auto &pool) {
        return pool[std::size_t(person) % std::size(pool)];
    };
    switch (which) {
    case 0:
        return pick(skins);
    case 1:
        return pick(furs);
    default:
        return pick(hairs);
    }
}

// A face one unit across, centred on the origin, its top towards -y.
void drawFace(QPainter &painter, const Face &face)
{
    painter.setPen(Qt::NoPen);
    const bool animal = face.detectionType == 3 || face.detectionType == 4;
    const QColor skin = personColour(face.person, animal ? 1 : 0);
    const QColor hair = personColour(face.person, 2);
    if (face.detectionType == 4) { // a cat's pointed ears
        painter.setBrush(skin.darker(120));
        painter.drawPolygon(QPolygonF{{-0.45, -0.2}, {-0.35, -0.62}, {-0.1, -0.4}});
        painter.drawPolygon(QPolygonF{{0.45, -0.2}, {0.35, -0.62}, {0.1, -0.4}});
    } else if (face.detectionType == 3) { // a dog's hanging ears
        painter.setBrush(skin.darker(140));
        painter.drawEllipse(QRectF(-0.62, -0.35, 0.3, 0.6));
        painter.drawEllipse(QRectF(0.32, -0.35, 0.3, 0.6));
    } else {
        painter.setBrush(hair);
        painter.drawEllipse(QRectF(-0.56, -0.6, 1.12, 0.9));
    }
    painter.setBrush(skin);
    painter.drawEllipse(QRectF(-0.45, -0.45, 0.9, 0.95));
    painter.setBrush(QColor(30, 30, 30));
    painter.drawEllipse(QRectF(-0.25, -0.15, 0.12, 0.12));
    painter.drawEllipse(QRectF(0.13, -0.15, 0.12, 0.12));
    // A pink nose right at the face's centre, where the list's cut is centred.
    painter.setBrush(QColor(noseColour));
    painter.drawEllipse(QPointF(0, 0), 0.1, 0.1);
    painter.setPen(QPen(QColor(120, 40, 40), 0.05, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(QRectF(-0.2, 0.0, 0.4, 0.3), 200 * 16, 140 * 16);
}

// The render's size: the photo as shown, its longer side `longSide`. An
// edit here crops the photo to five by four.
QSize renderSize(const Photo &photo)
{
    const QSize shown = photo.shown.isEmpty() ? QSize(4, 3) : photo.shown;
    QSize size = shown.scaled(longSide, longSide, Qt::KeepAspectRatio);
    if (photo.edited) {
        if (size.width() >= size.height())
            size.setHeight(size.width() * 4 / 5);
        else
            size.setWidth(size.height() * 4 / 5);
    }
    return size;
}

// The render as Photos keeps it, with each face at its centre and size.
QImage drawn(const Photo &photo)
{
    const QSize size = renderSize(photo);
    QImage picture(size, QImage::Format_RGB32);
    const auto tone = [&](int shift) {
        return QColor::fromHsv(int((photo.key * 47 + shift) % 360), 60, 200);
    };
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, tone(0));
    sky.setColorAt(1, tone(40).darker(130));
    painter.fillRect(picture.rect(), sky);

    const double longer = std::max(size.width(), size.height());
    for (const Face &face : photo.faces) {
        painter.save();
        painter.translate(face.centerX * size.width(), (1 - face.centerY) * size.height());
        painter.scale(face.size * longer, face.size * longer);
        drawFace(painter, face);
        painter.restore();
    }
    return picture;
}

// Which render a photo gets, by its UUID: most the small one, some only the
// master, some none. Its first digits are random already, and the same in
// every run, which qHash is not: it differs from one process to the next.
enum class Render { small, master, none };
Render renderFor(const Photo &photo)
{
    const uint roll = photo.uuid.left(8).toUInt(nullptr, 16) % 100;
    return roll < 82 ? Render::small : roll < 90 ? Render::master : Render::none;
}

} // namespace

Summary write(const QString &library)
{
    QList<Photo> photos;
    try {
        photos = readPhotos(library);
    } catch (const std::exception &failure) {
        throw Failure(failure.what());
    }

    Summary summary;
    for (const Photo &photo : photos) {
        switch (renderFor(photo)) {
        case Render::small:
            ++summary.small;
            break;
        case Render::master:
            ++summary.masters;
            break;
        case Render::none:
            ++summary.missing;
            break;
        }
    }

    std::atomic<bool> failed = false;
    QtConcurrent::blockingMap(photos, [&](const Photo &photo) {
        const Render render = renderFor(photo);
        if (render == Render::none || failed.load())
            return;
        const QImage picture = drawn(photo);
        const QString path =
            FacePicture::renderPaths(library, photo.uuid).value(render == Render::small ? 0 : 1);
        QImageWriter writer(path, QByteArrayLiteral("jpeg"));
        writer.setQuality(80);
        if (!QDir().mkpath(QFileInfo(path).path()) || !writer.write(picture))
            failed = true;
    });
    if (failed)
        throw Failure("Couldn't write the sample photos' renders into " + library.toStdString()
                      + "/resources.");
    return summary;
}

} // namespace SampleRenders
