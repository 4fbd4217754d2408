#include "CloudIdentity.h"

#include "LocalIdentifierBatches.h"
#include "PhotosService.h"

#include <algorithm>

namespace CloudIdentity {

namespace {

[[nodiscard]] bool granted(int status)
{
    return status == PhotosService::authorized || status == PhotosService::limited;
}

} // namespace

Access access(PhotosService &service)
{
    int status = service.authorizationStatus();
    if (!granted(status))
        status = service.requestAuthorization();
    if (granted(status))
        return Access::granted;
    return status == PhotosService::restricted ? Access::restricted : Access::denied;
}

bool authorize(PhotosService &service)
{
    return access(service) == Access::granted;
}

QList<std::optional<QString>> map(PhotosService &service, const QStringList &ids,
                                  const std::function<void(double)> &progress)
{
    const qsizetype total = ids.size();
    QList<std::optional<QString>> result;
    if (total == 0)
        return result;
    result.resize(total);

    const std::unique_ptr<PhotosLibrary> library = service.sharedLibrary();
    // Told at the start, a library that answers much of itself otherwise than
    // a few photos can choose its way for the first batch too.
    if (library)
        library->willAskAbout(total);
    LocalIdentifierBatches batches(ids, batchSize, QString::fromUtf16(localSuffix));
    qsizetype done = 0;
    while (done < total) {
        const qsizetype count = std::min(batchSize, total - done);
        QStringList local = batches.next();
        if (library) {
            QList<std::optional<QString>> answers = library->cloudIdentifiersInOrder(local);
            // A service that answers for fewer than it was asked leaves the rest untranslated.
            const qsizetype answered = std::min(answers.size(), count);
            std::move(answers.begin(), answers.begin() + answered, result.begin() + done);
        }
        batches.giveBack(std::move(local));

        done += count;
        if (progress)
            progress(double(done) / double(total));
    }
    return result;
}

} // namespace CloudIdentity
