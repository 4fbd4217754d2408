/*
 * Owns one prepared statement until sqlite3_finalize; a move leaves its source null, so no handle
 * is finalized twice.
 */
#include "SqliteStatement.h"

#include <sqlite3.h>

#include <utility>

SqliteStatement::SqliteStatement(SqliteStatement &&other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr))
{
}

SqliteStatement &SqliteStatement::operator=(SqliteStatement &&other) noexcept
{
    if (this != &other) {
        finalize();
        m_handle = std::exchange(other.m_handle, nullptr);
    }
    return *this;
}

SqliteStatement::~SqliteStatement()
{
    finalize();
}

SqliteStatement SqliteStatement::prepare(sqlite3 *connection, const QByteArray &sql,
                                         int *resultCode)
{
    sqlite3_stmt *handle = nullptr;
    const int rc = sqlite3_prepare_v2(connection, sql.constData(), -1, &handle, nullptr);
    if (resultCode)
        *resultCode = rc;
    if (rc != SQLITE_OK) {
        // A failed prepare leaves the handle null, and finalizing null does nothing.
        sqlite3_finalize(handle);
        return {};
    }
    // Empty SQL or a lone comment also gives SQLITE_OK, with a null handle: the result code alone
    // doesn't prove there is a statement.
    return SqliteStatement(handle);
}

QString SqliteStatement::text(int column) const
{
    // Text comes before the byte count, since this call may convert the value to UTF-8. An SQL
    // NULL gives a null QString.
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_handle, column));
    if (!bytes)
        return {};
    // Length from the engine, not strlen: a name may hold a NUL.
    const int size = sqlite3_column_bytes(m_handle, column);
    return QString::fromUtf8(bytes, size);
}

void SqliteStatement::finalize() noexcept
{
    if (m_handle)
        sqlite3_finalize(std::exchange(m_handle, nullptr));
}
