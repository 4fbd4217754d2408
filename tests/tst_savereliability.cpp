// Saving never loses a file: a writer killed at any moment, a full disk, and
// destinations that cannot take the file all leave the earlier file whole.
#include "FakePhotosService.h"
#include "FakeSavePanel.h"
#include "FakeWorkspace.h"
#include "FileSystem.h"
#include "ImporterModel.h"
#include "LibraryFixture.h"
#include "RowListModel.h"
#include "Unprivileged.h"
#include "WendlecastFile.h"

#include <QAbstractItemModelTester>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>

#include <unistd.h>

#include <sys/resource.h>

namespace {

using Case = ImporterModel::StageCase;

const QString fileName = QStringLiteral("Wendlecast from Photos.json");

QByteArray contents(const QString &path)
{
    QFile file(path);
    // A marker instead of an empty array, so that a missing file cannot pass for an empty one in a
    // comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The checks in here return from this helper only; the test that called it goes on, marked as
// failed. The file is flushed and closed when it goes out of scope.
void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// True for a complete export only: a file cut short fails to parse, and other JSON lacks the app
// entry with this value.
bool parses(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    return error.error == QJsonParseError::NoError
           && document.object().value(u"app"_qs).toString() == u"Wendlecast"_qs;
}

QStringList entries(const QString &folder)
{
    // Hidden entries are included because the writer's temporary files start with a dot. Sorting
    // by name lets a test compare whole lists.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The next line the child prints, once it has printed one.
QByteArray nextLine(QProcess &child)
{
    // canReadLine() needs the newline too, so half a line keeps the loop waiting. It gives up when
    // the child ends or stays silent for 60 seconds, and the line returned is then empty or
    // incomplete.
    while (!child.canReadLine() && child.waitForReadyRead(60000)) {
    }
    return child.readLine().trimmed();
}

// Starts test_child writing an export of `names` names to `destination` and
// returns once it is about to write.
void startWriter(QProcess &child, const QString &destination, int names)
{
    child.start(QStringLiteral(TEST_CHILD),
                {u"write-export"_qs, destination, QString::number(names)});
    // This line is the meeting point of the two processes: timing and killing both count from
    // here, which keeps the child's start-up out of them.
    QCOMPARE(nextLine(child), QByteArray("writing"));
}

// A library of two people under `home`, the one the model reads.
void makeLibrary(const QString &home)
{
    LibraryFixture library(LibraryFixture::defaultLibrary(home));
    // Three photos and two, in step with the identifiers that destinations() registers: anna-1 to
    // anna-3, bella-1 and bella-2.
    library.personWithPhotos(u"Anna"_qs, 3, u"anna"_qs);
    library.personWithPhotos(u"Bella"_qs, 2, u"bella"_qs);
}

template <typename Condition> bool waitFor(Condition condition)
{
    // Polls every 5 ms for up to a minute. qWait() runs the event loop meanwhile, so that queued
    // signals and results can arrive; a plain sleep would hold them back. The condition is asked
    // once more at the end, in case it came true during the last wait.
    QDeadlineTimer deadline(60000);
    while (!condition() && !deadline.hasExpired())
        QTest::qWait(5);
    return condition();
}

// The export of each number of names as a writer left alone writes it, and
// the longest time a writer took to get there, in microseconds.
void writeReferences(const QTemporaryDir &folder, const QList<int> &namesEach,
                     QHash<int, QByteArray> &bytes, qint64 &longest)
{
    for (const int names : namesEach) {
        const QString path = folder.filePath(QString::number(names));
        QProcess child;
        startWriter(child, path, names);
        // Runs from the child's "writing" to its "written", so it spans the write and not the
        // launch of the process.
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(nextLine(child), QByteArray("written"));
        // Nanoseconds to microseconds, keeping the slowest of the sizes: killedWriter() draws its
        // delays from this value.
        longest = std::max(longest, timer.nsecsElapsed() / 1000);
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        bytes.insert(names, contents(path));
        QVERIFY(parses(bytes.value(names)));
    }
}

} // namespace

class TestSaveReliability : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void killedWriter();
    void fullDisk();
    void unwritableFolder_data();
    void unwritableFolder();
    void readOnlyExportReplaced();
    void destinations_data();
    void destinations();

private:
    // A member, so that the folder outlives every test: HOME points into it for the whole run.
    QTemporaryDir m_home;
};

void TestSaveReliability::initTestCase()
{
    QVERIFY(m_home.isValid());
    makeLibrary(m_home.path());
    // Set before any test creates a model, which finds its library through HOME. Child processes
    // started later inherit it.
    qputenv("HOME", QFile::encodeName(m_home.path()));
}

void TestSaveReliability::killedWriter()
{
    // Two exports of different sizes, written in turn over each other.
    constexpr int small = 300;
    // One name more is enough to make the bytes differ, and so to tell from the file which of the
    // two exports it holds.
    constexpr int large = 301;
    QTemporaryDir references;
    QTemporaryDir dir;
    QHash<int, QByteArray> bytes;
    qint64 longest = 0;
    writeReferences(references, {small, large}, bytes, longest);
    // A failed check inside writeReferences() returns from there only. Without this test the
    // rounds would run on missing reference bytes or a delay range of zero.
    if (QTest::currentTestFailed())
        return;

    const QString destination = dir.filePath(fileName);
    put(destination, bytes.value(small));
    // The seed is printed with a failure and in the summary; putting it in here by hand repeats
    // the same sequence of delays.
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    int keptEarlier = 0;
    int wroteNew = 0;
    for (int round = 0; round < 100; ++round) {
        const QByteArray earlier = contents(destination);
        // Always the size that is not there now, so a finished write changes the bytes. After a
        // round that kept the small export, the next one tries the large one again.
        const int names = earlier == bytes.value(small) ? large : small;
        QProcess child;
        // Waits for the child's announcement, so the random delay starts at the write itself. With
        // a longest write of 1000 µs the delay is 0 to 1099 µs, which lets some writers finish.
        startWriter(child, destination, names);
        // A moment anywhere from just before the write to just after it ends.
        QThread::usleep(random.bounded(quint32(longest * 11 / 10)));
        ::kill(pid_t(child.processId()), SIGKILL);
        // Waits until the killed process is gone; reading the destination earlier could race with
        // its last system calls.
        QVERIFY(child.waitForFinished(60000));

        const QByteArray now = contents(destination);
        // Nothing in between is allowed: either the earlier bytes untouched or the new export
        // complete. A mixture, a truncated file or a missing one fails here.
        QVERIFY2(now == earlier || now == bytes.value(names),
                 qPrintable(QStringLiteral("round %1 (seed %2) left %3 bytes of something else")
                                .arg(round)
                                .arg(seed)
                                .arg(now.size())));
        QVERIFY(parses(now));
        // The conditional yields the counter itself, so the increment lands on one of the two.
        ++(now == earlier ? keptEarlier : wroteNew);
    }

    // A killed writer can leave its temporary file; it carries a name of its
    // own, so it cannot stand in the way of the next save.
    QStringList strays = entries(dir.path());
    // With the export taken out, whatever is left must be a writer's temporary file and match the
    // pattern below.
    strays.removeOne(fileName);
    const QRegularExpression temporary(u"^\\.wendlecast-[a-z0-9]{8}$"_qs);
    for (const QString &stray : strays)
        QVERIFY2(temporary.match(stray).hasMatch(), qPrintable(stray));
    qInfo("100 writers killed: %d kept the earlier file, %d had written the new one, %lld "
          "temporary files left (seed %u, a write takes about %lld µs)",
          keptEarlier, wroteNew, qlonglong(strays.size()), seed, qlonglong(longest));

    WendlecastFile later;
    later.tags = {{u"Anna"_qs, {u"c1"_qs}}};
    later.kinds = {{u"Anna"_qs, u"person"_qs}};
    later.write(destination);
    QCOMPARE(contents(destination), later.encoded());
    QStringList after = strays;
    after << fileName;
    after.sort();
    // The later save must leave the strays as they were and add none of its own. The expected list
    // is sorted because entries() returns names in order.
    QCOMPARE(entries(dir.path()), after);
}

void TestSaveReliability::fullDisk()
{
    QTemporaryDir dir;
    const QString destination = dir.filePath(fileName);
    const QByteArray earlier = R"({"app":"Wendlecast","kinds":{},"prefs":{}})";
    // Written by the test process, which has no size limit; the limit set below applies to the
    // child alone.
    put(destination, earlier);

    QProcess child;
    // The export is far longer than the limit; the earlier file is already there.
    child.setChildProcessModifier([] {
        // Runs in the child between fork and exec. The soft limit makes a write past 64 bytes of a
        // regular file fail; the pipes for its output are not affected. By default SIGXFSZ would
        // end the process, but while it is ignored, which exec preserves, the write returns EFBIG
        // and the child can report it.
        const rlimit limit{64, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN);
    });
    child.start(QStringLiteral(TEST_CHILD), {u"save"_qs, destination});
    QVERIFY(child.waitForFinished(60000));
    QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());
    const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
    // Guards the two at() calls below, which assert on an index out of range. The child prints the
    // stage first and its message second.
    QVERIFY(lines.size() >= 2);
    QCOMPARE(QString::fromUtf8(lines.at(0)), u"SaveFailed"_qs);
    // The three arguments are filled in together, so a percent sign in a name is not taken for a
    // placeholder. The invisible characters around the names isolate their text direction.
    QCOMPARE(QString::fromUtf8(lines.at(1)),
             u"Couldn't save “\u2068%1\u2069” in “\u2068%2\u2069”: %3."_qs.arg(
                 fileName, QFileInfo(dir.path()).fileName(), qt_error_string(EFBIG)));
    QCOMPARE(contents(destination), earlier);
    // The failed attempt must also clear away its temporary file, not just spare the export.
    QCOMPARE(entries(dir.path()), QStringList{fileName});
}

void TestSaveReliability::unwritableFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QFile::Permissions>("earlier"); // no permissions: no earlier file
    QTest::addColumn<QString>("description");

    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const QFile::Permissions writable = readOnly | QFile::WriteOwner | QFile::WriteGroup
                                        | QFile::WriteOther;
    QTest::newRow("a new file") << u"fresh.json"_qs << QFile::Permissions()
                                << qt_error_string(EACCES);
    // The file itself could be written in place, yet a refusal is expected: what counts is the
    // folder, where no new file can be created. The writer must not fall back to overwriting.
    QTest::newRow("over a file anyone may write")
        << fileName << writable << qt_error_string(EACCES);
    QTest::newRow("over a read-only file") << fileName << readOnly << qt_error_string(EACCES);
}

void TestSaveReliability::unwritableFolder()
{
    // Root passes permission checks, so writing as root would succeed and prove nothing; the write
    // has to run as another user.
    if (!Unprivileged::available())
        QSKIP("needs root, to write as a user without privileges");
    QFETCH(QString, name);
    QFETCH(QFile::Permissions, earlier);
    QFETCH(QString, description);
    QTemporaryDir dir;
    QVERIFY(Unprivileged::allowTraversal(dir.path(), dir.path()));
    const QString destination = dir.filePath(name);
    const QByteArray earlierBytes = R"({"app":"Wendlecast","kinds":{},"prefs":{}})";
    // An empty set of permissions converts to false, which is how the "a new file" row skips this
    // and the last check.
    if (earlier) {
        put(destination, earlierBytes);
        QVERIFY(QFile::setPermissions(destination, earlier));
    }
    const QStringList before = entries(dir.path());

    // The number tells the results apart: 0 for a refusal with the expected description, 2 for a
    // refusal with another, 1 for a write that went through. An empty optional matches none of
    // them and fails the comparison as well.
    const std::optional<int> result = Unprivileged::run([&] {
        WendlecastFile file;
        file.tags = {{u"Anna"_qs, {u"c1"_qs}}};
        file.kinds = {{u"Anna"_qs, u"person"_qs}};
        try {
            file.write(destination);
        } catch (const FileSystem::Failure &failure) {
            if (failure.description() == description)
                return 0;
            qWarning("refused with: %s", failure.what());
            return 2;
        }
        return 1;
    });
    QCOMPARE(result, std::optional<int>(0));
    QCOMPARE(entries(dir.path()), before);
    if (earlier)
        QCOMPARE(contents(destination), earlierBytes);
}

void TestSaveReliability::readOnlyExportReplaced()
{
    if (!Unprivileged::available())
        QSKIP("needs root, to write as a user without privileges");
    // The folder is the user's own; only the earlier export is read-only.
    QTemporaryDir dir;
    QVERIFY(Unprivileged::allowTraversal(dir.path(), dir.path()));
    // Creating and renaming files takes write permission on the folder, so the unprivileged user
    // must own it. The export stays with the user running the test.
    QVERIFY(::chown(QFile::encodeName(dir.path()).constData(), Unprivileged::nobody,
                    Unprivileged::nobody)
            == 0);
    const QString destination = dir.filePath(fileName);
    put(destination, R"({"app":"Wendlecast","kinds":{},"prefs":{}})");
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    // Read-only for everyone: opening it for writing would be refused, so the save can only
    // succeed by putting a new file in its place.
    QVERIFY(QFile::setPermissions(destination, readOnly));

    WendlecastFile file;
    file.tags = {{u"Anna"_qs, {u"c1"_qs}}};
    file.kinds = {{u"Anna"_qs, u"person"_qs}};
    const std::optional<int> result = Unprivileged::run([&] {
        try {
            file.write(destination);
        } catch (const FileSystem::Failure &failure) {
            qWarning("refused with: %s", failure.what());
            return 1;
        }
        return 0;
    });
    QCOMPARE(result, std::optional<int>(0));
    QCOMPARE(contents(destination), file.encoded());
    // Replaced as it was: still read-only (leaving out the flags of whoever
    // asks), and nothing else left in the folder.
    QCOMPARE(QFileInfo(destination).permissions() & ~QFile::Permissions(0x0F00), readOnly);
    QCOMPARE(entries(dir.path()), QStringList{fileName});
}

void TestSaveReliability::destinations_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<Case>("stage");

    // The stage expected also decides what is set up: for SaveFailed the destination itself is
    // created as a folder, for Saved only the folder around it.
    QTest::newRow("a folder") << u"Wendlecast"_qs << Case::SaveFailed;
    QTest::newRow("non-ASCII and spaces")
        << u"Ördner mit Leerzeichen ☃/Wendlecast — für Änna (2).json"_qs << Case::Saved;
}

void TestSaveReliability::destinations()
{
    QFETCH(QString, relative);
    QFETCH(Case, stage);
    QTemporaryDir dir;
    const QString destination = dir.filePath(relative);
    QVERIFY(QDir().mkpath(stage == Case::Saved ? QFileInfo(destination).path() : destination));
    // Gives the folder some content, so that the checks at the end can tell whether the failed
    // save touched it.
    if (stage == Case::SaveFailed)
        put(destination + u"/inside.json"_qs, "{}");

    auto photos = std::make_shared<FakePhotosService>();
    for (const QString &uuid :
         {u"anna-1"_qs, u"anna-2"_qs, u"anna-3"_qs, u"bella-1"_qs, u"bella-2"_qs})
        photos->answer(uuid, u"cloud-"_qs + uuid);
    auto panel = std::make_shared<FakeSavePanel>();
    panel->answer = destination;
    ImporterModel model(PlatformServices{photos, panel, std::make_shared<FakeWorkspace>()});
    // Watches the row model through the read and the save, and turns any breach of the item model
    // rules into a test failure. Declared after the model, it is destroyed first.
    const QAbstractItemModelTester tester(model.rows(),
                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.read();
    // Reading finishes later, through the event loop, and the rows must be there before save() is
    // called.
    QVERIFY(waitFor([&] { return model.stage() == Case::List; }));
    model.save();
    // Relies on save() having left the List stage by the time it returns; otherwise this would end
    // at once and the comparison would see List.
    QVERIFY(waitFor([&] { return model.stage() != Case::Saving; }));
    QCOMPARE(model.stage(), stage);

    if (stage == Case::Saved) {
        QCOMPARE(model.savedTo(), destination);
        const QJsonObject saved = QJsonDocument::fromJson(contents(destination)).object();
        // QJsonObject returns its keys sorted, so the order in which the people were written does
        // not matter here.
        QCOMPARE(saved.value(u"tags"_qs).toObject().keys(), (QStringList{u"Anna"_qs, u"Bella"_qs}));
        QCOMPARE(entries(QFileInfo(destination).path()),
                 QStringList{QFileInfo(destination).fileName()});
    } else {
        QCOMPARE(model.stageMessage(),
                 u"Couldn't save “\u2068Wendlecast\u2069” in “\u2068%1\u2069”: Filename refers "
                 "to a directory."_qs.arg(QFileInfo(dir.path()).fileName()));
        // A failed save must not name a place as saved to.
        QCOMPARE(model.savedTo(), QString());
        QVERIFY(QFileInfo(destination).isDir());
        QCOMPARE(entries(destination), QStringList{u"inside.json"_qs});
        QCOMPARE(contents(destination + u"/inside.json"_qs), QByteArray("{}"));
    }
}

QTEST_GUILESS_MAIN(TestSaveReliability)
#include "tst_savereliability.moc"
