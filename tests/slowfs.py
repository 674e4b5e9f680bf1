#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later

"""A read-only folder served over FUSE whose listing is slow, or never comes, as a share over a
bad link is. Every listing it starts is counted in a file, one line each.

    slowfs.py MOUNTPOINT --entries N [--delay-ms MS] [--hang] [--hang-entries] [--count FILE]
              [--hangs FILE]

The entries are files named e0000, e0001, ...; --delay-ms is the time one listing takes in all,
--hang makes every listing wait forever. --hang-entries makes every operation on a path below
the mount point wait forever (looking a name up, opening, reading), as a share whose server
went away after the mount; the folder itself still answers, so the mount stands. --hangs names a
file that gets a line "OPERATION PATH" as each wait forever begins, so a caller can tell that
a request has reached the server. Runs in the foreground until unmounted
(fusermount3 -u MOUNTPOINT).
"""
import argparse
import errno
import stat
import threading
import time

import fusepy


class SlowFolder(fusepy.Operations):
    def __init__(self, entries, delay, hang, count, hang_entries=False, hangs=None):
        self.names = ["e%04d" % i for i in range(entries)]
        self.delay = delay
        self.hang = hang
        self.count = count
        self.hang_entries = hang_entries
        self.hangs = hangs
        self.lock = threading.Lock()

    def __call__(self, op, *args):
        # Every request about a path passes here, whatever the operation.
        path = args[0] if args and isinstance(args[0], str) else None
        if self.hang_entries and path not in (None, "/"):
            self.wait_forever(op, path)
        return super().__call__(op, *args)

    def wait_forever(self, op, path):
        if self.hangs:
            with self.lock, open(self.hangs, "a") as out:
                out.write("%s %s\n" % (op, path))
        threading.Event().wait()

    def getattr(self, path, fh=None):
        now = time.time()
        if path == "/":
            return dict(st_mode=stat.S_IFDIR | 0o755, st_nlink=2, st_ctime=now, st_mtime=now,
                        st_atime=now)
        if path[1:] in self.names:
            return dict(st_mode=stat.S_IFREG | 0o444, st_nlink=1, st_size=0, st_ctime=now,
                        st_mtime=now, st_atime=now)
        raise fusepy.FuseOSError(errno.ENOENT)

    def opendir(self, path):
        if self.count:
            with self.lock, open(self.count, "a") as out:
                out.write("opendir %s\n" % path)
        return 0

    def readdir(self, path, fh):
        if self.hang:
            self.wait_forever("readdir", path)
        time.sleep(self.delay)
        return [".", ".."] + self.names


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mountpoint")
    parser.add_argument("--entries", type=int, default=300)
    parser.add_argument("--delay-ms", type=int, default=0)
    parser.add_argument("--hang", action="store_true")
    parser.add_argument("--hang-entries", action="store_true")
    parser.add_argument("--count")
    parser.add_argument("--hangs")
    args = parser.parse_args()
    fusepy.FUSE(SlowFolder(args.entries, args.delay_ms / 1000.0, args.hang, args.count,
                           args.hang_entries, args.hangs),
                args.mountpoint, foreground=True, nothreads=False, ro=True)


if __name__ == "__main__":
    main()
