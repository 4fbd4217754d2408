// Every column the program probes for is one a real library has: a misspelt
// name would be missing from every library and read as its default.
#include "LibraryFixture.h"
#include "PhotosSchema.h"
#include "SqliteConnection.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

class TestProbedColumns : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void aRealLibraryHasIt_data();
    void aRealLibraryHasIt();

private:
    QTemporaryDir m_folder;
    QString m_macOS14;
    QString m_withFeedback;
};

void TestProbedColumns::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // The three large tables as a macOS 14 library defines them.
    QFile schema(QStringLiteral(WENDLECAST_MACOS14_SCHEMA));
    QVERIFY(schema.open(QIODevice::ReadOnly));
    m_macOS14 = m_folder.filePath(u"macos14.sqlite"_qs);
    sqlite3 *handle = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(m_macOS14).constData(), &handle), SQLITE_OK);
    const SqliteConnection connection(handle);
    QCOMPARE(sqlite3_exec(handle, schema.readAll().constData(), nullptr, nullptr, nullptr),
             SQLITE_OK);
    // The schema file leaves out the feedback table, whose columns the
    // fixture keeps as a library of macOS 12 and later has them.
    LibraryFixture::Schema feedback;
    feedback.userFeedback = true;
    const LibraryFixture library(m_folder.filePath(u"feedback.photoslibrary"_qs), feedback);
    m_withFeedback = library.databasePath();
}

void TestProbedColumns::aRealLibraryHasIt_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    for (const PhotosSchema::ProbedColumn &probed : PhotosSchema::probedColumns) {
        const QString table = QString::fromLatin1(probed.table);
        const QString column = QString::fromLatin1(probed.column);
        QTest::addRow("%s.%s", probed.table, probed.column) << table << column;
    }
}

void TestProbedColumns::aRealLibraryHasIt()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    const QString database = table == u"ZUSERFEEDBACK"_qs ? m_withFeedback : m_macOS14;
    const auto connection = SqliteConnection::openReadOnly(database, false);
    QVERIFY(PhotosSchema::columns(connection.get(), table).contains(column));
}

QTEST_GUILESS_MAIN(TestProbedColumns)
#include "tst_probedcolumns.moc"
