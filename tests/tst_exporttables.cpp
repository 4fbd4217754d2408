/*
 * Checks how ExportTables::build turns rows and cloud identifiers into a sorted identifier list
 * and a kind for each name. The tests make rows with row() and pass them to tablesOf(), which
 * numbers them, collects their photos, supplies the answers and builds the tables. The small cases
 * pin one rule at a time, while the last compares a large result with one worked out from plain
 * sets and maps.
 */
#include "ExportTables.h"

#include <QSet>
#include <QTest>

#include <algorithm>

#include <numeric>

namespace {

using Kind = ApplePerson::Kind;

ImporterRow row(const QString &name, Kind kind, const QStringList &photos)
{
    // The counter outlives each call, so rows get different ids even when their names are equal,
    // across tests too.
    static qint64 id = 0;
    return {ApplePerson{.id = ++id, .displayName = name, .kind = kind, .photos = photos}, name,
            true};
}

// The tables of every row, with `cloud` as the mapping's answer.
ExportTables tablesOf(const QList<ImporterRow> &rows, const QHash<QString, QString> &cloud)
{
    const NumberedRows numbered = NumberedRows::from(rows);
    // Places are indexes into the rows; filling them with 0, 1, 2 and so on chooses every row.
    QList<qsizetype> places(rows.size());
    std::iota(places.begin(), places.end(), 0);
    ChosenPhotos photos(numbered, places);
    QList<std::optional<QString>> answers;
    // Answers go by position, one for each identifier in the order given. A photo without a cloud
    // identifier still needs its nullopt, or each later answer would move to the wrong photo.
    for (const QString &photo : photos.identifiers()) {
        const auto found = cloud.constFind(photo);
        answers.append(found == cloud.cend() ? std::nullopt : std::optional(*found));
    }
    photos.setCloudIdentifiers(answers);
    return ExportTables::build(numbered, places, photos);
}

} // namespace

class TestExportTables : public QObject {
    Q_OBJECT

private slots:
    void mergesNamesThatTrimAlike();
    void dropsNamesWithoutCloudIdentifiers();
    void sortsByCodePoint();
    void keepsCaseApart();
    void countsDistinctPhotos();
    void manyNamesAsOneThreadWouldList();
};

void TestExportTables::mergesNamesThatTrimAlike()
{
    const QHash<QString, QString> cloud{
        {u"a"_qs, u"c3"_qs}, {u"b"_qs, u"c1"_qs}, {u"c"_qs, u"c2"_qs}};
    const ExportTables tables = tablesOf({row(u"Anna"_qs, Kind::person, {u"a"_qs, u"b"_qs}),
                                          row(u" Anna\n"_qs, Kind::cat, {u"b"_qs, u"c"_qs})},
                                         cloud);

    QCOMPARE(tables.tags.keys(), QStringList{u"Anna"_qs});
    // Photo b is in both rows, yet c1 is listed once, and the order is by identifier rather than
    // by photo, which would give c3, c1, c2.
    QCOMPARE(tables.tags.value(u"Anna"_qs), (QStringList{u"c1"_qs, u"c2"_qs, u"c3"_qs}));
    QCOMPARE(tables.kinds.value(u"Anna"_qs), u"cat"_qs); // the later row's kind
    QCOMPARE(tables.kinds.size(), 1);
}

void TestExportTables::dropsNamesWithoutCloudIdentifiers()
{
    const QHash<QString, QString> cloud{{u"a"_qs, u"c1"_qs}};
    const ExportTables tables = tablesOf({row(u"Anna"_qs, Kind::person, {u"a"_qs}),
                                          row(u"Bella"_qs, Kind::dog, {u"x"_qs, u"y"_qs}),
                                          row(u" \n"_qs, Kind::person, {u"a"_qs})},
                                         cloud);

    // Bella goes because neither x nor y has an identifier. The third row goes although photo a
    // has one, because its name is blank once trimmed.
    QCOMPARE(tables.tags.keys(), QStringList{u"Anna"_qs});
    QCOMPARE(tables.kinds.keys(), QStringList{u"Anna"_qs});
    QCOMPARE(tables.distinctPhotos, 1);

    QVERIFY(tablesOf({row(u"Cleo"_qs, Kind::cat, {u"z"_qs})}, cloud).tags.isEmpty());
}

void TestExportTables::sortsByCodePoint()
{
    // U+FF21 (fullwidth A) sorts before U+1F436 by code point, after it in UTF-16.
    const QString fullwidth = u"\uFF21"_qs;
    // In UTF-16 this is the pair D83D DC36, and D83D is less than FF21, so comparing code units
    // would put it before the fullwidth letter.
    const QString astral = u"\U0001F436"_qs;
    const QHash<QString, QString> cloud{{u"1"_qs, astral},  {u"2"_qs, fullwidth},
                                        {u"3"_qs, u"b"_qs}, {u"4"_qs, u"B"_qs},
                                        {u"5"_qs, u"b"_qs}, {u"6"_qs, u"ab"_qs}};
    const ExportTables tables = tablesOf(
        {row(u"Anna"_qs, Kind::person, {u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs, u"6"_qs})},
        cloud);

    // Six photos give five entries, because photos 3 and 5 both map to b.
    QCOMPARE(tables.tags.value(u"Anna"_qs),
             (QStringList{u"B"_qs, u"ab"_qs, u"b"_qs, fullwidth, astral}));
}

void TestExportTables::keepsCaseApart()
{
    const QHash<QString, QString> cloud{{u"a"_qs, u"c1"_qs}, {u"b"_qs, u"c2"_qs}};
    const ExportTables tables = tablesOf(
        {row(u"Anna"_qs, Kind::person, {u"a"_qs}), row(u"anna"_qs, Kind::dog, {u"b"_qs})}, cloud);

    // Names are joined after trimming but not after folding case, so each spelling keeps its own
    // kind.
    QCOMPARE(tables.tags.size(), 2);
    QCOMPARE(tables.kinds.value(u"Anna"_qs), u"person"_qs);
    QCOMPARE(tables.kinds.value(u"anna"_qs), u"dog"_qs);
}

void TestExportTables::countsDistinctPhotos()
{
    // A group photo stands in both lists but is one photo.
    const QHash<QString, QString> cloud{{u"g"_qs, u"cg"_qs}, {u"a"_qs, u"ca"_qs}};
    const ExportTables tables = tablesOf(
        {row(u"Anna"_qs, Kind::person, {u"g"_qs, u"a"_qs}), row(u"Bella"_qs, Kind::dog, {u"g"_qs})},
        cloud);

    QCOMPARE(tables.tags.value(u"Bella"_qs), QStringList{u"cg"_qs});
    // Adding up the list lengths would give three, with cg counted twice.
    QCOMPARE(tables.distinctPhotos, 2);
}

void TestExportTables::manyNamesAsOneThreadWouldList()
{
    // Enough photos that the names are shared out among threads: forty
    // rows, some of them the same name with blanks around it, over photos
    // that many rows share and a fifth of which have no cloud identifier.
    QList<ImporterRow> rows;
    QHash<QString, QString> cloud;
    // Multiples of 5 stay unmapped. 7919 and 100'003 share no factor and n stays below 100'003, so
    // no two photos get the same identifier, and the order is scattered: p12 gets cloud-95028 and
    // p13 cloud-2944.
    for (int n = 0; n < 100'000; ++n) {
        if (n % 5 != 0)
            cloud.insert(u"p"_qs + QString::number(n),
                         u"cloud-"_qs + QString::number((n * 7919) % 100'003));
    }
    const QList<Kind> kinds{Kind::person, Kind::cat, Kind::dog, Kind::other};
    for (int r = 0; r < 40; ++r) {
        QStringList photos;
        // Rows hold 2'000 to 7'999 photos in steps of 3. Row 1 runs from p2500 to p11488 and row 4
        // starts at p10000 on the same steps, so the two share photos.
        for (int p = 0; p < 2'000 + (r * 997) % 6'000; ++p)
            photos << u"p"_qs + QString::number((r * 2'500 + p * 3) % 100'000);
        // Rows 25 to 39 repeat the names of rows 0 to 14, with another kind each time, so both
        // merging and the choice of kind are exercised.
        const QString name = u"Name "_qs + QString::number(r % 25);
        rows << row(r % 3 == 0 ? u" "_qs + name + u"\n"_qs : name, kinds.at(r % 4), photos);
    }
    const ExportTables tables = tablesOf(rows, cloud);

    QMap<QString, QSet<QString>> expected;
    QMap<QString, QString> expectedKinds;
    QSet<QString> all;
    for (const ImporterRow &r : rows) {
        const QString name = r.name.trimmed();
        // Insert overwrites, so the last row of a name decides: Name 0 is a person in row 0 and a
        // cat in row 25. No filter is needed, as every row has some mapped photos.
        expectedKinds.insert(name, ApplePerson::kindText(r.person.kind));
        for (const QString &photo : r.person.photos) {
            if (cloud.contains(photo)) {
                expected[name].insert(cloud.value(photo));
                all.insert(cloud.value(photo));
            }
        }
    }
    QCOMPARE(tables.tags.keys(), expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        QStringList sorted(it->cbegin(), it->cend());
        std::sort(sorted.begin(), sorted.end()); // ASCII: code point order
        QCOMPARE(tables.tags.value(it.key()), sorted);
    }
    QCOMPARE(tables.kinds, expectedKinds);
    QCOMPARE(tables.distinctPhotos, all.size());
}

QTEST_GUILESS_MAIN(TestExportTables)
#include "tst_exporttables.moc"
