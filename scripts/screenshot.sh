#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# Takes the README's picture of the main window: the tool on a private Xvfb with a tray host,
# three sample events (two armed at start), the second one selected in the editor.
# Usage: scripts/screenshot.sh [OUTPUT.png]   (default docs/main-window.png)
set -euo pipefail
cd "$(dirname "$0")/.."
output=$(realpath -m "${1:-docs/main-window.png}")
[ -x build/quillstead ] || { cmake -S . -B build -G Ninja >/dev/null && cmake --build build; }
source tests/e2e/lib.sh "$PWD/build/quillstead"

# Paths as a user's would read; nothing is checked before the picture is taken.
{
    echo "0|Nightly export missing|1|/srv/exchange/out/daily.dat|1||60|1|1|"
    echo "1|Orders arrived|1|/srv/exchange/in/*.csv|0|/usr/local/bin/import-orders|5|1|1|"
    echo "2|Backup finished|0|/srv/backup/backup.done|0||30|0|0|"
} | write_settings /srv/exchange/quillstead.log

start_xvfb
start_tray_host
start_app
id=$(wait_for_main_window)
sleep 1.5 # the start-up pass arms the events marked to start automatically
click_control lxEventList.1 # its event fills the editor
sleep 0.5
window_geometry "$id"
mkdir -p "$(dirname "$output")"
import -window root "$WORK/screen.png"
convert "$WORK/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$output"
echo "$output: ${WIDTH}x${HEIGHT}"
