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

using Outcome = std::variant<Saved, Failed>;

// The name the save panel proposes, and the saved screen tells the phone to look for.
[[nodiscard]] QString proposedFileName();

// The panel's settings; opening in the phone app's folder may create it.
[[nodiscard]] SavePanel::Settings panelSettings();

// How many of the distinct chosen photos have been mapped, of how many.
using Progress = std::function<void(qsizetype done, qsizetype total)>;

// Blocks; call it off the main thread. `progress` is called on this thread
// once per batch of the mapping, the last time with done == total.
// `chosen` are the places in `rows.rows` of the rows to save, in row order.
// `stillWanted` is asked once, just before the file is written: false leaves
// the destination as it was. Never throws: whatever fails, a service's
// exception included, is a Failed outcome.
[[nodiscard]] Outcome run(PhotosService &service, const NumberedRows &rows,
                          const QList<qsizetype> &chosen, const QString &destination,
                          const Progress &progress, const std::function<bool()> &stillWanted);

// run() on a worker of the global thread pool, which shares `service`. Its
// progress is the future's: the range is set to the distinct chosen photos
// at the first batch of the mapping, and the value counts those mapped.
// `rows` is shared with the list, not copied: the list's later edits leave
// this save's copy as it was.
[[nodiscard]] QFuture<Outcome> start(std::shared_ptr<PhotosService> service, NumberedRows rows,
                                     QList<qsizetype> chosen, QString destination,
                                     std::function<bool()> stillWanted);

// The failed outcome of a save to `destination` that threw `error`: the
// thrown text, "unknown error" for what is not a std::exception, and
// "(out of memory)" for std::bad_alloc.
[[nodiscard]] Failed failure(const QString &destination, const std::exception_ptr &error);

} // namespace SaveFlow
