/*
 * Turns the numbers stored for a person into kind, hidden and favourite values, gives each kind
 * its text, and hashes people for use as keys.
 */
#include "ApplePerson.h"

#include <QLatin1StringView>

ApplePerson::Kind ApplePerson::kindFromDetectionType(qint32 detectionType)
{
    switch (detectionType) {
    case 1:
        return Kind::person;
    case 3:
        return Kind::dog;
    case 4:
        return Kind::cat;
    // Any number not listed, 0, 2 and negatives among them, becomes other rather than an error.
    default:
        return Kind::other;
    }
}

bool ApplePerson::hiddenFromType(qint32 type)
{
    // The same number feeds favoriteFromType: -1 hides, 1 marks a favourite, 0 and 2 do neither,
    // so no number does both.
    return type < 0;
}

bool ApplePerson::favoriteFromType(qint32 type)
{
    return type == 1;
}

QString ApplePerson::kindText(Kind kind)
{
    switch (kind) {
    case Kind::person:
        return QStringLiteral("person");
    case Kind::cat:
        return QStringLiteral("cat");
    case Kind::dog:
        return QStringLiteral("dog");
    case Kind::other:
        break;
    }
    return QStringLiteral("other");
}

size_t qHash(ApplePerson::Kind kind, size_t seed) noexcept
{
    return qHash(ApplePerson::kindText(kind), seed);
}

size_t qHash(const ApplePerson &person, size_t seed) noexcept
{
    // The faces are not mixed in: equal people still hash alike, and those that differ only in
    // faces are told apart by operator==.
    QtPrivate::QHashCombine combine;
    seed = combine(seed, person.id);
    seed = combine(seed, person.fullName);
    seed = combine(seed, person.displayName);
    seed = combine(seed, person.kind);
    seed = combine(seed, person.hidden);
    seed = combine(seed, person.photos.size());
    for (const QString &photo : person.photos)
        seed = combine(seed, photo);
    seed = combine(seed, person.favorite);
    return seed;
}
