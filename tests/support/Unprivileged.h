#pragma once

#include <QString>

#include <functional>
#include <optional>

// Runs test code as a user without privileges, so that permission bits deny
// access even when the tests themselves run as root (as they do in CI).
//
// run() forks; the child drops its supplementary groups, then its group and
// user to nobody (65534), calls `body` and exits at once with its result,
// without running exit handlers. Call it while no other thread of the test is
// busy (fork copies only the calling thread). In the child, report through
// the exit code only: no QTest macros, no writes to shared fixtures.
namespace Unprivileged {

inline constexpr int nobody = 65534;
// The child's exit code when `body` let an exception escape.
inline constexpr int bodyThrew = 125;

// The exit code of the child (0 to 255; 128 + the signal when it was killed),
// or nullopt when the child could not drop its privileges (not root, or no
// right to change user) and `body` never ran.
[[nodiscard]] std::optional<int> run(const std::function<int()> &body);

// True when run() can drop to nobody here. Checked once per process.
[[nodiscard]] bool available();

// Lets nobody reach `path`: adds search permission for others to `root` and
// to every folder below it on the way to `path` (itself included when it is
// a folder). `path` must lie inside `root`; nothing above `root` is changed.
[[nodiscard]] bool allowTraversal(const QString &root, const QString &path);

} // namespace Unprivileged
