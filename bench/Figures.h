#pragma once

#include "BenchOptions.h"
#include "ListVisible.h"
#include "SyntheticLibrary.h"
#include "WindowStalls.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <cstdio>

// Everything one library at one scale measured; times in milliseconds.
// Warm figures read a library whose files are in the OS page cache; cold
// ones evict them first.
struct Figures {
    double scale = 1;
    // "realistic" (the macOS 14 schema), "narrow", or "given" (--library).
    QString library;
    bool readingOnly = false; // only the reading and its floors were measured
    SyntheticLibrary::Summary summary;
    double generateMs = 0;
    qint64 databaseBytes = 0;

    qint64 queryRows = 0;
    qint64 people = 0;
    qint64 photoReferences = 0;
    qint64 peopleWithFace = 0; // the reader found a face to show
    bool readerAgrees = false;
    double peopleMs = 0;
    double peopleFloorMs = 0;       // default SQLite settings
    double peopleCachedFloorMs = 0; // a page cache as large as the file
    double peopleColdMs = 0;
    double peopleFloorColdMs = 0;
    // Each table scanned once in file order, joined nothing: the floor of
    // a reader that joins in memory.
    double scanFloorMs = 0;
    double scanFloorColdMs = 0;
    // The reader on one thread (its reference) and on four, as many Macs
    // have performance cores; the figures above use the machine's count.
    int threads = 0;
    double peopleOneThreadMs = 0;
    double peopleOneThreadColdMs = 0;
    double peopleFourThreadsMs = 0;
    double peopleFourThreadsColdMs = 0;
    bool threadsAgree = false; // every thread count read the same people
    ListVisible::Figures list; // the realistic library only
    // The largest share of the database still cached right after an
    // eviction: near 0 when the cold figures are truly cold.
    double residentAfterEviction = 0;

    // A library of 16 photos on the same schema, warm and cold.
    double smallPeopleMs = 0;
    double smallPeopleColdMs = 0;
    double smallFloorMs = 0;     // the one query stepped on it, warm
    double smallFloorColdMs = 0; // and cold

    double rowsForMs = 0;
    double setRowsMs = 0;   // the list taking the rows, numbering their photos
    double applyRowsMs = 0; // the list taking rows numbered beforehand
    double chosenMs = 0;
    double chosenPhotosMs = 0;
    double allChosenMs = 0;
    // One change of the selection on the main thread, with the counts the
    // list reads after it: a tick of the row with the most photos, Select
    // All, Unselect All, a keystroke of a rename.
    qint64 tickRowPhotos = 0;
    double tickMs = 0;
    double tickWorstMs = 0;
    double selectAllMs = 0;
    double unselectAllMs = 0;
    double keystrokeMs = 0;
    qint64 chosenRows = 0;
    qint64 chosenPhotos = 0;
    bool allChosen = false;

    qint64 mappingInput = 0;
    qint64 distinctPhotos = 0;
    qint64 mapped = 0;
    qint64 floorFound = 0;
    double mapLocalMs = 0;
    double mapLocalFloorMs = 0; // one prepared look-up per distinct photo
    // The same mapping through the service as it was: one `IN (…)`
    // statement per batch.
    double mapInListsMs = 0;
    bool mapAgrees = true; // both services gave the same cloud identifiers
    qint64 fakeIds = 0;
    double mapFakeMs = 0;
    double mapFakeAllMs = 0;

    qint64 tableNames = 0;
    qint64 tablePhotos = 0;
    qint64 fileBytes = 0;
    double tablesMs = 0;
    double encodeMs = 0;
    double writeMs = 0;
    double tablesAndWriteMs = 0;
    // The same photos with 64-character cloud identifiers, as iCloud
    // Photos hands them out on a Mac.
    qint64 longFileBytes = 0;
    double longEncodeMs = 0;
    double encodeMbPerS = 0; // of the long file, 10^6 bytes per second

    // The save of every chosen row through the Linux service, from the
    // chosen rows to the written file, and its stages (warm).
    double saveWarmMs = 0;
    double saveColdMs = 0;
    double savePhotosStageMs = 0; // the distinct chosen photos, by number
    double saveMapStageMs = 0;    // CloudIdentity::map
    double saveTablesStageMs = 0; // ExportTables::build
    double saveEncodeStageMs = 0;
    double saveWriteStageMs = 0;
    qint64 saveNames = 0;
    qint64 savePhotos = 0;
    qint64 saveUnmatched = 0;
    qint64 saveFileBytes = 0;
    // The whole window's peak resident size over a reading and the save of
    // everyone, in a process of its own.
    qint64 windowPeakKiB = 0;
    double windowSaveMs = 0; // that window's save(), to the saved screen

    qint64 idleKiB = 0;
    qint64 readKiB = 0;
    qint64 resultBytes = 0;
    double peakAboveIdleMiB = 0;
    // The same reading by the --baseline build, when one was given.
    qint64 baselineReadKiB = 0;
    qint64 baselineResultBytes = 0;

    WindowStalls stalls;

    // Every figure under a stable key, for --json.
    [[nodiscard]] QJsonObject json() const;
};

void printMachine(const Options &options, std::FILE *out);
void printFigures(const Figures &figures, const Options &options, std::FILE *out);
// How each cost grew against the work, over a series of scales.
void printScaling(const QList<Figures> &series, std::FILE *out);
