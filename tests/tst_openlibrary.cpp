// Opening a library other than the one in the Pictures folder: named on the
// command line, chosen with Ctrl+O or Open Library…, or dropped on the
// window; and the save then asks about the photos of that library.
#include "AppHarness.h"
#include "FakeSavePanel.h"
#include "FakeWorkspace.h"
#include "ImporterModel.h"
#include "ImporterRow.h"
#include "LibraryFixture.h"
#include "LocalPhotosService.h"
#include "RowListModel.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>

// The QML modules are static plugins that no C++ code here refers to. Without these lines the
// linker could leave them out, and the window's QML imports would fail.
Q_IMPORT_QML_PLUGIN(Wendlecast_CorePlugin)
Q_IMPORT_QML_PLUGIN(Wendlecast_ImporterViewPlugin)

using Case = ImporterModel::StageCase;

namespace {

// The default library holds Anna; the other one, "Family Archive", Bruno.
QString otherLibrary(const AppHarness &harness)
{
    // The same `Archive Disk` folder serves dropped() as a folder that holds a library without
    // being one.
    return harness.home() + u"/Archive Disk/Family Archive.photoslibrary"_qs;
}

// Call this before harness.start(), so that the reading finds finished libraries. With
// `withDefault` false nothing is written at the default path, which is how a test gets to the
// failed screen.
void makeLibraries(const AppHarness &harness, bool withDefault = true)
{
    if (withDefault) {
        LibraryFixture library(harness.libraryPath());
        library.personWithPhotos(u"Anna"_qs, 2, u"a"_qs);
        library.close();
    }
    LibraryFixture other(otherLibrary(harness));
    other.personWithPhotos(u"Bruno"_qs, 3, u"b"_qs);
    other.close();
}

// Read from the model, not from the list on screen. The two libraries share no name, so the result
// tells which one was read.
QStringList rowNames(const AppHarness &harness)
{
    QStringList names;
    for (const ImporterRow &row : harness.model()->rows()->rowList())
        names << row.name;
    return names;
}

// Drags `urls` over the window's centre and lets go, as a file manager does.
void drop(QQuickWindow *window, const QList<QUrl> &urls)
{
    // sendEvent() delivers before it returns, so `data` on the stack outlives the three events
    // that point to it.
    QMimeData data;
    data.setUrls(urls);
    const QPoint centre(window->width() / 2, window->height() / 2);
    // The order matters: Qt Quick settles on the enter event which item takes the drag, and a drop
    // with no enter before it reaches no drop area.
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDragMoveEvent move(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    QDropEvent dropped(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &dropped);
}

} // namespace

class TestOpenLibrary : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void namedAtStart();
    void chosen_data();
    void chosen();
    void chosenFromTheFailedScreen();
    void dropped_data();
    void dropped();
    void nothingDroppedDuringASave();
    void savedFromTheOpenedLibrary();
};

void TestOpenLibrary::initTestCase()
{
    // The style has to be set before the first QML that uses Qt Quick Controls is loaded; a later
    // call would not change it.
    QQuickStyle::setStyle(u"Fusion"_qs);
}

void TestOpenLibrary::namedAtStart()
{
    AppHarness harness;
    makeLibraries(harness);
    // The path names a file inside the library, yet library() must come out as the
    // `.photoslibrary` folder around it.
    QVERIFY(harness.start(true, otherLibrary(harness) + u"/database/Photos.sqlite"_qs));
    QVERIFY(harness.waitForStage(Case::List));
    QCOMPARE(rowNames(harness), QStringList{u"Bruno"_qs});
    QCOMPARE(harness.model()->library(), otherLibrary(harness));
    QCOMPARE(AppHarness::text(harness.find(u"libraryName"_qs)), u"Library: Family Archive"_qs);
}

void TestOpenLibrary::chosen_data()
{
    QTest::addColumn<bool>("edited");   // a row unticked first
    QTest::addColumn<bool>("agree");    // asked, the user clicks Open
    QTest::addColumn<QString>("shown"); // whose list is up at the end

    // With no edits no question comes up, so `agree` is not looked at for this row.
    QTest::newRow("no edits: opened at once") << false << false << u"Bruno"_qs;
    QTest::newRow("edits: Return keeps the list") << true << false << u"Anna"_qs;
    QTest::newRow("edits: Open reads the other") << true << true << u"Bruno"_qs;
}

void TestOpenLibrary::chosen()
{
    QFETCH(bool, edited);
    QFETCH(bool, agree);
    QFETCH(QString, shown);
    AppHarness harness;
    makeLibraries(harness);
    // Set before the shortcut is pressed, because the panel is shown and answered while the key
    // press is being handled.
    harness.openPanel->answer = otherLibrary(harness);
    QQuickWindow *window = harness.start();
    QVERIFY(window);
    QVERIFY(harness.waitForStage(Case::List));
    QCOMPARE(AppHarness::text(harness.find(u"libraryName"_qs)), u"Library: Photos Library"_qs);
    // An unticked row counts as an edit, and edits are what make the app ask before it gives up
    // the list.
    if (edited) {
        harness.click(harness.find(u"tick"_qs, harness.listRow(0)));
        QTRY_VERIFY(harness.model()->hasEdits());
    }

    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(harness.openPanel->shown.size(), 1);
    // Where the library in use is, another is likeliest to be.
    QCOMPARE(harness.openPanel->shown.first().startingFolder,
             std::optional(QFileInfo(harness.libraryPath()).absolutePath()));
    if (edited) {
        QObject *dialog = window->findChild<QObject *>(u"openLibraryQuestion"_qs);
        QVERIFY(dialog);
        // `opened` turns true once the popup has finished opening, later than `visible`; a click
        // or key sent sooner could come before the popup takes it.
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(dialog->property("title").toString(), u"Open “Family Archive”?"_qs);
        if (agree) {
            auto *open = dialog->findChild<QQuickItem *>(u"open"_qs);
            QVERIFY(open);
            harness.click(open);
        } else {
            // Return is pressed without picking a button first and must keep the list, so a stray
            // Return costs no edits.
            QTest::keyClick(window, Qt::Key_Return);
        }
        QTRY_VERIFY(!dialog->property("visible").toBool());
    }
    // The old list is at stage List too, so a wait for the stage alone could pass before the new
    // reading has begun. The library and the names are therefore waited for as well.
    if (shown == u"Bruno") {
        QTRY_COMPARE(harness.model()->library(), otherLibrary(harness));
        QVERIFY(harness.waitForStage(Case::List));
        QTRY_COMPARE(rowNames(harness), QStringList{u"Bruno"_qs});
        QCOMPARE(AppHarness::text(harness.find(u"libraryName"_qs)), u"Library: Family Archive"_qs);
    } else {
        // The edits are checked along with the names: a fresh reading of the same library would
        // also show Anna, but with the untick lost.
        QCOMPARE(harness.stage(), Case::List);
        QCOMPARE(rowNames(harness), QStringList{u"Anna"_qs});
        QVERIFY(harness.model()->hasEdits());
    }
}

void TestOpenLibrary::chosenFromTheFailedScreen()
{
    AppHarness harness;
    makeLibraries(harness, false);
    harness.openPanel->answer = otherLibrary(harness);
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::Failed));
    QCOMPARE(AppHarness::text(harness.find(u"message"_qs, harness.screen())),
             u"There's no Photos library at "_qs + harness.libraryPath() + u'.');

    // Looked up under the screen in view, so that the button found is the failed screen's own.
    QQuickItem *open = harness.find(u"openLibrary"_qs, harness.screen());
    QVERIFY(open && open->isVisible());
    harness.click(open);
    QVERIFY(harness.waitForStage(Case::List));
    QTRY_COMPARE(rowNames(harness), QStringList{u"Bruno"_qs});
}

void TestOpenLibrary::dropped_data()
{
    QTest::addColumn<QString>("item"); // under home(); "{other}" is the other library
    QTest::addColumn<QString>("shown");

    // `{other}` is filled in later because this function runs before dropped() has made its
    // harness, and the home folder is not known until then.
    QTest::newRow("a library") << u"{other}"_qs << u"Bruno"_qs;
    QTest::newRow("its database") << u"{other}/database/Photos.sqlite"_qs << u"Bruno"_qs;
    // This file and the folder below both exist on disk, and the folder even contains the other
    // library. They are turned down for what they are, not for being absent.
    QTest::newRow("a file") << u"notes.txt"_qs << u"Anna"_qs;
    QTest::newRow("a folder") << u"Archive Disk"_qs << u"Anna"_qs;
}

void TestOpenLibrary::dropped()
{
    QFETCH(QString, item);
    QFETCH(QString, shown);
    AppHarness harness;
    makeLibraries(harness);
    QFile notes(harness.home() + u"/notes.txt"_qs);
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.close();
    QQuickWindow *window = harness.start();
    QVERIFY(window);
    QVERIFY(harness.waitForStage(Case::List));

    // `{other}/database/Photos.sqlite` becomes the path of the database inside Family Archive,
    // while `notes.txt` is put straight under home().
    const QString path = item.startsWith(u"{other}")
                             ? QString(item).replace(u"{other}"_qs, otherLibrary(harness))
                             : harness.home() + u'/' + item;
    drop(window, {QUrl::fromLocalFile(path)});
    QQuickItem *note = harness.find(u"dropNote"_qs);
    QVERIFY(note);
    if (shown == u"Bruno") {
        // This can pass on Anna's list, still up from before; the wait for the names is what sees
        // the new reading through.
        QVERIFY(harness.waitForStage(Case::List));
        QTRY_COMPARE(rowNames(harness), QStringList{u"Bruno"_qs});
        QVERIFY(!note->isVisible());
    } else {
        // Waiting for the note first shows that the drop has been dealt with, so the checks below
        // do not pass merely because nothing has happened yet.
        QTRY_VERIFY(note->isVisible());
        QCOMPARE(harness.stage(), Case::List);
        QCOMPARE(rowNames(harness), QStringList{u"Anna"_qs});
        QCOMPARE(harness.model()->library(), harness.libraryPath());
    }
}

void TestOpenLibrary::nothingDroppedDuringASave()
{
    AppHarness harness;
    makeLibraries(harness);
    harness.photos->answer(u"a-1"_qs, u"cloud-a-1"_qs);
    // Holding back the service's answer keeps the save at stage Saving until release(), long
    // enough to try the drop and the shortcut.
    harness.photos->hold(1);
    // A failed check returns from the test early, and the guard then still lets the held call go.
    // Declared after the harness, it runs before the harness is destroyed.
    const auto release = qScopeGuard([&] { harness.photos->release(); });
    harness.panel->answer = harness.home() + u"/out.json"_qs;
    QQuickWindow *window = harness.start();
    QVERIFY(window);
    QVERIFY(harness.waitForStage(Case::List));
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    // Whether the shortcut or the button starts the save does not matter here, so the button is
    // clicked if the key alone has not changed the stage.
    if (harness.stage() != Case::Saving)
        harness.click(harness.find(u"save"_qs));
    QVERIFY(harness.waitForStage(Case::Saving));
    // Stage Saving does not yet prove that the service was asked. Once a call is held, the drop
    // and the shortcut surely fall within the save.
    QTRY_COMPARE(harness.photos->heldCalls(), 1);

    drop(window, {QUrl::fromLocalFile(otherLibrary(harness))});
    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(harness.openPanel->shown.size(), 0);
    harness.photos->release();
    QVERIFY(harness.waitForStage(Case::Saved));
    // Checked after the save has ended, so that a drop put off until then would show up as well.
    QCOMPARE(harness.model()->library(), harness.libraryPath());
}

// The Linux service answers from the library the photos were read from, not
// from the one in the Pictures folder it was made for.
void TestOpenLibrary::savedFromTheOpenedLibrary()
{
    // No window here: the model is driven directly, with the real Linux photos service and fakes
    // for the save panel and the workspace.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString usual = LibraryFixture::defaultLibrary(home.path());
    const QString other = home.filePath(u"Family Archive.photoslibrary"_qs);
    for (const QString &path : {usual, other}) {
        LibraryFixture library(path);
        // The same photo in both, known to iCloud Photos under other names.
        const qint64 anna = library.person(u"Anna"_qs, u"Anna"_qs);
        // `a-1` is `usual-cloud` in the default library and `other-cloud` in the opened one, so
        // the name in the saved file tells which library answered.
        library.face(
            anna, library.asset(u"a-1"_qs, path == usual ? u"usual-cloud"_qs : u"other-cloud"_qs));
        library.close();
    }
    auto panel = std::make_shared<FakeSavePanel>();
    panel->answer = home.filePath(u"out.json"_qs);
    ImporterModel model({.photos = std::make_shared<LocalPhotosService>(usual),
                         .savePanel = panel,
                         .workspace = std::make_shared<FakeWorkspace>()});
    model.openLibrary(other);
    QTRY_COMPARE(model.stage(), Case::List);
    model.save();
    QTRY_COMPARE(model.stage(), Case::Saved);
    QFile saved(home.filePath(u"out.json"_qs));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray json = saved.readAll();
    QVERIFY2(json.contains("other-cloud"), json.constData());
    // Both checks are needed: the first alone would pass if the file held the names from both
    // libraries.
    QVERIFY(!json.contains("usual-cloud"));
}

QTEST_MAIN(TestOpenLibrary)
#include "tst_openlibrary.moc"
