// The reader reads each table once and joins in memory; its records, in
// order, are the rows of the one joined query it replaced, grouped and put
// in the defined order: persons by key, each person's faces by key.
#include "LibraryFixture.h"
#include "Names.h"
#include "OneQueryReader.h"
#include "PhotosDatabase.h"
#include "PhotosSchema.h"
#include "SqliteConnection.h"
#include "SqliteStatement.h"
#include "SyntheticLibrary.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <algorithm>
#include <numeric>
#include <utility>

using Schema = LibraryFixture::Schema;
Q_DECLARE_METATYPE(LibraryFixture::Schema)

char *toString(const ApplePerson &person)
{
    return QTest::toString(QStringLiteral("{%1, \"%2\", %3, %4, [%5]}")
                               .arg(person.id)
                               .arg(person.fullName, ApplePerson::kindText(person.kind))
                               .arg(person.hidden)
                               .arg(person.photos.join(u", ")));
}

namespace {

// Keys handed out in an order of their own, so that neither insertion nor
// file order gives the defined order by accident.
QList<qint64> shuffledKeys(int count, QRandomGenerator &random)
{
    QList<qint64> keys(count);
    std::iota(keys.begin(), keys.end(), qint64(1));
    std::shuffle(keys.begin(), keys.end(), random);
    return keys;
}

void fill(LibraryFixture &library, quint32 seed)
{
    QRandomGenerator random(seed);
    const bool modern = library.schema().modernLinks;
    library.exec("BEGIN");
    QList<qint64> persons;
    for (const qint64 key : shuffledKeys(40, random)) {
        const int sort = random.bounded(10);
        QVariantMap person = {
            {u"Z_PK"_qs, key},
            {u"ZFULLNAME"_qs, sort == 0 ? QVariant() : QVariant(u"P%1"_qs.arg(key))},
            {u"ZDISPLAYNAME"_qs, u"D%1"_qs.arg(key % 7)}};
        if (sort == 1)
            person[u"ZDISPLAYNAME"_qs] = QVariant(); // nameless when both are missing
        if (library.schema().mergeTarget && sort == 2)
            person.insert(u"ZMERGETARGETPERSON"_qs, 1);
        if (library.schema().detectionType)
            person.insert(u"ZDETECTIONTYPE"_qs, random.bounded(6));
        if (library.schema().type)
            person.insert(u"ZTYPE"_qs, random.bounded(3) - 1);
        if (library.schema().keyFace && sort != 3)
            person.insert(u"ZKEYFACE"_qs, 1 + random.bounded(900));
        library.insert(u"ZPERSON"_qs, person);
        persons << key;
    }
    for (const qint64 key : shuffledKeys(300, random)) {
        const int sort = random.bounded(20);
        const QVariant uuid = sort == 0 ? QVariant() : QVariant(u"photo-%1"_qs.arg(key % 290));
        library.insert(library.assetTable(),
                       {{u"Z_PK"_qs, key},
                        {u"ZUUID"_qs, uuid},
                        {u"ZTRASHEDSTATE"_qs, sort == 1 ? 1 : 0},
                        {u"ZHIDDEN"_qs, sort == 2 ? QVariant(1) : QVariant()}});
    }
    // Photo keys spread far apart, as no library has them, on some faces of one seed.
    const qint64 spread = seed == 3 ? Q_INT64_C(1) << 40 : 0;
    if (spread != 0) {
        for (qint64 key = 1; key <= 5; ++key)
            library.insert(library.assetTable(),
                           {{u"Z_PK"_qs, key * spread}, {u"ZUUID"_qs, u"far-%1"_qs.arg(key)}});
    }
    for (const qint64 key : shuffledKeys(900, random)) {
        const int sort = random.bounded(30);
        // A few faces of no one, of no photo, or of a person or photo that is not there.
        const QVariant person =
            sort == 0 ? QVariant() : QVariant(persons[random.bounded(40)] + (sort == 1 ? 1000 : 0));
        QVariant asset = sort == 2 ? QVariant() : QVariant(1 + random.bounded(310));
        if (spread != 0 && sort == 6)
            asset = spread * (1 + random.bounded(5));
        QVariantMap face = {{u"Z_PK"_qs, key},
                            {modern ? u"ZPERSONFORFACE"_qs : u"ZPERSON"_qs, person},
                            {modern ? u"ZASSETFORFACE"_qs : u"ZASSET"_qs, asset}};
        if (library.schema().faceHidden)
            face.insert(u"ZHIDDEN"_qs, sort == 3 ? 1 : 0);
        if (library.schema().assetVisible)
            face.insert(u"ZASSETVISIBLE"_qs, sort == 4 ? QVariant(0) : QVariant());
        if (library.schema().faceTrash)
            face.insert(u"ZISINTRASH"_qs, sort == 5 ? 1 : 0);
        // Now and then a face off the photo, which is never drawn.
        if (library.schema().faceGeometry && sort < 20) {
            face.insert(u"ZCENTERX"_qs, random.bounded(1.1));
            face.insert(u"ZCENTERY"_qs, random.bounded(1.0));
            face.insert(u"ZSIZE"_qs, random.bounded(0.5));
        }
        library.insert(u"ZDETECTEDFACE"_qs, face);
    }
    library.exec("COMMIT");
}

// The table made again WITHOUT ROWID, Z_PK its primary key, rows and all.
void withoutRowid(LibraryFixture &library, const QString &table)
{
    const QByteArray name = table.toUtf8();
    library.exec("CREATE TABLE Copy AS SELECT * FROM " + name + "; DROP TABLE " + name);
    const QByteArray columns = "Z_PK INTEGER PRIMARY KEY, "
                               + QByteArray(
                                   table == u"ZDETECTEDFACE"
                                       ? "ZPERSONFORFACE, ZASSETFORFACE, ZHIDDEN, ZASSETVISIBLE, "
                                         "ZISINTRASH, ZCENTERX, ZCENTERY, ZSIZE"
                                       : "ZUUID, ZTRASHEDSTATE, ZHIDDEN, ZCLOUDASSETGUID, "
                                         "ZORIENTATION, ZHASADJUSTMENTS");
    library.exec("CREATE TABLE " + name + " (" + columns + ") WITHOUT ROWID");
    library.exec("INSERT INTO " + name + " SELECT * FROM Copy; DROP TABLE Copy");
}

// The one query's rows, grouped as the reader always grouped them: walked
// persons by key and faces by key, or as the query's own plan walks them.
QList<ApplePerson> oneQuery(const QString &database, const QString &assetTable,
                            bool planned = false)
{
    sqlite3 *handle = nullptr;
    QByteArray sql;
    QList<ApplePerson> records;
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &handle, SQLITE_OPEN_READONLY,
                        nullptr)
        != SQLITE_OK) {
        sqlite3_close(handle);
        return records;
    }
    const SqliteConnection connection(handle);
    sql = OneQueryReader::query(PhotosSchema::columns(handle, u"ZDETECTEDFACE"_qs),
                                PhotosSchema::columns(handle, u"ZPERSON"_qs), assetTable);
    if (!planned)
        sql += "\nORDER BY p.Z_PK, f.Z_PK";
    const SqliteStatement statement = SqliteStatement::prepare(handle, sql);
    QHash<qint64, qsizetype> indexOf;
    while (statement && sqlite3_step(statement.get()) == SQLITE_ROW) {
        const QString photo = statement.text(5);
        if (photo.isEmpty())
            continue;
        const qint64 key = sqlite3_column_int64(statement.get(), 0);
        if (!indexOf.contains(key)) {
            indexOf.insert(key, records.size());
            records.append(
                {key,
                 Names::trimmedBlanks(statement.text(1)),
                 Names::trimmedBlanks(statement.text(2)),
                 ApplePerson::kindFromDetectionType(sqlite3_column_int(statement.get(), 3)),
                 ApplePerson::hiddenFromType(sqlite3_column_int(statement.get(), 4)),
                 {},
                 {},
                 ApplePerson::favoriteFromType(sqlite3_column_int(statement.get(), 4))});
        }
        QStringList &photos = records[indexOf.value(key)].photos;
        if (!photos.contains(photo))
            photos.append(photo);
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const ApplePerson &a, const ApplePerson &b) {
                         return a.photos.size() > b.photos.size();
                     });
    return records;
}

} // namespace

class TestScanOrder : public QObject {
    Q_OBJECT

private slots:
    void sameAsTheOneQuery_data();
    void sameAsTheOneQuery();
    void unchangedOnTheRealSchema_data();
    void unchangedOnTheRealSchema();
    void sameWithEveryThreadCount_data();
    void sameWithEveryThreadCount();
};

void TestScanOrder::sameAsTheOneQuery_data()
{
    QTest::addColumn<Schema>("schema");
    QTest::addColumn<quint32>("seed");

    Schema legacy;
    legacy.modernLinks = false;
    Schema catalina = legacy;
    catalina.genericAssets = true;
    Schema bare{false, false, false, false, false, false, false, false, false};
    bare.keyFace = bare.faceGeometry = bare.orientation = bare.adjustments = false;
    // Rows that lie in the order they were added: no walk through a table
    // gives the key order by itself.
    Schema unkeyed;
    unkeyed.rowKeys = false;
    const std::pair<const char *, Schema> schemas[] = {{"full", Schema{}},
                                                       {"ZPERSON and ZASSET links", legacy},
                                                       {"macOS 10.15", catalina},
                                                       {"no optional columns", bare},
                                                       {"keys apart from the row order", unkeyed}};
    for (const bool indexes : {false, true}) {
        for (quint32 seed : {1u, 2u, 3u}) {
            const QByteArray suffix = (indexes ? " with indexes, seed " : ", seed ")
                                      + QByteArray::number(seed);
            for (auto [name, schema] : schemas) {
                schema.indexes = indexes;
                QTest::newRow((name + suffix).constData()) << schema << seed;
            }
        }
    }
}

void TestScanOrder::sameAsTheOneQuery()
{
    QFETCH(Schema, schema);
    QFETCH(quint32, seed);
    QTemporaryDir home;
    LibraryFixture library(LibraryFixture::defaultLibrary(home.path()), schema);
    fill(library, seed);
    library.close();

    const QList<ApplePerson> expected = oneQuery(library.databasePath(), library.assetTable());
    QVERIFY(expected.size() > 20); // the fixture is not all filtered out
    QList<ApplePerson> people;
    QVERIFY_THROWS_NO_EXCEPTION(people = PhotosDatabase::people(library.libraryPath()));
    for (ApplePerson &person : people)
        person.faces.clear(); // not part of the one query
    QCOMPARE(people, expected);
}

void TestScanOrder::unchangedOnTheRealSchema_data()
{
    QTest::addColumn<quint64>("seed");
    QTest::newRow("seed 1") << quint64(1);
    QTest::newRow("seed 2") << quint64(2);
}

// With every index of a macOS 14 library, the one query's plan walks persons
// and faces by key: the order the reader defines is what it always gave there.
void TestScanOrder::unchangedOnTheRealSchema()
{
    QFETCH(quint64, seed);
    QTemporaryDir home;
    const QString library = LibraryFixture::defaultLibrary(home.path());
    SyntheticLibrary::Config config;
    config.assets = 300;
    config.faces = 1200;
    config.persons = 120;
    config.namedPersons = 80;
    config.seed = seed;
    config.schema = SyntheticLibrary::Schema::macOS14;
    (void)SyntheticLibrary::write(library, config);

    QList<ApplePerson> expected = oneQuery(SyntheticLibrary::databasePath(library), u"ZASSET"_qs,
                                           true);
    // Equal counts, or the order among them goes unchecked.
    const auto tie = std::adjacent_find(expected.cbegin(), expected.cend(),
                                        [](const ApplePerson &a, const ApplePerson &b) {
                                            return a.photos.size() == b.photos.size();
                                        });
    QVERIFY(tie != expected.cend());
    QList<ApplePerson> people;
    QVERIFY_THROWS_NO_EXCEPTION(people = PhotosDatabase::people(library));
    // There who is shown less is kept in a table of its own, which the one
    // query never read.
    for (ApplePerson &person : people) {
        person.faces.clear();
        person.hidden = false;
    }
    for (ApplePerson &person : expected)
        person.hidden = false;
    QCOMPARE(people, expected);
}

void TestScanOrder::sameWithEveryThreadCount_data()
{
    QTest::addColumn<Schema>("schema");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<bool>("withoutRowids");

    Schema legacy;
    legacy.modernLinks = false;
    legacy.genericAssets = true;
    Schema unkeyed;
    unkeyed.rowKeys = false;
    unkeyed.indexes = true;
    QTest::newRow("full") << Schema{} << 1u << false;
    QTest::newRow("macOS 10.15, ZPERSON and ZASSET links") << legacy << 2u << false;
    // Z_PK is not the rowid: the ranges still split by rowid, and a key may
    // lie in any range.
    QTest::newRow("Z_PK not the integer primary key") << unkeyed << 1u << false;
    // Photo keys 2^40 apart: most ranges of photos are empty.
    QTest::newRow("photo keys far apart") << Schema{} << 3u << false;
    // No rowids to split by: each table is read whole.
    QTest::newRow("tables without rowids") << Schema{} << 2u << true;
}

// The threads split the face and photo tables into ranges and join in
// groups of persons; what comes out is what one thread makes, face, photo
// numbers and all.
void TestScanOrder::sameWithEveryThreadCount()
{
    QFETCH(Schema, schema);
    QFETCH(quint32, seed);
    QFETCH(bool, withoutRowids);
    QTemporaryDir home;
    LibraryFixture library(LibraryFixture::defaultLibrary(home.path()), schema);
    fill(library, seed);
    if (withoutRowids) {
        for (const QString &table : {u"ZDETECTEDFACE"_qs, library.assetTable()})
            withoutRowid(library, table);
    }
    library.close();

    const NumberedPeople one = PhotosDatabase::numberedPeople(library.libraryPath(), 1);
    QVERIFY(one.people.size() > 20);
    QVERIFY(std::any_of(one.people.cbegin(), one.people.cend(),
                        [](const ApplePerson &person) { return person.faces.size() > 1; }));
    // The same identifier has the same number everywhere, and no other.
    QHash<QString, qint32> numberOf;
    QSet<qint32> numbers;
    qsizetype reference = 0;
    for (const ApplePerson &person : one.people) {
        for (const QString &photo : person.photos) {
            const qint32 number = one.photoNumbers.at(reference++);
            QCOMPARE(numberOf.value(photo, number), number);
            numberOf.insert(photo, number);
            numbers.insert(number);
        }
    }
    QCOMPARE(reference, one.photoNumbers.size());
    QCOMPARE(numbers.size(), numberOf.size());
    QCOMPARE(one.distinctPhotos, numberOf.size());
    QVERIFY(std::all_of(numbers.cbegin(), numbers.cend(),
                        [&](qint32 n) { return n >= 0 && n < one.distinctPhotos; }));

    for (const int threads : {2, 3, 8}) {
        const NumberedPeople many = PhotosDatabase::numberedPeople(library.libraryPath(), threads);
        QCOMPARE(many.people, one.people);
        QCOMPARE(many.photoNumbers, one.photoNumbers);
        QCOMPARE(many.distinctPhotos, one.distinctPhotos);
    }
}

QTEST_GUILESS_MAIN(TestScanOrder)
#include "tst_scanorder.moc"
