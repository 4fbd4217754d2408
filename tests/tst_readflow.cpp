/*
 * Checks both ways a reading can end: ReadFlow::run on a small library must give numbered rows,
 * and ReadFlow::failure must turn a captured exception into an outcome the user can act on. The
 * failure test is table driven: a row names a kind of exception, thrown() throws and captures it,
 * and the pointer goes into ReadFlow::failure. The numbering test builds its own library in a
 * temporary folder and checks that photos and keys match one to one.
 */
#include "LibraryFixture.h"
#include "PhotosDatabase.h"
#include "ReadFlow.h"

#include <QHash>
#include <QTemporaryDir>
#include <QTest>

#include <new>
#include <span>
#include <stdexcept>

namespace {

enum class Throw { noAccess, notFound, unreadable, outOfMemory, plain, notAnException };

std::exception_ptr thrown(Throw what)
{
    using PhotosDatabase::Failure;
    try {
        switch (what) {
        case Throw::noAccess:
            throw Failure(Failure::noAccess);
        case Throw::notFound:
            throw Failure(Failure::notFound,
                          u"/home/anna/Pictures/Photos Library.photoslibrary"_qs);
        case Throw::unreadable:
            throw Failure(Failure::unreadable, u"database disk image is malformed"_qs);
        case Throw::outOfMemory:
            throw std::bad_alloc();
        case Throw::plain:
            throw std::runtime_error("The disk went away.");
        case Throw::notAnException:
            // An int isn't a std::exception, so a handler for that base class misses it and only a
            // catch-all takes it.
            throw 42;
        }
    } catch (...) {
        // The pointer shares ownership of the exception, which therefore outlives this handler.
        return std::current_exception();
    }
    // Reached only for a value outside the enumeration, since every case throws; the result is
    // then a null pointer.
    return {};
}

} // namespace

// What a reading hands back: rows ready for the list, or, for one that
// threw, a stage the user can act on, never a reading that stays for good.
class TestReadFlow : public QObject {
    Q_OBJECT

private slots:
    void failure_data();
    void failure();
    void numbersThePhotosItRead();
};

void TestReadFlow::failure_data()
{
    QTest::addColumn<Throw>("what");
    QTest::addColumn<QString>("message"); // empty: the outcome asks for access

    QTest::newRow("no access") << Throw::noAccess << QString();
    QTest::newRow("not found")
        << Throw::notFound
        << u"There's no Photos library at /home/anna/Pictures/Photos Library.photoslibrary."_qs;
    QTest::newRow("unreadable")
        << Throw::unreadable
        << u"The Photos library couldn't be read (database disk image is malformed)."_qs;
    QTest::newRow("out of memory")
        << Throw::outOfMemory << u"The Photos library couldn't be read (out of memory)."_qs;
    QTest::newRow("any other exception") << Throw::plain << u"The disk went away."_qs;
    QTest::newRow("not an exception")
        << Throw::notAnException << u"The Photos library couldn't be read (unknown error)."_qs;
}

void TestReadFlow::failure()
{
    QFETCH(Throw, what);
    QFETCH(QString, message);

    const ReadFlow::Outcome outcome = ReadFlow::failure(thrown(what));
    // An empty message marks the row that expects NeedsAccess, which has to return here because
    // the Failed check below would not hold for it.
    if (message.isEmpty()) {
        QVERIFY(std::holds_alternative<ReadFlow::NeedsAccess>(outcome));
        return;
    }
    const auto *failed = std::get_if<ReadFlow::Failed>(&outcome);
    QVERIFY(failed != nullptr);
    QCOMPARE(failed->message, message);
}

void TestReadFlow::numbersThePhotosItRead()
{
    // The list takes a reading's rows without looking at a photo, so the
    // reading hands them over numbered: one key per distinct photo over all
    // rows, the same key wherever the photo comes again.
    QTemporaryDir home;
    {
        // The inner scope destroys the fixture before ReadFlow::run gets the same path. Anna has
        // g, a1 and a2, Bo has g and b1: five entries over two rows, but four distinct photos.
        LibraryFixture fixture(LibraryFixture::defaultLibrary(home.path()));
        const qint64 anna = fixture.person(u"Anna Berg"_qs, u"Anna"_qs);
        const qint64 bo = fixture.person(QString(), u"Bo"_qs);
        const qint64 shared = fixture.asset(u"g"_qs);
        fixture.face(anna, shared);
        fixture.face(bo, shared);
        fixture.face(anna, fixture.asset(u"a1"_qs));
        fixture.face(anna, fixture.asset(u"a2"_qs));
        fixture.face(bo, fixture.asset(u"b1"_qs));
    }

    const ReadFlow::Outcome outcome = ReadFlow::run(LibraryFixture::defaultLibrary(home.path()));
    const auto *numbered = std::get_if<NumberedRows>(&outcome);
    QVERIFY(numbered != nullptr);
    QCOMPARE(numbered->rows.size(), 2);
    QCOMPARE(numbered->distinctPhotos, 4);
    QHash<QString, qint32> keyOf;
    QHash<qint32, QString> photoOf;
    for (qsizetype row = 0; row < numbered->rows.size(); ++row) {
        const QStringList &photos = numbered->rows.at(row).person.photos;
        const std::span<const qint32> keys = numbered->keysOf(row);
        QCOMPARE(qsizetype(keys.size()), photos.size());
        for (qsizetype i = 0; i < photos.size(); ++i) {
            QVERIFY(keys[i] >= 0 && keys[i] < numbered->distinctPhotos);
            // A photo not met before falls back to the key under test and passes; when g comes
            // again in the second row, its key must equal the one stored from the first. The next
            // check is the reverse: no key may stand for two photos.
            QCOMPARE(keyOf.value(photos.at(i), keys[i]), keys[i]);
            QCOMPARE(photoOf.value(keys[i], photos.at(i)), photos.at(i));
            keyOf.insert(photos.at(i), keys[i]);
            photoOf.insert(keys[i], photos.at(i));
        }
    }
    // Four photos with four different keys, all from 0 to 3, leave no number unused.
    QCOMPARE(keyOf.size(), 4);
}

QTEST_GUILESS_MAIN(TestReadFlow)
#include "tst_readflow.moc"
