#pragma once

#include "NumberedRows.h"
#include "SavePanel.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <variant>

class PhotosService;
class WriteGate;

// A save after its location is confirmed: Photos access, the mapping, the
// name tables, the counts and the written file, in one run on a worker, from
// copies taken when the save began. Keeps nothing between calls.
namespace SaveFlow {

// What the saved screen shows of a written file.
struct Saved {
    QString file;
    qint64 names = 0;     // names in the file
    qint64 photos = 0;    // distinct cloud identifiers in the file
    qint64 unmatched = 0; // distinct chosen photos left without a cloud identifier
};

struct Failed {
    QString message; // what the user is told
};

// The user left before the file was written, which stays as it was.
struct Abandoned {};

using Outcome = std::variant<Saved, Failed, Abandoned>;

// The name the save panel proposes.
[[nodiscard]] QString proposedFileName();

// The panel's settings: in the phone app's folder, which opening there may
// create, and saying that the phone picks the file up there; without iCloud
// Drive in the documents folder (else the home folder), saying how the file
// reaches the phone instead.
[[nodiscard]] SavePanel::Settings panelSettings();

// How many of the distinct chosen photos have been mapped, of how many.
using Progress = std::function<void(qsizetype done, qsizetype total)>;

// Blocks; call it off the main thread. `progress` is called on this thread
// once per batch of the mapping, the last time with done == total.
// `chosen` are the places in `rows.rows` of the rows to save, in row order.
// The file is written through `gate`: once it is closed the destination
// stays as it was, and the outcome is Abandoned. Never throws: whatever
// fails, a service's exception included, is a Failed outcome.
[[nodiscard]] Outcome run(PhotosService &service, const NumberedRows &rows,
                          const QList<qsizetype> &chosen, const QString &destination,
                          const Progress &progress, WriteGate &gate);

// run() on a worker of the global thread pool, which shares `service`. Its
// progress is the future's: the range is set to the distinct chosen photos
// at the first batch of the mapping, and the value counts those mapped.
// `rows` is shared with the list, not copied: the list's later edits leave
// this save's copy as it was. The result comes as soon as the file is
// written; the save's tables and bytes are freed after it, on another
// worker of the pool.
[[nodiscard]] QFuture<Outcome> start(std::shared_ptr<PhotosService> service, NumberedRows rows,
                                     QList<qsizetype> chosen, QString destination,
                                     std::shared_ptr<WriteGate> gate);

// The failed outcome of a save to `destination` that threw `error`: the
// thrown text, "unknown error" for what is not a std::exception, and
// "(out of memory)" for std::bad_alloc.
[[nodiscard]] Failed failure(const QString &destination, const std::exception_ptr &error);

} // namespace SaveFlow
