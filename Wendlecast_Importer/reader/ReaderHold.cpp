/*
 * Blocks waiting threads on a condition variable until a flag is set or a deadline fixed at
 * construction passes.
 */
#include "ReaderHold.h"

ReaderHold::ReaderHold(std::chrono::milliseconds bound)
    : m_deadline(std::chrono::steady_clock::now() + bound)
{
}

void ReaderHold::release()
{
    {
        const std::lock_guard guard(m_lock);
        m_free = true;
    }
    m_released.notify_all();
}

void ReaderHold::wait() const
{
    std::unique_lock guard(m_lock);
    m_released.wait_until(guard, m_deadline, [this] { return m_free; });
}
