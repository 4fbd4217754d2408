#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <atomic>
#include <optional>

// A photo as a person's photo popup shows it: a square from the middle of
// the library's small render, decoded small, by the same image provider as
// the faces. Only renders are read, never originals.
namespace PhotoThumbnail {

// The image source that asks the face provider for the photo's thumbnail,
// and the photo an id of that form names (none for any other id).
[[nodiscard]] QString source(const QString &photo);
[[nodiscard]] std::optional<QString> fromId(QStringView id);

// True when one of the photo's renders is there to be read.
[[nodiscard]] bool hasRender(const QString &library, const QString &photo);

// The photos to show, at most `count`: those with a render first, then the
// others, each in the order given. Stops looking once `count` with a render
// are found, or as soon as `cancelled` is set (an empty list then).
[[nodiscard]] QStringList pick(const QString &library, const QStringList &photos, int count,
                               const std::atomic<bool> &cancelled);

// The thumbnail, `side` pixels square; a null image when no render can be
// read (missing, not a regular file, cut short, too large, not a JPEG).
[[nodiscard]] QImage load(const QString &library, const QString &photo, int side);

} // namespace PhotoThumbnail
