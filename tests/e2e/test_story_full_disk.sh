#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# The disk holding the settings fills up: a Save shows the error box and leaves the previous
# settings file whole; once there is room again, the next Save goes through.
source "$(dirname "$0")/lib.sh"

disk=$WORK/disk
mkdir -p "$disk"
mount -t tmpfs -o size=64k,mode=0755 tmpfs "$disk" 2>/dev/null ||
    fail "cannot mount a small file system here (needs root)"
unmount() { umount "$disk" 2>/dev/null || true; }
trap 'unmount; cleanup' EXIT
export XDG_CONFIG_HOME=$disk

write_settings "$WORK/events.log" <<EVENTS
0|Orders|0|$WORK/in/*.csv|0||5|0|1|
EVENTS
cp "$disk/Quillstead.ini" "$WORK/before.ini"

start_xvfb
start_app
main=$(wait_for_main_window)
# Fill what is left of the disk.
dd if=/dev/zero of="$disk/filler" bs=1k 2>/dev/null || true

click_control lxEventList.0
click_control edEventName
xdotool key --clearmodifiers End
xdotool type --delay 5 " and returns"
click_control sbSave
wait_until 10 windows_titled at-least 2 Quillstead || fail "no error box on a full disk"
cmp -s "$disk/Quillstead.ini" "$WORK/before.ini" || fail "the full disk damaged the settings file"
[ -z "$(find "$disk" -mindepth 1 -not -name Quillstead.ini -not -name filler)" ] ||
    fail "a half-written file was left: $(ls -A "$disk")"

rm -f "$disk/filler"
box=$(xdotool search --onlyvisible --name '^Quillstead$' | grep -vx "$main" | sed -n 1p)
xdotool windowfocus --sync "$box" key --clearmodifiers Return
wait_until 10 windows_titled exactly 1 Quillstead || fail "the error box did not close"
click_control sbSave                                    # again
wait_until 10 file_has '^Item0=Orders and returns$' "$disk/Quillstead.ini" ||
    fail "the Save after freeing space was not written"

xdotool windowfocus --sync "$main" key --clearmodifiers ctrl+q
wait_for_exit 20
echo PASS
