#pragma once

struct sqlite3;
class SqliteConnection;

// Holds one read transaction open on a connection for as long as it lives,
// so that every statement stepped meanwhile reads the same state of the
// database, whatever another process commits in between. Without it each
// statement reads in a transaction of its own, and a reading that joins
// several tables can join rows that no committed state ever held together.
class SqliteReadTransaction {
public:
    // Begins the transaction and fixes its state at once, before the first
    // statement of the caller, schema probes included. Throws SqliteError.
    explicit SqliteReadTransaction(const SqliteConnection &connection);
    SqliteReadTransaction(const SqliteReadTransaction &) = delete;
    SqliteReadTransaction &operator=(const SqliteReadTransaction &) = delete;
    // Ends the transaction; a read has nothing to keep, so a failure is moot.
    ~SqliteReadTransaction();

private:
    sqlite3 *m_connection;
};
