// Writes the fuzz target's seed corpus into the folder given as the one
// argument: a small library for every combination of the optional schema
// columns, some of them in WAL mode, each holding a person of every sort the
// reader tells apart.
#include "LibraryFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>
#include <limits>

namespace {

void fill(LibraryFixture &library)
{
    const qint64 anna = library.personWithPhotos(QStringLiteral("Anna Berg"), 3,
                                                 QStringLiteral("anna"));
    const qint64 group = library.asset(QStringLiteral("group"), QStringLiteral("cloud-group"));
    library.face(anna, group);
    if (library.schema().faceGeometry) {
        const qint64 placed = library.placedFace(anna, library.asset(QStringLiteral("anna-placed")),
                                                 0.4, 0.6, 0.1);
        if (library.schema().keyFace)
            library.update(QStringLiteral("ZPERSON"), anna, {{QStringLiteral("ZKEYFACE"), placed}});
    }

    const qint64 bella = library.person(QStringLiteral("Bella"), QStringLiteral("Bella"), 3);
    library.face(bella, group);
    library.face(bella, library.asset(QStringLiteral("bella-1")));
    library.face(library.person(QStringLiteral("Mog"), {}, 4),
                 library.asset(QStringLiteral("mog-1")));
    library.face(library.person(QStringLiteral(" Cleo\t"), QString(), 1, -1),
                 library.asset(QStringLiteral("cleo-1")));
    library.face(library.person(QStringLiteral("Dan"), QStringLiteral("Dan"), 1, 0, anna),
                 library.asset(QStringLiteral("dan-1")));
    library.face(library.person({}, QString()), library.asset(QStringLiteral("nameless-1")));
    library.face(library.person(QStringLiteral("   "), QString(), 2),
                 library.asset(QStringLiteral("blank-1")));

    // Every way a face or a photo drops out.
    library.face(anna, library.asset(QStringLiteral("trashed"), {}, 1));
    library.face(anna, library.asset(QStringLiteral("hidden"), {}, 0, 1));
    library.face(anna, library.asset(QStringLiteral("face-hidden")), 1);
    library.face(anna, library.asset(QStringLiteral("invisible")), 0, 0);
    library.face(anna, library.asset(QStringLiteral("face-trashed")), 0, 1, 1);
    library.face(anna, library.asset({}));

    const qint64 edge = library.insert(
        QStringLiteral("ZPERSON"), {{QStringLiteral("Z_PK"), std::numeric_limits<qint64>::max()},
                                    {QStringLiteral("ZFULLNAME"), QByteArray("E\0d\xff", 4)}});
    library.face(edge, library.asset(QStringLiteral("edge-1")));

    if (library.schema().userFeedback) {
        library.feedback(bella, 2);
        library.feedback(anna, 5);
        library.feedback({}, 2);
    }
}

void writeSeed(const QString &work, const QString &out, int variant, bool wal)
{
    LibraryFixture::Schema schema;
    schema.modernLinks = variant & 1;
    schema.detectionType = variant & 2;
    schema.type = variant & 4;
    schema.mergeTarget = variant & 8;
    schema.faceHidden = variant & 16;
    schema.assetVisible = variant & 32;
    schema.faceTrash = variant & 64;
    // Some of the old-style links with the photo table named as on macOS 10.15.
    schema.genericAssets = !schema.modernLinks && (variant & 2);
    // Feedback rows come with the modern links, as in the libraries that have them.
    schema.userFeedback = schema.modernLinks;
    const QString name = QStringLiteral("variant-%1%2").arg(variant).arg(wal ? "-wal" : "");
    LibraryFixture library(work + QLatin1Char('/') + name, schema);
    fill(library);
    // Small pages keep the inputs small, and small inputs fuzz fast.
    library.exec("PRAGMA page_size=512");
    library.exec("VACUUM");
    if (wal)
        library.exec("PRAGMA journal_mode=WAL");
    library.close();
    if (!QFile::copy(library.databasePath(),
                     out + QLatin1Char('/') + name + QStringLiteral(".sqlite")))
        throw std::runtime_error("cannot write a seed");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
        return 2;
    }
    try {
        const QString out = QFile::decodeName(argv[1]);
        QTemporaryDir work;
        if (!work.isValid() || !QDir().mkpath(out))
            throw std::runtime_error("cannot create the folders");
        for (int variant = 0; variant < 128; ++variant)
            writeSeed(work.path(), out, variant, variant % 16 == 0);
        writeSeed(work.path(), out, 127, true);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "fuzz_seeds: %s\n", error.what());
        return 1;
    }
    return 0;
}
