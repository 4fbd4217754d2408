/*
 * Starts a program, gathers what it writes to standard output through a pipe, then reaps it with
 * its exit code and peak memory. The pipe is read to its end before the wait, since a child whose
 * output fills the pipe would otherwise block and never exit. A failure to make the pipe, start
 * the child or reap it throws.
 */
#include "ChildRun.h"

#include <QFile>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

extern char **environ;

ChildRun ChildRun::of(const QStringList &arguments, const QString &program)
{
    std::vector<QByteArray> storage;
    storage.push_back(program.isEmpty() ? QByteArrayLiteral("/proc/self/exe")
                                        : QFile::encodeName(program));
    for (const QString &argument : arguments)
        storage.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        throw std::runtime_error("no pipe for the child");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    // The parent's copy of the write end has to go as well, or the read loop would never see the
    // end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        throw std::runtime_error("cannot start the child");
    }

    ChildRun run;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        run.output.append(buffer, qsizetype(got));
    }
    ::close(pipeEnds[0]);

    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child)
        throw std::runtime_error("lost the child");
    run.peakKiB = usage.ru_maxrss;
    // A child ended by a signal has no exit code and gives -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
