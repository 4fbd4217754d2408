/*
 * Measures what faces cost the list in time and memory, with two roles for one executable. The
 * parent writes a synthetic library into a temporary home, times the loading of faces in its own
 * process, then starts itself again for each run of the window. The child opens the window,
 * scrolls the list and prints one line of twelve numbers, which the parent reads back into a
 * Sample. Runs with and without faces share the library: the parent moves its resources directory
 * away for the runs without. Medians over the runs go to standard output, progress and errors to
 * standard error.
 */
#include "FaceBench.h"

#include "AnsweringSavePanel.h"
#include "ChildRun.h"
#include "FindItem.h"
#include "PeakMemory.h"
#include "QuietWorkspace.h"
#include "SpinUntil.h"
#include "StallMeter.h"
#include "Stopwatch.h"

#include "FaceImageProvider.h"
#include "FacePicture.h"
#include "FileSystem.h"
#include "ImporterApp.h"
#include "ImporterModel.h"
#include "LocalPhotosService.h"
#include "PhotosDatabase.h"
#include "PlatformServices.h"
#include "SampleRenders.h"
#include "SyntheticLibrary.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickTextureFactory>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace FaceBench {

namespace {

using Clock = Stopwatch::Clock;

// One pixel row of scrolling per frame would never end; a quick flick
// moves about this far each frame at 60 frames a second.
constexpr double stepPixels = 60;
// One frame at 60 a second, 16.7 ms, in whole milliseconds. It paces the scroll and is the limit
// above which a frame counts as slow.
constexpr int frameMs = 16;
// The side the faces' rate asks for: the list's 28 points on a screen of
// pixel ratio 2.
constexpr int faceSide = 56;

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// 500 named people and pets among 600 persons, on 3,000 photos, most of
// which have a render: every named person has faces.
SyntheticLibrary::Config config()
{
    SyntheticLibrary::Config config;
    config.assets = 3000;
    config.faces = 12000;
    config.persons = 600;
    config.namedPersons = 500;
    config.namedFaceShare = 0.8;
    config.petShare = 0.08;
    config.hiddenPersonShare = 0;
    config.mergedShare = 0;
    config.schema = SyntheticLibrary::Schema::macOS14;
    return config;
}

// Keeps events running for `ms` milliseconds. The clock meets the condition at `ms`, so the limit
// of twice that is only a backstop.
void spinFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    spinUntil([&] { return clock.elapsed() >= ms; }, ms * 2);
}

// Picks the nearest rank, without interpolation; an empty list gives 0. The values come by copy,
// so sorting leaves the caller's order alone. With 200 values a share of 0.99 gives 0.99 * 199 +
// 0.5 = 197.51, so index 197; a share of 1.0 gives index 199, the largest.
double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto at = std::size_t(share * double(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

// The figures of one window run, filled in by the child, sent as text by print() and filled in
// again by read() in the parent.
struct Sample {
    double appearMs = 0;
    double medianFrameMs = 0;
    double p99FrameMs = 0;
    double worstFrameMs = 0;
    double worstStallMs = 0; // the longest the main thread went without its events
    int rows = 0;
    int frames = 0;
    int slowFrames = 0; // over 16 ms
    qint64 cachedBytes = 0;
    qint64 peakKiB = 0;
    QSize window;

    // Takes the fields by their place in print()'s line, so a change to one needs the same change
    // in the other: `slowFrames` comes last, after the window's size. Fields are split at single
    // spaces, and a line without exactly twelve of them is refused before a member is touched.
    [[nodiscard]] bool read(const QByteArray &line)
    {
        const QList<QByteArray> f = line.trimmed().split(' ');
        if (f.size() != 12)
            return false;
        appearMs = f[0].toDouble();
        medianFrameMs = f[1].toDouble();
        p99FrameMs = f[2].toDouble();
        worstFrameMs = f[3].toDouble();
        worstStallMs = f[4].toDouble();
        rows = f[5].toInt();
        frames = f[6].toInt();
        cachedBytes = f[7].toLongLong();
        peakKiB = f[8].toLongLong();
        window = QSize(f[9].toInt(), f[10].toInt());
        slowFrames = f[11].toInt();
        return true;
    }

    // The parent knows the figures only as rounded here: frame times to a thousandth of a
    // millisecond, the appearance and the stall to a hundredth.
    void print() const
    {
        std::printf("%.2f %.3f %.3f %.3f %.2f %d %d %lld %lld %d %d %d\n", appearMs, medianFrameMs,
                    p99FrameMs, worstFrameMs, worstStallMs, rows, frames,
                    static_cast<long long>(cachedBytes), static_cast<long long>(peakKiB),
                    window.width(), window.height(), slowFrames);
    }
};

// The window's frames as they end: how many, and when the last one did.
struct Frames {
    // Only goes up. Whoever waits for a frame notes the count first and waits for a larger one;
    // `last` means something only once the count is above 0.
    int count = 0;
    Clock::time_point last;
};

// The list scrolled to its end and back, a step a frame: for each step, the
// time from asking for it to its frame. None when a frame never came.
std::optional<std::vector<double>> scrollDownAndBack(QQuickWindow *window, QQuickItem *list,
                                                     const Frames &frames)
{
    std::vector<double> frameTimes;
    // Scrolls to `y` and waits up to five seconds for a frame. The count is noted before the
    // request, so a frame that ends at once is not missed.
    const auto moveTo = [&](double y) {
        const int seen = frames.count;
        const Clock::time_point asked = Clock::now();
        list->setProperty("contentY", y);
        // A frame even where the list did not move (at either end).
        window->update();
        if (!spinUntil([&] { return frames.count > seen; }, 5000))
            return false;
        frameTimes.push_back(msBetween(asked, frames.last));
        // The rest of the frame's time goes to the events in between: the
        // faces that have come in.
        const int left = frameMs - int(msBetween(asked, Clock::now()));
        // Whole milliseconds are taken off: a step that has used 5.7 ms leaves 16 - 5 = 11 ms to
        // wait. A step that has used 16 ms or more goes straight on to the next.
        if (left > 0)
            spinFor(left);
        return true;
    };
    // Both ends are worked out again at each step, because a list view estimates its origin and
    // content height and corrects them as rows are made.
    const auto top = [&] {
        return list->property("originY").toDouble() - list->property("topMargin").toDouble();
    };
    // The `contentY` at which the bottom margin meets the view's lower edge. An origin of 0, a
    // content height of 14000, a margin of 10 and a view 600 high give 13410.
    const auto bottom = [&] {
        return list->property("originY").toDouble() + list->property("contentHeight").toDouble()
               + list->property("bottomMargin").toDouble() - list->height();
    };
    // The way down stops short of the end and the way back starts on it, so the last row is
    // reached whatever the step. When the content fits the view, neither loop runs and the result
    // is an empty list, not a failure.
    for (double y = top(); y < bottom(); y += stepPixels) {
        if (!moveTo(y))
            return std::nullopt;
    }
    for (double y = bottom(); y > top(); y -= stepPixels) {
        if (!moveTo(y))
            return std::nullopt;
    }
    return frameTimes;
}

// One child: the window on the library under `home`, from its start to the
// list, then scrolled to the end and back a frame at a time.
int measureWindow(const QString &home)
{
    // The codes tell the parent's message which step failed: 3 for no window or model, 4 for a
    // list not shown within two minutes, 5 for no frame after that, 6 for a scroll step without
    // its frame.
    const QString library = FileSystem::photosLibrary(home);
    PlatformServices::install(
        {std::make_shared<LocalPhotosService>(library),
         std::make_shared<AnsweringSavePanel>(QDir(home).filePath(QStringLiteral("out.json"))),
         std::make_shared<QuietWorkspace>()});

    Sample sample;
    Frames frames;
    const Clock::time_point start = Clock::now();
    ImporterApp app;
    QQuickWindow *window = app.start();
    auto *model = window ? window->findChild<ImporterModel *>(QStringLiteral("importerModel"))
                         : nullptr;
    if (model == nullptr)
        return 3;
    // With the window as context the handler runs on the window's own thread, so `frames` needs no
    // lock. `frames` is declared before `app` and so outlives it.
    QObject::connect(window, &QQuickWindow::afterFrameEnd, window, [&] {
        ++frames.count;
        frames.last = Clock::now();
    });
    QQuickItem *list = nullptr;
    if (!spinUntil(
            [&] {
                list = shownRows(window->contentItem());
                return model->stage() == ImporterModel::StageCase::List && list != nullptr;
            },
            120000))
        return 4;
    // The list counts as having appeared when the next frame ends after it was found, not when the
    // model reached its stage.
    const int before = frames.count;
    if (!spinUntil([&] { return frames.count > before; }, 5000))
        return 5;
    sample.appearMs = msBetween(start, frames.last);
    sample.rows = list->property("count").toInt();
    sample.window = window->size();
    // What is still to be done from the start gets a second to run before the meter exists, so
    // that it does not count as a stall of the scroll.
    spinFor(1000);

    StallMeter meter;
    meter.restart();
    const std::optional<std::vector<double>> scrolled = scrollDownAndBack(window, list, frames);
    if (!scrolled)
        return 6;
    const std::vector<double> &frameTimes = *scrolled;
    // These 200 ms are still metered, so work that comes in just behind the last frame counts. The
    // second after the reading of the meter is not, but what it loads still shows in the cache
    // size and the peak.
    spinFor(200);
    sample.worstStallMs = meter.longestMs();
    spinFor(1000);
    sample.frames = int(frameTimes.size());
    sample.slowFrames = int(std::count_if(frameTimes.begin(), frameTimes.end(),
                                          [](double ms) { return ms > frameMs; }));
    sample.medianFrameMs = percentile(frameTimes, 0.5);
    sample.p99FrameMs = percentile(frameTimes, 0.99);
    sample.worstFrameMs = percentile(frameTimes, 1.0);
    // The cast gives null when the engine has no such provider, and the cached size then stays 0.
    if (const auto *provider = dynamic_cast<FaceImageProvider *>(
            qmlEngine(window)->imageProvider(QLatin1String(FacePicture::providerName))))
        sample.cachedBytes = provider->cachedBytes();
    sample.peakKiB = PeakMemory::ownPeakKiB();
    sample.print();
    return 0;
}

// How fast faces come: every named person's face asked of the list's own
// provider at once, at the size the list asks for, until the last answer;
// and the same faces one after another on this thread.
struct FaceRate {
    int asked = 0;
    // How many of the answers held an image.
    int drawn = 0;
    double providerMs = 0;
    double oneThreadMs = 0;
};

std::optional<FaceRate> measureFaceRate(const QString &library)
{
    QList<ApplePerson> people;
    try {
        people = PhotosDatabase::people(library);
    } catch (const std::exception &) {
        // No result means that the library could not be read or, further down, that some answer
        // was still missing after two minutes.
        return std::nullopt;
    }
    QStringList ids;
    for (const ApplePerson &person : std::as_const(people)) {
        if (!person.faces.isEmpty())
            ids << FacePicture::id(person.faces);
    }
    const QSize side(faceSide, faceSide);

    FaceRate rate;
    rate.asked = int(ids.size());
    {
        FaceImageProvider provider(library);
        std::vector<std::unique_ptr<QQuickImageResponse>> responses;
        int answered = 0;
        // The clock starts before the first request, so handing the requests out is part of the
        // time.
        const Clock::time_point start = Clock::now();
        for (const QString &id : std::as_const(ids)) {
            responses.emplace_back(provider.requestImageResponse(id, side));
            QObject::connect(responses.back().get(), &QQuickImageResponse::finished,
                             [&answered] { ++answered; });
        }
        if (!spinUntil([&] { return answered == rate.asked; }, 120000))
            return std::nullopt;
        rate.providerMs = msBetween(start, Clock::now());
        for (const std::unique_ptr<QQuickImageResponse> &response : responses) {
            // The caller owns the factory a response returns. The images are counted after the
            // clock has stopped, so this does not weigh on the rate.
            const std::unique_ptr<QQuickTextureFactory> texture(response->textureFactory());
            rate.drawn += texture && !texture->image().isNull() ? 1 : 0;
        }
    }
    // The provider and its responses ended with the block above, so they no longer compete with
    // the pass on one thread.
    const Clock::time_point start = Clock::now();
    for (const QString &id : std::as_const(ids)) {
        if (const std::optional<QList<ApplePerson::Face>> faces = FacePicture::fromId(id))
            static_cast<void>(FacePicture::load(library, *faces, faceSide));
    }
    rate.oneThreadMs = msBetween(start, Clock::now());
    return rate;
}

double median(const std::vector<Sample> &samples, double Sample::*field)
{
    std::vector<double> values;
    for (const Sample &sample : samples)
        values.push_back(sample.*field);
    return Stopwatch::median(values);
}

// Separate from median() because the peak is a qint64, which a pointer to a double member cannot
// name.
double medianPeak(const std::vector<Sample> &samples)
{
    std::vector<double> values;
    for (const Sample &sample : samples)
        values.push_back(double(sample.peakKiB));
    return Stopwatch::median(values);
}

// Returns 1 when the files cannot be set up and 3 when a measurement fails. A run count below 1,
// which is also what text that is no number becomes, still measures once.
int measure(int runs)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    const QString library = FileSystem::photosLibrary(home.path());
    std::fprintf(stderr, "importer_bench: writing a library of 500 named people with renders…\n");
    SyntheticLibrary::write(library, config());
    const SampleRenders::Summary renders = SampleRenders::write(library);
    const QString resources = QDir(library).filePath(QStringLiteral("resources"));
    const QString away = QDir(library).filePath(QStringLiteral("resources-away"));

    std::vector<double> providerMs, oneThreadMs;
    FaceRate rate;
    for (int run = 0; run < std::max(runs, 1); ++run) {
        const std::optional<FaceRate> measured = measureFaceRate(library);
        if (!measured) {
            std::fprintf(stderr, "importer_bench: the faces never all came\n");
            return 3;
        }
        // The counts printed at the end are those of the last run; the times are kept from each
        // run for their medians.
        rate = *measured;
        providerMs.push_back(rate.providerMs);
        oneThreadMs.push_back(rate.oneThreadMs);
    }

    std::vector<Sample> withFaces, withSymbols;
    for (int run = 0; run < std::max(runs, 1); ++run) {
        for (const bool faces : {true, false}) {
            // Without its renders the list shows the kind symbols only.
            if (!faces && !QDir().rename(resources, away))
                return 1;
            const ChildRun child = ChildRun::of({QStringLiteral("--faces-run"), home.path()});
            // The directory goes back before the child's result is looked at, so the next run with
            // faces finds it in place.
            if (!faces && !QDir().rename(away, resources))
                return 1;
            Sample sample;
            if (child.exitCode != 0 || !sample.read(child.output)) {
                std::fprintf(stderr, "importer_bench: the window's run failed (%d)\n",
                             child.exitCode);
                return 3;
            }
            (faces ? withFaces : withSymbols).push_back(sample);
        }
    }

    // At least one run with faces has succeeded by now, so there is a first one. Its rows, window
    // size and frame count stand for the others.
    const Sample &first = withFaces.front();
    std::printf("Faces: %d rows, %lld photos with a render of %lld, window %d × %d, %d runs "
                "(medians; worst of all runs in brackets)\n",
                first.rows, static_cast<long long>(renders.small + renders.masters),
                static_cast<long long>(renders.small + renders.masters + renders.missing),
                first.window.width(), first.window.height(), int(withFaces.size()));
    std::printf("  %-34s %12s %12s\n", "", "faces", "symbols");
    // Prints one figure as the median with faces, the worst run with faces in brackets and the
    // median without.
    const auto line = [&](const char *what, double Sample::*field) {
        double worstFaces = 0;
        for (const Sample &s : withFaces)
            worstFaces = std::max(worstFaces, s.*field);
        std::printf("  %-34s %8.2f (%.1f) %9.2f\n", what, median(withFaces, field), worstFaces,
                    median(withSymbols, field));
    };
    line("list appears, ms", &Sample::appearMs);
    line("frame while scrolling, median ms", &Sample::medianFrameMs);
    line("frame while scrolling, 99th pc ms", &Sample::p99FrameMs);
    line("frame while scrolling, worst ms", &Sample::worstFrameMs);
    line("longest main-thread stall, ms", &Sample::worstStallMs);
    int slow = 0;
    for (const Sample &s : withFaces)
        slow += s.slowFrames;
    std::printf("  frames over %d ms with faces, all runs: %d of %d\n", frameMs, slow,
                first.frames * int(withFaces.size()));
    std::printf("  frames per run: %d; faces kept by the provider: %.2f MB\n", first.frames,
                double(first.cachedBytes) / 1e6);
    std::printf("  peak resident: %.1f MB with faces, %.1f MB without: faces %.1f MB\n",
                medianPeak(withFaces) / 1024, medianPeak(withSymbols) / 1024,
                (medianPeak(withFaces) - medianPeak(withSymbols)) / 1024);
    const double asked = rate.asked;
    // 500 faces in 250 ms make 500 * 1000 / 250 = 2000 a second.
    std::printf("  faces per second, %d people's faces at %d px (%d drawn): %.0f from the "
                "provider, %.0f on one thread\n",
                rate.asked, faceSide, rate.drawn, asked * 1000 / Stopwatch::median(providerMs),
                asked * 1000 / Stopwatch::median(oneThreadMs));
    return 0;
}

} // namespace

// A first argument that is neither mode gives -1; a known mode with the wrong arguments gives 64.
// The child's form takes the home directory and nothing else.
int run(int argc, char *argv[])
{
    if (argc < 2)
        return -1;
    const QByteArray mode = argv[1];
    if (mode != "--faces" && mode != "--faces-run")
        return -1;
    // Qt reads these when the application object and the first window are made, so they are set
    // before either. A value already in the environment wins, and child processes inherit the
    // outcome.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    if (mode == "--faces-run") {
        if (argc != 3)
            return 64;
        // The window's model and its faces find the library under HOME.
        qputenv("HOME", argv[2]);
        // The style has to be chosen before any QML that uses Quick Controls is loaded.
        QQuickStyle::setStyle(QStringLiteral("Fusion"));
        QGuiApplication app(argc, argv);
        return measureWindow(QString::fromLocal8Bit(argv[2]));
    }
    int runs = 3;
    if (argc == 4 && QByteArray(argv[2]) == "--runs")
        runs = QByteArray(argv[3]).toInt();
    else if (argc != 2)
        return 64;
    QGuiApplication app(argc, argv);
    return measure(runs);
}

} // namespace FaceBench
