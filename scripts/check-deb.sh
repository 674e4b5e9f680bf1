#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the source package and, from it alone, the binary package with dpkg-buildpackage, checks
# both with lintian (any error or warning fails: tests/install/test_package.sh, which the test
# suite runs too), and proves that the package installs and runs on a clean Debian 12: a minimal
# system made with debootstrap in a temporary folder, the package installed there with apt-get
# (without Recommends, so its Depends alone must be enough), then the tool started as an ordinary
# user on an X server of its own, with a settings file whose events fire at once. It must show
# its window, write its event log, play its sound and end on Ctrl+Q with status 0: first with
# the Depends alone and no sound device, then with the recommended PulseAudio plugin and a silent
# sound server, whose output is recorded to prove the sound was played.
#
# Needs root and Debian's mirror (the first Debian URI in apt's sources, or $DEBIAN_MIRROR);
# takes one to two minutes, so it is not part of the test suite.
# Usage: scripts/check-deb.sh [--keep]   (--keep leaves the system in place and prints where)
set -euo pipefail
cd "$(dirname "$0")/.."

keep=false
[ "${1:-}" = "--keep" ] && keep=true
[ "$(id -u)" -eq 0 ] || { echo "check-deb.sh must run as root (debootstrap, chroot)" >&2; exit 1; }
scripts/install-deps.sh

mirror=${DEBIAN_MIRROR:-}
if [ -z "$mirror" ]; then
    mirror=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
        /etc/apt/sources.list.d/*.sources 2>/dev/null | grep -v '^[[:space:]]*#' |
        grep -oE 'https?://[^ ]+/debian/?( |$)' | sed -n 1p | tr -d ' ') || true
fi
mirror=${mirror:-http://deb.debian.org/debian}

work=$(mktemp -d)
root=$work/root
mounts=()
pids=()
cleanup() {
    local pid i
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount "${mounts[i]}" 2>/dev/null || true; done
    # A mount still in place would let the removal reach into the host's /dev or X sockets.
    for ((i = 0; i < ${#mounts[@]}; i++)); do
        if mountpoint -q "${mounts[i]}"; then
            echo "still mounted: ${mounts[i]}; $work left in place" >&2
            return
        fi
    done
    if $keep; then echo "kept: $work"; else rm -rf --one-file-system "$work"; fi
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    [ -f "$root/home/user/app.log" ] && sed 's/^/  app: /' "$root/home/user/app.log" >&2
    exit 1
}
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin "$@"; }

echo "== building the source and binary packages, lintian"
bash tests/install/test_package.sh . "$work/packages" || fail "the package"
deb=$(ls "$work"/packages/quillstead_*.deb)
dpkg-deb -f "$deb" Package Version Depends Recommends

echo "== a minimal Debian 12 from $mirror"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -n 20 "$work/debootstrap.log" >&2; fail "debootstrap"; }
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc" && mounts+=("$root/proc")
mount --bind /dev "$root/dev" && mounts+=("$root/dev")

echo "== installing the package"
cp "$deb" "$root/tmp/"
in_root apt-get update -qq
in_root DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "/tmp/$(basename "$deb")" >"$work/install.log" 2>&1 ||
    { tail -n 30 "$work/install.log" >&2; fail "apt-get install"; }
for file in /usr/bin/quillstead /usr/share/applications/quillstead.desktop \
    /usr/share/icons/hicolor/48x48/apps/quillstead.png; do
    [ -f "$root$file" ] || fail "$file is not installed"
done
missing=$(in_root sh -c 'ldd /usr/bin/quillstead /usr/lib/*/qt6/plugins/platforms/libqxcb.so \
    /usr/lib/*/qt6/plugins/multimedia/libgstreamermediaplugin.so | grep "not found"' || true)
[ -z "$missing" ] || fail "libraries missing: $missing"
# The player needs decoding (base), WAV and the automatic sink (good) and a sink (alsa).
for plugin in playback typefindfunctions wavparse autodetect alsa; do
    ls "$root"/usr/lib/*/gstreamer-1.0/libgst$plugin.so >/dev/null 2>&1 ||
        fail "GStreamer plugin $plugin is not installed"
done

# The server picks a free display and writes its number; -noreset keeps it from resetting, and
# refusing clients meanwhile, when the readiness probe leaves.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
display=":$(head -n 1 "$work/display")"
for _ in $(seq 100); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix" && mounts+=("$root/tmp/.X11-unix")

in_root useradd --create-home --uid 4321 --shell /bin/sh user
home=$root/home/user
mkdir -p "$home/.config" "$home/runtime"
sox -n -r 22050 -c 1 "$home/beep.wav" synth 1 sine 660 2>/dev/null
# Event0 arms the list with a positive period; Event1, with period 0, is then checked at the
# next tick, fires once (its file is absent, it does not repeat) and plays the sound.
{
    printf '[Quillstead]\nLogFileName=/home/user/events.log\nAutoTray=0\n'
    printf '[Event0]\nCount=10\nItem0=Keeper\nItem1=1\nItem2=/home/user/*.none\nItem3=0\n'
    printf 'Item4=\nItem5=60\nItem6=0\nItem7=1\nItem8=\nItem9=\n'
    printf '[Event1]\nCount=10\nItem0=Absent\nItem1=1\nItem2=/home/user/*.none\nItem3=1\n'
    printf 'Item4=\nItem5=0\nItem6=0\nItem7=0\nItem8=/home/user/beep.wav\nItem9=\n'
    for slot in 2 3 4 5 6 7 8 9; do printf '[Event%d]\nCount=0\n' "$slot"; done
} >"$home/.config/Quillstead.ini"
chown -R 4321:4321 "$home"
chmod 700 "$home/runtime"

# run_tool [VARIABLE=VALUE ...]: starts the tool as the user with those extra variables, waits
# for its window and for a firing, lets the sound play for a while, and ends it with Ctrl+Q.
run_tool() {
    rm -f "$home/events.log"
    chroot --userspec=4321:4321 "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/home/user \
        LANG=C.UTF-8 DISPLAY="$display" XDG_RUNTIME_DIR=/home/user/runtime \
        DBUS_SESSION_BUS_ADDRESS=disabled: "$@" \
        sh -c 'cd /home/user && exec quillstead' >"$home/app.log" 2>&1 &
    local app=$! window= status=0
    pids+=($app)
    for _ in $(seq 200); do
        window=$(DISPLAY=$display xdotool search --onlyvisible --name '^Quillstead$' 2>/dev/null |
            sed -n 1p) && [ -n "$window" ] && break
        kill -0 "$app" 2>/dev/null || fail "the tool ended at start"
        sleep 0.1
    done
    [ -n "$window" ] || fail "no window 'Quillstead' within 20 s"
    echo "window $window is shown"
    for _ in $(seq 100); do
        grep -q 'Not found \*\.none' "$home/events.log" 2>/dev/null && break
        sleep 0.1
    done
    grep -q 'Absent.*Not found \*\.none' "$home/events.log" 2>/dev/null || fail "no event was logged"
    echo "event log: $(head -n 1 "$home/events.log")"
    sleep 2 # the sound plays to its end
    kill -0 "$app" 2>/dev/null || fail "the tool ended while it played the sound"

    DISPLAY=$display xdotool windowfocus --sync "$window" key --clearmodifiers ctrl+q
    for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$app" 2>/dev/null && fail "the tool did not end on Ctrl+Q"
    wait "$app" || status=$?
    [ "$status" -eq 0 ] || fail "the tool ended with status $status"
    if grep -qiE 'could not|cannot|error|warning|fail' "$home/app.log"; then
        echo "its output:" && sort "$home/app.log" | uniq -c | sed 's/^/  /'
    fi
}

echo "== running it with the dependencies alone (no sound device here)"
run_tool

echo "== sound through PulseAudio, with the recommended plugin"
in_root DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    gstreamer1.0-pulseaudio >>"$work/install.log" 2>&1 ||
    { tail -n 30 "$work/install.log" >&2; fail "apt-get install gstreamer1.0-pulseaudio"; }
# A silent sound server outside, its socket inside; what it plays is recorded here.
mkdir -p "$work/pulse" "$work/pulse-runtime" "$root/run/sound"
chmod 755 "$work/pulse"
chmod 700 "$work/pulse-runtime"
XDG_RUNTIME_DIR=$work/pulse-runtime HOME=$work/pulse-runtime pulseaudio --daemonize=no -n \
    --exit-idle-time=-1 --use-pid-file=no --log-level=error \
    --load="module-native-protocol-unix socket=$work/pulse/pulse.sock auth-anonymous=1" \
    --load="module-null-sink sink_name=nullsink" >"$work/pulse.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -S "$work/pulse/pulse.sock" ] && break; sleep 0.1; done
[ -S "$work/pulse/pulse.sock" ] || fail "the sound server did not start: $(cat "$work/pulse.log")"
mount --bind "$work/pulse" "$root/run/sound" && mounts+=("$root/run/sound")
PULSE_SERVER=unix:$work/pulse/pulse.sock parec -d nullsink.monitor --raw --format=s16le \
    --rate=8000 --channels=1 >"$work/recording.raw" 2>"$work/parec.log" &
pids+=($!)
sleep 0.5
run_tool PULSE_SERVER=unix:/run/sound/pulse.sock
# The beep is a full-scale sine: loud samples prove it reached the output.
loud=$(od -An -v -td2 -w2 "$work/recording.raw" | awk '$1 > 8000 || $1 < -8000 { n++ } END { print n + 0 }')
[ "$loud" -gt 1000 ] || fail "nothing was heard ($loud loud samples)"
echo "the sound output got $loud loud samples"
echo "PASS: $(basename "$deb") installs and runs on a clean Debian 12"
