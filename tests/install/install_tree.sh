#!/usr/bin/env bash
# Installs the build into a scratch prefix and uses it as a new user would: from
# another working folder, without --data-dir, the window program without a display.
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
prefix=$root/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

mkdir "$root/work"
cd "$root/work"
id=$("$prefix/bin/setkeeper-cli" --simulate identify) || fail "identify ended with $?"
[ "$id" = "R049" ] || fail "identify printed '$id'"
"$prefix/bin/setkeeper-cli" --simulate upload station1.wnk 2>/dev/null || fail "upload ended with $?"
grep -q '^"PASS",' station1.wnk || fail "the uploaded set holds no PASS"
version=$("$prefix/bin/setkeeper-cli" --version)
[[ $version == *"Data folder: $prefix/share/setkeeper (../share/setkeeper beside the program)"* ]] ||
    fail "setkeeper-cli --version: $version"

# No display at all: the options are read before any window exists.
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
help=$("${nodisplay[@]}" "$prefix/bin/setkeeper" --help 2>&1) || fail "setkeeper --help ended with $?"
[[ $help == *"--data-dir"* ]] || fail "setkeeper --help: $help"
version=$("${nodisplay[@]}" "$prefix/bin/setkeeper" --version 2>&1) || fail "setkeeper --version ended with $?"
[[ $version == *"Data folder: $prefix/share/setkeeper"* ]] || fail "setkeeper --version: $version"

# Moved elsewhere, the tree still finds its files.
mv "$prefix" "$root/moved"
"$root/moved/bin/setkeeper-cli" --simulate identify >/dev/null || fail "a moved tree does not find its data"

share=$root/moved/share
desktop-file-validate "$share/applications/org.wnksetkeeper.Setkeeper.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$share/metainfo/org.wnksetkeeper.Setkeeper.metainfo.xml" >/dev/null ||
    fail "metainfo"
for page in setkeeper setkeeper-cli setkeeper-sim; do
    out=$(MANWIDTH=80 man -l "$share/man/man1/$page.1.gz" 2>&1 >/dev/null) || fail "man -l $page"
    [ -z "$out" ] || fail "man -l $page warns: $out"
done
for f in icons/hicolor/scalable/apps/org.wnksetkeeper.Setkeeper.svg \
    icons/hicolor/48x48/apps/org.wnksetkeeper.Setkeeper.png bash-completion/completions/setkeeper-cli \
    doc/setkeeper/copyright setkeeper/WNKG049.dat; do
    [ -s "$share/$f" ] || fail "missing $f"
done
bash -n "$share/bash-completion/completions/setkeeper-cli" || fail "completion"
echo "installed tree works"
