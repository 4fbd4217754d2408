#include "Measurements.h"

#include "AnsweringPhotosService.h"
#include "ChildRun.h"
#include "InListPhotosService.h"
#include "OsCache.h"
#include "RawFloors.h"
#include "SpinUntil.h"
#include "Stopwatch.h"

#include "ChosenPhotos.h"
#include "CloudIdentity.h"
#include "ExportTables.h"
#include "FileSystem.h"
#include "ImporterModel.h"
#include "ImporterRow.h"
#include "LocalPhotosService.h"
#include "NumberedRows.h"
#include "OneQueryReader.h"
#include "PhotosDatabase.h"
#include "PhotosSchema.h"
#include "ReadFlow.h"
#include "RowListModel.h"
#include "SaveFlow.h"
#include "SqliteConnection.h"
#include "SyntheticLibrary.h"
#include "TextSet.h"
#include "WendlecastFile.h"
#include "WriteGate.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <vector>

namespace Measurements {

namespace {

QSet<QString> probed(const QString &database, const QString &table)
{
    return PhotosSchema::columns(SqliteConnection::openReadOnly(database, false).get(), table);
}

// The one query of the reader as it stood before it read each table on its
// own: the floor every reader is measured against.
QByteArray oneQuery(const QString &database)
{
    return OneQueryReader::query(probed(database, QStringLiteral("ZDETECTEDFACE")),
                                 probed(database, QStringLiteral("ZPERSON")));
}

// The three table scans with the face table's own link columns.
qint64 scanTables(const QString &database)
{
    const QSet<QString> face = probed(database, QStringLiteral("ZDETECTEDFACE"));
    const bool modern = face.contains(QStringLiteral("ZPERSONFORFACE"));
    return RawFloors::scanTables(database, modern ? "ZPERSONFORFACE" : "ZPERSON",
                                 face.contains(QStringLiteral("ZASSETFORFACE")) ? "ZASSETFORFACE"
                                                                                : "ZASSET");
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
QList<ImporterRow> rowsForPhotos(const QList<ImporterRow> &rows,
                                 const QHash<QString, QString> &cloud, qint64 target)
{
    QList<ImporterRow> picked;
    TextSet seen;
    for (auto it = rows.crbegin(); it != rows.crend() && seen.size() < target; ++it) {
        picked.prepend(*it);
        for (const QString &photo : it->person.photos) {
            if (cloud.contains(photo))
                seen.insert(photo);
        }
    }
    return picked;
}

// Cloud identifiers of 64 characters, as iCloud Photos gives them on a Mac,
// each made from the photo's own so that they stay distinct.
QHash<QString, QString> longIdentifiers(const QHash<QString, QString> &cloud)
{
    QHash<QString, QString> longer;
    longer.reserve(cloud.size());
    for (auto it = cloud.cbegin(); it != cloud.cend(); ++it)
        longer.insert(it.key(), (it.value() + QLatin1Char(':') + it.key()).left(64));
    return longer;
}

// Every row of `rows` chosen, with `cloud` as the mapping's answer: what
// the name tables are built from.
struct TablesInput {
    NumberedRows rows;
    QList<qsizetype> places;
    ChosenPhotos photos;

    TablesInput(const QList<ImporterRow> &all, const QHash<QString, QString> &cloud)
        : rows(NumberedRows::from(all))
        , places(everyPlace(rows))
        , photos(rows, places)
    {
        QList<std::optional<QString>> answers;
        answers.reserve(photos.size());
        for (const QString &photo : photos.identifiers()) {
            const auto found = cloud.constFind(photo);
            answers.append(found == cloud.cend() ? std::nullopt : std::optional(*found));
        }
        photos.setCloudIdentifiers(std::move(answers));
    }

    static QList<qsizetype> everyPlace(const NumberedRows &rows)
    {
        QList<qsizetype> places(rows.rows.size());
        std::iota(places.begin(), places.end(), 0);
        return places;
    }

    [[nodiscard]] ExportTables tables() const { return ExportTables::build(rows, places, photos); }
};

WendlecastFile fileOf(const TablesInput &input)
{
    ExportTables tables = input.tables();
    WendlecastFile file;
    file.tags = std::move(tables.tags);
    file.kinds = std::move(tables.kinds);
    return file;
}

// A cold run: the library's pages leave the OS cache first, and what is
// left of them is noted, so a cache that ignored the request shows.
double cold(const QString &database, Figures &figures, const std::function<void()> &work)
{
    OsCache::evict(database);
    const qint64 left = OsCache::residentBytes(database);
    if (figures.databaseBytes > 0 && left >= 0)
        figures.residentAfterEviction = std::max(figures.residentAfterEviction,
                                                 double(left) / double(figures.databaseBytes));
    return Stopwatch::once(work);
}

// A change of the selection as the list makes it, and the three counts the
// list reads after it, which is what one change costs the main thread. Then,
// untimed there, the events run until the photo count has settled (a large
// change is counted on a worker), and how long that took goes to `settled`.
double selectionChange(ImporterModel &model, const std::function<void()> &change,
                       std::vector<double> *settled = nullptr)
{
    QElapsedTimer since;
    since.start();
    const double ms = Stopwatch::once([&] {
        change();
        volatile qint64 seen = model.chosenCount() + model.chosenPhotos()
                               + (model.allChosen() ? 1 : 0);
        (void)seen;
    });
    const RowListModel &list = *model.rows();
    if (!spinUntil([&] { return list.chosenPhotoCountSettled(); }, 60000))
        throw std::runtime_error("the photo count never settled");
    if (settled)
        settled->push_back(double(since.nsecsElapsed()) / 1e6);
    return ms;
}

void selectionChanges(ImporterModel &model, const Options &options, Figures &figures)
{
    RowListModel &list = *model.rows();
    const QList<ImporterRow> &rows = model.rows()->rowList();
    if (rows.isEmpty())
        return;
    // The row with the most photos: the dearest tick.
    const auto largest = std::max_element(
        rows.cbegin(), rows.cend(), [](const auto &a, const auto &b) {
            return a.person.photos.size() < b.person.photos.size();
        });
    const int row = int(largest - rows.cbegin());
    figures.tickRowPhotos = largest->person.photos.size();
    const QString name = largest->name;
    std::vector<double> ticks, tickSettled, selectAll, unselectAll, keystrokes;
    for (int run = 0; run < options.runs * 3; ++run) {
        ticks.push_back(selectionChange(
            model, [&] { list.setInclude(row, false); }, &tickSettled));
        ticks.push_back(selectionChange(
            model, [&] { list.setInclude(row, true); }, &tickSettled));
        unselectAll.push_back(selectionChange(model, [&] { model.setAll(false); }));
        selectAll.push_back(selectionChange(model, [&] { model.setAll(true); }));
        keystrokes.push_back(selectionChange(model, [&] { list.setName(row, name + u'x'); }));
        keystrokes.push_back(selectionChange(model, [&] { list.setName(row, name); }));
    }
    figures.tickMs = Stopwatch::median(ticks);
    figures.tickWorstMs = *std::max_element(ticks.cbegin(), ticks.cend());
    figures.tickSettledMs = Stopwatch::median(tickSettled);
    figures.selectAllMs = Stopwatch::median(selectAll);
    figures.unselectAllMs = Stopwatch::median(unselectAll);
    figures.keystrokeMs = Stopwatch::median(keystrokes);
}

} // namespace

QList<ApplePerson> reading(const QString &library, const Options &options, Figures &figures)
{
    const QString database = SyntheticLibrary::databasePath(library);
    figures.databaseBytes = QFileInfo(database).size();
    const QByteArray query = oneQuery(database);
    figures.queryRows = RawFloors::stepQuery(database, query);
    QList<ApplePerson> people = PhotosDatabase::people(library);
    // A page cache that holds the whole file: the best any cache setting gives.
    const qint64 wholeFileKiB = figures.databaseBytes / 1024 + 1024;
    std::vector<double> reader, floor, cachedFloor, scans, readerCold, floorCold, scansCold;
    std::vector<double> one, oneCold, four, fourCold;
    const auto onThreads = [&](int threads) {
        return PhotosDatabase::numberedPeople(library, threads).people;
    };
    figures.threads = std::max(1, QThread::idealThreadCount() - 1); // as the reader picks
    figures.threadsAgree = onThreads(1) == people && onThreads(4) == people;
    std::vector<QList<ApplePerson>> kept; // freed after the runs, not inside one
    // Interleaved run by run, so that a change in the machine's load moves
    // every figure alike and the ratios hold.
    for (int run = 0; run < options.runs; ++run) {
        floor.push_back(Stopwatch::once([&] { (void)RawFloors::stepQuery(database, query); }));
        reader.push_back(Stopwatch::once([&] { kept.push_back(PhotosDatabase::people(library)); }));
        cachedFloor.push_back(
            Stopwatch::once([&] { (void)RawFloors::stepQuery(database, query, wholeFileKiB); }));
        scans.push_back(Stopwatch::once([&] { (void)scanTables(database); }));
        floorCold.push_back(
            cold(database, figures, [&] { (void)RawFloors::stepQuery(database, query); }));
        scansCold.push_back(cold(database, figures, [&] { (void)scanTables(database); }));
        readerCold.push_back(
            cold(database, figures, [&] { kept.push_back(PhotosDatabase::people(library)); }));
        one.push_back(Stopwatch::once([&] { kept.push_back(onThreads(1)); }));
        four.push_back(Stopwatch::once([&] { kept.push_back(onThreads(4)); }));
        oneCold.push_back(cold(database, figures, [&] { kept.push_back(onThreads(1)); }));
        fourCold.push_back(cold(database, figures, [&] { kept.push_back(onThreads(4)); }));
    }
    figures.peopleMs = Stopwatch::median(reader);
    figures.peopleFloorMs = Stopwatch::median(floor);
    figures.peopleCachedFloorMs = Stopwatch::median(cachedFloor);
    figures.peopleColdMs = Stopwatch::median(readerCold);
    figures.peopleFloorColdMs = Stopwatch::median(floorCold);
    figures.scanFloorMs = Stopwatch::median(scans);
    figures.scanFloorColdMs = Stopwatch::median(scansCold);
    figures.peopleOneThreadMs = Stopwatch::median(one);
    figures.peopleOneThreadColdMs = Stopwatch::median(oneCold);
    figures.peopleFourThreadsMs = Stopwatch::median(four);
    figures.peopleFourThreadsColdMs = Stopwatch::median(fourCold);
    kept.clear();
    figures.people = people.size();
    for (const ApplePerson &person : people) {
        figures.photoReferences += person.photos.size();
        figures.peopleWithFace += person.faces.isEmpty() ? 0 : 1;
    }
    figures.readerAgrees = !options.library.isEmpty() || agrees(people, figures.summary);
    return people;
}

void smallReading(const QString &library, const Options &options, Figures &figures)
{
    const QString database = SyntheticLibrary::databasePath(library);
    const QByteArray query = oneQuery(database);
    // Far below a millisecond's resolution of the machine's noise: many
    // runs, and a floor beside them that moves with the load as they do.
    const int runs = options.runs * 9;
    std::vector<double> warm, coldRuns, floor, floorCold;
    std::vector<QList<ApplePerson>> kept;
    kept.reserve(std::size_t(runs) * 2);
    Figures ignored;
    for (int run = 0; run < runs; ++run) {
        floor.push_back(Stopwatch::once([&] { (void)RawFloors::stepQuery(database, query); }));
        warm.push_back(Stopwatch::once([&] { kept.push_back(PhotosDatabase::people(library)); }));
        coldRuns.push_back(
            cold(database, ignored, [&] { kept.push_back(PhotosDatabase::people(library)); }));
        floorCold.push_back(
            cold(database, ignored, [&] { (void)RawFloors::stepQuery(database, query); }));
    }
    figures.smallPeopleMs = Stopwatch::median(warm);
    figures.smallPeopleColdMs = Stopwatch::median(coldRuns);
    figures.smallFloorMs = Stopwatch::median(floor);
    figures.smallFloorColdMs = Stopwatch::median(floorCold);
}

Chosen model(const QList<ApplePerson> &people, const Options &options, Figures &figures)
{
    const int quick = options.runs * 3;
    figures.rowsForMs = Stopwatch::medianKeeping(quick, [&] { return ReadFlow::rowsFor(people); });
    const QList<ImporterRow> rows = ReadFlow::rowsFor(people);
    ImporterModel model(PlatformServices{});
    // The list taking rows it has to number itself, as the tests hand them over.
    figures.setRowsMs = Stopwatch::median(quick, [&] {
        [[maybe_unused]] const NumberedRows old = model.rows()->setNumberedRows(
            NumberedRows::from(rows));
    });
    // What the main thread does with a reading: the rows come numbered from
    // the worker, and the rows handed back are freed elsewhere.
    const NumberedRows numbered = NumberedRows::from(rows);
    std::vector<NumberedRows> handedBack;
    handedBack.reserve(std::size_t(quick));
    figures.applyRowsMs = Stopwatch::median(
        quick, [&] { handedBack.push_back(model.rows()->setNumberedRows(numbered)); });
    handedBack.clear();
    model.setAll(true);
    qint64 chosenPhotos = 0;
    bool all = false;
    figures.chosenMs = Stopwatch::medianKeeping(quick, [&] { return model.chosen(); });
    figures.chosenPhotosMs = Stopwatch::median(quick, [&] { chosenPhotos = model.chosenPhotos(); });
    figures.allChosenMs = Stopwatch::median(quick, [&] { all = model.allChosen(); });
    figures.chosenRows = model.chosenCount();
    figures.chosenPhotos = chosenPhotos;
    figures.allChosen = all;
    selectionChanges(model, options, figures);
    return {model.rows()->numberedRows(), model.chosenPlaces()};
}

QHash<QString, QString> mapping(const QString &library, const Chosen &chosen,
                                const Options &options, Figures &figures)
{
    // As the save flow calls it: each distinct chosen photo once.
    const QString database = SyntheticLibrary::databasePath(library);
    const ChosenPhotos photos(chosen.rows, chosen.places);
    const QStringList &unique = photos.identifiers();
    figures.mappingInput = 0;
    for (const qsizetype place : chosen.places)
        figures.mappingInput += chosen.rows.rows.at(place).person.photos.size();
    figures.distinctPhotos = unique.size();
    LocalPhotosService local(library);
    InListPhotosService inLists(database);
    std::vector<double> mapped, lookups, asBefore;
    std::vector<QList<std::optional<QString>>> keptMaps;
    for (int run = 0; run < options.runs; ++run) {
        lookups.push_back(Stopwatch::once(
            [&] { figures.floorFound = RawFloors::lookUpCloudIdentifiers(database, unique); }));
        mapped.push_back(Stopwatch::once(
            [&] { keptMaps.push_back(CloudIdentity::map(local, unique, nullptr)); }));
        asBefore.push_back(Stopwatch::once(
            [&] { keptMaps.push_back(CloudIdentity::map(inLists, unique, nullptr)); }));
    }
    figures.mapLocalMs = Stopwatch::median(mapped);
    figures.mapLocalFloorMs = Stopwatch::median(lookups);
    figures.mapInListsMs = Stopwatch::median(asBefore);
    // Both services must give the same answer, or the ratio means nothing.
    const QList<std::optional<QString>> answers = keptMaps.at(keptMaps.size() - 2);
    figures.mapAgrees = answers == keptMaps.back();
    keptMaps.clear();
    QHash<QString, QString> cloud;
    cloud.reserve(unique.size());
    for (qsizetype i = 0; i < unique.size(); ++i) {
        if (answers.at(i))
            cloud.insert(unique.at(i), *answers.at(i));
    }
    figures.mapped = cloud.size();

    // The program's own overhead: a service that answers from memory.
    const int quick = options.runs * 3;
    const qint64 fakeTarget = std::max<qint64>(1, qint64(100'000 * options.currentScale));
    const QStringList fakeIds = unique.mid(0, fakeTarget);
    AnsweringPhotosService fake;
    figures.fakeIds = fakeIds.size();
    figures.mapFakeMs = Stopwatch::medianKeeping(
        quick, [&] { return CloudIdentity::map(fake, fakeIds, nullptr); });
    figures.mapFakeAllMs = Stopwatch::medianKeeping(
        options.runs, [&] { return CloudIdentity::map(fake, unique, nullptr); });
    return cloud;
}

void exportFile(const Chosen &chosen, const QHash<QString, QString> &cloud, const Options &options,
                Figures &figures)
{
    // The name tables and the file for a fixed number of photos.
    const int quick = options.runs * 3;
    const qint64 target = std::max<qint64>(1, qint64(100'000 * options.currentScale));
    QList<ImporterRow> all;
    for (const qsizetype place : chosen.places)
        all.append(chosen.rows.rows.at(place));
    const TablesInput input(rowsForPhotos(all, cloud, target), cloud);
    figures.tablesMs = Stopwatch::medianKeeping(quick, [&] { return input.tables(); });
    const ExportTables tables = input.tables();
    figures.tableNames = tables.tags.size();
    figures.tablePhotos = tables.distinctPhotos;

    const WendlecastFile file = fileOf(input);
    figures.encodeMs = Stopwatch::medianKeeping(quick, [&] { return file.encoded(); });
    figures.fileBytes = file.encoded().size();
    const TablesInput longInput(rowsForPhotos(all, cloud, target), longIdentifiers(cloud));
    const WendlecastFile longFile = fileOf(longInput);
    figures.longEncodeMs = Stopwatch::medianKeeping(quick, [&] { return longFile.encoded(); });
    figures.longFileBytes = longFile.encoded().size();
    figures.encodeMbPerS = double(figures.longFileBytes) / 1e6 / (figures.longEncodeMs / 1e3);

    QTemporaryDir out;
    const QString destination = out.filePath(SaveFlow::proposedFileName());
    file.write(destination); // so that every timed write replaces a file
    figures.writeMs = Stopwatch::median(quick, [&] { file.write(destination); });
    figures.tablesAndWriteMs = Stopwatch::median(quick, [&] { fileOf(input).write(destination); });
}

void save(const QString &library, const Chosen &chosen, const Options &options, Figures &figures)
{
    const QString database = SyntheticLibrary::databasePath(library);
    const auto shared = std::make_shared<LocalPhotosService>(library);
    LocalPhotosService &service = *shared;
    QTemporaryDir out;
    const QString destination = out.filePath(SaveFlow::proposedFileName());
    const auto wanted = std::make_shared<WriteGate>();
    // As the window waits for it: until the outcome is there. The save's
    // tables are freed after that on another worker, which is let finish
    // outside the timed part so that it slows down nothing that follows.
    const auto saveAll = [&] {
        return SaveFlow::start(shared, chosen.rows, chosen.places, destination, wanted).result();
    };
    const auto freed = [] {
        QThreadPool::globalInstance()->waitForDone();
    };
    std::vector<double> warm, coldRuns, photosStage, mapStage, tablesStage, encodeStage, writeStage;
    for (int run = 0; run < options.runs; ++run) {
        SaveFlow::Outcome outcome;
        warm.push_back(Stopwatch::once([&] { outcome = saveAll(); }));
        freed();
        if (const auto *saved = std::get_if<SaveFlow::Saved>(&outcome)) {
            figures.saveNames = saved->names;
            figures.savePhotos = saved->photos;
            figures.saveUnmatched = saved->unmatched;
        }
        coldRuns.push_back(cold(database, figures, [&] { outcome = saveAll(); }));
        freed();

        // The same steps one by one, warm.
        std::optional<ChosenPhotos> photos;
        photosStage.push_back(Stopwatch::once([&] { photos.emplace(chosen.rows, chosen.places); }));
        QList<std::optional<QString>> answers;
        mapStage.push_back(Stopwatch::once(
            [&] { answers = CloudIdentity::map(service, photos->identifiers(), nullptr); }));
        photos->setCloudIdentifiers(std::move(answers));
        ExportTables tables;
        tablesStage.push_back(Stopwatch::once(
            [&] { tables = ExportTables::build(chosen.rows, chosen.places, *photos); }));
        WendlecastFile file;
        file.tags = std::move(tables.tags);
        file.kinds = std::move(tables.kinds);
        QByteArray bytes;
        encodeStage.push_back(Stopwatch::once([&] { bytes = file.encoded(); }));
        figures.saveFileBytes = bytes.size();
        writeStage.push_back(
            Stopwatch::once([&] { FileSystem::writeAtomically(destination, bytes); }));
    }
    if (!options.saveCopy.isEmpty()) {
        QFile::remove(options.saveCopy);
        if (!QFile::copy(destination, options.saveCopy))
            throw std::runtime_error("cannot copy the saved file to "
                                     + options.saveCopy.toStdString());
    }
    figures.saveWarmMs = Stopwatch::median(warm);
    figures.saveColdMs = Stopwatch::median(coldRuns);
    figures.savePhotosStageMs = Stopwatch::median(photosStage);
    figures.saveMapStageMs = Stopwatch::median(mapStage);
    figures.saveTablesStageMs = Stopwatch::median(tablesStage);
    figures.saveEncodeStageMs = Stopwatch::median(encodeStage);
    figures.saveWriteStageMs = Stopwatch::median(writeStage);
}

void memory(const QString &library, const Options &options, Figures &figures)
{
    const auto field = [](const ChildRun &run, int which) {
        return run.exitCode == 0 ? run.output.trimmed().split(' ').value(which).toLongLong() : -1;
    };
    const ChildRun idle = ChildRun::of({QStringLiteral("--peak-run"), QString()});
    const ChildRun read = ChildRun::of({QStringLiteral("--peak-run"), library});
    figures.idleKiB = field(idle, 1);
    figures.readKiB = field(read, 1);
    figures.peakAboveIdleMiB = double(figures.readKiB - figures.idleKiB) / 1024.0;
    figures.resultBytes = field(read, 0);
    if (!options.baseline.isEmpty()) {
        const ChildRun before = ChildRun::of({QStringLiteral("--peak-run"), library},
                                             options.baseline);
        figures.baselineReadKiB = field(before, 1);
        figures.baselineResultBytes = field(before, 0);
    }
}

} // namespace Measurements
