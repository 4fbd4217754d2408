/*
 * Times how soon the importer's window draws its first frame and its list of rows, using a fresh
 * process for each sample. The measuring side prepares home folders, spawns the children and takes
 * medians; a child process enters through childRun(), runs the real window and prints one line of
 * four fields. That line and the exit code are all that passes back, so the printing in window()
 * and the parsing in child() must change together. Both sides read the same steady clock, which
 * lets a frame's time be set against the moment of the spawn.
 */
#include "ListVisible.h"

#include "AnsweringSavePanel.h"
#include "ChildRun.h"
#include "FindItem.h"
#include "OsCache.h"
#include "QuietWorkspace.h"
#include "SpinUntil.h"
#include "StallMeter.h"
#include "Stopwatch.h"

#include "FileSystem.h"
#include "ImporterApp.h"
#include "ImporterModel.h"
#include "LocalPhotosService.h"
#include "PlatformServices.h"
#include "SyntheticLibrary.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <sched.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace ListVisible {

namespace {

using Clock = std::chrono::steady_clock;

// Comparable between parent and child because on Linux the steady clock counts from one origin for
// all processes, not from each one's start.
qint64 nanoseconds(Clock::time_point at)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

// The process keeps only the first `count` of the processors it may run on,
// before it starts a thread: every thread it starts inherits the set, and
// QThread::idealThreadCount() counts it.
void keepProcessors(int count)
{
    // A count of 0 leaves the set untouched, which is how measure() asks for the whole machine.
    cpu_set_t allowed;
    if (count <= 0 || sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return;
    cpu_set_t kept;
    CPU_ZERO(&kept);
    // Walks the allowed set rather than taking numbers 0 to count - 1: with 2, 3, 6, 7 and 9
    // allowed and a count of 4, it keeps 2, 3, 6 and 7. If fewer are allowed, all of them stay.
    for (int cpu = 0, left = count; cpu < CPU_SETSIZE && left > 0; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &kept);
            --left;
        }
    }
    sched_setaffinity(0, sizeof kept, &kept);
}

// The child: the window on the library under `home`, until its list is on
// screen. Prints the monotonic clock at its first frame and at the list's,
// the longest stall from the reading's end to the list, and the threads.
int window(const QString &home)
{
    PlatformServices::install(
        {std::make_shared<LocalPhotosService>(FileSystem::photosLibrary(home)),
         std::make_shared<AnsweringSavePanel>(QDir(home).filePath(QStringLiteral("out.json"))),
         std::make_shared<QuietWorkspace>()});
    int frames = 0;
    Clock::time_point firstFrame;
    Clock::time_point lastFrame;
    ImporterApp app;
    QQuickWindow *shown = app.start();
    auto *model = shown ? shown->findChild<ImporterModel *>(QStringLiteral("importerModel"))
                        : nullptr;
    // The codes 3, 4 and 5 tell which step failed; child() treats any code but 0 as a failed run.
    if (model == nullptr)
        return 3;
    // With the window as context object the handler runs in the window's own thread, so the
    // counter and times need no lock.
    QObject::connect(shown, &QQuickWindow::afterFrameEnd, shown, [&] {
        lastFrame = Clock::now();
        if (frames++ == 0)
            firstFrame = lastFrame;
    });
    StallMeter meter;
    // Leaving the reading stage restarts the meter, so stalls during start-up and reading don't
    // count.
    QObject::connect(model, &ImporterModel::stageChanged, model, [&] {
        if (model->stage() != ImporterModel::StageCase::Reading)
            meter.restart();
    });
    // The reading can end before anything is drawn, so this also waits for a frame; otherwise
    // firstFrame would be printed unset.
    const bool ends = spinUntil(
        [&] { return model->stage() != ImporterModel::StageCase::Reading && frames > 0; }, 120000);
    if (!ends)
        return 4;
    // The two zeros keep the line at four fields, and child() takes a list time of 0 as "no list".
    if (model->stage() != ImporterModel::StageCase::List) {
        // No library: the first frame alone.
        std::printf("%lld 0 0 %d\n", static_cast<long long>(nanoseconds(firstFrame)),
                    QThread::idealThreadCount());
        return 0;
    }
    QQuickItem *list = nullptr;
    const bool visible = spinUntil(
        [&] {
            list = shownRows(shown->contentItem());
            return list != nullptr;
        },
        60000);
    // The frame that was last drawn may predate the rows, so the count is taken once they are
    // visible and the next frame is awaited.
    const int before = frames;
    if (!visible || !spinUntil([&] { return frames > before; }, 5000))
        return 5;
    // Copied before the wait below, during which further frames may move lastFrame.
    const Clock::time_point listFrame = lastFrame;
    // A stall ends only when the next tick comes.
    spinUntil([] { return false; }, 300);
    std::printf("%lld %lld %.3f %d\n", static_cast<long long>(nanoseconds(firstFrame)),
                static_cast<long long>(nanoseconds(listFrame)), meter.longestMs(),
                QThread::idealThreadCount());
    return 0;
}

// Times in milliseconds from the spawn, except the stall, which is a length. They mean something
// only when ok is set.
struct Run {
    double firstFrameMs = 0;
    double listMs = 0;
    double stallMs = 0;
    bool ok = false;
};

// One child on the library under `home`, from its spawn.
Run child(const QString &home, int processors)
{
    // Taken before the process exists, so its loading and start-up are part of the times.
    const Clock::time_point spawned = Clock::now();
    const ChildRun run = ChildRun::of(
        {QStringLiteral("--list-run"), home, QString::number(processors)});
    Run result;
    const QList<QByteArray> fields = run.output.trimmed().split(' ');
    if (run.exitCode != 0 || fields.size() != 4)
        return result;
    // A spawn at 5,000,000,000 ns and a frame at 5,420,000,000 ns give 420 ms. Zero stays zero
    // instead of becoming a large negative time.
    const auto since = [&](const QByteArray &ns) {
        const qint64 at = ns.toLongLong();
        return at == 0 ? 0.0 : double(at - nanoseconds(spawned)) / 1e6;
    };
    result.firstFrameMs = since(fields[0]);
    result.listMs = since(fields[1]);
    result.stallMs = fields[2].toDouble();
    result.ok = true;
    return result;
}

} // namespace

Figures measure(const QString &library, int runs)
{
    Figures figures;
    // A home of the window's own, whose Photos library is the one measured.
    QTemporaryDir home;
    QTemporaryDir empty;
    // The link's target is made absolute because a relative one would be resolved from the link's
    // own folder. Only the parent folder is created, as the link itself must not exist yet.
    const QString link = FileSystem::photosLibrary(home.path());
    if (!home.isValid() || !empty.isValid() || !QDir().mkpath(QFileInfo(link).path())
        || !QFile::link(QFileInfo(library).absoluteFilePath(), link)) {
        figures.error = QStringLiteral("no home folder for the window");
        return figures;
    }
    const QString database = SyntheticLibrary::databasePath(library);
    std::vector<double> first, warm, coldRuns, firstFour, warmFour, coldFour, alone, stalls;
    // At least one run, so that no list of samples is empty below. Three runs give three samples
    // for each median but six stalls, a warm and a cold one per run.
    for (int run = 0; run < std::max(runs, 1); ++run) {
        for (const int processors : {0, 4}) {
            const Run hot = child(home.path(), processors);
            // Has to stand between the two children: the first reads through the page cache, the
            // second must find the database evicted.
            OsCache::evict(database);
            const Run cold = child(home.path(), processors);
            // The first frame alone, once a run.
            const Run nothing = processors == 0 ? child(empty.path(), 0) : Run{0, 0, 0, true};
            // One failed child discards the whole measurement. The placeholder for the
            // four-processor pass is marked ok so that it doesn't count as a failure.
            if (!hot.ok || !cold.ok || !nothing.ok) {
                figures.error = QStringLiteral("the window's run failed");
                return figures;
            }
            (processors == 0 ? first : firstFour).push_back(hot.firstFrameMs);
            (processors == 0 ? warm : warmFour).push_back(hot.listMs);
            (processors == 0 ? coldRuns : coldFour).push_back(cold.listMs);
            if (processors == 0) {
                alone.push_back(nothing.firstFrameMs);
                stalls.push_back(hot.stallMs);
                stalls.push_back(cold.stallMs);
            }
        }
    }
    figures.firstFrameMs = Stopwatch::median(first);
    figures.listMs = Stopwatch::median(warm);
    figures.listColdMs = Stopwatch::median(coldRuns);
    figures.firstFrameFourMs = Stopwatch::median(firstFour);
    figures.listFourMs = Stopwatch::median(warmFour);
    figures.listFourColdMs = Stopwatch::median(coldFour);
    figures.firstFrameAloneMs = Stopwatch::median(alone);
    figures.stallMs = Stopwatch::median(stalls);
    figures.worstStallMs = *std::max_element(stalls.cbegin(), stalls.cend());
    return figures;
}

// Returns -1 when the arguments aren't a child's, otherwise the exit code for the process.
int childRun(int argc, char *argv[])
{
    if (argc != 4 || QByteArray(argv[1]) != "--list-run")
        return -1;
    keepProcessors(QByteArray(argv[3]).toInt());
    // Qt reads these variables while the application and its window are set up, so they are set
    // first. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    // The window's model finds the library under HOME.
    qputenv("HOME", argv[2]);
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    QGuiApplication app(argc, argv);
    return window(QString::fromLocal8Bit(argv[2]));
}

} // namespace ListVisible
