#!/usr/bin/env bash
# Checks the fence itself: with it, portable POSIX code still compiles, and
# each kind of Linux-only use fails to. A fence that stopped fencing would
# otherwise pass every build in silence.
# Usage: check-fence.sh <c++ compiler> <fence header> <Qt include folder>
set -uo pipefail
compiler=$1 fence=$2 qt=$3
status=0

compile() {
    printf '%s\n' "$1" | "$compiler" -std=c++20 -fsyntax-only -Werror -include "$fence" \
        -isystem "$qt" -isystem "$qt/QtCore" -isystem "$qt/QtDBus" -x c++ - 2>&1
}

portable='#include <fcntl.h>
#include <unistd.h>
int main() { int fd = ::open("x", O_RDONLY | O_CLOEXEC | O_NONBLOCK); return ::close(fd); }'
if ! out=$(compile "$portable"); then
    echo "portable code no longer compiles behind the fence:"; echo "$out"; status=1
fi

refused=(
    '#include <fcntl.h>
int main() { return ::open(".", O_TMPFILE | O_WRONLY, 0600); }'
    '#include <fcntl.h>
#include <unistd.h>
int main() { return ::linkat(3, "", AT_FDCWD, "x", AT_EMPTY_PATH); }'
    '#include <cstdio>
#include <fcntl.h>
int main() { return ::renameat2(AT_FDCWD, "a", AT_FDCWD, "b", 0); }'
    '#include <sys/epoll.h>
int main() { return 0; }'
    '#include <QDBusConnection>
int main() { return QDBusConnection::sessionBus().isConnected(); }'
)
for source in "${refused[@]}"; do
    if out=$(compile "$source"); then
        echo "the fence let this through:"; echo "$source"; status=1
    elif ! grep -qE 'poisoned|was not declared' <<<"$out"; then
        echo "this failed for another reason than the fence:"; echo "$source"; echo "$out"; status=1
    fi
done
exit $status
