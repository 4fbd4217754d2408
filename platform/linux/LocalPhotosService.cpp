#include "LocalPhotosService.h"

#include "FileSystem.h"
#include "SqliteConnection.h"
#include "SqliteStatement.h"

#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <utility>

namespace {

// The library's read-only connection, kept for the length of one mapping.
// Without the cloud column (or without a database at all) every photo is
// untranslatable, which is what a library outside iCloud Photos looks like.
class LocalPhotosLibrary : public PhotosLibrary {
public:
    LocalPhotosLibrary(SqliteConnection connection, bool hasCloudColumn)
        : m_db(std::move(connection))
        , m_hasCloudColumn(hasCloudColumn)
    {
    }

    [[nodiscard]] QHash<QString, std::optional<QString>>
    cloudIdentifierMappings(const QStringList &localIdentifiers) override
    {
        QHash<QString, std::optional<QString>> answers;
        answers.reserve(localIdentifiers.size());
        const QHash<QString, QString> guids = m_db && m_hasCloudColumn ? lookUp(localIdentifiers)
                                                                       : QHash<QString, QString>{};
        for (const QString &local : localIdentifiers) {
            const auto found = guids.constFind(uuidOf(local));
            if (found != guids.cend())
                answers.insert(local, *found);
            else
                answers.insert(local, std::nullopt);
        }
        return answers;
    }

private:
    [[nodiscard]] static QString uuidOf(const QString &local)
    {
        const qsizetype slash = local.indexOf(QLatin1Char('/'));
        return slash < 0 ? local : local.left(slash);
    }

    // UUID -> non-empty cloud GUID for the assets of these identifiers.
    [[nodiscard]] QHash<QString, QString> lookUp(const QStringList &localIdentifiers) const
    {
        QStringList uuids;
        {
            QSet<QString> seen;
            seen.reserve(localIdentifiers.size());
            for (const QString &local : localIdentifiers) {
                QString uuid = uuidOf(local);
                if (!seen.contains(uuid)) {
                    seen.insert(uuid);
                    uuids.append(std::move(uuid));
                }
            }
        }
        QHash<QString, QString> guids;
        guids.reserve(uuids.size());
        // The engine caps the parameters of one statement; a batch larger
        // than that goes in several statements.
        const qsizetype limit = std::max(
            1, sqlite3_limit(m_db.get(), SQLITE_LIMIT_VARIABLE_NUMBER, -1));
        for (qsizetype start = 0; start < uuids.size(); start += limit) {
            const qsizetype count = std::min(limit, uuids.size() - start);
            if (!lookUp(uuids, start, count, guids))
                break;
        }
        return guids;
    }

    // False when the engine failed; whatever was read so far stays.
    bool lookUp(const QStringList &uuids, qsizetype start, qsizetype count,
                QHash<QString, QString> &guids) const
    {
        QByteArray sql("SELECT ZUUID, ZCLOUDASSETGUID FROM ZASSET WHERE ZUUID IN (?");
        sql.reserve(sql.size() + 2 * count + 1);
        for (qsizetype i = 1; i < count; ++i)
            sql.append(",?");
        sql.append(')');
        const SqliteStatement statement = SqliteStatement::prepare(m_db.get(), sql);
        if (!statement)
            return false;
        for (qsizetype i = 0; i < count; ++i) {
            const QByteArray uuid = uuids.at(start + i).toUtf8();
            if (sqlite3_bind_text(statement.get(), int(i + 1), uuid.constData(), int(uuid.size()),
                                  SQLITE_TRANSIENT)
                != SQLITE_OK)
                return false;
        }
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
            QString guid = statement.text(1);
            if (!guid.isEmpty())
                guids.insert(statement.text(0), std::move(guid));
        }
        return rc == SQLITE_DONE;
    }

    SqliteConnection m_db;
    bool m_hasCloudColumn;
};

struct Opened {
    SqliteConnection connection;
    bool hasCloudColumn = false;
};

// One read-only attempt, as the library reader makes it; nullopt when there
// is no database file or the engine cannot open it or read its schema.
[[nodiscard]] std::optional<Opened> open(const QString &database, bool immutable)
{
    SqliteConnection connection = SqliteConnection::openReadOnly(database, immutable, nullptr);
    if (!connection)
        return std::nullopt;

    const SqliteStatement probe = SqliteStatement::prepare(
        connection.get(), QByteArrayLiteral("PRAGMA table_info(ZASSET)"));
    if (!probe)
        return std::nullopt;
    bool hasUuid = false;
    bool hasCloud = false;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(probe.get())) == SQLITE_ROW) {
        const QString column = probe.text(1);
        hasUuid = hasUuid || column == QLatin1String("ZUUID");
        hasCloud = hasCloud || column == QLatin1String("ZCLOUDASSETGUID");
    }
    if (step != SQLITE_DONE)
        return std::nullopt;
    return Opened{std::move(connection), hasUuid && hasCloud};
}

} // namespace

LocalPhotosService::LocalPhotosService(QString library)
    : m_library(std::move(library))
{
}

int LocalPhotosService::authorizationStatus()
{
    return authorized;
}

int LocalPhotosService::requestAuthorization()
{
    return authorized;
}

std::unique_ptr<PhotosLibrary> LocalPhotosService::sharedLibrary()
{
    const QString library = m_library.isEmpty() ? FileSystem::photosLibrary() : m_library;
    const QString database = FileSystem::appending(library,
                                                   QStringLiteral("database/Photos.sqlite"));
    // Opening read-only never creates the file, so a missing database only
    // costs a failed open.
    std::optional<Opened> opened = open(database, false);
    if (!opened)
        opened = open(database, true);
    if (!opened)
        return std::make_unique<LocalPhotosLibrary>(SqliteConnection(), false);
    return std::make_unique<LocalPhotosLibrary>(std::move(opened->connection),
                                                opened->hasCloudColumn);
}
