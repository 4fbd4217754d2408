// Broken and hostile libraries: each ends in the right Failure with its exact
// text, or, where the reader's rules say the data is fine, reads exactly.
#include "FileSystem.h"
#include "LibraryFixture.h"
#include "PhotosDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

#include <sys/stat.h>

namespace {

// How build() prepares the library of a row. The switches in build(), notADatabase() and
// hostileSchema() end in default branches, so a value added here without a case of its own reaches
// the last one and gets the endless view.
enum class Setup {
    zeroBytes,
    noDatabase,
    olderLibrary,
    truncatedInSchema,
    truncatedAfterSchema,
    textFile,
    folder,
    fifo,
    journalPipe,
    walJournalPipe,
    walFolder,
    shmPipe,
    generatedColumn,
    hugeValue,
    assetWithoutUuid,
    endlessView,
    textLinks,
    extremeKeys,
    names,
};

using People = QList<ApplePerson>;
using Schema = LibraryFixture::Schema;
using Kind = ApplePerson::Kind;
using Failure = PhotosDatabase::Failure;
// The case column of a row that expects a list.
constexpr int readsAList = -1;

// Wraps the inner reason in the full sentence that Failure::description() must give; reading()
// compares the whole text, not just the reason.
QString unreadable(const QString &message)
{
    return QStringLiteral("The Photos library couldn't be read (") + message + QStringLiteral(").");
}

// Replaces what the file held; its folder must exist. A failed check returns from put() alone, so
// callers run on and reading() has to ask whether the test has failed.
void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Gives an empty array when the file can't be opened, which the size check in truncated() then
// catches.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Names as Photos might hold them, hostile ones included; each person has
// one photo, "<n>-1", and a photo count of its own so the order is fixed.
const QList<QVariant> hostileNames = {
    QVariant(QString(100000, u'\u00E4')),
    QVariant(QByteArray("An\0na", 5)),
    QVariant(QByteArray("\xFF\xFE"
                        "Bo\xC3")),
    QVariant(u"\u200FCleo\u200E"_qs),
    QVariant(u"<b>Dan</b> &amp; <script>x()</script>"_qs),
    QVariant(u"\u2028Eve\u2029"_qs),
    QVariant(u"Fay\r\n"_qs),
};

// What must be read for hostileNames, place by place, so both lists need the same length and
// order. Each byte that is not valid UTF-8 becomes one U+FFFD: FF and FE before "Bo" give two, the
// unfinished C3 after it gives one. The NUL stays inside its name, and direction marks, markup and
// line breaks come through unchanged.
const QStringList readNames = {
    QString(100000, u'\u00E4'),
    QString::fromUtf16(u"An\0na", 5),
    u"\uFFFD\uFFFDBo\uFFFD"_qs,
    u"\u200FCleo\u200E"_qs,
    u"<b>Dan</b> &amp; <script>x()</script>"_qs,
    u"\u2028Eve\u2029"_qs,
    u"Fay\r\n"_qs,
};

// Something other than a database where the database belongs.
void notADatabase(const QString &database, Setup setup)
{
    QVERIFY(QDir().mkpath(QFileInfo(database).path()));
    switch (setup) {
    case Setup::zeroBytes:
        put(database, {});
        return;
    case Setup::textFile:
        // Shares the first 14 characters with the header string of a real database, "SQLite format
        // 3", and differs at the digit.
        put(database, "SQLite format 2? No: just a note someone saved as Photos.sqlite.\n");
        return;
    case Setup::folder:
        QVERIFY(QDir().mkpath(database + u"/inside"_qs));
        return;
    default:
        // Setup::fifo is the one value that gets here. mkfifo() needs the name to be free and
        // returns 0 when it worked.
        QCOMPARE(::mkfifo(QFile::encodeName(database).constData(), 0644), 0);
        return;
    }
}

// Cuts a sound database short at one of two places. The 200 photos make the file large enough to
// lose whole pages, and the fixture is closed before its bytes are read back. With inSchema, 60
// bytes remain, which ends within SQLite's 100-byte header; otherwise 5096 bytes remain, the first
// 4096-byte page and a part of the second.
void truncated(const QString &library, bool inSchema)
{
    LibraryFixture fixture(library);
    fixture.personWithPhotos(u"Anna"_qs, 200, u"anna"_qs);
    fixture.close();
    const QString database = FileSystem::photosDatabase(library);
    const QByteArray whole = contents(database);
    QVERIFY(whole.size() > 3 * 4096);
    // The schema lives in the first page; the tables' rows come after it.
    put(database, whole.left(inSchema ? 60 : 4096 + 1000));
}

// A sound database whose -journal, -wal or -shm is a pipe or a folder.
void companionInTheWay(const QString &library, Setup setup)
{
    Schema schema;
    // Every setup but journalPipe asks for a WAL library; walJournalPipe puts the same -journal
    // pipe beside one, so the check can't depend on the journal mode.
    schema.wal = setup != Setup::journalPipe;
    LibraryFixture fixture(library, schema);
    fixture.personWithPhotos(u"Anna"_qs, 1, u"anna"_qs);
    // Closed before the companion is made: mkfifo() fails on a name that exists, so the fixture's
    // own companion files must be gone by then.
    fixture.close();
    const bool journal = setup == Setup::journalPipe || setup == Setup::walJournalPipe;
    const QString companion = FileSystem::photosDatabase(library)
                              + (journal                     ? u"-journal"_qs
                                 : setup == Setup::walFolder ? u"-wal"_qs
                                                             : u"-shm"_qs);
    if (setup == Setup::walFolder)
        QVERIFY(QDir().mkpath(companion));
    else
        QCOMPARE(::mkfifo(QFile::encodeName(companion).constData(), 0644), 0);
}

// Anna with one photo, in tables that are not as Photos makes them.
void hostileSchema(LibraryFixture &fixture, Setup setup)
{
    fixture.personWithPhotos(u"Anna"_qs, 1, u"anna"_qs);
    switch (setup) {
    case Setup::generatedColumn:
        // A VIRTUAL column stores nothing: its 50,000,000 characters would be made anew whenever a
        // query read it, so the file stays small while reading the column is costly.
        fixture.exec("ALTER TABLE ZASSET ADD COLUMN ZHUGE TEXT GENERATED ALWAYS AS "
                     "(printf('%.*c', 50000000, 'x')) VIRTUAL");
        return;
    case Setup::assetWithoutUuid:
        fixture.exec("ALTER TABLE ZASSET DROP COLUMN ZUUID");
        return;
    default:
        // The real table gives up its name to a view. The recursion has no end condition, so the
        // view would yield Anna with keys 1, 2, 3 and so on without end.
        fixture.exec("ALTER TABLE ZPERSON RENAME TO ZREALPERSON");
        fixture.exec("CREATE VIEW ZPERSON AS WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL "
                     "SELECT x + 1 FROM n) SELECT x AS Z_PK, 'Anna' AS ZFULLNAME, "
                     "'Anna' AS ZDISPLAYNAME FROM n");
        return;
    }
}

// Three people get the keys 1, 2 and 3, and the expected list keeps Anna and Cleo. Anna's second
// face names a photo by text and adds nothing, and Bella's only face names her by text, so she has
// no photo and is left out.
void textLinks(LibraryFixture &fixture)
{
    const qint64 anna = fixture.personWithPhotos(u"Anna"_qs, 1, u"anna"_qs);
    fixture.face(anna, u"anna-2"_qs); // a photo link holding text
    fixture.person(u"Bella"_qs, u"Bella"_qs);
    fixture.face(u"Bella"_qs, fixture.asset(u"bella-1"_qs)); // a person link holding text
    // Digits as text take the column's integer affinity, so they still link.
    const qint64 cleo = fixture.person(u"Cleo"_qs, u"Cleo"_qs);
    fixture.face(QString::number(cleo), fixture.asset(u"cleo-1"_qs));
}

// Uses insert() for the person because the key has to be set by hand. ZDISPLAYNAME is not given,
// so the row expects an empty display name. Max gets two photos and Min one, which puts Max first
// in the expected list.
void extremeKeys(LibraryFixture &fixture)
{
    for (const qint64 key :
         {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()}) {
        const QString name = key < 0 ? u"Min"_qs : u"Max"_qs;
        fixture.insert(u"ZPERSON"_qs, {{u"Z_PK"_qs, key}, {u"ZFULLNAME"_qs, name}});
        fixture.face(key, fixture.asset(name + u"-1"_qs));
        if (key > 0)
            fixture.face(key, fixture.asset(name + u"-2"_qs));
    }
}

// Person n gets 7 - n photos for the seven names: the first has 0-0 to 0-6, the last only 6-0. No
// two counts are equal, and reading_data() repeats the same loop for its expected list.
void hostileNamesOf(LibraryFixture &fixture)
{
    for (qsizetype n = 0; n < hostileNames.size(); ++n) {
        const qint64 key = fixture.person(hostileNames.at(n), hostileNames.at(n));
        for (qsizetype photo = 0; photo < hostileNames.size() - n; ++photo)
            fixture.face(key, fixture.asset(QStringLiteral("%1-%2").arg(n).arg(photo)));
    }
}

} // namespace

// Lets QCOMPARE print a person that differs. It is found through the type of its argument, so it
// must stay in the namespace of ApplePerson, outside the unnamed one. QTest frees the text with
// delete[], which fits memory from qstrdup(). Names are cut to 40 characters, as one of them has
// 100,000.
char *toString(const ApplePerson &person)
{
    return qstrdup(QStringLiteral("{%1, \"%2\", \"%3\", %4, %5, [%6]}")
                       .arg(person.id)
                       .arg(person.fullName.left(40), person.displayName.left(40),
                            ApplePerson::kindText(person.kind))
                       .arg(person.hidden)
                       .arg(person.photos.join(u", "))
                       .toUtf8()
                       .constData());
}

class TestBrokenLibraries : public QObject {
    Q_OBJECT

private slots:
    void reading_data();
    void reading();

private:
    void build(const QString &library, Setup setup);
};

// Works in two stages. Setups that need the files themselves in a certain state are handled by the
// first switch, which returns; the rest share one LibraryFixture whose tables the second switch
// fills or alters. That fixture goes out of scope here, before the library is read.
void TestBrokenLibraries::build(const QString &library, Setup setup)
{
    switch (setup) {
    case Setup::zeroBytes:
    case Setup::textFile:
    case Setup::folder:
    case Setup::fifo:
        notADatabase(FileSystem::photosDatabase(library), setup);
        return;
    case Setup::noDatabase:
        QVERIFY(QDir().mkpath(FileSystem::appending(library, u"database"_qs)));
        return;
    case Setup::olderLibrary:
        // What Photos of macOS 10.14 and earlier kept: photos.db, no Photos.sqlite.
        QVERIFY(QDir().mkpath(FileSystem::appending(library, u"database"_qs)));
        // These 15 bytes are no usable database; the row expects olderLibrary all the same.
        put(FileSystem::appending(library, u"database/photos.db"_qs), "SQLite format 3");
        return;
    case Setup::truncatedInSchema:
    case Setup::truncatedAfterSchema:
        truncated(library, setup == Setup::truncatedInSchema);
        return;
    case Setup::journalPipe:
    case Setup::walJournalPipe:
    case Setup::walFolder:
    case Setup::shmPipe:
        companionInTheWay(library, setup);
        return;
    default:
        break;
    }

    LibraryFixture fixture(library);
    switch (setup) {
    case Setup::hugeValue: {
        // Two million ASCII letters are 2,000,000 bytes in UTF-8, above the 1 MB the expected
        // message names.
        const qint64 anna = fixture.person(QString(2'000'000, u'a'), u"Anna"_qs);
        fixture.face(anna, fixture.asset(u"anna-1"_qs));
        return;
    }
    case Setup::textLinks:
        textLinks(fixture);
        return;
    case Setup::extremeKeys:
        extremeKeys(fixture);
        return;
    case Setup::names:
        hostileNamesOf(fixture);
        return;
    default:
        hostileSchema(fixture, setup);
        return;
    }
}

// A row that expects a failure gives its exact text, no people and the case as an int; a row that
// expects a list gives an empty text, the people in order and readsAList.
void TestBrokenLibraries::reading_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("failure"); // empty: a list is expected
    QTest::addColumn<People>("people");
    // The failure's case, where one is expected.
    QTest::addColumn<int>("which");

    // A library copied in part, or a folder that only looks like one: said in
    // words of what is missing rather than in the engine's.
    QTest::newRow("zero-byte file")
        << Setup::zeroBytes
        << u"This Photos library's database is empty. The library may not have been copied completely."_qs
        << People() << int(Failure::emptyDatabase);
    QTest::newRow("no database")
        << Setup::noDatabase
        << u"This folder isn't a complete Photos library: its database is missing."_qs << People()
        << int(Failure::noDatabase);
    QTest::newRow("the database of a Photos older than macOS 10.15")
        << Setup::olderLibrary
        << u"This library was made by an older version of Photos. Open it once in Photos on a Mac with macOS 10.15 or later, then try again."_qs
        << People() << int(Failure::olderLibrary);
    QTest::newRow("truncated inside the header")
        << Setup::truncatedInSchema << unreadable(u"database disk image is malformed"_qs)
        << People() << int(Failure::unreadable);
    QTest::newRow("truncated after the schema")
        << Setup::truncatedAfterSchema << unreadable(u"database disk image is malformed"_qs)
        << People() << int(Failure::unreadable);
    QTest::newRow("text file named Photos.sqlite")
        << Setup::textFile << unreadable(u"file is not a database"_qs) << People()
        << int(Failure::unreadable);
    QTest::newRow("folder in place of the database")
        << Setup::folder
        << u"This folder isn't a complete Photos library: a folder stands where its database belongs."_qs
        << People() << int(Failure::databaseIsFolder);
    // SQLite would wait for a writer on the pipe for ever.
    QTest::newRow("pipe in place of the database")
        << Setup::fifo << unreadable(u"unable to open database file"_qs) << People()
        << int(Failure::unreadable);
    // SQLite would block on a pipe beside the database as well.
    QTest::newRow("pipe as the -journal")
        << Setup::journalPipe << unreadable(u"Photos.sqlite-journal is not a regular file"_qs)
        << People() << int(Failure::unreadable);
    QTest::newRow("pipe as the -journal of a WAL library")
        << Setup::walJournalPipe << unreadable(u"Photos.sqlite-journal is not a regular file"_qs)
        << People() << int(Failure::unreadable);
    QTest::newRow("folder as the -wal")
        << Setup::walFolder << unreadable(u"Photos.sqlite-wal is not a regular file"_qs) << People()
        << int(Failure::unreadable);
    QTest::newRow("pipe as the -shm")
        << Setup::shmPipe << unreadable(u"Photos.sqlite-shm is not a regular file"_qs) << People()
        << int(Failure::unreadable);
    // A computed value could cost any time or memory; Photos never writes one.
    QTest::newRow("generated column")
        << Setup::generatedColumn << unreadable(u"ZASSET has a generated column"_qs) << People()
        << int(Failure::unreadable);
    QTest::newRow("2 MB name") << Setup::hugeValue << unreadable(u"a value is larger than 1 MB"_qs)
                               << People() << int(Failure::unreadable);
    QTest::newRow("ZASSET without ZUUID")
        << Setup::assetWithoutUuid << unreadable(u"no such column: a.ZUUID"_qs) << People()
        << int(Failure::unreadable);
    // Photos keeps its tables as tables; a view could make the query endless.
    QTest::newRow("ZPERSON a view of endless rows")
        << Setup::endlessView << unreadable(u"no such table: main.n"_qs) << People()
        << int(Failure::unreadable);

    QTest::newRow("face links holding text")
        << Setup::textLinks << QString()
        << People{{1, u"Anna"_qs, u"Anna"_qs, Kind::person, false, {u"anna-1"_qs}, {}},
                  {3, u"Cleo"_qs, u"Cleo"_qs, Kind::person, false, {u"cleo-1"_qs}, {}}}
        << readsAList;
    // No detection type or type stored: NULL counts as a visible person.
    const qint64 min = std::numeric_limits<qint64>::min();
    const qint64 max = std::numeric_limits<qint64>::max();
    QTest::newRow("person keys INT64_MIN and INT64_MAX")
        << Setup::extremeKeys << QString()
        << People{{max, u"Max"_qs, QString(), Kind::person, false, {u"Max-1"_qs, u"Max-2"_qs}, {}},
                  {min, u"Min"_qs, QString(), Kind::person, false, {u"Min-1"_qs}, {}}}
        << readsAList;

    People named;
    for (qsizetype n = 0; n < readNames.size(); ++n) {
        QStringList photos;
        for (qsizetype photo = 0; photo < readNames.size() - n; ++photo)
            photos << QStringLiteral("%1-%2").arg(n).arg(photo);
        // Keys count from 1 in a new table, so the name at place 0 belongs to key 1.
        named.append({n + 1, readNames.at(n), readNames.at(n), Kind::person, false, photos, {}});
    }
    QTest::newRow("long, NUL, ill-formed, RTL, HTML and line-break names")
        << Setup::names << QString() << named << readsAList;
}

// Builds the row's library in a temporary home of its own, reads it and checks one of two
// outcomes. A list returned where a failure is due stops at the check that the text is empty; a
// Failure thrown where a list is due is compared with that empty text.
void TestBrokenLibraries::reading()
{
    QFETCH(Setup, setup);
    QFETCH(QString, failure);
    QFETCH(People, people);
    QFETCH(int, which);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString library = LibraryFixture::defaultLibrary(home.path());
    build(library, setup);
    // A library that wasn't built as meant would make the result below meaningless.
    if (QTest::currentTestFailed())
        return;

    try {
        const People read = PhotosDatabase::people(library);
        QVERIFY2(failure.isEmpty(), qPrintable(u"read a list, expected: "_qs + failure));
        QCOMPARE(read, people);
    } catch (const PhotosDatabase::Failure &thrown) {
        QCOMPARE(thrown.description(), failure);
        QCOMPARE(int(thrown.which()), which);
    }
}

QTEST_GUILESS_MAIN(TestBrokenLibraries)
#include "tst_brokenlibraries.moc"
