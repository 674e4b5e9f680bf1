#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the Debian packages needed to build, run and test Quillstead; with --no-tests, only
# those that build and run it. Says nothing when nothing is missing.
# Usage: scripts/install-deps.sh [--no-tests]
set -euo pipefail

build=(cmake ninja-build g++ pkg-config clang-format qt6-base-dev qt6-multimedia-dev libxcb1-dev
       libx11-dev qt6-svg-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools)
runtime=(qt6-translations-l10n gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-alsa
         gstreamer1.0-pulseaudio)
testing=(xvfb xauth xdotool x11-utils imagemagick trayer fonts-dejavu-core fuse3 python3-fusepy
         pulseaudio pulseaudio-utils sox desktop-file-utils clang libclang-rt-14-dev
         procps dpkg-dev file debootstrap openbox tint2 xfwm4 weston xwayland qt6-wayland
         lintian appstream devscripts dbus-daemon dbus-bin python3-gi inotify-tools
         at-spi2-core python3-pyatspi gir1.2-atspi-2.0 libxtst-dev libxdamage-dev strace lxqt-panel
         xfce4-panel qt6-gtk-platformtheme qt6ct)

packages=("${build[@]}" "${runtime[@]}")
[ "${1:-}" = "--no-tests" ] || packages+=("${testing[@]}")

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep "install ok installed" >/dev/null || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
