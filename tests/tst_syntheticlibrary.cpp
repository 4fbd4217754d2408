/*
 * Writes made-up Photos libraries into temporary folders and checks them from two sides: through
 * the reader, PhotosDatabase, and by direct SQL on the database file. The writer returns a summary
 * of what it wrote, and the tests hold that summary against what is read back. Further tests cover
 * repeatability by seed, the refusal to write over a library, and how closely the macOS 14 form
 * matches a schema kept as SQL. Every test starts from smallConfig and changes only what it is
 * about.
 */
#include "PhotosDatabase.h"
#include "SqliteConnection.h"
#include "SqliteStatement.h"
#include "SyntheticLibrary.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <algorithm>

class TestSyntheticLibrary : public QObject {
    Q_OBJECT

private slots:
    void readerListsWhatWasWritten_data();
    void readerListsWhatWasWritten();
    void sameSeedSameLibrary();
    void refusesAnExistingLibrary();
    void macOS14LibraryHasTheWholeSchema();
    void macOS14LibraryHoldsFacesAsPhotosDoes();
};

namespace {

// The tests below compare with these numbers literally, 400, 1500, 60 and 30, so a change here has
// to be made there too. The shares must stay above zero: the tests demand at least one merged
// person, hidden photo, hidden person and pet. The seed stays at the default of Config.
SyntheticLibrary::Config smallConfig(SyntheticLibrary::Schema schema)
{
    SyntheticLibrary::Config config;
    config.assets = 400;
    config.faces = 1500;
    config.persons = 60;
    config.namedPersons = 30;
    config.mergedShare = 0.2;
    config.hiddenShare = 0.1;
    config.hiddenPersonShare = 0.2;
    config.petShare = 0.3;
    config.schema = schema;
    return config;
}

// Sorts its own copy, so two lists of people can be compared without regard to the order in which
// the reader gave them.
QList<ApplePerson> byId(QList<ApplePerson> people)
{
    std::sort(people.begin(), people.end(),
              [](const ApplePerson &a, const ApplePerson &b) { return a.id < b.id; });
    return people;
}

// Gives the first column of every row as text, so numbers are compared as strings below. A
// statement that tests false gives an empty list, and a step that fails ends the list early;
// callers notice because they expect particular values.
QStringList column(sqlite3 *connection, const char *sql)
{
    const SqliteStatement statement = SqliteStatement::prepare(connection, sql);
    QStringList values;
    while (statement && sqlite3_step(statement.get()) == SQLITE_ROW)
        values.append(statement.text(0));
    return values;
}

// Every table and index as SQLite keeps it, one line each, sorted.
QStringList schemaOf(sqlite3 *connection)
{
    // Indexes that SQLite makes by itself for UNIQUE and PRIMARY KEY have no SQL text and are left
    // out. An entry looks like "table NAME: CREATE TABLE ...", the form by which the macOS 14 test
    // finds one table.
    QStringList schema = column(connection, "SELECT type || ' ' || name || ': ' || sql "
                                            "FROM sqlite_master WHERE sql IS NOT NULL");
    // SQLite lists entries in no promised order, so without sorting two equal schemas could
    // differ.
    schema.sort();
    return schema;
}

} // namespace

void TestSyntheticLibrary::readerListsWhatWasWritten_data()
{
    QTest::addColumn<SyntheticLibrary::Schema>("schema");
    QTest::addColumn<bool>("indexes");
    QTest::newRow("modern links") << SyntheticLibrary::Schema::modern << true;
    QTest::newRow("legacy links") << SyntheticLibrary::Schema::legacy << true;
    // Faces in table order: each person's rows come back again and again.
    QTest::newRow("no indexes") << SyntheticLibrary::Schema::modern << false;
    QTest::newRow("macOS 14") << SyntheticLibrary::Schema::macOS14 << true;
    QTest::newRow("macOS 14, no indexes") << SyntheticLibrary::Schema::macOS14 << false;
}

void TestSyntheticLibrary::readerListsWhatWasWritten()
{
    QFETCH(SyntheticLibrary::Schema, schema);
    QFETCH(bool, indexes);
    QTemporaryDir home;
    const QString library = home.filePath(QStringLiteral("Photos Library.photoslibrary"));
    SyntheticLibrary::Config config = smallConfig(schema);
    config.indexes = indexes;
    const SyntheticLibrary::Summary summary = SyntheticLibrary::write(library, config);

    QCOMPARE(summary.assets, 400);
    QCOMPARE(summary.faces, 1500);
    QCOMPARE(summary.persons, 60);
    QCOMPARE(summary.namedPersons, 30);
    // The filters the reader applies all have something to filter.
    QVERIFY(summary.mergedPersons > 0);
    QVERIFY(summary.hiddenOrTrashedAssets > 0);
    QVERIFY(summary.hiddenOrTrashedFaces > 0);
    QVERIFY(summary.groupPhotos > 0);
    // With 30 named persons at most 29 may be listed, so a reader that simply returned everyone
    // with a name would be caught by the comparison below.
    QVERIFY(summary.listedPhotos.size() < summary.namedPersons);

    const QList<ApplePerson> people = PhotosDatabase::people(library);
    QHash<qint64, qint64> listed;
    qint64 hidden = 0;
    qint64 pets = 0;
    for (const ApplePerson &person : people) {
        listed.insert(person.id, person.photos.size());
        // A set drops repeats, so the sizes agree only if no photo is listed twice for a person,
        // for instance because two of its faces are theirs.
        QCOMPARE(QSet<QString>(person.photos.cbegin(), person.photos.cend()).size(),
                 person.photos.size());
        QVERIFY(!person.fullName.isEmpty() || !person.displayName.isEmpty());
        hidden += person.hidden ? 1 : 0;
        pets += person.kind != ApplePerson::Kind::person ? 1 : 0;
    }
    // Comparing whole maps from person to number of photos catches a missing person, an extra one
    // and a wrong count at once.
    QCOMPARE(listed, summary.listedPhotos);
    QVERIFY(hidden > 0);
    QVERIFY(pets > 0);
}

void TestSyntheticLibrary::sameSeedSameLibrary()
{
    QTemporaryDir home;
    const auto config = smallConfig(SyntheticLibrary::Schema::modern);
    const auto first = SyntheticLibrary::write(home.filePath(QStringLiteral("a")), config);
    const auto second = SyntheticLibrary::write(home.filePath(QStringLiteral("b")), config);
    QCOMPARE(first.listedPhotos, second.listedPhotos);
    // The line above compares what the writer reports; this one compares what the reader finds in
    // the two files.
    QCOMPARE(byId(PhotosDatabase::people(home.filePath(QStringLiteral("a")))),
             byId(PhotosDatabase::people(home.filePath(QStringLiteral("b")))));

    auto reseeded = config;
    // Only the seed differs from the first library, so a different result can come from nothing
    // else.
    reseeded.seed = config.seed + 1;
    const auto third = SyntheticLibrary::write(home.filePath(QStringLiteral("c")), reseeded);
    QVERIFY(third.listedPhotos != first.listedPhotos);
}

void TestSyntheticLibrary::refusesAnExistingLibrary()
{
    QTemporaryDir home;
    const QString library = home.filePath(QStringLiteral("Photos Library.photoslibrary"));
    const auto config = smallConfig(SyntheticLibrary::Schema::modern);
    const auto summary = SyntheticLibrary::write(library, config);
    // The lambda's file is closed before the second write is tried, so the test holds no handle on
    // the database meanwhile.
    const QByteArray before = [&] {
        QFile file(SyntheticLibrary::databasePath(library));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    auto other = config;
    // The same seed would write the same people and photos again, and an overwrite could go
    // unnoticed in the comparison below.
    other.seed = 99;
    QVERIFY_THROWS_EXCEPTION(SyntheticLibrary::Failure, SyntheticLibrary::write(library, other));

    QFile file(SyntheticLibrary::databasePath(library));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    QCOMPARE(summary.persons, 60);
}

void TestSyntheticLibrary::macOS14LibraryHasTheWholeSchema()
{
    QFile file(QStringLiteral(WENDLECAST_MACOS14_SCHEMA));
    QVERIFY(file.open(QIODevice::ReadOnly));
    sqlite3 *handle = nullptr;
    QCOMPARE(sqlite3_open(":memory:", &handle), SQLITE_OK);
    const SqliteConnection expected(handle);
    // The schema is run through SQLite rather than compared as a file, so both sides are in the
    // form SQLite stores. sqlite3_exec stops at the first error, so SQLITE_OK means that every
    // statement ran.
    QCOMPARE(sqlite3_exec(expected.get(), file.readAll().constData(), nullptr, nullptr, nullptr),
             SQLITE_OK);
    const QStringList wanted = schemaOf(expected.get());
    // Guards against a schema file that is empty or cut short, which would make the comparison
    // below say little.
    QVERIFY(wanted.size() > 150);

    QTemporaryDir home;
    const QString library = home.filePath(QStringLiteral("Photos Library.photoslibrary"));
    const auto summary = SyntheticLibrary::write(library,
                                                 smallConfig(SyntheticLibrary::Schema::macOS14));
    QStringList written = schemaOf(
        SqliteConnection::openReadOnly(SyntheticLibrary::databasePath(library), false).get());
    // Beside the three large tables, the small one that marks who is shown less.
    QCOMPARE(written.removeIf([](const QString &entry) {
        // The colon belongs to the prefix, so a table whose name merely begins the same way is
        // kept. removeIf returns how many entries it took out, which must be exactly one.
        return entry.startsWith(u"table ZUSERFEEDBACK: "_qs);
    }),
             1);
    QCOMPARE(written, wanted);
    // Rows as wide as a real library's: the narrow schema takes about 250
    // bytes a photo, a real macOS 14 library several kilobytes.
    const qint64 bytes = QFileInfo(SyntheticLibrary::databasePath(library)).size();
    // The division is between whole numbers, so with 400 photos the file needs at least 2001 * 400
    // = 800,400 bytes. The share of faces, persons and indexes counts as well.
    QVERIFY2(bytes / summary.assets > 2000, qPrintable(QString::number(bytes / summary.assets)));
}

void TestSyntheticLibrary::macOS14LibraryHoldsFacesAsPhotosDoes()
{
    QTemporaryDir home;
    const QString library = home.filePath(QStringLiteral("Photos Library.photoslibrary"));
    const auto summary = SyntheticLibrary::write(library,
                                                 smallConfig(SyntheticLibrary::Schema::macOS14));
    const SqliteConnection db = SqliteConnection::openReadOnly(
        SyntheticLibrary::databasePath(library), false);

    // A key face is one of the person's own faces, and that face names the
    // person back; a few persons have none.
    const QStringList keyed = column(db.get(),
                                     "SELECT COUNT(*) FROM ZPERSON p JOIN ZDETECTEDFACE f "
                                     "ON f.Z_PK = p.ZKEYFACE");
    const QStringList counts = column(
        db.get(), "SELECT COUNT(*) FROM ZPERSON WHERE Z_PK IN (SELECT ZPERSONFORFACE FROM "
                  "ZDETECTEDFACE)");
    // An empty result turns into 0 here, and the check below then fails, since no number is both
    // above 0 and at most 0.
    const qint64 withFaces = counts.value(0).toLongLong();
    const qint64 withKey = keyed.value(0).toLongLong();
    // With 50 persons who have faces, 26 to 50 of them must have a key face.
    QVERIFY(withKey > withFaces / 2 && withKey <= withFaces);
    // A comparison in SQLite is 1 or 0, so the sum reaches the number of key faces only if each
    // belongs to the person it stands for.
    QCOMPARE(column(db.get(), "SELECT SUM(f.ZPERSONFORFACE = p.Z_PK) FROM ZPERSON p JOIN "
                              "ZDETECTEDFACE f ON f.Z_PK = p.ZKEYFACE"),
             QStringList{QString::number(withKey)});
    // The opposite direction: only pairs that point at each other are joined, so a link missing on
    // either side lowers the count.
    QCOMPARE(column(db.get(), "SELECT COUNT(*) FROM ZDETECTEDFACE f JOIN ZPERSON p ON "
                              "p.Z_PK = f.ZPERSONBEINGKEYFACE AND p.ZKEYFACE = f.Z_PK"),
             QStringList{QString::number(withKey)});

    // Centres and sizes are fractions that keep the face inside the photo.
    QCOMPARE(column(db.get(), "SELECT COUNT(*) FROM ZDETECTEDFACE WHERE ZSIZE <= 0 OR ZSIZE > 1 "
                              "OR ZCENTERX - ZSIZE / 2 < 0 OR ZCENTERX + ZSIZE / 2 > 1 "
                              "OR ZCENTERY - ZSIZE / 2 < 0 OR ZCENTERY + ZSIZE / 2 > 1 "
                              "OR ZSIZE IS NULL OR ZCENTERX IS NULL OR ZCENTERY IS NULL"),
             QStringList{QStringLiteral("0")});
    // Upright, turned and mirrored photos, edited and not: every case the
    // reader's face choice and the crop tell apart.
    const QStringList orientations = column(db.get(),
                                            "SELECT DISTINCT ZORIENTATION FROM ZASSET ORDER BY 1");
    QVERIFY(orientations.contains(QStringLiteral("1")));
    QVERIFY(orientations.contains(QStringLiteral("6")));
    QVERIFY(orientations.contains(QStringLiteral("8")));
    // toInt() gives 0 for NULL or for text that is no number, so such values fail the range check
    // too.
    QVERIFY(std::all_of(orientations.cbegin(), orientations.cend(), [](const QString &value) {
        return value.toInt() >= 1 && value.toInt() <= 8;
    }));
    // The list stands in parentheses because the preprocessor would otherwise split the macro's
    // arguments at the comma inside the braces.
    QCOMPARE(column(db.get(), "SELECT DISTINCT ZHASADJUSTMENTS FROM ZASSET ORDER BY 1"),
             (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
    QCOMPARE(column(db.get(), "SELECT COUNT(*) FROM ZASSET"),
             QStringList{QString::number(summary.assets)});
}

QTEST_GUILESS_MAIN(TestSyntheticLibrary)
#include "tst_syntheticlibrary.moc"
