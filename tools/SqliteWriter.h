#pragma once

#include "SqliteConnection.h"
#include "SqliteStatement.h"

#include <QString>

#include <string>

// A fresh database file opened for writing, for the generator only: every
// failure throws SyntheticLibrary::Failure with the engine's message.
class SqliteWriter {
public:
    explicit SqliteWriter(const QString &database);

    void exec(const char *sql);
    [[nodiscard]] SqliteStatement prepare(const char *sql);
    // Steps an insert, then resets it and clears its bindings for the next row.
    void step(const SqliteStatement &statement);
    [[noreturn]] void fail(const char *what) const;
    void close() { m_db.close(); }

    [[nodiscard]] sqlite3 *get() const { return m_db.get(); }

    // The text must outlive the step that reads it: SQLite does not copy it.
    static void bindText(const SqliteStatement &statement, int index, const std::string &text);

private:
    SqliteConnection m_db;
};
