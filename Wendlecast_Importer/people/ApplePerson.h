#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// One person or pet named in Photos, with every photo Photos found it in.
// A plain value: copied, never shared.
struct ApplePerson {
    // Declared in this order; the export file uses the text values.
    enum class Kind { person, cat, dog, other };

    qint64 id = 0;
    QString fullName;
    QString displayName;
    Kind kind = Kind::person;
    bool hidden = false;
    QStringList photos;

    // Where the list finds the person's face: one qualifying face on an
    // unedited photo, with the numbers the library keeps for it. They refer
    // to the photo as stored, before its EXIF orientation is applied.
    struct Face {
        QString photo;       // the photo's UUID, one of `photos`
        double centerX = 0;  // fraction of the stored width, from the left
        double centerY = 0;  // fraction of the stored height, from the bottom
        double size = 0;     // diameter, as a fraction of the longer side
        int orientation = 1; // EXIF orientation of the stored photo, 1 to 8

        friend bool operator==(const Face &, const Face &) = default;
    };
    std::optional<Face> face; // none when the library has no usable face
    bool favorite = false;    // a favourite in People & Pets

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
    // Exact, case-sensitive; anything else gives no kind.
    [[nodiscard]] static std::optional<Kind> kindFromText(const QString &text);

    friend bool operator==(const ApplePerson &, const ApplePerson &) = default;
};

[[nodiscard]] size_t qHash(ApplePerson::Kind kind, size_t seed = 0) noexcept;
[[nodiscard]] size_t qHash(const ApplePerson &person, size_t seed = 0) noexcept;
