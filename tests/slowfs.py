#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later

"""A folder served over FUSE whose listing is slow, or never comes, as a share over a bad link is;
read-only unless --hang-write is given. Every listing it starts is counted in a file, one line
each.

    slowfs.py MOUNTPOINT --entries N [--delay-ms MS] [--hang] [--hang-entries] [--count FILE]
              [--hangs FILE] [--hang-read NAME [--hang-read-size BYTES]] [--hang-write NAME]
              [--fail-opendir FILE] [--fail-readdir FILE]

The entries are files named e0000, e0001, ...; --delay-ms is the time one listing takes in all,
--hang makes every listing wait forever. --hang-entries makes every operation on a path below
the mount point wait forever (looking a name up, opening, reading), as a share whose server
went away after the mount; the folder itself still answers, so the mount stands. --hangs names a
file that gets a line "OPERATION PATH" as each wait forever begins, so a caller can tell that
a request has reached the server. --hang-read adds a file NAME of 4 KiB whose lookup, getattr and
open answer but whose read never does; --hang-write an empty file NAME, open for writing too (the
folder is then mounted writable), whose write never answers. Once such a read or write has begun,
nothing more about that file is answered (the flush of its close, say): its server went away in
the middle. --hang-read-size gives the file of --hang-read another size (in bytes).
--fail-opendir and --fail-readdir make opening, or reading, the folder fail with an input/output
error (EIO) while FILE exists, as a share through GVfs whose server has gone does. Runs in the
foreground until unmounted (fusermount3 -u MOUNTPOINT); a server that is killed takes its mount
along.
"""
import argparse
import errno
import os
import stat
import threading
import time

import fusepy


class SlowFolder(fusepy.Operations):
    # The flag files of --fail-opendir and --fail-readdir.
    fail_opendir = None
    fail_readdir = None

    def __init__(self, entries, delay, hang, count, hang_entries=False, hangs=None, hang_read=None,
                 hang_write=None, hang_read_size=4096):
        self.names = ["e%04d" % i for i in range(entries)]
        self.hang_read = "/" + hang_read if hang_read else None
        self.hang_write = "/" + hang_write if hang_write else None
        self.hang_read_size = hang_read_size
        self.gone = set()
        self.delay = delay
        self.hang = hang
        self.count = count
        self.hang_entries = hang_entries
        self.hangs = hangs
        self.lock = threading.Lock()

    def __call__(self, op, *args):
        # Every request about a path passes here, whatever the operation.
        path = args[0] if args and isinstance(args[0], str) else None
        if (self.hang_entries and path not in (None, "/")) or path in self.gone:
            self.wait_forever(op, path)
        if (op == "read" and path == self.hang_read) or (op == "write" and path == self.hang_write):
            self.gone.add(path)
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
        if path[1:] in self.names or path in (self.hang_read, self.hang_write):
            mode, size = 0o444, 0
            if path == self.hang_read:
                size = self.hang_read_size
            elif path == self.hang_write:
                mode = 0o644
            return dict(st_mode=stat.S_IFREG | mode, st_nlink=1, st_size=size, st_ctime=now,
                        st_mtime=now, st_atime=now)
        raise fusepy.FuseOSError(errno.ENOENT)

    def opendir(self, path):
        if self.count:
            with self.lock, open(self.count, "a") as out:
                out.write("opendir %s\n" % path)
        fail_while(self.fail_opendir)
        return 0

    def readdir(self, path, fh):
        fail_while(self.fail_readdir)
        if self.hang:
            self.wait_forever("readdir", path)
        time.sleep(self.delay)
        return [".", ".."] + self.names


def fail_while(flag):
    if flag and os.path.exists(flag):
        raise fusepy.FuseOSError(errno.EIO)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mountpoint")
    parser.add_argument("--entries", type=int, default=300)
    parser.add_argument("--delay-ms", type=int, default=0)
    parser.add_argument("--hang", action="store_true")
    parser.add_argument("--hang-entries", action="store_true")
    parser.add_argument("--count")
    parser.add_argument("--hangs")
    parser.add_argument("--hang-read")
    parser.add_argument("--hang-read-size", type=int, default=4096)
    parser.add_argument("--hang-write")
    parser.add_argument("--fail-opendir")
    parser.add_argument("--fail-readdir")
    args = parser.parse_args()
    SlowFolder.fail_opendir = args.fail_opendir
    SlowFolder.fail_readdir = args.fail_readdir
    fusepy.FUSE(SlowFolder(args.entries, args.delay_ms / 1000.0, args.hang, args.count,
                           args.hang_entries, args.hangs, args.hang_read, args.hang_write,
                           args.hang_read_size),
                args.mountpoint, foreground=True, nothreads=False, ro=not args.hang_write,
                auto_unmount=True)


if __name__ == "__main__":
    main()
