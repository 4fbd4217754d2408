#include "IncubationPacer.h"

IncubationPacer::IncubationPacer(QObject *parent)
    : QObject(parent)
{
    // Each turn is queued behind the events already waiting, input and
    // frames among them.
    m_turns.setInterval(0);
    connect(&m_turns, &QTimer::timeout, this, &IncubationPacer::incubateSlice);
}

void IncubationPacer::incubatingObjectCountChanged(int count)
{
    if (count > 0)
        m_turns.start();
    else
        m_turns.stop();
}

void IncubationPacer::incubateSlice()
{
    incubateFor(sliceMs);
}

#include "moc_IncubationPacer.cpp"
