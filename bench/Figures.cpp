/*
 * Turns measured figures into a Markdown report and a JSON object; nothing is measured here but
 * the load average. printMachine writes the title and the machine, printFigures one section with a
 * table for one library, and printScaling a table of growth over several libraries. The ratios and
 * verdicts are worked out while printing, from the members of one Figures, and most targets are
 * judged only at the scale they were set for. Figures that were not measured are mostly told by a
 * zero, which leaves out their rows or keys. The JSON comes from tables that pair a key with a
 * pointer to a member, so a new figure needs an entry there as well as a row in the report.
 */
#include "Figures.h"

#include <QFile>
#include <QSysInfo>
#include <QtGlobal>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

namespace {

// Writes a whole number with commas between its thousands, for the report only; the JSON carries
// plain numbers.
std::string grouped(qint64 value)
{
    // Built back to front, three digits between commas.
    char text[32];
    // The longest value has 19 digits, 6 commas, a sign and the closing zero, 27 characters, so 32
    // are enough.
    char *at = text + sizeof text;
    *--at = 0;
    unsigned long long rest = static_cast<unsigned long long>(value < 0 ? -value : value);
    int digits = 0;
    // The body runs at least once, so 0 gives "0". For 1234567 it sets down 7, 6 and 5, then a
    // comma before the 4 as three digits are done, and another before the 1 after six: 1,234,567.
    do {
        if (digits > 0 && digits % 3 == 0)
            *--at = ',';
        *--at = char('0' + rest % 10);
        rest /= 10;
        ++digits;
    } while (rest > 0);
    if (value < 0)
        *--at = '-';
    // The text is copied into the returned string before the buffer goes out of scope.
    return at;
}

// Short times keep three decimals so that they do not shrink to 0.0: 0.0421 gives "0.042 ms",
// while 123.46 gives "123.5 ms".
std::string ms(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, value < 10 ? "%.3f ms" : "%.1f ms", value);
    return text;
}

// Takes bytes. Figures held in KiB have to be multiplied by 1024 first, as the callers do with the
// peaks.
std::string mib(double bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", bytes / (1024.0 * 1024.0));
    return text;
}

std::string ratio(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f×", value);
    return text;
}

const char *verdict(bool met)
{
    return met ? "met" : "**missed**";
}

// One table row: what, median, against, ratio, target, verdict.
class Table {
public:
    // A table lives as long as its object: the heading goes out here, and the destructor adds the
    // blank line that ends a table in Markdown. Nothing else may be written to the same file in
    // between.
    explicit Table(std::FILE *out)
        : m_out(out)
    {
        std::fprintf(m_out, "| What | Median | Against | Ratio | Target | Verdict |\n");
        std::fprintf(m_out, "|---|---:|---:|---:|---|---|\n");
    }
    ~Table() { std::fprintf(m_out, "\n"); }
    // A copy would write the closing blank line a second time.
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;

    // The cells come in the order of the heading, and those left out stay empty. The texts go out
    // as they are, so a `|` in one would start another cell.
    void row(const std::string &what, const std::string &median, const std::string &against = {},
             const std::string &ratioText = {}, const std::string &target = {},
             const std::string &met = {}) const
    {
        std::fprintf(m_out, "| %s | %s | %s | %s | %s | %s |\n", what.c_str(), median.c_str(),
                     against.c_str(), ratioText.c_str(), target.c_str(), met.c_str());
    }

private:
    // Borrowed: the caller opens and closes it, and it has to outlive the table.
    std::FILE *m_out;
};

// Absolute targets are set for the library at scale 1.
std::string atScaleOne(const Figures &figures, bool met)
{
    // The comparison is exact, which works because 1 has an exact value as a double. At other
    // scales `met` is not shown at all.
    return figures.scale == 1.0 ? verdict(met) : "(target is for ×1)";
}

QByteArray cpuModel()
{
    QFile info(QStringLiteral("/proc/cpuinfo"));
    if (!info.open(QIODevice::ReadOnly))
        return "unknown";
    // The file repeats its entry for each processor, so the first match is enough. Where the
    // kernel writes no such line, the answer is "unknown".
    for (const QByteArray &line : info.readAll().split('\n')) {
        if (line.startsWith("model name"))
            return line.mid(line.indexOf(':') + 1).trimmed();
    }
    return "unknown";
}

QByteArray memoryTotal()
{
    QFile info(QStringLiteral("/proc/meminfo"));
    if (!info.open(QIODevice::ReadOnly))
        return "unknown";
    // The first line is the total: "MemTotal:       32768000 kB" becomes "32768000 kB".
    const QByteArray first = info.readLine().simplified();
    return first.mid(first.indexOf(':') + 1).trimmed();
}

} // namespace

namespace {

std::string loadAverage()
{
    QFile info(QStringLiteral("/proc/loadavg"));
    if (!info.open(QIODevice::ReadOnly))
        return "unknown";
    // The line holds five fields, of which the first three are the averages: "0.52 0.58 0.59 1/467
    // 12345" gives "0.52 0.58 0.59".
    return info.readLine().split(' ').mid(0, 3).join(' ').toStdString();
}

std::string mbPerS(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.0f MB/s", value);
    return text;
}

// The stall targets: a frame at ×1, and never three frames at ×4.
std::string stallVerdict(const Figures &f, double stallMs)
{
    // Both limits are inclusive, and a scale other than these two gets no verdict. The callers
    // pass the worst run, so a single long stall misses the target.
    if (f.scale == 1.0)
        return verdict(stallMs <= 16);
    if (f.scale == 4.0)
        return verdict(stallMs <= 50);
    return "(targets are for ×1 and ×4)";
}

void printLibrary(const Figures &f, const Options &options, std::FILE *out)
{
    const auto &s = f.summary;
    std::fprintf(out, "## Scale ×%g, %s library\n\n", f.scale, qPrintable(f.library));
    // No path means that the library was generated, and its make-up is known from the summary. For
    // a library given by path, only the path and the size are printed.
    if (options.library.isEmpty()) {
        std::fprintf(out,
                     "Library: %s photos, %s faces, %s persons (%s named, %s pets, %s merged, "
                     "%s shown less), %s hidden or trashed photos, %s hidden or trashed faces, "
                     "%s group photos; written in %s, %s.\n\n",
                     grouped(s.assets).c_str(), grouped(s.faces).c_str(),
                     grouped(s.persons).c_str(), grouped(s.namedPersons).c_str(),
                     grouped(s.pets).c_str(), grouped(s.mergedPersons).c_str(),
                     grouped(s.hiddenPersons).c_str(), grouped(s.hiddenOrTrashedAssets).c_str(),
                     grouped(s.hiddenOrTrashedFaces).c_str(), grouped(s.groupPhotos).c_str(),
                     ms(f.generateMs).c_str(), mib(double(f.databaseBytes)).c_str());
    } else {
        std::fprintf(out, "Library: %s (%s).\n\n", qPrintable(options.library),
                     mib(double(f.databaseBytes)).c_str());
    }
    // `residentAfterEviction` is a share from 0 to 1, hence the factor of 100. The load average is
    // read while this is printed, so it is that of the time after the measuring.
    std::fprintf(
        out,
        "Read: %s query rows into %s people with %s photo references, %s of them "
        "with a face; the reader %s the generator. After each eviction at most "
        "%.1f %% of the file was still cached. Load average over the last 1, 5 and 15 minutes: "
        "%s.\n\n",
        grouped(f.queryRows).c_str(), grouped(f.people).c_str(), grouped(f.photoReferences).c_str(),
        grouped(f.peopleWithFace).c_str(),
        options.library.isEmpty() ? (f.readerAgrees ? "agrees with" : "DISAGREES with")
                                  : "was not checked against",
        f.residentAfterEviction * 100, loadAverage().c_str());
}

void printReading(const Figures &f, const Table &table)
{
    // Both ratios set the reader against the raw step under the same conditions, warm against warm
    // and cold against cold.
    const double warm = f.peopleMs / f.peopleFloorMs;
    const double cold = f.peopleColdMs / f.peopleFloorColdMs;
    // At scale 1 a ratio of 0.28 gives "met, stretch met", 0.33 gives "met" and 0.4 gives
    // "**missed**". The second condition on the scale keeps the stretch from being added to the
    // note that other scales get.
    const auto readingVerdict = [&f](double value) {
        return atScaleOne(f, value <= 0.35)
               + (f.scale == 1.0 && value <= 0.3 ? ", stretch met" : "");
    };
    table.row("`PhotosDatabase::people`, warm", ms(f.peopleMs), "raw step " + ms(f.peopleFloorMs),
              ratio(warm), "≤ 0.35× the floor (stretch 0.3×)", readingVerdict(warm));
    table.row("`PhotosDatabase::people`, cold", ms(f.peopleColdMs),
              "raw step " + ms(f.peopleFloorColdMs), ratio(cold),
              "≤ 0.35× the floor (stretch 0.3×)", readingVerdict(cold));
    // From here on the same reading times are set against other floors. Rows with a remark in
    // brackets as their target are for comparison and have no verdict.
    table.row("`PhotosDatabase::people`, warm", ms(f.peopleMs),
              "raw step, whole file cached " + ms(f.peopleCachedFloorMs),
              ratio(f.peopleMs / f.peopleCachedFloorMs), "(the reader's own cost)");
    table.row("`PhotosDatabase::people`, warm", ms(f.peopleMs),
              "three table scans " + ms(f.scanFloorMs), ratio(f.peopleMs / f.scanFloorMs),
              "(a reader that scans each table)");
    table.row("`PhotosDatabase::people`, cold", ms(f.peopleColdMs),
              "three table scans " + ms(f.scanFloorColdMs),
              ratio(f.peopleColdMs / f.scanFloorColdMs), "(a reader that scans each table)");
    // The scans run on one thread while the reader uses `threads` of them, so this target asks
    // what the extra threads bring.
    const auto half = [&f](double value) {
        return atScaleOne(f, value <= 0.5);
    };
    const std::string machine = std::to_string(f.threads) + " threads";
    table.row("`PhotosDatabase::people`, warm, " + machine, ms(f.peopleMs),
              "three table scans " + ms(f.scanFloorMs), ratio(f.peopleMs / f.scanFloorMs),
              "≤ 0.5× the one-thread floor", half(f.peopleMs / f.scanFloorMs));
    table.row("`PhotosDatabase::people`, cold, " + machine, ms(f.peopleColdMs),
              "three table scans " + ms(f.scanFloorColdMs),
              ratio(f.peopleColdMs / f.scanFloorColdMs), "≤ 0.5× the one-thread floor",
              half(f.peopleColdMs / f.scanFloorColdMs));
    table.row("`PhotosDatabase::people`, warm, 4 threads", ms(f.peopleFourThreadsMs),
              "three table scans " + ms(f.scanFloorMs),
              ratio(f.peopleFourThreadsMs / f.scanFloorMs), "(many Macs: 4 performance cores)");
    table.row("`PhotosDatabase::people`, cold, 4 threads", ms(f.peopleFourThreadsColdMs),
              "three table scans " + ms(f.scanFloorColdMs),
              ratio(f.peopleFourThreadsColdMs / f.scanFloorColdMs),
              "(many Macs: 4 performance cores)");
    table.row("`PhotosDatabase::people`, warm, 1 thread", ms(f.peopleOneThreadMs),
              "three table scans " + ms(f.scanFloorMs), ratio(f.peopleOneThreadMs / f.scanFloorMs),
              "(the one-thread reference)");
    table.row("`PhotosDatabase::people`, cold, 1 thread", ms(f.peopleOneThreadColdMs),
              "three table scans " + ms(f.scanFloorColdMs),
              ratio(f.peopleOneThreadColdMs / f.scanFloorColdMs), "(the one-thread reference)");
    // Zero means that the library of 16 photos was not measured, and its two rows are left out.
    // Their target refers to an earlier state that is not among the figures, so no verdict is
    // given.
    if (f.smallPeopleMs > 0) {
        table.row("`PhotosDatabase::people`, 16 photos, warm", ms(f.smallPeopleMs),
                  "raw step " + ms(f.smallFloorMs), ratio(f.smallPeopleMs / f.smallFloorMs),
                  "no slower than today");
        table.row("`PhotosDatabase::people`, 16 photos, cold", ms(f.smallPeopleColdMs),
                  "raw step " + ms(f.smallFloorColdMs),
                  ratio(f.smallPeopleColdMs / f.smallFloorColdMs), "no slower than today");
    }
}

void printListVisible(const Figures &f, const Table &table)
{
    const ListVisible::Figures &l = f.list;
    // Without a time for the list none of these figures was taken; json() leaves out their keys on
    // the same condition.
    if (l.listMs <= 0)
        return;
    const std::string machine = std::to_string(f.threads + 1) + " processors";
    table.row("window started to list visible, warm, " + machine, ms(l.listMs), "", "", "≤ 350 ms",
              atScaleOne(f, l.listMs <= 350));
    table.row("window started to list visible, cold, " + machine, ms(l.listColdMs), "", "",
              "≤ 500 ms", atScaleOne(f, l.listColdMs <= 500));
    table.row("window started to list visible, warm, 4 processors", ms(l.listFourMs));
    table.row("window started to list visible, cold, 4 processors", ms(l.listFourColdMs));
    // The second time is for a start without a library, so the ratio shows what reading in the
    // background costs the first frame.
    table.row("window started to first frame, reading begun", ms(l.firstFrameMs),
              "no library to read " + ms(l.firstFrameAloneMs),
              ratio(l.firstFrameMs / l.firstFrameAloneMs), "no later than without");
    table.row("window started to first frame, 4 processors", ms(l.firstFrameFourMs));
    // The median is judged here and the worst run only shown, unlike the stalls in printStalls(),
    // where the worst run is judged.
    table.row("longest stall, reading's end to list visible", ms(l.stallMs),
              "worst run " + ms(l.worstStallMs), "", "≤ 8 ms", atScaleOne(f, l.stallMs <= 8));
}

void printModel(const Figures &f, const Table &table)
{
    table.row("`rowsFor(people)`", ms(f.rowsForMs), "", "", "< 5 ms",
              atScaleOne(f, f.rowsForMs < 5));
    table.row("numbering + `setNumberedRows` (the rows into the list, numbering their photos)",
              ms(f.setRowsMs));
    table.row("`RowListModel::setNumberedRows` (rows numbered on the reading worker)",
              ms(f.applyRowsMs), "", "", "does not grow with the photos");
    table.row("`chosen` (" + grouped(f.chosenRows) + " rows)", ms(f.chosenMs), "", "", "< 5 ms",
              atScaleOne(f, f.chosenMs < 5));
    table.row("`chosenPhotos` (" + grouped(f.photoReferences) + " references → "
                  + grouped(f.chosenPhotos) + ")",
              ms(f.chosenPhotosMs), "", "", "< 5 ms", atScaleOne(f, f.chosenPhotosMs < 5));
    table.row(std::string("`allChosen` (") + (f.allChosen ? "true" : "false") + ")",
              ms(f.allChosenMs), "", "", "< 5 ms", atScaleOne(f, f.allChosenMs < 5));
    // These targets hold at any scale, so the verdict does not go through atScaleOne(): a single
    // change should not cost more because the library is larger.
    const auto change = [&](const std::string &what, double value) {
        table.row(what + ", with the three counts after it", ms(value), "", "", "≤ 0.1 ms",
                  verdict(value <= 0.1));
    };
    change("one tick (the row with " + grouped(f.tickRowPhotos) + " photos)", f.tickMs);
    table.row("one tick, the slowest of the runs", ms(f.tickWorstMs));
    change("Select All", f.selectAllMs);
    change("Unselect All", f.unselectAllMs);
    change("one keystroke of a rename", f.keystrokeMs);
}

void printMapping(const Figures &f, const Table &table)
{
    // Below 1 the service beats the batch look-ups: 6 ms against 20 ms is 0.30×, within the target
    // of 0.35×.
    const double mapRatio = f.mapLocalMs / f.mapInListsMs;
    const std::string what = "`CloudIdentity::map`, Linux service (" + grouped(f.mappingInput)
                             + " ids, " + grouped(f.distinctPhotos) + " distinct, "
                             + grouped(f.mapped) + " mapped)";
    table.row(what, ms(f.mapLocalMs), "one `IN (…)` per batch " + ms(f.mapInListsMs),
              ratio(mapRatio), "≤ 0.35× the batch look-ups", atScaleOne(f, mapRatio <= 0.35));
    table.row(what, ms(f.mapLocalMs), "one-statement look-ups " + ms(f.mapLocalFloorMs),
              ratio(f.mapLocalMs / f.mapLocalFloorMs));
    // Only the run over `fakeIds` photos has a target. The row after it puts the full input
    // through the same service for comparison.
    table.row("`CloudIdentity::map`, in-memory service (" + grouped(f.fakeIds) + " photos)",
              ms(f.mapFakeMs), "", "", "< 50 ms", atScaleOne(f, f.mapFakeMs < 50));
    table.row("`CloudIdentity::map`, in-memory service (all " + grouped(f.mappingInput) + " ids)",
              ms(f.mapFakeAllMs));
}

void printExport(const Figures &f, const Table &table)
{
    table.row("`ExportTables::build` (" + grouped(f.tablePhotos) + " photos, "
                  + grouped(f.tableNames) + " names)",
              ms(f.tablesMs));
    table.row("`WendlecastFile::encoded` (" + mib(double(f.fileBytes)) + ")", ms(f.encodeMs));
    // Here the third column holds the speed, not a rival time, and the speed is what is judged. It
    // does not depend on the size of the file, so the verdict is given at any scale.
    table.row("`WendlecastFile::encoded`, 64-character cloud ids (" + mib(double(f.longFileBytes))
                  + ")",
              ms(f.longEncodeMs), mbPerS(f.encodeMbPerS), "", "≥ 300 MB/s",
              verdict(f.encodeMbPerS >= 300));
    table.row("`WendlecastFile::write`, replacing the file", ms(f.writeMs));
    // The target covers both steps together, so neither the build nor the write has a verdict of
    // its own above.
    table.row("name tables + file, together", ms(f.tablesAndWriteMs), "", "", "< 1 s",
              atScaleOne(f, f.tablesAndWriteMs < 1000));
}

void printSave(const Figures &f, const Table &table)
{
    const std::string what = "the save of every chosen row, Linux service ("
                             + grouped(f.distinctPhotos) + " photos → " + grouped(f.saveNames)
                             + " names, " + grouped(f.savePhotos) + " cloud ids, "
                             + mib(double(f.saveFileBytes)) + ")";
    // The limit grows with the library, 300 ms at ×1 and 1500 ms at ×5. At other scales the cell
    // stays empty. Only the warm save is judged.
    const char *saveVerdict = f.scale == 1   ? verdict(f.saveWarmMs <= 300)
                              : f.scale == 5 ? verdict(f.saveWarmMs <= 1500)
                                             : "";
    table.row(what + ", warm", ms(f.saveWarmMs), "", "", "≤ 300 ms at ×1, ≤ 1.5 s at ×5",
              saveVerdict);
    table.row(what + ", cold", ms(f.saveColdMs));
    // The rows that start with "…" are the stages of this save, in the order in which the data
    // passes through them.
    table.row("… the distinct chosen photos, by number", ms(f.savePhotosStageMs));
    table.row("… `CloudIdentity::map`, Linux service", ms(f.saveMapStageMs));
    table.row("… `ExportTables::build`", ms(f.saveTablesStageMs));
    table.row("… `WendlecastFile::encoded`", ms(f.saveEncodeStageMs));
    table.row("… the atomic write", ms(f.saveWriteStageMs));
    // A peak of 0 means that the window's save was not run, and both of its rows are left out. The
    // peak is judged at ×5 only, where the limit is 576 * 1024 = 589824 KiB.
    if (f.windowPeakKiB != 0) {
        table.row("the window: `save()` of everyone to the saved screen, one run",
                  ms(f.windowSaveMs));
        table.row("peak resident of the window: reading, then saving everyone",
                  mib(double(f.windowPeakKiB) * 1024), "", "", "≤ 576 MiB at ×5",
                  f.scale == 5 ? verdict(f.windowPeakKiB <= 576 * 1024) : "");
    }
}

void printMemory(const Figures &f, const Table &table)
{
    const double readBytes = double(f.readKiB) * 1024;
    const double idleBytes = double(f.idleKiB) * 1024;
    // Taking off the idle process leaves what the reading added. A peak of 150 MiB over an idle 30
    // MiB, with a result of 60 MiB, gives 120 / 60 = 2.00×: the reading needed room for its result
    // twice over.
    const double memoryRatio = (readBytes - idleBytes) / double(f.resultBytes);
    table.row("peak resident, a run that only reads", mib(readBytes),
              "result " + mib(double(f.resultBytes)) + " + idle process " + mib(idleBytes),
              ratio(memoryRatio) + " of the result");
    // Present only when a baseline build was measured too. The whole peaks are compared here, idle
    // share included: 120 MiB against 100 MiB is 1.20× and meets the target.
    if (f.baselineReadKiB > 0) {
        const double before = double(f.baselineReadKiB) * 1024;
        table.row("peak resident, a run that only reads", mib(readBytes),
                  "the baseline build " + mib(before), ratio(readBytes / before), "≤ 1.5× today's",
                  verdict(readBytes <= 1.5 * before));
    }
}

void printStalls(const Figures &f, const Table &table)
{
    const WindowStalls &w = f.stalls;
    // When the window could not be measured, one row gives the reason in place of times that would
    // read as zeros.
    if (!w.error.isEmpty()) {
        table.row("window stalls", "not measured: " + w.error.toStdString());
        return;
    }
    // The median fills the second column, but the verdict is on the worst run, as with the other
    // judged stalls below.
    table.row("longest stall, reading → list", ms(w.readMs), "worst run " + ms(w.worstReadMs), "",
              "≤ 16 ms at ×1, ≤ 50 ms at ×4", stallVerdict(f, w.worstReadMs));
    table.row("longest stall, `read()` → the reading screen", ms(w.readStartMs),
              "worst run " + ms(w.worstReadStartMs));
    table.row("longest stall, Select All (" + grouped(f.people) + " rows)", ms(w.selectAllMs),
              "worst run " + ms(w.worstSelectAllMs), "", "≤ 16 ms at ×1, ≤ 50 ms at ×4",
              stallVerdict(f, w.worstSelectAllMs));
    table.row("longest stall, Unselect All", ms(w.unselectAllMs));
    table.row("longest stall, save → saved, every row chosen", ms(w.saveMs),
              "worst run " + ms(w.worstSaveMs), "", "≤ 16 ms at ×1, ≤ 50 ms at ×4",
              stallVerdict(f, w.worstSaveMs));
    table.row("the whole save, `save()` to the saved screen", ms(w.wholeSaveMs), "", "",
              "no slower than today");
}

} // namespace

// Writes the report's only top-level heading, so it belongs before the sections of the libraries.
void printMachine(const Options &options, std::FILE *out)
{
    std::fprintf(out, "# importer_bench\n\n");
    // The standard library reports 0 threads when it cannot tell.
    std::fprintf(out, "- CPU: %s, %u hardware threads; memory %s\n", cpuModel().constData(),
                 std::thread::hardware_concurrency(), memoryTotal().constData());
    std::fprintf(out, "- System: %s, kernel %s; load average %s\n",
                 qPrintable(QSysInfo::prettyProductName()), qPrintable(QSysInfo::kernelVersion()),
                 loadAverage().c_str());
    // The build type is a macro that the build has to define as a string literal. The compiler's
    // version is fixed when this is compiled, while SQLite and Qt are asked for the versions
    // loaded at run time.
    std::fprintf(out, "- Build: %s, compiler %s; SQLite %s; Qt %s\n", WENDLECAST_BENCH_BUILD_TYPE,
                 __VERSION__, sqlite3_libversion(), qVersion());
    std::fprintf(out, "- Runs per figure: %d (the fast figures 3× as many); medians; seed %llu\n\n",
                 options.runs, static_cast<unsigned long long>(options.seed));
}

void printFigures(const Figures &f, const Options &options, std::FILE *out)
{
    printLibrary(f, options, out);
    {
        // The block ends the table, and with it writes the blank line, before the flush at the
        // end.
        const Table table(out);
        // A run for the save alone has no figures for the reading, so only the model and the save
        // get rows.
        if (options.saveOnly) {
            printModel(f, table);
            printSave(f, table);
            std::fflush(out);
            return;
        }
        printReading(f, table);
        printListVisible(f, table);
        // A reading-only run stops after the reading and the list. json() draws the same line.
        if (!f.readingOnly) {
            printModel(f, table);
            printMapping(f, table);
            printExport(f, table);
            printSave(f, table);
            printMemory(f, table);
            printStalls(f, table);
        }
    }
    // Each library can take long, so its section is pushed out at once and is kept if a later one
    // fails.
    std::fflush(out);
}

// Expects at least one library, with scales above 0 and no two neighbours alike: the step between
// them is a divisor, and so is its logarithm. The heading names the first library's kind for the
// whole series.
void printScaling(const QList<Figures> &series, std::FILE *out)
{
    // A row of the growth table. The member pointer lets one loop read the same figure from each
    // library, and it can name only members of type double.
    struct Measure {
        const char *name;
        double Figures::*value;
    };
    const QList<Measure> measures = {
        {"`PhotosDatabase::people`, warm", &Figures::peopleMs},
        {"raw-step floor, warm", &Figures::peopleFloorMs},
        {"raw step, whole file cached", &Figures::peopleCachedFloorMs},
        {"`PhotosDatabase::people`, cold", &Figures::peopleColdMs},
        {"raw-step floor, cold", &Figures::peopleFloorColdMs},
        {"three table scans, warm", &Figures::scanFloorMs},
        {"three table scans, cold", &Figures::scanFloorColdMs},
        {"`rowsFor`", &Figures::rowsForMs},
        {"numbering + `setNumberedRows`", &Figures::setRowsMs},
        {"`setNumberedRows`", &Figures::applyRowsMs},
        {"`chosen`", &Figures::chosenMs},
        {"`chosenPhotos`", &Figures::chosenPhotosMs},
        {"`map`, Linux service", &Figures::mapLocalMs},
        {"one `IN (…)` per batch", &Figures::mapInListsMs},
        {"one-statement look-ups", &Figures::mapLocalFloorMs},
        {"`map`, in-memory service", &Figures::mapFakeMs},
        {"name tables + file", &Figures::tablesAndWriteMs},
        {"the save of everyone, warm", &Figures::saveWarmMs},
        {"the save of everyone, cold", &Figures::saveColdMs},
        {"… the distinct chosen photos", &Figures::savePhotosStageMs},
        {"… `map`, Linux service", &Figures::saveMapStageMs},
        {"… `ExportTables::build`", &Figures::saveTablesStageMs},
        {"… encoding", &Figures::saveEncodeStageMs},
        {"… writing", &Figures::saveWriteStageMs},
        {"the window's save, one run", &Figures::windowSaveMs},
        {"one tick, with the counts", &Figures::tickMs},
        {"Select All, with the counts", &Figures::selectAllMs},
        {"peak resident − idle (MiB)", &Figures::peakAboveIdleMiB},
    };

    std::fprintf(out, "## Growth over the series, %s library\n\n",
                 qPrintable(series.first().library));
    std::fprintf(out, "Each step shows the cost's growth and, in brackets, its exponent against "
                      "the growth of the work (1.00 is linear).\n\n| What |");
    // One column for each library, then one for each step between neighbours.
    for (const Figures &f : series)
        std::fprintf(out, " ×%g |", f.scale);
    for (qsizetype i = 1; i < series.size(); ++i)
        std::fprintf(out, " ×%g → ×%g |", series[i - 1].scale, series[i].scale);
    std::fprintf(out, "\n|---|");
    // n libraries have n columns and n - 1 steps, so 2n - 1 number columns: three libraries need
    // 5. The heading needs the same count, or Markdown does not take it for a table.
    for (qsizetype i = 0; i < series.size() * 2 - 1; ++i)
        std::fprintf(out, "---:|");
    std::fprintf(out, "\n");
    for (const Measure &measure : measures) {
        // The first library decides for the whole row. It is also the first divisor, so a zero
        // here could not give a growth.
        if (series.first().*measure.value == 0)
            continue; // not measured on this library
        std::fprintf(out, "| %s |", measure.name);
        for (const Figures &f : series)
            std::fprintf(out, " %.3f |", f.*measure.value);
        for (qsizetype i = 1; i < series.size(); ++i) {
            // The exponent is the power of the work with which the cost grows. From 10 ms at ×1 to
            // 80 ms at ×4 the cost grew 8 times and the work 4 times, so log 8 / log 4 = 1.50,
            // printed as "×8.00 (1.50)". A cost that does not grow gives 0.
            const double grew = series[i].*measure.value / series[i - 1].*measure.value;
            const double work = series[i].scale / series[i - 1].scale;
            std::fprintf(out, " ×%.2f (%.2f) |", grew, std::log(grew) / std::log(work));
        }
        std::fprintf(out, "\n");
    }
    std::fprintf(out, "\n");
}

namespace {

// The key each figure has in the JSON, which other tools read: keep them.
// A reading-only run gives the reading's tables alone.
struct TimeKey {
    const char *key;
    // Any double member will do, not only a time: the tables also hold a share, a speed and a size
    // in MiB.
    double Figures::*value;
};
struct CountKey {
    const char *key;
    // Counts are whole numbers here but go into the JSON as doubles, which are exact up to 2^53.
    qint64 Figures::*value;
};
// The stalls live in a struct of their own, so their members need a pointer type of their own.
struct StallKey {
    const char *key;
    double WindowStalls::*value;
};
// This table and the counts after it go into the JSON of every run, a reading-only one included.
const TimeKey readingTimes[] = {
    {"generate_ms", &Figures::generateMs},
    {"people_ms", &Figures::peopleMs},
    {"people_floor_ms", &Figures::peopleFloorMs},
    {"people_cached_floor_ms", &Figures::peopleCachedFloorMs},
    {"people_cold_ms", &Figures::peopleColdMs},
    {"people_floor_cold_ms", &Figures::peopleFloorColdMs},
    {"scan_floor_ms", &Figures::scanFloorMs},
    {"scan_floor_cold_ms", &Figures::scanFloorColdMs},
    {"people_one_thread_ms", &Figures::peopleOneThreadMs},
    {"people_one_thread_cold_ms", &Figures::peopleOneThreadColdMs},
    {"people_four_threads_ms", &Figures::peopleFourThreadsMs},
    {"people_four_threads_cold_ms", &Figures::peopleFourThreadsColdMs},
    {"resident_after_eviction", &Figures::residentAfterEviction},
};
const CountKey readingCounts[] = {
    {"database_bytes", &Figures::databaseBytes},
    {"query_rows", &Figures::queryRows},
    {"people", &Figures::people},
    {"photo_references", &Figures::photoReferences},
    {"people_with_face", &Figures::peopleWithFace},
};
// This table and the counts after it are written only when the run went beyond the reading. In a
// run that skipped one of these figures, its key is still there with the member's value.
const TimeKey fullRunTimes[] = {
    {"people_16_photos_ms", &Figures::smallPeopleMs},
    {"people_16_photos_cold_ms", &Figures::smallPeopleColdMs},
    {"people_16_photos_floor_ms", &Figures::smallFloorMs},
    {"people_16_photos_floor_cold_ms", &Figures::smallFloorColdMs},
    {"rows_for_ms", &Figures::rowsForMs},
    {"set_rows_ms", &Figures::setRowsMs},
    {"apply_rows_ms", &Figures::applyRowsMs},
    {"chosen_ms", &Figures::chosenMs},
    {"chosen_photos_ms", &Figures::chosenPhotosMs},
    {"all_chosen_ms", &Figures::allChosenMs},
    {"map_local_ms", &Figures::mapLocalMs},
    {"map_local_floor_ms", &Figures::mapLocalFloorMs},
    {"map_local_in_lists_ms", &Figures::mapInListsMs},
    {"map_fake_ms", &Figures::mapFakeMs},
    {"map_fake_all_ms", &Figures::mapFakeAllMs},
    {"tables_ms", &Figures::tablesMs},
    {"encode_ms", &Figures::encodeMs},
    {"encode_long_ids_ms", &Figures::longEncodeMs},
    {"encode_mb_per_s", &Figures::encodeMbPerS},
    {"write_ms", &Figures::writeMs},
    {"tables_and_write_ms", &Figures::tablesAndWriteMs},
    {"peak_above_idle_mib", &Figures::peakAboveIdleMiB},
    {"tick_ms", &Figures::tickMs},
    {"tick_worst_ms", &Figures::tickWorstMs},
    {"select_all_ms", &Figures::selectAllMs},
    {"unselect_all_ms", &Figures::unselectAllMs},
    {"keystroke_ms", &Figures::keystrokeMs},
    {"save_warm_ms", &Figures::saveWarmMs},
    {"save_cold_ms", &Figures::saveColdMs},
    {"save_photos_stage_ms", &Figures::savePhotosStageMs},
    {"save_map_stage_ms", &Figures::saveMapStageMs},
    {"save_tables_stage_ms", &Figures::saveTablesStageMs},
    {"save_encode_stage_ms", &Figures::saveEncodeStageMs},
    {"save_write_stage_ms", &Figures::saveWriteStageMs},
    {"window_save_ms", &Figures::windowSaveMs},
};
const CountKey fullRunCounts[] = {
    {"chosen_rows", &Figures::chosenRows},
    {"chosen_photos", &Figures::chosenPhotos},
    {"mapping_input", &Figures::mappingInput},
    {"distinct_photos", &Figures::distinctPhotos},
    {"mapped", &Figures::mapped},
    {"map_local_floor_found", &Figures::floorFound},
    {"map_fake_ids", &Figures::fakeIds},
    {"table_names", &Figures::tableNames},
    {"table_photos", &Figures::tablePhotos},
    {"file_bytes", &Figures::fileBytes},
    {"tick_row_photos", &Figures::tickRowPhotos},
    {"save_names", &Figures::saveNames},
    {"save_photos", &Figures::savePhotos},
    {"save_unmatched", &Figures::saveUnmatched},
    {"save_file_bytes", &Figures::saveFileBytes},
    {"peak_window_kib", &Figures::windowPeakKiB},
    {"encode_long_ids_bytes", &Figures::longFileBytes},
    {"peak_idle_kib", &Figures::idleKiB},
    {"peak_read_kib", &Figures::readKiB},
    {"result_bytes", &Figures::resultBytes},
    {"peak_read_baseline_kib", &Figures::baselineReadKiB},
    {"result_baseline_bytes", &Figures::baselineResultBytes},
};
// Written only when the stalls could be measured; otherwise the reason takes their place.
const StallKey stallTimes[] = {
    {"stall_read_ms", &WindowStalls::readMs},
    {"stall_read_worst_ms", &WindowStalls::worstReadMs},
    {"stall_read_start_ms", &WindowStalls::readStartMs},
    {"stall_read_start_worst_ms", &WindowStalls::worstReadStartMs},
    {"stall_select_all_ms", &WindowStalls::selectAllMs},
    {"stall_select_all_worst_ms", &WindowStalls::worstSelectAllMs},
    {"stall_unselect_all_ms", &WindowStalls::unselectAllMs},
    {"stall_save_ms", &WindowStalls::saveMs},
    {"stall_save_worst_ms", &WindowStalls::worstSaveMs},
    {"save_ms", &WindowStalls::wholeSaveMs},
};

} // namespace

// Gathers one library's figures into a flat object. Inserting a key again replaces its value, so a
// key must be unique across the tables and the single inserts. Qt keeps the keys sorted, so the
// order of the inserts does not show in the output.
QJsonObject Figures::json() const
{
    QJsonObject o;
    o.insert(QStringLiteral("scale"), scale);
    o.insert(QStringLiteral("library"), library);
    o.insert(QStringLiteral("assets"), double(summary.assets));
    o.insert(QStringLiteral("faces"), double(summary.faces));
    o.insert(QStringLiteral("persons"), double(summary.persons));
    o.insert(QStringLiteral("reader_agrees"), readerAgrees);
    o.insert(QStringLiteral("threads_agree"), threadsAgree);
    // The 1, 5 and 15 minute averages once this library's figures were in.
    o.insert(QStringLiteral("load_average"), QString::fromStdString(loadAverage()));
    // Works for the three kinds of entry: each has a `key` and a member pointer `value`, and
    // `owner` must be the struct that the pointer belongs to, Figures or WindowStalls.
    const auto put = [&](const auto &table, const auto &owner) {
        for (const auto &entry : table)
            o.insert(QLatin1String(entry.key), double(owner.*entry.value));
    };
    // The ratios the targets are set on, each of two figures of one run.
    const auto putRatio = [&](const char *key, double over, double under) {
        // A divisor of 0 means that the figure was not taken, and the ratio is then 0. JSON has no
        // infinity or NaN, so the division must not be left to produce one.
        o.insert(QLatin1String(key), under > 0 ? over / under : 0.0);
    };
    put(readingTimes, *this);
    put(readingCounts, *this);
    putRatio("people_vs_floor", peopleMs, peopleFloorMs);
    putRatio("people_cold_vs_floor_cold", peopleColdMs, peopleFloorColdMs);
    putRatio("people_vs_scan_floor", peopleMs, scanFloorMs);
    putRatio("people_cold_vs_scan_floor_cold", peopleColdMs, scanFloorColdMs);
    putRatio("people_four_threads_vs_scan_floor", peopleFourThreadsMs, scanFloorMs);
    putRatio("people_four_threads_cold_vs_scan_floor_cold", peopleFourThreadsColdMs,
             scanFloorColdMs);
    o.insert(QLatin1String("threads"), threads);
    // Unlike the figures from the tables, these keys are missing, not zero, when the list was not
    // measured. A tool that reads them has to allow for that.
    if (list.listMs > 0) {
        o.insert(QLatin1String("list_visible_ms"), list.listMs);
        o.insert(QLatin1String("list_visible_cold_ms"), list.listColdMs);
        o.insert(QLatin1String("list_visible_four_ms"), list.listFourMs);
        o.insert(QLatin1String("list_visible_four_cold_ms"), list.listFourColdMs);
        o.insert(QLatin1String("first_frame_ms"), list.firstFrameMs);
        o.insert(QLatin1String("first_frame_four_ms"), list.firstFrameFourMs);
        o.insert(QLatin1String("first_frame_alone_ms"), list.firstFrameAloneMs);
        o.insert(QLatin1String("stall_list_visible_ms"), list.stallMs);
    }
    // What comes after this needs a full run. Leaving the keys out keeps zeros from passing for
    // measurements.
    if (readingOnly)
        return o;
    put(fullRunTimes, *this);
    put(fullRunCounts, *this);
    putRatio("people_16_photos_vs_floor", smallPeopleMs, smallFloorMs);
    putRatio("people_16_photos_cold_vs_floor_cold", smallPeopleColdMs, smallFloorColdMs);
    putRatio("map_local_vs_in_lists", mapLocalMs, mapInListsMs);
    // Without a baseline build the divisor is 0, and so the ratio is 0 too.
    putRatio("peak_read_vs_baseline", double(readKiB), double(baselineReadKiB));
    o.insert(QStringLiteral("map_agrees"), mapAgrees);
    o.insert(QStringLiteral("all_chosen"), allChosen);
    // The object holds either the stall times or `stall_error`, not both.
    if (stalls.error.isEmpty())
        put(stallTimes, stalls);
    else
        o.insert(QStringLiteral("stall_error"), stalls.error);
    return o;
}
