#include "PeopleScan.h"

#include "KeyNumbers.h"
#include "Names.h"
#include "PhotosSchema.h"
#include "SqliteConnection.h"
#include "SqliteReadTransaction.h"
#include "SqliteStatement.h"
#include "TextSet.h"

#include <QHash>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

namespace PeopleScan {

namespace {

struct Probed {
    QSet<QString> face;
    QSet<QString> person;
    QString assetTable;
    QSet<QString> asset;
    QSet<QString> feedback; // empty: the library keeps no feedback on persons

    [[nodiscard]] bool faceHas(const char *column) const
    {
        return face.contains(QLatin1StringView(column));
    }
    [[nodiscard]] bool personHas(const char *column) const
    {
        return person.contains(QLatin1StringView(column));
    }
    [[nodiscard]] bool assetHas(const char *column) const
    {
        return asset.contains(QLatin1StringView(column));
    }
    [[nodiscard]] bool hasShownLess() const
    {
        return feedback.contains(QLatin1StringView("ZPERSON"))
               && feedback.contains(QLatin1StringView("ZTYPE"));
    }
    [[nodiscard]] bool faceHasGeometry() const
    {
        return faceHas("ZCENTERX") && faceHas("ZCENTERY") && faceHas("ZSIZE");
    }
};

// The face table first and the person table second, so that a library
// without either names the same table as it always has.
Probed probe(sqlite3 *connection)
{
    Probed probed;
    probed.face = PhotosSchema::columns(connection, QStringLiteral("ZDETECTEDFACE"));
    probed.person = PhotosSchema::columns(connection, QStringLiteral("ZPERSON"));
    probed.assetTable = PhotosSchema::assetTable(connection);
    probed.asset = PhotosSchema::columns(connection, probed.assetTable);
    probed.feedback = PhotosSchema::optionalColumns(connection, QStringLiteral("ZUSERFEEDBACK"));
    return probed;
}

// The three statements, from fixed pieces chosen by the probed columns.
// NOT INDEXED keeps each a walk through its table's pages in file order,
// whatever indexes the library has.
QByteArray personStatement(const Probed &probed)
{
    QByteArray sql = "SELECT p.Z_PK, IFNULL(p.ZFULLNAME, ''), IFNULL(p.ZDISPLAYNAME, ''), ";
    sql += probed.personHas("ZDETECTIONTYPE") ? "IFNULL(p.ZDETECTIONTYPE, 1)" : "1";
    sql += ", ";
    sql += probed.personHas("ZTYPE") ? "IFNULL(p.ZTYPE, 0)" : "0";
    sql += ", ";
    sql += probed.personHas("ZKEYFACE") ? "p.ZKEYFACE" : "NULL";
    sql += "\nFROM ZPERSON p NOT INDEXED"
           "\nWHERE (IFNULL(p.ZFULLNAME, '') != '' OR IFNULL(p.ZDISPLAYNAME, '') != '')";
    if (probed.personHas("ZMERGETARGETPERSON"))
        sql += " AND p.ZMERGETARGETPERSON IS NULL";
    return sql;
}

QByteArray faceStatement(const Probed &probed)
{
    const QByteArray person = probed.faceHas("ZPERSONFORFACE") ? "f.ZPERSONFORFACE" : "f.ZPERSON";
    QByteArray sql = "SELECT f.Z_PK, " + person + ", ";
    sql += probed.faceHas("ZASSETFORFACE") ? "f.ZASSETFORFACE" : "f.ZASSET";
    sql += ", ";
    sql += probed.faceHasGeometry() ? "f.ZCENTERX, f.ZCENTERY, f.ZSIZE" : "NULL, NULL, NULL";
    sql += "\nFROM ZDETECTEDFACE f NOT INDEXED\nWHERE " + person + " IS NOT NULL";
    if (probed.faceHas("ZHIDDEN"))
        sql += " AND IFNULL(f.ZHIDDEN, 0) = 0";
    if (probed.faceHas("ZASSETVISIBLE"))
        sql += " AND IFNULL(f.ZASSETVISIBLE, 1) = 1";
    if (probed.faceHas("ZISINTRASH"))
        sql += " AND IFNULL(f.ZISINTRASH, 0) = 0";
    return sql;
}

// The persons the user asked Photos to feature less: a feedback row of type
// 2 names them (libraries of macOS 12 and later; what other types mean is
// not known, so they change nothing). The table holds a row or two.
QByteArray shownLessStatement()
{
    return "SELECT u.ZPERSON FROM ZUSERFEEDBACK u NOT INDEXED WHERE u.ZTYPE = 2";
}

// ZUUID, ZTRASHEDSTATE and ZHIDDEN are used unprobed: without them the
// statement does not prepare, and the engine names the missing column.
QByteArray assetStatement(const Probed &probed)
{
    QByteArray sql = "SELECT a.Z_PK, a.ZUUID, ";
    sql += probed.assetHas("ZORIENTATION") ? "IFNULL(a.ZORIENTATION, 1)" : "1";
    sql += ", ";
    sql += probed.assetHas("ZHASADJUSTMENTS") ? "IFNULL(a.ZHASADJUSTMENTS, 0) != 0" : "0";
    sql += "\nFROM " + probed.assetTable.toUtf8()
           + " a NOT INDEXED"
             "\nWHERE IFNULL(a.ZTRASHEDSTATE, 0) = 0 AND IFNULL(a.ZHIDDEN, 0) = 0";
    return sql;
}

// Calls `row` for each row of the statement; an engine error ends the attempt.
template <typename Row>
void forEachRow(const SqliteConnection &connection, const SqliteStatement &statement, Row &&row)
{
    while (connection.step(statement))
        row(statement.get());
}

// Saturates rather than dropping the high bits, so that a stored 2^32 + 1
// stays "5 or more" and a stored -2^32 stays negative.
qint32 int32Column(sqlite3_stmt *statement, int column)
{
    const qint64 value = sqlite3_column_int64(statement, column);
    return qint32(std::clamp<qint64>(value, std::numeric_limits<qint32>::min(),
                                     std::numeric_limits<qint32>::max()));
}

// A link as the join "= Z_PK" compares it: an integer, or a real of integral
// value. Text and blobs in a link column equal no key.
std::optional<qint64> keyColumn(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return sqlite3_column_int64(statement, column);
    case SQLITE_FLOAT: {
        const double value = sqlite3_column_double(statement, column);
        // 2^63 itself is out of range; the bound is exact as a double.
        if (std::floor(value) == value && value >= -9223372036854775808.0
            && value < 9223372036854775808.0)
            return qint64(value);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<double> numberColumn(sqlite3_stmt *statement, int column)
{
    const int type = sqlite3_column_type(statement, column);
    if (type != SQLITE_INTEGER && type != SQLITE_FLOAT)
        return std::nullopt;
    const double value = sqlite3_column_double(statement, column);
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

struct Person {
    ApplePerson record;
    std::optional<qint64> keyFace;
    bool keyFaceChosen = false;
};

struct Face {
    qint64 key = 0;
    qint64 asset = 0;
    qint32 person = 0; // index into the persons
    // Where the face is, when the library says and it lies on the photo; a
    // face without it is never drawn, so another of the person's faces is.
    bool placed = false;
    double centerX = 0;
    double centerY = 0;
    double size = 0;
};

struct Photo {
    QString uuid; // empty: the photo does not qualify
    int orientation = 1;
    bool edited = false;
    qint32 text = -1; // the same number for photos of the same identifier
};

class Reading {
public:
    explicit Reading(const SqliteConnection &connection)
        : m_connection(connection)
    {
    }

    [[nodiscard]] QList<ApplePerson> people() &&
    {
        // Persons, faces and photos of one committed state, the probe
        // included, while Photos goes on writing.
        const SqliteReadTransaction transaction(m_connection);
        const Probed probed = probe(m_connection.get());
        // Prepared before anything is read: a library without a column that
        // is used unprobed fails at once.
        const SqliteStatement persons = m_connection.prepared(personStatement(probed));
        const SqliteStatement faces = m_connection.prepared(faceStatement(probed));
        const SqliteStatement photos = m_connection.prepared(assetStatement(probed));
        const SqliteStatement shownLess = probed.hasShownLess()
                                              ? m_connection.prepared(shownLessStatement())
                                              : SqliteStatement();
        readPersons(persons);
        if (shownLess)
            readShownLess(shownLess);
        readFaces(faces);
        readPhotos(photos);
        numberTexts();
        join();
        return result();
    }

private:
    void readPersons(const SqliteStatement &statement)
    {
        forEachRow(m_connection, statement, [this](sqlite3_stmt *row) {
            Person person;
            person.record.id = sqlite3_column_int64(row, 0);
            person.record.fullName = Names::trimmedBlanks(SqliteStatement::text(row, 1));
            person.record.displayName = Names::trimmedBlanks(SqliteStatement::text(row, 2));
            person.record.kind = ApplePerson::kindFromDetectionType(int32Column(row, 3));
            const qint32 type = int32Column(row, 4);
            person.record.hidden = ApplePerson::hiddenFromType(type);
            person.record.favorite = ApplePerson::favoriteFromType(type);
            person.keyFace = keyColumn(row, 5);
            m_persons.push_back(std::move(person));
        });
        std::sort(m_persons.begin(), m_persons.end(),
                  [](const Person &a, const Person &b) { return a.record.id < b.record.id; });
        m_personIndex.reserve(qsizetype(m_persons.size()));
        for (size_t i = 0; i < m_persons.size(); ++i)
            m_personIndex.insert(m_persons[i].record.id, qint32(i));
    }

    // A row for a person not listed (merged away, unnamed, or none at all)
    // hides nobody.
    void readShownLess(const SqliteStatement &statement)
    {
        forEachRow(m_connection, statement, [this](sqlite3_stmt *row) {
            const std::optional<qint64> person = keyColumn(row, 0);
            if (!person)
                return;
            const auto found = m_personIndex.constFind(*person);
            if (found != m_personIndex.cend())
                m_persons[size_t(*found)].record.hidden = true;
        });
    }

    void readFaces(const SqliteStatement &statement)
    {
        forEachRow(m_connection, statement, [this](sqlite3_stmt *row) {
            const std::optional<qint64> person = keyColumn(row, 1);
            const std::optional<qint64> asset = keyColumn(row, 2);
            if (!person || !asset)
                return;
            const auto found = m_personIndex.constFind(*person);
            if (found == m_personIndex.cend())
                return;
            Face face;
            face.key = sqlite3_column_int64(row, 0);
            face.asset = *asset;
            face.person = *found;
            const std::optional<double> x = numberColumn(row, 3);
            const std::optional<double> y = numberColumn(row, 4);
            const std::optional<double> size = numberColumn(row, 5);
            const auto onPhoto = [](double fraction) {
                return fraction >= 0 && fraction <= 1;
            };
            if (x && y && size && *size > 0 && onPhoto(*x) && onPhoto(*y)) {
                face.placed = true;
                face.centerX = *x;
                face.centerY = *y;
                face.size = *size;
            }
            m_faces.push_back(face);
            m_photoKeys.push_back(*asset);
        });
        m_photoNumbers = KeyNumbers(std::move(m_photoKeys));
        m_photos.resize(size_t(m_photoNumbers.count()));
    }

    void readPhotos(const SqliteStatement &statement)
    {
        forEachRow(m_connection, statement, [this](sqlite3_stmt *row) {
            const qsizetype index = m_photoNumbers.numberOf(sqlite3_column_int64(row, 0));
            if (index < 0)
                return;
            Photo &photo = m_photos[size_t(index)];
            photo.uuid = SqliteStatement::text(row, 1);
            const qint64 orientation = sqlite3_column_int64(row, 2);
            photo.orientation = orientation >= 1 && orientation <= 8 ? int(orientation) : 1;
            photo.edited = sqlite3_column_int(row, 3) != 0;
        });
    }

    // A record lists an identifier once, even when two photos share it.
    void numberTexts()
    {
        TextSet texts(qsizetype(m_photos.size()));
        for (Photo &photo : m_photos) {
            if (!photo.uuid.isEmpty())
                photo.text = qint32(texts.insert(photo.uuid).number);
        }
        m_textCount = texts.size();
    }

    // Each person's faces in key order: the photos in the order of their
    // first face, and the face that stands for the person.
    void join()
    {
        std::vector<qint32> listedBy(size_t(m_textCount), -1);
        for (const Face &face : facesByPerson()) {
            const Photo &photo = m_photos[size_t(m_photoNumbers.numberOf(face.asset))];
            if (photo.uuid.isEmpty())
                continue;
            ApplePerson &record = m_persons[size_t(face.person)].record;
            if (std::exchange(listedBy[size_t(photo.text)], face.person) != face.person)
                record.photos.append(photo.uuid);
            if (face.placed && !photo.edited)
                consider(m_persons[size_t(face.person)], face, photo);
        }
    }

    // The key face wins; until it comes, the first usable face stands in.
    static void consider(Person &person, const Face &face, const Photo &photo)
    {
        const bool isKey = person.keyFace == face.key;
        if (!isKey && (person.record.face || person.keyFaceChosen))
            return;
        person.record.face = ApplePerson::Face{photo.uuid, face.centerX, face.centerY, face.size,
                                               photo.orientation};
        person.keyFaceChosen = isKey;
    }

    // Stable: within a person the faces keep their key order.
    [[nodiscard]] std::vector<Face> facesByPerson()
    {
        if (!std::is_sorted(m_faces.cbegin(), m_faces.cend(), byKey))
            std::stable_sort(m_faces.begin(), m_faces.end(), byKey);
        std::vector<size_t> start(m_persons.size() + 1, 0);
        for (const Face &face : m_faces)
            ++start[size_t(face.person) + 1];
        std::partial_sum(start.begin(), start.end(), start.begin());
        // At most one photo per face: room enough that no list grows twice.
        for (size_t person = 0; person < m_persons.size(); ++person)
            m_persons[person].record.photos.reserve(qsizetype(start[person + 1] - start[person]));
        std::vector<Face> sorted(m_faces.size());
        for (const Face &face : m_faces)
            sorted[start[size_t(face.person)]++] = face;
        m_faces = {};
        return sorted;
    }

    [[nodiscard]] QList<ApplePerson> result()
    {
        QList<ApplePerson> records;
        for (Person &person : m_persons) {
            if (!person.record.photos.isEmpty())
                records.append(std::move(person.record));
        }
        // Ascending keys going in, so equal counts keep them.
        std::stable_sort(records.begin(), records.end(),
                         [](const ApplePerson &a, const ApplePerson &b) {
                             return a.photos.size() > b.photos.size();
                         });
        return records;
    }

    static bool byKey(const Face &a, const Face &b) { return a.key < b.key; }

    const SqliteConnection &m_connection;
    std::vector<Person> m_persons;
    QHash<qint64, qint32> m_personIndex;
    std::vector<Face> m_faces;
    std::vector<qint64> m_photoKeys; // of every face, until they are numbered
    KeyNumbers m_photoNumbers;       // the photos that faces are on
    std::vector<Photo> m_photos;     // by number
    qsizetype m_textCount = 0;
};

} // namespace

QList<ApplePerson> read(const SqliteConnection &connection)
{
    return Reading(connection).people();
}

} // namespace PeopleScan
