#include "SqliteConnection.h"

#include <sqlite3.h>

#include <utility>

SqliteConnection::SqliteConnection(SqliteConnection &&other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr))
{
}

SqliteConnection &SqliteConnection::operator=(SqliteConnection &&other) noexcept
{
    if (this != &other) {
        close();
        m_handle = std::exchange(other.m_handle, nullptr);
    }
    return *this;
}

SqliteConnection::~SqliteConnection()
{
    close();
}

QString SqliteConnection::errorMessage() const
{
    if (!m_handle)
        return {};
    return QString::fromUtf8(sqlite3_errmsg(m_handle));
}

void SqliteConnection::close() noexcept
{
    // sqlite3_close_v2 defers the close until any forgotten statement is
    // finalized, so a connection never lingers half-open.
    if (m_handle)
        sqlite3_close_v2(std::exchange(m_handle, nullptr));
}
