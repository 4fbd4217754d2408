// Running out of memory while reading: the attempt fails like any other
// (the immutable attempt follows), and what reaches the user says so.
#include "LibraryFixture.h"
#include "PhotosDatabase.h"

#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <new>

namespace {

// Allocations through operator new on the test's own thread fail from a
// size on, as many times as asked (-1: every time), and are counted.
thread_local std::size_t refuseFrom = 0;
thread_local int refusalsLeft = 0;
thread_local int refused = 0;

void *allocate(std::size_t size)
{
    if (refusalsLeft != 0 && size >= refuseFrom) {
        if (refusalsLeft > 0)
            --refusalsLeft;
        ++refused;
        return nullptr;
    }
    return std::malloc(size == 0 ? 1 : size);
}

} // namespace

void *operator new(std::size_t size)
{
    if (void *memory = allocate(size))
        return memory;
    throw std::bad_alloc();
}

void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    return allocate(size);
}

void operator delete(void *memory) noexcept
{
    std::free(memory);
}

void operator delete(void *memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete(void *memory, const std::nothrow_t &) noexcept
{
    std::free(memory);
}

class TestReaderOutOfMemory : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void outOfMemory_data();
    void outOfMemory();

private:
    QTemporaryDir m_home;
    std::unique_ptr<LibraryFixture> m_library;
    QList<ApplePerson> m_people;
};

void TestReaderOutOfMemory::initTestCase()
{
    // Enough people that the reader's own tables grow past the trap's size.
    m_library = std::make_unique<LibraryFixture>(LibraryFixture::defaultLibrary(m_home.path()));
    m_library->exec("BEGIN");
    for (int n = 0; n < 5000; ++n)
        m_library->personWithPhotos(u"P"_qs + QString::number(n), 1 + n % 3,
                                    u"p"_qs + QString::number(n));
    m_library->exec("COMMIT");
    m_library->close();
    m_people = PhotosDatabase::people(m_library->libraryPath());
    QCOMPARE(m_people.size(), 5000);
}

void TestReaderOutOfMemory::outOfMemory_data()
{
    QTest::addColumn<int>("refusals");
    QTest::addColumn<QString>("failure"); // empty: the full list is expected
    QTest::newRow("first attempt only") << 1 << QString();
    QTest::newRow("both attempts")
        << -1 << u"The Photos library couldn't be read (out of memory)."_qs;
}

void TestReaderOutOfMemory::outOfMemory()
{
    QFETCH(int, refusals);
    QFETCH(QString, failure);

    QString outcome;
    QList<ApplePerson> people;
    refused = 0;
    refuseFrom = 64 * 1024;
    refusalsLeft = refusals;
    try {
        people = PhotosDatabase::people(m_library->libraryPath());
    } catch (const std::exception &error) {
        outcome = QString::fromUtf8(error.what());
    }
    refusalsLeft = 0;

    QVERIFY2(refused > 0, "the reader never asked for a large block");
    QCOMPARE(outcome, failure);
    if (failure.isEmpty())
        QCOMPARE(people, m_people);
}

QTEST_GUILESS_MAIN(TestReaderOutOfMemory)
#include "tst_readeroutofmemory.moc"
