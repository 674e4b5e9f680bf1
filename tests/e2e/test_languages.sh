#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# The user's language: under a German or Russian LANG the windows' captions and the error box
# speak it; under C.UTF-8 every text is the designed English one; LANGUAGE orders the languages
# but counts only outside the C locale.
# An event that logs into a missing folder brings the error box; its text is read through the
# accessibility bus.
source "$(dirname "$0")/lib.sh"
unset LANGUAGE LC_ALL LC_MESSAGES

printf 'one line\n' >"$WORK/events.log"
touch "$WORK/here"

start_xvfb
start_accessibility

# run_in LANG LOG VIEWER_TITLE NOTIFICATION_TITLE LOG_NOT_FOUND ERROR_TEXT: the titles of the
# viewer and the notification window, opened from the File menu's first two items, the text of
# the box for a missing log file, and the error box's text for a log in a missing folder.
# The id of the visible window titled exactly $1, read as UTF-8 (xdotool's name search only
# matches titles that Latin-1 can hold).
titled() {
    local w
    for w in $(xdotool search --onlyvisible --name '^Quillstead' 2>/dev/null); do
        if [ "$(LC_ALL=C.UTF-8 xprop -id "$w" _NET_WM_NAME 2>/dev/null)" = "_NET_WM_NAME(UTF8_STRING) = \"$1\"" ]; then
            echo "$w"
            return 0
        fi
    done
    return 1
}

# Picks item $1 (1 for the first) of the main window's File menu: Alt and Down open the menu at
# its first item, whatever the language names it.
file_menu_item() {
    local step
    menu_bar "$MAIN_WINDOW" Down
    wait_until 5 has_popup_menu || fail "the File menu did not open"
    for ((step = 1; step < $1; step++)); do xdotool key Down; done
    xdotool key Return
}

run_in() {
    local lang=$1 viewer_title=$2 notification_title=$3 not_found=$4 error_text=$5
    write_settings "$WORK/events.log" </dev/null
    LANG=$lang start_app
    wait_for_main_window >/dev/null

    file_menu_item 2
    wait_until 10 titled "$viewer_title" || fail "$lang: no window '$viewer_title'"
    xdotool windowfocus --sync "$(titled "$viewer_title")" key --clearmodifiers Escape
    wait_until 5 not titled "$viewer_title" || fail "$lang: the viewer did not close"

    file_menu_item 1
    wait_until 10 titled "$notification_title" || fail "$lang: no window '$notification_title'"
    xdotool windowfocus --sync "$(titled "$notification_title")" key --clearmodifiers Escape
    wait_until 5 not titled "$notification_title" || fail "$lang: the notification window did not close"

    # Without a log file: the box that says so.
    rm "$WORK/events.log"
    file_menu_item 2
    wait_until 10 accessible_has label "$not_found" || fail "$lang: no box '$not_found'"
    printf 'one line\n' >"$WORK/events.log"
    xdotool windowfocus --sync "$MAIN_WINDOW" key --clearmodifiers ctrl+q
    wait_for_exit 20

    # A one-shot event that fires at once and cannot write its log line; period 0 is checked
    # at every tick while another armed event has a positive period.
    write_settings "$WORK/missing/events.log" <<EVENTS
0|Ping|1|$WORK/here|0||0|0|0|
1|Keeper|1|$WORK/never|0||60|0|1|
EVENTS
    LANG=$lang start_app
    wait_for_main_window >/dev/null
    wait_until 20 accessible_has label "$error_text" || fail "$lang: no error box '$error_text'"
    kill "$APP_PID"
    wait "$APP_PID" 2>/dev/null || true
}

run_in de_DE.UTF-8 "Quillstead-Ereignisprotokoll" "Quillstead-Ereignisliste" \
    "Protokolldatei nicht gefunden" "Ungültiger Dateiname."
run_in ru_RU.UTF-8 "Quillstead: журнал событий" "Quillstead: список событий" \
    "Файл журнала не найден" "Недопустимое имя файла."
run_in C.UTF-8 "Quillstead event log" "Quillstead event list" \
    "Log file not found" "Invalid filename."

# The messages' languages in the user's order: English before German keeps the designed texts
# under a German LANG; a language without a catalogue gives way to the next.
export LANGUAGE=en_GB:de
run_in de_DE.UTF-8 "Quillstead event log" "Quillstead event list" \
    "Log file not found" "Invalid filename."
export LANGUAGE=fr:ru
run_in de_DE.UTF-8 "Quillstead: журнал событий" "Quillstead: список событий" \
    "Файл журнала не найден" "Недопустимое имя файла."
# In the C locale the texts are the designed ones, whatever LANGUAGE asks for.
export LANGUAGE=de
run_in C.UTF-8 "Quillstead event log" "Quillstead event list" \
    "Log file not found" "Invalid filename."
