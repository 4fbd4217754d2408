#include "FirstReading.h"

#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace FirstReading {

namespace {

struct Begun {
    QString library;
    std::optional<QFuture<ReadFlow::Outcome>> reading;
};

// Main thread only, as are the model and the program's start.
Begun &begun()
{
    static Begun begun;
    return begun;
}

} // namespace

void start(const QString &library)
{
    begun() = {library, QtConcurrent::run(&ReadFlow::run, library)};
}

std::optional<QFuture<ReadFlow::Outcome>> take(const QString &library)
{
    Begun &first = begun();
    if (!first.reading || first.library != library)
        return std::nullopt;
    return std::exchange(first.reading, std::nullopt);
}

} // namespace FirstReading
