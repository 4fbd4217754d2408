#include "CloudIdentity.h"

#include "PhotosService.h"
#include "TextSet.h"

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
    return granted(service.requestAuthorization());
}

QHash<QString, QString> map(PhotosService &service, const QStringList &ids,
                            const std::function<void(double)> &progress)
{
    // A photo that shows several people comes in once per person; ask for it once.
    // `seen` numbers the photos as `unique` lists them.
    QStringList unique;
    TextSet seen(ids.size());
    unique.reserve(ids.size());
    for (const QString &id : ids) {
        if (seen.insert(id).fresh)
            unique.append(id);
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
        const qsizetype count = std::min(batchSize, total - done);
        local.clear();
        local.reserve(count);
        for (qsizetype i = done; i < done + count; ++i) {
            // One allocation of the final size, not a copy that grows.
            const QString &id = unique.at(i);
            QString text(id.size() + suffix.size(), Qt::Uninitialized);
            std::copy(suffix.cbegin(), suffix.cend(),
                      std::copy(id.cbegin(), id.cend(), text.begin()));
            local.append(std::move(text));
        }

        const QHash<QString, std::optional<QString>> answers =
            library ? library->cloudIdentifierMappings(local)
                    : QHash<QString, std::optional<QString>>{};
        for (auto it = answers.cbegin(); it != answers.cend(); ++it) {
            if (!it.value())
                continue;
            const QStringView photo = PhotosLibrary::photoOf(it.key());
            // The photo asked for is the key, shared rather than cut anew.
            const qsizetype number = seen.indexOf(photo);
            result.insert(number >= 0 ? unique.at(number) : photo.toString(), *it.value());
        }

        done += count;
        if (progress)
            progress(double(done) / double(total));
    }
    return result;
}

} // namespace CloudIdentity
