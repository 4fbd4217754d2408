// A reading holds one state of the library, however often Photos commits
// while it runs: a list or a mapping that joins rows of two commits shows a
// library that never existed. Each test commits from a writer connection at
// the moment a reading's statement begins to run, after the statements
// before it have read and before it reads anything itself.
#include "LibraryFixture.h"
#include "LocalPhotosService.h"
#include "PhotosDatabase.h"

#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>

char *toString(const ApplePerson &person)
{
    return QTest::toString(
        QStringLiteral("{%1, [%2]}").arg(person.fullName, person.photos.join(u", ")));
}

namespace {

// While it lives, every connection opened afterwards is watched: when the
// `first`th statement whose text holds `marker` starts, and the statements
// with the marker that started before it have finished, `change` is
// committed on the fixture's own connection, which is not watched; and so on
// for up to `times` statements after it. Statements may start on several
// threads at once.
class CommitWhenStatementStarts {
public:
    CommitWhenStatementStarts(LibraryFixture &library, QByteArray marker, QByteArray change,
                              int first = 1, int times = 1)
        : m_library(library)
        , m_marker(std::move(marker))
        , m_change(std::move(change))
        , m_first(first)
        , m_times(times)
    {
        current = this;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&watch));
    }
    CommitWhenStatementStarts(const CommitWhenStatementStarts &) = delete;
    CommitWhenStatementStarts &operator=(const CommitWhenStatementStarts &) = delete;
    ~CommitWhenStatementStarts()
    {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&watch));
        current = nullptr;
    }

    [[nodiscard]] int commits() const
    {
        const std::lock_guard guard(m_lock);
        return m_commits;
    }
    [[nodiscard]] QString failure() const
    {
        const std::lock_guard guard(m_lock);
        return m_failure;
    }

private:
    static int watch(sqlite3 *connection, char **, const void *)
    {
        sqlite3_trace_v2(connection, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, &traced, nullptr);
        return SQLITE_OK;
    }

    static int traced(unsigned type, void *, void *statement, void *text)
    {
        CommitWhenStatementStarts *self = current;
        const char *sql = type == SQLITE_TRACE_STMT
                              ? static_cast<const char *>(text)
                              : sqlite3_sql(static_cast<sqlite3_stmt *>(statement));
        if (!self || !sql || !std::strstr(sql, self->m_marker.constData()))
            return 0;
        if (type == SQLITE_TRACE_STMT)
            self->started();
        else
            self->finished();
        return 0;
    }

    void started()
    {
        std::unique_lock guard(m_lock);
        const int seen = ++m_started;
        if (seen < m_first || seen >= m_first + m_times)
            return;
        m_ended.wait(guard, [&] { return m_finished >= seen - 1; });
        // Nothing may be thrown through the engine.
        try {
            m_library.exec("BEGIN; " + m_change + "; COMMIT");
            ++m_commits;
        } catch (const std::exception &error) {
            m_failure = QString::fromUtf8(error.what());
        }
    }

    void finished()
    {
        const std::lock_guard guard(m_lock);
        ++m_finished;
        m_ended.notify_all();
    }

    static inline CommitWhenStatementStarts *current = nullptr;

    LibraryFixture &m_library;
    const QByteArray m_marker;
    const QByteArray m_change;
    const int m_first;
    const int m_times;
    mutable std::mutex m_lock;
    std::condition_variable m_ended;
    int m_started = 0;
    int m_finished = 0;
    int m_commits = 0;
    QString m_failure;
};

LibraryFixture::Schema walSchema()
{
    LibraryFixture::Schema schema;
    schema.wal = true; // as Photos keeps it: a writer commits while readers read
    return schema;
}

} // namespace

class TestOneState : public QObject {
    Q_OBJECT

private slots:
    void readingSeesOneState_data();
    void readingSeesOneState();
    void mappingSeesOneState();
    void rangesSeeOneState_data();
    void rangesSeeOneState();
};

void TestOneState::readingSeesOneState_data()
{
    QTest::addColumn<QByteArray>("marker");
    QTest::addColumn<QByteArray>("change");
    QTest::addColumn<int>("threads");

    // A face of Anna's given to a person named meanwhile: persons read
    // before the commit and faces after it lose the photo altogether.
    const QByteArray newPerson =
        "INSERT INTO ZPERSON (ZFULLNAME, ZDISPLAYNAME) VALUES ('Cleo', 'Cleo'); "
        "UPDATE ZDETECTEDFACE SET ZPERSONFORFACE = last_insert_rowid() "
        "WHERE ZASSETFORFACE = (SELECT Z_PK FROM ZASSET WHERE ZUUID = 'a-3')";
    // A photo replaced by a new one under the same face: faces read before
    // the commit and photos after it lose the photo altogether.
    const QByteArray newPhoto =
        "INSERT INTO ZASSET (ZUUID) VALUES ('a-9'); "
        "UPDATE ZDETECTEDFACE SET ZASSETFORFACE = last_insert_rowid() "
        "WHERE ZASSETFORFACE = (SELECT Z_PK FROM ZASSET WHERE ZUUID = 'a-2'); "
        "DELETE FROM ZASSET WHERE ZUUID = 'a-2'";
    for (const int threads : {1, 4}) {
        const QByteArray suffix = ", " + QByteArray::number(threads) + " thread(s)";
        QTest::newRow("a face moves to a new person as the faces are read" + suffix)
            << QByteArray("FROM ZDETECTEDFACE") << newPerson << threads;
        QTest::newRow("a photo is replaced as the photos are read" + suffix)
            << QByteArray("FROM ZASSET") << newPhoto << threads;
    }
}

void TestOneState::readingSeesOneState()
{
    QFETCH(QByteArray, marker);
    QFETCH(QByteArray, change);
    QFETCH(int, threads);

    QTemporaryDir home;
    LibraryFixture library(LibraryFixture::defaultLibrary(home.path()), walSchema());
    library.personWithPhotos(u"Anna"_qs, 3, u"a"_qs);
    library.personWithPhotos(u"Ben"_qs, 2, u"b"_qs);
    const QList<ApplePerson> before = PhotosDatabase::people(library.libraryPath());

    QList<ApplePerson> read;
    {
        const CommitWhenStatementStarts writer(library, marker, change);
        read = PhotosDatabase::numberedPeople(library.libraryPath(), threads).people;
        QCOMPARE(writer.failure(), QString());
        QCOMPARE(writer.commits(), 1);
    }
    const QList<ApplePerson> after = PhotosDatabase::people(library.libraryPath());
    QVERIFY(before != after);
    if (read != after)
        QCOMPARE(read, before);
}

void TestOneState::mappingSeesOneState()
{
    QTemporaryDir home;
    LibraryFixture library(LibraryFixture::defaultLibrary(home.path()), walSchema());
    library.asset(u"U1"_qs, u"C1"_qs);
    library.asset(u"U2"_qs, u"C2"_qs);
    const QStringList asked = {u"U1/L0/001"_qs, u"U3/L0/001"_qs};
    LocalPhotosService service(library.libraryPath());
    const auto before = service.sharedLibrary()->cloudIdentifierMappings(asked);

    // One photo deleted and another added: identifiers read before the
    // commit and keys after it give neither photo its cloud identifier.
    QHash<QString, std::optional<QString>> mapped;
    {
        const CommitWhenStatementStarts writer(
            library, "FROM ZASSET",
            "DELETE FROM ZASSET WHERE ZUUID = 'U1'; "
            "INSERT INTO ZASSET (ZUUID, ZCLOUDASSETGUID) VALUES ('U3', 'C3')",
            2);
        mapped = service.sharedLibrary()->cloudIdentifierMappings(asked);
        QCOMPARE(writer.failure(), QString());
        QCOMPARE(writer.commits(), 1);
    }
    const auto after = service.sharedLibrary()->cloudIdentifierMappings(asked);
    QVERIFY(before != after);
    if (mapped != after)
        QCOMPARE(mapped, before);
}

void TestOneState::rangesSeeOneState_data()
{
    QTest::addColumn<int>("times");
    // The ranges start again, and all of them read the new state.
    QTest::newRow("a commit as the second range begins") << 1;
    // Never two ranges of one state: one connection reads it all in the end.
    QTest::newRow("a commit as every range begins") << 1000;
}

// Anna's and Ben's faces alternate through the table, so that every range
// holds faces of both; the writer gives each of them the other's faces.
// Ranges that began on either side of the commit would hand each person a
// mixture of both lists.
void TestOneState::rangesSeeOneState()
{
    QFETCH(int, times);
    QTemporaryDir home;
    LibraryFixture library(LibraryFixture::defaultLibrary(home.path()), walSchema());
    const qint64 anna = library.person(u"Anna"_qs, u"Anna"_qs);
    const qint64 ben = library.person(u"Ben"_qs, u"Ben"_qs);
    for (int photo = 0; photo < 40; ++photo)
        library.face(photo % 2 ? ben : anna, library.asset(u"photo-%1"_qs.arg(photo)));
    QList<ApplePerson> read;
    {
        // The statement that fixes each range's state as its transaction begins.
        const CommitWhenStatementStarts writer(library, "PRAGMA schema_version",
                                               "UPDATE ZDETECTEDFACE SET ZPERSONFORFACE = "
                                                   + QByteArray::number(anna + ben)
                                                   + " - ZPERSONFORFACE",
                                               2, times);
        read = PhotosDatabase::numberedPeople(library.libraryPath(), 4).people;
        QCOMPARE(writer.failure(), QString());
        QVERIFY(writer.commits() >= 1);
    }
    const QList<ApplePerson> after = PhotosDatabase::people(library.libraryPath());
    QCOMPARE(after.size(), 2);
    QCOMPARE(read, after);
}

QTEST_GUILESS_MAIN(TestOneState)
#include "tst_onestate.moc"
