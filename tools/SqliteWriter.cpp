/*
 * Wraps one SQLite connection so that each checked step either succeeds or throws
 * SyntheticLibrary::Failure with SQLite's own message. A statement is prepared once, then bound
 * and stepped row after row.
 */
#include "SqliteWriter.h"

#include "SyntheticLibrary.h"

#include <QFile>

#include <sqlite3.h>

SqliteWriter::SqliteWriter(const QString &database)
{
    sqlite3 *handle = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(database).constData(), &handle,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Stored before the result code is tested, because fail() reads the error text through m_db.
    m_db = SqliteConnection(handle);
    if (rc != SQLITE_OK)
        fail("cannot create the database");
}

void SqliteWriter::exec(const char *sql)
{
    char *message = nullptr;
    if (sqlite3_exec(m_db.get(), sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // Copied first, since sqlite3_free releases the buffer the message points to.
        const std::string why = message ? message : "unknown error";
        sqlite3_free(message);
        throw SyntheticLibrary::Failure("Writing the library failed: " + why);
    }
}

SqliteStatement SqliteWriter::prepare(const char *sql)
{
    SqliteStatement statement = SqliteStatement::prepare(m_db.get(), QByteArray(sql));
    if (!statement)
        fail("cannot prepare an insert");
    return statement;
}

void SqliteWriter::step(const SqliteStatement &statement)
{
    if (sqlite3_step(statement.get()) != SQLITE_DONE)
        fail("an insert failed");
    // A reset alone keeps the old bindings. Clearing them makes a column the next row leaves
    // unbound NULL instead of the previous row's value.
    sqlite3_reset(statement.get());
    sqlite3_clear_bindings(statement.get());
}

void SqliteWriter::fail(const char *what) const
{
    // SQLite leaves the handle null when it can't allocate one.
    const char *engine = m_db ? sqlite3_errmsg(m_db.get()) : "out of memory";
    throw SyntheticLibrary::Failure(std::string("Writing the library failed: ") + what + " ("
                                    + engine + ")");
}

void SqliteWriter::bindText(const SqliteStatement &statement, int index, const std::string &text)
{
    sqlite3_bind_text(statement.get(), index, text.data(), int(text.size()), SQLITE_STATIC);
}
