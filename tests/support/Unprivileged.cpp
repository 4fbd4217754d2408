/*
 * Runs a function in a forked child that has given up root, and reports how it ended. The child
 * sends one byte through a pipe after the drop, which lets run() tell a body that started from one
 * that never did. allowTraversal() opens the folders such a child must pass through.
 */
#include "Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace Unprivileged {
namespace {

bool dropPrivileges()
{
    // The user changes last, because setting the groups needs the privileges that setuid gives up.
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
        return false;
    // A drop that could be undone would not be a drop.
    return ::getuid() == uid_t(nobody) && ::geteuid() == uid_t(nobody) && ::setuid(0) != 0;
}

[[noreturn]] void childMain(const std::function<int()> &body, int readyPipe)
{
    if (!dropPrivileges())
        ::_exit(bodyThrew);
    const char ready = 1;
    const bool told = ::write(readyPipe, &ready, 1) == 1;
    ::close(readyPipe);
    if (!told)
        ::_exit(bodyThrew);
    int code = bodyThrew;
    try {
        // An exception must not unwind into the caller's code, which the fork copied into this
        // child.
        code = body();
    } catch (...) {
        code = bodyThrew;
    }
    ::_exit(code & 0xff);
}

} // namespace

std::optional<int> run(const std::function<int()> &body)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(fds[0]);
        childMain(body, fds[1]);
    }
    ::close(fds[1]);
    // The child writes one byte once it runs as nobody; end of file without
    // it means the drop failed and `body` never ran.
    char ready = 0;
    ssize_t got = 0;
    do {
        got = ::read(fds[0], &ready, 1);
    } while (got < 0 && errno == EINTR);
    ::close(fds[0]);

    int status = 0;
    pid_t waited = 0;
    do {
        waited = ::waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    // Checked only after waitpid, so a child whose drop failed is reaped too.
    if (waited != child || got != 1)
        return std::nullopt;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // The shell's convention: a child killed by signal 9 gives 137.
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return std::nullopt;
}

bool available()
{
    // The trial fork happens once per process; later calls reuse its answer.
    static const bool canDrop = run([] { return 0; }) == 0;
    return canDrop;
}

bool allowTraversal(const QString &root, const QString &path)
{
    const QString top = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
    QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The added slash keeps /tmp/ab from counting as inside /tmp/a.
    if (folder != top && !folder.startsWith(top + QLatin1Char('/')))
        return false;
    if (!QFileInfo(folder).isDir())
        folder = QFileInfo(folder).path();
    for (;;) {
        struct stat info {};
        const QByteArray native = QFile::encodeName(folder);
        if (::stat(native.constData(), &info) != 0)
            return false;
        // Keeps the existing mode bits and adds only search for others: 0700 becomes 0701.
        if (::chmod(native.constData(), (info.st_mode & 07777) | S_IXOTH) != 0)
            return false;
        if (folder == top)
            return true;
        folder = QFileInfo(folder).path();
    }
}

} // namespace Unprivileged
