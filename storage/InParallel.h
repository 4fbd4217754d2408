#pragma once

#include <QThreadPool>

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
