#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class PhotosService;

// Translates photo identifiers into the identifiers iCloud Photos gives the
// same photos on every device. Keeps nothing between calls.
namespace CloudIdentity {

constexpr qsizetype batchSize = 2000;
inline constexpr char16_t localSuffix[] = u"/L0/001";

// Photos access as the user left it, asking for it when it is not granted:
// denied by the user, who can turn it on, or restricted by an administrator
// (parental controls, a management profile), which the user cannot change.
// Blocks while the system answers; call it off the main thread.
enum class Access { granted, denied, restricted };
[[nodiscard]] Access access(PhotosService &service);

// True when Photos access is granted (authorized or limited), asking for it
// when it is not. Blocks while the system answers; call it off the main thread.
[[nodiscard]] bool authorize(PhotosService &service);

// The cloud identifier of each of `ids`, at the same place, or nullopt where
// the service could not translate the photo. `ids` must be distinct: each is
// asked for as given, and removing duplicates is the caller's, who knows its
// photos by number. Blocks; `progress` is called on the same thread once per
// batch with the fraction done, the last call with exactly 1.0. The library
// is told at the start how many photos it will be asked about.
[[nodiscard]] QList<std::optional<QString>> map(PhotosService &service, const QStringList &ids,
                                                const std::function<void(double)> &progress);

} // namespace CloudIdentity
