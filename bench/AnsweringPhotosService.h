#pragma once

#include "PhotosService.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

// A Photos service that answers every photo at once, with the local
// identifier's own text as the cloud identifier: no look-up and no new
// string, so that mapping through it costs the program's own work and the
// building of the answer that any service hands back.
class AnsweringPhotosService : public PhotosService {
public:
    [[nodiscard]] int authorizationStatus() override { return authorized; }
    [[nodiscard]] int requestAuthorization() override { return authorized; }
    [[nodiscard]] std::unique_ptr<PhotosLibrary> sharedLibrary() override
    {
        return std::make_unique<Library>();
    }

private:
    class Library : public PhotosLibrary {
    public:
        [[nodiscard]] QHash<QString, std::optional<QString>>
        cloudIdentifierMappings(const QStringList &localIdentifiers) override
        {
            QHash<QString, std::optional<QString>> result;
            result.reserve(localIdentifiers.size());
            for (const QString &local : localIdentifiers)
                result.insert(local, local);
            return result;
        }
    };
};
