#!/usr/bin/env bash
# Builds the Debian package and proves that it installs and runs on a clean Debian 12: a minimal
# system made with debootstrap in a temporary folder, the package installed there with apt-get
# (without Recommends, so its Depends alone must be enough), then the tool started as an ordinary
# user on an X server of its own, with a settings file whose events fire at once. It must show
# its window, write its event log, start a sound (the system has no sound device, so nothing is
# heard) and end on Ctrl+Q with status 0.
#
# Needs root and Debian's mirror (the first Debian URI in apt's sources, or $DEBIAN_MIRROR);
# takes a few minutes, so it is not part of the test suite.
# Usage: scripts/check-deb.sh [--keep]   (--keep leaves the system in place and prints where)
set -euo pipefail
cd "$(dirname "$0")/.."

keep=false
[ "${1:-}" = "--keep" ] && keep=true
[ "$(id -u)" -eq 0 ] || { echo "check-deb.sh must run as root (debootstrap, chroot)" >&2; exit 1; }
scripts/install-deps.sh

mirror=${DEBIAN_MIRROR:-$(grep -rhoE 'https?://[^ ]+/debian/?( |$)' /etc/apt/sources.list \
    /etc/apt/sources.list.d/ 2>/dev/null | head -n 1 | tr -d ' ')}
mirror=${mirror:-http://deb.debian.org/debian}

echo "== building the package"
cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLSTEAD_TESTS=OFF >/dev/null
cmake --build build-deb -j "$(nproc)" >/dev/null
rm -f build-deb/quillstead_*.deb
(cd build-deb && cpack -G DEB >/dev/null)
deb=$(ls build-deb/quillstead_*.deb)
dpkg-deb -f "$deb" Package Version Depends Recommends

work=$(mktemp -d)
root=$work/root
mounts=()
pids=()
cleanup() {
    local pid mount
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount "${mounts[i]}" 2>/dev/null || true; done
    if $keep; then echo "kept: $root"; else rm -rf "$work"; fi
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    [ -f "$root/home/user/app.log" ] && sed 's/^/  app: /' "$root/home/user/app.log" >&2
    exit 1
}
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin "$@"; }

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

echo "== starting it"
display=
for n in $(seq 90 199); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    display=":$n"
    break
done
[ -n "$display" ] || fail "no free X display"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix" && mounts+=("$root/tmp/.X11-unix")

in_root useradd --create-home --uid 4321 --shell /bin/sh user
home=$root/home/user
mkdir -p "$home/.config" "$home/runtime"
sox -n -r 22050 -c 1 "$home/beep.wav" synth 0.2 sine 660 2>/dev/null
# Event0 arms the list with a positive period; Event1, with period 0, is then checked at every
# tick, fires (its file is absent) and plays the sound.
{
    printf '[Quillstead]\nLogFileName=/home/user/events.log\nAutoTray=0\n'
    printf '[Event0]\nCount=10\nItem0=Keeper\nItem1=1\nItem2=/home/user/*.none\nItem3=0\n'
    printf 'Item4=\nItem5=60\nItem6=0\nItem7=1\nItem8=\nItem9=\n'
    printf '[Event1]\nCount=10\nItem0=Absent\nItem1=1\nItem2=/home/user/*.none\nItem3=1\n'
    printf 'Item4=\nItem5=0\nItem6=0\nItem7=1\nItem8=/home/user/beep.wav\nItem9=\n'
    for slot in 2 3 4 5 6 7 8 9; do printf '[Event%d]\nCount=0\n' "$slot"; done
} >"$home/.config/Quillstead.ini"
chown -R 4321:4321 "$home"
chmod 700 "$home/runtime"

chroot --userspec=4321:4321 "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/home/user \
    LANG=C.UTF-8 DISPLAY="$display" XDG_RUNTIME_DIR=/home/user/runtime \
    DBUS_SESSION_BUS_ADDRESS=disabled: \
    sh -c 'cd /home/user && exec quillstead' >"$home/app.log" 2>&1 &
app=$!
pids+=($app)

window=
for _ in $(seq 200); do
    window=$(DISPLAY=$display xdotool search --onlyvisible --name '^Quillstead$' 2>/dev/null |
        head -n 1) && [ -n "$window" ] && break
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
sleep 2 # the sound plays, and fires again at the later ticks
kill -0 "$app" 2>/dev/null || fail "the tool ended while it played the sound"

DISPLAY=$display xdotool windowfocus --sync "$window" key --clearmodifiers ctrl+q
status=0
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "the tool did not end on Ctrl+Q"
wait "$app" || status=$?
[ "$status" -eq 0 ] || fail "the tool ended with status $status"
if grep -qiE 'could not|cannot|error|warning' "$home/app.log"; then
    echo "its output:" && sed 's/^/  /' "$home/app.log"
fi
echo "PASS: $(basename "$deb") installs and runs on a clean Debian 12"
