/*
 * Queues selection changes and replays them in order on a shared state, either at once or on a
 * worker, depending on how many photo references they touch. While the worker has the state, new
 * changes only queue up; its finished signal brings the result back and applies them.
 */
#include "ChosenPhotoTally.h"

#include "NumberedRows.h"

#include <QtConcurrent/QtConcurrentRun>

#include <span>
#include <utility>

ChosenPhotoTally::ChosenPhotoTally(QObject *parent)
    : QObject(parent)
    , m_state(std::make_shared<State>())
{
    m_worker.setMaxThreadCount(1);
    connect(&m_watcher, &QFutureWatcher<Counted>::finished, this, &ChosenPhotoTally::counted);
}

ChosenPhotoTally::~ChosenPhotoTally()
{
    m_worker.waitForDone();
}

void ChosenPhotoTally::reset(const NumberedRows &table)
{
    // A count under way keeps the state it was given; this one is new.
    m_state = std::make_shared<State>();
    m_state->count.reset(table.photoReferences);
    m_state->keys = table.photoKeys;
    m_state->starts = table.photoStarts;
    m_pending.clear();
    m_counting = false;
    // A count started before this still finishes on its old state, but its generation no longer
    // matches, so counted() ignores it.
    ++m_generation;
    m_photos = 0;
}

qsizetype ChosenPhotoTally::referencesOf(const std::vector<Change> &changes) const
{
    qsizetype references = 0;
    for (const Change &change : changes) {
        // Choosing none or all costs the same however many photos there are, so only single rows
        // add to the sum.
        if (change.kind == Change::joins || change.kind == Change::leaves)
            references += m_state->starts.at(change.row + 1) - m_state->starts.at(change.row);
    }
    return references;
}

qint64 ChosenPhotoTally::count(State &state, const std::vector<Change> &changes)
{
    for (const Change &change : changes) {
        switch (change.kind) {
        case Change::noRow:
            state.count.chooseNone();
            break;
        case Change::everyRow:
            state.count.chooseAll();
            break;
        case Change::joins:
        case Change::leaves: {
            // Starts of 0, 3, 5 give row 1 the keys at 3 and 4. The last row needs an end entry
            // after it.
            const qsizetype start = state.starts.at(change.row);
            const std::span<const qint32> photos(state.keys.constData() + start,
                                                 size_t(state.starts.at(change.row + 1) - start));
            if (change.kind == Change::joins)
                state.count.choose(photos);
            else
                state.count.unchoose(photos);
            break;
        }
        }
    }
    return state.count.photos();
}

void ChosenPhotoTally::apply()
{
    // While the worker counts, later changes wait for it: they apply to the
    // count it hands back.
    if (m_pending.empty() || m_counting)
        return;
    // A batch of exactly 16384 references still runs here; one more sends it all to the worker.
    if (referencesOf(m_pending) <= mainThreadReferences) {
        m_photos = count(*m_state, m_pending);
        m_pending.clear();
        return;
    }
    m_counting = true;
    // The exchange leaves an empty queue for changes made meanwhile, and the generation is copied
    // because reset() may raise it before the count ends.
    m_watcher.setFuture(
        QtConcurrent::run(&m_worker, [state = m_state, changes = std::exchange(m_pending, {}),
                                      generation = m_generation] {
            return Counted{generation, count(*state, changes)};
        }));
}

void ChosenPhotoTally::counted()
{
    const Counted result = m_watcher.result();
    if (result.generation != m_generation)
        return;
    m_counting = false;
    m_photos = result.photos;
    // Runs before the signal, so a small queue is already counted when listeners look; a large one
    // starts the worker again and leaves the tally unsettled.
    apply();
    emit photosCounted();
}

#include "moc_ChosenPhotoTally.cpp"
