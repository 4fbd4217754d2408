#include "SqliteConnection.h"

#include "FileSystem.h"

#include <QFileInfo>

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
    const auto refuse = [error](const QString &why) {
        if (error)
            *error = why;
        return SqliteConnection();
    };
    // SQLite opens the file without O_NONBLOCK: on a pipe or a device it would
    // wait for a writer for ever. A folder it refuses with a message of its own.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile() && !info.isDir())
        return refuse(QString::fromUtf8(sqlite3_errstr(SQLITE_CANTOPEN)));
    // Beside an empty database file SQLite deletes the -wal as a leftover, even
    // when it opens the file read-only; the immutable open never looks for one.
    if (!immutable && info.isFile() && info.size() == 0)
        return refuse(QStringLiteral("empty database file"));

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
