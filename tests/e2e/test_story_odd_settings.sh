#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# The settings file is not a file: a FIFO (a plain open waits for a writer forever) or a link to
# /dev/zero (which never ends). The tool starts all the same, with empty settings, says so in one
# line on standard error, and a Save refuses to write through it, leaving it as it was.
source "$(dirname "$0")/lib.sh"

ini=$XDG_CONFIG_HOME/Quillstead.ini
start_xvfb
for kind in fifo zero; do
    rm -f "$ini"
    case $kind in
    fifo) mkfifo "$ini" ;;
    zero) ln -s /dev/zero "$ini" ;;
    esac
    start_app
    main=$(wait_for_main_window)
    click_control sbSave
    wait_until 10 windows_titled at-least 2 Quillstead || fail "$kind: no error box for the Save"
    case $kind in
    fifo) [ -p "$ini" ] || fail "the FIFO was replaced" ;;
    zero) [ "$(readlink "$ini")" = /dev/zero ] || fail "the link was replaced" ;;
    esac
    said=$(grep -c 'not a regular file' "$WORK/app.log" || true)
    [ "$said" = 1 ] || fail "$kind: said $said times on standard error: $(cat "$WORK/app.log")"

    box=$(xdotool search --onlyvisible --name '^Quillstead$' | grep -vx "$main" | sed -n 1p)
    xdotool windowfocus --sync "$box" key --clearmodifiers Return
    wait_until 10 windows_titled exactly 1 Quillstead || fail "the error box did not close"
    xdotool windowfocus --sync "$main" key --clearmodifiers ctrl+q
    wait_for_exit 20
done
echo PASS
