// importer_bench: the program's costs on a large synthetic Photos library,
// each next to a floor or a target. See BENCHMARKS.md for how to read it.

#include "AnsweringPhotosService.h"
#include "BenchOptions.h"
#include "ChildRun.h"
#include "Figures.h"
#include "PeakMemory.h"
#include "RawFloors.h"
#include "ResultSize.h"
#include "Stopwatch.h"

#include "CloudIdentity.h"
#include "ExportTables.h"
#include "FileSystem.h"
#include "ImporterModel.h"
#include "LocalPhotosService.h"
#include "PhotosDatabase.h"
#include "RowListModel.h"
#include "SqliteConnection.h"
#include "SyntheticLibrary.h"
#include "WendlecastFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <exception>

namespace {

// What a library "at scale 1" holds: a large real library.
SyntheticLibrary::Config configAt(double scale, quint64 seed)
{
    const auto scaled = [scale](double count) {
        return std::max<qint64>(1, qint64(count * scale));
    };
    SyntheticLibrary::Config config;
    config.assets = scaled(200'000);
    config.faces = scaled(600'000);
    config.persons = scaled(2'000);
    config.namedPersons = scaled(500);
    config.namedFaceShare = 0.64;
    config.petShare = 0.08;
    config.hiddenPersonShare = 0.03;
    config.mergedShare = 0.03;
    config.hiddenShare = 0.05;
    config.groupPhotoShare = 0.15;
    config.cloudShare = 0.9;
    config.seed = seed;
    config.schema = SyntheticLibrary::Schema::modern;
    return config;
}

QSet<QString> probed(const QString &database, const QString &table)
{
    sqlite3 *handle = nullptr;
    sqlite3_open_v2((FileSystem::fileUrl(database) + "?mode=ro").constData(), &handle,
                    SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    const SqliteConnection connection(handle);
    return PhotosDatabase::columns(connection.get(), table);
}

QStringList photoList(const QList<ImporterModel::Row> &rows)
{
    QStringList photos;
    for (const ImporterModel::Row &row : rows)
        photos += row.person.photos;
    return photos;
}

QStringList distinct(const QStringList &photos)
{
    QStringList unique;
    QSet<QString> seen;
    seen.reserve(photos.size());
    for (const QString &photo : photos) {
        if (!seen.contains(photo)) {
            seen.insert(photo);
            unique.append(photo);
        }
    }
    return unique;
}

// The reader must agree with what was written, or its timings mean nothing.
bool agrees(const QList<ApplePerson> &people, const SyntheticLibrary::Summary &summary)
{
    if (people.size() != summary.listedPhotos.size())
        return false;
    for (const ApplePerson &person : people) {
        if (summary.listedPhotos.value(person.id, -1) != person.photos.size())
            return false;
    }
    return true;
}

// Rows from the fewest photos up until `target` distinct photos with a cloud
// identifier are in: an export of many names, as a user who ticks most of
// a library makes.
QList<ImporterModel::Row> rowsForPhotos(const QList<ImporterModel::Row> &rows,
                                        const QHash<QString, QString> &cloud, qint64 target,
                                        qint64 &photos)
{
    QList<ImporterModel::Row> picked;
    QSet<QString> seen;
    for (auto it = rows.crbegin(); it != rows.crend() && seen.size() < target; ++it) {
        picked.prepend(*it);
        for (const QString &photo : it->person.photos) {
            if (cloud.contains(photo))
                seen.insert(photo);
        }
    }
    photos = seen.size();
    return picked;
}

void measureReading(const QString &library, const Options &options, Figures &figures)
{
    const QString database = SyntheticLibrary::databasePath(library);
    const QByteArray query = PhotosDatabase::query(
        probed(database, QStringLiteral("ZDETECTEDFACE")),
        probed(database, QStringLiteral("ZPERSON")));
    figures.queryRows = RawFloors::stepQuery(database, query);
    QList<ApplePerson> people = PhotosDatabase::people(library);
    // A page cache that holds the whole file: the best any cache setting gives.
    const qint64 wholeFileKiB = figures.databaseBytes / 1024 + 1024;
    std::vector<double> reader;
    std::vector<double> floor;
    std::vector<double> cachedFloor;
    std::vector<QList<ApplePerson>> kept; // freed after the runs, not inside one
    for (int run = 0; run < options.runs; ++run) {
        floor.push_back(Stopwatch::once([&] { (void)RawFloors::stepQuery(database, query); }));
        reader.push_back(Stopwatch::once([&] { kept.push_back(PhotosDatabase::people(library)); }));
        cachedFloor.push_back(
            Stopwatch::once([&] { (void)RawFloors::stepQuery(database, query, wholeFileKiB); }));
    }
    figures.peopleMs = Stopwatch::median(reader);
    figures.peopleFloorMs = Stopwatch::median(floor);
    figures.peopleCachedFloorMs = Stopwatch::median(cachedFloor);
    kept.clear();
    figures.people = people.size();
    for (const ApplePerson &person : people)
        figures.photoReferences += person.photos.size();
    figures.readerAgrees = !options.library.isEmpty() || agrees(people, figures.summary);
    if (options.readingOnly)
        return;

    // rowsFor and the derived values, every row chosen.
    QList<ImporterModel::Row> rows;
    const int quick = options.runs * 3;
    figures.rowsForMs = Stopwatch::medianKeeping(quick,
                                                 [&] { return ImporterModel::rowsFor(people); });
    rows = ImporterModel::rowsFor(people);
    ImporterModel model(PlatformServices{});
    figures.setRowsMs = Stopwatch::median(quick, [&] { model.rows()->setRows(rows); });
    model.setAll(true);
    QList<ImporterModel::Row> chosen;
    qint64 chosenPhotos = 0;
    bool all = false;
    figures.chosenMs = Stopwatch::medianKeeping(quick, [&] { return model.chosen(); });
    chosen = model.chosen();
    figures.chosenPhotosMs = Stopwatch::median(quick, [&] { chosenPhotos = model.chosenPhotos(); });
    figures.allChosenMs = Stopwatch::median(quick, [&] { all = model.allChosen(); });
    figures.chosenRows = chosen.size();
    figures.chosenPhotos = chosenPhotos;
    figures.allChosen = all;

    // The mapping as the save flow calls it: every chosen row's photos.
    const QStringList photos = photoList(chosen);
    const QStringList unique = distinct(photos);
    figures.mappingInput = photos.size();
    LocalPhotosService local(library);
    QHash<QString, QString> cloud;
    std::vector<double> mapped;
    std::vector<double> lookups;
    std::vector<QHash<QString, QString>> keptMaps;
    for (int run = 0; run < options.runs; ++run) {
        lookups.push_back(Stopwatch::once(
            [&] { figures.floorFound = RawFloors::lookUpCloudIdentifiers(database, unique); }));
        mapped.push_back(Stopwatch::once(
            [&] { keptMaps.push_back(CloudIdentity::map(local, photos, nullptr)); }));
    }
    figures.mapLocalMs = Stopwatch::median(mapped);
    figures.mapLocalFloorMs = Stopwatch::median(lookups);
    cloud = keptMaps.back();
    keptMaps.clear();
    figures.mapped = cloud.size();
    figures.distinctPhotos = unique.size();

    // The program's own overhead: a service that answers from memory.
    const qint64 fakeTarget = std::max<qint64>(1, qint64(100'000 * options.currentScale));
    const QStringList fakeIds = unique.mid(0, fakeTarget);
    AnsweringPhotosService fake;
    figures.fakeIds = fakeIds.size();
    figures.mapFakeMs = Stopwatch::medianKeeping(
        quick, [&] { return CloudIdentity::map(fake, fakeIds, nullptr); });
    figures.mapFakeAllMs = Stopwatch::medianKeeping(
        options.runs, [&] { return CloudIdentity::map(fake, photos, nullptr); });

    // The name tables and the file for a fixed number of photos.
    qint64 tablePhotos = 0;
    const QList<ImporterModel::Row> exportRows = rowsForPhotos(chosen, cloud, fakeTarget,
                                                               tablePhotos);
    ExportTables tables;
    figures.tablesMs = Stopwatch::medianKeeping(
        quick, [&] { return ExportTables::build(exportRows, cloud); });
    tables = ExportTables::build(exportRows, cloud);
    figures.tableNames = tables.tags.size();
    figures.tablePhotos = tables.distinctPhotos();
    WendlecastFile file;
    file.tags = tables.tags;
    file.kinds = tables.kinds;
    QByteArray bytes;
    figures.encodeMs = Stopwatch::medianKeeping(quick, [&] { return file.encoded(); });
    bytes = file.encoded();
    figures.fileBytes = bytes.size();
    QTemporaryDir out;
    const QString destination = out.filePath(QStringLiteral("Wendlecast from Photos.json"));
    file.write(destination); // so that every timed write replaces a file
    figures.writeMs = Stopwatch::median(quick, [&] { file.write(destination); });
    figures.tablesAndWriteMs = Stopwatch::median(quick, [&] {
        const ExportTables built = ExportTables::build(exportRows, cloud);
        WendlecastFile whole;
        whole.tags = built.tags;
        whole.kinds = built.kinds;
        whole.write(destination);
    });
}

void measureMemory(const QString &library, Figures &figures)
{
    const auto peakOf = [](const ChildRun &run) {
        return run.exitCode == 0 ? run.output.trimmed().split(' ').value(1).toLongLong() : -1;
    };
    const ChildRun idle = ChildRun::of({QStringLiteral("--peak-run"), QString()});
    const ChildRun read = ChildRun::of({QStringLiteral("--peak-run"), library});
    figures.idleKiB = peakOf(idle);
    figures.readKiB = peakOf(read);
    figures.peakAboveIdleMiB = double(figures.readKiB - figures.idleKiB) / 1024.0;
    figures.resultBytes = read.exitCode == 0
                              ? read.output.trimmed().split(' ').value(0).toLongLong()
                              : -1;
}

// Child mode: one reading (or none), then the heap size of what it returned
// and the process's peak resident size.
int peakRun(const QString &library)
{
    qint64 bytes = 0;
    if (!library.isEmpty())
        bytes = ResultSize::bytes(PhotosDatabase::people(library));
    std::printf("%lld %lld\n", static_cast<long long>(bytes),
                static_cast<long long>(PeakMemory::ownPeakKiB()));
    return 0;
}

int runScale(double scale, const Options &options, QList<Figures> &series)
{
    Options current = options;
    current.currentScale = scale;
    Figures figures;
    figures.scale = scale;

    QTemporaryDir home;
    QString library = options.library;
    if (library.isEmpty()) {
        if (!home.isValid()) {
            std::fprintf(stderr, "importer_bench: no temporary folder\n");
            return 1;
        }
        library = options.keep.isEmpty()
                      ? home.filePath(QStringLiteral("Photos Library.photoslibrary"))
                      : options.keep;
        const SyntheticLibrary::Config config = configAt(scale, options.seed);
        figures.generateMs = Stopwatch::once(
            [&] { figures.summary = SyntheticLibrary::write(library, config); });
    }
    figures.databaseBytes = QFileInfo(SyntheticLibrary::databasePath(library)).size();

    measureReading(library, current, figures);
    if (!options.readingOnly)
        measureMemory(library, figures);
    printFigures(figures, options);
    series.append(figures);
    if (!figures.readerAgrees) {
        std::fprintf(stderr, "importer_bench: the reader's people differ from the library's\n");
        return 2;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const Options options = Options::parse(app.arguments());
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "importer_bench: %s\n%s", qPrintable(options.error), Options::usage);
        return 64;
    }
    if (options.help) {
        std::fputs(Options::usage, stdout);
        return 0;
    }
    try {
        if (options.peakRun)
            return peakRun(options.peakLibrary);

        printMachine(options);
        QList<Figures> series;
        for (const double scale : options.scales) {
            if (const int failed = runScale(scale, options, series))
                return failed;
        }
        if (series.size() > 1)
            printScaling(series);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "importer_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
