#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later

"""Times a firing's sound from its open to its playing: from the moment the event log first holds
a line (the firing's log write, which the sound's open follows at once) to the first loud samples
at the null sink of the sound server that PULSE_SERVER names, recorded with parec.

    sound_watch.py LOG [TIMEOUT_S]

Writes "ready" once it records, then the milliseconds, or "never" after TIMEOUT_S (default 60).
"""
import array
import os
import select
import subprocess
import sys
import time

LOUD = 2000
# Samples at 8 kHz: a tone gives hundreds in 100 ms, silence and noise none.
ENOUGH = 100


def main():
    log = sys.argv[1]
    timeout = float(sys.argv[2]) if len(sys.argv) > 2 else 60.0
    recorder = subprocess.Popen(
        ["parec", "-d", "nullsink.monitor", "--format=s16le", "--rate=8000", "--channels=1",
         "--latency-msec=10"], stdout=subprocess.PIPE)
    out = recorder.stdout.fileno()
    # Live once the first samples come.
    select.select([out], [], [], 10)
    os.read(out, 65536)
    print("ready", flush=True)
    opened = None
    deadline = time.monotonic() + timeout
    result = "never"
    while time.monotonic() < deadline:
        ready, _, _ = select.select([out], [], [], 0.001)
        now = time.monotonic()
        if opened is None:
            try:
                if os.stat(log).st_size > 0:
                    opened = now
            except FileNotFoundError:
                pass
        if not ready:
            continue
        data = os.read(out, 65536)
        if not data:
            break
        samples = array.array("h", data[: len(data) // 2 * 2])
        if opened is not None and sum(1 for v in samples if abs(v) > LOUD) >= ENOUGH:
            result = "%.0f" % ((now - opened) * 1000)
            break
    recorder.kill()
    recorder.wait()
    print(result, flush=True)


if __name__ == "__main__":
    main()
