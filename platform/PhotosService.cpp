#include "PhotosService.h"

#include <utility>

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
