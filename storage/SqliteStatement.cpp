#include "SqliteStatement.h"

#include <QStringDecoder>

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

SqliteStatement SqliteStatement::prepare(sqlite3 *connection, const QByteArray &sql)
{
    sqlite3_stmt *handle = nullptr;
    if (sqlite3_prepare_v2(connection, sql.constData(), -1, &handle, nullptr) != SQLITE_OK) {
        sqlite3_finalize(handle);
        return {};
    }
    return SqliteStatement(handle);
}

QString SqliteStatement::text(sqlite3_stmt *statement, int column)
{
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    if (!bytes)
        return {};
    // Length from the engine, not strlen: a name may hold a NUL. A leading
    // U+FEFF is part of the stored text, not a byte order mark to drop.
    const int size = sqlite3_column_bytes(statement, column);
    QStringDecoder decode(QStringDecoder::Utf8, QStringConverter::Flag::Stateless
                                                    | QStringConverter::Flag::ConvertInitialBom);
    return decode(QByteArrayView(bytes, size));
}

void SqliteStatement::finalize() noexcept
{
    if (m_handle)
        sqlite3_finalize(std::exchange(m_handle, nullptr));
}
