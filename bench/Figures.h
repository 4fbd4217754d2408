#pragma once

#include "BenchOptions.h"
#include "SyntheticLibrary.h"

#include <QList>

// Everything one scale of the benchmark measured; times in milliseconds.
struct Figures {
    double scale = 1;
    SyntheticLibrary::Summary summary;
    double generateMs = 0;
    qint64 databaseBytes = 0;

    qint64 queryRows = 0;
    qint64 people = 0;
    qint64 photoReferences = 0;
    bool readerAgrees = false;
    double peopleMs = 0;
    double peopleFloorMs = 0;       // default SQLite settings
    double peopleCachedFloorMs = 0; // a page cache as large as the file

    double rowsForMs = 0;
    double setRowsMs = 0; // the list taking the rows, numbering their photos
    double chosenMs = 0;
    double chosenPhotosMs = 0;
    double allChosenMs = 0;
    qint64 chosenRows = 0;
    qint64 chosenPhotos = 0;
    bool allChosen = false;

    qint64 mappingInput = 0;
    qint64 distinctPhotos = 0;
    qint64 mapped = 0;
    qint64 floorFound = 0;
    double mapLocalMs = 0;
    double mapLocalFloorMs = 0;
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

    qint64 idleKiB = 0;
    qint64 readKiB = 0;
    qint64 resultBytes = 0;
    double peakAboveIdleMiB = 0;
};

void printMachine(const Options &options);
void printFigures(const Figures &figures, const Options &options);
// How each cost grew against the work, over a series of scales.
void printScaling(const QList<Figures> &series);
