// A closing program interrupts every reading: a statement that would run for
// ever returns, and no new connection opens afterwards.
#include "LibraryFixture.h"
#include "SqliteConnection.h"
#include "SqliteError.h"
#include "SqliteStatement.h"

#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>

class TestSqliteConnection : public QObject {
    Q_OBJECT

private slots:
    void interruptAllEndsEveryReading();
};

void TestSqliteConnection::interruptAllEndsEveryReading()
{
    QTemporaryDir home;
    LibraryFixture library(LibraryFixture::defaultLibrary(home.path()));
    library.personWithPhotos(u"Anna"_qs, 1, u"a"_qs);
    library.close();
    const QString database = library.databasePath();

    // The reader sets done last, so once it is seen true, stepped and message are complete.
    std::atomic<bool> done = false;
    int stepped = SQLITE_OK;
    QString message;
    // Opened before the first interruptAll(), since opening afterwards throws.
    const SqliteConnection connection = SqliteConnection::openReadOnly(database, false);
    std::thread reader([&] {
        // The recursion has no end condition, so the step can return only through an interrupt or
        // an error.
        const SqliteStatement endless = SqliteStatement::prepare(
            connection.get(), "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) "
                              "SELECT count(*) FROM n");
        // -1 stands for a statement that could not be prepared, so that case fails the comparison
        // below.
        stepped = endless ? sqlite3_step(endless.get()) : -1;
        // Read right after the step, before another call on the connection can replace the
        // message.
        message = connection.errorMessage();
        done = true;
    });
    // Again and again: an interrupt that comes before the step has begun is lost.
    for (int tries = 0; !done && tries < 3000; ++tries) {
        SqliteConnection::interruptAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    QVERIFY(done);
    reader.join();
    QCOMPARE(stepped, SQLITE_INTERRUPT);
    QCOMPARE(message, u"interrupted"_qs);

    // The refusal is lasting and holds for both ways of opening, so a test that needs a connection
    // has to run before this one.
    for (const bool immutable : {false, true}) {
        try {
            (void)SqliteConnection::openReadOnly(database, immutable);
            QFAIL("a connection opened after the interrupt");
        } catch (const SqliteError &error) {
            QCOMPARE(error.message(), u"interrupted"_qs);
        }
    }
}

QTEST_GUILESS_MAIN(TestSqliteConnection)
#include "tst_sqliteconnection.moc"
