#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;

// Owns one SQLite connection and closes it on every way out.
class SqliteConnection {
public:
    SqliteConnection() = default;
    // Adopts a handle that sqlite3_open_v2 gave back (possibly null).
    explicit SqliteConnection(sqlite3 *handle) noexcept
        : m_handle(handle)
    {
    }
    SqliteConnection(SqliteConnection &&other) noexcept;
    SqliteConnection &operator=(SqliteConnection &&other) noexcept;
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;
    ~SqliteConnection();

    // Opens a Photos database the one way this program ever opens one: as a
    // read-only URI ("?mode=ro", or "?mode=ro&immutable=1", which takes no
    // locks and ignores journals), with a 5-second busy timeout and views
    // switched off. Refuses a pipe or device (SQLite would block on it) and
    // the plain open of an empty file (beside which SQLite deletes a -wal).
    // On failure returns an empty connection and sets `error` to the
    // engine's message, or "can't open" when it gave none.
    [[nodiscard]] static SqliteConnection openReadOnly(const QString &path, bool immutable,
                                                       QString *error);

    [[nodiscard]] sqlite3 *get() const noexcept { return m_handle; }
    [[nodiscard]] explicit operator bool() const noexcept { return m_handle != nullptr; }

    // The engine's message for the last failure on this connection.
    [[nodiscard]] QString errorMessage() const;

    void close() noexcept;

private:
    sqlite3 *m_handle = nullptr;
};
