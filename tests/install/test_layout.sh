#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# What `cmake --install` puts under a prefix: the executable, a menu entry the desktop accepts,
# the icon at every size of the theme, each a PNG of that size, and as a scalable picture; the
# manual page and the AppStream metadata; nothing else. The menu entry and the AppStream
# metadata speak every language of the tool; the versions they name are the executable's.
# Compressing the manual page, and the changelog and the copyright, are the package's part
# (test_package.sh).
# Usage: test_layout.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$prefix" >/dev/null
sizes="16 22 24 32 48 64 128 256"
expected="bin/quillstead
share/applications/quillstead.desktop
share/icons/hicolor/scalable/apps/quillstead.svg
share/man/man1/quillstead.1
share/metainfo/org.example.quillstead.metainfo.xml"
for size in $sizes; do
    expected+=$'\n'"share/icons/hicolor/${size}x${size}/apps/quillstead.png"
done
installed=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
diff <(echo "$expected" | sort) <(echo "$installed") >&2 || fail "the installed files differ"

[ -x "$prefix/bin/quillstead" ] || fail "the executable is not executable"
desktop=$prefix/share/applications/quillstead.desktop
desktop-file-validate "$desktop" || fail "the desktop entry is not valid"
grep -qx 'Exec=quillstead' "$desktop" || fail "the desktop entry does not start the tool"
grep -qx 'Icon=quillstead' "$desktop" || fail "the desktop entry names another icon"
# Every language of the tool's catalogues names, describes and finds the tool in the menu and in
# software centres.
languages=$(cd "$(dirname "$0")/../../translations" && ls quillstead_*.ts | sed 's/^quillstead_//; s/\.ts$//')
metainfo=$prefix/share/metainfo/org.example.quillstead.metainfo.xml
for language in $languages; do
    for key in Name GenericName Comment Keywords; do
        grep -q "^$key\[$language\]=." "$desktop" || fail "the desktop entry has no $key[$language]"
    done
    for element in name summary p caption; do
        [ "$(grep -c "<$element xml:lang=\"$language\">" "$metainfo")" = "$(grep -c "<$element>" "$metainfo")" ] ||
            fail "the AppStream metadata lacks <$element> in $language"
    done
done

for size in $sizes; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/quillstead.png
    [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
        fail "$png is not a PNG"
    # Width and height: the first two fields of the header chunk, big-endian.
    dimensions=$(od -An -tu1 -j16 -N8 "$png" |
        awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 "x" $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
    [ "$dimensions" = "${size}x${size}" ] || fail "$png is $dimensions"
done
svg=$prefix/share/icons/hicolor/scalable/apps/quillstead.svg
grep -q '<svg .*viewBox="0 0 32 32"' <(tr '\n' ' ' <"$svg") || fail "$svg is not the 32-unit drawing"

version=$("$prefix/bin/quillstead" --version | sed -n 's/^Quillstead //p')
[ -n "$version" ] || fail "--version printed no version"
man=$(MANWIDTH=80 man -l "$prefix/share/man/man1/quillstead.1" 2>&1)
grep -qF "Quillstead $version" <<<"$man" || fail "the manual page is not of $version"
for topic in --help --version Quillstead.ini XDG_RUNTIME_DIR "notification area"; do
    grep -qF -- "$topic" <<<"$man" || fail "the manual page does not speak of $topic"
done
appstreamcli validate --pedantic --no-net "$metainfo" >&2 || fail "the AppStream metadata is not valid"
grep -qF "<release version=\"$version\"" "$metainfo" || fail "the AppStream release is not $version"
echo PASS
