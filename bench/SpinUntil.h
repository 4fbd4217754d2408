#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

// Processes the main thread's events until `done` holds or the time is up;
// false when it is up. Sleeps until each next event rather than spinning,
// so the work being measured has the processor to itself.
template <typename Done> bool spinUntil(Done done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}
