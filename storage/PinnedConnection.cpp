#include "PinnedConnection.h"

#include "InParallel.h"

void PinnedConnection::open(const SqliteConnection &like)
{
    connection = like.another();
    transaction.emplace(connection);
}

std::vector<PinnedConnection> PinnedConnection::inOneState(const SqliteConnection &control,
                                                           qint64 version, size_t count,
                                                           QThreadPool &pool)
{
    // Every transaction begins between two looks at the data version; when
    // no commit came between them, all of them read the state the first
    // look saw.
    std::vector<PinnedConnection> pinned(count);
    inParallel(pool, pinned.size(), [&](size_t i) { pinned[i].open(control); });
    if (control.dataVersion() != version)
        return {};
    return pinned;
}
