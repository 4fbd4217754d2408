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

    // The kind and the hidden flag as Photos stores them: the detection type
    // and the type number, each read as a signed 32-bit integer.
    [[nodiscard]] static Kind kindFromDetectionType(qint32 detectionType);
    [[nodiscard]] static bool hiddenFromType(qint32 type);

    [[nodiscard]] static QString text(Kind kind);
    // Exact, case-sensitive; anything else gives no kind.
    [[nodiscard]] static std::optional<Kind> kindFromText(const QString &text);

    friend bool operator==(const ApplePerson &, const ApplePerson &) = default;
};

[[nodiscard]] size_t qHash(ApplePerson::Kind kind, size_t seed = 0) noexcept;
[[nodiscard]] size_t qHash(const ApplePerson &person, size_t seed = 0) noexcept;
