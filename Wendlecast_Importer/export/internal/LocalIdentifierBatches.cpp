/*
 * Cuts a list of ids into batches, with a suffix on each id, ahead of the caller's need. A worker
 * thread fills a short queue that next() empties, and giveBack() returns used batches to that
 * thread to free. One lock guards the queue, the returned batches, the failure and the stop flag.
 * Without a worker, next() builds each batch itself.
 */
#include "LocalIdentifierBatches.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace {

// Enough to ride over one slow batch, and little memory: a few thousand
// short strings each.
constexpr size_t readyAhead = 2;

} // namespace

// A batch size below 1 counts as 1: a step of 0 would keep makeAll() on the same id.
LocalIdentifierBatches::LocalIdentifierBatches(const QStringList &ids, qsizetype batchSize,
                                               QString suffix)
    : m_ids(ids)
    , m_batchSize(std::max<qsizetype>(1, batchSize))
    , m_suffix(std::move(suffix))
{
    if (m_ids.size() <= m_batchSize)
        return;
    try {
        m_maker = std::thread([this] { makeAll(); });
    } catch (const std::system_error &) {
        // Made here, one by one, as they are asked for.
    }
}

LocalIdentifierBatches::~LocalIdentifierBatches()
{
    if (!m_maker.joinable())
        return;
    {
        const std::lock_guard lock(m_lock);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_maker.join();
}

QStringList LocalIdentifierBatches::next()
{
    if (!m_maker.joinable()) {
        QStringList batch = made(m_nextHere);
        m_nextHere += batch.size();
        return batch;
    }
    QStringList batch;
    {
        std::unique_lock lock(m_lock);
        // Batches finished before a failure are still handed out; it is rethrown only once the
        // queue is empty.
        m_changed.wait(lock, [this] { return !m_ready.empty() || m_failure; });
        if (m_ready.empty())
            std::rethrow_exception(m_failure);
        batch = std::move(m_ready.front());
        m_ready.pop_front();
    }
    m_changed.notify_all();
    return batch;
}

void LocalIdentifierBatches::giveBack(QStringList asked)
{
    if (!m_maker.joinable())
        return; // freed here
    {
        const std::lock_guard lock(m_lock);
        m_asked.push_back(std::move(asked));
    }
    m_changed.notify_all();
}

QStringList LocalIdentifierBatches::made(qsizetype first) const
{
    // With 2500 ids in batches of 1000, first = 2000 gives min(1000, 500) = 500.
    const qsizetype count = std::min(m_batchSize, m_ids.size() - first);
    QStringList batch;
    batch.reserve(count);
    for (qsizetype i = first; i < first + count; ++i) {
        // One allocation of the final size, not a copy that grows.
        const QString &id = m_ids.at(i);
        QString text(id.size() + m_suffix.size(), Qt::Uninitialized);
        std::copy(m_suffix.cbegin(), m_suffix.cend(),
                  std::copy(id.cbegin(), id.cend(), text.begin()));
        batch.append(std::move(text));
    }
    return batch;
}

void LocalIdentifierBatches::makeAll()
{
    std::vector<QStringList> asked;
    try {
        for (qsizetype first = 0; first < m_ids.size(); first += m_batchSize) {
            // Built before taking the lock, so next() can take a ready batch meanwhile.
            QStringList batch = made(first);
            std::unique_lock lock(m_lock);
            m_changed.wait(lock, [this] { return m_stopping || m_ready.size() < readyAhead; });
            if (m_stopping)
                return;
            m_ready.push_back(std::move(batch));
            // Swapped under the lock but cleared after unlocking, so freeing many strings does not
            // hold up the caller.
            asked.swap(m_asked);
            lock.unlock();
            m_changed.notify_all();
            asked.clear();
        }
    } catch (...) {
        {
            // Unwinding has already released the loop's lock. An exception leaving the thread's
            // function would end the program, so next() gets it instead.
            const std::lock_guard lock(m_lock);
            m_failure = std::current_exception();
        }
        m_changed.notify_all();
    }
}
