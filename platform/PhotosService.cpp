/*
 * Ties a Photos service to one library and gives the default way to put cloud identifiers in the
 * order asked. The wrapper turns a request for the shared library into a libraryAt call with the
 * stored path, so callers that know only sharedLibrary() reach the right photos. The ordering
 * looks answers up by exact name first, and by photo only for the places left over.
 */
#include "PhotosService.h"

#include <utility>
#include <vector>

namespace {

// Passes everything on, and asks for the one library it was made for.
class LibraryBoundService : public PhotosService {
public:
    LibraryBoundService(std::shared_ptr<PhotosService> service, QString library)
        : m_service(std::move(service))
        , m_library(std::move(library))
    {
    }

    [[nodiscard]] int authorizationStatus() override { return m_service->authorizationStatus(); }
    [[nodiscard]] int requestAuthorization() override { return m_service->requestAuthorization(); }
    [[nodiscard]] std::unique_ptr<PhotosLibrary> sharedLibrary() override
    {
        return m_service->libraryAt(m_library);
    }
    [[nodiscard]] std::unique_ptr<PhotosLibrary> libraryAt(const QString &library) override
    {
        return m_service->libraryAt(library);
    }

private:
    std::shared_ptr<PhotosService> m_service;
    QString m_library;
};

} // namespace

std::shared_ptr<PhotosService> PhotosService::answeringFor(std::shared_ptr<PhotosService> service,
                                                           QString library)
{
    return std::make_shared<LibraryBoundService>(std::move(service), std::move(library));
}

QList<std::optional<QString>>
PhotosLibrary::cloudIdentifiersInOrder(const QStringList &localIdentifiers)
{
    const QHash<QString, std::optional<QString>> answers = cloudIdentifierMappings(
        localIdentifiers);
    QList<std::optional<QString>> inOrder(localIdentifiers.size());
    // Kept apart from inOrder, because a nullopt found under the asked name is an answer too and
    // must not be replaced in the second pass.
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
    // With distinct identifiers, equal counts mean every answer was found under its asked name, so
    // no second table is needed.
    if (matched == answers.size())
        return inOrder;

    // Some answers name their photo otherwise than it was asked for: those
    // count for the photo, where the answer gave nothing under the asked name.
    QHash<QStringView, std::optional<QString>> byPhoto;
    // The table's keys are views into the keys of answers, which has to outlive it unchanged.
    for (auto it = answers.cbegin(); it != answers.cend(); ++it)
        byPhoto.insert(photoOf(it.key()), it.value());
    for (qsizetype i = 0; i < localIdentifiers.size(); ++i) {
        if (answered[size_t(i)])
            continue;
        // An answer keyed "A1" serves a request for "A1/L0/001", since photoOf makes "A1" of both.
        const auto found = byPhoto.constFind(photoOf(localIdentifiers.at(i)));
        if (found != byPhoto.cend())
            inOrder[i] = *found;
    }
    return inOrder;
}

void PhotosLibrary::willAskAbout(qsizetype /*photos*/) {}
