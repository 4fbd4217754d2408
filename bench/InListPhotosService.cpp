/*
 * Answers which cloud identifier belongs to each local one by querying the ZASSET table directly.
 * The service opens a read-only connection and moves it into an InListLibrary, which holds it for
 * as long as it lives. A mapping first reduces its input to distinct UUIDs, gathers the hits of
 * all statements in one hash, then walks the original identifiers again to build the answers. A
 * failing statement throws SqliteError, so no partial mapping is returned.
 */
#include "InListPhotosService.h"

#include "SqliteConnection.h"
#include "SqliteError.h"
#include "SqliteStatement.h"

#include <QHash>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <utility>

namespace {

class InListLibrary : public PhotosLibrary {
public:
    explicit InListLibrary(SqliteConnection connection)
        : m_db(std::move(connection))
    {
    }

    [[nodiscard]] QHash<QString, std::optional<QString>>
    cloudIdentifierMappings(const QStringList &localIdentifiers) override
    {
        const QHash<QString, QString> guids = lookUp(localIdentifiers);
        QHash<QString, std::optional<QString>> answers;
        answers.reserve(localIdentifiers.size());
        for (const QString &local : localIdentifiers) {
            // Identifiers that share a photo share its answer, and a photo without a hit gets an
            // explicit nullopt instead of being left out.
            const auto found = guids.constFind(photoOf(local).toString());
            if (found != guids.cend())
                answers.insert(local, *found);
            else
                answers.insert(local, std::nullopt);
        }
        return answers;
    }

private:
    // UUID -> non-empty cloud identifier for the photos of these identifiers.
    [[nodiscard]] QHash<QString, QString> lookUp(const QStringList &localIdentifiers) const
    {
        QStringList uuids;
        // Five identifiers naming three photos bind three parameters, in the order first met.
        QSet<QString> seen;
        seen.reserve(localIdentifiers.size());
        for (const QString &local : localIdentifiers) {
            QString uuid = photoOf(local).toString();
            if (!seen.contains(uuid)) {
                seen.insert(uuid);
                uuids.append(std::move(uuid));
            }
        }
        QHash<QString, QString> guids;
        guids.reserve(uuids.size());
        // The -1 reads the connection's limit without changing it. At least 1 keeps the loop below
        // advancing.
        const qsizetype limit = std::max(
            1, sqlite3_limit(m_db.get(), SQLITE_LIMIT_VARIABLE_NUMBER, -1));
        // With a limit of 1000, 2500 UUIDs go out as 1000, 1000 and 500. An empty list runs no
        // statement, so count is at least 1, as the SQL's first placeholder needs.
        for (qsizetype start = 0; start < uuids.size(); start += limit)
            lookUp(uuids, start, std::min(limit, uuids.size() - start), guids);
        return guids;
    }

    void lookUp(const QStringList &uuids, qsizetype start, qsizetype count,
                QHash<QString, QString> &guids) const
    {
        QByteArray sql("SELECT ZUUID, ZCLOUDASSETGUID FROM ZASSET WHERE ZUUID IN (?");
        sql.reserve(sql.size() + 2 * count + 1);
        for (qsizetype i = 1; i < count; ++i)
            sql.append(",?");
        sql.append(')');
        const SqliteStatement statement = SqliteStatement::prepare(m_db.get(), sql);
        if (!statement)
            throw SqliteError(m_db.errorMessage());
        for (qsizetype i = 0; i < count; ++i) {
            const QByteArray uuid = uuids.at(start + i).toUtf8();
            // Parameters count from 1. SQLITE_TRANSIENT has SQLite copy the bytes, since uuid is
            // gone after this pass.
            if (sqlite3_bind_text(statement.get(), int(i + 1), uuid.constData(), int(uuid.size()),
                                  SQLITE_TRANSIENT)
                != SQLITE_OK)
                throw SqliteError(m_db.errorMessage());
        }
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
            QString guid = statement.text(1);
            if (!guid.isEmpty())
                guids.insert(statement.text(0), std::move(guid));
        }
        // Stopping on anything but SQLITE_DONE means rows may be missing, which would otherwise
        // pass for photos without a cloud identifier.
        if (rc != SQLITE_DONE)
            throw SqliteError(m_db.errorMessage());
    }

    SqliteConnection m_db;
};

} // namespace

InListPhotosService::InListPhotosService(QString database)
    : m_database(std::move(database))
{
}

std::unique_ptr<PhotosLibrary> InListPhotosService::sharedLibrary()
{
    return std::make_unique<InListLibrary>(SqliteConnection::openReadOnly(m_database, false));
}
