#pragma once

#include <QString>

// The longest main-thread stalls of the real window, offscreen: the QML
// screens over the real ImporterModel, the Linux Photos service on the
// library, a save panel that answers at once. Medians over the runs of each
// run's longest stall, in milliseconds, and the worst of all runs.
struct WindowStalls {
    double readMs = 0; // reading → list (the saved screen's "read again")
    // read() → the reading screen, the stalls before the stage turns to
    // the list.
    double readStartMs = 0;
    double worstReadStartMs = 0;
    double selectAllMs = 0;   // Select All, from no row chosen
    double unselectAllMs = 0; // Unselect All, from every row chosen
    double saveMs = 0;        // save → saved, every row chosen
    double worstReadMs = 0;
    double worstSelectAllMs = 0;
    double worstSaveMs = 0;
    double wholeSaveMs = 0; // median time from save() to the saved screen
    QString error;          // set when the window could not be driven

    // Needs a QGuiApplication. `library` is the package to read. Without
    // `readAgain` a round ends at the saved screen.
    [[nodiscard]] static WindowStalls measure(const QString &library, int runs,
                                              bool readAgain = true);
};
