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

#include <cstring>
#include <exception>

char *toString(const ApplePerson &person)
{
    return QTest::toString(
        QStringLiteral("{%1, [%2]}").arg(person.fullName, person.photos.join(u", ")));
}

namespace {

// While it lives, every connection opened afterwards is watched: when the
// `occurrence`th statement whose text holds `marker` starts, `change` is
// committed on the fixture's own connection, which is not watched.
class CommitWhenStatementStarts {
public:
    CommitWhenStatementStarts(LibraryFixture &library, QByteArray marker, QByteArray change,
                              int occurrence = 1)
        : m_library(library)
        , m_marker(std::move(marker))
        , m_change(std::move(change))
        , m_occurrence(occurrence)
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

    [[nodiscard]] int commits() const { return m_commits; }
    [[nodiscard]] QString failure() const { return m_failure; }

private:
    static int watch(sqlite3 *connection, char **, const void *)
    {
        sqlite3_trace_v2(connection, SQLITE_TRACE_STMT, &started, nullptr);
        return SQLITE_OK;
    }

    static int started(unsigned, void *, void *, void *text)
    {
        CommitWhenStatementStarts *self = current;
        if (!self || !std::strstr(static_cast<const char *>(text), self->m_marker.constData()))
            return 0;
        if (++self->m_seen != self->m_occurrence)
            return 0;
        // Nothing may be thrown through the engine.
        try {
            self->m_library.exec("BEGIN; " + self->m_change + "; COMMIT");
            ++self->m_commits;
        } catch (const std::exception &error) {
            self->m_failure = QString::fromUtf8(error.what());
        }
        return 0;
    }

    static inline CommitWhenStatementStarts *current = nullptr;

    LibraryFixture &m_library;
    QByteArray m_marker;
    QByteArray m_change;
    int m_occurrence;
    int m_seen = 0;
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
};

void TestOneState::readingSeesOneState_data()
{
    QTest::addColumn<QByteArray>("marker");
    QTest::addColumn<QByteArray>("change");

    // A face of Anna's given to a person named meanwhile: persons read
    // before the commit and faces after it lose the photo altogether.
    QTest::newRow("a face moves to a new person as the faces are read")
        << QByteArray("FROM ZDETECTEDFACE")
        << QByteArray("INSERT INTO ZPERSON (ZFULLNAME, ZDISPLAYNAME) VALUES ('Cleo', 'Cleo'); "
                      "UPDATE ZDETECTEDFACE SET ZPERSONFORFACE = last_insert_rowid() "
                      "WHERE ZASSETFORFACE = (SELECT Z_PK FROM ZASSET WHERE ZUUID = 'a-3')");
    // A photo replaced by a new one under the same face: faces read before
    // the commit and photos after it lose the photo altogether.
    QTest::newRow("a photo is replaced as the photos are read")
        << QByteArray("FROM ZASSET")
        << QByteArray("INSERT INTO ZASSET (ZUUID) VALUES ('a-9'); "
                      "UPDATE ZDETECTEDFACE SET ZASSETFORFACE = last_insert_rowid() "
                      "WHERE ZASSETFORFACE = (SELECT Z_PK FROM ZASSET WHERE ZUUID = 'a-2'); "
                      "DELETE FROM ZASSET WHERE ZUUID = 'a-2'");
}

void TestOneState::readingSeesOneState()
{
    QFETCH(QByteArray, marker);
    QFETCH(QByteArray, change);

    QTemporaryDir home;
    LibraryFixture library(LibraryFixture::defaultLibrary(home.path()), walSchema());
    library.personWithPhotos(u"Anna"_qs, 3, u"a"_qs);
    library.personWithPhotos(u"Ben"_qs, 2, u"b"_qs);
    const QList<ApplePerson> before = PhotosDatabase::people(library.libraryPath());

    QList<ApplePerson> read;
    {
        const CommitWhenStatementStarts writer(library, marker, change);
        read = PhotosDatabase::people(library.libraryPath());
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

QTEST_GUILESS_MAIN(TestOneState)
#include "tst_onestate.moc"
