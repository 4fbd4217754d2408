#pragma once

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <exception>
#include <vector>

// Runs task(0) to task(count - 1), the first on the calling thread and the
// others on `pool`, and waits for all of them; then rethrows the first
// failure, in task order.
template <typename Task> void inParallel(QThreadPool &pool, size_t count, const Task &task)
{
    std::vector<std::exception_ptr> failures(count);
    const auto run = [&](size_t i) {
        try {
            task(i);
        } catch (...) {
            failures[i] = std::current_exception();
        }
    };
    for (size_t i = 1; i < count; ++i)
        pool.start([&run, i] { run(i); });
    if (count > 0)
        run(0);
    pool.waitForDone();
    for (const std::exception_ptr &failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
}

// Runs task(slot, item) once for every item from 0 to count - 1 on `threads`
// threads at once, the first of them the calling thread: each takes the
// next item left, and `slot` says which thread it is. Then rethrows the
// first failure, in item order.
template <typename Task>
void shared(QThreadPool &pool, size_t threads, size_t count, const Task &task)
{
    std::vector<std::exception_ptr> failures(count);
    std::atomic<size_t> next{0};
    inParallel(pool, std::min(threads, count), [&](size_t slot) {
        for (size_t item = next++; item < count; item = next++) {
            try {
                task(slot, item);
            } catch (...) {
                failures[item] = std::current_exception();
            }
        }
    });
    for (const std::exception_ptr &failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
}

// How many threads, the calling one among them, a piece of work of `size`
// units is worth at `perThread` units each: one for a small piece, never
// more than the machine has. A pool for the others is given one fewer.
[[nodiscard]] inline size_t threadsFor(qsizetype size, qsizetype perThread)
{
    return size_t(std::clamp<qsizetype>(size / std::max<qsizetype>(perThread, 1), 1,
                                        std::max(1, QThread::idealThreadCount())));
}
