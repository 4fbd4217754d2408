#include "PhotosService.h"

#include <vector>

QList<std::optional<QString>>
PhotosLibrary::cloudIdentifiersInOrder(const QStringList &localIdentifiers)
{
    const QHash<QString, std::optional<QString>> answers = cloudIdentifierMappings(
        localIdentifiers);
    QList<std::optional<QString>> inOrder(localIdentifiers.size());
    std::vector<bool> answered(size_t(localIdentifiers.size()), false);
    qsizetype matched = 0;
    for (qsizetype i = 0; i < localIdentifiers.size(); ++i) {
        const auto found = answers.constFind(localIdentifiers.at(i));
        if (found == answers.cend())
            continue;
        inOrder[i] = *found;
        answered[size_t(i)] = true;
        ++matched;
    }
    if (matched == answers.size())
        return inOrder;

    // Some answers name their photo otherwise than it was asked for: those
    // count for the photo, where the answer gave nothing under the asked name.
    QHash<QStringView, std::optional<QString>> byPhoto;
    for (auto it = answers.cbegin(); it != answers.cend(); ++it)
        byPhoto.insert(photoOf(it.key()), it.value());
    for (qsizetype i = 0; i < localIdentifiers.size(); ++i) {
        if (answered[size_t(i)])
            continue;
        const auto found = byPhoto.constFind(photoOf(localIdentifiers.at(i)));
        if (found != byPhoto.cend())
            inOrder[i] = *found;
    }
    return inOrder;
}
