/*
 * One mutex, held through the whole write, makes close() wait.
 */
#include "WriteGate.h"

bool WriteGate::passThrough(const std::function<void()> &write)
{
    const std::lock_guard lock(m_mutex);
    if (m_closed)
        return false;
    // `write` must not call this gate: the mutex isn't recursive.
    write();
    m_written = true;
    return true;
}

bool WriteGate::close()
{
    const std::lock_guard lock(m_mutex);
    m_closed = true;
    return !m_written;
}
