#include "IncubationPacer.h"

IncubationPacer::IncubationPacer(QObject *parent)
    : QObject(parent)
{
    // Each turn is queued behind the events already waiting, input and
    // frames among them: the timer is armed anew once a turn has ended, and
    // so falls due after every timer that fell due during the turn. Armed
    // earlier, as a repeating timer or one started again as objects are made,
    // it would go first and take a second turn before a frame had its own.
    m_turns.setSingleShot(true);
    m_turns.setInterval(0);
    connect(&m_turns, &QTimer::timeout, this, &IncubationPacer::incubateSlice);
}

void IncubationPacer::incubatingObjectCountChanged(int count)
{
    if (count == 0)
        m_turns.stop();
    else if (!m_turns.isActive())
        m_turns.start();
}

void IncubationPacer::incubateSlice()
{
    incubateFor(sliceMs);
    if (incubatingObjectCount() > 0)
        m_turns.start();
}

#include "moc_IncubationPacer.cpp"
