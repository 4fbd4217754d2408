// Reading a library must leave it as it was: the database, its -wal and
// -journal files and the names in the library folder, in every state a
// library can be found in.
#include "FileSystem.h"
#include "FolderSnapshot.h"
#include "LibraryFixture.h"
#include "LocalPhotosService.h"
#include "LockHolder.h"
#include "PhotosDatabase.h"
#include "Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <optional>

#include <sys/stat.h>

namespace {

enum class State {
    walWithShm,       // -wal holding a commit, and -shm, as while Photos runs
    walWithoutShm,    // the same -wal, its -shm gone
    walClosed,        // WAL mode with neither file, as after Photos quits
    rollback,         // a rollback journal database
    hotJournal,       // a writer died mid-transaction and left its journal
    locked,           // another process holds BEGIN EXCLUSIVE past the busy timeout
    emptyWithJournal, // a zero-byte database beside a journal
    emptyWithWal,     // a zero-byte database beside a -wal and -shm
    pipe,             // a pipe in place of the database
};

const QString emptyHash = QStringLiteral(
    "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
const QString shm = FileSystem::photosDatabaseInLibrary + QStringLiteral("-shm");
const QString emptyWal = FileSystem::photosDatabaseInLibrary + QStringLiteral("-wal ") + emptyHash;

// What a reading ended in, as comparable text: "name · photos" per record in
// order, or the failure's description.
QStringList outcome(const QString &library)
{
    QStringList lines;
    try {
        for (const ApplePerson &person : PhotosDatabase::people(library))
            lines << QStringLiteral("%1 · %2").arg(person.fullName).arg(person.photos.size());
    } catch (const PhotosDatabase::Failure &failure) {
        lines << failure.description();
    }
    return lines;
}

void sql(const QString &database, const QByteArray &statements, bool keepWal = false)
{
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READWRITE,
                             nullptr),
             SQLITE_OK);
    // Without a checkpoint at close the commit stays in the -wal, and the
    // -wal and -shm stay on disk, as while Photos itself has the library open.
    if (keepWal)
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    char *message = nullptr;
    const int rc = sqlite3_exec(db, statements.constData(), nullptr, nullptr, &message);
    const QByteArray why = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    QVERIFY2(rc == SQLITE_OK, why.constData());
}

// Anna with 3 photos and Bella with 2, committed to the database file.
void fill(LibraryFixture &library)
{
    library.personWithPhotos(QStringLiteral("Anna"), 3, QStringLiteral("anna"));
    library.personWithPhotos(QStringLiteral("Bella"), 2, QStringLiteral("bella"));
}

const QByteArray addWalter =
    "INSERT INTO ZPERSON (ZFULLNAME, ZDISPLAYNAME) VALUES ('Walter', 'Walter');"
    "INSERT INTO ZASSET (ZUUID) VALUES ('walter-1');"
    "INSERT INTO ZDETECTEDFACE (ZPERSONFORFACE, ZASSETFORFACE) "
    "VALUES ((SELECT max(Z_PK) FROM ZPERSON), (SELECT max(Z_PK) FROM ZASSET));";

QString childProgram()
{
    return QStringLiteral(TEST_CHILD);
}

} // namespace

class TestLibraryUntouched : public QObject {
    Q_OBJECT

private slots:
    void reading_data();
    void reading();
    void readOnly_data();
    void readOnly();
    void ownedByAnotherUser();
    void photosService_data();
    void photosService();

private:
    // Builds the library of `state` under `home`; returns its package path.
    QString build(const QString &home, State state);
};

QString TestLibraryUntouched::build(const QString &home, State state)
{
    LibraryFixture::Schema schema;
    schema.wal = state == State::walWithShm || state == State::walWithoutShm
                 || state == State::walClosed || state == State::emptyWithWal;
    LibraryFixture library(LibraryFixture::defaultLibrary(home), schema);
    fill(library);
    if (state == State::hotJournal)
        library.exec("CREATE TABLE ZEXTRA (x)");
    library.close();
    const QString database = library.databasePath();

    switch (state) {
    case State::walWithShm:
        sql(database, addWalter, true);
        break;
    case State::walWithoutShm:
        sql(database, addWalter, true);
        QFile::remove(database + QStringLiteral("-shm"));
        break;
    case State::hotJournal: {
        QProcess writer;
        writer.start(childProgram(), {QStringLiteral("crash-mid-write"), database});
        writer.waitForFinished(60000);
        if (!QFile::exists(database + QStringLiteral("-journal")))
            qWarning("the crashed writer left no journal");
        break;
    }
    case State::emptyWithJournal: {
        QFile::copy(database, database + QStringLiteral("-journal"));
        QFile file(database);
        file.resize(0);
        break;
    }
    case State::emptyWithWal: {
        sql(database, addWalter, true);
        QFile file(database);
        file.resize(0);
        break;
    }
    case State::pipe:
        QFile::remove(database);
        ::mkfifo(QFile::encodeName(database).constData(), 0644);
        break;
    case State::walClosed:
    case State::rollback:
    case State::locked:
        break;
    }
    return library.libraryPath();
}

void TestLibraryUntouched::reading_data()
{
    QTest::addColumn<State>("state");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("created"); // entries SQLite itself adds

    const QStringList committed = {u"Anna · 3"_qs, u"Bella · 2"_qs};
    // An empty database is refused before SQLite sees it, which leaves its
    // companions as they were.
    const QString emptyDatabase = u"This Photos library's database is empty. The library may not "
                                  u"have been copied completely."_qs;
    const QStringList withWal = committed + QStringList{u"Walter · 1"_qs};
    QTest::newRow("WAL with -wal and -shm") << State::walWithShm << withWal << QStringList();
    QTest::newRow("WAL without -shm") << State::walWithoutShm << withWal << QStringList{shm};
    QTest::newRow("WAL, closed cleanly")
        << State::walClosed << committed << QStringList{shm, emptyWal};
    QTest::newRow("rollback journal") << State::rollback << committed << QStringList();
    // Read through the immutable fallback: the journal is ignored, and the
    // crashed transaction touched no table the reader uses.
    QTest::newRow("hot journal of a crashed writer")
        << State::hotJournal << committed << QStringList();
    // The holder's uncommitted person is not seen; the reading ends after
    // the busy timeout, through the immutable fallback.
    QTest::newRow("another process holds BEGIN EXCLUSIVE")
        << State::locked << committed << QStringList();
    QTest::newRow("empty database beside a journal")
        << State::emptyWithJournal << QStringList{emptyDatabase} << QStringList();
    // A read-only open would delete the -wal: SQLite takes it for a leftover.
    QTest::newRow("empty database beside a -wal")
        << State::emptyWithWal << QStringList{emptyDatabase} << QStringList();
}

void TestLibraryUntouched::reading()
{
    QFETCH(State, state);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, created);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString library = build(home.path(), state);

    std::optional<LockHolder> holder;
    if (state == State::locked) {
        holder.emplace(childProgram(), FileSystem::photosDatabase(library));
        QVERIFY(holder->isLocked());
    }

    const QStringList before = FolderSnapshot::of(library);
    QCOMPARE(outcome(library), expected);
    QStringList after = before + created;
    after.sort();
    QCOMPARE(FolderSnapshot::of(library), after);

    if (holder)
        QVERIFY(holder->release());
}

void TestLibraryUntouched::readOnly_data()
{
    QTest::addColumn<State>("state");
    QTest::addColumn<QStringList>("expected");

    const QStringList committed = {u"Anna · 3"_qs, u"Bella · 2"_qs};
    QTest::newRow("rollback journal") << State::rollback << committed;
    QTest::newRow("WAL with -wal and -shm")
        << State::walWithShm << (committed + QStringList{u"Walter · 1"_qs});
    // No -shm can be made, so only the immutable open reads it: the commit
    // that waits in the -wal is missed.
    QTest::newRow("WAL without -shm misses the -wal") << State::walWithoutShm << committed;
    QTest::newRow("WAL, closed cleanly") << State::walClosed << committed;
}

void TestLibraryUntouched::readOnly()
{
    if (!Unprivileged::available())
        QSKIP("needs root, to read as a user without privileges");
    QFETCH(State, state);
    QFETCH(QStringList, expected);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString library = build(home.path(), state);
    QVERIFY(Unprivileged::allowTraversal(home.path(), library));
    const QString folder = library + u"/database"_qs;
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        QVERIFY(QFile::setPermissions(folder + u'/' + name,
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const auto readOnlyFolder = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QVERIFY(QFile::setPermissions(folder, readOnlyFolder));
    QVERIFY(QFile::setPermissions(library, readOnlyFolder));

    const QStringList before = FolderSnapshot::of(library);
    const std::optional<int> result = Unprivileged::run([&] {
        const QStringList got = outcome(library);
        if (got == expected)
            return 0;
        qWarning("read as nobody: %s", qPrintable(got.join(u" | ")));
        return 1;
    });
    QCOMPARE(result, std::optional<int>(0));
    QCOMPARE(FolderSnapshot::of(library), before);
}

void TestLibraryUntouched::ownedByAnotherUser()
{
    if (!Unprivileged::available())
        QSKIP("needs root, to read as a user without privileges");
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString library = build(home.path(), State::walWithShm);
    QVERIFY(Unprivileged::allowTraversal(home.path(), library + u"/database"_qs));
    const QString database = FileSystem::photosDatabase(library);
    QVERIFY(QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner));

    const QStringList before = FolderSnapshot::of(library);
    const std::optional<int> result = Unprivileged::run([&] {
        const QStringList got = outcome(library);
        if (got == QStringList{u"Wendlecast Importer can't read the Photos library yet."_qs})
            return 0;
        qWarning("read as nobody: %s", qPrintable(got.join(u" | ")));
        return 1;
    });
    QCOMPARE(result, std::optional<int>(0));
    QCOMPARE(FolderSnapshot::of(library), before);
}

// The Photos service stand-in opens the same database; it must leave it as
// the reader does.
void TestLibraryUntouched::photosService_data()
{
    QTest::addColumn<State>("state");
    QTest::addColumn<QString>("answer"); // the cloud identifier, or why there is none
    QTest::addColumn<QStringList>("created");
    QTest::newRow("WAL with -wal and -shm")
        << State::walWithShm << u"cloud-anna-1"_qs << QStringList();
    QTest::newRow("rollback journal") << State::rollback << u"cloud-anna-1"_qs << QStringList();
    // A library it cannot read is no answer about a photo: the service says why.
    QTest::newRow("empty database beside a -wal")
        << State::emptyWithWal << u"The Photos library couldn't be read (no ZASSET table)."_qs
        << QStringList();
    QTest::newRow("pipe in place of the database")
        << State::pipe << u"The Photos library couldn't be read (unable to open database file)."_qs
        << QStringList();
}

void TestLibraryUntouched::photosService()
{
    QFETCH(State, state);
    QFETCH(QString, answer);
    QFETCH(QStringList, created);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString library = build(home.path(), state);

    const QStringList before = FolderSnapshot::of(library);
    LocalPhotosService service(library);
    try {
        const auto answers = service.sharedLibrary()->cloudIdentifierMappings(
            {u"anna-1/L0/001"_qs});
        QCOMPARE(answers.value(u"anna-1/L0/001"_qs).value_or(u"<not translated>"_qs), answer);
    } catch (const std::exception &error) {
        QCOMPARE(QString::fromUtf8(error.what()), answer);
    }
    QStringList after = before + created;
    after.sort();
    QCOMPARE(FolderSnapshot::of(library), after);
}

QTEST_GUILESS_MAIN(TestLibraryUntouched)
#include "tst_libraryuntouched.moc"
