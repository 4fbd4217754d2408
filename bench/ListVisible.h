#pragma once

#include <QString>

// The real window started as a process of its own, as a user starts the
// program, on a library under a home folder of its own: the time from
// starting the process to its first frame, and to the first frame that shows
// the list; and the longest the main thread went without its events from the
// end of the reading until then. Warm and cold, on every processor of the
// machine and on four.
namespace ListVisible {

struct Figures {
    double firstFrameMs = 0;
    double listMs = 0;
    double listColdMs = 0;
    double firstFrameFourMs = 0;
    double listFourMs = 0;
    double listFourColdMs = 0;
    // The first frame of a window with no library to read: what the first
    // frame costs without the reading begun beside it.
    double firstFrameAloneMs = 0;
    double stallMs = 0; // median of the runs' longest stalls
    double worstStallMs = 0;
    QString error;
};

// Runs of the window on `library` (the package folder); medians of `runs`.
[[nodiscard]] Figures measure(const QString &library, int runs);

// The child's side: "--list-run HOME PROCESSORS" starts the window and
// prints its figures; any other command line returns -1.
int childRun(int argc, char *argv[]);

} // namespace ListVisible
