#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# The menu entry and the AppStream metadata kept in app/ are what make_desktop_files writes from
# their templates and the catalogues as they are now. After a change to either,
# `cmake --build build --target update_desktop_files` writes them again.
# Usage: test_desktop_files.sh MAKE_DESKTOP_FILES APP_DIR
set -euo pipefail
make=${1:?usage: $0 MAKE_DESKTOP_FILES APP_DIR}
app=${2:?usage: $0 MAKE_DESKTOP_FILES APP_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$make" "$app/quillstead.desktop.in" "$work/quillstead.desktop" \
    "$app/org.example.quillstead.metainfo.xml.in" "$work/org.example.quillstead.metainfo.xml"
for file in quillstead.desktop org.example.quillstead.metainfo.xml; do
    diff -u "$app/$file" "$work/$file" ||
        { echo "FAIL: app/$file is not what make_desktop_files writes now" >&2; exit 1; }
done
echo PASS
