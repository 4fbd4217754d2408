#include "SqliteConnection.h"

#include "FileSystem.h"
#include "SqliteError.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <sqlite3.h>

#include <mutex>
#include <unordered_set>
#include <utility>

namespace {

// The connections a closing program interrupts. The lock also keeps a
// connection from being closed while it is being interrupted.
struct OpenConnections {
    std::mutex lock;
    std::unordered_set<sqlite3 *> handles;
    bool ending = false;
};

OpenConnections &openConnections()
{
    static OpenConnections connections;
    return connections;
}

// SQLite opens the database and its companions without O_NONBLOCK: on a
// pipe or a device it would wait for a writer for ever. A folder in place of
// the database it refuses with a message of its own. Our reasons, unlike the
// engine's, are in the user's language, as the message around them is.
void refuseSpecialFiles(const QString &path)
{
    const QFileInfo database(path);
    if (database.exists() && !database.isFile() && !database.isDir())
        throw SqliteError(QString::fromUtf8(sqlite3_errstr(SQLITE_CANTOPEN)));
    for (const char *suffix : {"-journal", "-wal", "-shm"}) {
        const QFileInfo companion(path + QLatin1StringView(suffix));
        if (companion.exists() && !companion.isFile())
            throw SqliteError(
                QCoreApplication::translate("SqliteConnection", "%1 is not a regular file")
                    .arg(companion.fileName()));
    }
}

} // namespace

SqliteConnection::SqliteConnection(SqliteConnection &&other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr))
    , m_path(std::move(other.m_path))
    , m_immutable(other.m_immutable)
{
}

SqliteConnection &SqliteConnection::operator=(SqliteConnection &&other) noexcept
{
    if (this != &other) {
        close();
        m_handle = std::exchange(other.m_handle, nullptr);
        m_path = std::move(other.m_path);
        m_immutable = other.m_immutable;
    }
    return *this;
}

SqliteConnection::~SqliteConnection()
{
    close();
}

SqliteConnection SqliteConnection::openReadOnly(const QString &path, bool immutable)
{
    refuseSpecialFiles(path);
    // Beside an empty database file SQLite deletes the -wal as a leftover, even
    // when it opens the file read-only; the immutable open never looks for one.
    if (!immutable && QFileInfo(path).isFile() && QFileInfo(path).size() == 0)
        throw SqliteError(QCoreApplication::translate("SqliteConnection", "empty database file"));

    const QByteArray uri = FileSystem::fileUrl(path)
                           + (immutable ? QByteArrayLiteral("?mode=ro&immutable=1")
                                        : QByteArrayLiteral("?mode=ro"));
    sqlite3 *handle = nullptr;
    const int opened = sqlite3_open_v2(uri.constData(), &handle,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                                       nullptr);
    SqliteConnection connection(handle);
    connection.m_path = path;
    connection.m_immutable = immutable;
    if (opened != SQLITE_OK || !connection) {
        throw SqliteError(opened != SQLITE_OK && connection
                              ? connection.errorMessage()
                              : QCoreApplication::translate("SqliteConnection", "can't open"));
    }
    sqlite3_busy_timeout(connection.get(), 5000);
    // Photos keeps its data in tables; a view in the file is not its own and
    // could make a query endless (a recursive one never ends).
    sqlite3_db_config(connection.get(), SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_limit(connection.get(), SQLITE_LIMIT_LENGTH, maximumValueBytes);

    {
        OpenConnections &open = openConnections();
        const std::lock_guard guard(open.lock);
        if (!open.ending) {
            open.handles.insert(connection.get());
            return connection;
        }
    }
    // Thrown outside the lock, which closing the connection takes.
    throw SqliteError(QString::fromUtf8(sqlite3_errstr(SQLITE_INTERRUPT)));
}

void SqliteConnection::configureEngine() noexcept
{
    // The statistics of every allocation, which nothing here reads, take one
    // lock that every thread of a parallel reading would wait on: measured,
    // each range thread of a warm reading blocked on it hundreds of times.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}

SqliteConnection SqliteConnection::another() const
{
    if (m_path.isEmpty())
        throw SqliteError(QCoreApplication::translate("SqliteConnection", "can't open"));
    return openReadOnly(m_path, m_immutable);
}

void SqliteConnection::interruptAll() noexcept
{
    OpenConnections &open = openConnections();
    const std::lock_guard guard(open.lock);
    open.ending = true;
    for (sqlite3 *handle : open.handles)
        sqlite3_interrupt(handle);
}

QString SqliteConnection::errorMessage() const
{
    if (!m_handle)
        return {};
    if (sqlite3_errcode(m_handle) == SQLITE_TOOBIG)
        return QCoreApplication::translate("SqliteConnection", "a value is larger than %1 MB")
            .arg(maximumValueBytes / 1'000'000);
    return QString::fromUtf8(sqlite3_errmsg(m_handle));
}

void SqliteConnection::close() noexcept
{
    if (!m_handle)
        return;
    {
        OpenConnections &open = openConnections();
        const std::lock_guard guard(open.lock);
        open.handles.erase(m_handle);
    }
    // sqlite3_close_v2 defers the close until any forgotten statement is
    // finalized, so a connection never lingers half-open.
    sqlite3_close_v2(std::exchange(m_handle, nullptr));
}

SqliteStatement SqliteConnection::prepared(const QByteArray &sql) const
{
    SqliteStatement statement = SqliteStatement::prepare(m_handle, sql);
    if (!statement)
        throw SqliteError(errorMessage());
    return statement;
}

bool SqliteConnection::step(const SqliteStatement &statement) const
{
    const int stepped = sqlite3_step(statement.get());
    if (stepped != SQLITE_ROW && stepped != SQLITE_DONE)
        throw SqliteError(errorMessage());
    return stepped == SQLITE_ROW;
}
