/*
 * Takes the number after "VmHWM:" in /proc/self/status; if the file cannot be opened or no line
 * starts that way, control falls through to getrusage.
 */
#include "PeakMemory.h"

#include <QByteArray>
#include <QFile>

#include <sys/resource.h>

namespace PeakMemory {

qint64 ownPeakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace PeakMemory
