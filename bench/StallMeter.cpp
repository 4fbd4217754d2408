/*
 * Each tick stores a gap that ends now and began at the previous tick or restart; longestMs()
 * takes the largest whose end lies in the asked interval.
 */
#include "StallMeter.h"

#include <algorithm>

StallMeter::StallMeter(QObject *parent)
    : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &StallMeter::tick);
    // Gives m_last a value before the first tick measures from it.
    restart();
    m_timer.start();
}

void StallMeter::restart()
{
    m_last = Clock::now();
    m_gaps.clear();
}

double StallMeter::longestMs() const
{
    return longestMs(Clock::time_point::min(), Clock::time_point::max());
}

double StallMeter::longestMs(Clock::time_point from, Clock::time_point to) const
{
    // Starts at zero, which is the result when no gap matches.
    Clock::duration longest{};
    for (const Gap &gap : m_gaps) {
        if (gap.end >= from && gap.end < to)
            longest = std::max(longest, gap.length);
    }
    return std::chrono::duration<double, std::milli>(longest).count();
}

void StallMeter::tick()
{
    const Clock::time_point now = Clock::now();
    m_gaps.push_back({now, now - m_last});
    m_last = now;
}

#include "moc_StallMeter.cpp"
