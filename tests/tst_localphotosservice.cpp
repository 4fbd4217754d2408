#include "CloudIdentity.h"
#include "FileSystem.h"
#include "LibraryFixture.h"
#include "LocalPhotosService.h"
#include "SqliteConnection.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <sys/stat.h>

#include <tuple>

using Answer = std::optional<QString>;

namespace {

QByteArray digest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// What one mapping call answers for `local`; "<left out>" when the answer lacks it.
// `also` rides in the same call, so that one odd identifier cannot spoil the rest.
QString answerFor(PhotosService &service, const QString &local, QString *also = nullptr)
{
    const QString other = u"A/L0/001"_qs;
    const std::unique_ptr<PhotosLibrary> library = service.sharedLibrary();
    const auto answers = library->cloudIdentifierMappings({local, other});
    const auto text = [&](const QString &key) {
        return answers.contains(key) ? answers.value(key).value_or(u"<failure>"_qs)
                                     : u"<left out>"_qs;
    };
    if (also)
        *also = text(other);
    return text(local);
}

// What one mapping call throws, or "<answered>" when it answers.
QString thrownBy(PhotosService &service, const QString &local)
{
    try {
        (void)service.sharedLibrary()->cloudIdentifierMappings({local});
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return u"<answered>"_qs;
}

} // namespace

class TestLocalPhotosService : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void grantsAccess();
    void answers_data();
    void answers();
    void libraryWithoutCloudColumn();
    void photoTableOfMacOS1015();
    void libraryThatCannotBeOpened_data();
    void libraryThatCannotBeOpened();
    void defaultLibraryInHome();
    void mapsManyBatchesReadOnly_data();
    void mapsManyBatchesReadOnly();
    void looksUpThenReads();
    void lockTaken_data();
    void lockTaken();
    void hostileLibrary_data();
    void hostileLibrary();
    void writerBetweenBatches_data();
    void writerBetweenBatches();
    void damagedLibraryEndsTheMapping();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<LibraryFixture> m_library;
    // The same photos among many others, indexed as Photos indexes them, so
    // that a mapping of a few looks each one up.
    std::unique_ptr<LibraryFixture> m_largeLibrary;
    std::unique_ptr<LibraryFixture> m_rangedLibrary;
    QByteArray m_home;
};

void TestLocalPhotosService::initTestCase()
{
    m_home = qgetenv("HOME");
    QVERIFY(m_dir.isValid());
    // '?', '#' and '%' in the path must survive the read-only URI.
    m_library = std::make_unique<LibraryFixture>(
        m_dir.filePath(u"My ?#% Library.photoslibrary"_qs));
    LibraryFixture::Schema indexed;
    indexed.indexes = true;
    m_largeLibrary = std::make_unique<LibraryFixture>(
        m_dir.filePath(u"Large ?#% Library.photoslibrary"_qs), indexed);
    // Small enough that asking about two photos reads all of it, but with
    // more rows than the machine has threads, so that it is read in ranges;
    // four other photos after each, so that the rows of one identifier lie
    // in different ranges.
    m_rangedLibrary = std::make_unique<LibraryFixture>(
        m_dir.filePath(u"Ranged ?#% Library.photoslibrary"_qs));
    for (LibraryFixture *library : {m_library.get(), m_rangedLibrary.get(), m_largeLibrary.get()}) {
        auto asset = [&, others = 0](const QString &uuid, const QVariant &cloud) mutable {
            library->asset(uuid, cloud);
            for (int n = 0; library == m_rangedLibrary.get() && n < 4; ++n, ++others)
                library->asset(u"between-"_qs + QString::number(others), u"cloud-between"_qs);
        };
        library->exec("BEGIN");
        asset(u"A"_qs, u"cloud-A"_qs);
        asset(u"N"_qs, QVariant());
        asset(u"E"_qs, u""_qs);
        asset(u"J\u00F6rg"_qs, u"cloud-\u00F6"_qs);
        asset(u"x"_qs, u"cloud-x"_qs);
        asset(u"it's"_qs, u"cloud-quote"_qs);
        asset(u"D"_qs, u"cloud-D1"_qs);
        asset(u"D"_qs, u"cloud-D2"_qs);
        asset(u"M"_qs, u"cloud-M"_qs);
        asset(u"M"_qs, QVariant());
        asset(u"\uFEFFbom"_qs, u"\uFEFFcloud-bom"_qs);
        for (int n = 0; library == m_largeLibrary.get() && n < 200; ++n)
            library->asset(u"other-"_qs + QString::number(n), u"cloud-other"_qs);
        library->exec("COMMIT");
        library->close();
    }
}

void TestLocalPhotosService::cleanup()
{
    qputenv("HOME", m_home);
}

void TestLocalPhotosService::grantsAccess()
{
    LocalPhotosService service(m_library->libraryPath());
    QCOMPARE(service.authorizationStatus(), int(PhotosService::authorized));
    QCOMPARE(service.requestAuthorization(), int(PhotosService::authorized));
    QVERIFY(CloudIdentity::authorize(service));
}

void TestLocalPhotosService::answers_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("expected");
    const QList<std::tuple<const char *, QString, QString>> cases = {
        {"cloud identifier found", u"A/L0/001"_qs, u"cloud-A"_qs},
        {"uuid is the text before the first slash", u"A/L9/xyz"_qs, u"cloud-A"_qs},
        {"non-ASCII uuid", u"J\u00F6rg/L0/001"_qs, u"cloud-\u00F6"_qs},
        {"NULL cloud identifier", u"N/L0/001"_qs, u"<failure>"_qs},
        {"empty cloud identifier", u"E/L0/001"_qs, u"<failure>"_qs},
        {"no such asset", u"B/L0/001"_qs, u"<failure>"_qs},
        {"case differs", u"a/L0/001"_qs, u"<failure>"_qs},
        // Two photos of one identifier: the later one with a cloud identifier wins.
        {"identifier twice", u"D/L0/001"_qs, u"cloud-D2"_qs},
        {"identifier twice, once synced", u"M/L0/001"_qs, u"cloud-M"_qs},
        {"uuid with a quote", u"it's/L0/001"_qs, u"cloud-quote"_qs},
        {"quote injection", u"x' OR '1'='1/L0/001"_qs, u"<failure>"_qs},
        {"pattern percent", u"%/L0/001"_qs, u"<failure>"_qs},
        {"pattern underscore", u"_/L0/001"_qs, u"<failure>"_qs},
        {"statement end", u"x); DROP TABLE ZASSET; --/L0/001"_qs, u"<failure>"_qs},
        {"closing the list", u"x') OR 1=1 --/L0/001"_qs, u"<failure>"_qs},
        // A leading U+FEFF is part of the stored text, in the key and the answer.
        {"leading U+FEFF", u"\uFEFFbom/L0/001"_qs, u"\uFEFFcloud-bom"_qs},
        {"U+FEFF left out", u"bom/L0/001"_qs, u"<failure>"_qs},
    };
    // Asked about most of a small library, the service reads every photo;
    // about a few of a large one, it looks each one up.
    for (const auto &[name, local, expected] : cases) {
        QTest::addRow("%s, most of the library", name)
            << m_library->libraryPath() << local << expected;
        QTest::addRow("%s, most of the library, read in ranges", name)
            << m_rangedLibrary->libraryPath() << local << expected;
        QTest::addRow("%s, a few of many", name)
            << m_largeLibrary->libraryPath() << local << expected;
    }
}

void TestLocalPhotosService::answers()
{
    QFETCH(QString, library);
    QFETCH(QString, local);
    QFETCH(QString, expected);
    LocalPhotosService service(library);
    QString other;
    QCOMPARE(answerFor(service, local, &other), expected);
    if (!local.startsWith(u"A/"))
        QCOMPARE(other, u"cloud-A"_qs);
}

void TestLocalPhotosService::libraryWithoutCloudColumn()
{
    QTemporaryDir dir;
    LibraryFixture::Schema schema;
    schema.cloudGuid = false;
    LibraryFixture library(dir.filePath(u"Old.photoslibrary"_qs), schema);
    library.asset(u"A"_qs);
    LocalPhotosService service(library.libraryPath());
    QCOMPARE(answerFor(service, u"A/L0/001"_qs), u"<failure>"_qs);
}

void TestLocalPhotosService::photoTableOfMacOS1015()
{
    QTemporaryDir dir;
    LibraryFixture::Schema schema;
    schema.modernLinks = false;
    schema.genericAssets = true;
    LibraryFixture library(dir.filePath(u"Catalina.photoslibrary"_qs), schema);
    library.asset(u"A"_qs, u"cloud-A"_qs);
    library.close();
    LocalPhotosService service(library.libraryPath());
    QCOMPARE(answerFor(service, u"A/L0/001"_qs), u"cloud-A"_qs);
}

void TestLocalPhotosService::libraryThatCannotBeOpened_data()
{
    QTest::addColumn<QByteArray>("database"); // file contents; empty: no file at all
    QTest::addColumn<QString>("failure");
    QTest::newRow("no database file")
        << QByteArray()
        << u"The Photos library couldn't be read (unable to open database file)."_qs;
    QTest::newRow("not an SQLite database")
        << QByteArray(4096, 'j')
        << u"The Photos library couldn't be read (file is not a database)."_qs;
}

// A library the service cannot read answers nothing about its photos: the
// mapping ends with the engine's reason instead of "not in iCloud Photos".
void TestLocalPhotosService::libraryThatCannotBeOpened()
{
    QFETCH(QByteArray, database);
    QFETCH(QString, failure);
    QTemporaryDir dir;
    const QString library = dir.filePath(u"Broken.photoslibrary"_qs);
    const QString path = FileSystem::photosDatabase(library);
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    if (!database.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(database);
    }
    LocalPhotosService service(library);
    QCOMPARE(thrownBy(service, u"A/L0/001"_qs), failure);
    QCOMPARE(QFile::exists(path), !database.isEmpty()); // never created by the open
}

void TestLocalPhotosService::defaultLibraryInHome()
{
    QTemporaryDir home;
    LibraryFixture library(LibraryFixture::defaultLibrary(home.path()));
    library.asset(u"H"_qs, u"cloud-H"_qs);
    qputenv("HOME", QFile::encodeName(home.path()));
    LocalPhotosService service;
    QCOMPARE(answerFor(service, u"H/L0/001"_qs), u"cloud-H"_qs);
}

void TestLocalPhotosService::mapsManyBatchesReadOnly_data()
{
    QTest::addColumn<bool>("indexes");
    QTest::addColumn<int>("photos"); // in the library; the mapping asks about 4,500
    QTest::newRow("table only") << false << 4500;
    // Read from the indexes, in the order of the identifiers, not of the keys.
    QTest::newRow("with the indexes on the identifiers") << true << 4500;
}

void TestLocalPhotosService::mapsManyBatchesReadOnly()
{
    QFETCH(bool, indexes);
    QFETCH(int, photos);
    Q_ASSERT(photos >= 4500);
    QTemporaryDir dir;
    LibraryFixture::Schema schema;
    schema.indexes = indexes;
    LibraryFixture library(dir.filePath(u"Big.photoslibrary"_qs), schema);
    QStringList asked;
    QList<std::optional<QString>> expected;
    library.exec("BEGIN");
    for (int n = 0; n < photos; ++n) {
        const QString uuid = QStringLiteral("UUID-%1").arg(n);
        // Every third photo is not in iCloud Photos.
        const bool synced = n % 3 != 0;
        library.asset(uuid, synced ? QVariant(u"cloud-"_qs + uuid) : QVariant());
        // Asked about in another order than the library's.
        if (n % (photos / 4500) == 0 && asked.size() < 4500) {
            asked.prepend(uuid);
            expected.prepend(synced ? std::optional(u"cloud-"_qs + uuid) : std::nullopt);
        }
    }
    library.exec("COMMIT");
    library.close();
    const QByteArray before = digest(library.databasePath());
    const QDir folder(library.libraryPath() + u"/database"_qs);
    const QStringList filesBefore = folder.entryList(QDir::Files);

    LocalPhotosService service(library.libraryPath());
    QList<double> progress;
    const QList<std::optional<QString>> result = CloudIdentity::map(
        service, asked, [&](double fraction) { progress << fraction; });

    QCOMPARE(result, expected);
    QCOMPARE(progress, (QList<double>{2000.0 / 4500.0, 4000.0 / 4500.0, 1.0}));
    QCOMPARE(digest(library.databasePath()), before);
    QCOMPARE(folder.entryList(QDir::Files), filesBefore);
}

// A mapping looks its first photos up one by one and, once it has asked
// about enough of the library, reads all of it: the answers agree across.
void TestLocalPhotosService::looksUpThenReads()
{
    QTemporaryDir dir;
    LibraryFixture::Schema schema;
    schema.indexes = true;
    LibraryFixture library(dir.filePath(u"Some.photoslibrary"_qs), schema);
    library.exec("BEGIN");
    for (int n = 0; n < 1000; ++n)
        library.asset(QStringLiteral("UUID-%1").arg(n),
                      n % 3 ? QVariant(QStringLiteral("cloud-%1").arg(n)) : QVariant());
    library.asset(u"UUID-7"_qs, u"cloud-7-later"_qs);
    library.exec("COMMIT");
    library.close();

    LocalPhotosService service(library.libraryPath());
    const std::unique_ptr<PhotosLibrary> mapping = service.sharedLibrary();
    for (const int first : {0, 10, 20}) {
        QStringList asked;
        QList<std::optional<QString>> expected;
        for (int n = first; n < first + 10; ++n) {
            asked << QStringLiteral("UUID-%1/L0/001").arg(n * 31);
            expected << (n * 31 % 3 ? std::optional(QStringLiteral("cloud-%1").arg(n * 31))
                                    : std::nullopt);
        }
        asked << u"UUID-7/L0/001"_qs << u"UUID-none/L0/001"_qs;
        expected << u"cloud-7-later"_qs << std::nullopt;
        QCOMPARE(mapping->cloudIdentifiersInOrder(asked), expected);
    }
}

void TestLocalPhotosService::lockTaken_data()
{
    QTest::addColumn<bool>("beforeFirstBatch");
    // The plain read-only open waits out its busy timeout, then the
    // immutable one reads past the lock.
    QTest::newRow("before the first batch") << true;
    QTest::newRow("between batches") << false;
}

// Photos may lock its library at any moment of a save; a lock is not an
// answer about a photo, so every photo is still answered.
void TestLocalPhotosService::lockTaken()
{
    QFETCH(bool, beforeFirstBatch);
    QTemporaryDir dir;
    LibraryFixture library(dir.filePath(u"Locked.photoslibrary"_qs));
    library.asset(u"A"_qs, u"cloud-A"_qs);
    library.asset(u"B"_qs, u"cloud-B"_qs);
    library.close();

    LocalPhotosService service(library.libraryPath());
    const std::unique_ptr<PhotosLibrary> photos = service.sharedLibrary();
    if (!beforeFirstBatch)
        QCOMPARE(photos->cloudIdentifierMappings({u"A/L0/001"_qs}).value(u"A/L0/001"_qs),
                 Answer(u"cloud-A"_qs));

    sqlite3 *handle = nullptr;
    sqlite3_open_v2(QFile::encodeName(library.databasePath()).constData(), &handle,
                    SQLITE_OPEN_READWRITE, nullptr);
    SqliteConnection holder(handle);
    QCOMPARE(sqlite3_exec(holder.get(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    QCOMPARE(photos->cloudIdentifierMappings({u"A/L0/002"_qs, u"B/L0/001"_qs}),
             (QHash<QString, Answer>{{u"A/L0/002"_qs, Answer(u"cloud-A"_qs)},
                                     {u"B/L0/001"_qs, Answer(u"cloud-B"_qs)}}));
    QCOMPARE(sqlite3_exec(holder.get(), "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
}

void TestLocalPhotosService::hostileLibrary_data()
{
    QTest::addColumn<QString>("companion"); // made a pipe beside the database; or empty
    QTest::addColumn<bool>("wal");
    QTest::addColumn<QByteArray>("change"); // SQL run on the library
    QTest::addColumn<QString>("failure");
    // SQLite would wait on a pipe for a writer for ever.
    QTest::newRow("pipe as the -journal") << u"-journal"_qs << false << QByteArray()
                                          << u"Photos.sqlite-journal is not a regular file"_qs;
    QTest::newRow("pipe as the -journal of a WAL library")
        << u"-journal"_qs << true << QByteArray()
        << u"Photos.sqlite-journal is not a regular file"_qs;
    QTest::newRow("pipe as the -wal")
        << u"-wal"_qs << true << QByteArray() << u"Photos.sqlite-wal is not a regular file"_qs;
    QTest::newRow("pipe as the -shm")
        << u"-shm"_qs << true << QByteArray() << u"Photos.sqlite-shm is not a regular file"_qs;
    // A value that could cost any time or memory, computed or stored.
    QTest::newRow("generated column")
        << QString() << false
        << QByteArray("ALTER TABLE ZASSET ADD COLUMN ZHUGE TEXT GENERATED ALWAYS AS "
                      "(printf('%.*c', 50000000, 'x')) VIRTUAL")
        << u"ZASSET has a generated column"_qs;
    QTest::newRow("2 MB cloud identifier")
        << QString() << false
        << QByteArray("UPDATE ZASSET SET ZCLOUDASSETGUID = printf('%.*c', 2000000, 'c')")
        << u"a value is larger than 1 MB"_qs;
}

// The service reads the library as the reader does, with the same guards:
// the mapping ends with the cause instead of hanging or filling the memory.
void TestLocalPhotosService::hostileLibrary()
{
    QFETCH(QString, companion);
    QFETCH(bool, wal);
    QFETCH(QByteArray, change);
    QFETCH(QString, failure);
    QTemporaryDir dir;
    LibraryFixture::Schema schema;
    schema.wal = wal;
    LibraryFixture library(dir.filePath(u"Hostile.photoslibrary"_qs), schema);
    library.asset(u"A"_qs, u"cloud-A"_qs);
    if (!change.isEmpty())
        library.exec(change);
    library.close();
    if (!companion.isEmpty()) {
        const QString pipe = library.databasePath() + companion;
        QFile::remove(pipe);
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    }

    LocalPhotosService service(library.libraryPath());
    QCOMPARE(thrownBy(service, u"A/L0/001"_qs),
             u"The Photos library couldn't be read (%1)."_qs.arg(failure));
}

// Between batches a mapping holds no lock on the library, so that Photos
// can write to it, and the next batch answers from what it wrote.
// Looked up batch by batch, a mapping sees what a writer committed between
// its batches; told at the start that it will ask about most of the
// library, it reads it all from the first batch and answers every batch in
// that one state.
void TestLocalPhotosService::writerBetweenBatches_data()
{
    QTest::addColumn<int>("foreseen"); // photos the mapping says it will ask about, if any
    QTest::addColumn<Answer>("laterA");
    QTest::addColumn<Answer>("laterB");
    QTest::newRow("a few, looked up") << 0 << Answer(u"cloud-A2"_qs) << Answer();
    QTest::newRow("said a few") << 2 << Answer(u"cloud-A2"_qs) << Answer();
    QTest::newRow("said most of the library")
        << 250 << Answer(u"cloud-A"_qs) << Answer(u"cloud-B"_qs);
}

void TestLocalPhotosService::writerBetweenBatches()
{
    QFETCH(int, foreseen);
    QFETCH(Answer, laterA);
    QFETCH(Answer, laterB);
    QTemporaryDir dir;
    LibraryFixture::Schema schema;
    schema.indexes = true;
    LibraryFixture library(dir.filePath(u"Busy.photoslibrary"_qs), schema);
    library.exec("BEGIN");
    const qint64 a = library.asset(u"A"_qs, u"cloud-A"_qs);
    library.asset(u"B"_qs, u"cloud-B"_qs);
    for (int n = 0; n < 300; ++n)
        library.asset(u"other-"_qs + QString::number(n), u"cloud-other"_qs);
    library.exec("COMMIT");

    LocalPhotosService service(library.libraryPath());
    const std::unique_ptr<PhotosLibrary> mapping = service.sharedLibrary();
    if (foreseen > 0)
        mapping->willAskAbout(foreseen);
    QCOMPARE(mapping->cloudIdentifierMappings({u"A/L0/001"_qs}).value(u"A/L0/001"_qs),
             Answer(u"cloud-A"_qs));
    // The fixture's own connection writes; it would fail on a held lock.
    library.update(library.assetTable(), a, {{u"ZCLOUDASSETGUID"_qs, u"cloud-A2"_qs}});
    library.exec("DELETE FROM ZASSET WHERE ZUUID = 'B'");
    library.close();
    QCOMPARE(mapping->cloudIdentifierMappings({u"A/L0/002"_qs, u"B/L0/001"_qs}),
             (QHash<QString, Answer>{{u"A/L0/002"_qs, laterA}, {u"B/L0/001"_qs, laterB}}));
}

// A damaged table or index must not pass for photos outside iCloud Photos:
// the whole mapping ends with the engine's message.
void TestLocalPhotosService::damagedLibraryEndsTheMapping()
{
    QTemporaryDir dir;
    LibraryFixture library(dir.filePath(u"Damaged.photoslibrary"_qs));
    QStringList photos;
    library.exec("BEGIN");
    for (int n = 0; n < 3000; ++n) {
        const QString uuid = QStringLiteral("UUID-%1").arg(n);
        library.asset(uuid, u"cloud-"_qs + uuid);
        photos << uuid;
    }
    library.exec("CREATE INDEX ZASSET_UUID ON ZASSET (ZUUID)");
    library.exec("COMMIT");
    library.close();
    QFile file(library.databasePath());
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.size() > 8 * 4096);
    // Past the schema: table and index pages garbled, as a failing disk leaves them.
    QVERIFY(file.seek(4 * 4096));
    const QByteArray garbage(file.size() - 4 * 4096, char(0xFF));
    QCOMPARE(file.write(garbage), garbage.size());
    file.close();

    LocalPhotosService service(library.libraryPath());
    QList<double> progress;
    try {
        (void)CloudIdentity::map(service, photos, [&](double fraction) { progress << fraction; });
        QFAIL("the mapping answered from a damaged library");
    } catch (const std::exception &error) {
        QCOMPARE(QString::fromUtf8(error.what()),
                 u"The Photos library couldn't be read (database disk image is malformed)."_qs);
    }
    QCOMPARE(progress, QList<double>());
}

QTEST_GUILESS_MAIN(TestLocalPhotosService)
#include "tst_localphotosservice.moc"
