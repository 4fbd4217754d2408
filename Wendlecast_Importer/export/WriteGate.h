#pragma once

#include <functional>
#include <mutex>

// Decides, once, between a save's write and the user leaving before it: a
// write that has begun runs to its end before close() returns, and none
// begins after it. Shared by the save's worker and the main thread.
class WriteGate {
public:
    // Runs `write` unless the gate is closed; false when it was. What
    // `write` throws passes on, and counts as nothing written.
    bool passThrough(const std::function<void()> &write);

    // From now on nothing is written; waits for a write under way. True when
    // no write went through.
    bool close();

private:
    std::mutex m_mutex;
    bool m_closed = false;
    bool m_written = false;
};
