// importer_bench: the program's costs on large synthetic Photos libraries,
// each next to a floor or a target. See BENCHMARKS.md for how to read it.

#include "BenchLibraries.h"
#include "BenchOptions.h"
#include "ChildRun.h"
#include "FaceBench.h"
#include "Figures.h"
#include "ListVisible.h"
#include "Measurements.h"
#include "PeakMemory.h"
#include "PopupBench.h"
#include "ResultSize.h"
#include "Stopwatch.h"
#include "WindowStalls.h"

#include "ChosenPhotos.h"
#include "PhotosDatabase.h"
#include "SqliteConnection.h"
#include "SyntheticLibrary.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlEngineExtensionPlugin>
#include <QQuickStyle>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>
#include <memory>

// The modules' QML plugins are linked in statically, and these references keep the linker from
// dropping them. Without them the build succeeds, but the window's QML imports can fail at run
// time.
Q_IMPORT_QML_PLUGIN(Wendlecast_CorePlugin)
Q_IMPORT_QML_PLUGIN(Wendlecast_ImporterViewPlugin)

namespace {

// The smallest library a user may have: 16 photos of a few people.
SyntheticLibrary::Config smallConfig(quint64 seed)
{
    SyntheticLibrary::Config config;
    config.assets = 16;
    config.faces = 40;
    config.persons = 6;
    config.namedPersons = 4;
    config.seed = seed;
    config.schema = SyntheticLibrary::Schema::macOS14;
    return config;
}

// Child mode: one reading (or none), then the heap size of what it returned
// and the process's peak resident size.
int peakRun(const QString &library)
{
    // An empty path reads nothing and reports 0 bytes, which gives the peak of the bare process to
    // hold a reading's peak against.
    qint64 bytes = 0;
    if (!library.isEmpty())
        bytes = ResultSize::bytes(PhotosDatabase::people(library));
    // The list was a temporary and is already freed here, but a peak does not fall again, so the
    // second figure still includes it.
    std::printf("%lld %lld\n", static_cast<long long>(bytes),
                static_cast<long long>(PeakMemory::ownPeakKiB()));
    return 0;
}

// A library to measure: generated into a temporary folder (or --keep), or
// the one --library names.
struct Library {
    QString path;
    // Removed with its contents when the Library goes out of scope, so a path inside it is good
    // only as long as this object lives.
    QTemporaryDir folder;
};

// Leaves the path to measure in library.path. figures.library must be set before the call, because
// the progress line prints it. With a given library nothing is written, and generateMs and summary
// stay as they were.
void prepare(Library &library, const SyntheticLibrary::Config &config, const Options &options,
             Figures &figures)
{
    library.path = options.library;
    if (!library.path.isEmpty())
        return;
    if (!library.folder.isValid())
        throw std::runtime_error("no temporary folder");
    library.path = options.keep.isEmpty()
                       ? library.folder.filePath(QStringLiteral("Photos Library.photoslibrary"))
                       : options.keep;
    std::fprintf(stderr, "importer_bench: writing the %s library (%lld photos)…\n",
                 qPrintable(figures.library), static_cast<long long>(config.assets));
    figures.generateMs = Stopwatch::once(
        [&] { figures.summary = SyntheticLibrary::write(library.path, config); });
}

// Has three ways out: a save-only run ends after the save and its child process, a reading-only
// run after the reading and the window's start, and a full run goes on to the window's stalls. The
// stages share one Figures object, whose error and agreement fields run() turns into exit codes.
Figures measureLibrary(const QString &kind, double scale, const Options &options)
{
    Options current = options;
    current.currentScale = scale;
    Figures figures;
    figures.scale = scale;
    figures.library = options.library.isEmpty() ? kind : QStringLiteral("given");
    // The narrow library is measured for its reading alone, whatever the options say, but a
    // save-only run leaves before this is tested below.
    figures.readingOnly = options.readingOnly || kind == QLatin1String("narrow");
    const auto schema = kind == QLatin1String("narrow") ? SyntheticLibrary::Schema::modern
                                                        : SyntheticLibrary::Schema::macOS14;
    Library library;
    prepare(library, BenchLibraries::atScale(scale, options.seed, schema), options, figures);

    if (options.saveOnly) {
        const QList<ApplePerson> people = PhotosDatabase::people(library.path);
        // A save-only run reads once and compares nothing.
        figures.readerAgrees = true;
        // run() ends with code 2 when either flag is false, so both are set for comparisons that
        // were not made.
        figures.threadsAgree = true;
        figures.databaseBytes = QFileInfo(SyntheticLibrary::databasePath(library.path)).size();
        figures.people = people.size();
        const Measurements::Chosen chosen = Measurements::model(people, current, figures);
        const ChosenPhotos photos(chosen.rows, chosen.places);
        figures.distinctPhotos = photos.size();
        Measurements::save(library.path, chosen, current, figures);
        // The window's save runs in a process of its own, so that its peak does not include the
        // list and the choices this process already holds. The peakWindow branch in main is the
        // other end.
        const ChildRun window = ChildRun::of({QStringLiteral("--peak-window"), library.path});
        // For "0 350000 812.5" field 1 is the peak, 350000 KiB, and field 2 the whole save, 812.5
        // ms.
        const QList<QByteArray> fields = window.output.trimmed().split(' ');
        // The child prints its line even when the window reported an error, so the exit code
        // decides, and -1 marks a figure not obtained.
        figures.windowPeakKiB = window.exitCode == 0 ? fields.value(1).toLongLong() : -1;
        figures.windowSaveMs = window.exitCode == 0 ? fields.value(2).toDouble() : -1;
        return figures;
    }
    const QList<ApplePerson> people = Measurements::reading(library.path, current, figures);
    // Goes by kind and not by figures.library, which reads "given" for a library the user named;
    // that one has its window timed too.
    if (kind == QLatin1String("realistic")) {
        std::fprintf(stderr, "importer_bench: starting the window until its list shows…\n");
        figures.list = ListVisible::measure(library.path, options.runs);
    }
    if (figures.readingOnly)
        return figures;
    Library small;
    Figures smallFigures;
    smallFigures.library = QStringLiteral("16-photo");
    // Default options instead of the user's: with theirs, a given library would be taken in place
    // of the small one, and --keep would send the small one to the kept library's path. The
    // scratch figures protect the main library's writing time and summary.
    prepare(small, smallConfig(options.seed), Options{}, smallFigures);
    Measurements::smallReading(small.path, current, figures);
    const Measurements::Chosen chosen = Measurements::model(people, current, figures);
    const QHash<QString, QString> cloud = Measurements::mapping(library.path, chosen, current,
                                                                figures);
    Measurements::exportFile(chosen, cloud, current, figures);
    std::fprintf(stderr, "importer_bench: saving everyone…\n");
    Measurements::save(library.path, chosen, current, figures);
    Measurements::memory(library.path, options, figures);
    std::fprintf(stderr, "importer_bench: driving the window…\n");
    figures.stalls = WindowStalls::measure(library.path, options.runs);
    return figures;
}

// Flat keys for the first scale, the narrow library's prefixed "narrow_",
// and every scale's own object in "series" when there are several.
void printJson(const QList<Figures> &realistic, const QList<Figures> &narrow,
               const Options &options)
{
    QJsonObject all;
    QJsonArray series;
    // run() appends one entry per scale to each list it fills and returns before printing if a
    // check fails, so index i is the same scale in both. A kind that was not measured has an empty
    // list and adds no keys.
    for (qsizetype i = 0; i < options.scales.size(); ++i) {
        QJsonObject scale = i < realistic.size() ? realistic[i].json() : QJsonObject();
        const QJsonObject narrowScale = i < narrow.size() ? narrow[i].json() : QJsonObject();
        for (auto it = narrowScale.begin(); it != narrowScale.end(); ++it)
            scale.insert(QStringLiteral("narrow_") + it.key(), it.value());
        if (i == 0)
            all = scale;
        series.append(scale);
    }
    // Added after the first scale was copied, so it stands at the top level only. For scales 1 and
    // 4 the flat keys are those of scale 1, and the series holds both objects.
    all.insert(QStringLiteral("runs"), options.runs);
    if (series.size() > 1)
        all.insert(QStringLiteral("series"), series);
    std::fputs(QJsonDocument(all).toJson(QJsonDocument::Indented).constData(), stdout);
}

// Stops at the first failed check: 2 for readings that differ, 3 for a window error, 4 for cloud
// identifiers that differ. The failed library's figures are printed by then, but the scaling and
// the JSON are not.
int run(const Options &options)
{
    // With --json, standard output carries the JSON alone, and the readable text moves to standard
    // error.
    std::FILE *out = options.json ? stderr : stdout;
    printMachine(options, out);
    QList<Figures> realistic, narrow;
    for (const double scale : options.scales) {
        for (const bool isNarrow : {false, true}) {
            // A given library is measured once, with every figure.
            if (!(isNarrow ? options.narrow && options.library.isEmpty() : options.realistic))
                continue;
            const QString kind = isNarrow ? QStringLiteral("narrow") : QStringLiteral("realistic");
            const Figures figures = measureLibrary(kind, scale, options);
            printFigures(figures, options, out);
            (isNarrow ? narrow : realistic).append(figures);
            if (!figures.readerAgrees) {
                std::fprintf(stderr,
                             "importer_bench: the reader's people differ from the library's\n");
                return 2;
            }
            if (!figures.threadsAgree) {
                std::fprintf(stderr, "importer_bench: the reader on one, four and every thread "
                                     "read different people\n");
                return 2;
            }
            if (!figures.list.error.isEmpty()) {
                std::fprintf(stderr, "importer_bench: %s\n", qPrintable(figures.list.error));
                return 3;
            }
            if (!figures.mapAgrees) {
                std::fprintf(stderr, "importer_bench: the Linux service's cloud identifiers "
                                     "differ from the batch look-ups'\n");
                return 4;
            }
            if (!figures.stalls.error.isEmpty()) {
                std::fprintf(stderr, "importer_bench: %s\n", qPrintable(figures.stalls.error));
                return 3;
            }
        }
    }
    for (const QList<Figures> *series : {&realistic, &narrow}) {
        if (series->size() > 1)
            printScaling(*series, out);
    }
    if (options.json)
        printJson(realistic, narrow, options);
    return 0;
}

// Built from argv and not from QCoreApplication::arguments(), since the options decide which
// application object is created and none exists yet.
QStringList argumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace

int main(int argc, char *argv[])
{
    // The engine set up as the program sets it up, so that its reader is
    // measured as it runs there.
    SqliteConnection::configureEngine();
    // A negative result means the command line was not meant for this mode; anything from 0 up is
    // the exit code. The two calls below keep the same convention.
    if (const int list = ListVisible::childRun(argc, argv); list >= 0)
        return list;
    // The face list has a measurement and a command line of its own.
    if (const int faces = FaceBench::run(argc, argv); faces >= 0)
        return faces;
    if (const int popup = PopupBench::run(argc, argv); popup >= 0)
        return popup;
    const Options options = Options::parse(argumentsOf(argc, argv));
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "importer_bench: %s\n%s", options.error.toLocal8Bit().constData(),
                     Options::usage);
        return 64;
    }
    if (options.help) {
        std::fputs(Options::usage, stdout);
        return 0;
    }
    try {
        if (options.peakRun) {
            // Nothing of the window's in the process whose memory is measured.
            QCoreApplication app(argc, argv);
            return peakRun(options.peakLibrary);
        }
        // The window is the program's own, drawn where no one sees it, by
        // Qt Quick's software renderer on the main thread as in the UI
        // tests: what drawing costs then counts in every stall.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Set only where the caller chose nothing. Both variables have to be in place before
        // QGuiApplication, which loads its platform plugin on construction.
        if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
            qputenv("QT_QUICK_BACKEND", "software");
        QQuickStyle::setStyle(QStringLiteral("Fusion"));
        QGuiApplication app(argc, argv);
        if (options.peakWindow) {
            const WindowStalls stalls = WindowStalls::measure(options.peakLibrary, 1, false);
            // The leading 0 stands where peakRun prints its bytes, so the peak is the second field
            // in both lines.
            std::printf("0 %lld %.1f\n", static_cast<long long>(PeakMemory::ownPeakKiB()),
                        stalls.wholeSaveMs);
            return stalls.error.isEmpty() ? 0 : 3;
        }
        return run(options);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "importer_bench: %s\n", error.what());
        return 1;
    }
}
