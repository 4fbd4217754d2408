#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The command line of importer_bench.
struct Options {
    QList<double> scales = {1.0};
    int runs = 7;
    quint64 seed = 1;
    QString library; // an existing library to read instead of a generated one
    QString keep;    // generate the library here and leave it
    // An importer_bench built from earlier code: its --peak-run reads the
    // same library, for the memory figure's "before".
    QString baseline;
    // --peak-run PATH: read the library once (an empty path: read nothing),
    // print the result's heap bytes and the peak resident KiB, and stop.
    bool peakRun = false;
    // --peak-window PATH: the window reads PATH and saves everyone once;
    // print its peak resident KiB and the save's time, and stop.
    bool peakWindow = false;
    QString peakLibrary;
    bool readingOnly = false; // only PhotosDatabase::people and its floor
    // One reading, then only the selection changes and the save of everyone.
    bool saveOnly = false;
    bool json = false; // every figure as one JSON object on stdout
    // The libraries generated at each scale: the one on the macOS 14 schema
    // (every figure) and the narrow one (the reading only).
    bool realistic = true;
    bool narrow = true;
    bool help = false;
    QString error;

    double currentScale = 1.0; // the scale being measured

    static constexpr const char *usage =
        "usage: importer_bench [--scale S[,S...]] [--runs N] [--seed N] [--library PATH]\n"
        "  --scale   sizes relative to a large library (200,000 photos, 600,000 faces,\n"
        "            2,000 persons, 500 named); a list runs a scaling series, e.g. 0.1,1,4\n"
        "  --runs    timed runs per figure; medians are reported (default 7)\n"
        "  --seed    seed of the generated library (default 1)\n"
        "  --library read this library package instead of generating one\n"
        "  --reading-only  measure only the reading and its floor\n"
        "  --save-only  read once, then measure only the selection changes and the save\n"
        "  --libraries  realistic,narrow (default both): the macOS 14 schema with\n"
        "            every index and wide rows, and/or the narrow schema (reading only)\n"
        "  --json    print every figure as one JSON object on stdout (tables go to stderr)\n"
        "  --keep PATH  generate the library at PATH (a new folder) and leave it there\n"
        "  --baseline BIN  an importer_bench built from earlier code; the memory figure\n"
        "            runs its --peak-run on the same library, beside this build's\n"
        "  --peak-run PATH  read PATH once; print the result's heap bytes and the peak\n"
        "            resident KiB (what the benchmark runs in a child for its memory figure)\n"
        "  --peak-window PATH  the window reads PATH and saves everyone; print its\n"
        "            peak resident KiB and the save's milliseconds\n";

    [[nodiscard]] static Options parse(const QStringList &arguments);
};
