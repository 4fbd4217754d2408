#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// One person or pet named in Photos, with every photo Photos found it in.
// A plain value: copied, never shared. Every field has its default, so that
// a person is built by naming the fields it sets ({.id = 1, .photos = …}),
// and a field added later breaks none of those.
struct ApplePerson {
    // Declared in this order; the export file uses the text values.
    enum class Kind { person, cat, dog, other };

    qint64 id = 0;
    QString fullName{};
    QString displayName{};
    Kind kind = Kind::person;
    bool hidden = false;
    QStringList photos{};

    // Where the list may find the person's face: the numbers the library
    // keeps for a few of the person's qualifying faces, best first. They are
    // fractions of the picture as it is shown, upright (the photo's EXIF
    // orientation applied) and, for an edited photo, as edited: the picture
    // the library's render of the photo holds.
    struct Face {
        QString photo{};    // the photo's UUID, one of `photos`
        double centerX = 0; // fraction of the upright width, from the left
        double centerY = 0; // fraction of the upright height, from the bottom
        double size = 0;    // diameter, as a fraction of the longer side

        friend bool operator==(const Face &, const Face &) = default;
    };
    // The key face when it qualifies, then the person's other qualifying
    // faces by key, each on a photo not listed before, at most `mostFaces`
    // in all; empty when the library places none. The list shows the first
    // whose photo has a render: many photos have none.
    QList<Face> faces{};
    // Each face without a render costs the list two failed opens, and the
    // whole list travels in the picture's name.
    static constexpr qsizetype mostFaces = 8;

    bool favorite = false; // a favourite in People & Pets

    // The kind, the hidden flag and the favourite mark as the person's row
    // stores them: the detection type and the type number, each read as a
    // signed 32-bit integer. Recent libraries also hide a person through a
    // row of their own (PeopleScan reads it); a negative type hides in the
    // older and crafted ones.
    [[nodiscard]] static Kind kindFromDetectionType(qint32 detectionType);
    [[nodiscard]] static bool hiddenFromType(qint32 type);
    [[nodiscard]] static bool favoriteFromType(qint32 type);

    // The text the export file gives the kind: "person", "cat", "dog" or "other".
    [[nodiscard]] static QString kindText(Kind kind);

    friend bool operator==(const ApplePerson &, const ApplePerson &) = default;
};

[[nodiscard]] size_t qHash(ApplePerson::Kind kind, size_t seed = 0) noexcept;
[[nodiscard]] size_t qHash(const ApplePerson &person, size_t seed = 0) noexcept;
