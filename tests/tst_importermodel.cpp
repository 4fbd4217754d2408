/*
 * Runs an ImporterModel against small Photos libraries built on disk in a temporary home folder,
 * with fakes for the Photos service, save panel and workspace, and checks its stages, rows, counts
 * and the interface QML binds to. init() points HOME at a fresh folder and builds a new model for
 * each test; cleanup() takes both down once background work has ended. A read() returns while the
 * stage is still Reading and its result arrives through the event loop, so tests wait with
 * QTRY_COMPARE before they look at rows. Tests of a reading begun early call FirstReading::start()
 * before read(), since the model can only take over what already exists.
 */
#include "FakePhotosService.h"
#include "FakeSavePanel.h"
#include "FakeWorkspace.h"
#include "FileSystem.h"
#include "FirstReading.h"
#include "ImporterModel.h"
#include "ImporterRow.h"
#include "LibraryFixture.h"
#include "RowListModel.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

namespace {

using Case = ImporterModel::StageCase;

// Compared with stageMessage() character for character in the "no one named" row of failures(), so
// a change of wording must be made on both sides.
const QString noOneNamed =
    u"No one is named in Photos yet. Name people and pets in Photos → People "
    u"& Pets, then try again."_qs;

// Keeps the model's row order, so a comparison with a list of names checks the sorting as well as
// the contents.
QStringList names(const ImporterModel &model)
{
    QStringList result;
    for (const ImporterRow &row : model.rows()->rowList())
        result.append(row.name);
    return result;
}

} // namespace

class TestImporterModel : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void newModel();
    void qmlProperties_data();
    void qmlProperties();
    void qmlOperations();
    void readsIntoList();
    void firstReadTakesOverTheReadingBegun();
    void readingBegunElsewhereIsNotTaken();
    void heldReadingWaitsForRelease();
    void heldReadingGoesOnUnreleased();
    void failures_data();
    void failures();
    void failureKeepsEarlierRows_data();
    void failureKeepsEarlierRows();
    void startOverReplacesEditedRows();
    void overlappingReadsEachApply();
    void openDiskAccessSettings_data();
    void openDiskAccessSettings();
    void diskAccessSettingsPage_data();
    void diskAccessSettingsPage();

private:
    // Worked out from m_home on each call, so it is valid only between init() and cleanup().
    [[nodiscard]] QString library() const { return LibraryFixture::defaultLibrary(m_home->path()); }
    void makeLibrary();

    std::unique_ptr<QTemporaryDir> m_home;
    // Shared with the model, so a test can set the fake's answers before a call and read what was
    // opened after it.
    std::shared_ptr<FakeWorkspace> m_workspace;
    std::unique_ptr<ImporterModel> m_model;
    // Points into the rows of m_model. Declared after it, and so destroyed before it.
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void TestImporterModel::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    // The tests expect the model to look for its library under HOME, so this is set before the
    // model is built. Without it library() and the model would disagree about the path.
    qputenv("HOME", QFile::encodeName(m_home->path()));
    m_workspace = std::make_shared<FakeWorkspace>();
    // The tester must go before the model whose rows it watches is replaced. After an ordinary
    // cleanup() it is already null.
    m_tester.reset();
    m_model = std::make_unique<ImporterModel>(PlatformServices{
        std::make_shared<FakePhotosService>(), std::make_shared<FakeSavePanel>(), m_workspace});
    // Stays attached for the whole test, so a wrong signal or index from the rows during a reset
    // or an edit fails whichever test is running.
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_model->rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void TestImporterModel::cleanup()
{
    m_tester.reset();
    m_model.reset();
    // A test may end with a reading still in the pool. Waiting here keeps the folder from being
    // deleted while that work has files open in it.
    QThreadPool::globalInstance()->waitForDone();
    m_home.reset();
}

// The usual library: Anna with 3 photos, Rex with 2 and Bo with 1. Bo is added first, so the
// expected order Anna, Rex, Bo can't come from the order of insertion.
void TestImporterModel::makeLibrary()
{
    LibraryFixture fixture(library());
    fixture.personWithPhotos(u"Bo"_qs, 1, u"b"_qs);
    fixture.personWithPhotos(u"Anna"_qs, 3, u"a"_qs);
    const qint64 rex = fixture.person(u"Rex"_qs, u"Rex"_qs, 3, -1); // a hidden dog
    fixture.face(rex, fixture.asset(u"r-1"_qs));
    fixture.face(rex, fixture.asset(u"r-2"_qs));
}

void TestImporterModel::newModel()
{
    // A new model is at Reading before any read() is called, so seeing that stage doesn't by
    // itself show that a reading is under way.
    QCOMPARE(m_model->stage(), Case::Reading);
    QCOMPARE(m_model->stageMessage(), QString());
    QVERIFY(m_model->rows()->rowList().isEmpty());
    QCOMPARE(m_model->rows()->rowCount(), 0);
    QCOMPARE(m_model->progress(), 0.0);
    QCOMPARE(m_model->savedTo(), QString());
    QCOMPARE(m_model->savedNames(), 0);
    QCOMPARE(m_model->savedPhotos(), 0);
    QCOMPARE(m_model->unmatched(), 0);
}

// The names and types that QML outside this program binds to: they stay
// whatever the C++ accessors are called.
void TestImporterModel::qmlProperties_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QMetaType>("type");
    QTest::addColumn<bool>("notifies"); // otherwise constant
    const auto row = [](const char *name, QMetaType type, bool notifies = true) {
        QTest::newRow(name) << QByteArray(name) << type << notifies;
    };
    row("stage", QMetaType::fromType<ImporterModel::StageCase>());
    row("stageMessage", QMetaType::fromType<QString>());
    // The list object stays the same for the model's whole life. Its contents change through its
    // own model signals, so the property needs no notify signal.
    row("rows", QMetaType::fromType<RowListModel *>(), false);
    row("progress", QMetaType::fromType<double>());
    row("savedTo", QMetaType::fromType<QString>());
    row("savedNames", QMetaType::fromType<qint64>());
    row("savedPhotos", QMetaType::fromType<qint64>());
    row("unmatched", QMetaType::fromType<qint64>());
    row("chosenCount", QMetaType::fromType<int>());
    row("chosenPhotos", QMetaType::fromType<qint64>());
    row("allChosen", QMetaType::fromType<bool>());
}

void TestImporterModel::qmlProperties()
{
    QFETCH(QByteArray, name);
    QFETCH(QMetaType, type);
    QFETCH(bool, notifies);
    const QMetaObject &meta = ImporterModel::staticMetaObject;
    const int index = meta.indexOfProperty(name.constData());
    QVERIFY2(index >= 0, name.constData());
    const QMetaProperty property = meta.property(index);
    QCOMPARE(property.metaType(), type);
    QVERIFY(property.isReadable());
    QVERIFY(!property.isWritable());
    // A property must either notify or be constant: a QML binding to one that does neither would
    // not follow its changes.
    QCOMPARE(property.hasNotifySignal(), notifies);
    QCOMPARE(property.isConstant(), !notifies);
}

void TestImporterModel::qmlOperations()
{
    const QMetaObject &meta = ImporterModel::staticMetaObject;
    // Signatures include the parameter types, so changing setAll(bool) to take another type fails
    // here as a rename would.
    for (const char *signature :
         {"read()", "openDiskAccessSettings()", "setAll(bool)", "save()", "showInFinder()"}) {
        const int index = meta.indexOfMethod(signature);
        QVERIFY2(index >= 0, signature);
        // indexOfMethod() finds signals and slots too, so the kind is checked apart: these must be
        // plain invokable methods.
        QCOMPARE(meta.method(index).methodType(), QMetaMethod::Method);
        QCOMPARE(meta.method(index).access(), QMetaMethod::Public);
    }
}

void TestImporterModel::readsIntoList()
{
    makeLibrary();
    // Starts at -1 so that a signal that never came can be told from one that came while the list
    // was empty.
    qsizetype rowsWhenStageChanged = -1;
    connect(m_model.get(), &ImporterModel::stageChanged, this,
            [&] { rowsWhenStageChanged = m_model->rows()->rowList().size(); });

    m_model->read();
    // read() has only begun the work here. The rows arrive once QTRY_COMPARE lets the event loop
    // run.
    QCOMPARE(m_model->stage(), Case::Reading);
    QTRY_COMPARE(m_model->stage(), Case::List);

    QCOMPARE(rowsWhenStageChanged, 3); // rows first, then the stage
    QCOMPARE(names(*m_model), (QStringList{u"Anna"_qs, u"Rex"_qs, u"Bo"_qs}));
    QCOMPARE(m_model->rows()->rowList().at(1).person.kind, ApplePerson::Kind::dog);
    QCOMPARE(m_model->rows()->rowList().at(1).include, false);
    // Anna and Bo are chosen, which makes 3 + 1 = 4 photos. Rex starts unchosen, so his 2 photos
    // are left out.
    QCOMPARE(m_model->chosenCount(), 2);
    QCOMPARE(m_model->chosenPhotos(), 4);
}

// The reading begun as the program starts is the first read()'s: the library
// as it was then, not read again. The next read() reads afresh.
void TestImporterModel::firstReadTakesOverTheReadingBegun()
{
    LibraryFixture fixture(library());
    fixture.personWithPhotos(u"Anna"_qs, 2, u"a"_qs);
    FirstReading::start(library());
    // The early reading must be finished before Ben is added. Otherwise it might see him, and the
    // first list would not prove which reading it came from.
    QThreadPool::globalInstance()->waitForDone();
    fixture.personWithPhotos(u"Ben"_qs, 1, u"b"_qs);

    m_model->read();
    QCOMPARE(m_model->stage(), Case::Reading);
    QTRY_COMPARE(m_model->stage(), Case::List);
    QCOMPARE(names(*m_model), QStringList{u"Anna"_qs});

    m_model->read();
    QTRY_COMPARE(m_model->stage(), Case::List);
    QTRY_COMPARE(names(*m_model), (QStringList{u"Anna"_qs, u"Ben"_qs}));
}

// Begun for another library, it is not taken: the model reads its own.
void TestImporterModel::readingBegunElsewhereIsNotTaken()
{
    makeLibrary();
    QTemporaryDir elsewhere;
    LibraryFixture other(LibraryFixture::defaultLibrary(elsewhere.path()));
    other.personWithPhotos(u"Ben"_qs, 1, u"b"_qs);
    FirstReading::start(other.libraryPath());

    m_model->read();
    QTRY_COMPARE(m_model->stage(), Case::List);
    QCOMPARE(names(*m_model), (QStringList{u"Anna"_qs, u"Rex"_qs, u"Bo"_qs}));
    // A value here shows that read() left the other library's reading in place.
    QVERIFY(FirstReading::take(other.libraryPath()).has_value());
    // That reading may still be running, and its folder is deleted when elsewhere goes out of
    // scope.
    QThreadPool::globalInstance()->waitForDone();
}

// Held as the program starts, the reading reads its tables only once let go:
// until then the list waits, and what it then shows is the library as it is
// at that moment.
void TestImporterModel::heldReadingWaitsForRelease()
{
    LibraryFixture fixture(library());
    fixture.personWithPhotos(u"Anna"_qs, 2, u"a"_qs);
    FirstReading::start(library(), true);
    m_model->read();
    // Runs the event loop long enough for a small reading that wasn't held to finish, so a stage
    // still at Reading shows that this one waits.
    QTest::qWait(300);
    QCOMPARE(m_model->stage(), Case::Reading);
    // Added after read() but before the release. Ben's presence in the list shows that the tables
    // were read only afterwards.
    fixture.personWithPhotos(u"Ben"_qs, 1, u"b"_qs);

    FirstReading::release();
    QTRY_COMPARE(m_model->stage(), Case::List);
    QCOMPARE(names(*m_model), (QStringList{u"Anna"_qs, u"Ben"_qs}));
}

// A window that never draws its first frame lets no one go: the list still
// comes, a moment later.
void TestImporterModel::heldReadingGoesOnUnreleased()
{
    makeLibrary();
    FirstReading::start(library(), true);
    m_model->read();
    // Nothing calls release() here, so the wait is longer than QTRY_COMPARE's usual five seconds.
    QTRY_COMPARE_WITH_TIMEOUT(m_model->stage(), Case::List, 10000);
    QCOMPARE(names(*m_model), (QStringList{u"Anna"_qs, u"Rex"_qs, u"Bo"_qs}));
}

void TestImporterModel::failures_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<Case>("stage");
    QTest::addColumn<QString>("message"); // "@library" stands for the library path

    QTest::newRow("no one named") << u"empty"_qs << Case::Failed << noOneNamed;
    QTest::newRow("no access") << u"refused"_qs << Case::NeedsDiskAccess << QString();
    QTest::newRow("no database")
        << u"no database"_qs << Case::Failed
        << u"This folder isn't a complete Photos library: its database is missing."_qs;
    // This setup matches no branch in failures(), which leaves the home folder without a library.
    QTest::newRow("no library") << u"nothing"_qs << Case::Failed
                                << u"There's no Photos library at @library."_qs;
    QTest::newRow("not a database")
        << u"garbage"_qs << Case::Failed
        << u"The Photos library couldn't be read (file is not a database)."_qs;
}

void TestImporterModel::failures()
{
    QFETCH(QString, setup);
    QFETCH(Case, stage);
    QFETCH(QString, message);

    if (setup == u"empty") {
        LibraryFixture fixture(library());
        fixture.personWithPhotos(QString(), 2, u"x"_qs); // faces but no name
    } else if (setup == u"refused") {
        LibraryFixture::refuseDatabase(library());
    } else if (setup == u"no database") {
        QVERIFY(QDir().mkpath(library()));
    } else if (setup == u"garbage") {
        QVERIFY(QDir().mkpath(library() + u"/database"_qs));
        QFile file(FileSystem::photosDatabase(library()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Long enough to hold a database header but without SQLite's opening signature, which
        // makes SQLite report "file is not a database".
        file.write(QByteArray(4096, 'x'));
    }

    m_model->read();
    QTRY_COMPARE(m_model->stage(), stage);
    // The home folder differs from test to test, so the path can only be filled in now.
    QCOMPARE(m_model->stageMessage(), QString(message).replace(u"@library"_qs, library()));
    QVERIFY(m_model->rows()->rowList().isEmpty());
    // Only a save's failure leads back to the list.
    m_model->backToList();
    QCOMPARE(m_model->stage(), stage);
}

void TestImporterModel::failureKeepsEarlierRows_data()
{
    // Empty removes the whole library, "refused" makes its database unreadable, and any other text
    // is a path added to the library's own, hence the leading slash.
    QTest::addColumn<QString>("removed");
    QTest::addColumn<Case>("stage");
    QTest::newRow("library gone") << u""_qs << Case::Failed;
    QTest::newRow("database gone") << u'/' + FileSystem::photosDatabaseInLibrary << Case::Failed;
    QTest::newRow("database refused") << u"refused"_qs << Case::NeedsDiskAccess;
}

void TestImporterModel::failureKeepsEarlierRows()
{
    QFETCH(QString, removed);
    QFETCH(Case, stage);
    makeLibrary();
    m_model->read();
    QTRY_COMPARE(m_model->stage(), Case::List);
    const QList<ImporterRow> before = m_model->rows()->rowList();

    if (removed.isEmpty())
        QVERIFY(QDir(library()).removeRecursively());
    else if (removed == u"refused")
        LibraryFixture::refuseDatabase(library());
    else
        QVERIFY(QFile::remove(library() + removed));
    // Created after the first reading, so that reading's reset is not counted and the expected
    // number is 0.
    QSignalSpy resets(m_model->rows(), &QAbstractItemModel::modelReset);
    m_model->read();
    QTRY_COMPARE(m_model->stage(), stage);

    QCOMPARE(resets.size(), 0);
    // Compares whole rows, not just names, so a failed reading may not disturb the user's choices
    // either.
    QVERIFY(m_model->rows()->rowList() == before);
}

void TestImporterModel::startOverReplacesEditedRows()
{
    makeLibrary();
    m_model->read();
    QTRY_COMPARE(m_model->stage(), Case::List);
    const QList<ImporterRow> fresh = m_model->rows()->rowList();
    // Renames Anna in row 0 and, below, unticks Bo in row 2. The second reading must undo both to
    // equal the fresh rows.
    m_model->rows()->setName(0, u"Mum"_qs);
    m_model->rows()->setInclude(2, false);

    m_model->read();
    QCOMPARE(m_model->stage(), Case::Reading);
    QTRY_COMPARE(m_model->stage(), Case::List);
    QVERIFY(m_model->rows()->rowList() == fresh);
}

void TestImporterModel::overlappingReadsEachApply()
{
    makeLibrary();
    QSignalSpy resets(m_model->rows(), &QAbstractItemModel::modelReset);
    m_model->read();
    m_model->read();
    // One reset for each read(): the second call neither cancels the first reading nor is merged
    // with it.
    QTRY_COMPARE(resets.size(), 2);
    QCOMPARE(m_model->stage(), Case::List);
    QCOMPARE(names(*m_model), (QStringList{u"Anna"_qs, u"Rex"_qs, u"Bo"_qs}));
}

void TestImporterModel::openDiskAccessSettings_data()
{
    QTest::addColumn<QString>("present");  // what exists under the home folder
    QTest::addColumn<QString>("expected"); // the folder shown, relative to home
    QTest::newRow("library") << u"Pictures/Photos Library.photoslibrary"_qs
                             << u"/Pictures/Photos Library.photoslibrary"_qs;
    QTest::newRow("only Pictures") << u"Pictures"_qs << u"/Pictures"_qs;
    // With nothing created, the expected folder is the home path with nothing added, that is, the
    // home folder itself.
    QTest::newRow("nothing") << QString() << QString();
}

void TestImporterModel::openDiskAccessSettings()
{
    QFETCH(QString, present);
    QFETCH(QString, expected);
    if (!present.isEmpty())
        QVERIFY(QDir(m_home->path()).mkpath(present));
    QSignalSpy stage(m_model.get(), &ImporterModel::stageChanged);
    QSignalSpy selection(m_model.get(), &ImporterModel::selectionChanged);

    m_model->openDiskAccessSettings();

    // Compares the whole list, so opening a second folder besides the nearest existing one would
    // fail as well.
    QCOMPARE(m_workspace->opened, QList<QUrl>{QUrl::fromLocalFile(m_home->path() + expected)});
    // Opening the settings is a side step: it changes neither the stage nor the selection, and
    // starts no reading.
    QCOMPARE(stage.size(), 0);
    QCOMPARE(selection.size(), 0);
    QCOMPARE(m_model->stage(), Case::Reading);
    QVERIFY(m_workspace->revealed.isEmpty());
}

// A desktop that keeps the permission on a settings page of its own, as a
// Mac does: the page is opened in place of any folder, and when it cannot
// be, there is no folder to name.
void TestImporterModel::diskAccessSettingsPage_data()
{
    QTest::addColumn<bool>("canShow");
    QTest::newRow("opened") << true;
    QTest::newRow("nothing took it") << false;
}

void TestImporterModel::diskAccessSettingsPage()
{
    QFETCH(bool, canShow);
    const QUrl page(u"x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles"_qs);
    m_workspace->settingsPage = page;
    m_workspace->canShow = canShow;
    // The library folder exists, so there is a folder that could have been opened. Only then does
    // the test show that the page takes its place.
    QVERIFY(QDir(m_home->path()).mkpath(u"Pictures/Photos Library.photoslibrary"_qs));
    QSignalSpy unshown(m_model.get(), &ImporterModel::unshownFolderChanged);

    m_model->openDiskAccessSettings();

    // Holds in both rows: when canShow is false the attempt is still recorded, and no folder is
    // tried after it.
    QCOMPARE(m_workspace->opened, QList<QUrl>{page});
    QCOMPARE(m_model->unshownFolder(), QString());
    QCOMPARE(unshown.size(), 0);
}

// Needs no display: a core application supplies the event loop that the waits depend on.
QTEST_GUILESS_MAIN(TestImporterModel)
#include "tst_importermodel.moc"
