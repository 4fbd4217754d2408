// Included ahead of every source of the build without a platform backend,
// so that what only Linux offers stops compiling outside the Linux backend.
// Macros a Mac lacks are removed, so code that tests for them compiles the
// branch a Mac would; functions and classes only Linux (or only the D-Bus
// desktop) has are poisoned, so that using them, or including a header that
// declares them, is an error.
#pragma once
// Poisoning a macro that is defined warns; here it is the point.
#pragma GCC system_header

#include <fcntl.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#undef O_TMPFILE
#undef O_PATH
#undef O_NOATIME
#undef O_DIRECT
#undef AT_EMPTY_PATH
#undef AT_NO_AUTOMOUNT
#undef F_SETPIPE_SZ
#undef F_GETPIPE_SZ

#pragma GCC poison renameat2 memfd_create statx copy_file_range syncfs fallocate
#pragma GCC poison pipe2 dup3 prlimit sendfile
#pragma GCC poison epoll_create1 epoll_ctl epoll_wait inotify_init1 inotify_add_watch prctl
#pragma GCC poison QDBusConnection QDBusMessage QDBusInterface QDBusPendingCall
#pragma GCC poison QDBusPendingCallWatcher QDBusReply QDBusAbstractInterface
