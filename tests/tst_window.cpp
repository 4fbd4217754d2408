#include "AppHarness.h"
#include "ImporterModel.h"
#include "LibraryFixture.h"

#include <QGuiApplication>
#include <QLocale>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

Q_IMPORT_QML_PLUGIN(Wendlecast_CorePlugin)
Q_IMPORT_QML_PLUGIN(Wendlecast_ImporterViewPlugin)

using Case = ImporterModel::StageCase;

class TestWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void creatingTheAppOpensNothing();
    void opensOneWindowOnTheReadingScreen();
    void readsOnceWithoutInput();
    void sizeLimits();
    void fitsTheScreen();
    void contentFillsTheWindow_data();
    void contentFillsTheWindow();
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
    QCOMPARE(harness.model()->rowList().size(), 2);

    // A second reading would pass through the reading stage again.
    QTest::qWait(300);
    QCOMPARE(stages.count(), 1);
    QCOMPARE(harness.stage(), Case::List);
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

void TestWindow::fitsTheScreen()
{
    AppHarness harness;
    // More people than fit, so the list has to scroll.
    LibraryFixture library(harness.libraryPath());
    for (int p = 0; p < 30; ++p)
        library.personWithPhotos(QStringLiteral("Person %1").arg(p), 30 - p,
                                 QStringLiteral("p%1").arg(p));
    library.close();
    QQuickWindow *window = harness.start();
    QVERIFY(window);
    const QSize available = window->screen()->availableGeometry().size().shrunkBy(
        window->frameMargins());

    // Never larger, frame and all, than the screen lets a window be, or the
    // bar is out of reach.
    QCOMPARE(window->minimumSize(), QSize(560, 620).boundedTo(available));
    QCOMPARE(window->size(), QSize(620, 740).boundedTo(available));

    // The list gives way and scrolls; the bar stays whole inside the window.
    QVERIFY(harness.waitForStage(ImporterModel::StageCase::List));
    QQuickItem *save = harness.find(QStringLiteral("save"));
    const QRectF bar = save->mapRectToScene(QRectF(0, 0, save->width(), save->height()));
    QVERIFY(bar.top() >= 0 && bar.bottom() <= window->height());
    QQuickItem *list = harness.find(QStringLiteral("rows"));
    QVERIFY(list->height() > 100);
    QVERIFY(list->property("contentHeight").toReal() > list->height());
    if (available.height() < 740)
        harness.screenshot(QStringLiteral("list-small-screen"));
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

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
