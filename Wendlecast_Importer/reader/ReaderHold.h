#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// Keeps a reading from starting its many threads until it is let go, or
// until a bound has passed: the program's first reading begins as it
// starts, and its threads would otherwise take the processors that the
// first frame is drawn with.
class ReaderHold {
public:
    // The bound counts from now.
    explicit ReaderHold(std::chrono::milliseconds bound);

    // Lets every wait return, now and later. Any thread.
    void release();

    // Returns once released, or at once when the bound has passed. Any
    // thread, as often as it likes.
    void wait() const;

private:
    const std::chrono::steady_clock::time_point m_deadline;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_released;
    bool m_free = false;
};
