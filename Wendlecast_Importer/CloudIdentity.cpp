/*
 * Looks up the cloud identifiers that Photos holds for local photo identifiers. Access is settled
 * first by authorize, since map does not check it; map then asks in batches and keys the answers
 * by bare identifier. A photo without an answer is simply absent from the result.
 */
#include "CloudIdentity.h"

#include "PhotosService.h"

#include <QSet>

#include <algorithm>

namespace CloudIdentity {

namespace {

[[nodiscard]] bool granted(int status)
{
    return status == PhotosService::authorized || status == PhotosService::limited;
}

} // namespace

bool authorize(PhotosService &service)
{
    if (granted(service.authorizationStatus()))
        return true;
    // Reached only when the current status grants nothing, so existing access is never requested
    // again.
    return granted(service.requestAuthorization());
}

QHash<QString, QString> map(PhotosService &service, const QStringList &ids,
                            const std::function<void(double)> &progress)
{
    // A photo that shows several people comes in once per person; ask for it once.
    QStringList unique;
    {
        QSet<QString> seen;
        seen.reserve(ids.size());
        unique.reserve(ids.size());
        for (const QString &id : ids) {
            const qsizetype before = seen.size();
            seen.insert(id);
            // The set grows only for a new id, which keeps first-seen order with one lookup per
            // id.
            if (seen.size() != before)
                unique.append(id);
        }
    }
    const qsizetype total = unique.size();
    QHash<QString, QString> result;
    if (total == 0)
        return result;
    result.reserve(total);

    const std::unique_ptr<PhotosLibrary> library = service.sharedLibrary();
    const QString suffix = QString::fromUtf16(localSuffix);
    qsizetype done = 0;
    QStringList local;
    while (done < total) {
        // The last batch may be short: 5 ids with a batchSize of 2 go as 2, 2, 1.
        const qsizetype count = std::min(batchSize, total - done);
        local.clear();
        local.reserve(count);
        for (qsizetype i = done; i < done + count; ++i)
            local.append(unique.at(i) + suffix);

        // Without a library every batch comes back empty, yet progress still runs to 1.
        const QHash<QString, std::optional<QString>> answers =
            library ? library->cloudIdentifierMappings(local)
                    : QHash<QString, std::optional<QString>>{};
        for (auto it = answers.cbegin(); it != answers.cend(); ++it) {
            if (!it.value())
                continue;
            const QString &answered = it.key();
            // Cuts the answered key at its first slash, so callers can look up by the id they
            // passed.
            const qsizetype slash = answered.indexOf(QLatin1Char('/'));
            result.insert(slash < 0 ? answered : answered.left(slash), *it.value());
        }

        done += count;
        if (progress)
            progress(double(done) / double(total));
    }
    return result;
}

} // namespace CloudIdentity
