/*
 * Builds a small Photos database with SQLite for tests to read. The Schema given to the
 * constructor decides which tables, columns and indexes create() makes, and the row methods look
 * at the same flags so as to fill only columns that exist. Rows go through insert() or update() to
 * run(), which binds the values, while statements without values go through exec(). A failure
 * anywhere on these paths throws, so a test does not go on with a half-filled library.
 */
#include "LibraryFixture.h"

#include "FileSystem.h"
#include "MacOS14Library.h"
#include "SqliteStatement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>
#include <stdexcept>

namespace {

// SQLite keeps the message of the latest call on the connection, so call this straight after the
// one that failed. The handle is null when SQLite could not even allocate it.
[[noreturn]] void fail(sqlite3 *db, const char *what)
{
    throw std::runtime_error(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no handle"));
}

// Parameter indexes start at 1. An invalid QVariant, written {} in a call, becomes NULL. Integers
// and booleans take the last branch.
void bind(sqlite3_stmt *statement, int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(statement, index);
    } else if (value.typeId() == QMetaType::QByteArray) {
        // Bytes are stored as text, not as a blob, and as they are, so a test can put in text that
        // is not valid UTF-8. SQLITE_TRANSIENT makes SQLite copy them, as the array is gone before
        // the statement runs.
        const QByteArray bytes = value.toByteArray();
        rc = sqlite3_bind_text(statement, index, bytes.constData(), int(bytes.size()),
                               SQLITE_TRANSIENT);
    } else if (value.typeId() == QMetaType::QString) {
        const QByteArray bytes = value.toString().toUtf8();
        rc = sqlite3_bind_text(statement, index, bytes.constData(), int(bytes.size()),
                               SQLITE_TRANSIENT);
    } else if (value.typeId() == QMetaType::Double) {
        rc = sqlite3_bind_double(statement, index, value.toDouble());
    } else {
        rc = sqlite3_bind_int64(statement, index, value.toLongLong());
    }
    if (rc != SQLITE_OK)
        throw std::runtime_error("bind failed");
}

// As INTEGER PRIMARY KEY, Z_PK is SQLite's own row number and is filled in by itself. Without that
// it is a plain column which insert() leaves NULL, so update(), which looks rows up by Z_PK, finds
// none of them.
QString keyColumn(const LibraryFixture::Schema &schema)
{
    return schema.rowKeys ? QStringLiteral("Z_PK INTEGER PRIMARY KEY")
                          : QStringLiteral("Z_PK INTEGER");
}

// A flag that adds a column here has to be honoured in person() as well, or its insert names a
// column the table lacks. ZKEYFACE is not among the values person() writes and starts as NULL.
QStringList personColumns(const LibraryFixture::Schema &schema)
{
    QStringList person = {keyColumn(schema), "ZFULLNAME VARCHAR", "ZDISPLAYNAME VARCHAR"};
    if (schema.detectionType)
        person << "ZDETECTIONTYPE INTEGER";
    if (schema.type)
        person << "ZTYPE INTEGER";
    if (schema.mergeTarget)
        person << "ZMERGETARGETPERSON INTEGER";
    if (schema.keyFace)
        person << "ZKEYFACE INTEGER";
    return person;
}

// The orientation and adjustment columns are not filled by asset(), so they stay NULL unless set
// afterwards.
QStringList assetColumns(const LibraryFixture::Schema &schema)
{
    QStringList asset = {keyColumn(schema), "ZUUID VARCHAR", "ZTRASHEDSTATE INTEGER",
                         "ZHIDDEN INTEGER"};
    if (schema.cloudGuid)
        asset << "ZCLOUDASSETGUID VARCHAR";
    if (schema.orientation)
        asset << "ZORIENTATION INTEGER";
    if (schema.adjustments)
        asset << "ZHASADJUSTMENTS INTEGER";
    if (schema.adjustmentsState)
        asset << "ZADJUSTMENTSSTATE INTEGER";
    return asset;
}

QStringList faceColumns(const LibraryFixture::Schema &schema)
{
    QStringList face = {keyColumn(schema)};
    // The link columns go by one of two pairs of names. The indexes in create() and the inserts in
    // face() choose by the same flag and must stay in step with this.
    face << (schema.modernLinks ? "ZPERSONFORFACE INTEGER" : "ZPERSON INTEGER");
    face << (schema.modernLinks ? "ZASSETFORFACE INTEGER" : "ZASSET INTEGER");
    if (schema.faceHidden)
        face << "ZHIDDEN INTEGER";
    if (schema.assetVisible)
        face << "ZASSETVISIBLE INTEGER";
    if (schema.faceTrash)
        face << "ZISINTRASH INTEGER";
    if (schema.faceGeometry)
        face << "ZCENTERX FLOAT"
             << "ZCENTERY FLOAT"
             << "ZSIZE FLOAT";
    return face;
}

} // namespace

QString LibraryFixture::defaultLibrary(const QString &home)
{
    return FileSystem::photosLibrary(home);
}

void LibraryFixture::refuseDatabase(const QString &library)
{
    const QString database = FileSystem::photosDatabase(library);
    QDir().mkpath(QFileInfo(database).path());
    QFile::remove(database);
    // The link's target is its own file name, which resolves in its own folder, so it points at
    // itself and opening it fails with a link loop. This holds for root too, which permission bits
    // would not stop. The old file is removed first because link() does not replace one.
    QFile::link(QFileInfo(database).fileName(), database);
}

LibraryFixture::LibraryFixture(const QString &libraryPath)
    : LibraryFixture(libraryPath, Schema{})
{
}

LibraryFixture::LibraryFixture(const QString &libraryPath, const Schema &schema)
    : m_library(libraryPath)
    , m_schema(schema)
{
    // Comes after m_library and m_schema are set, since it reads both.
    create();
}

QString LibraryFixture::databasePath() const
{
    return FileSystem::photosDatabase(m_library);
}

void LibraryFixture::create()
{
    if (!QDir().mkpath(QFileInfo(databasePath()).path()))
        throw std::runtime_error("cannot create the library folder");
    sqlite3 *handle = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(databasePath()).constData(), &handle,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Ownership passes on before the result is checked, because SQLite usually hands out a handle
    // even when opening fails, and that one must be closed too.
    m_db = SqliteConnection(handle);
    if (rc != SQLITE_OK)
        fail(handle, "open");

    // The journal mode is stored in the database file, so connections opened later find it in WAL
    // mode as well.
    if (m_schema.wal)
        exec("PRAGMA journal_mode=WAL");
    if (m_schema.userFeedback)
        exec("CREATE TABLE ZUSERFEEDBACK (Z_PK INTEGER PRIMARY KEY, ZFEATURE INTEGER, "
             "ZTYPE INTEGER, ZPERSON INTEGER, ZMEMORY INTEGER, ZUUID VARCHAR)");
    // This layout brings its own tables, so the flags for single columns and indexes change
    // nothing here, while wal and userFeedback have already taken effect. The row methods still go
    // by the flags, so these must match the tables made here.
    if (m_schema.macOS14) {
        for (const std::string &statement : SyntheticLibrary::MacOS14Library::statements())
            exec(QByteArray::fromStdString(statement));
        return;
    }

    const QStringList person = personColumns(m_schema);
    const QStringList asset = assetColumns(m_schema);
    const QStringList face = faceColumns(m_schema);
    const QByteArray assets = assetTable().toUtf8();
    exec("CREATE TABLE ZPERSON (" + person.join(", ").toUtf8() + ")");
    exec("CREATE TABLE " + assets + " (" + asset.join(", ").toUtf8() + ")");
    exec("CREATE TABLE ZDETECTEDFACE (" + face.join(", ").toUtf8() + ")");
    if (m_schema.indexes) {
        // As Photos has them, so that a planner could walk faces by person or
        // photo, and even answer from an index alone.
        const QByteArray personLink = m_schema.modernLinks ? "ZPERSONFORFACE" : "ZPERSON";
        const QByteArray assetLink = m_schema.modernLinks ? "ZASSETFORFACE" : "ZASSET";
        exec("CREATE INDEX FACE_PERSON ON ZDETECTEDFACE (" + personLink + ")");
        exec("CREATE INDEX FACE_ASSET ON ZDETECTEDFACE (" + assetLink + ")");
        exec("CREATE INDEX FACE_BOTH ON ZDETECTEDFACE (" + assetLink + ", " + personLink + ")");
        exec("CREATE INDEX ASSET_UUID ON " + assets + " (ZUUID, ZTRASHEDSTATE, ZHIDDEN)");
        exec("CREATE INDEX PERSON_NAME ON ZPERSON (ZFULLNAME, ZDISPLAYNAME)");
        // The column exists only with this flag, and an index on a missing column would fail.
        if (m_schema.cloudGuid)
            exec("CREATE INDEX ASSET_CLOUD ON " + assets + " (ZCLOUDASSETGUID)");
    }
}

QString LibraryFixture::assetTable() const
{
    return m_schema.genericAssets ? QStringLiteral("ZGENERICASSET") : QStringLiteral("ZASSET");
}

// A value for a column this schema lacks is dropped without an error, so the same call works for
// each schema. asset() and face() do likewise.
qint64 LibraryFixture::person(const QVariant &fullName, const QVariant &displayName,
                              const QVariant &detectionType, const QVariant &type,
                              const QVariant &mergeTarget)
{
    QVariantMap values = {{"ZFULLNAME", fullName}, {"ZDISPLAYNAME", displayName}};
    if (m_schema.detectionType)
        values.insert("ZDETECTIONTYPE", detectionType);
    if (m_schema.type)
        values.insert("ZTYPE", type);
    if (m_schema.mergeTarget)
        values.insert("ZMERGETARGETPERSON", mergeTarget);
    return insert("ZPERSON", values);
}

qint64 LibraryFixture::asset(const QVariant &uuid, const QVariant &cloudGuid,
                             const QVariant &trashedState, const QVariant &hidden)
{
    QVariantMap values = {{"ZUUID", uuid}, {"ZTRASHEDSTATE", trashedState}, {"ZHIDDEN", hidden}};
    if (m_schema.cloudGuid)
        values.insert("ZCLOUDASSETGUID", cloudGuid);
    return insert(assetTable(), values);
}

// The person and the asset are the row keys that person() and asset() return. Nothing checks them,
// so a test can also link a face to a row that does not exist, or to NULL.
qint64 LibraryFixture::face(const QVariant &person, const QVariant &asset, const QVariant &hidden,
                            const QVariant &assetVisible, const QVariant &inTrash)
{
    QVariantMap values;
    values.insert(m_schema.modernLinks ? "ZPERSONFORFACE" : "ZPERSON", person);
    values.insert(m_schema.modernLinks ? "ZASSETFORFACE" : "ZASSET", asset);
    if (m_schema.faceHidden)
        values.insert("ZHIDDEN", hidden);
    if (m_schema.assetVisible)
        values.insert("ZASSETVISIBLE", assetVisible);
    if (m_schema.faceTrash)
        values.insert("ZISINTRASH", inTrash);
    return insert("ZDETECTEDFACE", values);
}

// Needs the ZUSERFEEDBACK table, which create() adds with the userFeedback flag. ZUUID is not
// given and stays NULL.
qint64 LibraryFixture::feedback(const QVariant &person, const QVariant &type)
{
    return insert(QStringLiteral("ZUSERFEEDBACK"),
                  {{"ZPERSON", person}, {"ZTYPE", type}, {"ZFEATURE", 0}, {"ZMEMORY", {}}});
}

// Needs the faceGeometry columns. The face goes in first with default flags and gets its place in
// a second statement, by its key.
qint64 LibraryFixture::placedFace(const QVariant &person, const QVariant &asset,
                                  const QVariant &centerX, const QVariant &centerY,
                                  const QVariant &size)
{
    const qint64 key = face(person, asset);
    update(QStringLiteral("ZDETECTEDFACE"), key,
           {{"ZCENTERX", centerX}, {"ZCENTERY", centerY}, {"ZSIZE", size}});
    return key;
}

// With 2 photos and the prefix "A" this makes the assets "A-1" and "A-2", with cloud identifiers
// "cloud-A-1" and "cloud-A-2", and one face in each. With 0 it makes a person without faces. Use a
// prefix once per library: nothing here stops the same identifiers from being added again.
qint64 LibraryFixture::personWithPhotos(const QString &name, int photos, const QString &uuidPrefix)
{
    const qint64 key = person(name, name);
    for (int n = 1; n <= photos; ++n) {
        const QString uuid = uuidPrefix + QLatin1Char('-') + QString::number(n);
        face(key, asset(uuid, QStringLiteral("cloud-") + uuid));
    }
    return key;
}

qint64 LibraryFixture::insert(const QString &table, const QVariantMap &values)
{
    if (!m_db)
        throw std::runtime_error("the fixture is closed");
    QStringList names;
    QStringList marks;
    // The map is sorted by key and values() follows the same order, so each mark meets its own
    // value. An asset without a cloud identifier gives (ZHIDDEN, ZTRASHEDSTATE, ZUUID) and three
    // marks.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        names << it.key();
        marks << QStringLiteral("?");
    }
    run("INSERT INTO " + table.toUtf8() + " (" + names.join(", ").toUtf8() + ") VALUES ("
            + marks.join(", ").toUtf8() + ")",
        values.values());
    // Belongs to the connection's latest insert, so it is read before anything else is run. It
    // equals Z_PK when the schema has row keys.
    return sqlite3_last_insert_rowid(m_db.get());
}

void LibraryFixture::update(const QString &table, qint64 key, const QVariantMap &values)
{
    if (!m_db)
        throw std::runtime_error("the fixture is closed");
    QStringList assignments;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        assignments << it.key() + QStringLiteral(" = ?");
    // The key is appended after the values because its mark is the last in the statement. A key
    // that matches no row is no error to SQLite and changes nothing.
    run("UPDATE " + table.toUtf8() + " SET " + assignments.join(", ").toUtf8() + " WHERE Z_PK = ?",
        values.values() << key);
}

void LibraryFixture::run(const QByteArray &sql, const QVariantList &values)
{
    SqliteStatement statement = SqliteStatement::prepare(m_db.get(), sql);
    if (!statement)
        fail(m_db.get(), "prepare");
    int index = 1;
    for (const QVariant &value : values)
        bind(statement.get(), index++, value);
    // One step must finish the statement. One that returns a row gives SQLITE_ROW and is treated
    // as a failure, so queries do not belong here.
    if (sqlite3_step(statement.get()) != SQLITE_DONE)
        fail(m_db.get(), sql.constData());
}

void LibraryFixture::exec(const QByteArray &sql)
{
    if (!m_db)
        throw std::runtime_error("the fixture is closed");
    char *message = nullptr;
    if (sqlite3_exec(m_db.get(), sql.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        // The text is copied before SQLite's buffer is freed, and the buffer may be null even on
        // failure.
        const std::string why = message ? message : "exec failed";
        sqlite3_free(message);
        throw std::runtime_error(why);
    }
}

// Meant for when the rows are in. insert(), update() and exec() test m_db first, so that using a
// closed fixture throws a clear error.
void LibraryFixture::close()
{
    m_db.close();
}
