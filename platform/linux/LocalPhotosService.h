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
    // The library package sharedLibrary() answers from; by default the one in
    // the home folder.
    explicit LocalPhotosService(QString library = {});

    [[nodiscard]] int authorizationStatus() override;
    [[nodiscard]] int requestAuthorization() override;
    [[nodiscard]] std::unique_ptr<PhotosLibrary> sharedLibrary() override;
    // Any library: the one a save asks about is the one its photos were read from.
    [[nodiscard]] std::unique_ptr<PhotosLibrary> libraryAt(const QString &library) override;

private:
    QString m_library;
};
