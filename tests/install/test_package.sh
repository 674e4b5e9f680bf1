#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# The Debian packages made from this tree are ones Debian could take: the source package, and
# the binary package that dpkg-buildpackage builds from it alone, give lintian (pedantic, with
# its experimental tags) no error and no warning; the package's version is the executable's,
# the executable keeps its version record and carries the hardening Debian builds with, and the
# package recommends what the desktop's parts need.
# Offline. The package's build leaves the tests out: the suite that runs this one runs them.
# Usage: test_package.sh SOURCE_DIR [OUTPUT_DIR]   (OUTPUT_DIR gets the packages)
set -euo pipefail
source=$(cd "${1:?usage: $0 SOURCE_DIR [OUTPUT_DIR]}" && pwd)
output=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# run LOG COMMAND...: runs the command, its output kept in LOG and shown only when it fails.
run() {
    local log=$1
    shift
    "$@" >"$log" 2>&1 || { tail -n 40 "$log" >&2; fail "$*"; }
}

# A clean tree: the files git has or would take, as they are now, without build folders.
mkdir "$work/tree"
git -C "$source" ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [ -e "$source/$file" ] && printf '%s\0' "$file"; done |
    tar -C "$source" --null -T - -cf - | tar -C "$work/tree" -xf -

(cd "$work/tree" && run "$work/source.log" dpkg-buildpackage -S -us -uc)
dsc=$(ls "$work"/quillstead_*.dsc)
run "$work/unpack.log" dpkg-source -x "$dsc" "$work/unpacked"
(cd "$work/unpacked" &&
    run "$work/binary.log" env DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" \
        dpkg-buildpackage -us -uc -b)
deb=$(ls "$work"/quillstead_*.deb)

# Every tag is shown, the informational ones too; errors and warnings fail.
arch=$(dpkg --print-architecture)
for changes in "$work"/quillstead_*_source.changes "$work"/quillstead_*_"$arch".changes; do
    status=0
    report=$(lintian --pedantic -E -I --fail-on error,warning "$changes" 2>&1) || status=$?
    report=$(grep -v 'running with root privileges' <<<"$report" || true)
    echo "lintian $(basename "$changes"): ${report:-no tags}"
    [ $status -eq 0 ] || fail "lintian $(basename "$changes")"
done
# What sound on PulseAudio or PipeWire, Qt's own texts in the user's language and a Wayland
# session need, without making them a must.
recommends=$(dpkg-deb -f "$deb" Recommends)
for package in gstreamer1.0-pulseaudio qt6-translations-l10n qt6-wayland; do
    grep -qE "(^|, )$package(,|$)" <<<"$recommends" ||
        fail "the package does not recommend $package: $recommends"
done

dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/bin/quillstead >"$work/quillstead"
chmod +x "$work/quillstead"
# debian/changelog names the package's version, the build the executable's.
version=$("$work/quillstead" --version | sed -n 's/^Quillstead //p')
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] ||
    fail "the package is $(dpkg-deb -f "$deb" Version), the executable $version"
# The About box reads the version record from the executable: stripping must have kept it.
readelf -n "$work/quillstead" | grep '\.note\.quillstead\.version' >/dev/null ||
    fail "the packaged executable has lost its version record"
# PIE, stack protector, fortified functions, read-only relocations bound at start.
hardening-check --nocfprotection "$work/quillstead" >&2 ||
    fail "the executable lacks hardening"
# What -fcf-protection gives on Debian 12: functions that begin with the landing instruction of
# indirect branches. The program as a whole is not marked as protected, which is what
# hardening-check looks for: the linker marks it only when every object in it is, and the C
# library's start-up files (Scrt1.o, crti.o, crtn.o) are not.
[ "$(objdump -d --no-show-raw-insn "$work/quillstead" | grep -c endbr64)" -gt 100 ] ||
    fail "the executable's functions do not begin with endbr64"

if [ -n "$output" ]; then
    mkdir -p "$output"
    cp "$work"/quillstead*_* "$output"/
fi
echo PASS
