/*
 * Checks a command-line tool from the outside: it is started as a separate process, and its exit
 * code, its output and the library it leaves on disk are examined. Tests that need a library make
 * one in their own temporary folder, then read it back through the importer's classes or with SQL.
 * Two helpers judge the pictures by sampling the pixel where a drawn nose should be. One test
 * drives the importer's model from reading to saving, with fakes for the save dialog and the
 * workspace. The rest cover the printed start command, the refusal to touch what is already there,
 * and wrong or missing arguments.
 */
#include "ApplePerson.h"
#include "FacePicture.h"
#include "FakeSavePanel.h"
#include "FakeWorkspace.h"
#include "FileSystem.h"
#include "ImporterModel.h"
#include "LibraryFixture.h"
#include "LocalPhotosService.h"
#include "PhotosDatabase.h"
#include "RowListModel.h"
#include "SampleRenders.h"
#include "SqliteConnection.h"
#include "SqliteStatement.h"

#include <QAbstractItemModelTester>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <sqlite3.h>

using Case = ImporterModel::StageCase;

namespace {

// Each channel must differ by less than 35, so 34 off in red still passes and 35 does not. An
// invalid QColor, which noseOf returns when there is no picture, is compared as black.
bool nearNoseColour(const QColor &colour)
{
    const QColor nose(SampleRenders::noseColour);
    return qAbs(colour.red() - nose.red()) < 35 && qAbs(colour.green() - nose.green()) < 35
           && qAbs(colour.blue() - nose.blue()) < 35;
}

// The middle of the face the list draws for these faces, 64 pixels across.
QColor noseOf(const QString &library, const QList<ApplePerson::Face> &faces)
{
    // Pixel (32, 32) is the centre of a 64 pixel square, whose coordinates run from 0 to 63. The
    // null check comes first because a null image has no pixels to read.
    const QImage picture = FacePicture::load(library, faces, 64);
    return picture.isNull() ? QColor() : picture.pixelColor(32, 32);
}

} // namespace

// Runs the real make-sample-library executable, then reads what it wrote the
// way the importer does.
class TestMakeSampleLibrary : public QObject {
    Q_OBJECT

private slots:
    void writesALibraryTheImporterLists();
    void rendersShowEachFaceWhereTheLibraryHasIt();
    // Qt Test runs the slot ending in _data first, then the slot of the same name once for each
    // row it added. The two names must stay in step.
    void printsACommandThatStartsTheImporter_data();
    void printsACommandThatStartsTheImporter();
    void savesForThePhoneOnLinux();
    void refusesAnExistingLibrary_data();
    void refusesAnExistingLibrary();
    void wantsExactlyOneFolder_data();
    void wantsExactlyOneFolder();
    void explainsItselfWithHelp();

private:
    struct Run {
        // Stays -1 when the tool does not end normally, so comparisons with 0 or 1 fail instead of
        // passing by accident.
        int exitCode = -1;
        QString out;
        QString err;
    };
    static Run
    run(const QStringList &arguments,
        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    static QString printedCommand(const QString &out);
    static QByteArray digest(const QString &path);
};

TestMakeSampleLibrary::Run TestMakeSampleLibrary::run(const QStringList &arguments,
                                                      const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(MAKE_SAMPLE_LIBRARY), arguments);
    // Covers a tool that cannot be started, one still running after 120 seconds and one that
    // crashes. All three give the default Run, with -1 and empty texts.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// The command is the last line the tool prints, indented.
QString TestMakeSampleLibrary::printedCommand(const QString &out)
{
    // Output ending in a newline would otherwise split into a last, empty piece, and that would be
    // taken for the command.
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last().trimmed();
}

QByteArray TestMakeSampleLibrary::digest(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty digest, so two digests of a missing file are
    // equal. refusesAnExistingLibrary relies on this where there is no database before or after
    // the run.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

void TestMakeSampleLibrary::writesALibraryTheImporterLists()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Not there yet, and with a space, as a newcomer's folder may well be.
    const QString home = dir.filePath(QStringLiteral("sample home"));
    const QString library = LibraryFixture::defaultLibrary(home);

    const Run result = run({home});
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.out.contains(library), qPrintable(result.out));
    // The save dialog opens in the phone app's folder under iCloud Drive,
    // which the importer creates only where iCloud Drive is there.
    QVERIFY(QFileInfo(home + u"/Library/Mobile Documents/com~apple~CloudDocs"_qs).isDir());

    const QList<ApplePerson> people = PhotosDatabase::people(library);
    QVERIFY2(people.size() >= 24 && people.size() <= 60,
             qPrintable(QString::number(people.size())));
    // The space before the number matters: with 30 people, "130 named people and pets" must not
    // match.
    QVERIFY2(result.out.contains(u" %1 named people and pets"_qs.arg(people.size())),
             qPrintable(result.out));

    QSet<ApplePerson::Kind> kinds;
    QStringList localIdentifiers;
    for (const ApplePerson &person : people) {
        // Either name will do, but a person with neither fails.
        QVERIFY(!person.fullName.isEmpty() || !person.displayName.isEmpty());
        QVERIFY(!person.photos.isEmpty());
        for (const QString &photo : person.photos) {
            // fromString gives a null QUuid for text that is not a UUID. The suffix added below
            // turns the bare UUID into the form handed to the cloud lookup.
            QVERIFY2(!QUuid::fromString(photo).isNull(), qPrintable(photo));
            localIdentifiers << photo + u"/L0/001"_qs;
        }
        kinds << person.kind;
    }
    QVERIFY(kinds.contains(ApplePerson::Kind::person));
    QVERIFY2(kinds.size() >= 2, "no pets among the people");

    // Saving on Linux needs cloud identifiers from the library itself; most
    // photos have one, a few do not.
    LocalPhotosService service(library);
    const auto answers = service.sharedLibrary()->cloudIdentifierMappings(localIdentifiers);
    qsizetype translated = 0;
    for (const QString &local : std::as_const(localIdentifiers)) {
        // value() gives an empty answer for an identifier missing from the result, so missing,
        // failed and blank answers all count as not translated.
        const auto cloud = answers.value(local);
        translated += cloud.has_value() && !cloud->isEmpty();
    }
    // More than half must translate, but not all: of 100 identifiers, 51 to 99 pass. A photo
    // listed under two people is counted twice, in both numbers alike.
    QVERIFY2(translated * 2 > localIdentifiers.size(), qPrintable(QString::number(translated)));
    QVERIFY(translated < localIdentifiers.size());
}

void TestMakeSampleLibrary::rendersShowEachFaceWhereTheLibraryHasIt()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString library = LibraryFixture::defaultLibrary(dir.path());
    const Run result = run({dir.path()});
    QCOMPARE(result.exitCode, 0);

    const SqliteConnection db = SqliteConnection::openReadOnly(FileSystem::photosDatabase(library),
                                                               false);
    // The left join keeps photos without a detected face, as one row whose face columns are null,
    // and gives a photo with several faces one row for each. A missing orientation counts as 1,
    // upright.
    const SqliteStatement query = SqliteStatement::prepare(
        db.get(), "SELECT a.ZUUID, IFNULL(a.ZORIENTATION, 1), IFNULL(a.ZHASADJUSTMENTS, 0), "
                  "f.ZCENTERX, f.ZCENTERY, f.ZSIZE "
                  "FROM ZASSET a LEFT JOIN ZDETECTEDFACE f ON f.ZASSETFORFACE = a.Z_PK");
    QVERIFY(query);

    // Which render each photo has; and for each face on a photo with one,
    // that the face cut from the render has the nose in the middle, whether
    // the photo is turned, mirrored or edited.
    QHash<QString, int> renders; // 0: none, 1: small, 2: master only
    QSet<int> orientationsChecked;
    int checked = 0;
    int editedChecked = 0;
    while (sqlite3_step(query.get()) == SQLITE_ROW) {
        const ApplePerson::Face face{.photo = query.text(0),
                                     .centerX = sqlite3_column_double(query.get(), 3),
                                     .centerY = sqlite3_column_double(query.get(), 4),
                                     .size = sqlite3_column_double(query.get(), 5)};
        const int orientation = sqlite3_column_int(query.get(), 1);
        const bool edited = sqlite3_column_int(query.get(), 2) != 0;
        const QStringList paths = FacePicture::renderPaths(library, face.photo);
        // Recorded before the skip below, so photos without a face or a render still enter the
        // totals. Further rows for the same photo overwrite its entry, which keeps one count per
        // photo.
        renders.insert(face.photo, QFile::exists(paths.at(0))   ? 1
                                   : QFile::exists(paths.at(1)) ? 2
                                                                : 0);
        if (renders.value(face.photo) == 0 || sqlite3_column_type(query.get(), 5) == SQLITE_NULL)
            continue;
        const QColor middle = noseOf(library, {face});
        QVERIFY2(nearNoseColour(middle), qPrintable(u"%1 (orientation %2%3): %4"_qs.arg(face.photo)
                                                        .arg(orientation)
                                                        .arg(edited ? u", edited"_qs : QString())
                                                        .arg(middle.name())));
        // Reached only after the colour check, so the set and both counters describe faces that
        // were really compared.
        orientationsChecked << orientation;
        editedChecked += edited;
        ++checked;
    }
    // Guards against a loop that passes because it skipped nearly everything.
    QVERIFY2(checked >= 2000, qPrintable(QString::number(checked)));
    // These are the eight EXIF orientations, so each turn and mirroring must have been seen on at
    // least one face.
    QCOMPARE(orientationsChecked, (QSet<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    QVERIFY(editedChecked > 0);

    // Most photos have the small render; some only the master; some none.
    const QList<int> kinds = renders.values();
    // Integer form of "more than 70 per cent": of 1000 photos, 701 with the small render pass and
    // 700 do not.
    QVERIFY(kinds.count(1) * 10 > renders.size() * 7);
    QVERIFY(kinds.count(2) > 0);
    QVERIFY(kinds.count(0) > 0);
    // The tool's own figure counts a photo once whichever render it has, so both kinds are added.
    QVERIFY2(result.out.contains(
                 u"renders of %1 of its %2 photos"_qs.arg(kinds.count(1) + kinds.count(2))
                     .arg(renders.size())),
             qPrintable(result.out));

    // Every named person one of whose faces has a render shows a face, its
    // nose in the middle.
    int shown = 0;
    for (const ApplePerson &person : PhotosDatabase::people(library)) {
        // A photo missing from the hash reads as 0, the same as one without a render.
        const bool hasRender = std::any_of(
            person.faces.cbegin(), person.faces.cend(),
            [&](const ApplePerson::Face &face) { return renders.value(face.photo) != 0; });
        if (!hasRender)
            continue;
        // The person's whole face list is passed, so the choice of face is left to FacePicture;
        // whichever it takes must be centred on the nose.
        const QColor middle = noseOf(library, person.faces);
        QVERIFY2(nearNoseColour(middle),
                 qPrintable(u"%1: %2"_qs.arg(person.displayName, middle.name())));
        ++shown;
    }
    QVERIFY2(shown >= 24, qPrintable(QString::number(shown)));
}

void TestMakeSampleLibrary::printsACommandThatStartsTheImporter_data()
{
    // Where X11 looks for its key once HOME is moved, and what the command
    // says about it.
    QTest::addColumn<bool>("xauthoritySet");
    QTest::addColumn<bool>("keyAtHome");
    QTest::addColumn<bool>("keyNamed");
    // A key file lies in the home folder here too, yet the command must not name it: XAUTHORITY is
    // already set and does not depend on HOME.
    QTest::newRow("XAUTHORITY set") << true << true << false;
    QTest::newRow("key in the home folder") << false << true << true;
    QTest::newRow("no key at all") << false << false << false;
}

void TestMakeSampleLibrary::printsACommandThatStartsTheImporter()
{
    QFETCH(bool, xauthoritySet);
    QFETCH(bool, keyAtHome);
    QFETCH(bool, keyNamed);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString realHome = dir.filePath(u"real home"_qs);
    // The apostrophe and the spaces make the quoting in the printed command matter.
    const QString sampleHome = dir.filePath(u"it's a sample"_qs);
    QVERIFY(QDir().mkpath(realHome));
    const QString key = realHome + u"/.Xauthority"_qs;
    if (keyAtHome) {
        QFile file(key);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Starts from the environment of the test run, so XAUTHORITY has to be removed explicitly in
    // the rows without it; a desktop session may have set it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HOME"_qs, realHome);
    if (xauthoritySet)
        environment.insert(u"XAUTHORITY"_qs, dir.filePath(u"elsewhere"_qs));
    else
        environment.remove(u"XAUTHORITY"_qs);

    const Run result = run({sampleHome}, environment);
    QCOMPARE(result.exitCode, 0);
    const QString command = printedCommand(result.out);
    // Inside single quotes a shell takes no escapes, so an apostrophe closes the quotes, adds an
    // escaped one and opens them again: it's becomes it'\''s.
    const QString start = u"HOME='%1' %2"_qs.arg(QString(sampleHome).replace(u"'"_qs, u"'\\''"_qs),
                                                 QStringLiteral(WENDLECAST_IMPORTER));
    // Passing both texts to one arg() call fills the places in a single pass, so a percent sign
    // and digit inside a path are not replaced again.
    QCOMPARE(command, keyNamed ? u"XAUTHORITY='%1' %2"_qs.arg(key, start) : start);

    // Pasted into a shell it starts this build's importer, which gets as far
    // as asking for a platform that does not exist.
    environment.insert(u"QT_QPA_PLATFORM"_qs, u"no-such-platform"_qs);
    QProcess shell;
    shell.setProcessEnvironment(environment);
    shell.start(u"bash"_qs, {u"-c"_qs, command});
    QVERIFY(shell.waitForFinished(120000));
    const QString err = QString::fromUtf8(shell.readAllStandardError());
    QVERIFY2(err.contains(u"no-such-platform"_qs), qPrintable(err));
}

void TestMakeSampleLibrary::savesForThePhoneOnLinux()
{
    // The whole flow a newcomer tries: everyone saved, with the stand-in for
    // the Photos service that this desktop uses.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QCOMPARE(run({home.path()}).exitCode, 0);
    const QString library = LibraryFixture::defaultLibrary(home.path());
    const QByteArray previousHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    // Runs on early returns from a failed check as well. Being declared before the panel and the
    // model, it is destroyed after them, so HOME stays moved for as long as they live.
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", previousHome); });
    const auto panel = std::make_shared<FakeSavePanel>();
    panel->answer = home.filePath(u"out.json"_qs);
    ImporterModel model(PlatformServices{std::make_shared<LocalPhotosService>(library), panel,
                                         std::make_shared<FakeWorkspace>()});
    // Watches the row model through reading and saving, and reports broken model signals or
    // indexes as test failures.
    const QAbstractItemModelTester tester(model.rows(),
                                          QAbstractItemModelTester::FailureReportingMode::QtTest);

    model.read();
    // Runs the event loop until the list stage comes, for up to 20 seconds. Saving before that
    // would have no rows to work on.
    QTRY_COMPARE_WITH_TIMEOUT(model.stage(), Case::List, 20000);
    const qsizetype people = model.rows()->rowList().size();
    model.save();
    // Where the README says the dialog opens: the phone app's folder in the
    // iCloud Drive stand-in that the tool made.
    QCOMPARE(panel->shown.size(), 1);
    QCOMPARE(panel->shown.first().startingFolder,
             home.filePath(u"Library/Mobile Documents/com~apple~CloudDocs/Wendlecast"_qs));
    QTRY_COMPARE_WITH_TIMEOUT(model.stage(), Case::Saved, 20000);

    // Fewer names than rows: rows with the same name go under that one name.
    QVERIFY(model.savedNames() > 0 && model.savedNames() <= model.chosenCount());
    QVERIFY(model.chosenCount() > 0 && model.chosenCount() <= people);
    QVERIFY(model.savedPhotos() > 0);
    // A tenth of the photos are not in iCloud Photos, so the saved screen says so.
    QVERIFY(model.unmatched() > 0);
    QFile file(*panel->answer);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject saved = QJsonDocument::fromJson(file.readAll()).object();
    // Keys in a JSON object are unique, so the number of tags is the number of different names
    // written.
    QCOMPARE(saved.value(u"tags"_qs).toObject().size(), model.savedNames());
}

void TestMakeSampleLibrary::refusesAnExistingLibrary_data()
{
    // Picks what the test puts at the library's path before it runs the tool.
    QTest::addColumn<QString>("already");
    QTest::newRow("a sample library") << u"sample"_qs;
    QTest::newRow("an empty folder") << u"folder"_qs;
    QTest::newRow("a file") << u"file"_qs;
}

void TestMakeSampleLibrary::refusesAnExistingLibrary()
{
    QFETCH(QString, already);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString library = LibraryFixture::defaultLibrary(home.path());
    if (already == u"sample"_qs) {
        QCOMPARE(run({home.path()}).exitCode, 0);
    } else if (already == u"folder"_qs) {
        QVERIFY(QDir().mkpath(library));
    } else {
        // Makes only the parent folder, so that the library's own path is free to become a plain
        // file.
        QVERIFY(QDir().mkpath(QFileInfo(library).path()));
        QFile file(library);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a library");
    }
    const QString database = FileSystem::photosDatabase(library);
    // Taken before the refused run. Only the sample library has a database to hash; the other rows
    // compare empty with empty.
    const QByteArray before = digest(database);

    const Run result = run({home.path()});
    QCOMPARE(result.exitCode, 1);
    // The whole text is compared, so a change to the tool's wording or an extra warning on
    // standard error fails here.
    QCOMPARE(result.err, u"make-sample-library: there is already a Photos library at %1; "
                         "nothing was written.\n"_qs.arg(library));
    QVERIFY(result.out.isEmpty());
    QCOMPARE(digest(database), before);
    // Listing a plain file as a folder gives no entries, so the file row expects the same as the
    // empty folder: only the sample library has contents.
    QCOMPARE(QDir(library).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty(),
             already != u"sample"_qs);
}

void TestMakeSampleLibrary::wantsExactlyOneFolder_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("none") << QStringList();
    QTest::newRow("two") << QStringList{u"a"_qs, u"b"_qs};
}

void TestMakeSampleLibrary::wantsExactlyOneFolder()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Does not use run(), which leaves the working directory alone. The arguments "a" and "b" are
    // relative, so anything made from them would land in the temporary folder, where the last
    // check finds it.
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(QStringLiteral(MAKE_SAMPLE_LIBRARY), arguments);
    QVERIFY(process.waitForFinished(120000));
    // Wrong usage ends with 2, apart from the 1 given when a library already exists.
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(QString::fromUtf8(process.readAllStandardError()).contains(u"--help"_qs));
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TestMakeSampleLibrary::explainsItselfWithHelp()
{
    const Run result = run({u"--help"_qs});
    // Help that was asked for is a success and goes to standard output, whereas wrong arguments
    // are answered on standard error.
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.out.contains(u"Usage: "_qs), qPrintable(result.out));
    QVERIFY2(result.out.contains(u"<home>/Pictures/Photos Library.photoslibrary"_qs),
             qPrintable(result.out));
}

// Creates a QCoreApplication, so the tests need no display; QImage and QColor work without a GUI
// application. The moc output is included after it because the class with Q_OBJECT is declared in
// a source file, not a header.
QTEST_GUILESS_MAIN(TestMakeSampleLibrary)
#include "tst_make_sample_library.moc"
