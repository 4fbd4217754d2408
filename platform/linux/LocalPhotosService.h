#pragma once

#include "PhotosService.h"

#include <QString>

// Stands in for the Photos service on a desktop without one: access is always
// granted, and each photo's cloud identifier is read from the default
// library's own database (ZASSET.ZCLOUDASSETGUID), opened read-only. A
// library that is not synced with iCloud Photos has none. A database that
// cannot be opened or read makes the mapping throw SqliteError.
class LocalPhotosService : public PhotosService {
public:
    // The library package to answer from; by default the one in the home folder.
    explicit LocalPhotosService(QString library = {});

    [[nodiscard]] int authorizationStatus() override;
    [[nodiscard]] int requestAuthorization() override;
    [[nodiscard]] std::unique_ptr<PhotosLibrary> sharedLibrary() override;

private:
    QString m_library;
};
