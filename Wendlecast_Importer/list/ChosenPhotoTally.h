#pragma once

#include "ChosenPhotoCount.h"

#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QThreadPool>

#include <memory>
#include <vector>

struct NumberedRows;

// The distinct photos of the chosen rows, as the list shows them. A change
// that walks few photos is counted at once on the main thread; one that
// would walk more than a frame can spare (a tick of a person with a hundred
// thousand photos) is counted on a worker, with every change after it until
// the worker has caught up, and the count follows when it has: a frame
// later, and never a count of a selection that was not made. Changes are
// given row by row and counted together by apply().
class ChosenPhotoTally : public QObject {
    Q_OBJECT

public:
    // How many photo references the main thread walks for one apply(): a few
    // tens of microseconds.
    static constexpr qsizetype mainThreadReferences = 16384;

    explicit ChosenPhotoTally(QObject *parent = nullptr);
    // Waits for a count under way, which reads the rows' photo numbers.
    ~ChosenPhotoTally() override;

    // The rows' photos as numbered; no row chosen afterwards. A count under
    // way is of other rows, and its answer is dropped.
    void reset(const NumberedRows &table);

    // The count of every change applied so far, once settled; until then the
    // count before the changes still being counted.
    [[nodiscard]] qint64 photos() const { return m_photos; }
    [[nodiscard]] bool isSettled() const { return m_pending.empty() && !m_counting; }

    // No row chosen, or every row chosen.
    void chooseNone() { m_pending.push_back({Change::noRow, 0}); }
    void chooseAll() { m_pending.push_back({Change::everyRow, 0}); }
    // One row joins or leaves the chosen rows.
    void choose(qsizetype row) { m_pending.push_back({Change::joins, row}); }
    void unchoose(qsizetype row) { m_pending.push_back({Change::leaves, row}); }
    // Counts the changes given since the last call.
    void apply();

signals:
    // A count on the worker ended: photos() and isSettled() may have changed.
    void photosCounted();

private:
    struct Change {
        // Not named after the functions that queue them, which they would shadow.
        enum Kind { noRow, everyRow, joins, leaves } kind;
        qsizetype row;
    };
    // What a count needs: it lives on one thread at a time, the worker's
    // while a count is under way.
    struct State {
        ChosenPhotoCount count;
        QList<qint32> keys; // shared with the rows, never written
        QList<qsizetype> starts;
    };

    struct Counted {
        quint64 generation = 0;
        qint64 photos = 0;
    };

    [[nodiscard]] qsizetype referencesOf(const std::vector<Change> &changes) const;
    static qint64 count(State &state, const std::vector<Change> &changes);
    void counted();

    std::shared_ptr<State> m_state;
    std::vector<Change> m_pending;
    qint64 m_photos = 0;
    bool m_counting = false;  // the state is the worker's
    quint64 m_generation = 0; // one per reset(), so that a count of other rows is dropped
    QFutureWatcher<Counted> m_watcher;
    // One thread, so that counts run in the order they were made; last, so
    // that it is gone before anything a count reads.
    QThreadPool m_worker;
};
