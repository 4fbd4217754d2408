#include "PhotosDatabase.h"
#include "SyntheticLibrary.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

class TestSyntheticLibrary : public QObject {
    Q_OBJECT

private slots:
    void readerListsWhatWasWritten_data();
    void readerListsWhatWasWritten();
    void sameSeedSameLibrary();
    void refusesAnExistingLibrary();
};

namespace {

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

QList<ApplePerson> byId(QList<ApplePerson> people)
{
    std::sort(people.begin(), people.end(),
              [](const ApplePerson &a, const ApplePerson &b) { return a.id < b.id; });
    return people;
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
    QVERIFY(summary.listedPhotos.size() < summary.namedPersons);

    const QList<ApplePerson> people = PhotosDatabase::people(library);
    QHash<qint64, qint64> listed;
    qint64 hidden = 0;
    qint64 pets = 0;
    for (const ApplePerson &person : people) {
        listed.insert(person.id, person.photos.size());
        QCOMPARE(QSet<QString>(person.photos.cbegin(), person.photos.cend()).size(),
                 person.photos.size());
        QVERIFY(!person.fullName.isEmpty() || !person.displayName.isEmpty());
        hidden += person.hidden ? 1 : 0;
        pets += person.kind != ApplePerson::Kind::person ? 1 : 0;
    }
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
    QCOMPARE(byId(PhotosDatabase::people(home.filePath(QStringLiteral("a")))),
             byId(PhotosDatabase::people(home.filePath(QStringLiteral("b")))));

    auto reseeded = config;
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
    const QByteArray before = [&] {
        QFile file(SyntheticLibrary::databasePath(library));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    auto other = config;
    other.seed = 99;
    QVERIFY_THROWS_EXCEPTION(SyntheticLibrary::Failure, SyntheticLibrary::write(library, other));

    QFile file(SyntheticLibrary::databasePath(library));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    QCOMPARE(summary.persons, 60);
}

QTEST_GUILESS_MAIN(TestSyntheticLibrary)
#include "tst_syntheticlibrary.moc"
