#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the Debian packages needed to build, run and test Quillstead; with --no-tests, only
# those that build and run it: the compilers (build-essential, which Debian's packages take as
# given) and debian/control's Build-Depends, Depends and Recommends, read from there so that the
# package and this script name the same ones. Says nothing when nothing is missing. --check
# installs nothing and only tells by its status whether anything is missing.
# Usage: scripts/install-deps.sh [--no-tests | --check]
set -euo pipefail
cd "$(dirname "$0")/.."

# The packages a field of debian/control names, one a line: the first of alternatives, without
# versions, architectures, build profiles and substitution variables. debhelper-compat is
# debhelper's.
control_field() {
    sed -n "/^$1:/,/^[^ ]/{/^$1:/s/^$1://p;/^ /p}" debian/control | tr ',' '\n' |
        sed -e 's/|.*//' -e 's/[[(<].*//' -e 's/\${[^}]*}//g' -e 's/[[:space:]]//g' |
        sed -e '/^$/d' -e 's/^debhelper-compat$/debhelper/'
}
mapfile -t packages < <(echo build-essential; control_field Build-Depends; control_field Depends
                        control_field Recommends)
testing=(clang-format xvfb xauth xdotool x11-utils imagemagick trayer fonts-dejavu-core fuse3
         python3-fusepy pulseaudio pulseaudio-utils sox desktop-file-utils clang libclang-rt-14-dev
         procps dpkg-dev file debootstrap openbox tint2 xfwm4 weston xwayland
         lintian appstream devscripts dbus-daemon dbus-bin python3-gi inotify-tools
         at-spi2-core python3-pyatspi gir1.2-atspi-2.0 libxtst-dev libxdamage-dev strace lxqt-panel
         xfce4-panel qt6-gtk-platformtheme qt6ct)
[ "${1:-}" = "--no-tests" ] || packages+=("${testing[@]}")

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep "install ok installed" >/dev/null || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
[ "${1:-}" = "--check" ] && exit 1

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
