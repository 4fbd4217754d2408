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

std::string grouped(qint64 value)
{
    // Built back to front, three digits between commas.
    char text[32];
    char *at = text + sizeof text;
    *--at = 0;
    unsigned long long rest = static_cast<unsigned long long>(value < 0 ? -value : value);
    int digits = 0;
    do {
        if (digits > 0 && digits % 3 == 0)
            *--at = ',';
        *--at = char('0' + rest % 10);
        rest /= 10;
        ++digits;
    } while (rest > 0);
    if (value < 0)
        *--at = '-';
    return at;
}

std::string ms(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, value < 10 ? "%.3f ms" : "%.1f ms", value);
    return text;
}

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

void row(const std::string &what, const std::string &median, const std::string &against,
         const std::string &ratioText, const std::string &target, const std::string &met)
{
    std::printf("| %s | %s | %s | %s | %s | %s |\n", what.c_str(), median.c_str(), against.c_str(),
                ratioText.c_str(), target.c_str(), met.c_str());
}

// Absolute targets are set for the library at scale 1.
std::string atScaleOne(const Figures &figures, bool met)
{
    return figures.scale == 1.0 ? verdict(met) : "(target is for ×1)";
}

QByteArray cpuModel()
{
    QFile info(QStringLiteral("/proc/cpuinfo"));
    if (!info.open(QIODevice::ReadOnly))
        return "unknown";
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
    const QByteArray first = info.readLine().simplified();
    return first.mid(first.indexOf(':') + 1).trimmed();
}

} // namespace

void printMachine(const Options &options)
{
    std::printf("# importer_bench\n\n");
    std::printf("- CPU: %s, %u hardware threads; memory %s\n", cpuModel().constData(),
                std::thread::hardware_concurrency(), memoryTotal().constData());
    std::printf("- System: %s, kernel %s\n", qPrintable(QSysInfo::prettyProductName()),
                qPrintable(QSysInfo::kernelVersion()));
    std::printf("- Build: %s, compiler %s; SQLite %s; Qt %s\n", WENDLECAST_BENCH_BUILD_TYPE,
                __VERSION__, sqlite3_libversion(), qVersion());
    std::printf("- Runs per figure: %d (the fast figures 3× as many); medians; seed %llu\n\n",
                options.runs, static_cast<unsigned long long>(options.seed));
}

void printFigures(const Figures &f, const Options &options)
{
    const auto &s = f.summary;
    std::printf("## Scale ×%g\n\n", f.scale);
    if (options.library.isEmpty()) {
        std::printf("Library: %s photos, %s faces, %s persons (%s named, %s pets, %s merged, "
                    "%s shown less), %s hidden or trashed photos, %s hidden or trashed faces, "
                    "%s group photos; written in %s, %s.\n\n",
                    grouped(s.assets).c_str(), grouped(s.faces).c_str(), grouped(s.persons).c_str(),
                    grouped(s.namedPersons).c_str(), grouped(s.pets).c_str(),
                    grouped(s.mergedPersons).c_str(), grouped(s.hiddenPersons).c_str(),
                    grouped(s.hiddenOrTrashedAssets).c_str(),
                    grouped(s.hiddenOrTrashedFaces).c_str(), grouped(s.groupPhotos).c_str(),
                    ms(f.generateMs).c_str(), mib(double(f.databaseBytes)).c_str());
    } else {
        std::printf("Library: %s (%s).\n\n", qPrintable(options.library),
                    mib(double(f.databaseBytes)).c_str());
    }
    std::printf("Read: %s query rows into %s people with %s photo references; the reader %s the "
                "generator.\n\n",
                grouped(f.queryRows).c_str(), grouped(f.people).c_str(),
                grouped(f.photoReferences).c_str(),
                options.library.isEmpty() ? (f.readerAgrees ? "agrees with" : "DISAGREES with")
                                          : "was not checked against");

    std::printf("| What | Median | Against | Ratio | Target | Verdict |\n");
    std::printf("|---|---:|---:|---:|---|---|\n");
    const double peopleRatio = f.peopleMs / f.peopleFloorMs;
    row("`PhotosDatabase::people`", ms(f.peopleMs), "raw step " + ms(f.peopleFloorMs),
        ratio(peopleRatio), "≤ 1.15× the floor", verdict(peopleRatio <= 1.15));
    const double cachedRatio = f.peopleMs / f.peopleCachedFloorMs;
    row("`PhotosDatabase::people`", ms(f.peopleMs),
        "raw step, whole file cached " + ms(f.peopleCachedFloorMs), ratio(cachedRatio),
        "(the reader's own cost)", "");
    row("`PhotosDatabase::people`", ms(f.peopleMs), "raw step " + ms(f.peopleFloorMs),
        ratio(peopleRatio), "< 1× the floor (stretch)", verdict(peopleRatio < 1));
    if (options.readingOnly) {
        std::printf("\n");
        std::fflush(stdout);
        return;
    }
    row("`rowsFor(people)`", ms(f.rowsForMs), "", "", "< 5 ms", atScaleOne(f, f.rowsForMs < 5));
    row("`RowListModel::setRows` (the rows into the list)", ms(f.setRowsMs), "", "", "", "");
    row("`chosen` (" + grouped(f.chosenRows) + " rows)", ms(f.chosenMs), "", "", "< 5 ms",
        atScaleOne(f, f.chosenMs < 5));
    row("`chosenPhotos` (" + grouped(f.photoReferences) + " references → " + grouped(f.chosenPhotos)
            + ")",
        ms(f.chosenPhotosMs), "", "", "< 5 ms", atScaleOne(f, f.chosenPhotosMs < 5));
    row(std::string("`allChosen` (") + (f.allChosen ? "true" : "false") + ")", ms(f.allChosenMs),
        "", "", "< 5 ms", atScaleOne(f, f.allChosenMs < 5));
    const double mapRatio = f.mapLocalMs / f.mapLocalFloorMs;
    row("`CloudIdentity::map`, Linux service (" + grouped(f.mappingInput) + " ids, "
            + grouped(f.distinctPhotos) + " distinct, " + grouped(f.mapped) + " mapped)",
        ms(f.mapLocalMs), "one-statement look-ups " + ms(f.mapLocalFloorMs), ratio(mapRatio),
        "≤ 2× the floor", verdict(mapRatio <= 2));
    row("`CloudIdentity::map`, in-memory service (" + grouped(f.fakeIds) + " photos)",
        ms(f.mapFakeMs), "", "", "< 50 ms", atScaleOne(f, f.mapFakeMs < 50));
    row("`CloudIdentity::map`, in-memory service (all " + grouped(f.mappingInput) + " ids)",
        ms(f.mapFakeAllMs), "", "", "", "");
    row("`ExportTables::build` (" + grouped(f.tablePhotos) + " photos, " + grouped(f.tableNames)
            + " names)",
        ms(f.tablesMs), "", "", "", "");
    row("`WendlecastFile::encoded` (" + mib(double(f.fileBytes)) + ")", ms(f.encodeMs), "", "", "",
        "");
    row("`WendlecastFile::write`, replacing the file", ms(f.writeMs), "", "", "", "");
    row("name tables + file, together", ms(f.tablesAndWriteMs), "", "", "< 1 s",
        atScaleOne(f, f.tablesAndWriteMs < 1000));
    const double readBytes = double(f.readKiB) * 1024;
    const double idleBytes = double(f.idleKiB) * 1024;
    const double memoryRatio = (readBytes - idleBytes) / double(f.resultBytes);
    row("peak resident, a run that only reads", mib(readBytes),
        "result " + mib(double(f.resultBytes)) + " + idle process " + mib(idleBytes),
        ratio(memoryRatio) + " of the result", "< 3× the result", verdict(memoryRatio < 3));
    row("peak resident, a run that only reads", mib(readBytes), "", "", "< 200 MiB (stretch)",
        atScaleOne(f, readBytes < 200.0 * 1024 * 1024));
    std::printf("\n");
    std::fflush(stdout);
}

void printScaling(const QList<Figures> &series)
{
    struct Measure {
        const char *name;
        double Figures::*value;
    };
    const QList<Measure> measures = {
        {"`PhotosDatabase::people`", &Figures::peopleMs},
        {"raw-step floor", &Figures::peopleFloorMs},
        {"raw step, whole file cached", &Figures::peopleCachedFloorMs},
        {"`rowsFor`", &Figures::rowsForMs},
        {"`setRows`", &Figures::setRowsMs},
        {"`chosen`", &Figures::chosenMs},
        {"`chosenPhotos`", &Figures::chosenPhotosMs},
        {"`map`, Linux service", &Figures::mapLocalMs},
        {"one-statement look-ups", &Figures::mapLocalFloorMs},
        {"`map`, in-memory service", &Figures::mapFakeMs},
        {"name tables + file", &Figures::tablesAndWriteMs},
        {"peak resident − idle (MiB)", &Figures::peakAboveIdleMiB},
    };

    std::printf("## Growth over the series\n\n");
    std::printf("Each step shows the cost's growth and, in brackets, its exponent against the "
                "growth of the work (1.00 is linear).\n\n| What |");
    for (const Figures &f : series)
        std::printf(" ×%g |", f.scale);
    for (qsizetype i = 1; i < series.size(); ++i)
        std::printf(" ×%g → ×%g |", series[i - 1].scale, series[i].scale);
    std::printf("\n|---|");
    for (qsizetype i = 0; i < series.size() * 2 - 1; ++i)
        std::printf("---:|");
    std::printf("\n");
    for (const Measure &measure : measures) {
        std::printf("| %s |", measure.name);
        for (const Figures &f : series)
            std::printf(" %.3f |", f.*measure.value);
        for (qsizetype i = 1; i < series.size(); ++i) {
            const double grew = series[i].*measure.value / series[i - 1].*measure.value;
            const double work = series[i].scale / series[i - 1].scale;
            std::printf(" ×%.2f (%.2f) |", grew, std::log(grew) / std::log(work));
        }
        std::printf("\n");
    }
    std::printf("\n");
}
