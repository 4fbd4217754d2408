#include "AppHarness.h"
#include "ImporterModel.h"
#include "IncubationPacer.h"
#include "LibraryFixture.h"
#include "RowListModel.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QPalette>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>

Q_IMPORT_QML_PLUGIN(Wendlecast_CorePlugin)
Q_IMPORT_QML_PLUGIN(Wendlecast_ImporterViewPlugin)

using Case = ImporterModel::StageCase;
Q_DECLARE_METATYPE(ImporterModel::StageCase)

namespace {

// What makes the stage taller than the window: more people than fit, so
// that the list has to scroll; or, for a failure, no library under a home
// whose path is long enough that the failure naming it needs more lines
// than the window has room for.
void overfill(AppHarness &harness, Case stage)
{
    if (stage == Case::List) {
        LibraryFixture library(harness.libraryPath());
        for (int p = 0; p < 30; ++p)
            library.personWithPhotos(QStringLiteral("Person %1").arg(p), 30 - p,
                                     QStringLiteral("p%1").arg(p));
        library.close();
        return;
    }
    QString home = harness.home();
    for (int level = 0; level < 125; ++level)
        home += QStringLiteral("/a folder with a long name %1").arg(level);
    QVERIFY(QDir().mkpath(home));
    qputenv("HOME", home.toUtf8());
}

} // namespace

class TestWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void creatingTheAppOpensNothing();
    void opensOneWindowOnTheReadingScreen();
    void readsOnceWithoutInput();
    void listComesUpWithItsRowsMade();
    void listMadeBehindTakesNoShortcut();
    void screenLeftGoesOnceItsSuccessorIsDrawn();
    void sizeLimits();
    void fitsTheScreen_data();
    void fitsTheScreen();
    void contentFillsTheWindow_data();
    void contentFillsTheWindow();
    void closingDuringASaveAsks_data();
    void closingDuringASaveAsks();
    void closingTheListQuitsAtOnce();
    // Last: the program's end interrupts every later reading.
    void closingTheWindowEndsTheProgram();
};

void TestWindow::initTestCase()
{
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestWindow::creatingTheAppOpensNothing()
{
    ImporterApp app;
    QCOMPARE(app.window(), nullptr);
    QVERIFY(QGuiApplication::topLevelWindows().isEmpty());
}

void TestWindow::opensOneWindowOnTheReadingScreen()
{
    AppHarness harness;
    LibraryFixture library(harness.libraryPath());
    library.personWithPhotos(QStringLiteral("Anna"), 2, QStringLiteral("a"));
    library.close();

    QQuickWindow *window = harness.start(false);
    QVERIFY(window);

    // Before any event has been handled: the first frame is the reading screen.
    QCOMPARE(QGuiApplication::topLevelWindows().size(), 1);
    QCOMPARE(window->title(), QStringLiteral("Wendlecast Importer"));
    QCOMPARE(window->size(), QSize(620, 740));
    auto *model = window->findChild<ImporterModel *>(QStringLiteral("importerModel"));
    QVERIFY(model);
    QCOMPARE(model->stage(), Case::Reading);
    auto *content = window->findChild<QQuickItem *>(QStringLiteral("content"));
    QVERIFY(content);
    QCOMPARE(content->property("item").value<QQuickItem *>()->objectName(),
             QStringLiteral("reading"));
    QCOMPARE(AppHarness::visibleTexts(content->property("item").value<QQuickItem *>()),
             QStringList{QStringLiteral("Reading People & Pets…")});
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void TestWindow::readsOnceWithoutInput()
{
    AppHarness harness;
    LibraryFixture library(harness.libraryPath());
    library.personWithPhotos(QStringLiteral("Anna"), 2, QStringLiteral("a"));
    library.personWithPhotos(QStringLiteral("Max"), 1, QStringLiteral("m"));
    library.close();

    QVERIFY(harness.start());
    QSignalSpy stages(harness.model(), &ImporterModel::stageChanged);
    QVERIFY(harness.waitForStage(Case::List));
    QCOMPARE(harness.model()->rows()->rowList().size(), 2);

    // A second reading would pass through the reading stage again.
    QTest::qWait(300);
    QCOMPARE(stages.count(), 1);
    QCOMPARE(harness.stage(), Case::List);
}

void TestWindow::listComesUpWithItsRowsMade()
{
    AppHarness harness;
    overfill(harness, Case::List);

    // What each turn of the event loop leaves on screen: the screen shown,
    // how many rows the list has made, and whether a row covers the bottom
    // of the list's view.
    struct Look {
        QString screen;
        qsizetype rows = 0;
        bool bottomCovered = false;
    };
    QList<Look> looks;
    QTimer everyTurn;
    everyTurn.setInterval(0);
    connect(&everyTurn, &QTimer::timeout, this, [&] {
        Look look;
        if (const QQuickItem *shown = harness.screen())
            look.screen = shown->objectName();
        if (QQuickItem *list = harness.find(QStringLiteral("rows"))) {
            look.rows = list->property("contentItem").value<QQuickItem *>()->childItems().size();
            int index = -1;
            QMetaObject::invokeMethod(
                list, "indexAt", Q_RETURN_ARG(int, index), Q_ARG(qreal, list->width() / 2),
                Q_ARG(qreal, list->property("contentY").toReal() + list->height() - 1));
            look.bottomCovered = index >= 0;
        }
        looks.append(look);
    });
    everyTurn.start();
    QQuickWindow *window = harness.start();
    QVERIFY(window);
    // What the window builds asynchronously is made a little on every turn.
    QVERIFY(dynamic_cast<IncubationPacer *>(qmlEngine(window)->incubationController()));
    QVERIFY(harness.waitForStage(Case::List));
    QTest::qWait(100);
    everyTurn.stop();

    // Rows were made while the reading screen still showed, and the list
    // never showed without the rows that fill its view.
    const auto behind = std::find_if(looks.cbegin(), looks.cend(), [](const Look &look) {
        return look.screen == QLatin1String("reading") && look.rows > 0;
    });
    QVERIFY2(behind != looks.cend(), "no row was made before the list showed");
    for (const Look &look : std::as_const(looks)) {
        if (look.screen == QLatin1String("list"))
            QVERIFY2(
                look.bottomCovered,
                qPrintable(QStringLiteral("the list showed with %1 rows made").arg(look.rows)));
    }
    QCOMPARE(looks.constLast().screen, QStringLiteral("list"));
}

// The list is made behind the reading screen, where the user cannot see
// it: Ctrl+S pressed then neither asks where to save nor starts a save.
void TestWindow::listMadeBehindTakesNoShortcut()
{
    AppHarness harness;
    overfill(harness, Case::List);
    harness.panel->answer = harness.home() + QStringLiteral("/out.json");
    bool pressed = false;
    QTimer everyTurn;
    everyTurn.setInterval(0);
    // Once the list screen is complete, its shortcuts among it, it starts
    // making its rows' view; the reading screen still shows.
    connect(&everyTurn, &QTimer::timeout, this, [&] {
        QQuickWindow *window = harness.window();
        const QQuickItem *shown = harness.screen();
        if (pressed || window == nullptr || !window->isActive() || shown == nullptr
            || shown->objectName() != QLatin1String("reading")
            || harness.find(QStringLiteral("rows")) == nullptr)
            return;
        pressed = true;
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    });
    everyTurn.start();
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));
    QTest::qWait(100);
    everyTurn.stop();

    QVERIFY2(pressed, "the list was never made behind an active window");
    QCOMPARE(harness.panel->shown.size(), 0);
    QCOMPARE(harness.stage(), Case::List);
    QCOMPARE(harness.screen()->objectName(), QStringLiteral("list"));
}

void TestWindow::screenLeftGoesOnceItsSuccessorIsDrawn()
{
    AppHarness harness;
    overfill(harness, Case::List);
    // The save waits in its mapping, so that the saving screen stays.
    harness.photos->hold(1);
    const auto open = qScopeGuard([&] { harness.photos->release(); });
    harness.panel->answer = harness.home() + QStringLiteral("/out.json");
    QQuickWindow *window = harness.start();
    QVERIFY(window);
    QVERIFY(harness.waitForStage(Case::List));

    // Frames drawn with the saving screen shown, counted when the list goes.
    int savingFrames = 0;
    int savingFramesWhenListWent = -1;
    connect(
        window, &QQuickWindow::frameSwapped, this,
        [&] {
            if (const QQuickItem *shown = harness.screen();
                shown != nullptr && shown->objectName() == QLatin1String("saving"))
                ++savingFrames;
        },
        Qt::DirectConnection);
    QPointer<QQuickItem> list = harness.screen();
    QVERIFY(list);
    connect(list, &QObject::destroyed, this, [&] { savingFramesWhenListWent = savingFrames; });

    harness.click(harness.find(QStringLiteral("save")));
    QVERIFY(harness.waitForStage(Case::Saving));
    QTRY_VERIFY(list.isNull());
    QVERIFY2(savingFramesWhenListWent > 0, "the list went before the saving screen was drawn");
    QCOMPARE(harness.stage(), Case::Saving);
}

void TestWindow::sizeLimits()
{
    AppHarness harness;
    QQuickWindow *window = harness.start();
    QVERIFY(window);
    QCOMPARE(window->minimumSize(), QSize(560, 620));
    // QWindow's "no maximum" is (1 << 24) - 1 on each side.
    QCOMPARE(window->maximumSize(), QSize((1 << 24) - 1, (1 << 24) - 1));
}

void TestWindow::fitsTheScreen_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<Case>("stage");
    // The German header is longer and wraps onto more lines.
    for (const Case stage : {Case::List, Case::Failed}) {
        for (const QString &locale : {u"en_US"_qs, u"de_DE"_qs}) {
            for (const bool dark : {false, true}) {
                const QString name = (stage == Case::List ? u"list "_qs : u"long failure "_qs)
                                     + locale + (dark ? u" dark"_qs : u" light"_qs);
                QTest::newRow(qPrintable(name)) << locale << dark << stage;
            }
        }
    }
}

void TestWindow::fitsTheScreen()
{
    QFETCH(QString, locale);
    QFETCH(bool, dark);
    QFETCH(Case, stage);
    QLocale::setDefault(QLocale(locale));
    const auto english = qScopeGuard(
        [] { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); });
    AppHarness harness;
    overfill(harness, stage);
    if (QTest::currentTestFailed())
        return;
    QQuickWindow *window = harness.start();
    QVERIFY(window);
    if (dark)
        harness.setPalette(AppHarness::darkPalette());
    const QSize available = window->screen()->availableGeometry().size().shrunkBy(
        window->frameMargins());

    // Never larger, frame and all, than the screen lets a window be, or the
    // bar is out of reach.
    QCOMPARE(window->minimumSize(), QSize(560, 620).boundedTo(available));
    QCOMPARE(window->size(), QSize(620, 740).boundedTo(available));
    QVERIFY(harness.waitForStage(stage));
    const auto insideWindow = [window](QQuickItem *item) {
        const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        return rect.top() >= 0 && rect.bottom() <= window->height();
    };
    const QString shot = QStringLiteral("%1-%2-%3-%4")
                             .arg(stage == Case::List ? u"list"_qs : u"failed"_qs,
                                  available.height() < 740 ? u"small-screen"_qs : u"screen"_qs,
                                  locale, dark ? u"dark"_qs : u"light"_qs);

    if (stage == Case::List) {
        // The list gives way and scrolls; the bar stays whole inside the window.
        QVERIFY(insideWindow(harness.find(QStringLiteral("save"))));
        QQuickItem *list = harness.find(QStringLiteral("rows"));
        QVERIFY(list->height() > 100);
        QVERIFY(list->property("contentHeight").toReal() > list->height());
        harness.screenshot(shot);
        return;
    }
    // A card taller than the stage scrolls, and scrolled down shows its
    // button inside the window.
    QQuickItem *card = harness.screen();
    QQuickItem *tryAgain = harness.find(QStringLiteral("tryAgain"), card);
    QVERIFY(card->property("contentHeight").toReal() > card->height());
    QVERIFY(card->property("interactive").toBool());
    QVERIFY(!insideWindow(tryAgain));
    card->setProperty("contentY", card->property("contentHeight").toReal() - card->height());
    QVERIFY(insideWindow(tryAgain));
    QVERIFY(tryAgain->mapToItem(card, QPointF()).y() >= 0);
    harness.screenshot(shot);
}

void TestWindow::contentFillsTheWindow_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("headerWraps");
    QTest::newRow("minimum") << QSize(560, 620) << true;
    QTest::newRow("ideal") << QSize(620, 740) << true;
    QTest::newRow("large") << QSize(1600, 1200) << false;
}

void TestWindow::contentFillsTheWindow()
{
    QFETCH(QSize, size);
    QFETCH(bool, headerWraps);
    AppHarness harness; // no library: the failed screen, a card
    QQuickWindow *window = harness.start();
    QVERIFY(window);
    QVERIFY(harness.waitForStage(Case::Failed));

    window->resize(size);
    QTRY_COMPARE(window->size(), size);
    QQuickItem *content = harness.find(QStringLiteral("content"));
    QTRY_COMPARE(content->width(), qreal(size.width()));
    QQuickItem *header = harness.find(QStringLiteral("header"));
    QCOMPARE(content->y() + content->height(), qreal(size.height()));
    QVERIFY(content->y() > header->y() + header->height());
    // The header's second line wraps to the width it has, and is never cut.
    QQuickItem *intro = harness.find(QStringLiteral("intro"), header);
    QCOMPARE(intro->property("lineCount").toInt() > 1, headerWraps);
    QCOMPARE(intro->property("truncated").toBool(), false);
    QCOMPARE(intro->width(), size.width() - 48.0);

    // The card keeps its width, 480 with its margins, and sits in the middle.
    QQuickItem *column = harness.find(QStringLiteral("cardColumn"));
    QVERIFY(column);
    QCOMPARE(column->width(), 480.0 - 64);
    const QPointF centre = column->mapToItem(content,
                                             QPointF(column->width() / 2, column->height() / 2));
    QCOMPARE(qRound(centre.x()), qRound(content->width() / 2));
    QCOMPARE(qRound(centre.y()), qRound(content->height() / 2));
}

void TestWindow::closingTheWindowEndsTheProgram()
{
    AppHarness harness;
    QQuickWindow *window = harness.start();
    QVERIFY(window);
    // The program runs until its event loop ends: closing the window must end it.
    QTimer::singleShot(0, window, [window] { window->close(); });
    QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(2); });
    QCOMPARE(QCoreApplication::exec(), 0);
}

void TestWindow::closingDuringASaveAsks_data()
{
    QTest::addColumn<bool>("quit");
    QTest::newRow("Return keeps saving") << false;
    QTest::newRow("Quit clicked") << true;
}

// Closed during a save, the window asks first. Keeping on is the default;
// quitting leaves the earlier file as it was, and no part of a new one.
void TestWindow::closingDuringASaveAsks()
{
    QFETCH(bool, quit);
    AppHarness harness;
    auto gated = std::make_shared<FakePhotosService>();
    gated->hold(1);
    harness.photos = gated;
    // Never leave the worker waiting, or the program could not end.
    const auto open = qScopeGuard([&] { gated->release(); });
    LibraryFixture library(harness.libraryPath());
    library.personWithPhotos(QStringLiteral("Anna"), 2, QStringLiteral("a"));
    library.close();
    gated->answer(QStringLiteral("a-1"), QStringLiteral("cloud-a-1"));
    const QString destination = harness.home() + QStringLiteral("/out.json");
    QFile earlier(destination);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    harness.panel->answer = destination;

    QQuickWindow *window = harness.start();
    QVERIFY(window);
    QVERIFY(harness.waitForStage(Case::List));
    harness.click(harness.find(QStringLiteral("save")));
    QVERIFY(harness.waitForStage(Case::Saving));
    QTRY_COMPARE(gated->heldCalls(), 1);

    window->close();
    QQuickItem *keepSaving = nullptr;
    QTRY_VERIFY((keepSaving = harness.find(QStringLiteral("keepSaving"))) != nullptr
                && keepSaving->isVisible() && keepSaving->hasActiveFocus());
    QVERIFY(window->isVisible());
    const QStringList texts = AppHarness::visibleTexts(window->contentItem());
    QVERIFY2(texts.contains(QStringLiteral("Stop saving and quit?")), qPrintable(texts.join(u'|')));
    QCOMPARE(AppHarness::buttons(keepSaving->parentItem()),
             (QStringList{QStringLiteral("Quit"), QStringLiteral("Keep Saving (default)")}));
    harness.screenshot(QStringLiteral("stop-saving"));

    if (quit) {
        harness.click(harness.find(QStringLiteral("quit")));
        QTRY_VERIFY(!window->isVisible());
    } else {
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY(!keepSaving->isVisible());
        QVERIFY(window->isVisible());
        QCOMPARE(harness.stage(), Case::Saving);
    }
    gated->release();
    if (!quit)
        QVERIFY(harness.waitForStage(Case::Saved));
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(20); // lets a late outcome arrive

    QFile written(destination);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    if (quit)
        QCOMPARE(bytes, QByteArray("earlier"));
    else
        QVERIFY(bytes.contains("cloud-a-1"));
    // Nothing half-written beside it.
    QCOMPARE(QDir(harness.home()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("out.json")});
}

// Anywhere but a save, closing the window ends the program without a word.
void TestWindow::closingTheListQuitsAtOnce()
{
    AppHarness harness;
    LibraryFixture library(harness.libraryPath());
    library.personWithPhotos(QStringLiteral("Anna"), 2, QStringLiteral("a"));
    library.close();
    QQuickWindow *window = harness.start();
    QVERIFY(window);
    QVERIFY(harness.waitForStage(Case::List));
    window->close();
    QVERIFY(!window->isVisible());
    QVERIFY(harness.find(QStringLiteral("keepSaving")) == nullptr
            || !harness.find(QStringLiteral("keepSaving"))->isVisible());
}

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
