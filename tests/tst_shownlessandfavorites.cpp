#include "LibraryFixture.h"
#include "PhotosDatabase.h"

#include <QTemporaryDir>
#include <QTest>

// What Photos keeps about a person beyond the name: whether the user asked
// it to feature them less, and whether they are a favourite. Read from
// libraries on the macOS 14 schema, which keeps the first in ZUSERFEEDBACK.
class TestShownLessAndFavorites : public QObject {
    Q_OBJECT

private slots:
    void marks_data();
    void marks();
    void feedbackTableWithoutItsColumns_data();
    void feedbackTableWithoutItsColumns();
};

namespace {

// The one listed person of the reading named `name`.
std::optional<ApplePerson> find(const QList<ApplePerson> &people, const QString &name)
{
    for (const ApplePerson &person : people) {
        if (person.fullName == name)
            return person;
    }
    return std::nullopt;
}

} // namespace

void TestShownLessAndFavorites::marks_data()
{
    QTest::addColumn<bool>("feedbackTable");
    QTest::addColumn<QVariant>("type");         // ZPERSON.ZTYPE of Katie
    QTest::addColumn<QVariantList>("feedback"); // the types of her feedback rows
    QTest::addColumn<QVariantList>("ofMerged"); // the same for a person merged into her
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("favorite");

    const QVariant null;
    const QVariantList none;
    // As in every real library of macOS 13 and later: type 0 and one row of
    // type 2 for the person to feature less.
    QTest::newRow("featured less")
        << true << QVariant(0) << QVariantList{2} << none << true << false;
    QTest::newRow("type 0") << true << QVariant(0) << none << none << false << false;
    QTest::newRow("favourite") << true << QVariant(1) << none << none << false << true;
    QTest::newRow("favourite featured less")
        << true << QVariant(1) << QVariantList{2} << none << true << true;
    QTest::newRow("negative type") << true << QVariant(-1) << none << none << true << false;
    QTest::newRow("NULL type") << true << null << none << none << false << false;
    // What other types mean is not known: they do not hide.
    QTest::newRow("feedback of other types")
        << true << QVariant(0) << QVariantList{0, 1, 3} << none << false << false;
    QTest::newRow("feedback for a person merged into her")
        << true << QVariant(0) << none << QVariantList{2} << false << false;
    // Libraries before macOS 12 have no such table.
    QTest::newRow("no table, negative type")
        << false << QVariant(-1) << none << none << true << false;
    QTest::newRow("no table, favourite") << false << QVariant(1) << none << none << false << true;
}

void TestShownLessAndFavorites::marks()
{
    QFETCH(bool, feedbackTable);
    QFETCH(QVariant, type);
    QFETCH(QVariantList, feedback);
    QFETCH(QVariantList, ofMerged);
    QFETCH(bool, hidden);
    QFETCH(bool, favorite);

    QTemporaryDir home;
    const QString libraryPath = home.filePath(u"Photos Library.photoslibrary"_qs);
    LibraryFixture::Schema schema;
    schema.macOS14 = true;
    schema.userFeedback = feedbackTable;
    LibraryFixture library(libraryPath, schema);
    const qint64 katie = library.person(u"Katie"_qs, u"Katie"_qs, 1, type);
    library.face(katie, library.asset(u"katie-1"_qs));
    const qint64 merged = library.person(u"Katie B"_qs, u"Katie"_qs, 1, 0, katie);
    library.face(merged, library.asset(u"merged-1"_qs));
    // Someone beside her, whom no row names.
    const qint64 maria = library.person(u"Maria"_qs, u"Maria"_qs, 1, 0);
    library.face(maria, library.asset(u"maria-1"_qs));
    for (const QVariant &feedbackType : feedback)
        library.feedback(katie, feedbackType);
    for (const QVariant &feedbackType : ofMerged)
        library.feedback(merged, feedbackType);
    if (feedbackTable)
        library.feedback({}, 2); // a row about no person at all
    library.close();

    QList<ApplePerson> people;
    QVERIFY_THROWS_NO_EXCEPTION(people = PhotosDatabase::people(libraryPath));
    QCOMPARE(people.size(), 2);
    const std::optional<ApplePerson> read = find(people, u"Katie"_qs);
    QVERIFY(read);
    QCOMPARE(read->hidden, hidden);
    QCOMPARE(read->favorite, favorite);
    const std::optional<ApplePerson> beside = find(people, u"Maria"_qs);
    QVERIFY(beside);
    QVERIFY(!beside->hidden);
    QVERIFY(!beside->favorite);
}

void TestShownLessAndFavorites::feedbackTableWithoutItsColumns_data()
{
    QTest::addColumn<QByteArray>("columns");
    QTest::newRow("no ZTYPE") << QByteArray("Z_PK INTEGER PRIMARY KEY, ZPERSON INTEGER");
    QTest::newRow("no ZPERSON") << QByteArray("Z_PK INTEGER PRIMARY KEY, ZTYPE INTEGER");
}

// A table of that name without the two columns is one this reader does not
// know: the person's own type alone decides.
void TestShownLessAndFavorites::feedbackTableWithoutItsColumns()
{
    QFETCH(QByteArray, columns);
    QTemporaryDir home;
    const QString libraryPath = home.filePath(u"Photos Library.photoslibrary"_qs);
    LibraryFixture::Schema schema;
    schema.macOS14 = true;
    LibraryFixture library(libraryPath, schema);
    library.exec("CREATE TABLE ZUSERFEEDBACK (" + columns + ")");
    library.exec("INSERT INTO ZUSERFEEDBACK (Z_PK) VALUES (1)");
    const qint64 katie = library.person(u"Katie"_qs, u"Katie"_qs, 1, 0);
    library.face(katie, library.asset(u"katie-1"_qs));
    const qint64 rex = library.person(u"Rex"_qs, {}, 3, -1);
    library.face(rex, library.asset(u"rex-1"_qs));
    library.close();

    QList<ApplePerson> people;
    QVERIFY_THROWS_NO_EXCEPTION(people = PhotosDatabase::people(libraryPath));
    QCOMPARE(people.size(), 2);
    QVERIFY(!find(people, u"Katie"_qs)->hidden);
    QVERIFY(find(people, u"Rex"_qs)->hidden);
}

QTEST_GUILESS_MAIN(TestShownLessAndFavorites)
#include "tst_shownlessandfavorites.moc"
