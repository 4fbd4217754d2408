#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <vector>

// The longest time the main thread went without running its event loop: a
// 5 ms precise timer ticks on it, and the largest gap between two ticks is
// the longest stall the user could have felt. Each tick can only arrive
// after a stall has ended, so keep processing events for a while after the
// work being measured before reading longestMs().
class StallMeter : public QObject {
    Q_OBJECT

public:
    using Clock = std::chrono::steady_clock;

    explicit StallMeter(QObject *parent = nullptr);

    // Forgets the gaps seen so far and starts a new measurement now.
    void restart();
    [[nodiscard]] double longestMs() const;
    // The longest of the gaps that ended at or after `from` and before `to`:
    // a stall that was under way at `from` counts there, since it ends later.
    [[nodiscard]] double longestMs(Clock::time_point from, Clock::time_point to) const;

private:
    struct Gap {
        Clock::time_point end;
        Clock::duration length;
    };

    void tick();

    QTimer m_timer;
    Clock::time_point m_last;
    std::vector<Gap> m_gaps;
};
