/*
 * Drives the importer's window through its stages and checks what each screen shows and how it
 * answers clicks and keys. A test builds an AppHarness, fills a LibraryFixture at the path the
 * harness gives, sets the fakes' answers, and then starts the app, waits for a stage and compares
 * texts, buttons and the recorded stages. The order matters: the library must be closed and the
 * answers in place before the app reads or asks for them. Where a test cares how a stage was
 * reached, it clears stagesSeen just before acting, so the list holds what that action caused.
 */
#include "AppHarness.h"
#include "ImporterModel.h"
#include "ImporterRow.h"
#include "LibraryFixture.h"
#include "LookRows.h"
#include "RowListModel.h"
#ifdef MAKE_SAMPLE_LIBRARY
#include "SampleRenders.h"
#endif

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPalette>
#include <QProcess>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

#include <cerrno>

// Statically linked QML plugins have to be named in the program like this, or the linker may drop
// them and the engine would not find their types.
Q_IMPORT_QML_PLUGIN(Wendlecast_CorePlugin)
Q_IMPORT_QML_PLUGIN(Wendlecast_ImporterViewPlugin)

namespace {

using Case = ImporterModel::StageCase;

// These two header lines stand outside the stage's own screen. A test that collects texts from the
// window's content item gets them first; one that starts at harness.screen() does not see them.
const QString header1 = QStringLiteral("Bring your people to Wendlecast");
const QString header2 = QStringLiteral("Everyone you named in Photos → People & Pets, with every "
                                       "photo Photos found them in. Nothing in Photos changes.");

// Two people, three photos, one of which has no cloud identifier.
void twoPeople(AppHarness &harness)
{
    // The fixture numbers photos from 1 behind the given prefix, so the ids are a-1, a-2, m-1 and
    // m-2. No answer is given for m-2: a save then counts 3 photos and reports 1 left out, unless
    // a test adds that answer itself.
    LibraryFixture library(harness.libraryPath());
    library.personWithPhotos(QStringLiteral("Anna"), 2, QStringLiteral("a"));
    library.personWithPhotos(QStringLiteral("Max"), 2, QStringLiteral("m"));
    library.close();
    harness.photos->answer(QStringLiteral("a-1"), QStringLiteral("cloud-a-1"));
    harness.photos->answer(QStringLiteral("a-2"), QStringLiteral("cloud-a-2"));
    harness.photos->answer(QStringLiteral("m-1"), QStringLiteral("cloud-m-1"));
}

// Saves everyone through the list's button; true once the saved screen is up.
bool saveEveryone(AppHarness &harness, const QString &fileName = QStringLiteral("out.json"))
{
    // The panel's answer has to be in place before the click, because the panel is asked during
    // it. The wait for the list also passes when the list is already up, so a test may edit rows
    // first and then call this.
    harness.panel->answer = harness.home() + QLatin1Char('/') + fileName;
    if (!harness.waitForStage(Case::List))
        return false;
    harness.click(harness.find(QStringLiteral("save")));
    return harness.waitForStage(Case::Saved);
}

#ifdef MAKE_SAMPLE_LIBRARY
// Whether the pixel at `at`, or one next to it, has the colour of the noses
// the sample library draws at the middle of every face.
bool nearNose(const QImage &image, QPoint at)
{
    // The point is in pixels of the image, not in window units. Looking at the 3 by 3 block around
    // it absorbs rounding of the centre, and a difference below 40 in each channel absorbs
    // smoothing: a channel of 100 in the nose would accept 61 to 139.
    const QColor nose(SampleRenders::noseColour);
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const QColor pixel = image.pixelColor(at + QPoint(dx, dy));
            if (qAbs(pixel.red() - nose.red()) < 40 && qAbs(pixel.green() - nose.green()) < 40
                && qAbs(pixel.blue() - nose.blue()) < 40)
                return true;
        }
    }
    return false;
}
#endif

} // namespace

// Qt Test runs the private slots in the order declared here, and a slot whose name ends in _data
// supplies the rows for the test it is named after. Tests get a new harness each time, so stages
// and edits do not carry over; the sample folder and the process's default locale do.
class TestScreens : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void reading();
    void failed();
    void failedMessageIsPlainAndWraps();
    void failedSave();
    void failedSaveTakesOneAnswer_data();
    void failedSaveTakesOneAnswer();
    void saveElsewhere();
    void fullDiskAccess();
    void saving();
    void saved_data();
    void saved();
    void savedCountsInTheLocaleFormat();
    void savedButtons();
    void backToListFromSaved();
    void sampleFacesCentred_data();
    void sampleFacesCentred();
    void listCurrentRow();

private:
    // The sample library, made once for every row that shows it.
    std::unique_ptr<QTemporaryDir> m_sample;
};

void TestScreens::initTestCase()
{
    // Runs once before the tests. The style has to be chosen before any Qt Quick Controls are
    // loaded, since later calls have no effect, and the fixed locale keeps expected texts such as
    // 12,345 the same on every machine.
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestScreens::reading()
{
    AppHarness harness;
    // Nothing that turns the event loop may come between this start and the checks below, or the
    // reading would run and the screen would move on.
    QVERIFY(harness.start(false));
    // The reading runs once the event loop turns; this is the first frame.
    QCOMPARE(harness.screen()->objectName(), QStringLiteral("reading"));
    // Collected from the whole window, so the header and the library's name are checked along with
    // the reading screen's own text.
    QCOMPARE(AppHarness::visibleTexts(harness.window()->contentItem()),
             (QStringList{header1, header2, QStringLiteral("Library: Photos Library"),
                          QStringLiteral("Reading People & Pets…")}));
    QCOMPARE(harness.find(QStringLiteral("busy"))->property("running").toBool(), true);
    harness.screenshot(QStringLiteral("reading"));
}

void TestScreens::failed()
{
    AppHarness harness; // an empty home: no Photos library
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::Failed));

    const QString message = QStringLiteral("There's no Photos library at ") + harness.libraryPath()
                            + QLatin1Char('.');
    QCOMPARE(harness.model()->stageMessage(), message);
    QCOMPARE(AppHarness::visibleTexts(harness.screen()), QStringList{message});
    // The helper lists buttons in screen order and marks the one Return presses with "(default)",
    // so this comparison covers order, wording and default at once.
    QCOMPARE(AppHarness::buttons(harness.screen()),
             (QStringList{QStringLiteral("Try Again (default)"), QStringLiteral("Open Library…")}));
    harness.screenshot(QStringLiteral("failed"));

    // Return is Try Again: it reads again.
    harness.stagesSeen.clear();
    // The stage is Failed before and after, so waiting for Failed could succeed before anything
    // happened. Comparing the recorded stages proves that a new reading took place in between.
    QTest::keyClick(harness.window(), Qt::Key_Return);
    QTRY_COMPARE(harness.stagesSeen, (QList<Case>{Case::Reading, Case::Failed}));

    // And so is the button, here after a library has appeared.
    LibraryFixture library(harness.libraryPath());
    // The library appears at the very path the message named, so trying again without a restart
    // has to find it.
    library.personWithPhotos(QStringLiteral("Anna"), 1, QStringLiteral("a"));
    library.close();
    harness.click(harness.find(QStringLiteral("tryAgain"), harness.screen()));
    QVERIFY(harness.waitForStage(Case::List));
}

void TestScreens::failedMessageIsPlainAndWraps()
{
    AppHarness harness;
    // The failure names the library's path, which here holds markup and is
    // far longer than the card is wide.
    const QString home = harness.home() + QStringLiteral("/<b>bold</b> <img src=\"x.png\"> ")
                         + QString(12, QLatin1Char('w'))
                         + QStringLiteral(" and a folder name so "
                                          "long that it must wrap");
    // The slash in the closing b tag splits the name into two nested folders, which is why the
    // whole path is made and not one directory.
    QVERIFY(QDir().mkpath(home));
    // HOME has to change before the app starts, because the library's default path is worked out
    // from it.
    qputenv("HOME", home.toUtf8());
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::Failed));

    QQuickItem *label = harness.find(QStringLiteral("message"), harness.screen());
    const QString message = QStringLiteral("There's no Photos library at ")
                            + LibraryFixture::defaultLibrary(home) + QLatin1Char('.');
    QCOMPARE(label->property("text").toString(), message);
    // With plain text the markup in the path is shown letter for letter; as rich text the tags
    // would vanish and the image would be looked up.
    QCOMPARE(label->property("textFormat").toInt(), int(Qt::PlainText));
    QVERIFY(label->property("lineCount").toInt() >= 2);
    QCOMPARE(label->property("truncated").toBool(), false);
    // Exactly 416: the long path has to wrap inside the card, not widen the label.
    QCOMPARE(label->width(), 480.0 - 64);
    // The card grew to hold every line.
    QQuickItem *column = harness.find(QStringLiteral("cardColumn"));
    // The two checks form a chain: the column is at least as high as the label, and the label at
    // least as high as its wrapped text, so no line falls outside the card.
    QVERIFY(column->height() >= label->height());
    QVERIFY(label->height() >= label->property("contentHeight").toReal());
}

void TestScreens::failedSave()
{
    AppHarness harness;
    twoPeople(harness);
    // The folder "missing" is never made, so writing fails with ENOENT, whose system text the
    // expected message below ends with.
    harness.panel->answer = harness.home() + QStringLiteral("/missing/out.json");
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));
    harness.model()->rows()->setName(0, QStringLiteral("Mum"));
    harness.model()->rows()->setInclude(1, false);
    // Taken after both edits and held by value, this is the state the list must still have once
    // the failed save is left.
    const QList<ImporterRow> edited = harness.model()->rows()->rowList();
    harness.click(harness.find(QStringLiteral("save")));
    QVERIFY(harness.waitForStage(Case::SaveFailed));

    // The message names the file and its last folder, not the full path. U+2068 and U+2069 isolate
    // each name's writing direction, so a right-to-left name cannot reorder the sentence around
    // it. The reason comes from qt_error_string, so the test follows the system's wording.
    const QString message = QStringLiteral(
                                "Couldn't save “\u2068out.json\u2069” in “\u2068missing\u2069”: ")
                            + qt_error_string(ENOENT) + QLatin1Char('.');
    QCOMPARE(AppHarness::visibleTexts(harness.screen()), QStringList{message});
    // Reading again would throw the edits away: the ways on keep them.
    QCOMPARE(
        AppHarness::buttons(harness.screen()),
        (QStringList{QStringLiteral("Back to List (default)"), QStringLiteral("Save Elsewhere…")}));
    harness.screenshot(QStringLiteral("failed-save"));

    harness.stagesSeen.clear();
    QTest::keyClick(harness.window(), Qt::Key_Return);
    QVERIFY(harness.waitForStage(Case::List));
    // Exactly one stage: a Reading before the List would mean the rows had been loaded again.
    QCOMPARE(harness.stagesSeen, QList<Case>{Case::List});
    QVERIFY(harness.model()->rows()->rowList() == edited);
}

void TestScreens::failedSaveTakesOneAnswer_data()
{
    QTest::addColumn<bool>("keyboard");
    QTest::newRow("double click") << false;
    QTest::newRow("double Return") << true;
}

// A second click or Return, meant for the failed save's screen, reaches it
// while it leaves: it must not read the library again, which would throw
// every edit away.
void TestScreens::failedSaveTakesOneAnswer()
{
    QFETCH(bool, keyboard);
    AppHarness harness;
    // Enough people that the list takes a while to come to the front.
    LibraryFixture library(harness.libraryPath());
    // One transaction around all inserts avoids a commit for each statement, which would make 2000
    // people slow to write. The COMMIT has to come before close, or the rows would be lost.
    library.exec("BEGIN");
    for (int p = 0; p < 2000; ++p)
        library.personWithPhotos(QStringLiteral("Person %1").arg(p), 1,
                                 QStringLiteral("p%1").arg(p));
    library.exec("COMMIT");
    library.close();
    harness.photos->answer(QStringLiteral("p0-1"), QStringLiteral("cloud-p0-1"));
    harness.panel->answer = harness.home() + QStringLiteral("/missing/out.json");
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));
    harness.model()->rows()->setName(0, QStringLiteral("Mum"));
    harness.model()->rows()->setInclude(1, false);
    const QList<ImporterRow> edited = harness.model()->rows()->rowList();
    harness.click(harness.find(QStringLiteral("save")));
    QVERIFY(harness.waitForStage(Case::SaveFailed));

    harness.stagesSeen.clear();
    QQuickItem *back = harness.find(QStringLiteral("backToList"), harness.screen());
    QVERIFY(back);
    // Worked out before any input is sent, since the button may be on its way out when the second
    // press arrives. Mouse events on a window take window coordinates, hence mapToScene.
    const QPoint centre =
        back->mapToScene(QPointF(back->width() / 2, back->height() / 2)).toPoint();
    if (keyboard) {
        // Sent back to back with no wait between them, so the second Return arrives while the
        // first is still taking effect.
        QTest::keyClick(harness.window(), Qt::Key_Return);
        QTest::keyClick(harness.window(), Qt::Key_Return);
    } else {
        QTest::mouseDClick(harness.window(), Qt::LeftButton, Qt::NoModifier, centre);
    }
    QVERIFY(harness.waitForStage(Case::List));
    // The wait above ends as soon as the list is up. These extra 100 ms give a stray second action
    // time to show itself in stagesSeen.
    QTest::qWait(100);
    QCOMPARE(harness.stagesSeen, QList<Case>{Case::List});
    QVERIFY(harness.model()->rows()->rowList() == edited);
}

// Save Elsewhere opens the panel again at once, and a place that works saves
// the rows as the user left them.
void TestScreens::saveElsewhere()
{
    AppHarness harness;
    twoPeople(harness);
    harness.panel->answer = harness.home() + QStringLiteral("/missing/out.json");
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));
    harness.model()->rows()->setName(0, QStringLiteral("Mum"));
    harness.click(harness.find(QStringLiteral("save")));
    QVERIFY(harness.waitForStage(Case::SaveFailed));

    // Cancelled, the failed save's screen stays.
    harness.panel->answer = std::nullopt;
    harness.click(harness.find(QStringLiteral("saveElsewhere"), harness.screen()));
    // Two so far: one from the list's save and one from this button. It is compared without
    // waiting, so the panel has to open within the click itself.
    QCOMPARE(harness.panel->shown.size(), 2);
    // Lets any queued stage change run, so that the check below would notice the screen leaving.
    QTest::qWait(50);
    QCOMPARE(harness.stage(), Case::SaveFailed);

    harness.panel->answer = harness.home() + QStringLiteral("/elsewhere.json");
    harness.click(harness.find(QStringLiteral("saveElsewhere"), harness.screen()));
    QCOMPARE(harness.panel->shown.size(), 3);
    QVERIFY(harness.waitForStage(Case::Saved));
    QFile saved(harness.home() + QStringLiteral("/elsewhere.json"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The edited name in the file shows that the rows in memory were written, not ones read
    // afresh. The quotes make it match a whole JSON string and not part of a longer name.
    QVERIFY(saved.readAll().contains("\"Mum\""));
}

void TestScreens::fullDiskAccess()
{
    AppHarness harness;
    // A library whose database cannot be opened reads as missing access.
    LibraryFixture::refuseDatabase(harness.libraryPath());
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::NeedsDiskAccess));

    QCOMPARE(
        AppHarness::visibleTexts(harness.screen()),
        (QStringList{
            QStringLiteral("Allow Full Disk Access"),
            QStringLiteral("macOS keeps the Photos library private. To read the names in it "
                           "(read only), Wendlecast Importer needs Full Disk Access:"),
            QStringLiteral("1. Click Open Settings."),
            QStringLiteral("2. Turn on Wendlecast Importer in the list (or add it with +)."),
            QStringLiteral("3. If macOS asks, choose Quit & Reopen. Otherwise click Try Again."),
        }));
    QCOMPARE(AppHarness::buttons(harness.screen()),
             (QStringList{QStringLiteral("Open Settings (default)"), QStringLiteral("Try Again")}));
    harness.screenshot(QStringLiteral("access"));

    // Return is Open Settings: the settings open, the screen stays.
    QTest::keyClick(harness.window(), Qt::Key_Return);
    // The count of opened settings runs through this test: 1 after Return, 2 after the click, and
    // still 2 at the end, because Try Again must read the library without opening the settings.
    QCOMPARE(harness.workspace->opened.size(), 1);
    QTest::qWait(100);
    QCOMPARE(harness.stage(), Case::NeedsDiskAccess);

    harness.click(harness.find(QStringLiteral("openSettings"), harness.screen()));
    QCOMPARE(harness.workspace->opened.size(), 2);
    QCOMPARE(harness.stage(), Case::NeedsDiskAccess);

    harness.stagesSeen.clear();
    harness.click(harness.find(QStringLiteral("tryAgain"), harness.screen()));
    // The stage ends where it began, so the passage through Reading is what proves a second
    // attempt.
    QTRY_COMPARE(harness.stagesSeen, (QList<Case>{Case::Reading, Case::NeedsDiskAccess}));
    QCOMPARE(harness.workspace->opened.size(), 2);
}

void TestScreens::saving()
{
    AppHarness harness;
    auto gated = std::make_shared<FakePhotosService>();
    // Holds back the second batch of photos, so the save stops part way and the Saving screen can
    // be examined at rest. The fake replaces the harness's own before the start, and the typed
    // pointer stays at hand for release().
    gated->hold(2);
    harness.photos = gated;
    LibraryFixture library(harness.libraryPath());
    library.exec("BEGIN");
    library.personWithPhotos(QStringLiteral("Anna"), 3000, QStringLiteral("a"));
    library.exec("COMMIT");
    library.close();
    // Never leave the worker waiting, or the program could not end.
    const auto open = qScopeGuard([&] { gated->release(); });
    for (int n = 1; n <= 3000; ++n)
        gated->answer(QStringLiteral("a-%1").arg(n), QStringLiteral("cloud-a-%1").arg(n));
    harness.panel->answer = harness.home() + QStringLiteral("/out.json");

    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));
    harness.click(harness.find(QStringLiteral("save")));
    QVERIFY(harness.waitForStage(Case::Saving));

    // The first of two batches is done: two thirds.
    QQuickItem *bar = harness.find(QStringLiteral("progress"), harness.screen());
    // The first batch holds 2000 of the 3000 photos, so the bar rests at about 0.667 on a scale
    // that ends at 1. The comparison retries because the screen can appear before that batch is
    // done.
    QTRY_COMPARE(bar->property("value").toDouble(), 2000.0 / 3000);
    QCOMPARE(bar->property("to").toDouble(), 1.0);
    QCOMPARE(bar->width(), 280.0);
    QCOMPARE(AppHarness::visibleTexts(harness.screen()),
             QStringList{QStringLiteral("Matching photos with iCloud Photos…")});
    QVERIFY(AppHarness::buttons(harness.screen()).isEmpty());
    harness.screenshot(QStringLiteral("saving"));

    // Lets the remaining 1000 photos through, after which the save can finish.
    gated->release();
    QVERIFY(harness.waitForStage(Case::Saved));
}

void TestScreens::saved_data()
{
    // Matching and file name vary together: one row leaves m-2 without an answer and expects the
    // extra line about it, the other answers it and expects no such line.
    QTest::addColumn<bool>("allMatched");
    QTest::addColumn<QString>("fileName");
    // The phone lists the file under the name it was saved as.
    QTest::newRow("one photo unmatched, proposed name")
        << false << QStringLiteral("Wendlecast from Photos.json");
    QTest::newRow("all matched, own file name") << true << QStringLiteral("Mine.json");
}

void TestScreens::saved()
{
    QFETCH(bool, allMatched);
    QFETCH(QString, fileName);
    AppHarness harness;
    twoPeople(harness);
    if (allMatched)
        harness.photos->answer(QStringLiteral("m-2"), QStringLiteral("cloud-m-2"));
    QVERIFY(harness.start());
    QVERIFY(saveEveryone(harness, fileName));

    // Anna and Max have two photos each, so the count is 4, or 3 when m-2 is unmatched. The list
    // is built in the order the texts stand on the screen.
    QStringList expected{QStringLiteral("Saved for your iPhone"),
                         allMatched ? QStringLiteral("2 people and pets · 4 photos")
                                    : QStringLiteral("2 people and pets · 3 photos")};
    if (!allMatched)
        expected << QStringLiteral("1 photo isn't in iCloud Photos, so it stays out.");
    expected << QStringLiteral("On your iPhone, open Wendlecast.")
             << QStringLiteral("If it backs up to this folder in iCloud Drive, the names come in "
                               "by themselves. If not: Settings → Restore from a backup file → "
                               "choose “\u2068%1\u2069”.")
                    .arg(fileName);
    QCOMPARE(AppHarness::visibleTexts(harness.screen()), expected);
    // None of the three carries "(default)": on this screen Return acts through focus alone.
    QCOMPARE(AppHarness::buttons(harness.screen()),
             (QStringList{QStringLiteral("Show in Folder"), QStringLiteral("Back to List"),
                          QStringLiteral("Start Over")}));
    // Taken for one row only, since both rows would use the same picture name.
    if (!allMatched)
        harness.screenshot(QStringLiteral("saved"));
}

void TestScreens::savedCountsInTheLocaleFormat()
{
    AppHarness harness;
    // 1234 people with 12345 photos between them, every one matched.
    LibraryFixture library(harness.libraryPath());
    library.exec("BEGIN");
    for (int p = 0; p < 1234; ++p) {
        const QString prefix = QStringLiteral("p%1").arg(p);
        // One person has 15 photos and the other 1233 have 10 each: 15 + 12330 = 12345.
        const int photos = p == 0 ? 15 : 10;
        library.personWithPhotos(QStringLiteral("Person %1").arg(p), photos, prefix);
        for (int n = 1; n <= photos; ++n)
            harness.photos->answer(prefix + QStringLiteral("-%1").arg(n),
                                   QStringLiteral("cloud-%1-%2").arg(prefix).arg(n));
    }
    library.exec("COMMIT");
    library.close();
    QVERIFY(harness.start());
    QVERIFY(saveEveryone(harness));

    QCOMPARE(harness.model()->savedNames(), 1234);
    QCOMPARE(harness.model()->savedPhotos(), 12345);
    // The five-digit count is grouped and the four-digit one is not, so the two numbers cover both
    // sides of that difference.
    QCOMPARE(harness.find(QStringLiteral("counts"), harness.screen())->property("text").toString(),
             QStringLiteral("1234 people and pets · 12,345 photos"));
}

void TestScreens::savedButtons()
{
    AppHarness harness;
    twoPeople(harness);
    QVERIFY(harness.start());
    QVERIFY(saveEveryone(harness));
    // Kept now, while the saved screen is up, to compare with each path the fake workspace is
    // asked to reveal.
    const QString savedTo = harness.model()->savedTo();

    // The screen comes with focus on its first button, which Return
    // presses: it shows the file and leaves the screen as it is.
    QTRY_VERIFY(harness.window()->activeFocusItem());
    QCOMPARE(harness.window()->activeFocusItem()->objectName(), QStringLiteral("showInFinder"));
    QTest::keyClick(harness.window(), Qt::Key_Return);
    QCOMPARE(harness.workspace->revealed, QStringList{savedTo});
    QTest::qWait(100);
    QCOMPARE(harness.stage(), Case::Saved);

    // No default button: with no button focused, Return does nothing.
    QQuickItem *focused = harness.window()->activeFocusItem();
    focused->setFocus(false);
    QTRY_VERIFY(!focused->hasActiveFocus());
    QTest::keyClick(harness.window(), Qt::Key_Return);
    QTest::qWait(100);
    QCOMPARE(harness.stage(), Case::Saved);
    QCOMPARE(harness.workspace->revealed, QStringList{savedTo});

    harness.click(harness.find(QStringLiteral("showInFinder"), harness.screen()));
    QCOMPARE(harness.workspace->revealed, (QStringList{savedTo, savedTo}));
    QCOMPARE(harness.stage(), Case::Saved);

    // The focused button, though, Return presses as Space does.
    QTest::keyClick(harness.window(), Qt::Key_Tab);
    QVERIFY(harness.window()->activeFocusItem());
    QCOMPARE(harness.window()->activeFocusItem()->objectName(), QStringLiteral("backToList"));
    // Shift+Tab reaches Qt as the key Backtab with Shift held, so it is sent in that form.
    QTest::keyClick(harness.window(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(harness.window()->activeFocusItem()->objectName(), QStringLiteral("showInFinder"));
    QTest::keyClick(harness.window(), Qt::Key_Return);
    QCOMPARE(harness.workspace->revealed, (QStringList{savedTo, savedTo, savedTo}));
    QCOMPARE(harness.stage(), Case::Saved);

    // Start Over reads again, and the list comes back fresh.
    harness.model()->rows()->setName(0, QStringLiteral("Edited"));
    harness.stagesSeen.clear();
    harness.click(harness.find(QStringLiteral("startOver"), harness.screen()));
    QTRY_COMPARE(harness.stagesSeen, (QList<Case>{Case::Reading, Case::List}));
    QVERIFY(harness.waitForStage(Case::List));
    QCOMPARE(harness.model()->rows()->rowList().at(0).name, QStringLiteral("Anna"));
}

// Back from the saved screen, the list is as the user left it, ready for
// another save; nothing is read again.
void TestScreens::backToListFromSaved()
{
    AppHarness harness;
    twoPeople(harness);
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));
    harness.model()->rows()->setName(0, QStringLiteral("Mum"));
    // With row 1 switched off, this save leaves Max out; the switch has to survive the way back
    // just like the new name.
    harness.model()->rows()->setInclude(1, false);
    const QList<ImporterRow> edited = harness.model()->rows()->rowList();
    QVERIFY(saveEveryone(harness));

    harness.stagesSeen.clear();
    QQuickItem *back = harness.find(QStringLiteral("backToList"), harness.screen());
    QVERIFY(back);
    const QPoint centre =
        back->mapToScene(QPointF(back->width() / 2, back->height() / 2)).toPoint();
    // As with the failed save, the second press may arrive while the screen is leaving, and it
    // must neither read the library again nor start another save.
    QTest::mouseDClick(harness.window(), Qt::LeftButton, Qt::NoModifier, centre);
    QVERIFY(harness.waitForStage(Case::List));
    QTest::qWait(100);
    QCOMPARE(harness.stagesSeen, QList<Case>{Case::List});
    QVERIFY(harness.model()->rows()->rowList() == edited);
}

void TestScreens::sampleFacesCentred_data()
{
    // Supplies the locale and dark columns that the test fetches.
    LookRows::add();
}

// The sample library a newcomer makes, in each language and palette: every
// row on screen whose photo has a render shows the drawn face, its nose in
// the middle of the round picture.
void TestScreens::sampleFacesCentred()
{
#ifndef MAKE_SAMPLE_LIBRARY
    QSKIP("This build has no make-sample-library");
#else
    QFETCH(QString, locale);
    QFETCH(bool, dark);
    // The first row to get here pays for making the library and later rows reuse the folder, which
    // lives as long as the test object. The tool gets up to two minutes.
    if (!m_sample) {
        m_sample = std::make_unique<QTemporaryDir>();
        QProcess tool;
        tool.start(QStringLiteral(MAKE_SAMPLE_LIBRARY), {m_sample->path()});
        QVERIFY(tool.waitForFinished(120000));
        QCOMPARE(tool.exitCode(), 0);
    }
    // Set before the harness starts, so the app comes up in this language. The guard puts English
    // back even when a check returns early; later tests would otherwise run in the wrong language.
    QLocale::setDefault(QLocale(locale));
    const auto restore = qScopeGuard(
        [] { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); });
    AppHarness harness;
    // A link in place of a copy: each row has a new home, yet all of them read the one sample
    // library. It has to exist before the start, when the app looks for it.
    QVERIFY(QFile::link(m_sample->filePath(u"Pictures"_qs), harness.home() + u"/Pictures"_qs));
    QVERIFY(harness.start());
    if (dark)
        harness.setPalette(AppHarness::darkPalette());
    QVERIFY(harness.waitForStage(Case::List));

    // The rows the window shows at first, once each has its answer.
    QList<QQuickItem *> faces;
    // At most eight rows, and fewer if the library is smaller, so no row is asked for that does
    // not exist.
    const int rows = std::min<int>(8, int(harness.model()->rows()->rowList().size()));
    for (int row = 0; row < rows; ++row)
        faces.append(harness.find(u"face"_qs, harness.listRow(row)));
    QVERIFY(QTest::qWaitFor([&] {
        return std::none_of(faces.cbegin(), faces.cend(), [](QQuickItem *face) {
            return face->property("status").toInt() == 2; // Loading
        });
    }));
    QTest::qWait(50); // the frame that draws the last of them

    const QImage window = harness.window()->grabWindow();
    // The grabbed image is in device pixels while item positions are in logical units. At a ratio
    // of 2, a face centred at (100, 60) is looked for at pixel (200, 120).
    const double ratio = harness.window()->devicePixelRatio();
    int centred = 0;
    for (QQuickItem *face : std::as_const(faces)) {
        // A row whose face item is hidden has no drawn picture to check.
        if (!face->isVisible())
            continue;
        const QPointF middle = face->mapToScene(QPointF(face->width() / 2, face->height() / 2))
                               * ratio;
        QVERIFY2(nearNose(window, middle.toPoint()),
                 qPrintable(u"%1 at (%2, %3)"_qs.arg(face->parentItem()->objectName())
                                .arg(middle.x())
                                .arg(middle.y())));
        ++centred;
    }
    // Without this floor the test would pass with every face hidden. Of eight rows, at most three
    // may be skipped.
    QVERIFY2(centred >= 5, qPrintable(QString::number(centred)));
    harness.screenshot(LookRows::shotName(u"list-faces-sample"_qs, locale, dark));
#endif
}
// The list as a keyboard user sees it, a few rows down: the current row
// marked, and another lit under the pointer.
void TestScreens::listCurrentRow()
{
    AppHarness harness;
    LibraryFixture library(harness.libraryPath());
    // Six less the name's length gives uneven photo counts: Anna 2, Max 3, Zoë 3, Søren 1, Ida 3.
    // A name added here has to be shorter than six letters to get a photo at all, and its
    // lower-case form has to be unique, as it is the prefix of the photo ids.
    for (const QString &name : {u"Anna"_qs, u"Max"_qs, u"Zoë"_qs, u"Søren"_qs, u"Ida"_qs})
        library.personWithPhotos(name, 6 - int(name.size()), name.toLower());
    // Built by hand with a single face, this is the sixth row, which the loop over the marks below
    // counts on.
    const qint64 mia = library.person(u"Mia"_qs, u"Mia"_qs, 4, -1); // a cat shown less
    library.face(mia, library.asset(u"c-1"_qs));
    library.close();
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));
    QQuickWindow *window = harness.window();

    // The screen comes with focus in the search field.
    QTRY_COMPARE(window->activeFocusItem(), harness.find(QStringLiteral("search")));
    QTest::keyClick(window, Qt::Key_Tab); // the order and show menu
    QTest::keyClick(window, Qt::Key_Tab); // the list
    // The list starts at row 0, so two presses make row 2 the current one.
    QTest::keyClick(window, Qt::Key_Down);
    QTest::keyClick(window, Qt::Key_Down);
    QQuickItem *list = harness.find(QStringLiteral("rows"));
    QVERIFY(list->hasActiveFocus());
    // Checks all six rows, so a mark left behind on row 0 or 1 fails the test as much as a missing
    // one on row 2.
    for (int row = 0; row < 6; ++row) {
        QQuickItem *mark = harness.find(QStringLiteral("currentMark"), harness.listRow(row));
        QCOMPARE(mark->isVisible(), row == 2);
    }
    // Row 4 is not the current row, so the picture shows both kinds of highlight apart. Nothing is
    // compared after the move; the wait lets the hover be drawn before the screenshot.
    QQuickItem *hovered = harness.listRow(4);
    QTest::mouseMove(window, hovered->mapToScene(QPointF(hovered->width() - 40, 10)).toPoint());
    QTest::qWait(100);
    harness.screenshot(QStringLiteral("list-current-row"));
}

// Supplies main(), which creates the application object and runs the slots. The moc output is
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestScreens)
#include "tst_screens.moc"
