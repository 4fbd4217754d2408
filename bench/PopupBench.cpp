/*
 * Drives the real window with synthetic clicks and prints a Markdown table of how long the photo
 * popup takes to open and to fill. run() parses the options and prepares the environment and a
 * temporary HOME holding the library, since these must be in place before the application object
 * and the window exist. measure() then installs the services, waits for the list and repeats
 * click, wait and Escape on the first and the last row. The waits process the main thread's
 * events, and a frame hook gives them a frame count and the time of the latest frame.
 */
#include "PopupBench.h"

#include "AnsweringSavePanel.h"
#include "BenchLibraries.h"
#include "FindItem.h"
#include "QuietWorkspace.h"
#include "SpinUntil.h"
#include "Stopwatch.h"

#include "FileSystem.h"
#include "ImporterApp.h"
#include "ImporterModel.h"
#include "ImporterRow.h"
#include "LocalPhotosService.h"
#include "PlatformServices.h"
#include "RowListModel.h"
#include "SyntheticLibrary.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <vector>

namespace PopupBench {

namespace {

using Clock = Stopwatch::Clock;

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The condition ends the wait; the doubled limit only has to lie beyond it, so the result is
// dropped.
void spinFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    spinUntil([&] { return clock.elapsed() >= ms; }, ms * 2);
}

// The popup shows the person's name once it is open.
bool popupOpen(QQuickWindow *window)
{
    QQuickItem *name = findItem(window->contentItem(), QStringLiteral("photosName"));
    return name != nullptr && name->isVisible();
}

// Every tile shows its picture or its placeholder.
bool popupFilled(QQuickWindow *window)
{
    QQuickItem *grid = findItem(window->contentItem(), QStringLiteral("photosGrid"));
    if (grid == nullptr)
        return false;
    int tiles = 0;
    for (QQuickItem *tile : grid->childItems()) {
        if (tile->objectName() != QLatin1String("photoTile"))
            continue;
        ++tiles;
        if (!findItem(tile, QStringLiteral("photoPicture"))->isVisible()
            && !findItem(tile, QStringLiteral("photoPlaceholder"))->isVisible())
            return false;
    }
    // A grid without tiles counts as not filled, or the wait could end before the first tile
    // exists.
    return tiles > 0;
}

// Real mouse and key events, through the window system's queue as a
// user's come.
void click(QQuickWindow *window, QQuickItem *item)
{
    const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at.toPoint());
}

struct Figures {
    std::vector<double> openMs;   // from the click to the first frame with the popup
    std::vector<double> filledMs; // from the click to every tile settled
};

// Returns 0, or a code for the step that failed: 3 no window or model, 4 the list never came, 5 no
// face in the row, 6 the popup did not open, 7 its pictures did not settle, 8 it did not close.
int measure(const QString &home, int runs)
{
    const QString library = FileSystem::photosLibrary(home);
    PlatformServices::install(
        {std::make_shared<LocalPhotosService>(library),
         std::make_shared<AnsweringSavePanel>(QDir(home).filePath(QStringLiteral("out.json"))),
         std::make_shared<QuietWorkspace>()});
    ImporterApp app;
    QQuickWindow *window = app.start();
    auto *model = window ? window->findChild<ImporterModel *>(QStringLiteral("importerModel"))
                         : nullptr;
    if (model == nullptr)
        return 3;
    int frames = 0;
    Clock::time_point lastFrame;
    // With the window as context object the lambda runs in the window's thread, the one that waits
    // below, so the two variables need no lock.
    QObject::connect(window, &QQuickWindow::afterFrameEnd, window, [&] {
        ++frames;
        lastFrame = Clock::now();
    });
    std::fprintf(stderr, "importer_bench: reading the library in the window…\n");
    QQuickItem *list = nullptr;
    if (!spinUntil(
            [&] {
                list = shownRows(window->contentItem());
                return model->stage() == ImporterModel::StageCase::List && list != nullptr;
            },
            300000))
        return 4;
    spinFor(1000);
    // Wakes the waits below even when nothing else happens.
    QTimer ticker;
    ticker.start(20);
    const QList<ImporterRow> &rows = model->rows()->rowList();
    const int last = int(rows.size()) - 1;
    for (const int row : {0, last}) {
        std::fprintf(stderr, "importer_bench: the popup of row %d…\n", row + 1);
        Figures figures;
        for (int run = 0; run < runs; ++run) {
            // itemAtIndex gives an item only for rows the view has instantiated, so the row is
            // scrolled into view first and events run before it is asked for.
            QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, row),
                                      Q_ARG(int, 4 /* ListView.Contain */));
            spinFor(100);
            QQuickItem *item = nullptr;
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item),
                                      Q_ARG(int, row));
            QQuickItem *face = findItem(item, QStringLiteral("kindSlot"));
            if (face == nullptr)
                return 5;
            // The name item can turn visible before anything is drawn, so the wait also asks for a
            // frame that ended after this count was taken. The opening time then uses that frame's
            // stamp, not the later moment at which the wait noticed it.
            const int seen = frames;
            const Clock::time_point clicked = Clock::now();
            click(window, face);
            if (!spinUntil([&] { return popupOpen(window) && frames > seen; }, 10000))
                return 6;
            figures.openMs.push_back(msBetween(clicked, lastFrame));
            if (!spinUntil([&] { return popupFilled(window); }, 60000))
                return 7;
            // Counted from the same click, so this figure includes the opening time.
            figures.filledMs.push_back(msBetween(clicked, Clock::now()));
            // The popup has to be gone before the next run, whose wait would otherwise find it
            // open at once.
            QTest::keyClick(window, Qt::Key_Escape);
            if (!spinUntil([&] { return !popupOpen(window); }, 10000))
                return 8;
            spinFor(200);
        }
        // run() passes at least one run, so both vectors hold a value and max_element can be
        // dereferenced.
        std::printf("| %s (%lld photos) | %.1f | %.1f | %.1f | %.1f |\n",
                    qPrintable(rows.at(row).name),
                    static_cast<long long>(rows.at(row).person.photos.size()),
                    Stopwatch::median(figures.openMs),
                    *std::max_element(figures.openMs.begin(), figures.openMs.end()),
                    Stopwatch::median(figures.filledMs),
                    *std::max_element(figures.filledMs.begin(), figures.filledMs.end()));
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int run(int argc, char *argv[])
{
    if (argc < 2 || QByteArray(argv[1]) != "--popup")
        return -1;
    int runs = 7;
    QString given;
    for (int i = 2; i + 1 < argc; i += 2) {
        const QByteArray option = argv[i];
        // Text that is not a number parses as 0 and so becomes one run.
        if (option == "--runs")
            runs = std::max(1, QByteArray(argv[i + 1]).toInt());
        else if (option == "--library")
            given = QFile::decodeName(argv[i + 1]);
        else
            return 64;
    }
    // The program name, --popup and whole option pairs make argc even. "--popup --runs" gives 3:
    // the loop never looks at the lone option, and this check rejects it.
    if (argc % 2 != 0)
        return 64;
    // Has to be set before the QGuiApplication below chooses its platform; a value from the caller
    // wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    const QString library = FileSystem::photosLibrary(home.path());
    if (!QDir().mkpath(QFileInfo(library).path()))
        return 1;
    // A given library is linked, not copied. Its path is made absolute because a relative link
    // target would be resolved from the link's own folder.
    if (given.isEmpty()) {
        std::fprintf(stderr, "importer_bench: writing the realistic library (200000 photos)…\n");
        SyntheticLibrary::write(library,
                                BenchLibraries::atScale(1, 1, SyntheticLibrary::Schema::macOS14));
    } else if (!QFile::link(QFileInfo(given).absoluteFilePath(), library)) {
        return 1;
    }
    // The window's model and its pictures find the library under HOME.
    qputenv("HOME", QFile::encodeName(home.path()));
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    QGuiApplication app(argc, argv);
    // The parenthesis stays open here; the load average and the next printf complete the line.
    std::printf("Photo popup, %d runs (medians and worst, ms; load average at the start: ", runs);
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    if (loadavg.open(QIODevice::ReadOnly))
        std::printf("%s", loadavg.readAll().trimmed().constData());
    std::printf(
        ")\n\n| Person | opens | worst | pictures in | worst |\n|---|---:|---:|---:|---:|\n");
    std::fflush(stdout);
    const int code = measure(home.path(), runs);
    if (code != 0)
        std::fprintf(stderr, "importer_bench: the popup's run failed (%d)\n", code);
    return code;
}

} // namespace PopupBench
