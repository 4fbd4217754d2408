/*
 * Checks PhotosDatabase::people() against small Photos libraries that LibraryFixture writes to
 * disk, comparing the returned ApplePerson records, or the thrown Failure, with what was stored. A
 * typical test adds people, assets and faces, closes the fixture so that the database file is
 * complete, then reads it back through READ_PEOPLE or failureOf(). The one test that leaves the
 * fixture open does so to have a live writer beside the reader. The tests share a single temporary
 * directory, in which libraryPath() keeps them apart by test function and data row. Tables of rows
 * cover optional columns, filters, names and damage, while single tests cover ordering, locking,
 * write-ahead logging and parallel calls.
 */
#include "LibraryFixture.h"
#include "PhotosDatabase.h"
#include "SqliteConnection.h"
#include "Unprivileged.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <thread>
#include <vector>

using Kind = ApplePerson::Kind;
using Schema = LibraryFixture::Schema;
// The data table of schemaVariants() holds a Schema in one of its columns, and Qt Test stores
// columns by meta-type.
Q_DECLARE_METATYPE(LibraryFixture::Schema)

// Failure output that shows the whole record.
char *toString(const ApplePerson &person)
{
    // Each arg() call fills the lowest-numbered markers still left, so the favourite suffix, %7,
    // is filled last although it stands right after %5. A favourite dog's text reads {7, "Rex",
    // "", dog, shown, favourite, [rex-1]}. QCOMPARE finds this overload by the argument's type and
    // frees the returned buffer itself.
    return QTest::toString(
        QStringLiteral("{%1, \"%2\", \"%3\", %4, %5%7, [%6]}")
            .arg(person.id)
            .arg(person.fullName, person.displayName, ApplePerson::kindText(person.kind))
            .arg(person.hidden ? u"hidden"_qs : u"shown"_qs, person.photos.join(u", "_qs))
            .arg(person.favorite ? u", favourite"_qs : QString()));
}

namespace {

// One line per record, "name kind hidden photo…", sorted when a test does not
// care about the order of the records.
QStringList summary(const QList<ApplePerson> &people, bool sorted = true)
{
    // A line looks like "Rex dog hidden rex-1". The key, the display name and the favourite flag
    // are left out, so tests that depend on those compare whole records instead.
    QStringList lines;
    for (const ApplePerson &person : people) {
        lines << (QStringList{person.fullName, ApplePerson::kindText(person.kind),
                              person.hidden ? u"hidden"_qs : u"shown"_qs}
                  + person.photos)
                     .join(u' ');
    }
    if (sorted)
        lines.sort();
    return lines;
}

// The failure people() throws, or nullopt when it returns a list.
std::optional<PhotosDatabase::Failure> failureOf(const QString &library)
{
    // The list is dropped, as only the failure matters here. An exception of another type is not
    // caught and reaches Qt Test.
    try {
        (void)PhotosDatabase::people(library);
    } catch (const PhotosDatabase::Failure &failure) {
        return failure;
    }
    return std::nullopt;
}

// /dev/fd lists the calling process's descriptors on Linux (a link to
// /proc/self/fd) and on macOS alike.
int openDescriptors()
{
    // QDir::System brings in descriptors that are pipes, sockets or devices, which the standard
    // three often are; QDir::Files alone would leave them out. The number is only meant to be
    // compared with an earlier one from the same process.
    return int(QDir(u"/dev/fd"_qs).entryList(QDir::Files | QDir::System).size());
}

// Every path below root, at any depth. Hidden and system entries are included so that a stray
// journal or dot file shows up too, and the sort makes two listings comparable, since QDirIterator
// promises no order.
QStringList listing(const QString &root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << it.next();
    entries.sort();
    return entries;
}

// A file that can't be opened gives a marker instead of an empty array, so it is not mistaken for
// an empty file.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The nine values go to the first nine fields of Schema in the order they are declared, and the
// four others are cleared by name. A field added or moved among the first nine changes what this
// list covers.
Schema bareSchema()
{
    Schema bare{false, false, false, false, false, false, false, false, false};
    bare.keyFace = bare.faceGeometry = bare.orientation = bare.adjustments = false;
    return bare;
}

// The people whose presence or fields depend on an optional column.
void addSchemaProbes(LibraryFixture &library)
{
    // Detection type 3 makes Rex a dog and type -1 hides him, so a schema without one of these
    // columns changes exactly one word of his line.
    const qint64 dog = library.person(u"Rex"_qs, u""_qs, 3, -1);
    library.face(dog, library.asset(u"rex-1"_qs));
    // Merged points at Rex as the person it was merged into. It is therefore left out while the
    // merge column exists and becomes a person of its own when it doesn't.
    const qint64 merged = library.person(u"Merged"_qs, u""_qs, 1, 0, dog);
    library.face(merged, library.asset(u"merged-1"_qs));
    // The photo "plain" passes all the filters, and each of the other three trips just one: hidden
    // face, invisible photo, face in the trash. Dropping one column thus lets exactly one more
    // photo through.
    const qint64 faces = library.person(u"Faces"_qs, u""_qs);
    library.face(faces, library.asset(u"plain"_qs));
    library.face(faces, library.asset(u"face-hidden"_qs), 1);
    library.face(faces, library.asset(u"invisible"_qs), 0, 0);
    library.face(faces, library.asset(u"face-trash"_qs), 0, 1, 1);
}

// Keeps a failure apart from a person count in a single int. The library used there holds one
// person, so 1 is a successful reading and 10 or more a failure.
constexpr int failedWith = 10; // + Failure::Case, as the unprivileged child reports it

} // namespace

// Reads the library into a new list named `list`; a thrown failure fails
// the test with its description instead of ending the whole test function.
#define READ_PEOPLE(list, library)                                                                 \
    QList<ApplePerson> list;                                                                       \
    QVERIFY_THROWS_NO_EXCEPTION(list = PhotosDatabase::people(library))

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// fills the table for the slot named before the suffix, which then runs once per row.
class TestPhotosDatabase : public QObject {
    Q_OBJECT

private slots:
    void schemaVariants_data();
    void schemaVariants();
    void filters_data();
    void filters();
    void kindAndHidden_data();
    void kindAndHidden();
    void names_data();
    void names();
    void photosGrouped();
    void emptyIdentifiersSkipped();
    void identifiersKeptAsStored();
    void keysAreSixtyFourBit();
    void equalCountsKeepFirstMetOrder();
    void emptyLibrary();
    void notFound();
    void libraryBehindLink_data();
    void libraryBehindLink();
    void noDatabaseFile();
    void fileInPlaceOfTheLibrary();
    void databaseNotOpenable_data();
    void databaseNotOpenable();
    void unreadable_data();
    void unreadable();
    void lockedDatabaseReadImmutably();
    void oddPaths_data();
    void oddPaths();
    void walLibraryWhileWriterOpen();
    void walLibraryWithoutWriter();
    void independentCallsInParallel();

private:
    // Lives as long as the test object and is removed with all its libraries when that is
    // destroyed.
    QTemporaryDir m_home;
    QString libraryPath(const QString &name = u"Photos Library.photoslibrary"_qs) const
    {
        // The row "merged" of filters() gets filters/merged/Photos Library.photoslibrary. In a
        // test without rows the data tag is null and its part of the path is empty, which leaves a
        // harmless double slash. Row names become folder names, so they must be unique within a
        // test and hold no slash.
        return m_home.filePath(QString::fromLatin1(QTest::currentTestFunction()) + u'/'
                               + QString::fromUtf8(QTest::currentDataTag()) + u'/' + name);
    }
};

// Rows that drop optional columns, mostly one at a time, and what the reader should make of the
// probes without them.
void TestPhotosDatabase::schemaVariants_data()
{
    QTest::addColumn<Schema>("schema");
    QTest::addColumn<QStringList>("expected");

    // With every column present, Merged is left out and Faces keeps only the photo that passes all
    // the filters.
    const QStringList full = {u"Faces person shown plain"_qs, u"Rex dog hidden rex-1"_qs};
    QTest::newRow("full") << Schema{} << full;
    Schema schema;
    schema.modernLinks = false;
    QTest::newRow("ZPERSON and ZASSET links") << schema << full;
    // macOS 10.15 names its photo table ZGENERICASSET and links faces the old way.
    schema.genericAssets = true;
    QTest::newRow("macOS 10.15") << schema << full;
    // Back to the full schema, as the rows share one variable: without this the changes of the
    // rows before would carry over.
    schema = {};
    // Without a detection type Rex counts as a person. He stays hidden, because that comes from
    // ZTYPE.
    schema.detectionType = false;
    QTest::newRow("no ZDETECTIONTYPE")
        << schema << QStringList{u"Faces person shown plain"_qs, u"Rex person hidden rex-1"_qs};
    schema = {};
    schema.type = false;
    QTest::newRow("no ZTYPE") << schema
                              << QStringList{u"Faces person shown plain"_qs,
                                             u"Rex dog shown rex-1"_qs};
    schema = {};
    // With no merge column nothing marks Merged as merged, so its own photo lists it.
    schema.mergeTarget = false;
    QTest::newRow("no ZMERGETARGETPERSON")
        << schema << full + QStringList{u"Merged person shown merged-1"_qs};
    schema = {};
    schema.faceHidden = false;
    QTest::newRow("no face ZHIDDEN")
        << schema
        << QStringList{u"Faces person shown plain face-hidden"_qs, u"Rex dog hidden rex-1"_qs};
    schema = {};
    schema.assetVisible = false;
    QTest::newRow("no ZASSETVISIBLE")
        << schema
        << QStringList{u"Faces person shown plain invisible"_qs, u"Rex dog hidden rex-1"_qs};
    schema = {};
    schema.faceTrash = false;
    QTest::newRow("no ZISINTRASH")
        << schema
        << QStringList{u"Faces person shown plain face-trash"_qs, u"Rex dog hidden rex-1"_qs};
    QTest::newRow("none of the optional columns")
        << bareSchema()
        << QStringList{u"Faces person shown plain face-hidden invisible face-trash"_qs,
                       u"Merged person shown merged-1"_qs, u"Rex person shown rex-1"_qs};
}

// Writes the same probes under each schema. The fixture must cope with the missing columns as well
// as the reader.
void TestPhotosDatabase::schemaVariants()
{
    QFETCH(Schema, schema);
    QFETCH(QStringList, expected);
    LibraryFixture library(libraryPath(), schema);
    addSchemaProbes(library);
    library.close();

    READ_PEOPLE(people, library.libraryPath());
    QStringList lines = summary(people);
    // The photo order within one record is the row order; compare as sets.
    for (QString &line : lines) {
        // The first three words are name, kind and visibility and stay in place; only the photo
        // identifiers after them are sorted. "Faces person shown plain face-hidden" becomes "Faces
        // person shown face-hidden plain". This relies on the probes' names being single words.
        QStringList words = line.split(u' ');
        std::sort(words.begin() + 3, words.end());
        line = words.join(u' ');
    }
    // The expected lines get the same treatment, so the rows above can list photos in whatever
    // order reads best.
    for (QString &line : expected) {
        QStringList words = line.split(u' ');
        std::sort(words.begin() + 3, words.end());
        line = words.join(u' ');
    }
    // Some rows append a person at the end: Merged comes after Rex in one of them, while summary()
    // returns its lines sorted.
    expected.sort();
    QCOMPARE(lines, expected);
}

// The columns are QVariants so that a row can store NULL as well as a number. Each row that is not
// listed differs from "all clear" in one value, so a failure points at one filter.
void TestPhotosDatabase::filters_data()
{
    QTest::addColumn<QVariant>("faceHidden");
    QTest::addColumn<QVariant>("assetVisible");
    QTest::addColumn<QVariant>("inTrash");
    QTest::addColumn<QVariant>("trashedState");
    QTest::addColumn<QVariant>("assetHidden");
    QTest::addColumn<QVariant>("mergeTarget");
    QTest::addColumn<bool>("listed");

    const QVariant null;
    QTest::newRow("all clear") << QVariant(0) << QVariant(1) << QVariant(0) << QVariant(0)
                               << QVariant(0) << null << true;
    QTest::newRow("NULLs count as the defaults")
        << null << null << null << null << null << null << true;
    QTest::newRow("face hidden") << QVariant(1) << QVariant(1) << QVariant(0) << QVariant(0)
                                 << QVariant(0) << null << false;
    QTest::newRow("photo invisible")
        << QVariant(0) << QVariant(0) << QVariant(0) << QVariant(0) << QVariant(0) << null << false;
    QTest::newRow("face in trash")
        << QVariant(0) << QVariant(1) << QVariant(1) << QVariant(0) << QVariant(0) << null << false;
    QTest::newRow("photo trashed")
        << QVariant(0) << QVariant(1) << QVariant(0) << QVariant(1) << QVariant(0) << null << false;
    QTest::newRow("photo hidden") << QVariant(0) << QVariant(1) << QVariant(0) << QVariant(0)
                                  << QVariant(1) << null << false;
    // The target need not exist: the test adds no second person for 99 to refer to, and the merge
    // alone keeps Anna out.
    QTest::newRow("merged") << QVariant(0) << QVariant(1) << QVariant(0) << QVariant(0)
                            << QVariant(0) << QVariant(99) << false;
}

void TestPhotosDatabase::filters()
{
    QFETCH(QVariant, faceHidden);
    QFETCH(QVariant, assetVisible);
    QFETCH(QVariant, inTrash);
    QFETCH(QVariant, trashedState);
    QFETCH(QVariant, assetHidden);
    QFETCH(QVariant, mergeTarget);
    QFETCH(bool, listed);

    LibraryFixture library(libraryPath());
    // Anna has a single face on a single photo, so the value under test decides alone whether she
    // appears.
    const qint64 anna = library.person(u"Anna"_qs, u""_qs, 1, 0, mergeTarget);
    library.face(anna, library.asset(u"photo"_qs, {}, trashedState, assetHidden), faceHidden,
                 assetVisible, inTrash);
    library.close();

    // A person whose only face is filtered out is not listed at all.
    READ_PEOPLE(people, library.libraryPath());
    QCOMPARE(summary(people), listed ? QStringList{u"Anna person shown photo"_qs} : QStringList{});
}

// Detection type and type are independent: the first gives the kind, the second both the hidden
// and the favourite flag.
void TestPhotosDatabase::kindAndHidden_data()
{
    QTest::addColumn<QVariant>("detectionType");
    QTest::addColumn<QVariant>("type");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("favorite");

    // Missing values fall back to a person who is shown and no favourite. In the rows below, a
    // negative type hides, 1 marks a favourite and 0 does neither.
    QTest::newRow("NULLs") << QVariant() << QVariant() << Kind::person << false << false;
    QTest::newRow("cat shown less") << QVariant(4) << QVariant(-1) << Kind::cat << true << false;
    QTest::newRow("favourite dog") << QVariant(3) << QVariant(1) << Kind::dog << false << true;
    QTest::newRow("other") << QVariant(2) << QVariant(0) << Kind::other << false << false;
    // Beyond 32 bits a value keeps its size and sign instead of wrapping.
    QTest::newRow("2^32 + 1 is five or more")
        << QVariant(Q_INT64_C(4294967297)) << QVariant(0) << Kind::other << false << false;
    // Cut to 32 bits, -4294967296 would become 0 and the person would be shown. In the row above,
    // 4294967297 would become 1, the detection type of a person, instead of landing among the
    // others.
    QTest::newRow("-2^32 is negative")
        << QVariant(1) << QVariant(Q_INT64_C(-4294967296)) << Kind::person << true << false;
}

void TestPhotosDatabase::kindAndHidden()
{
    QFETCH(QVariant, detectionType);
    QFETCH(QVariant, type);
    QFETCH(Kind, kind);
    QFETCH(bool, hidden);
    QFETCH(bool, favorite);

    LibraryFixture library(libraryPath());
    const qint64 key = library.person(u"Anna"_qs, u""_qs, detectionType, type);
    library.face(key, library.asset(u"photo"_qs));
    library.close();

    READ_PEOPLE(people, library.libraryPath());
    // Compares whole records, so a flag that leaks into another field is caught as well. The
    // display name was stored empty and matches {}, as QString's comparison treats null and empty
    // alike.
    QCOMPARE(people, (QList<ApplePerson>{
                         {key, u"Anna"_qs, {}, kind, hidden, {u"photo"_qs}, {}, favorite}}));
}

// Stored values are QVariants so that a name can be NULL, text or raw bytes, the last for content
// that a QString could not hold or that must be exact to the byte.
void TestPhotosDatabase::names_data()
{
    QTest::addColumn<QVariant>("storedFull");
    QTest::addColumn<QVariant>("storedDisplay");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<QString>("displayName");

    // With neither name set, or only an empty one, the person is not listed even though there is a
    // photo of them.
    QTest::newRow("no names") << QVariant() << QVariant() << false << QString() << QString();
    QTest::newRow("empty names") << QVariant(u""_qs) << QVariant() << false << QString()
                                 << QString();
    QTest::newRow("display name only")
        << QVariant() << QVariant(u"Bo"_qs) << true << QString() << u"Bo"_qs;
    // Blanks are enough to be listed, although nothing is left of them after trimming: the choice
    // depends on the stored name, not on the trimmed one.
    QTest::newRow("only blanks") << QVariant(u"   "_qs) << QVariant(u""_qs) << true << QString()
                                 << QString();
    // Both U+00A0 and U+3000 are space separators (Zs). A line feed is not trimmed, so in the next
    // row " \nAnn" loses its space but keeps the line feed.
    QTest::newRow("tab and Zs trimmed")
        << QVariant(u"  Anna\t"_qs) << QVariant(u"\u00A0Ann\u3000"_qs) << true << u"Anna"_qs
        << u"Ann"_qs;
    QTest::newRow("line feed kept")
        << QVariant(u"Anna\n"_qs) << QVariant(u" \nAnn"_qs) << true << u"Anna\n"_qs << u"\nAnn"_qs;
    // The byte FF never occurs in UTF-8 and is read as one replacement character, with the letters
    // around it kept.
    QTest::newRow("ill-formed UTF-8")
        << QVariant(QByteArray("An\xffna")) << QVariant() << true << u"An\uFFFDna"_qs << QString();
    // The length 5 is given because a QByteArray made from a plain C string would stop at the NUL
    // and store only "An".
    QTest::newRow("NUL inside") << QVariant(QByteArray("An\0na", 5)) << QVariant() << true
                                << QString(u"An\0na"_qs) << QString();
    // Not a byte order mark to drop: the library holds it as part of the name.
    QTest::newRow("leading U+FEFF") << QVariant(u"\uFEFFAnna"_qs) << QVariant(u"\uFEFF"_qs) << true
                                    << u"\uFEFFAnna"_qs << u"\uFEFF"_qs;
}

void TestPhotosDatabase::names()
{
    QFETCH(QVariant, storedFull);
    QFETCH(QVariant, storedDisplay);
    QFETCH(bool, listed);
    QFETCH(QString, fullName);
    QFETCH(QString, displayName);

    LibraryFixture library(libraryPath());
    const qint64 key = library.person(storedFull, storedDisplay);
    library.face(key, library.asset(u"photo"_qs));
    library.close();

    READ_PEOPLE(people, library.libraryPath());
    // An unlisted person means an empty list, not a record with empty names.
    const QList<ApplePerson> expected = listed ? QList<ApplePerson>{{key,
                                                                     fullName,
                                                                     displayName,
                                                                     Kind::person,
                                                                     false,
                                                                     {u"photo"_qs},
                                                                     {}}}
                                               : QList<ApplePerson>{};
    QCOMPARE(people, expected);
}

// Several faces of one person on one photo count as one photo, and a photo shared by two people
// appears under both.
void TestPhotosDatabase::photosGrouped()
{
    LibraryFixture library(libraryPath());
    const qint64 anna = library.person(u"Anna"_qs, u""_qs);
    const qint64 bo = library.person(u"Bo"_qs, u""_qs);
    const qint64 group = library.asset(u"group"_qs);
    const qint64 alone = library.asset(u"alone"_qs);
    library.face(anna, group);
    library.face(anna, group); // two faces of Anna on one photo
    library.face(bo, group);
    library.face(anna, alone);
    library.face(anna, alone);
    library.close();

    READ_PEOPLE(people, library.libraryPath());
    QCOMPARE(people.size(), 2);
    QCOMPARE(people[0].id, anna);
    // Sorted in a copy, as this test makes no claim about the order of photos within a person.
    // Anna still has to come first, having two photos to Bo's one.
    QStringList photos = people[0].photos;
    photos.sort();
    QCOMPARE(photos, (QStringList{u"alone"_qs, u"group"_qs}));
    QCOMPARE(people[1], (ApplePerson{.id = bo, .fullName = u"Bo"_qs, .photos = {u"group"_qs}}));
}

// A photo without an identifier is dropped. Anna keeps her one usable photo, while Bo is left with
// none and so is not listed at all.
void TestPhotosDatabase::emptyIdentifiersSkipped()
{
    LibraryFixture library(libraryPath());
    const qint64 anna = library.person(u"Anna"_qs, u""_qs);
    library.face(anna, library.asset({}));
    library.face(anna, library.asset(u""_qs));
    library.face(anna, library.asset(u"photo"_qs));
    const qint64 bo = library.person(u"Bo"_qs, u""_qs);
    library.face(bo, library.asset({}));
    library.face(bo, library.asset(u""_qs));
    library.close();

    READ_PEOPLE(people, library.libraryPath());
    QCOMPARE(people,
             (QList<ApplePerson>{{anna, u"Anna"_qs, {}, Kind::person, false, {u"photo"_qs}, {}}}));
}

void TestPhotosDatabase::identifiersKeptAsStored()
{
    LibraryFixture library(libraryPath());
    const qint64 anna = library.person(u"Anna"_qs, u""_qs);
    library.face(anna, library.asset(u"\uFEFFphoto"_qs));
    // EF BB BF is U+FEFF in UTF-8. Decoding that swallows one leading byte order mark would return
    // "twice" with a single mark in front and lose the first photo's mark altogether.
    library.face(anna, library.asset(QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFtwice")));
    library.close();

    READ_PEOPLE(people, library.libraryPath());
    QCOMPARE(people.size(), 1);
    QCOMPARE(people[0].photos, (QStringList{u"\uFEFFphoto"_qs, u"\uFEFF\uFEFFtwice"_qs}));
}

void TestPhotosDatabase::keysAreSixtyFourBit()
{
    LibraryFixture library(libraryPath());
    // Too large for 32 bits, and for a double as well, which would round away the final 1. The row
    // is inserted directly because the test has to choose the key itself.
    const qint64 big = Q_INT64_C(0x7000000000000001);
    library.insert(u"ZPERSON"_qs, {{u"Z_PK"_qs, big}, {u"ZFULLNAME"_qs, u"Anna"_qs}});
    library.face(big, library.asset(u"photo"_qs));
    library.close();

    READ_PEOPLE(people, library.libraryPath());
    QCOMPARE(people.size(), 1);
    QCOMPARE(people[0].id, big);
}

// People come with the most photos first, and those with equally many in the order they were met.
void TestPhotosDatabase::equalCountsKeepFirstMetOrder()
{
    // Persons, assets and faces are all inserted in the same order, so that
    // whichever table the engine walks first, the persons are met in order.
    LibraryFixture library(libraryPath());
    // More than sixteen records, so that an unstable sort would not get by
    // on insertion sort alone.
    QList<int> counts = {5, 12, 12};
    // The formula gives 2, 4, 6 and then 2 again: for n = 2, 14 % 3 + 1 is 3, doubled 6. That
    // makes ten people for each of these counts, 33 in all with the first three.
    for (int n = 0; n < 30; ++n)
        counts << (n * 7 % 3 + 1) * 2;
    QList<qint64> keys;
    for (int n = 0; n < counts.size(); ++n)
        keys << library.personWithPhotos(u"P"_qs + QString::number(n), counts[n],
                                         u"p"_qs + QString::number(n));
    library.close();

    QList<qint64> expected;
    // Builds the expected order without sorting: for each count, largest first, the keys in
    // insertion order. The list has to name every count used above, or people would be missing
    // from it.
    for (const int count : {12, 6, 5, 4, 2}) {
        for (int n = 0; n < counts.size(); ++n) {
            if (counts[n] == count)
                expected << keys[n];
        }
    }
    QList<qint64> order;
    READ_PEOPLE(people, library.libraryPath());
    for (const ApplePerson &person : people)
        order << person.id;
    QCOMPARE(order, expected);
}

// A person with no faces is not listed, and a library with nobody to list gives an empty list
// rather than a failure.
void TestPhotosDatabase::emptyLibrary()
{
    LibraryFixture library(libraryPath());
    library.person(u"Nobody's photos"_qs, u""_qs);
    library.close();
    READ_PEOPLE(people, library.libraryPath());
    QCOMPARE(people, QList<ApplePerson>{});
}

void TestPhotosDatabase::notFound()
{
    // Nothing creates the folder "nowhere", so the parent of the library is missing too.
    const QString missing = m_home.filePath(u"nowhere/Photos Library.photoslibrary"_qs);
    const auto failure = failureOf(missing);
    QVERIFY(failure);
    QCOMPARE(failure->which(), PhotosDatabase::Failure::notFound);
    QCOMPARE(failure->description(), u"There's no Photos library at "_qs + missing + u'.');
    // what() carries the description as UTF-8, so code that catches a plain std::exception shows
    // the same text.
    QCOMPARE(QString::fromUtf8(failure->what()), failure->description());
}

void TestPhotosDatabase::libraryBehindLink_data()
{
    QTest::addColumn<bool>("targetThere");
    QTest::newRow("link to a library") << true;
    // The library on a disk that is not plugged in: no Full Disk Access helps.
    QTest::newRow("dangling link") << false;
}

// The library is built beside the link under another name. Removing it afterwards leaves a link
// that exists but leads nowhere.
void TestPhotosDatabase::libraryBehindLink()
{
    QFETCH(bool, targetThere);
    LibraryFixture library(libraryPath(u"Elsewhere.photoslibrary"_qs));
    const qint64 anna = library.personWithPhotos(u"Anna"_qs, 1, u"a"_qs);
    library.close();
    const QString link = libraryPath();
    QVERIFY(QFile::link(library.libraryPath(), link));
    if (!targetThere)
        QVERIFY(QDir(library.libraryPath()).removeRecursively());

    const auto failure = failureOf(link);
    if (targetThere) {
        // The message is guarded because the optional is empty exactly when the check holds, and
        // an empty one must not be dereferenced.
        QVERIFY2(!failure, failure ? failure->what() : "");
        READ_PEOPLE(people, link);
        QCOMPARE(people.size(), 1);
        QCOMPARE(people[0].id, anna);
    } else {
        QVERIFY(failure);
        QCOMPARE(failure->which(), PhotosDatabase::Failure::notFound);
        // The message names the path that was asked for, the link, and not the target behind it.
        QCOMPARE(failure->description(), u"There's no Photos library at "_qs + link + u'.');
    }
}

void TestPhotosDatabase::noDatabaseFile()
{
    const QString library = libraryPath();
    // An empty folder in the library's place: the library is there, but its database is not.
    QVERIFY(QDir().mkpath(library));
    const auto failure = failureOf(library);
    QVERIFY(failure);
    // Missing is not refused: no Full Disk Access would bring the file back.
    QCOMPARE(failure->which(), PhotosDatabase::Failure::noDatabase);
    QCOMPARE(failure->description(),
             u"This folder isn't a complete Photos library: its database is missing."_qs);
}

void TestPhotosDatabase::fileInPlaceOfTheLibrary()
{
    const QString library = libraryPath();
    // The folder for this test does not exist yet, and opening a file for writing does not create
    // it.
    QVERIFY(QDir().mkpath(QFileInfo(library).path()));
    QFile file(library);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const auto failure = failureOf(library);
    QVERIFY(failure);
    QCOMPARE(failure->which(), PhotosDatabase::Failure::notFound);
    QCOMPARE(failure->description(), u"There's no Photos library at "_qs + library + u'.');
}

// Modes of the database file, with the result expected for a user who does not own it.
void TestPhotosDatabase::databaseNotOpenable_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("expected"); // the person count, or failedWith + the case
    // The readable case shows that the unreadable one fails for its mode alone.
    QTest::newRow("readable") << 0644 << 1;
    QTest::newRow("owner only") << 0600 << failedWith + PhotosDatabase::Failure::noAccess;
    QTest::newRow("no permissions") << 0 << failedWith + PhotosDatabase::Failure::noAccess;
}

void TestPhotosDatabase::databaseNotOpenable()
{
    QFETCH(int, mode);
    QFETCH(int, expected);
    LibraryFixture library(libraryPath());
    library.personWithPhotos(u"Anna"_qs, 1, u"a"_qs);
    library.close();
    const QByteArray database = QFile::encodeName(library.databasePath());
    QVERIFY(::chmod(database.constData(), mode_t(mode)) == 0);

    // Folds both results into one int, the form in which an unprivileged child can report back.
    // The readable file gives 1, a refused one 10 plus the case.
    const auto outcome = [&library] {
        try {
            return int(PhotosDatabase::people(library.libraryPath()).size());
        } catch (const PhotosDatabase::Failure &failure) {
            return failedWith + failure.which();
        }
    };
    // Mode bits don't stop root, so the reading is done as another user where possible. Otherwise
    // an ordinary user can try the modes in this process, except 0600, which lets the owner in.
    // Root with no way to drop its rights has nothing to test.
    if (Unprivileged::available()) {
        // The temporary directory belongs to this user, so the child must first be let through the
        // folders down to the database. Otherwise the folders would refuse it and not the file's
        // mode.
        QVERIFY(Unprivileged::allowTraversal(m_home.path(), library.databasePath()));
        QCOMPARE(Unprivileged::run(outcome), std::optional<int>(expected));
    } else if (::geteuid() != 0) {
        if (mode == 0600)
            QSKIP("the file is this user's own, so 0600 does not deny it");
        QCOMPARE(outcome(), expected);
    } else {
        QSKIP("running as root and unable to drop to an unprivileged user");
    }
}

// Each row damages the library in one way and leaves the other columns empty or 0. The missing
// asset column differs from those in schemaVariants(): the reader cannot do without it.
void TestPhotosDatabase::unreadable_data()
{
    QTest::addColumn<QByteArray>("damage");   // SQL run on the fixture, or
    QTest::addColumn<QByteArray>("replaced"); // the bytes the database file is replaced with
    QTest::addColumn<qint64>("garbleFrom");   // or the offset from which it is overwritten
    QTest::addColumn<QString>("description");

    QTest::newRow("no face table")
        << QByteArray("DROP TABLE ZDETECTEDFACE") << QByteArray() << Q_INT64_C(0)
        << u"The Photos library couldn't be read (no ZDETECTEDFACE table)."_qs;
    QTest::newRow("no person table")
        << QByteArray("DROP TABLE ZPERSON") << QByteArray() << Q_INT64_C(0)
        << u"The Photos library couldn't be read (no ZPERSON table)."_qs;
    // Neither ZASSET nor the ZGENERICASSET of macOS 10.15.
    QTest::newRow("no photo table")
        << QByteArray("DROP TABLE ZASSET") << QByteArray() << Q_INT64_C(0)
        << u"The Photos library couldn't be read (no ZASSET table)."_qs;
    QTest::newRow("asset column missing")
        << QByteArray("ALTER TABLE ZASSET DROP COLUMN ZTRASHEDSTATE") << QByteArray()
        << Q_INT64_C(0)
        << u"The Photos library couldn't be read (no such column: a.ZTRASHEDSTATE)."_qs;
    QTest::newRow("not a database")
        << QByteArray() << QByteArray("These are not the photos you are looking for.\n")
        << Q_INT64_C(0) << u"The Photos library couldn't be read (file is not a database)."_qs;
    // The schema on page 1 is intact, so the failure comes while stepping.
    QTest::newRow("table pages garbled")
        << QByteArray() << QByteArray() << Q_INT64_C(4 * 4096)
        << u"The Photos library couldn't be read (database disk image is malformed)."_qs;
}

void TestPhotosDatabase::unreadable()
{
    QFETCH(QByteArray, damage);
    QFETCH(QByteArray, replaced);
    QFETCH(qint64, garbleFrom);
    QFETCH(QString, description);

    LibraryFixture library(libraryPath());
    // One transaction for all 300 photos avoids a commit per insert. The number also makes the
    // file long enough to have pages beyond the offset garbled below.
    library.exec("BEGIN");
    library.personWithPhotos(u"Anna"_qs, 300, u"a"_qs);
    library.exec("COMMIT");
    if (!damage.isEmpty())
        library.exec(damage);
    library.close();
    // Tests for null rather than empty, so a row could also ask for the file to be replaced by an
    // empty one.
    if (!replaced.isNull()) {
        QFile file(library.databasePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(replaced), replaced.size());
    }
    // Overwrites from the offset to the end without changing the file's length. At 4 * 4096 =
    // 16384 the first four pages of 4096 bytes stay as they were.
    if (garbleFrom > 0) {
        QFile file(library.databasePath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.size() > garbleFrom);
        QVERIFY(file.seek(garbleFrom));
        const QByteArray garbage(file.size() - garbleFrom, char(0xFF));
        QCOMPARE(file.write(garbage), garbage.size());
    }

    // Counted after the fixture is closed and the files above are gone or flushed, so that a
    // difference later comes from the reading.
    const int descriptors = openDescriptors();
    QVERIFY(descriptors >= 3); // at least the standard three, or nothing is counted
    const auto failure = failureOf(library.libraryPath());
    QVERIFY(failure);
    QCOMPARE(failure->which(), PhotosDatabase::Failure::unreadable);
    QCOMPARE(failure->description(), description);
    QCOMPARE(QString::fromUtf8(failure->what()), description);
    // Both attempts have released their connection and statements.
    QCOMPARE(openDescriptors(), descriptors);
}

void TestPhotosDatabase::lockedDatabaseReadImmutably()
{
    LibraryFixture library(libraryPath());
    const qint64 anna = library.personWithPhotos(u"Anna"_qs, 2, u"a"_qs);
    const qint64 bo = library.personWithPhotos(u"Bo"_qs, 1, u"b"_qs);
    library.close();

    // Another process holding the lock, as the Photos app may: the plain
    // read-only open waits out its busy timeout and fails.
    sqlite3 *handle = nullptr;
    // SQLite usually hands back a handle even when opening fails, and it has to be closed all the
    // same. The SqliteConnection takes it over at once, and the BEGIN EXCLUSIVE below fails the
    // test if the database did not open.
    sqlite3_open_v2(QFile::encodeName(library.databasePath()).constData(), &handle,
                    SQLITE_OPEN_READWRITE, nullptr);
    SqliteConnection holder(handle);
    QVERIFY(holder);
    QCOMPARE(sqlite3_exec(holder.get(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    const int descriptors = openDescriptors();
    QVERIFY(descriptors >= 3); // at least the standard three, or nothing is counted
    READ_PEOPLE(people, library.libraryPath());
    // personWithPhotos() uses the name as display name too and numbers the photos from 1, hence
    // "a-1" and "a-2".
    QCOMPARE(people,
             (QList<ApplePerson>{
                 {anna, u"Anna"_qs, u"Anna"_qs, Kind::person, false, {u"a-1"_qs, u"a-2"_qs}, {}},
                 {bo, u"Bo"_qs, u"Bo"_qs, Kind::person, false, {u"b-1"_qs}, {}}}));
    // The holder lives in this process, so SQLite keeps the closed
    // connections' descriptors until its locks are gone (closing them would
    // drop this process's locks).
    QCOMPARE(sqlite3_exec(holder.get(), "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    QCOMPARE(openDescriptors(), descriptors);
}

// Folder names that change meaning if a path goes unescaped into a SQLite file: URI. There a
// question mark starts the parameters, a number sign the fragment, and %2F stands for a slash.
void TestPhotosDatabase::oddPaths_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("space") << u"My Pictures"_qs;
    QTest::newRow("question mark") << u"what?"_qs;
    QTest::newRow("number sign") << u"no#1"_qs;
    QTest::newRow("percent") << u"100%"_qs;
    QTest::newRow("escape look-alike") << u"a%2Fb%20c"_qs;
    QTest::newRow("non-ASCII") << u"J\u00F6rg \u5199\u771F \U0001F436"_qs;
    QTest::newRow("URI parameters") << u"x?mode=rwc"_qs;
    QTest::newRow("URI parameters after a parameter") << u"x&mode=rwc&vfs=unix-none"_qs;
}

void TestPhotosDatabase::oddPaths()
{
    QFETCH(QString, folder);
    // An empty name gives this row's folder with a trailing slash, so the odd folder name can be
    // appended directly.
    const QString root = libraryPath(QString());
    LibraryFixture library(root + folder + u"/Photos Library.photoslibrary"_qs);
    const qint64 anna = library.personWithPhotos(u"Anna"_qs, 1, u"a"_qs);
    library.close();
    // Taken after the fixture has closed and before the reading. With "x?mode=rwc" unescaped,
    // SQLite would take the path to end at "x" and create a file there, which the second listing
    // would show.
    const QStringList before = listing(root);
    const QByteArray bytes = contents(library.databasePath());

    READ_PEOPLE(people, library.libraryPath());
    QCOMPARE(people, (QList<ApplePerson>{
                         {anna, u"Anna"_qs, u"Anna"_qs, Kind::person, false, {u"a-1"_qs}, {}}}));
    // Read-only and at the right place: nothing created, nothing changed.
    QCOMPARE(listing(root), before);
    QCOMPARE(contents(library.databasePath()), bytes);
}

void TestPhotosDatabase::walLibraryWhileWriterOpen()
{
    Schema schema;
    schema.wal = true;
    LibraryFixture library(libraryPath(), schema);
    const qint64 anna = library.personWithPhotos(u"Anna"_qs, 1, u"a"_qs);
    // Shows that the fixture really is in write-ahead mode and still open. Without the file, the
    // test would say nothing about reading beside a writer.
    QVERIFY(QFile::exists(library.databasePath() + u"-wal"_qs));

    // The rows live only in the write-ahead log until the writer checkpoints.
    READ_PEOPLE(first, library.libraryPath());
    QCOMPARE(first, (QList<ApplePerson>{
                        {anna, u"Anna"_qs, u"Anna"_qs, Kind::person, false, {u"a-1"_qs}, {}}}));
    // The reader left no lock behind: the writer goes on, and a new reading
    // sees its latest rows.
    const qint64 bo = library.personWithPhotos(u"Bo"_qs, 2, u"b"_qs);
    READ_PEOPLE(second, library.libraryPath());
    QCOMPARE(second.size(), 2);
    // Bo was added later but has two photos to Anna's one, so he comes first.
    QCOMPARE(second[0].id, bo);
}

// Closing the last connection copies the log into the database and removes the extra files, but
// the database itself stays marked as write-ahead. The reader has to open it in that state without
// a writer's help.
void TestPhotosDatabase::walLibraryWithoutWriter()
{
    Schema schema;
    schema.wal = true;
    LibraryFixture library(libraryPath(), schema);
    const qint64 anna = library.personWithPhotos(u"Anna"_qs, 1, u"a"_qs);
    // As after the Photos app has quit: no -wal or -shm file beside the database.
    library.close();
    READ_PEOPLE(people, library.libraryPath());
    QCOMPARE(people, (QList<ApplePerson>{
                         {anna, u"Anna"_qs, u"Anna"_qs, Kind::person, false, {u"a-1"_qs}, {}}}));
}

void TestPhotosDatabase::independentCallsInParallel()
{
    LibraryFixture library(libraryPath());
    // The counts run from 1 to 20 with no ties, so the order is fully determined and P19 comes
    // first.
    for (int n = 0; n < 20; ++n)
        library.personWithPhotos(u"P"_qs + QString::number(n), n + 1, u"p"_qs + QString::number(n));
    library.close();
    READ_PEOPLE(alone, library.libraryPath());
    QCOMPARE(alone.size(), 20);

    // Each worker writes only its own result slot.
    std::array<QList<ApplePerson>, 8> results;
    std::vector<std::thread> workers;
    for (QList<ApplePerson> &result : results) {
        // The path is copied into each thread, and the result is captured by reference. The slots
        // stay where they are, since a std::array never reallocates.
        workers.emplace_back([&result, path = library.libraryPath()] {
            // An exception that leaves a thread's function ends the whole process. Caught here, a
            // failure leaves the slot empty, and the comparison with the 20 people reports it.
            try {
                result = PhotosDatabase::people(path);
            } catch (const PhotosDatabase::Failure &) {
            }
        });
    }
    // All threads are joined before any comparison. QCOMPARE returns from the function when it
    // fails, and destroying a thread that has not been joined would end the process.
    for (std::thread &worker : workers)
        worker.join();
    for (const QList<ApplePerson> &result : results)
        QCOMPARE(result, alone);
}

// Nothing here needs a window, so the test runs with a QCoreApplication and no display.
QTEST_GUILESS_MAIN(TestPhotosDatabase)
#include "tst_photosdatabase.moc"
