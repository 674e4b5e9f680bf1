#!/usr/bin/python3
"""A read-only folder served over FUSE whose listing is slow, or never comes, as a share over a
bad link is. Every listing it starts is counted in a file, one line each.

    slowfs.py MOUNTPOINT --entries N [--delay-ms MS] [--hang] [--count FILE]

The entries are files named e0000, e0001, ...; --delay-ms is the time one listing takes in all,
--hang makes every listing wait forever. Runs in the foreground until unmounted
(fusermount3 -u MOUNTPOINT).
"""
import argparse
import errno
import stat
import threading
import time

import fusepy


class SlowFolder(fusepy.Operations):
    def __init__(self, entries, delay, hang, count):
        self.names = ["e%04d" % i for i in range(entries)]
        self.delay = delay
        self.hang = hang
        self.count = count
        self.lock = threading.Lock()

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
            threading.Event().wait()
        time.sleep(self.delay)
        return [".", ".."] + self.names


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mountpoint")
    parser.add_argument("--entries", type=int, default=300)
    parser.add_argument("--delay-ms", type=int, default=0)
    parser.add_argument("--hang", action="store_true")
    parser.add_argument("--count")
    args = parser.parse_args()
    fusepy.FUSE(SlowFolder(args.entries, args.delay_ms / 1000.0, args.hang, args.count),
                args.mountpoint, foreground=True, nothreads=False, ro=True)


if __name__ == "__main__":
    main()
