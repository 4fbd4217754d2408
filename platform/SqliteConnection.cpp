#include "SqliteConnection.h"

#include "FileSystem.h"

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

SqliteConnection SqliteConnection::openReadOnly(const QString &path, bool immutable, QString *error)
{
    const QByteArray uri = FileSystem::fileUrl(path)
                           + (immutable ? QByteArrayLiteral("?mode=ro&immutable=1")
                                        : QByteArrayLiteral("?mode=ro"));
    sqlite3 *handle = nullptr;
    const int opened = sqlite3_open_v2(uri.constData(), &handle,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    SqliteConnection connection(handle);
    if (opened != SQLITE_OK || !connection) {
        if (error) {
            *error = opened != SQLITE_OK && connection ? connection.errorMessage()
                                                       : QStringLiteral("can't open");
        }
        return {};
    }
    sqlite3_busy_timeout(connection.get(), 5000);
    // Photos keeps its data in tables; a view in the file is not its own and
    // could make a query endless (a recursive one never ends).
    sqlite3_db_config(connection.get(), SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    return connection;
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
