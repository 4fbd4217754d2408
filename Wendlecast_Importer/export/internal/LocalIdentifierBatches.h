#pragma once

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

// The local identifiers of a mapping's batches, in order, each made on a
// thread of its own while the service answers the one before: making them
// reads photo identifiers scattered over the whole of a large library's
// rows, which took a fifth of a million-photo mapping when it came between
// one answer and the next. A mapping of one batch makes it on the caller's
// thread, as does one for which no thread could be started.
class LocalIdentifierBatches {
public:
    // `ids` must outlive this; each batch holds `batchSize` of them (the
    // last one the rest), each followed by `suffix`.
    LocalIdentifierBatches(const QStringList &ids, qsizetype batchSize, QString suffix);
    // Stops the thread that makes them, waiting for the batch under way.
    ~LocalIdentifierBatches();

    LocalIdentifierBatches(const LocalIdentifierBatches &) = delete;
    LocalIdentifierBatches &operator=(const LocalIdentifierBatches &) = delete;

    // The next batch; waits for it. Rethrows what making it threw. Only as
    // many times as there are batches.
    [[nodiscard]] QStringList next();

    // A batch that has been answered, freed where its strings were made.
    void giveBack(QStringList asked);

private:
    [[nodiscard]] QStringList made(qsizetype first) const;
    void makeAll();

    const QStringList &m_ids;
    const qsizetype m_batchSize;
    const QString m_suffix;
    qsizetype m_nextHere = 0; // the first id of the next batch made on the caller's thread

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<QStringList> m_ready;  // made, not yet taken, in order
    std::vector<QStringList> m_asked; // given back, not yet freed
    std::exception_ptr m_failure;     // what stopped the making
    bool m_stopping = false;
    std::thread m_maker; // last: it starts once everything it uses is there
};
