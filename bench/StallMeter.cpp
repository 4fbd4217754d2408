#include "StallMeter.h"

StallMeter::StallMeter(QObject *parent)
    : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &StallMeter::tick);
    restart();
    m_timer.start();
}

void StallMeter::restart()
{
    m_last = Clock::now();
    m_longest = {};
}

double StallMeter::longestMs() const
{
    return std::chrono::duration<double, std::milli>(m_longest).count();
}

void StallMeter::tick()
{
    const Clock::time_point now = Clock::now();
    m_longest = std::max(m_longest, now - m_last);
    m_last = now;
}

#include "moc_StallMeter.cpp"
