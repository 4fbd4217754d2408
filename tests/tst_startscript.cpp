// The script that starts the built program: on the library at home when
// there is one, otherwise on a sample it writes once into the cache folder.
// A stand-in for the program reports what it was started with.
#include "FileSystem.h"
#include "LibraryFixture.h"
#include "PhotosDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

namespace {

enum class Home { library, danglingLink, nothing };

struct Started {
    int exitCode = -1;
    QStringList out; // the script's lines, then the stand-in's
};

} // namespace

class TestStartScript : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void startsOn_data();
    void startsOn();
    void keepsTheSample();

private:
    Started start(const QString &home, const QString &cache, bool xauthoritySet = true) const;

    QTemporaryDir m_tools;
    QString m_program;
};

void TestStartScript::initTestCase()
{
    m_program = m_tools.filePath(u"program"_qs);
    QFile program(m_program);
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\n"
                  "echo \"HOME=$HOME\"\n"
                  "echo \"XAUTHORITY=${XAUTHORITY-<unset>}\"\n"
                  "echo \"arguments=$*\"\n");
    program.close();
    QVERIFY(program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

Started TestStartScript::start(const QString &home, const QString &cache, bool xauthoritySet) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HOME"_qs, home);
    if (cache.isNull())
        environment.remove(u"XDG_CACHE_HOME"_qs);
    else
        environment.insert(u"XDG_CACHE_HOME"_qs, cache);
    if (xauthoritySet)
        environment.insert(u"XAUTHORITY"_qs, u"/elsewhere/key"_qs);
    else
        environment.remove(u"XAUTHORITY"_qs);
    QProcess script;
    script.setProcessEnvironment(environment);
    script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    script.start(u"bash"_qs, {QStringLiteral(START_SCRIPT), m_program,
                              QStringLiteral(MAKE_SAMPLE_LIBRARY), u"--one"_qs, u"two words"_qs});
    if (!script.waitForFinished(120000) || script.exitStatus() != QProcess::NormalExit)
        return {};
    return {script.exitCode(),
            QString::fromUtf8(script.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)};
}

void TestStartScript::startsOn_data()
{
    QTest::addColumn<Home>("home");
    QTest::addColumn<QString>("cache"); // relative to the temporary folder; null: unset
    QTest::addColumn<bool>("xauthoritySet");
    QTest::addColumn<QString>("sample"); // where the sample is expected; empty: none

    QTest::newRow("library at home") << Home::library << u"cache"_qs << true << QString();
    // The library on a disk that is not plugged in is still the user's: the
    // program says what is wrong with it.
    QTest::newRow("dangling link at home")
        << Home::danglingLink << u"cache"_qs << true << QString();
    QTest::newRow("nothing at home")
        << Home::nothing << u"cache"_qs << true << u"cache/wendlecast-importer/sample-home"_qs;
    QTest::newRow("nothing at home, no cache folder set")
        << Home::nothing << QString() << false << u"home/.cache/wendlecast-importer/sample-home"_qs;
    // Only an absolute cache folder counts, as for every XDG folder.
    QTest::newRow("nothing at home, a relative cache folder")
        << Home::nothing << u"relative"_qs << true
        << u"home/.cache/wendlecast-importer/sample-home"_qs;
}

void TestStartScript::startsOn()
{
    QFETCH(Home, home);
    QFETCH(QString, cache);
    QFETCH(bool, xauthoritySet);
    QFETCH(QString, sample);
    QTemporaryDir dir;
    const QString homeFolder = dir.filePath(u"home"_qs);
    const QString library = FileSystem::photosLibrary(homeFolder);
    QVERIFY(QDir().mkpath(homeFolder + u"/Pictures"_qs));
    if (home == Home::library)
        LibraryFixture(library).personWithPhotos(u"Anna"_qs, 1, u"a"_qs);
    else if (home == Home::danglingLink)
        QVERIFY(QFile::link(dir.filePath(u"unplugged/Photos Library.photoslibrary"_qs), library));
    // X11's key, which the sample's home would hide.
    QFile key(homeFolder + u"/.Xauthority"_qs);
    QVERIFY(key.open(QIODevice::WriteOnly));
    key.close();

    const QString cacheFolder = cache.isNull() || cache == u"relative"_qs ? cache
                                                                          : dir.filePath(cache);
    const Started started = start(homeFolder, cacheFolder, xauthoritySet);
    QCOMPARE(started.exitCode, 0);

    const QString xauthority = xauthoritySet      ? u"/elsewhere/key"_qs
                               : sample.isEmpty() ? u"<unset>"_qs
                                                  : key.fileName();
    QStringList expected;
    QString startedHome = homeFolder;
    if (!sample.isEmpty()) {
        startedHome = dir.filePath(sample);
        expected << u"Started on the sample library in %1: there is no Photos library at %2, "
                    "where a real one goes."_qs.arg(startedHome, library);
    }
    expected << u"HOME="_qs + startedHome << u"XAUTHORITY="_qs + xauthority
             << u"arguments=--one two words"_qs;
    QCOMPARE(started.out, expected);

    if (sample.isEmpty()) {
        QVERIFY(!QFileInfo::exists(dir.filePath(u"cache/wendlecast-importer"_qs)));
        return;
    }
    // A sample the program lists, with the iCloud Drive stand-in, and
    // nothing left beside it.
    QVERIFY(!PhotosDatabase::people(FileSystem::photosLibrary(startedHome)).isEmpty());
    QVERIFY(QFileInfo(FileSystem::iCloudDrive(startedHome)).isDir());
    QCOMPARE(QDir(QFileInfo(startedHome).path())
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{u"sample-home"_qs});
}

void TestStartScript::keepsTheSample()
{
    QTemporaryDir dir;
    const QString home = dir.filePath(u"home"_qs);
    QVERIFY(QDir().mkpath(home));
    const QString cache = dir.filePath(u"cache"_qs);
    QCOMPARE(start(home, cache).exitCode, 0);
    const QString sample = cache + u"/wendlecast-importer/sample-home"_qs;
    const QString database = FileSystem::photosDatabase(FileSystem::photosLibrary(sample));
    // A mark the tool would not write: a second start leaves the sample as it is.
    QFile mark(sample + u"/mark"_qs);
    QVERIFY(mark.open(QIODevice::WriteOnly));
    mark.close();
    const QDateTime written = QFileInfo(database).lastModified();

    const Started again = start(home, cache);
    QCOMPARE(again.exitCode, 0);
    QVERIFY(!again.out.isEmpty());
    QVERIFY2(again.out.first().startsWith(u"Started on the sample library in "_qs + sample),
             qPrintable(again.out.first()));
    QVERIFY(mark.exists());
    QCOMPARE(QFileInfo(database).lastModified(), written);
}

QTEST_GUILESS_MAIN(TestStartScript)
#include "tst_startscript.moc"
