/*
 * Invents a Photos library from a seed and a Config and writes it as an SQLite database. write()
 * first settles all persons, assets and faces in memory, then passes them to the writer for the
 * chosen schema, and finally counts the Summary from the same vectors. One Random serves all the
 * steps in turn, so adding, dropping or moving a draw changes what later steps get from the same
 * seed. Database keys are vector positions plus one, which leaves 0 free to mean no person or no
 * merge target.
 */
#include "SyntheticLibrary.h"

#include "FileSystem.h"
#include "MacOS14Library.h"
#include "SqliteWriter.h"
#include "SyntheticRows.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace SyntheticLibrary {

namespace {

// A few of these are not ASCII, and first names repeat across people, so
// display names come out duplicated the way they do in a real family library.
constexpr std::array<std::string_view, 48> firstNames = {
    "Anna",  "Ben",   "Clara",    "David", "Emma",   "Felix", "Greta", "Hugo",    "Ida",   "Jonas",
    "Karin", "Lukas", "Maja",     "Noah",  "Olivia", "Paul",  "Rosa",  "Samuel",  "Tilda", "Ulrich",
    "Vera",  "Wim",   "Xenia",    "Yusuf", "Zoë",    "José",  "Søren", "Łukasz",  "Renée", "Björn",
    "Chloé", "Ágnes", "Ñico",     "Iñigo", "Mähri",  "Þóra",  "Σοφία", "Дмитрий", "美咲",  "Nguyệt",
    "Aoife", "Siân",  "Małgosia", "Jörg",  "Élodie", "Çağla", "Ørjan", "Kai",
};
constexpr std::array<std::string_view, 32> lastNames = {
    "Berg",   "Meyer",    "Svensson",  "García",    "Müller",   "Nowak",        "Rossi",
    "Dubois", "Jensen",   "O'Brien",   "Kowalski",  "Nguyễn",   "Yılmaz",       "Ivanova",
    "Tanaka", "Schröder", "Lindqvist", "Fernández", "Novák",    "Papadopoulos", "Kim",
    "Haddad", "Ólafsson", "Smith",     "van Dijk",  "da Silva", "Łęcka",        "Ørsted",
    "Brontë", "Zhang",    "Weiß",      "Jones",
};
constexpr std::array<std::string_view, 16> petNames = {
    "Biscuit", "Luna", "Max",  "Mochi", "Pepper", "Bella",     "Oskar", "Filou",
    "Kiki",    "Rex",  "Miez", "Tofu",  "Nala",   "Pünktchen", "Coco",  "Mr. Whiskers",
};

// A person's name as people type them in Photos: full, short, or both,
// now and then with stray blanks.
void namePerson(Person &person, Random &random)
{
    person.nullDetectionType = random.chance(0.05);
    const std::string first(random.pick(firstNames));
    const std::string full = first + ' ' + std::string(random.pick(lastNames));
    // One draw picks the form: 70% get both names, 10% the full name alone, 10% the display name
    // alone, 5% a full name with an empty display name and 5% stray blanks. A draw of 0.85, for
    // example, gives a display name alone.
    const double form = random.unit();
    if (form < 0.70) {
        person.fullName = full;
        person.displayName = first;
        person.hasFullName = person.hasDisplayName = true;
    } else if (form < 0.80) {
        person.fullName = full;
        person.hasFullName = true;
    } else if (form < 0.90) {
        person.displayName = first;
        person.hasDisplayName = true;
    } else if (form < 0.95) {
        person.fullName = full;
        // With hasDisplayName set, insertPersons binds the empty text, so the column holds '' and
        // not NULL.
        person.hasFullName = person.hasDisplayName = true; // display name empty
    } else {
        // Typed with stray blanks, which the reader trims.
        person.fullName = ' ' + full + "\u00A0";
        person.displayName = first + ' ';
        person.hasFullName = person.hasDisplayName = true;
    }
}

// Sets a display name alone. The detection type is 3 for half of the pets, 4 for 40% and 2 for the
// rest; expectations() counts a named person as a pet when the type is anything but 1.
void namePet(Person &person, Random &random)
{
    const double which = random.unit();
    person.detectionType = which < 0.5 ? 3 : (which < 0.9 ? 4 : 2);
    person.displayName = random.pick(petNames);
    person.hasDisplayName = true;
}

// Merged persons point at a person that is not merged itself.
void mergeSome(std::vector<Person> &persons, const Config &config, Random &random)
{
    const std::size_t count = persons.size();
    // Two passes are needed: all merges are decided before any target is picked, so a target can't
    // turn out to be merged later and no chains or cycles arise.
    std::vector<bool> merged(count);
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < count; ++i) {
        merged[i] = random.chance(config.mergedShare);
        if (!merged[i])
            kept.push_back(i);
    }
    for (std::size_t i = 0; i < count; ++i) {
        // If everyone was drawn as merged, kept is empty and nobody gets a target. Otherwise the
        // chosen position becomes a key: with kept {0, 2}, a draw of 1 picks position 2, which is
        // key 3.
        if (merged[i] && !kept.empty())
            persons[i].mergeTarget = qint64(kept[random.below(kept.size())]) + 1;
    }
}

std::vector<Person> makePersons(const Config &config, Random &random)
{
    // A negative count becomes zero, and the number of named persons is held between zero and that
    // count.
    const auto count = std::size_t(std::max<qint64>(config.persons, 0));
    std::vector<Person> persons(count);
    const auto named = std::size_t(std::clamp<qint64>(config.namedPersons, 0, qint64(count)));

    // Which keys get names: a shuffled choice, so named keys are spread out.
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i)
        order[i] = i;
    // A Fisher-Yates shuffle: each step swaps the last open slot with a random one at or before
    // it. It stops at i = 1, where there is nothing left to choose.
    for (std::size_t i = count; i > 1; --i)
        std::swap(order[i - 1], order[random.below(i)]);

    for (std::size_t rank = 0; rank < count; ++rank) {
        Person &person = persons[order[rank]];
        person.named = rank < named;
        // The second chance applies to those the first one passes over. With a hiddenPersonShare
        // of 0.2, 20% get -1, 8% get 1 and 72% get 0.
        person.type = random.chance(config.hiddenPersonShare) ? -1 : (random.chance(0.1) ? 1 : 0);
        if (!person.named) {
            // Unnamed clusters: no name at all, as NULL or as empty text.
            person.hasDisplayName = random.chance(0.5);
            person.nullDetectionType = random.chance(0.05);
        } else if (random.chance(config.petShare)) {
            namePet(person, random);
        } else {
            namePerson(person, random);
        }
    }
    // Merging ignores names, so a named person can be merged and a target can be unnamed.
    mergeSome(persons, config, random);
    return persons;
}

std::vector<Asset> makeAssets(const Config &config, Random &random)
{
    std::vector<Asset> assets(std::size_t(std::max<qint64>(config.assets, 0)));
    for (Asset &asset : assets) {
        const double state = random.unit();
        // One draw decides both flags, so an asset is not both trashed and hidden, and together
        // they make up hiddenShare. With 0.1, draws below 0.05 are trashed, those from 0.05 up to
        // 0.1 are hidden and the rest are neither.
        asset.trashed = state < config.hiddenShare / 2;
        asset.hidden = !asset.trashed && state < config.hiddenShare;
        asset.cloud = random.chance(config.cloudShare);
        asset.group = random.chance(config.groupPhotoShare);
    }
    return assets;
}

std::vector<Face> makeFaces(const Config &config, const std::vector<Person> &persons,
                            const std::vector<Asset> &assets, Random &random)
{
    std::vector<Face> faces;
    // Each face needs an asset. Leaving here also keeps the division by assets.size() and the draw
    // from the pool below valid.
    if (assets.empty())
        return faces;
    faces.resize(std::size_t(std::max<qint64>(config.faces, 0)));

    // The named draw faces by a Zipf-like weight, so a few people fill most
    // photos, as in a real library; the unnamed share the rest evenly.
    std::vector<qint64> named;
    std::vector<qint64> unnamed;
    for (std::size_t i = 0; i < persons.size(); ++i)
        (persons[i].named ? named : unnamed).push_back(qint64(i) + 1);
    // Running totals of the weights, where rank r weighs 1 / (r + 1)^0.9. Three named persons
    // weigh about 1, 0.54 and 0.37, giving totals of 1, 1.54 and 1.91. Rank follows key order, so
    // the named person with the lowest key gets the most faces on average.
    std::vector<double> cumulative(named.size());
    double total = 0;
    for (std::size_t rank = 0; rank < named.size(); ++rank) {
        total += 1.0 / std::pow(double(rank) + 1.0, 0.9);
        cumulative[rank] = total;
    }

    std::vector<std::uint32_t> group;
    std::vector<std::uint32_t> single;
    for (std::size_t i = 0; i < assets.size(); ++i)
        (assets[i].group ? group : single).push_back(std::uint32_t(i));
    // A group photo draws four times the faces of another photo.
    const double share = double(group.size()) / double(assets.size());
    // The chance that a face lands on a group photo. If a fifth of the assets are group photos,
    // this is 0.8 / (0.8 + 0.8) = 0.5, so they draw half of the faces.
    const double groupBias = share * 4 / (share * 4 + (1 - share));

    for (Face &face : faces) {
        // If one of the two lists is empty, the other takes all faces and namedFaceShare isn't
        // drawn. With no persons at all, neither branch below assigns face.person.
        const bool toNamed = !named.empty()
                             && (unnamed.empty() || random.chance(config.namedFaceShare));
        if (toNamed) {
            const double at = random.unit() * total;
            // Finds the first total above the drawn point: with totals of 1, 1.54 and 1.91, a
            // point of 1.2 gives rank 1, the second named person.
            const auto rank = std::size_t(std::upper_bound(cumulative.begin(), cumulative.end(), at)
                                          - cumulative.begin());
            // The clamp covers a point that rounding puts at the total itself, where upper_bound
            // returns the end.
            face.person = named[std::min(rank, named.size() - 1)];
        } else if (!unnamed.empty()) {
            face.person = unnamed[random.below(unnamed.size())];
        }
        // The pool chosen here can't be empty: there is at least one asset, and an empty list
        // gives way to the other.
        const bool toGroup = !group.empty() && (single.empty() || random.chance(groupBias));
        const auto &pool = toGroup ? group : single;
        face.asset = pool[random.below(pool.size())];

        // One draw again, split in thirds, so at most one flag is set. With a hiddenShare of 0.3,
        // draws below 0.1 are hidden, those up to 0.2 invisible and those up to 0.3 in the trash.
        const double state = random.unit();
        face.hidden = state < config.hiddenShare / 3;
        face.invisible = !face.hidden && state < config.hiddenShare * 2 / 3;
        face.inTrash = !face.hidden && !face.invisible && state < config.hiddenShare;
    }
    return faces;
}

// What was written, counted from the decisions rather than from any one
// schema's rows, so every schema's writer reports alike.
void expectations(const std::vector<Person> &persons, const std::vector<Asset> &assets,
                  const std::vector<Face> &faces, Summary &summary)
{
    // These counts overlap: one person can be named, a pet, hidden and merged at once.
    for (const Person &p : persons) {
        summary.persons += 1;
        summary.namedPersons += p.named ? 1 : 0;
        summary.pets += p.named && p.detectionType != 1 ? 1 : 0;
        summary.hiddenPersons += p.type < 0 ? 1 : 0;
        summary.mergedPersons += p.mergeTarget != 0 ? 1 : 0;
    }
    for (const Asset &a : assets) {
        summary.assets += 1;
        // The conditional binds more loosely than ||, so an asset with either flag adds one.
        summary.hiddenOrTrashedAssets += a.trashed || a.hidden ? 1 : 0;
        summary.cloudAssets += a.cloud ? 1 : 0;
    }
    for (const Face &f : faces) {
        summary.faces += 1;
        summary.hiddenOrTrashedFaces += f.hidden || f.invisible || f.inTrash ? 1 : 0;
    }

    // For each person, the assets they are listed on. A face counts if it has a person and no flag
    // of its own, its asset is neither trashed nor hidden, and its person is named and not merged.
    // Faces of a merged person are not credited to the merge target.
    std::vector<std::vector<std::uint32_t>> photos(persons.size());
    for (const Face &face : faces) {
        // The test for 0 has to come before the lookup below, which subtracts one from the key to
        // get a position.
        if (face.person == 0 || face.hidden || face.invisible || face.inTrash)
            continue;
        const Asset &asset = assets[face.asset];
        const Person &person = persons[std::size_t(face.person - 1)];
        if (asset.trashed || asset.hidden || !person.named || person.mergeTarget != 0)
            continue;
        photos[std::size_t(face.person - 1)].push_back(face.asset);
    }
    std::vector<std::uint8_t> listedOn(assets.size(), 0);
    for (std::size_t i = 0; i < photos.size(); ++i) {
        auto &list = photos[i];
        if (list.empty())
            continue;
        // A person can have several faces on one photo, which must count once. std::unique drops
        // only neighbouring duplicates, hence the sort: {7, 3, 7} becomes {3, 7}, two photos.
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
        // Persons without a listed photo were skipped above, so they get no entry here.
        summary.listedPhotos.insert(qint64(i) + 1, qint64(list.size()));
        summary.photoReferences += qint64(list.size());
        // Stops at 2, since all that matters is whether two or more persons are listed on the
        // asset; the small counter can't overflow.
        for (const std::uint32_t asset : list)
            listedOn[asset] = std::uint8_t(std::min(listedOn[asset] + 1, 2));
    }
    // Counts assets that really list two or more persons. Asset::group only raises the odds of
    // that, so the two numbers can differ.
    summary.groupPhotos = std::count(listedOn.begin(), listedOn.end(), std::uint8_t(2));
}

// Both layouts differ only in the names of the face table's person and asset columns, so
// insertFaces and createIndexes must get the same flag.
void createTables(SqliteWriter &writer, bool modern)
{
    writer.exec("CREATE TABLE ZPERSON (Z_PK INTEGER PRIMARY KEY, ZFULLNAME VARCHAR, "
                "ZDISPLAYNAME VARCHAR, ZDETECTIONTYPE INTEGER, ZTYPE INTEGER, "
                "ZMERGETARGETPERSON INTEGER)");
    writer.exec("CREATE TABLE ZASSET (Z_PK INTEGER PRIMARY KEY, ZUUID VARCHAR, "
                "ZTRASHEDSTATE INTEGER, ZHIDDEN INTEGER, ZCLOUDASSETGUID VARCHAR)");
    writer.exec(modern ? "CREATE TABLE ZDETECTEDFACE (Z_PK INTEGER PRIMARY KEY, "
                         "ZPERSONFORFACE INTEGER, ZASSETFORFACE INTEGER, ZHIDDEN INTEGER, "
                         "ZASSETVISIBLE INTEGER, ZISINTRASH INTEGER)"
                       : "CREATE TABLE ZDETECTEDFACE (Z_PK INTEGER PRIMARY KEY, "
                         "ZPERSON INTEGER, ZASSET INTEGER, ZHIDDEN INTEGER, "
                         "ZASSETVISIBLE INTEGER, ZISINTRASH INTEGER)");
}

void insertPersons(SqliteWriter &writer, const std::vector<Person> &persons)
{
    const SqliteStatement person = writer.prepare(
        "INSERT INTO ZPERSON (Z_PK, ZFULLNAME, ZDISPLAYNAME, ZDETECTIONTYPE, ZTYPE, "
        "ZMERGETARGETPERSON) VALUES (?, ?, ?, ?, ?, ?)");
    for (std::size_t i = 0; i < persons.size(); ++i) {
        const Person &p = persons[i];
        sqlite3_bind_int64(person.get(), 1, qint64(i) + 1);
        // Columns skipped here and below stay NULL, because step() clears the bindings after each
        // row. The bound text lives in persons, which outlasts the step.
        if (p.hasFullName)
            SqliteWriter::bindText(person, 2, p.fullName);
        if (p.hasDisplayName)
            SqliteWriter::bindText(person, 3, p.displayName);
        if (!p.nullDetectionType)
            sqlite3_bind_int(person.get(), 4, p.detectionType);
        sqlite3_bind_int(person.get(), 5, p.type);
        if (p.mergeTarget != 0)
            sqlite3_bind_int64(person.get(), 6, p.mergeTarget);
        writer.step(person);
    }
}

void insertAssets(SqliteWriter &writer, const std::vector<Asset> &assets, Random &random)
{
    const SqliteStatement asset = writer.prepare(
        "INSERT INTO ZASSET (Z_PK, ZUUID, ZTRASHEDSTATE, ZHIDDEN, ZCLOUDASSETGUID) "
        "VALUES (?, ?, ?, ?, ?)");
    for (std::size_t i = 0; i < assets.size(); ++i) {
        const Asset &a = assets[i];
        // Both ids are held in locals because bindText doesn't copy: a temporary would be gone
        // before step() reads it. The second id is drawn for cloud assets alone, so the cloud
        // flags affect which ids later assets get.
        const std::string id = random.uuid();
        const std::string cloud = a.cloud ? random.uuid() : std::string();
        sqlite3_bind_int64(asset.get(), 1, qint64(i) + 1);
        SqliteWriter::bindText(asset, 2, id);
        sqlite3_bind_int(asset.get(), 3, a.trashed ? 1 : 0);
        sqlite3_bind_int(asset.get(), 4, a.hidden ? 1 : 0);
        if (a.cloud)
            SqliteWriter::bindText(asset, 5, cloud);
        writer.step(asset);
    }
}

void insertFaces(SqliteWriter &writer, bool modern, const std::vector<Face> &faces)
{
    // Both statements list their columns in the same order, so the bindings below fit either
    // layout.
    const SqliteStatement face = writer.prepare(
        modern ? "INSERT INTO ZDETECTEDFACE (Z_PK, ZPERSONFORFACE, ZASSETFORFACE, ZHIDDEN, "
                 "ZASSETVISIBLE, ZISINTRASH) VALUES (?, ?, ?, ?, ?, ?)"
               : "INSERT INTO ZDETECTEDFACE (Z_PK, ZPERSON, ZASSET, ZHIDDEN, "
                 "ZASSETVISIBLE, ZISINTRASH) VALUES (?, ?, ?, ?, ?, ?)");
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const Face &f = faces[i];
        sqlite3_bind_int64(face.get(), 1, qint64(i) + 1);
        if (f.person != 0)
            sqlite3_bind_int64(face.get(), 2, f.person);
        // Face::asset is a position and needs the plus one, while Face::person is already a key.
        sqlite3_bind_int64(face.get(), 3, qint64(f.asset) + 1);
        sqlite3_bind_int(face.get(), 4, f.hidden ? 1 : 0);
        // The column says visible and the flag says invisible, so the value is inverted.
        sqlite3_bind_int(face.get(), 5, f.invisible ? 0 : 1);
        sqlite3_bind_int(face.get(), 6, f.inTrash ? 1 : 0);
        writer.step(face);
    }
}

void createIndexes(SqliteWriter &writer, bool modern)
{
    // Photos indexes every relationship column; build them once, at the end.
    writer.exec(
        modern ? "CREATE INDEX ZDETECTEDFACE_ZPERSONFORFACE_INDEX ON ZDETECTEDFACE (ZPERSONFORFACE)"
               : "CREATE INDEX ZDETECTEDFACE_ZPERSON_INDEX ON ZDETECTEDFACE (ZPERSON)");
    writer.exec(
        modern ? "CREATE INDEX ZDETECTEDFACE_ZASSETFORFACE_INDEX ON ZDETECTEDFACE (ZASSETFORFACE)"
               : "CREATE INDEX ZDETECTEDFACE_ZASSET_INDEX ON ZDETECTEDFACE (ZASSET)");
    writer.exec("CREATE INDEX ZPERSON_ZMERGETARGETPERSON_INDEX ON ZPERSON (ZMERGETARGETPERSON)");
    writer.exec("CREATE INDEX ZASSET_ZUUID_INDEX ON ZASSET (ZUUID)");
}

// The tables must exist before the inserts can be prepared. write() calls this inside its
// transaction.
void insertAll(SqliteWriter &writer, const Config &config, const std::vector<Person> &persons,
               const std::vector<Asset> &assets, const std::vector<Face> &faces, Random &random)
{
    const bool modern = config.schema == Schema::modern;
    createTables(writer, modern);
    insertPersons(writer, persons);
    insertAssets(writer, assets, random);
    insertFaces(writer, modern, faces);
    if (config.indexes)
        createIndexes(writer, modern);
}

} // namespace

QString databasePath(const QString &folder)
{
    return FileSystem::photosDatabase(folder);
}

Summary write(const QString &folder, const Config &config)
{
    const QString database = databasePath(folder);
    // This check must stay ahead of the try block, whose handler deletes the database file: an
    // existing library would otherwise be removed when writing fails.
    if (FileSystem::exists(database))
        throw Failure("There's already a Photos library at " + folder.toStdString()
                      + "; choose a new or empty folder.");
    // SQLite creates the file but not the folders above it.
    const QString databaseFolder = QFileInfo(database).path();
    if (!FileSystem::makeFolder(databaseFolder))
        throw Failure("Couldn't create the folder " + databaseFolder.toStdString() + ".");

    Random random(config.seed);
    // Persons and assets come first because makeFaces draws from both.
    const std::vector<Person> persons = makePersons(config, random);
    const std::vector<Asset> assets = makeAssets(config, random);
    const std::vector<Face> faces = makeFaces(config, persons, assets, random);

    Summary summary;
    try {
        SqliteWriter writer(database);
        // Nothing else sees the file until it is complete, so no journal and
        // no syncing while it fills.
        writer.exec("PRAGMA journal_mode=OFF");
        // This and the journal mode are set before BEGIN, as SQLite doesn't let them change inside
        // a transaction.
        writer.exec("PRAGMA synchronous=OFF");
        // A negative size is in KiB, so this allows a page cache of 64 MiB.
        writer.exec("PRAGMA cache_size=-65536");
        // One transaction for the whole fill; otherwise each insert would commit on its own, which
        // is far slower.
        writer.exec("BEGIN");
        if (config.schema == Schema::macOS14)
            MacOS14Library::insert(writer, config, {persons, assets, faces}, random);
        else
            insertAll(writer, config, persons, assets, faces, random);
        writer.exec("COMMIT");
        // Has to follow COMMIT, since the journal mode can't change while the transaction is open.
        writer.exec("PRAGMA journal_mode=DELETE");
        writer.close();
    } catch (...) {
        // The writer is local to the try block and already destroyed here. Removing the partial
        // file lets a retry in the same folder pass the check for an existing library.
        QFile::remove(database);
        throw;
    }
    expectations(persons, assets, faces, summary);
    return summary;
}

} // namespace SyntheticLibrary
