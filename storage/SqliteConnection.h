#pragma once

#include "SqliteStatement.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <utility>

struct sqlite3;

// Owns one SQLite connection and closes it on every way out.
class SqliteConnection {
public:
    // The longest text or blob one value may have on a read-only connection:
    // far above any real name or identifier, and a crafted value can then
    // never cost more than this.
    static constexpr int maximumValueBytes = 1'000'000;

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
    // locks and ignores journals), with a 5-second busy timeout, views
    // switched off and values capped at maximumValueBytes. Refuses a pipe or
    // device in place of the database or of its -journal, -wal or -shm
    // (SQLite would block on it), and the plain open of an empty file (beside
    // which SQLite deletes a -wal). Throws SqliteError with the engine's
    // message, or "can't open" when it gave none.
    [[nodiscard]] static SqliteConnection openReadOnly(const QString &path, bool immutable);

    // One more connection to the same database, opened as this one was, with
    // the same guarantees. Throws as openReadOnly does.
    [[nodiscard]] SqliteConnection another() const;

    // Runs `read` on the database opened read-only and, when that open or
    // `read` throws, once more on an immutable open, which gets past a writer
    // holding a lock. The first attempt's failure is dropped; the second's
    // reaches the caller.
    template <typename Read> [[nodiscard]] static auto reading(const QString &path, Read &&read)
    {
        try {
            return read(openReadOnly(path, false));
        } catch (const std::exception &) {
        }
        return std::forward<Read>(read)(openReadOnly(path, true));
    }

    // Sets the engine up as this program reads with it. Call it as the program
    // starts, before any connection is opened and before other threads use
    // the engine; once the engine has started it changes nothing.
    static void configureEngine() noexcept;

    // Interrupts whatever runs on every connection openReadOnly gave out, and
    // makes every later openReadOnly fail: the program is ending and must not
    // wait for a reading to finish.
    static void interruptAll() noexcept;

    [[nodiscard]] sqlite3 *get() const noexcept { return m_handle; }
    [[nodiscard]] explicit operator bool() const noexcept { return m_handle != nullptr; }

    // Prepares the whole text; throws SqliteError with the engine's message.
    [[nodiscard]] SqliteStatement prepared(const QByteArray &sql) const;
    // Steps `statement` once: true at a row, false past the last; an engine
    // error throws SqliteError.
    [[nodiscard]] bool step(const SqliteStatement &statement) const;

    // The engine's message for the last failure on this connection; a value
    // over the cap is named as such.
    [[nodiscard]] QString errorMessage() const;

    void close() noexcept;

private:
    sqlite3 *m_handle = nullptr;
    QString m_path;
    bool m_immutable = false;
};
