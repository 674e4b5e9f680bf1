#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# The command line: --help and --version (and -h, -v) answer on standard output and exit 0
# without a display, the help in the user's language; without a display the tool says in one
# line, in the user's language too, that it needs a graphical session and exits 1; other
# arguments are ignored and Qt's own options work. Nothing of it writes a file.
source "$(dirname "$0")/lib.sh"

mkdir -p "$WORK/home" "$WORK/cwd"
# Runs the tool from an empty folder with an empty home and no display, and the arguments given;
# sets STATUS, OUT and ERR.
run_bare() {
    STATUS=0
    (cd "$WORK/cwd" && exec env -u DISPLAY -u WAYLAND_DISPLAY HOME="$WORK/home" \
        timeout 20 "$QUILLSTEAD" "$@") >"$WORK/out" 2>"$WORK/err" || STATUS=$?
    OUT=$(cat "$WORK/out")
    ERR=$(cat "$WORK/err")
}
untouched() {
    local written
    written=$(find "$WORK/home" "$WORK/cwd" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" -mindepth 1)
    [ -z "$written" ] || fail "$1 wrote: $written"
}

# Runs the help as $2 (words) and checks its answer, which begins with $1; $3 names the run.
check_help() {
    local usage=$1 help=$2 run=${3:-$2}
    # shellcheck disable=SC2086
    run_bare $help
    [ "$STATUS" -eq 0 ] || fail "$run ended with status $STATUS: $ERR"
    [ -z "$ERR" ] || fail "$run wrote to standard error: $ERR"
    [[ $OUT == "$usage"* ]] || fail "$run printed: $OUT"
    grep -q -- '--version' <<<"$OUT" || fail "$run does not mention --version"
    untouched "$run"
}
for help in --help -h "--help extra words" "-platform offscreen --help"; do
    check_help "Usage: quillstead [options]" "$help"
done
# The help speaks the user's language where the tool has it: LANGUAGE counts outside the C
# locale, as for the windows.
for languages in "en_US.UTF-8 de Aufruf: quillstead [Optionen]" \
    "en_US.UTF-8 ru Использование: quillstead [параметры]" \
    "de_DE.UTF-8 - Aufruf: quillstead [Optionen]" \
    "C.UTF-8 de Usage: quillstead [options]"; do
    read -r lang language usage <<<"$languages"
    [ "$language" != - ] || language=
    LANG=$lang LANGUAGE=$language check_help "$usage" --help "--help under $lang and LANGUAGE=$language"
done

for version in --version -v; do
    run_bare $version
    [ "$STATUS" -eq 0 ] || fail "$version ended with status $STATUS: $ERR"
    [ -z "$ERR" ] || fail "$version wrote to standard error: $ERR"
    [[ $OUT =~ ^Quillstead\ [0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "$version printed: $OUT"
    untouched "$version"
done

# No display at all, and displays that nobody serves, X11 or Wayland (a name left behind by an
# ended session, a socket file nobody listens on): "-" leaves the variable unset.
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$WORK/stale.sock"
for displays in "- -" ":987 -" "- nonexist" ":987 nonexist" "- $WORK/stale.sock" "- /nowhere/wl"; do
    read -r display wayland <<<"$displays"
    variables=()
    [ "$display" = - ] || variables+=("DISPLAY=$display")
    [ "$wayland" = - ] || variables+=("WAYLAND_DISPLAY=$wayland")
    STATUS=0
    (cd "$WORK/cwd" && exec env -u DISPLAY -u WAYLAND_DISPLAY HOME="$WORK/home" "${variables[@]}" \
        timeout 20 "$QUILLSTEAD") >"$WORK/out" 2>"$WORK/err" || STATUS=$?
    [ "$STATUS" -eq 1 ] || fail "$displays: status $STATUS: $(cat "$WORK/err")"
    [ "$(wc -l <"$WORK/err")" -eq 1 ] && grep -q 'graphical session is needed' "$WORK/err" ||
        fail "$displays: it wrote $(cat "$WORK/err")"
    [ ! -s "$WORK/out" ] || fail "$displays: it printed $(cat "$WORK/out")"
    untouched "$displays"
done

# The line in the user's language.
LANG=ru_RU.UTF-8 LANGUAGE= run_bare
[ "$STATUS" -eq 1 ] && [ "$ERR" = "quillstead: нужен графический сеанс (нет экрана, на котором можно показать окно)" ] ||
    fail "without a display, under a Russian LANG: status $STATUS: $ERR"

# Other arguments are ignored, Qt's -reverse included, which holds the letter of -v.
start_xvfb
for arguments in "--frobnicate" "-reverse" "file.ini --log=x"; do
    # shellcheck disable=SC2086
    (cd "$WORK" && exec "${WITH_STORY[@]}" "$QUILLSTEAD" $arguments) >"$WORK/app.log" 2>&1 &
    APP_PID=$!
    pids+=($APP_PID)
    window=$(wait_for_window Quillstead 20)
    xdotool windowfocus --sync "$window" key --clearmodifiers ctrl+q
    wait_for_exit 10
    wait "$APP_PID" || fail "with $arguments the tool ended with status $?"
done

# Qt's own -display names the X server when DISPLAY does not.
(cd "$WORK" && exec "${WITH_STORY[@]}" env -u DISPLAY "$QUILLSTEAD" -display "$DISPLAY") >"$WORK/app.log" 2>&1 &
APP_PID=$!
pids+=($APP_PID)
window=$(wait_for_window Quillstead 20)
xdotool windowfocus --sync "$window" key --clearmodifiers ctrl+q
wait_for_exit 10

# Qt's own -platform works and wins over the display that is there.
(cd "$WORK" && exec "${WITH_STORY[@]}" "$QUILLSTEAD" -platform offscreen) >"$WORK/app.log" 2>&1 &
APP_PID=$!
pids+=($APP_PID)
wait_until 20 file_has 'platforms/libqoffscreen\.so' "/proc/$APP_PID/maps" ||
    fail "-platform offscreen was not used: $(cat "$WORK/app.log")"
[ -z "$(window_id Quillstead)" ] || fail "-platform offscreen showed a window on the X server"
kill "$APP_PID"
echo "PASS"
