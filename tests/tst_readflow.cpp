#include "PhotosDatabase.h"
#include "ReadFlow.h"

#include <QTest>

#include <new>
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
            throw 42;
        }
    } catch (...) {
        return std::current_exception();
    }
    return {};
}

} // namespace

// What a reading that threw comes to: a stage the user can act on, never a
// reading that stays for good.
class TestReadFlow : public QObject {
    Q_OBJECT

private slots:
    void failure_data();
    void failure();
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
    if (message.isEmpty()) {
        QVERIFY(std::holds_alternative<ReadFlow::NeedsAccess>(outcome));
        return;
    }
    const auto *failed = std::get_if<ReadFlow::Failed>(&outcome);
    QVERIFY(failed != nullptr);
    QCOMPARE(failed->message, message);
}

QTEST_GUILESS_MAIN(TestReadFlow)
#include "tst_readflow.moc"
