#include "FirstReading.h"

#include "ReaderHold.h"

#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <memory>
#include <utility>

namespace FirstReading {

namespace {

// Long enough for a first frame on a busy machine; a window that never
// draws (minimised, or on no screen) does not keep its list from coming.
constexpr std::chrono::milliseconds longestHold{1000};

struct Begun {
    QString library;
    std::optional<QFuture<ReadFlow::Outcome>> reading;
    std::shared_ptr<ReaderHold> hold;
};

// Main thread only, as are the model and the program's start.
Begun &begun()
{
    static Begun begun;
    return begun;
}

} // namespace

void start(const QString &library, bool held)
{
    release();
    // Shared with the worker, which may outlive what begun() holds.
    std::shared_ptr<ReaderHold> hold = held ? std::make_shared<ReaderHold>(longestHold) : nullptr;
    begun() = {library,
               QtConcurrent::run([library, hold] { return ReadFlow::run(library, hold.get()); }),
               hold};
}

void release()
{
    if (const std::shared_ptr<ReaderHold> hold = std::exchange(begun().hold, nullptr))
        hold->release();
}

std::optional<QFuture<ReadFlow::Outcome>> take(const QString &library)
{
    Begun &first = begun();
    if (!first.reading || first.library != library)
        return std::nullopt;
    return std::exchange(first.reading, std::nullopt);
}

} // namespace FirstReading
