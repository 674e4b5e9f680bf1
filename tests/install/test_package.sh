#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# The Debian package made from this build is one Debian could ship: lintian finds no error and
# no warning, it recommends what the desktop's parts need, and the executable carries the
# hardening Debian builds with.
# Usage: test_package.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$work"/quillstead_*.deb)
report=$(lintian --fail-on error,warning "$deb" 2>&1) ||
    fail "lintian: $(grep -v 'running with root privileges' <<<"$report")"
[ "$(dpkg-deb -f "$deb" Maintainer)" = "Quillstead developers <maintainers@quillstead.example.org>" ] ||
    fail "the maintainer is $(dpkg-deb -f "$deb" Maintainer)"
# What sound on PulseAudio or PipeWire, Qt's own texts in the user's language and a Wayland
# session need, without making them a must.
recommends=$(dpkg-deb -f "$deb" Recommends)
for package in gstreamer1.0-pulseaudio qt6-translations-l10n qt6-wayland; do
    grep -qE "(^|, )$package(,|$)" <<<"$recommends" || fail "the package does not recommend $package: $recommends"
done

dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/bin/quillstead >"$work/quillstead"
# PIE, stack protector, fortified functions, read-only relocations bound at start.
hardening-check --nocfprotection "$work/quillstead" >&2 ||
    fail "the executable lacks hardening"
# What -fcf-protection gives on Debian 12: functions that begin with the landing instruction of
# indirect branches. The program as a whole is not marked as protected, which is what
# hardening-check looks for: the linker marks it only when every object in it is, and the C
# library's start-up files (Scrt1.o, crti.o, crtn.o) are not.
[ "$(objdump -d --no-show-raw-insn "$work/quillstead" | grep -c endbr64)" -gt 100 ] ||
    fail "the executable's functions do not begin with endbr64"
echo PASS
