#pragma once

#include "SqliteConnection.h"
#include "SqliteReadTransaction.h"

#include <QtGlobal>

#include <optional>
#include <vector>

class QThreadPool;

// A connection holding the read transaction it reads in, for reading one
// database on several threads in one committed state.
struct PinnedConnection {
    SqliteConnection connection; // declared first, so that it outlives the transaction
    std::optional<SqliteReadTransaction> transaction;

    // Opens one more connection like `like` and begins its transaction.
    void open(const SqliteConnection &like);

    // `count` connections like `control`, opened on `pool` at once, all of
    // them reading the state `control` saw when it read `version` (its
    // dataVersion(), outside any transaction of its own): empty when
    // another connection committed in between, so that the caller starts
    // again or reads on one connection. Throws as opening does.
    [[nodiscard]] static std::vector<PinnedConnection>
    inOneState(const SqliteConnection &control, qint64 version, size_t count, QThreadPool &pool);
};
