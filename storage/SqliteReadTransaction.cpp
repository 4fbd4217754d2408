#include "SqliteReadTransaction.h"

#include "SqliteConnection.h"
#include "SqliteStatement.h"

#include <sqlite3.h>

namespace {

void run(const SqliteConnection &connection, const char *sql)
{
    const SqliteStatement statement = connection.prepared(sql);
    while (connection.step(statement)) {
    }
}

} // namespace

SqliteReadTransaction::SqliteReadTransaction(const SqliteConnection &connection)
    : m_connection(connection.get())
{
    run(connection, "BEGIN");
    // BEGIN alone takes no snapshot: the first read does. Reading the header
    // takes it now, so that the schema the caller probes is the one its
    // statements then read.
    try {
        run(connection, "PRAGMA schema_version");
    } catch (...) {
        sqlite3_exec(m_connection, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

SqliteReadTransaction::~SqliteReadTransaction()
{
    sqlite3_exec(m_connection, "COMMIT", nullptr, nullptr, nullptr);
}
