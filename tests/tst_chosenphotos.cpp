#include "ChosenPhotos.h"

#include <QSet>
#include <QTest>

#include <span>

namespace {

ImporterRow row(qint64 id, const QStringList &photos)
{
    return {ApplePerson{.id = id, .displayName = u"P"_qs + QString::number(id), .photos = photos},
            u"P"_qs + QString::number(id), true};
}

} // namespace

class TestChosenPhotos : public QObject {
    Q_OBJECT

private slots:
    void eachChosenPhotoOnceInFirstOrder_data();
    void eachChosenPhotoOnceInFirstOrder();
};

void TestChosenPhotos::eachChosenPhotoOnceInFirstOrder_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("photosEach");
    QTest::addColumn<QList<qsizetype>>("chosen");
    QTest::addColumn<int>("onlyLeftOut"); // photos that only rows left out have
    // Row 1's photos are all row 0's or row 2's.
    QTest::newRow("a few, one row left out") << 4 << 5 << QList<qsizetype>{3, 0, 2} << 0;
    // Enough distinct photos that the identifiers are copied on several
    // threads; the first half of row 0's are its own.
    QTest::newRow("many, one row left out")
        << 12 << 40'000 << QList<qsizetype>{11, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10} << 20'000;
}

void TestChosenPhotos::eachChosenPhotoOnceInFirstOrder()
{
    QFETCH(int, rowCount);
    QFETCH(int, photosEach);
    QFETCH(QList<qsizetype>, chosen);
    QFETCH(int, onlyLeftOut);
    // Each row shares half of its photos with the row before it.
    QList<ImporterRow> rows;
    for (int r = 0; r < rowCount; ++r) {
        QStringList photos;
        for (int p = 0; p < photosEach; ++p)
            photos << u"photo-"_qs + QString::number(r * photosEach / 2 + p);
        rows << row(r + 1, photos);
    }
    const NumberedRows numbered = NumberedRows::from(rows);

    const ChosenPhotos photos(numbered, chosen);

    QStringList expected;
    QSet<QString> seen;
    for (const qsizetype place : chosen) {
        for (const QString &photo : rows.at(place).person.photos) {
            if (!seen.contains(photo)) {
                seen.insert(photo);
                expected << photo;
            }
        }
    }
    QCOMPARE(photos.size(), expected.size());
    QCOMPARE(photos.identifiers(), expected);

    // Every photo's number leads to its place, and the photos only rows
    // left out have lead nowhere.
    qsizetype misplaced = 0;
    qsizetype placeless = 0;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const std::span<const qint32> keys = numbered.keysOf(r);
        const QStringList &list = rows.at(r).person.photos;
        for (size_t i = 0; i < keys.size(); ++i) {
            const qsizetype place = photos.placeOf(keys[i]);
            if (place < 0)
                ++placeless;
            else if (photos.identifiers().at(place) != list.at(qsizetype(i)))
                ++misplaced;
        }
    }
    QCOMPARE(misplaced, 0);
    QCOMPARE(placeless, onlyLeftOut);
}

QTEST_GUILESS_MAIN(TestChosenPhotos)
#include "tst_chosenphotos.moc"
