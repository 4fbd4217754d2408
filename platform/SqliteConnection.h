#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;

// Owns one SQLite connection and closes it on every way out.
class SqliteConnection {
public:
    SqliteConnection() = default;
    // Adopts a handle that sqlite3_open_v2 gave back (possibly null).
    explicit SqliteConnection(sqlite3 *handle) noexcept : m_handle(handle) {}
    SqliteConnection(SqliteConnection &&other) noexcept;
    SqliteConnection &operator=(SqliteConnection &&other) noexcept;
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;
    ~SqliteConnection();

    [[nodiscard]] sqlite3 *get() const noexcept { return m_handle; }
    [[nodiscard]] explicit operator bool() const noexcept { return m_handle != nullptr; }

    // The engine's message for the last failure on this connection.
    [[nodiscard]] QString errorMessage() const;

    void close() noexcept;

private:
    sqlite3 *m_handle = nullptr;
};
