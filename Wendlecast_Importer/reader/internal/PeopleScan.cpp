#include "PeopleScan.h"

#include "InParallel.h"
#include "KeyNumbers.h"
#include "Names.h"
#include "PhotosSchema.h"
#include "PinnedConnection.h"
#include "ReaderHold.h"
#include "RowidRanges.h"
#include "SqliteConnection.h"
#include "SqliteReadTransaction.h"
#include "SqliteStatement.h"
#include "TextSet.h"

#include <QHash>
#include <QSet>
#include <QThread>
#include <QThreadPool>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace PeopleScan {

namespace {

// How often the ranges start again when the library changed while they
// started, before one connection reads it all.
constexpr int parallelTries = 3;

// Each thread reads several ranges, taking the next one left as it is done
// with one: on a shared machine a thread the system runs less than the
// others then holds the reading up by a small range, not by a whole share.
constexpr int rangesPerThread = 4;

namespace PersonColumn = PhotosSchema::PersonColumn;
namespace FaceColumn = PhotosSchema::FaceColumn;
namespace FeedbackColumn = PhotosSchema::FeedbackColumn;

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
    [[nodiscard]] bool hasShownLess() const
    {
        return feedback.contains(QLatin1StringView(FeedbackColumn::person))
               && feedback.contains(QLatin1StringView(FeedbackColumn::type));
    }
    [[nodiscard]] bool faceHasGeometry() const
    {
        return faceHas(FaceColumn::centerX) && faceHas(FaceColumn::centerY)
               && faceHas(FaceColumn::size);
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
// whatever indexes the library has; a range still seeks by rowid.

QByteArray personStatement(const Probed &probed)
{
    QByteArray sql = "SELECT p.Z_PK, IFNULL(p.ZFULLNAME, ''), IFNULL(p.ZDISPLAYNAME, ''), ";
    sql += probed.personHas(PersonColumn::detectionType) ? "IFNULL(p.ZDETECTIONTYPE, 1)" : "1";
    sql += ", ";
    sql += probed.personHas(PersonColumn::type) ? "IFNULL(p.ZTYPE, 0)" : "0";
    sql += ", ";
    sql += probed.personHas(PersonColumn::keyFace) ? "p.ZKEYFACE" : "NULL";
    sql += "\nFROM ZPERSON p NOT INDEXED"
           "\nWHERE (IFNULL(p.ZFULLNAME, '') != '' OR IFNULL(p.ZDISPLAYNAME, '') != '')";
    if (probed.personHas(PersonColumn::mergeTarget))
        sql += " AND p.ZMERGETARGETPERSON IS NULL";
    return sql;
}

QByteArray faceStatement(const Probed &probed, bool ranged)
{
    const QByteArray person = probed.faceHas(FaceColumn::personLink) ? "f.ZPERSONFORFACE"
                                                                     : "f.ZPERSON";
    QByteArray sql = "SELECT f.Z_PK, " + person + ", ";
    sql += probed.faceHas(FaceColumn::assetLink) ? "f.ZASSETFORFACE" : "f.ZASSET";
    sql += ", ";
    sql += probed.faceHasGeometry() ? "f.ZCENTERX, f.ZCENTERY, f.ZSIZE" : "NULL, NULL, NULL";
    sql += "\nFROM ZDETECTEDFACE f NOT INDEXED\nWHERE " + person + " IS NOT NULL";
    if (probed.faceHas(FaceColumn::hidden))
        sql += " AND IFNULL(f.ZHIDDEN, 0) = 0";
    if (probed.faceHas(FaceColumn::assetVisible))
        sql += " AND IFNULL(f.ZASSETVISIBLE, 1) = 1";
    if (probed.faceHas(FaceColumn::inTrash))
        sql += " AND IFNULL(f.ZISINTRASH, 0) = 0";
    if (ranged)
        sql += RowidRanges::condition;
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
QByteArray assetStatement(const Probed &probed, bool ranged)
{
    QByteArray sql = "SELECT a.Z_PK, a.ZUUID";
    sql += "\nFROM " + probed.assetTable.toUtf8()
           + " a NOT INDEXED"
             "\nWHERE IFNULL(a.ZTRASHEDSTATE, 0) = 0 AND IFNULL(a.ZHIDDEN, 0) = 0";
    if (ranged)
        sql += RowidRanges::condition;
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
    QString uuid;     // empty: the photo does not qualify
    qint32 text = -1; // the same number for photos of the same identifier
};

class Reading {
public:
    Reading(const SqliteConnection &control, int threads, const ReaderHold *hold)
        : m_control(control)
        , m_hold(hold)
        , m_threads(threads > 0 ? threads : std::max(1, QThread::idealThreadCount() - 1))
    {
        m_pool.setMaxThreadCount(std::max(1, m_threads - 1));
    }

    [[nodiscard]] NumberedPeople people() &&
    {
        for (int attempt = 0; m_threads > 1 && attempt < parallelTries; ++attempt) {
            // Every range's transaction begins between two looks at the data
            // version; when no commit came between them, all of them read the
            // state the first look saw, and the bounds were taken in it too.
            const qint64 version = m_control.dataVersion();
            const Probed probed = probe(m_control.get());
            const RowidRanges faces = RowidRanges::of(m_control, u"ZDETECTEDFACE"_qs, probed.face,
                                                      m_threads, rangesPerThread);
            const RowidRanges photos = RowidRanges::of(m_control, probed.assetTable, probed.asset,
                                                       m_threads, rangesPerThread);
            if (faces.isEmpty() && photos.isEmpty())
                break;
            waitForHold();
            const std::vector<PinnedConnection> pinned = PinnedConnection::inOneState(
                m_control, version,
                std::min(size_t(m_threads), std::max(faces.size(), photos.size())), m_pool);
            if (pinned.empty())
                continue;
            std::vector<const SqliteConnection *> connections;
            for (const PinnedConnection &range : pinned)
                connections.push_back(&range.connection);
            return scan(probed, connections, faces, photos);
        }
        // Persons, faces and photos of one committed state, the probe
        // included, on the one connection.
        waitForHold();
        const SqliteReadTransaction transaction(m_control);
        return scan(probe(m_control.get()), {&m_control}, {}, {});
    }

private:
    void waitForHold() const
    {
        if (m_hold != nullptr)
            m_hold->wait();
    }

    // `connections` all read one state; each range is read on one of them,
    // the persons on the first.
    NumberedPeople scan(const Probed &probed,
                        const std::vector<const SqliteConnection *> &connections,
                        const RowidRanges &faces, const RowidRanges &photos)
    {
        const SqliteConnection &first = *connections.front();
        // Prepared before anything is read: a library without a column that
        // is used unprobed fails at once.
        const SqliteStatement persons = first.prepared(personStatement(probed));
        const SqliteStatement shownLess = probed.hasShownLess()
                                              ? first.prepared(shownLessStatement())
                                              : SqliteStatement();
        (void)first.prepared(faceStatement(probed, !faces.isEmpty()));
        (void)first.prepared(assetStatement(probed, !photos.isEmpty()));
        readPersons(first, persons);
        if (shownLess)
            readShownLess(first, shownLess);
        readFaces(probed, connections, faces);
        readPhotos(probed, connections, photos);
        numberTexts();
        join();
        return result();
    }

    void readPersons(const SqliteConnection &connection, const SqliteStatement &statement)
    {
        forEachRow(connection, statement, [this](sqlite3_stmt *row) {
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
    void readShownLess(const SqliteConnection &connection, const SqliteStatement &statement)
    {
        forEachRow(connection, statement, [this](sqlite3_stmt *row) {
            const std::optional<qint64> person = keyColumn(row, 0);
            if (!person)
                return;
            const auto found = m_personIndex.constFind(*person);
            if (found != m_personIndex.cend())
                m_persons[size_t(*found)].record.hidden = true;
        });
    }

    // Each range's faces, kept in range order: together the order of one walk
    // through the whole table.
    void readFaces(const Probed &probed, const std::vector<const SqliteConnection *> &connections,
                   const RowidRanges &ranges)
    {
        const QByteArray sql = faceStatement(probed, !ranges.isEmpty());
        std::vector<std::vector<Face>> read(ranges.parts());
        shared(m_pool, connections.size(), read.size(), [&](size_t slot, size_t range) {
            const SqliteConnection &connection = *connections[slot];
            const SqliteStatement statement = ranges.statement(connection, sql, range);
            forEachRow(connection, statement, [&](sqlite3_stmt *row) {
                if (std::optional<Face> face = faceOf(row))
                    read[range].push_back(*face);
            });
        });
        size_t count = 0;
        for (const std::vector<Face> &faces : read)
            count += faces.size();
        std::vector<qint64> photoKeys;
        photoKeys.reserve(count);
        for (const std::vector<Face> &faces : read) {
            for (const Face &face : faces)
                photoKeys.push_back(face.asset);
        }
        m_faces = std::move(read);
        m_photoNumbers = KeyNumbers(std::move(photoKeys));
        m_photos.resize(size_t(m_photoNumbers.count()));
    }

    // Reads only the shared person index.
    [[nodiscard]] std::optional<Face> faceOf(sqlite3_stmt *row) const
    {
        const std::optional<qint64> person = keyColumn(row, 1);
        const std::optional<qint64> asset = keyColumn(row, 2);
        if (!person || !asset)
            return std::nullopt;
        const auto found = m_personIndex.constFind(*person);
        if (found == m_personIndex.cend())
            return std::nullopt;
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
        return face;
    }

    // Each range keeps what it read and the photos are filled in range
    // order, so that a key that came twice (only a crafted table has one)
    // ends as one walk would leave it.
    void readPhotos(const Probed &probed, const std::vector<const SqliteConnection *> &connections,
                    const RowidRanges &ranges)
    {
        const QByteArray sql = assetStatement(probed, !ranges.isEmpty());
        std::vector<std::vector<std::pair<size_t, Photo>>> read(ranges.parts());
        shared(m_pool, connections.size(), read.size(), [&](size_t slot, size_t range) {
            const SqliteConnection &connection = *connections[slot];
            const SqliteStatement statement = ranges.statement(connection, sql, range);
            forEachRow(connection, statement, [&](sqlite3_stmt *row) {
                const qsizetype index = m_photoNumbers.numberOf(sqlite3_column_int64(row, 0));
                if (index < 0)
                    return;
                Photo photo;
                photo.uuid = SqliteStatement::text(row, 1);
                read[range].emplace_back(size_t(index), std::move(photo));
            });
        });
        // Each thread fills a block of photo numbers of its own, going through
        // the ranges in order.
        const size_t blocks = size_t(m_threads);
        const size_t block = m_photos.size() / blocks + 1;
        inParallel(m_pool, blocks, [&](size_t mine) {
            for (std::vector<std::pair<size_t, Photo>> &photos : read) {
                for (auto &[index, photo] : photos) {
                    if (index / block == mine)
                        m_photos[index] = std::move(photo);
                }
            }
        });
    }

    // A record lists an identifier once, even when two photos share it. The
    // identifiers fall into parts by their hash, each numbered on a thread of
    // its own; the parts are fixed, so the numbers are the same whatever the
    // number of threads.
    void numberTexts()
    {
        constexpr quint8 parts = 16;
        constexpr quint8 none = parts;
        std::vector<quint8> partOf(m_photos.size(), none);
        const size_t chunks = size_t(m_threads);
        inParallel(m_pool, chunks, [&](size_t chunk) {
            for (size_t i = chunk; i < m_photos.size(); i += chunks) {
                if (!m_photos[i].uuid.isEmpty())
                    partOf[i] = quint8(qHash(QStringView(m_photos[i].uuid)) % parts);
            }
        });
        std::vector<qsizetype> counts(parts, 0);
        inParallel(m_pool, parts, [&](size_t part) {
            TextSet texts(qsizetype(m_photos.size() / parts * 2));
            for (size_t i = 0; i < m_photos.size(); ++i) {
                if (partOf[i] == part)
                    m_photos[i].text = qint32(texts.insert(m_photos[i].uuid).number);
            }
            counts[part] = texts.size();
        });
        std::vector<qint32> first(parts + 1, 0);
        for (size_t part = 0; part < parts; ++part)
            first[part + 1] = first[part] + qint32(counts[part]);
        for (size_t i = 0; i < m_photos.size(); ++i) {
            if (partOf[i] != none)
                m_photos[i].text += first[partOf[i]];
        }
        m_textCount = first.back();
    }

    // Each person's faces in key order: the photos in the order of their
    // first face, and the faces that may stand for the person. Persons are
    // joined in parallel, each group of them by one thread with a marker
    // table of its own.
    void join()
    {
        m_photoNumbersOf.resize(m_persons.size());
        const std::vector<Face> faces = facesByPerson();
        const size_t groups = m_persons.empty() ? 0 : size_t(m_threads) * rangesPerThread;
        // Groups of about equal numbers of faces.
        std::vector<size_t> firstPerson(groups + 1, m_persons.size());
        if (groups > 0)
            firstPerson[0] = 0;
        for (size_t group = 1; group < groups; ++group) {
            const size_t face = faces.size() * group / groups;
            firstPerson[group] = size_t(
                std::lower_bound(m_faceStarts.cbegin(), m_faceStarts.cend() - 1, face)
                - m_faceStarts.cbegin());
        }
        // A marker table for each thread, which its groups share: a mark is
        // the person's own index, and a person is joined by one thread.
        std::vector<std::vector<qint32>> listedBy(static_cast<size_t>(m_threads));
        shared(m_pool, size_t(m_threads), groups, [&](size_t slot, size_t group) {
            std::vector<qint32> &marks = listedBy[slot];
            if (marks.empty())
                marks.assign(size_t(m_textCount), -1);
            for (size_t person = firstPerson[group]; person < firstPerson[group + 1]; ++person) {
                // At most one photo per face: room enough that no list grows
                // twice.
                const size_t count = m_faceStarts[person + 1] - m_faceStarts[person];
                m_persons[person].record.photos.reserve(qsizetype(count));
                m_photoNumbersOf[person].reserve(count);
                for (size_t i = m_faceStarts[person]; i < m_faceStarts[person + 1]; ++i)
                    add(person, faces[i], marks);
            }
        });
        m_faceStarts = {};
    }

    void add(size_t person, const Face &face, std::vector<qint32> &listedBy)
    {
        const Photo &photo = m_photos[size_t(m_photoNumbers.numberOf(face.asset))];
        if (photo.uuid.isEmpty())
            return;
        ApplePerson &record = m_persons[person].record;
        if (std::exchange(listedBy[size_t(photo.text)], qint32(person)) != qint32(person)) {
            record.photos.append(photo.uuid);
            m_photoNumbersOf[person].push_back(photo.text);
        }
        if (face.placed)
            consider(m_persons[person], face, photo);
    }

    // The key face goes first; the others follow by key, one per photo, as
    // long as there is room: a photo's render shows its first face as well
    // as any other.
    static void consider(Person &person, const Face &face, const Photo &photo)
    {
        QList<ApplePerson::Face> &faces = person.record.faces;
        const bool isKey = person.keyFace == face.key;
        if (!isKey && faces.size() >= ApplePerson::mostFaces)
            return;
        const auto onPhoto = [&](const ApplePerson::Face &listed) {
            return listed.photo == photo.uuid;
        };
        if (!isKey && std::any_of(faces.cbegin(), faces.cend(), onPhoto))
            return;
        const ApplePerson::Face candidate{photo.uuid, face.centerX, face.centerY, face.size};
        if (!isKey) {
            faces.append(candidate);
            return;
        }
        faces.removeIf(onPhoto);
        faces.prepend(candidate);
        if (faces.size() > ApplePerson::mostFaces)
            faces.removeLast();
    }

    // Stable: within a person the faces keep their key order. Leaves where
    // each person's faces begin in m_faceStarts.
    [[nodiscard]] std::vector<Face> facesByPerson()
    {
        if (!inKeyOrder()) {
            std::vector<Face> all;
            for (const std::vector<Face> &faces : m_faces)
                all.insert(all.end(), faces.cbegin(), faces.cend());
            std::stable_sort(all.begin(), all.end(), byKey);
            m_faces = {};
            m_faces.push_back(std::move(all));
        }
        // Each range's faces are counted and placed by one thread, a person's
        // faces range after range: the order of one walk.
        const size_t ranges = m_faces.size();
        const size_t persons = m_persons.size();
        std::vector<std::vector<size_t>> place(ranges, std::vector<size_t>(persons, 0));
        shared(m_pool, size_t(m_threads), ranges, [&](size_t, size_t range) {
            for (const Face &face : m_faces[range])
                ++place[range][size_t(face.person)];
        });
        std::vector<size_t> start(persons + 1, 0);
        size_t next = 0;
        for (size_t person = 0; person < persons; ++person) {
            start[person] = next;
            for (std::vector<size_t> &range : place) {
                const size_t count = range[person];
                range[person] = next;
                next += count;
            }
        }
        start[persons] = next;
        m_faceStarts = start;
        std::vector<Face> sorted(next);
        shared(m_pool, size_t(m_threads), ranges, [&](size_t, size_t range) {
            std::vector<size_t> &at = place[range];
            for (const Face &face : m_faces[range])
                sorted[at[size_t(face.person)]++] = face;
        });
        m_faces = {};
        return sorted;
    }

    [[nodiscard]] NumberedPeople result()
    {
        std::vector<qint32> listed;
        qsizetype references = 0;
        for (size_t person = 0; person < m_persons.size(); ++person) {
            if (!m_persons[person].record.photos.isEmpty()) {
                listed.push_back(qint32(person));
                references += m_persons[person].record.photos.size();
            }
        }
        // Ascending keys going in, so equal counts keep them.
        std::stable_sort(listed.begin(), listed.end(), [this](qint32 a, qint32 b) {
            return m_persons[size_t(a)].record.photos.size()
                   > m_persons[size_t(b)].record.photos.size();
        });
        NumberedPeople numbered;
        numbered.people.reserve(qsizetype(listed.size()));
        numbered.photoNumbers.reserve(references);
        for (const qint32 person : listed) {
            numbered.people.append(std::move(m_persons[size_t(person)].record));
            const std::vector<qint32> &numbers = m_photoNumbersOf[size_t(person)];
            for (const qint32 number : numbers)
                numbered.photoNumbers.append(number);
        }
        numbered.distinctPhotos = m_textCount;
        return numbered;
    }

    // As a walk through every real library gives them.
    [[nodiscard]] bool inKeyOrder() const
    {
        const Face *previous = nullptr;
        for (const std::vector<Face> &faces : m_faces) {
            for (const Face &face : faces) {
                if (previous && byKey(face, *previous))
                    return false;
                previous = &face;
            }
        }
        return true;
    }

    static bool byKey(const Face &a, const Face &b) { return a.key < b.key; }

    const SqliteConnection &m_control;
    const ReaderHold *m_hold;
    const int m_threads;
    QThreadPool m_pool;
    std::vector<Person> m_persons;
    QHash<qint64, qint32> m_personIndex;
    std::vector<std::vector<Face>> m_faces; // by range
    std::vector<size_t> m_faceStarts;       // where each person's faces begin, by person
    KeyNumbers m_photoNumbers;              // the photos that faces are on
    std::vector<Photo> m_photos;            // by number
    qsizetype m_textCount = 0;
    std::vector<std::vector<qint32>> m_photoNumbersOf; // by person, as listed
};

} // namespace

NumberedPeople read(const SqliteConnection &connection, int threads, const ReaderHold *hold)
{
    return Reading(connection, threads, hold).people();
}

} // namespace PeopleScan
