#include "ExportTables.h"

#include <QTest>

#include <numeric>

namespace {

using Kind = ApplePerson::Kind;

ImporterRow row(const QString &name, Kind kind, const QStringList &photos)
{
    static qint64 id = 0;
    return {ApplePerson{.id = ++id, .displayName = name, .kind = kind, .photos = photos}, name,
            true};
}

// The tables of every row, with `cloud` as the mapping's answer.
ExportTables tablesOf(const QList<ImporterRow> &rows, const QHash<QString, QString> &cloud)
{
    const NumberedRows numbered = NumberedRows::from(rows);
    QList<qsizetype> places(rows.size());
    std::iota(places.begin(), places.end(), 0);
    ChosenPhotos photos(numbered, places);
    QList<std::optional<QString>> answers;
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
};

void TestExportTables::mergesNamesThatTrimAlike()
{
    const QHash<QString, QString> cloud{
        {u"a"_qs, u"c3"_qs}, {u"b"_qs, u"c1"_qs}, {u"c"_qs, u"c2"_qs}};
    const ExportTables tables = tablesOf({row(u"Anna"_qs, Kind::person, {u"a"_qs, u"b"_qs}),
                                          row(u" Anna\n"_qs, Kind::cat, {u"b"_qs, u"c"_qs})},
                                         cloud);

    QCOMPARE(tables.tags.keys(), QStringList{u"Anna"_qs});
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

    QCOMPARE(tables.tags.keys(), QStringList{u"Anna"_qs});
    QCOMPARE(tables.kinds.keys(), QStringList{u"Anna"_qs});
    QCOMPARE(tables.distinctPhotos, 1);

    QVERIFY(tablesOf({row(u"Cleo"_qs, Kind::cat, {u"z"_qs})}, cloud).tags.isEmpty());
}

void TestExportTables::sortsByCodePoint()
{
    // U+FF21 (fullwidth A) sorts before U+1F436 by code point, after it in UTF-16.
    const QString fullwidth = u"\uFF21"_qs;
    const QString astral = u"\U0001F436"_qs;
    const QHash<QString, QString> cloud{{u"1"_qs, astral},  {u"2"_qs, fullwidth},
                                        {u"3"_qs, u"b"_qs}, {u"4"_qs, u"B"_qs},
                                        {u"5"_qs, u"b"_qs}, {u"6"_qs, u"ab"_qs}};
    const ExportTables tables = tablesOf(
        {row(u"Anna"_qs, Kind::person, {u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs, u"6"_qs})},
        cloud);

    QCOMPARE(tables.tags.value(u"Anna"_qs),
             (QStringList{u"B"_qs, u"ab"_qs, u"b"_qs, fullwidth, astral}));
}

void TestExportTables::keepsCaseApart()
{
    const QHash<QString, QString> cloud{{u"a"_qs, u"c1"_qs}, {u"b"_qs, u"c2"_qs}};
    const ExportTables tables = tablesOf(
        {row(u"Anna"_qs, Kind::person, {u"a"_qs}), row(u"anna"_qs, Kind::dog, {u"b"_qs})}, cloud);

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
    QCOMPARE(tables.distinctPhotos, 2);
}

QTEST_GUILESS_MAIN(TestExportTables)
#include "tst_exporttables.moc"
