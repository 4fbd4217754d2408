// Hands each input to the reader as a library's database file. The reader
// must end either in a Failure that says why or in a list that keeps the
// reader's promises; anything else stops the fuzzer.
#include "FileSystem.h"
#include "PhotosDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct Library {
    QTemporaryDir root; // removed when the fuzzer exits
    QString package = root.filePath(QStringLiteral("Photos Library.photoslibrary"));
    QString database = FileSystem::photosDatabase(package);
    QByteArray nativeDatabase = QFile::encodeName(database);
};

Library &library()
{
    static Library instance;
    return instance;
}

void require(bool condition, const char *promise)
{
    if (condition)
        return;
    std::fprintf(stderr, "reader broke a promise: %s\n", promise);
    std::abort();
}

void writeDatabase(const uint8_t *data, size_t size)
{
    // An earlier input may have made SQLite create these next to the file.
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        ::unlink((library().nativeDatabase + suffix).constData());
    const int fd = ::open(library().nativeDatabase.constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    require(fd >= 0, "the fuzzer can write its database file");
    for (size_t done = 0; done < size;) {
        const ssize_t written = ::write(fd, data + done, size - done);
        require(written > 0, "the fuzzer can write its database file");
        done += size_t(written);
    }
    ::close(fd);
}

void check(const QList<ApplePerson> &people)
{
    QSet<qint64> ids;
    for (qsizetype i = 0; i < people.size(); ++i) {
        const ApplePerson &person = people.at(i);
        require(!ids.contains(person.id), "ids are distinct");
        ids.insert(person.id);
        require(!person.photos.isEmpty(), "every record has a photo");
        const QSet<QString> distinct(person.photos.cbegin(), person.photos.cend());
        require(distinct.size() == person.photos.size(), "a record lists each photo once");
        require(!distinct.contains(QString()), "no photo identifier is empty");
        require(person.faces.size() <= ApplePerson::mostFaces, "a few faces at most");
        QSet<QString> facePhotos;
        for (const ApplePerson::Face &face : person.faces) {
            require(distinct.contains(face.photo), "a face is on one of its photos");
            require(!facePhotos.contains(face.photo), "one face per photo");
            facePhotos.insert(face.photo);
            require(std::isfinite(face.centerX) && std::isfinite(face.centerY)
                        && std::isfinite(face.size) && face.size > 0,
                    "a face has a place");
        }
        if (i > 0)
            require(people.at(i - 1).photos.size() >= person.photos.size(),
                    "records come most photos first");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    require(library().root.isValid(), "a temporary folder");
    require(QDir().mkpath(QFileInfo(library().database).path()), "a library folder");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    writeDatabase(data, size);
    try {
        check(PhotosDatabase::people(library().package));
    } catch (const PhotosDatabase::Failure &failure) {
        // The file is there and readable, so only the engine can refuse it,
        // or, when it is empty, the reader before the engine is asked.
        if (size == 0) {
            require(failure.which() == PhotosDatabase::Failure::emptyDatabase, "empty is said");
            return 0;
        }
        require(failure.which() == PhotosDatabase::Failure::unreadable, "only unreadable");
        require(failure.description().startsWith(
                    QStringLiteral("The Photos library couldn't be read (")),
                "the description says why");
    }
    return 0;
}
