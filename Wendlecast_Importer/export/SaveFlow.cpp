#include "SaveFlow.h"

#include "ChosenPhotos.h"
#include "CloudIdentity.h"
#include "Disposal.h"
#include "ExportTables.h"
#include "FailureText.h"
#include "FileSystem.h"
#include "PhotosService.h"
#include "ShownName.h"
#include "WendlecastFile.h"
#include "WriteGate.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <new>
#include <utility>

namespace SaveFlow {
namespace {

// The save's own texts are translated where they are made, on the worker:
// the failed screen shows a message as it comes.
const char *const photosAccessRefused = QT_TRANSLATE_NOOP(
    "SaveFlow", "Wendlecast Importer needs access to Photos to find the same photos on your "
                "iPhone. Turn it on in System Settings → Privacy & Security → Photos, then try "
                "again.");
// Restricted by an administrator: no setting of the user's turns it on.
const char *const photosAccessRestricted = QT_TRANSLATE_NOOP(
    "SaveFlow", "Photos access is turned off on this Mac by its administrator, so Wendlecast "
                "Importer can't find the same photos on your iPhone.");
const char *const noCloudIdentifiers = QT_TRANSLATE_NOOP(
    "SaveFlow", "None of these photos are in iCloud Photos on this Mac, so the iPhone couldn't "
                "find them. Is iCloud Photos on (Photos → Settings → iCloud)?");
// Shown in the save panel, so translated with the screens' texts when the
// panel opens.
const char *const savePanelMessage = QT_TRANSLATE_NOOP(
    "SaveFlow", "Save it in the iCloud Drive folder Wendlecast backs up to — "
                "your iPhone picks it up from there.");
// Without iCloud Drive nothing carries the file to the phone by itself.
const char *const savePanelMessageWithoutICloud = QT_TRANSLATE_NOOP(
    "SaveFlow", "There's no iCloud Drive folder here, so your iPhone won't find the file by "
                "itself. Save it, put it in the Files app on your iPhone (in iCloud Drive or "
                "On My iPhone), then choose it in Wendlecast.");

// "Couldn't save “file” in “folder”" and then the reason: a bare system
// text such as "Permission denied" does not say which file it is about.
QString couldNotSave(const QString &destination)
{
    const QFileInfo file(destination);
    const QString folderPath = file.absolutePath();
    QString folder = QFileInfo(folderPath).fileName();
    if (folder.isEmpty())
        folder = folderPath; // the root has no name of its own
    // Isolated, so that no file name can reorder the message around it.
    return QCoreApplication::translate("SaveFlow", "Couldn't save “%1” in “%2”")
        .arg(ShownName::isolated(file.fileName()), ShownName::isolated(folder));
}

Failed failedBecause(const QString &destination, const QString &reason)
{
    QString message = couldNotSave(destination) + QStringLiteral(": ") + reason;
    if (!message.endsWith(u'.'))
        message += u'.';
    return {message};
}

// What a save leaves behind once the file is written: its tables and its
// bytes, tens of megabytes in hundreds of thousands of strings, which take
// a while to free.
struct Leftovers {
    WendlecastFile file;
    QByteArray bytes;
};

Outcome save(PhotosService &service, const NumberedRows &rows, const QList<qsizetype> &chosen,
             const QString &destination, const Progress &progress, WriteGate &gate,
             Leftovers &leftovers)
{
    switch (CloudIdentity::access(service)) {
    case CloudIdentity::Access::granted:
        break;
    case CloudIdentity::Access::denied:
        return Failed{QCoreApplication::translate("SaveFlow", photosAccessRefused)};
    case CloudIdentity::Access::restricted:
        return Failed{QCoreApplication::translate("SaveFlow", photosAccessRestricted)};
    }

    ExportTables tables;
    qint64 unmatched = 0;
    {
        // Each photo once, found by its number: the mapping is asked for
        // distinct photos, and its progress is told in photos. Let go on
        // a worker while the file is encoded: freeing the cloud
        // identifiers the service made takes as long as the encoding.
        ChosenPhotos photos(rows, chosen);
        const qsizetype total = photos.size();
        photos.setCloudIdentifiers(
            CloudIdentity::map(service, photos.identifiers(), [&](double fraction) {
                if (progress)
                    progress(qsizetype(std::llround(fraction * double(total))), total);
            }));
        tables = ExportTables::build(rows, chosen, photos);
        unmatched = photos.unmatched();
        Disposal<ChosenPhotos>::of(std::move(photos));
    }
    if (tables.distinctPhotos == 0)
        return Failed{QCoreApplication::translate("SaveFlow", noCloudIdentifiers)};

    const Saved saved{destination, tables.tags.size(), tables.distinctPhotos, unmatched};
    WendlecastFile &file = leftovers.file;
    file.made = QDateTime::currentDateTimeUtc();
    file.tags = std::move(tables.tags);
    file.kinds = std::move(tables.kinds);
    // Encoded before the gate, so that a user leaving waits for no more
    // than the write itself.
    leftovers.bytes = file.encoded();
    if (!gate.passThrough([&] { FileSystem::writeAtomically(destination, leftovers.bytes); }))
        return Abandoned{};
    return saved;
}

// Never throws: whatever fails is a Failed outcome. What is left behind
// is the caller's to free, also after a failure.
Outcome runLeaving(PhotosService &service, const NumberedRows &rows, const QList<qsizetype> &chosen,
                   const QString &destination, const Progress &progress, WriteGate &gate,
                   Leftovers &leftovers)
{
    try {
        return save(service, rows, chosen, destination, progress, gate, leftovers);
    } catch (...) {
        return failure(destination, std::current_exception());
    }
}

} // namespace

QString proposedFileName()
{
    return QStringLiteral("Wendlecast from Photos.json");
}

SavePanel::Settings panelSettings()
{
    if (std::optional<QString> phoneFolder = WendlecastFile::suggestedFolder())
        return {proposedFileName(), std::move(phoneFolder),
                QCoreApplication::translate("SaveFlow", savePanelMessage)};
    // Not wherever the program happened to be started from.
    const QString documents = FileSystem::documentsFolder();
    return {proposedFileName(),
            FileSystem::isFolder(documents) ? documents : FileSystem::homeFolder(),
            QCoreApplication::translate("SaveFlow", savePanelMessageWithoutICloud)};
}

Outcome run(PhotosService &service, const NumberedRows &rows, const QList<qsizetype> &chosen,
            const QString &destination, const Progress &progress, WriteGate &gate)
{
    Leftovers leftovers;
    return runLeaving(service, rows, chosen, destination, progress, gate, leftovers);
}

QFuture<Outcome> start(std::shared_ptr<PhotosService> service, NumberedRows rows,
                       QList<qsizetype> chosen, QString destination,
                       std::shared_ptr<WriteGate> gate)
{
    return QtConcurrent::run([service = std::move(service), rows = std::move(rows),
                              chosen = std::move(chosen), destination = std::move(destination),
                              gate = std::move(gate)](QPromise<Outcome> &promise) {
        const auto progress = [&promise, ranged = false](qsizetype done, qsizetype total) mutable {
            if (!std::exchange(ranged, true))
                promise.setProgressRange(0, int(std::min<qsizetype>(total, INT_MAX)));
            promise.setProgressValue(int(std::min<qsizetype>(done, INT_MAX)));
        };
        // The outcome goes first: the saved screen need not wait for the
        // save's tables to be freed.
        Leftovers leftovers;
        promise.addResult(
            runLeaving(*service, rows, chosen, destination, progress, *gate, leftovers));
        Disposal<Leftovers>::of(std::move(leftovers));
    });
}

Failed failure(const QString &destination, const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc &) {
        return {couldNotSave(destination) + QStringLiteral(" (") + FailureText::outOfMemory()
                + QStringLiteral(").")};
    } catch (const std::exception &thrown) {
        return failedBecause(destination, QString::fromUtf8(thrown.what()));
    } catch (...) {
        return failedBecause(destination, FailureText::unknownError());
    }
}

} // namespace SaveFlow
