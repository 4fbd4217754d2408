#pragma once

#include <QRunnable>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <optional>
#include <utility>

// Frees a large value on a worker, so that whoever is done with it does not
// wait for it: giving back hundreds of thousands of strings scattered in
// memory takes about as long as making them did. The application waits for
// the global pool's workers when it goes, so nothing freed here outlives it.
template <typename T> class Disposal : public QRunnable {
public:
    explicit Disposal(T value)
        : m_value(std::move(value))
    {
        m_made.store(true, std::memory_order_release);
    }

    // Hands `value` to a worker of `pool`. Never throws: without the room
    // for the hand-over the value is freed here after all.
    static void of(T value, QThreadPool &pool = *QThreadPool::globalInstance()) noexcept
    {
        try {
            auto job = std::make_unique<Disposal>(std::move(value));
            pool.start(job.get());
            static_cast<void>(job.release()); // the pool deletes it once run
        } catch (...) {
        }
    }

    void run() override
    {
        // The pool hands a runnable to its thread under a lock inside Qt,
        // which ThreadSanitizer cannot see; this pairing shows it the
        // hand-over.
        static_cast<void>(m_made.load(std::memory_order_acquire));
        m_value.reset();
    }

private:
    std::optional<T> m_value;
    std::atomic<bool> m_made = false;
};
