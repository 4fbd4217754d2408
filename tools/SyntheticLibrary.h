#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

#include <stdexcept>

// Writes a Photos library package full of made-up people, pets and photos,
// for benchmarks and sample data. The same configuration always gives the
// same library, byte for byte in its rows.
namespace SyntheticLibrary {

enum class Schema {
    modern, // ZPERSONFORFACE/ZASSETFORFACE links
    legacy, // the older ZPERSON/ZASSET link names
    // The three tables of a macOS 14 library as Photos defines them, every
    // column and every index, with rows as wide as a real library's and the
    // key face, face geometry, orientation and edit flag filled in.
    macOS14,
};

struct Config {
    qint64 assets = 1000;
    qint64 faces = 3000;
    qint64 persons = 40;
    qint64 namedPersons = 12;
    // Shares in [0, 1].
    double namedFaceShare = 0.55;    // faces that show one of the named
    double petShare = 0.1;           // of the named: dogs, cats and other animals
    double hiddenPersonShare = 0.05; // persons shown less (ZTYPE -1)
    double mergedShare = 0.05;       // persons merged into another person
    double hiddenShare = 0.05;       // faces, and assets, hidden or in the trash
    double groupPhotoShare = 0.15;   // assets that draw several faces
    double cloudShare = 0.9;         // assets with a cloud identifier
    quint64 seed = 1;
    Schema schema = Schema::modern;
    // Photos indexes every link column, which brings a person's faces to a
    // reader one after another; without them they come in table order. With
    // macOS14, all of that schema's indexes or none.
    bool indexes = true;
};

// What was written. `listedPhotos` is what a correct reader returns: for each
// named, unmerged person with at least one visible photo, the number of
// distinct visible photos.
struct Summary {
    qint64 assets = 0;
    qint64 faces = 0;
    qint64 persons = 0;
    qint64 namedPersons = 0;
    qint64 pets = 0;
    qint64 hiddenPersons = 0;
    qint64 mergedPersons = 0;
    qint64 hiddenOrTrashedAssets = 0;
    qint64 hiddenOrTrashedFaces = 0;
    qint64 cloudAssets = 0;
    qint64 groupPhotos = 0;     // visible photos of two or more listed persons
    qint64 photoReferences = 0; // the sum of listedPhotos
    QHash<qint64, qint64> listedPhotos;
};

// A refused or failed write; what() says why, in UTF-8.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "<folder>/database/Photos.sqlite"
[[nodiscard]] QString databasePath(const QString &folder);

// Creates the package at `folder` (and any missing parents). Refuses a
// folder that already holds a library; a failed write leaves no database
// behind. Throws Failure.
Summary write(const QString &folder, const Config &config = {});

} // namespace SyntheticLibrary
