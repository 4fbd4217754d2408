#pragma once

#include "PhotosService.h"

#include <QString>

#include <memory>

// The Linux Photos service as it answered before it read the photo table
// once per save: every batch looked up with one `ZUUID IN (…)` statement
// (several when a batch has more identifiers than SQLite takes parameters)
// on a read-only connection kept for the mapping. What the service's own
// figure is measured against.
class InListPhotosService : public PhotosService {
public:
    explicit InListPhotosService(QString database);

    [[nodiscard]] int authorizationStatus() override { return authorized; }
    [[nodiscard]] int requestAuthorization() override { return authorized; }
    [[nodiscard]] std::unique_ptr<PhotosLibrary> sharedLibrary() override;

private:
    QString m_database;
};
