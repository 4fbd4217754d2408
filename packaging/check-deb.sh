#!/usr/bin/env bash
# Builds the .deb from a configured and built tree into a temporary folder and
# checks what it would install and what it declares, without installing it.
# Usage: check-deb.sh <cpack> <build dir> <app id> <version>
set -euo pipefail

cpack=$1 build=$2 app=$3 version=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log" >&2; fail "cpack could not build the package"; }

debs=("$work"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "wendlecast-importer_${version}-1_${arch}.deb" ] \
    || fail "unexpected file name $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = wendlecast-importer ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "${version}-1" ] || fail "Version is '$(field Version)'"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Section)" = graphics ] || fail "Section is '$(field Section)'"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer is '$(field Maintainer)'"
[ -n "$(field Description | head -n 1)" ] || fail "no Description"

# Depends must name each package on its own, not merely contain the text.
depends=$(field Depends)
names=" $(tr ',|' '\n\n' <<<"$depends" | sed -E 's/^ *//; s/ *\(.*$//; s/:.*$//' | tr '\n' ' ') "
for pkg in libc6 libstdc++6 libsqlite3-0 libjpeg62-turbo \
           libqt6core6 libqt6gui6 libqt6qml6 libqt6quick6 libqt6widgets6 \
           qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript \
           qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts \
           qml6-module-qtquick-templates qml6-module-qtquick-window libqt6svg6; do
    [[ "$names" == *" $pkg "* ]] || fail "Depends lacks $pkg: $depends"
done
# shlibdeps gives versions; a bare list would mean it did not run.
[[ "$depends" =~ libqt6core6\ \(\>=\ 6\. ]] || fail "no versioned Qt dependency: $depends"

# The fonts that emoji and CJK names need are recommended, each on its own,
# and so are Qt's own translations, which the save dialog shows.
recommends=" $(field Recommends | tr ',' '\n' | sed -E 's/^ *//; s/ *\(.*$//' | tr '\n' ' ') "
for pkg in qt6-wayland fonts-noto-color-emoji fonts-noto-cjk qt6-translations-l10n; do
    [[ "$recommends" == *" $pkg "* ]] || fail "Recommends lacks $pkg: $(field Recommends)"
done
# And the install script puts them on a developer's machine, where the
# screens are tried and their screenshots taken.
deps=$(dirname "$0")/../scripts/install-deps.sh
listed=" $(sed -E 's/#.*//' "$deps" | tr -s '[:space:]()' ' ') "
for pkg in fonts-noto-color-emoji fonts-noto-cjk qt6-translations-l10n; do
    [[ "$listed" == *" $pkg "* ]] || fail "install-deps.sh does not install $pkg"
done

# Exactly these files, owned by root, and nothing else.
dpkg-deb -c "$deb" >"$work/contents"
files=$(awk '$1 !~ /^d/ { print $6 }' "$work/contents" | sort)
expected=$(printf '%s\n' \
    ./usr/bin/wendlecast-importer \
    "./usr/share/applications/$app.desktop" \
    "./usr/share/icons/hicolor/scalable/apps/$app.svg" \
    "./usr/share/metainfo/$app.metainfo.xml" | sort)
[ "$files" = "$expected" ] || fail "package files differ:
$(diff <(echo "$expected") <(echo "$files") || true)"
awk '$2 != "root/root" { exit 1 }' "$work/contents" || fail "files not owned by root"
grep -q '^-rwxr-xr-x .* ./usr/bin/wendlecast-importer$' "$work/contents" \
    || fail "the program is not executable"

# What gets installed is what the validators accept.
dpkg-deb -x "$deb" "$work/root"
out=$(desktop-file-validate "$work/root/usr/share/applications/$app.desktop" 2>&1) \
    || fail "desktop entry: $out"
[ -z "$out" ] || fail "desktop entry: $out"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/$app.metainfo.xml" >"$work/as.log" 2>&1 \
    || { cat "$work/as.log" >&2; fail "metainfo does not validate"; }
if file -b "$work/root/usr/bin/wendlecast-importer" | grep -q "not stripped"; then
    fail "the program is not stripped"
fi

echo "deb ok: $(basename "$deb"), $(stat -c %s "$deb") bytes"
echo "Depends: $depends"
