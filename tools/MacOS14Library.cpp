#include "MacOS14Library.h"

#include "FaceCrop.h"
#include "SqliteWriter.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QHash>
#include <QPointF>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace SyntheticLibrary::MacOS14Library {

// Compiled in from the schema file by the build (MacOS14Schema.cpp.in).
extern const char schemaText[];

namespace {

// How a column the reader does not use is filled, by what Photos keeps in
// columns of its kind: small enumerations, links to other rows, fractions,
// dates, identifiers and the odd short text or blob.
enum class Fill { enumeration, link, fraction, date, identifier, text, blob };

struct Column {
    std::string name;
    Fill fill = Fill::enumeration;
};

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

std::vector<Column> columnsOf(SqliteWriter &writer, const char *table)
{
    const QByteArray pragma = QByteArray("PRAGMA table_info(") + table + ')';
    const SqliteStatement info = writer.prepare(pragma.constData());
    // A column is a link when Photos indexes it on its own, as Core Data
    // does for every relationship.
    QByteArray indexes;
    for (const std::string &statement : statements()) {
        if (contains(statement, "_INDEX ON "))
            indexes += QByteArray::fromStdString(statement);
    }
    std::vector<Column> columns;
    while (sqlite3_step(info.get()) == SQLITE_ROW) {
        Column column;
        column.name = reinterpret_cast<const char *>(sqlite3_column_text(info.get(), 1));
        const std::string_view type = reinterpret_cast<const char *>(
            sqlite3_column_text(info.get(), 2));
        const QByteArray linkIndex = QByteArray("_") + column.name.c_str() + "_INDEX ON ";
        if (type == "INTEGER")
            column.fill = indexes.contains(linkIndex) ? Fill::link : Fill::enumeration;
        else if (type == "FLOAT")
            column.fill = Fill::fraction;
        else if (type == "TIMESTAMP")
            column.fill = Fill::date;
        else if (type == "BLOB")
            column.fill = Fill::blob;
        else if (contains(column.name, "UUID") || contains(column.name, "IDENTIFIER"))
            column.fill = Fill::identifier;
        else
            column.fill = Fill::text;
        columns.push_back(std::move(column));
    }
    return columns;
}

// Binds a plausible value, or NULL, to every column of one row. The values
// come from a stream of their own, so the decisions shared with the other
// schemas stay the same for the same seed.
class Filler {
public:
    // Links point at keys from 1 to `linkRange`.
    Filler(quint64 seed, qint64 linkRange)
        : m_random(seed)
        , m_linkRange(std::max<qint64>(linkRange, 1))
    {
    }

    void bindAll(const SqliteStatement &insert, const std::vector<Column> &columns)
    {
        for (std::size_t i = 0; i < columns.size(); ++i)
            bind(insert, int(i) + 1, columns[i].fill);
    }

    Random &random() { return m_random; }

private:
    // How often Photos leaves a column of each kind empty. Beyond a row's
    // own UUID, most identifiers (bursts, media groups, originals kept
    // elsewhere) are absent.
    static double absentShare(Fill fill)
    {
        switch (fill) {
        case Fill::enumeration:
            return 0.05;
        case Fill::link:
        case Fill::fraction:
        case Fill::date:
            return 0.5;
        case Fill::text:
            return 0.6;
        case Fill::identifier:
        case Fill::blob:
            return 0.7;
        }
        return 1;
    }

    void bind(const SqliteStatement &insert, int index, Fill fill)
    {
        sqlite3_stmt *s = insert.get();
        if (fill == Fill::enumeration) {
            // Mostly 0, often a small case number, now and then a count.
            const double roll = m_random.unit();
            if (roll < absentShare(fill))
                return;
            const qint64 value = roll < 0.7    ? 0
                                 : roll < 0.95 ? qint64(m_random.below(4))
                                               : qint64(m_random.below(1'000'000));
            sqlite3_bind_int64(s, index, value);
            return;
        }
        if (m_random.chance(absentShare(fill)))
            return;
        switch (fill) {
        case Fill::enumeration:
            return;
        case Fill::link:
            sqlite3_bind_int64(s, index, qint64(m_random.below(std::uint64_t(m_linkRange))) + 1);
            return;
        case Fill::fraction:
            sqlite3_bind_double(s, index, m_random.unit());
            return;
        case Fill::date:
            // Seconds since 2001, as Core Data stores dates: 2017 to 2025.
            sqlite3_bind_double(s, index, 5.0e8 + m_random.unit() * 2.6e8);
            return;
        case Fill::identifier:
            m_text = m_random.uuid();
            break;
        case Fill::text:
            m_text.assign(8 + m_random.below(17), 'a');
            for (char &c : m_text)
                c = char('a' + m_random.below(26));
            break;
        case Fill::blob:
            m_text.assign(16 + m_random.below(81), '\0');
            for (char &c : m_text)
                c = char(m_random.bits() & 0xFF);
            sqlite3_bind_blob(s, index, m_text.data(), int(m_text.size()), SQLITE_TRANSIENT);
            return;
        }
        sqlite3_bind_text(s, index, m_text.data(), int(m_text.size()), SQLITE_TRANSIENT);
    }

    Random m_random;
    qint64 m_linkRange;
    std::string m_text;
};

// Where each column the reader uses sits in a table's insert (0 when the
// table lacks it), so a row binds them by position.
class Positions {
public:
    explicit Positions(const std::vector<Column> &columns)
    {
        for (std::size_t i = 0; i < columns.size(); ++i)
            m_position.insert(QByteArray::fromStdString(columns[i].name), int(i) + 1);
    }

    [[nodiscard]] int operator[](const char *name) const { return m_position.value(name, 0); }

private:
    QHash<QByteArray, int> m_position;
};

SqliteStatement prepareInsert(SqliteWriter &writer, const char *table,
                              const std::vector<Column> &columns)
{
    std::string sql = std::string("INSERT INTO ") + table + " (";
    std::string values = ") VALUES (";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        sql += (i ? ", " : "") + columns[i].name;
        values += i ? ", ?" : "?";
    }
    return writer.prepare((sql + values + ")").c_str());
}

// One table's insert of every column, and where the reader's columns sit in it.
struct TableInsert {
    TableInsert(SqliteWriter &writer, const char *name)
        : columns(columnsOf(writer, name))
        , at(columns)
        , insert(prepareInsert(writer, name, columns))
    {
    }

    std::vector<Column> columns;
    Positions at;
    SqliteStatement insert;
};

void bindOptional(sqlite3_stmt *s, int index, qint64 value)
{
    if (value != 0)
        sqlite3_bind_int64(s, index, value);
    else
        sqlite3_bind_null(s, index);
}

// Photos picks a key face for every person it has faces of; now and then it
// is one the reader must pass over (hidden, or on an edited photo).
std::vector<qint64> keyFaces(const Rows &rows, Random &random)
{
    std::vector<std::vector<qint64>> facesOf(rows.persons.size());
    for (std::size_t i = 0; i < rows.faces.size(); ++i) {
        if (rows.faces[i].person != 0)
            facesOf[std::size_t(rows.faces[i].person - 1)].push_back(qint64(i) + 1);
    }
    std::vector<qint64> key(rows.persons.size(), 0);
    for (std::size_t i = 0; i < facesOf.size(); ++i) {
        if (!facesOf[i].empty() && !random.chance(0.03))
            key[i] = facesOf[i][random.below(facesOf[i].size())];
    }
    return key;
}

void insertPersons(SqliteWriter &writer, const Rows &rows, const std::vector<qint64> &keyFace,
                   Filler &filler)
{
    const TableInsert table(writer, "ZPERSON");
    const Positions &at = table.at;
    const SqliteStatement &insert = table.insert;
    sqlite3_stmt *s = insert.get();
    std::vector<qint64> faceCount(rows.persons.size(), 0);
    for (const Face &face : rows.faces) {
        if (face.person != 0)
            ++faceCount[std::size_t(face.person - 1)];
    }
    for (std::size_t i = 0; i < rows.persons.size(); ++i) {
        const Person &p = rows.persons[i];
        filler.bindAll(insert, table.columns);
        sqlite3_bind_int64(s, at["Z_PK"], qint64(i) + 1);
        sqlite3_bind_int(s, at["Z_ENT"], 52);
        if (p.hasFullName)
            SqliteWriter::bindText(insert, at["ZFULLNAME"], p.fullName);
        else
            sqlite3_bind_null(s, at["ZFULLNAME"]);
        if (p.hasDisplayName)
            SqliteWriter::bindText(insert, at["ZDISPLAYNAME"], p.displayName);
        else
            sqlite3_bind_null(s, at["ZDISPLAYNAME"]);
        if (p.nullDetectionType)
            sqlite3_bind_null(s, at["ZDETECTIONTYPE"]);
        else
            sqlite3_bind_int(s, at["ZDETECTIONTYPE"], p.detectionType);
        // Shown less through a feedback row instead (insertFeedback).
        sqlite3_bind_int(s, at["ZTYPE"], p.type < 0 ? 0 : p.type);
        bindOptional(s, at["ZMERGETARGETPERSON"], p.mergeTarget);
        bindOptional(s, at["ZKEYFACE"], keyFace[i]);
        sqlite3_bind_int64(s, at["ZFACECOUNT"], faceCount[i]);
        sqlite3_bind_int(s, at["ZVERIFIEDTYPE"], p.named ? 1 : 0);
        const std::string uuid = filler.random().uuid();
        SqliteWriter::bindText(insert, at["ZPERSONUUID"], uuid);
        writer.step(insert);
    }
}

// Libraries of macOS 12 and later keep a person the user asked to see less
// of as a row of type 2 here, the person's own type staying 0; the table
// is not in the schema file, which holds the three large tables only.
void insertFeedback(SqliteWriter &writer, const Rows &rows, Random &random)
{
    writer.exec("CREATE TABLE ZUSERFEEDBACK (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT "
                "INTEGER, ZFEATURE INTEGER, ZTYPE INTEGER, ZMEMORY INTEGER, ZPERSON INTEGER, "
                "ZUUID VARCHAR)");
    const SqliteStatement insert = writer.prepare(
        "INSERT INTO ZUSERFEEDBACK (ZFEATURE, ZTYPE, ZPERSON, ZUUID) VALUES (0, 2, ?1, ?2)");
    for (std::size_t i = 0; i < rows.persons.size(); ++i) {
        if (rows.persons[i].type >= 0)
            continue;
        sqlite3_bind_int64(insert.get(), 1, qint64(i) + 1);
        const std::string uuid = random.uuid();
        SqliteWriter::bindText(insert, 2, uuid);
        writer.step(insert);
    }
}

int orientation(Random &random)
{
    // Most photos are stored upright; phones held upright store 6, upside
    // down 3, the other way round 8; mirrored ones are rare.
    const double roll = random.unit();
    if (roll < 0.80)
        return 1;
    if (roll < 0.90)
        return 6;
    if (roll < 0.94)
        return 8;
    if (roll < 0.97)
        return 3;
    static constexpr int mirrored[] = {2, 4, 5, 7};
    return mirrored[random.below(4)];
}

void insertAssets(SqliteWriter &writer, const Rows &rows, Random &random, Filler &filler)
{
    const TableInsert table(writer, "ZASSET");
    const Positions &at = table.at;
    const SqliteStatement &insert = table.insert;
    sqlite3_stmt *s = insert.get();
    for (std::size_t i = 0; i < rows.assets.size(); ++i) {
        const Asset &a = rows.assets[i];
        // Drawn in the order of the other schemas, so a seed gives the same UUIDs.
        const std::string id = random.uuid();
        const std::string cloud = a.cloud ? random.uuid() : std::string();
        filler.bindAll(insert, table.columns);
        sqlite3_bind_int64(s, at["Z_PK"], qint64(i) + 1);
        sqlite3_bind_int(s, at["Z_ENT"], 3);
        SqliteWriter::bindText(insert, at["ZUUID"], id);
        sqlite3_bind_int(s, at["ZTRASHEDSTATE"], a.trashed ? 1 : 0);
        sqlite3_bind_int(s, at["ZHIDDEN"], a.hidden ? 1 : 0);
        if (a.cloud)
            SqliteWriter::bindText(insert, at["ZCLOUDASSETGUID"], cloud);
        else
            sqlite3_bind_null(s, at["ZCLOUDASSETGUID"]);
        Random &own = filler.random();
        const int turned = orientation(own);
        sqlite3_bind_int(s, at["ZORIENTATION"], turned);
        sqlite3_bind_int(s, at["ZHASADJUSTMENTS"], own.chance(0.12) ? 1 : 0);
        const bool sideways = turned >= 5;
        sqlite3_bind_int(s, at["ZWIDTH"], sideways ? 3024 : 4032);
        sqlite3_bind_int(s, at["ZHEIGHT"], sideways ? 4032 : 3024);
        sqlite3_bind_int(s, at["ZKIND"], 0);
        // The file as Photos names it in its own folders.
        const std::string fileName = id + (a.group ? ".jpeg" : ".heic");
        SqliteWriter::bindText(insert, at["ZFILENAME"], fileName);
        const std::string folder = id.substr(0, 1);
        SqliteWriter::bindText(insert, at["ZDIRECTORY"], folder);
        static const std::string heic = "public.heic";
        static const std::string jpeg = "public.jpeg";
        SqliteWriter::bindText(insert, at["ZUNIFORMTYPEIDENTIFIER"], a.group ? jpeg : heic);
        const double created = 5.0e8 + double(i) / double(rows.assets.size()) * 2.6e8;
        sqlite3_bind_double(s, at["ZDATECREATED"], created);
        sqlite3_bind_double(s, at["ZADDEDDATE"], created + own.unit() * 86400);
        writer.step(insert);
    }
}

// Where the faces of each photo go, as fractions of the photo as it is
// shown (upright, and as edited where it is), origin bottom left. Each keeps
// the room the list cuts around it inside the photo, and clear of the
// faces already on the photo, as faces in a photo are: where the photo has
// no room left at its size, the face is made smaller. The photos are 4:3
// whichever way round they are.
class FacePlaces {
public:
    struct Place {
        QPointF centre;
        double size = 0; // as a fraction of the longer side
    };

    explicit FacePlaces(std::size_t assets)
        : m_placed(assets)
    {
    }

    Place place(std::uint32_t asset, double size, Random &random)
    {
        std::vector<Place> &placed = m_placed[asset];
        Place place;
        for (int shrunk = 0; shrunk < 6; ++shrunk, size *= 0.75) {
            const double reach = size * FaceCrop::margin / 2 * 4 / 3;
            for (int attempt = 0; attempt < 20; ++attempt) {
                place = {QPointF(reach + random.unit() * (1 - 2 * reach),
                                 reach + random.unit() * (1 - 2 * reach)),
                         size};
                if (std::none_of(placed.cbegin(), placed.cend(),
                                 [&](const Place &other) { return overlap(place, other); })) {
                    placed.push_back(place);
                    return place;
                }
            }
        }
        placed.push_back(place);
        return place;
    }

private:
    // Closer than their sizes with the hair, in fractions of the longer
    // side, for either way round.
    static bool overlap(const Place &a, const Place &b)
    {
        const double dx = a.centre.x() - b.centre.x();
        const double dy = a.centre.y() - b.centre.y();
        const double apart = std::min(std::hypot(dx, dy * 3 / 4), std::hypot(dx * 3 / 4, dy));
        return apart < 0.6 * (a.size + b.size);
    }

    std::vector<std::vector<Place>> m_placed;
};

void insertFaces(SqliteWriter &writer, const Rows &rows, const std::vector<qint64> &keyFace,
                 Filler &filler)
{
    const TableInsert table(writer, "ZDETECTEDFACE");
    const Positions &at = table.at;
    const SqliteStatement &insert = table.insert;
    sqlite3_stmt *s = insert.get();
    FacePlaces places(rows.assets.size());
    for (std::size_t i = 0; i < rows.faces.size(); ++i) {
        const Face &f = rows.faces[i];
        const qint64 key = qint64(i) + 1;
        filler.bindAll(insert, table.columns);
        sqlite3_bind_int64(s, at["Z_PK"], key);
        sqlite3_bind_int(s, at["Z_ENT"], 20);
        bindOptional(s, at["ZPERSONFORFACE"], f.person);
        const bool isKey = f.person != 0 && keyFace[std::size_t(f.person - 1)] == key;
        bindOptional(s, at["ZPERSONBEINGKEYFACE"], isKey ? f.person : 0);
        sqlite3_bind_int64(s, at["ZASSETFORFACE"], qint64(f.asset) + 1);
        sqlite3_bind_int(s, at["ZHIDDEN"], f.hidden ? 1 : 0);
        sqlite3_bind_int(s, at["ZASSETVISIBLE"], f.invisible ? 0 : 1);
        sqlite3_bind_int(s, at["ZISINTRASH"], f.inTrash ? 1 : 0);
        Random &own = filler.random();
        const int detection = f.person != 0 ? rows.persons[std::size_t(f.person - 1)].detectionType
                                            : 1;
        sqlite3_bind_int(s, at["ZDETECTIONTYPE"], detection);
        const std::string uuid = own.uuid();
        SqliteWriter::bindText(insert, at["ZUUID"], uuid);
        // Size as a fraction of the longer side; group photos hold smaller faces.
        const bool group = rows.assets[f.asset].group;
        const double size = group ? 0.04 + own.unit() * 0.12 : 0.1 + own.unit() * 0.3;
        const FacePlaces::Place place = places.place(f.asset, size, own);
        sqlite3_bind_double(s, at["ZCENTERX"], place.centre.x());
        sqlite3_bind_double(s, at["ZCENTERY"], place.centre.y());
        sqlite3_bind_double(s, at["ZSIZE"], place.size);
        writer.step(insert);
    }
}

} // namespace

std::vector<std::string> statements()
{
    // One statement per line; comment lines start with "--".
    std::vector<std::string> found;
    const std::string_view text(schemaText);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        if (line.starts_with("CREATE "))
            found.emplace_back(line);
        start = end + 1;
    }
    std::stable_partition(found.begin(), found.end(), [](const std::string &statement) {
        return statement.starts_with("CREATE TABLE");
    });
    return found;
}

void insert(SqliteWriter &writer, const Config &config, const Rows &rows, Random &random)
{
    const std::vector<std::string> schema = statements();
    for (const std::string &statement : schema) {
        if (statement.starts_with("CREATE TABLE"))
            writer.exec(statement.c_str());
    }

    Filler filler(config.seed * 0x9E3779B97F4A7C15ULL + 14, qint64(rows.assets.size()));
    const std::vector<qint64> keyFace = keyFaces(rows, filler.random());
    insertPersons(writer, rows, keyFace, filler);
    insertFeedback(writer, rows, filler.random());
    insertAssets(writer, rows, random, filler);
    insertFaces(writer, rows, keyFace, filler);

    if (!config.indexes)
        return;
    // Built once the rows are in: sorting each index once is far faster
    // than keeping 149 of them ordered row by row.
    writer.exec("PRAGMA threads=4");
    for (const std::string &statement : schema) {
        if (!statement.starts_with("CREATE TABLE"))
            writer.exec(statement.c_str());
    }
}

} // namespace SyntheticLibrary::MacOS14Library
