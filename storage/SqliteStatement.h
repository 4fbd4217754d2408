#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

// Owns one prepared statement and finalizes it on every way out.
class SqliteStatement {
public:
    SqliteStatement() = default;
    explicit SqliteStatement(sqlite3_stmt *handle) noexcept
        : m_handle(handle)
    {
    }
    SqliteStatement(SqliteStatement &&other) noexcept;
    SqliteStatement &operator=(SqliteStatement &&other) noexcept;
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;
    ~SqliteStatement();

    // Prepares the whole text; on failure returns an empty statement and the
    // caller reads the connection's message.
    [[nodiscard]] static SqliteStatement prepare(sqlite3 *connection, const QByteArray &sql);

    [[nodiscard]] sqlite3_stmt *get() const noexcept { return m_handle; }
    [[nodiscard]] explicit operator bool() const noexcept { return m_handle != nullptr; }

    // A text column as QString: NULL reads as empty, ill-formed UTF-8
    // becomes U+FFFD.
    [[nodiscard]] QString text(int column) const { return text(m_handle, column); }
    [[nodiscard]] static QString text(sqlite3_stmt *statement, int column);

    void finalize() noexcept;

private:
    sqlite3_stmt *m_handle = nullptr;
};
