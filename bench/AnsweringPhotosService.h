#pragma once

#include "PhotosService.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

// A Photos service that answers from a table held in memory and does no
// bookkeeping, so that mapping through it costs only the program's own work.
class AnsweringPhotosService : public PhotosService {
public:
    // Local identifier -> cloud identifier; anything else fails.
    explicit AnsweringPhotosService(QHash<QString, QString> answers)
        : m_answers(std::move(answers))
    {
    }

    [[nodiscard]] int authorizationStatus() override { return authorized; }
    [[nodiscard]] int requestAuthorization() override { return authorized; }
    [[nodiscard]] std::unique_ptr<PhotosLibrary> sharedLibrary() override
    {
        return std::make_unique<Library>(m_answers);
    }

private:
    class Library : public PhotosLibrary {
    public:
        explicit Library(const QHash<QString, QString> &answers) : m_answers(answers) {}

        [[nodiscard]] QHash<QString, std::optional<QString>>
        cloudIdentifierMappings(const QStringList &localIdentifiers) override
        {
            QHash<QString, std::optional<QString>> result;
            result.reserve(localIdentifiers.size());
            for (const QString &local : localIdentifiers) {
                const auto found = m_answers.constFind(local);
                if (found != m_answers.cend())
                    result.insert(local, *found);
                else
                    result.insert(local, std::nullopt);
            }
            return result;
        }

    private:
        const QHash<QString, QString> &m_answers;
    };

    QHash<QString, QString> m_answers;
};
