/*
 * Runs ImporterModel's save from the chosen rows to the JSON file, with fakes for Photos, the save
 * panel and the workspace, and a temporary folder as home. save() asks the panel for a destination
 * and enters Saving; access is then checked, the photos are mapped to cloud identifiers and a
 * worker writes the file. The outcome comes back through the event loop as Saved or SaveFailed, so
 * a test sets up the fakes before save() and waits with QTRY_COMPARE after it. Some tests destroy
 * the model part way and look at what the worker leaves behind.
 */
#include "CloudIdentity.h"
#include "FakePhotosService.h"
#include "FakeSavePanel.h"
#include "FakeWorkspace.h"
#include "FileSystem.h"
#include "ImporterModel.h"
#include "ImporterRow.h"
#include "LibraryFixture.h"
#include "ListRows.h"
#include "RowListModel.h"

#include <QAbstractItemModelTester>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>

namespace {

using Case = ImporterModel::StageCase;

const QString accessMessage =
    u"Wendlecast Importer needs access to Photos to find the same photos on "
    u"your iPhone. Turn it on in System Settings → Privacy & Security → "
    u"Photos, then try again."_qs;
// Parental controls or a management profile: nothing the user can turn on.
const QString restrictedMessage =
    u"Photos access is turned off on this Mac by its administrator, so Wendlecast Importer "
    u"can't find the same photos on your iPhone."_qs;
const QString iCloudMessage =
    u"None of these photos are in iCloud Photos on this Mac, so the iPhone "
    u"couldn't find them. Is iCloud Photos on (Photos → Settings → iCloud)?"_qs;

// A file that can't be opened and one that holds no JSON object both give an empty object, so a
// caller sees missing keys and no error.
QJsonObject readJson(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// One ticked row, Anna, with photos p0, p1 and so on, for tests that fill the list directly
// instead of reading a library.
QList<ImporterRow> manyPhotos(int count)
{
    QStringList photos;
    for (int n = 0; n < count; ++n)
        photos.append(u"p"_qs + QString::number(n));
    return {{ApplePerson{.id = 1, .displayName = u"Anna"_qs, .photos = photos}, u"Anna"_qs, true}};
}

} // namespace

Q_DECLARE_METATYPE(FakePhotosService::Throw)

class TestSave : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void nothingChosenOpensNoPanel();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void refusedAccess_data();
    void refusedAccess();
    void noCloudIdentifiers();
    void savesInOrder();
    void writesWhileTheMainThreadIsBusy();
    void writeFailureKeepsEarlierResult();
    void progressReachesModel();
    void modelDestroyedWhileMapping();
    void modelDestroyedWhileWriting_data();
    void modelDestroyedWhileWriting();
    void serviceThrows_data();
    void serviceThrows();
    void backToListKeepsEdits();
    void showInFinderWithoutSave();

private:
    void readLibrary();
    [[nodiscard]] QString destination() const { return m_home->filePath(u"out.json"_qs); }

    std::unique_ptr<QTemporaryDir> m_home;
    // The fakes are shared with the model, so a test can change their answers after the model is
    // made, and read what they recorded once it is gone.
    std::shared_ptr<FakePhotosService> m_photos;
    std::shared_ptr<FakeSavePanel> m_panel;
    std::shared_ptr<FakeWorkspace> m_workspace;
    std::unique_ptr<ImporterModel> m_model;
    // Declared last and so destroyed first, before the model whose rows it watches.
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void TestSave::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    // Set before the model is made, so that the library and the folders a save starts from are
    // looked for in the temporary home.
    qputenv("HOME", QFile::encodeName(m_home->path()));
    m_photos = std::make_shared<FakePhotosService>();
    m_panel = std::make_shared<FakeSavePanel>();
    m_workspace = std::make_shared<FakeWorkspace>();
    m_tester.reset();
    m_model = std::make_unique<ImporterModel>(PlatformServices{m_photos, m_panel, m_workspace});
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_model->rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The usual answer is a place that can be written to; tests of a cancel or a failed write
    // replace it.
    m_panel->answer = destination();
}

void TestSave::cleanup()
{
    m_tester.reset();
    m_model.reset();
    // A worker can outlive its model and may still be writing. Waiting here keeps it clear of the
    // folder's removal and of the next test's HOME.
    QThreadPool::globalInstance()->waitForDone();
    m_home.reset();
}

// Anna (a person) and Bella (a dog) share the photo "g"; "a2" has no cloud identifier.
void TestSave::readLibrary()
{
    {
        LibraryFixture fixture(LibraryFixture::defaultLibrary(m_home->path()));
        const qint64 anna = fixture.person(u"Anna Berg"_qs, u"Anna"_qs);
        const qint64 bella = fixture.person(QString(), u"Bella"_qs, 3);
        const qint64 g = fixture.asset(u"g"_qs);
        fixture.face(anna, g);
        fixture.face(bella, g);
        fixture.face(anna, fixture.asset(u"a1"_qs));
        fixture.face(anna, fixture.asset(u"a2"_qs));
        fixture.face(bella, fixture.asset(u"b1"_qs));
    }
    // Four photos but three answers: a2 gets none, and is the one counted as unmatched after a
    // save.
    m_photos->answer(u"g"_qs, u"cloud-g"_qs);
    m_photos->answer(u"a1"_qs, u"cloud-a1"_qs);
    m_photos->answer(u"b1"_qs, u"cloud-b1"_qs);
    m_model->read();
    // Reading ends through the event loop. Anna, with three photos, is then row 0 and Bella, with
    // two, row 1; the tests address them by these positions.
    QTRY_COMPARE(m_model->stage(), Case::List);
}

void TestSave::nothingChosenOpensNoPanel()
{
    readLibrary();
    // Each row is ruled out in its own way: Anna is ticked but her name is only white space, and
    // Bella has a name but no tick.
    m_model->rows()->setName(0, u" \n"_qs);
    m_model->rows()->setInclude(1, false);
    QSignalSpy stage(m_model.get(), &ImporterModel::stageChanged);

    m_model->save();

    QVERIFY(m_panel->shown.isEmpty());
    QCOMPARE(stage.size(), 0);
    QCOMPARE(m_model->stage(), Case::List);
}

// An absent optional stands for a cancelled panel, an empty string for one that ended without a
// location. save() has to treat them alike.
void TestSave::cancelChangesNothing_data()
{
    QTest::addColumn<std::optional<QString>>("answer");
    // What the home folder has: "iCloud Drive", "Documents" or nothing.
    QTest::addColumn<QString>("has");
    QTest::newRow("cancelled, in iCloud Drive") << std::optional<QString>() << u"iCloud Drive"_qs;
    QTest::newRow("no location, in Documents")
        << std::optional<QString>(QString()) << u"Documents"_qs;
    QTest::newRow("cancelled, in the home folder") << std::optional<QString>() << QString();
}

void TestSave::cancelChangesNothing()
{
    QFETCH(std::optional<QString>, answer);
    QFETCH(QString, has);
    const QString root = m_home->filePath(u"Library/Mobile Documents/com~apple~CloudDocs"_qs);
    const bool iCloudDrive = has == u"iCloud Drive"_qs;
    // Which folder exists decides where the panel starts and what its message says, so it is made
    // before save(). With neither, the panel starts in the home folder itself.
    if (iCloudDrive)
        QVERIFY(QDir().mkpath(root));
    if (has == u"Documents"_qs)
        QVERIFY(QDir(m_home->path()).mkdir(u"Documents"_qs));
    readLibrary();
    m_panel->answer = answer;
    QSignalSpy stage(m_model.get(), &ImporterModel::stageChanged);
    QSignalSpy progress(m_model.get(), &ImporterModel::progressChanged);

    m_model->save();

    QCOMPARE(m_panel->shown.size(), 1);
    const SavePanel::Settings &shown = m_panel->shown.at(0);
    QCOMPARE(shown.proposedName, u"Wendlecast from Photos.json"_qs);
    // Without iCloud Drive, never where the program was started from, and
    // the message says how the file gets to the phone instead.
    QCOMPARE(shown.message,
             iCloudDrive ? u"Save it in the iCloud Drive folder Wendlecast backs up to — your "
                           u"iPhone picks it up from there."_qs
                         : u"There's no iCloud Drive folder here, so your iPhone won't find the "
                           u"file by itself. Save it, put it in the Files app on your iPhone (in "
                           u"iCloud Drive or On My iPhone), then choose it in Wendlecast."_qs);
    const QString expectedFolder = iCloudDrive     ? root + u"/Wendlecast"_qs
                                   : has.isEmpty() ? m_home->path()
                                                   : m_home->filePath(has);
    QVERIFY(shown.startingFolder);
    QCOMPARE(QDir(*shown.startingFolder).canonicalPath(), QDir(expectedFolder).canonicalPath());
    // Work begun in spite of the cancel would report through the event loop, so the loop gets 20
    // ms before the signals are counted.
    QTest::qWait(20);
    QCOMPARE(stage.size(), 0);
    QCOMPARE(progress.size(), 0);
    QCOMPARE(m_model->stage(), Case::List);
    // Photos isn't even asked for its access status until there is a place to save to.
    QCOMPARE(m_photos->statusCalls.load(), 0);
}

// afterRequest is the answer once access has been asked for, which matters when status is
// notDetermined. The other rows set both to the same value.
void TestSave::refusedAccess_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("afterRequest");
    QTest::addColumn<QString>("message");
    QTest::newRow("denied") << int(PhotosService::denied) << int(PhotosService::denied)
                            << accessMessage;
    QTest::newRow("denied when asked")
        << int(PhotosService::notDetermined) << int(PhotosService::denied) << accessMessage;
    QTest::newRow("restricted") << int(PhotosService::restricted) << int(PhotosService::restricted)
                                << restrictedMessage;
    QTest::newRow("restricted when asked")
        << int(PhotosService::notDetermined) << int(PhotosService::restricted) << restrictedMessage;
}

void TestSave::refusedAccess()
{
    QFETCH(int, status);
    QFETCH(int, afterRequest);
    QFETCH(QString, message);
    readLibrary();
    m_photos->status = status;
    m_photos->statusAfterRequest = afterRequest;

    m_model->save();
    // save() itself changes the stage, and no event has run since, so the refusal can't show yet.
    QCOMPARE(m_model->stage(), Case::Saving);
    QTRY_COMPARE(m_model->stage(), Case::SaveFailed);

    QCOMPARE(m_model->stageMessage(), message);
    QCOMPARE(m_photos->libraryCalls.load(), 0);
    QVERIFY(!QFile::exists(destination()));
    QCOMPARE(m_model->savedTo(), QString());
}

void TestSave::noCloudIdentifiers()
{
    readLibrary();
    // With no answers left no photo maps, and the save has to fail rather than write a file
    // without any.
    m_photos->cloudIdentifiers.clear();

    m_model->save();
    QTRY_COMPARE(m_model->stage(), Case::SaveFailed);

    QCOMPARE(m_model->stageMessage(), iCloudMessage);
    QVERIFY(!QFile::exists(destination()));
    QCOMPARE(m_model->savedNames(), 0);
    QCOMPARE(m_model->unmatched(), 0);
}

void TestSave::savesInOrder()
{
    readLibrary();
    QStringList log;
    // Makes a slot that notes a signal together with the stage at that moment, for example
    // savedTo:Saving, so the log tells what a listener would find on each signal.
    const auto record = [&](const char *what) {
        return [&log, what, this] {
            log.append(
                QString::fromLatin1(what) + u':'
                + QLatin1StringView(QMetaEnum::fromType<Case>().valueToKey(int(m_model->stage()))));
        };
    };
    connect(m_model.get(), &ImporterModel::savedToChanged, this, record("savedTo"));
    connect(m_model.get(), &ImporterModel::savedNamesChanged, this, record("savedNames"));
    connect(m_model.get(), &ImporterModel::savedPhotosChanged, this, record("savedPhotos"));
    connect(m_model.get(), &ImporterModel::unmatchedChanged, this, record("unmatched"));
    connect(m_model.get(), &ImporterModel::stageChanged, this, record("stage"));

    m_model->save();
    // The save works on what was chosen when it began.
    m_model->rows()->setName(0, u"Changed"_qs);
    QTRY_COMPARE(m_model->stage(), Case::Saved);

    // The four results are in place while the stage is still Saving, so whoever reacts to Saved
    // can read them at once.
    QCOMPARE(log,
             (QStringList{u"stage:Saving"_qs, u"savedTo:Saving"_qs, u"savedNames:Saving"_qs,
                          u"savedPhotos:Saving"_qs, u"unmatched:Saving"_qs, u"stage:Saved"_qs}));
    QCOMPARE(m_model->savedTo(), destination());
    QCOMPARE(m_model->savedNames(), 2);
    QCOMPARE(m_model->savedPhotos(), 3);
    QCOMPARE(m_model->unmatched(), 1); // a2; the shared photo counts once
    QCOMPARE(m_model->progress(), 1.0);

    const QJsonObject file = readJson(destination());
    // The tag is Anna, although the row was renamed right after save(). The fixture added g before
    // a1, yet cloud-a1 comes first here, and a2 is left out.
    QCOMPARE(file.value(u"tags"_qs).toObject().value(u"Anna"_qs).toArray(),
             (QJsonArray{u"cloud-a1"_qs, u"cloud-g"_qs}));
    QCOMPARE(file.value(u"kinds"_qs).toObject().value(u"Bella"_qs).toString(), u"dog"_qs);

    m_model->showInFinder();
    QCOMPARE(m_workspace->revealed, QStringList{destination()});
}

void TestSave::writesWhileTheMainThreadIsBusy()
{
    // Everything from the mapping to the written file runs on the worker, so
    // the file comes while this thread runs no events at all; only applying
    // the outcome waits for them.
    readLibrary();
    m_model->save();
    QCOMPARE(m_model->stage(), Case::Saving);

    QDeadlineTimer patience(30000);
    // QTRY_VERIFY would run events while it waits; sleeping doesn't. The 30 seconds only bound the
    // wait for a file that never comes.
    while (!QFile::exists(destination()) && !patience.hasExpired())
        QThread::msleep(5);

    QVERIFY(QFile::exists(destination()));
    // The file is read as soon as it exists, so it has to appear complete and not grow in place.
    QCOMPARE(readJson(destination()).value(u"kinds"_qs).toObject().size(), 2);
    // These two checks come before QTRY_COMPARE, which runs events and so lets the outcome in.
    QCOMPARE(m_model->stage(), Case::Saving);
    QCOMPARE(m_model->savedTo(), QString());
    QTRY_COMPARE(m_model->stage(), Case::Saved);
    QCOMPARE(m_model->savedTo(), destination());
}

void TestSave::writeFailureKeepsEarlierResult()
{
    readLibrary();
    m_model->save();
    QTRY_COMPARE(m_model->stage(), Case::Saved);

    // The folder "missing" doesn't exist, so writing there fails. The test makes the same write
    // itself to learn the system's text, whatever its wording on this machine.
    const QString unwritable = m_home->filePath(u"missing/out.json"_qs);
    QString expected;
    try {
        FileSystem::writeAtomically(unwritable, "{}");
    } catch (const FileSystem::Failure &failure) {
        expected = failure.description();
    }
    QVERIFY(!expected.isEmpty());
    // The system's text alone would not say which file it is about.
    expected = u"Couldn't save “\u2068out.json\u2069” in “\u2068missing\u2069”: %1."_qs.arg(
        expected);
    m_panel->answer = unwritable;
    // This save covers Anna alone. Had it replaced the earlier results, savedNames() would be 1 at
    // the end and not 2.
    m_model->rows()->setInclude(1, false);
    // Two changes are expected: from 1.0 back to 0.0 inside save(), and to 1.0 again once Anna's
    // three photos are mapped in one batch.
    QSignalSpy progress(m_model.get(), &ImporterModel::progressChanged);

    m_model->save();
    QCOMPARE(m_model->progress(), 0.0); // a new save starts from nothing
    QTRY_COMPARE(m_model->stage(), Case::SaveFailed);

    QCOMPARE(m_model->stageMessage(), expected);
    // The mapping's last progress job is not ordered against the end of the flow.
    QTRY_COMPARE(progress.size(), 2);
    QCOMPARE(m_model->savedTo(), destination());
    QCOMPARE(m_model->savedNames(), 2);
    QCOMPARE(m_model->savedPhotos(), 3);
    QCOMPARE(m_model->unmatched(), 1);
}

void TestSave::progressReachesModel()
{
    // 2001 photos make two batches, one of 2000 and one of a single photo, so progress is seen at
    // 2000/2001 and at 1.0. No 0.0 is seen, as a model that hasn't saved yet already stands there.
    ListRows::replace(*m_model->rows(), manyPhotos(2001));
    for (int n = 0; n < 2001; ++n)
        m_photos->answer(u"p"_qs + QString::number(n), u"c"_qs + QString::number(n));
    QList<double> seen;
    connect(m_model.get(), &ImporterModel::progressChanged, this,
            [&] { seen.append(m_model->progress()); });

    m_model->save();
    QTRY_COMPARE(m_model->stage(), Case::Saved);

    // Progress travels apart from the outcome, so its last value may arrive after Saved.
    QTRY_COMPARE(seen, (QList<double>{2000.0 / 2001.0, 1.0}));
    QCOMPARE(m_model->savedPhotos(), 2001);
    QCOMPARE(m_model->unmatched(), 0);
}

// The worker goes on without its model as far as the second batch, but ends without writing a
// file.
void TestSave::modelDestroyedWhileMapping()
{
    ListRows::replace(*m_model->rows(), manyPhotos(2001));
    for (int n = 0; n < 2001; ++n)
        m_photos->answer(u"p"_qs + QString::number(n), u"c"_qs + QString::number(n));
    // Holds the worker inside the first batch, so the model is certain to go while the mapping is
    // under way.
    m_photos->hold(1);

    m_model->save();
    QTRY_COMPARE(m_photos->heldCalls(), 1);
    m_model.reset();
    m_photos->release();
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(20); // lets the progress and completion jobs run, and find no model

    QCOMPARE(m_photos->batches().size(), 2); // the second batch was asked for too
    QVERIFY(!QFile::exists(destination()));
}

void TestSave::modelDestroyedWhileWriting_data()
{
    // How long the worker runs on after the mapping before the model goes:
    // from before the name tables to past the write, which under the
    // sanitizers ends some hundreds of milliseconds after the mapping.
    QTest::addColumn<int>("afterMs");
    for (const int ms : {0, 50, 250, 1000})
        QTest::addRow("%d ms", ms) << ms;
}

void TestSave::modelDestroyedWhileWriting()
{
    QFETCH(int, afterMs);
    const int photos = 20000; // enough that the tables and the write take a while
    ListRows::replace(*m_model->rows(), manyPhotos(photos));
    // Each identifier has about 50 characters, which makes the file roughly a megabyte.
    for (int n = 0; n < photos; ++n)
        m_photos->answer(u"p"_qs + QString::number(n),
                         u"cloud-"_qs + QString(40, u'x') + QString::number(n));
    // The batch size divides 20000 evenly, so the quotient is the number of the last batch: with
    // batches of 2000, the 10th. Once it is released, only the tables and the write remain.
    m_photos->hold(int(photos / CloudIdentity::batchSize)); // the last batch

    m_model->save();
    QTRY_COMPARE(m_photos->heldCalls(), 1);
    m_photos->release();
    // Sleeping runs no events, so even if the file is finished by now, its outcome is still
    // waiting when the model goes.
    QThread::msleep(afterMs);
    m_model.reset();
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(20); // lets a late outcome arrive, and find no model

    // Nothing at all, or the whole file; never a part of it.
    const QStringList files = QDir(m_home->path()).entryList(QDir::Files | QDir::Hidden);
    // No library was read in this test, so the home folder starts without files. Hidden ones are
    // listed too, so a temporary file left by an abandoned write would show.
    QVERIFY2(files.isEmpty() || files == QStringList{u"out.json"_qs},
             qPrintable(files.join(u", ")));
    if (!files.isEmpty())
        QCOMPARE(
            readJson(destination()).value(u"tags"_qs).toObject().value(u"Anna"_qs).toArray().size(),
            photos);
}

// A throw while asking for access or during the mapping has to end in SaveFailed, whatever is
// thrown. Something that isn't an exception has no text of its own and becomes "unknown error";
// out of memory is put in brackets instead of after a colon.
void TestSave::serviceThrows_data()
{
    using Throw = FakePhotosService::Throw;
    QTest::addColumn<bool>("whileMapping"); // or while asking for access
    QTest::addColumn<Throw>("thrown");
    QTest::addColumn<QString>("reason");
    QTest::newRow("access: runtime error")
        << false << Throw::runtimeError << u": the service broke."_qs;
    QTest::newRow("access: not an exception")
        << false << Throw::notAnException << u": unknown error."_qs;
    QTest::newRow("mapping: runtime error")
        << true << Throw::runtimeError << u": the service broke."_qs;
    QTest::newRow("mapping: out of memory")
        << true << Throw::outOfMemory << u" (out of memory)."_qs;
    QTest::newRow("mapping: not an exception")
        << true << Throw::notAnException << u": unknown error."_qs;
}

void TestSave::serviceThrows()
{
    QFETCH(bool, whileMapping);
    QFETCH(FakePhotosService::Throw, thrown);
    QFETCH(QString, reason);
    readLibrary();
    (whileMapping ? m_photos->mappingThrows : m_photos->statusThrows) = thrown;

    m_model->save();
    QTRY_COMPARE(m_model->stage(), Case::SaveFailed);

    // U+2068 and U+2069 isolate each name, so one written right to left can't reorder the sentence
    // around it. The destination is directly in the home folder, so the folder named is the
    // temporary one.
    QCOMPARE(m_model->stageMessage(),
             u"Couldn't save “\u2068out.json\u2069” in “\u2068%1\u2069”"_qs.arg(
                 QFileInfo(m_home->path()).fileName())
                 + reason);
    QVERIFY(!QFile::exists(destination()));
    QCOMPARE(m_model->savedTo(), QString());
}

void TestSave::backToListKeepsEdits()
{
    readLibrary();
    m_model->rows()->setName(0, u"Mum"_qs);
    m_model->rows()->setInclude(1, false);
    const QList<ImporterRow> edited = m_model->rows()->rowList();
    m_panel->answer = m_home->filePath(u"missing/out.json"_qs);
    m_model->save();
    QTRY_COMPARE(m_model->stage(), Case::SaveFailed);
    // Attached after the save, so it covers backToList() alone. A reset would make an attached
    // view drop its selection and current item.
    QSignalSpy resets(m_model->rows(), &QAbstractItemModel::modelReset);

    m_model->backToList();

    QCOMPARE(m_model->stage(), Case::List);
    QVERIFY(m_model->rows()->rowList() == edited);
    QCOMPARE(resets.size(), 0);
    // The one call is the failed save's own mapping; reading the library makes none, as
    // refusedAccess() shows.
    QCOMPARE(m_photos->libraryCalls.load(), 1); // nothing was read or mapped again
}

// Before a save there is no file to reveal, and the request has to pass without the workspace
// being asked for anything.
void TestSave::showInFinderWithoutSave()
{
    m_model->showInFinder();
    QVERIFY(m_workspace->revealed.isEmpty());
    QVERIFY(m_workspace->opened.isEmpty());
}

QTEST_GUILESS_MAIN(TestSave)
#include "tst_save.moc"
