#pragma once

#include <QByteArray>
#include <QStringList>

// Runs this executable again in another process (or another build of it),
// so that one piece of work has a peak resident size of its own, free of
// what the parent has touched.
struct ChildRun {
    QByteArray output;  // what the child wrote to its standard output
    qint64 peakKiB = 0; // its ru_maxrss
    int exitCode = -1;

    // `program` empty: this executable.
    [[nodiscard]] static ChildRun of(const QStringList &arguments, const QString &program = {});
};
