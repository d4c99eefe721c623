#!/usr/bin/python3
"""A file system in user space that passes every call to a folder: a real file system that,
like many network and removable ones, cannot make nameless files (O_TMPFILE).

    fuse_passthrough.py <folder> <mount point>

Runs in the foreground until unmounted; prints "pronto" once mounted.
"""
import errno
import os
import sys

from fusepy import FUSE, FuseOSError, Operations


class Passagem(Operations):
    def __init__(self, raiz):
        self.raiz = raiz

    def _p(self, caminho):
        return os.path.join(self.raiz, caminho.lstrip("/"))

    def init(self, caminho):
        # Mounted: the test may go on.
        print("pronto", flush=True)

    def access(self, caminho, modo):
        if not os.access(self._p(caminho), modo):
            raise FuseOSError(errno.EACCES)

    def getattr(self, caminho, fh=None):
        st = os.lstat(self._p(caminho))
        return {k: getattr(st, k) for k in ("st_atime", "st_ctime", "st_mtime", "st_gid", "st_uid", "st_mode",
                                            "st_nlink", "st_size", "st_ino")}

    def readdir(self, caminho, fh):
        return [".", ".."] + os.listdir(self._p(caminho))

    def readlink(self, caminho):
        return os.readlink(self._p(caminho))

    def mkdir(self, caminho, modo):
        os.mkdir(self._p(caminho), modo)

    def rmdir(self, caminho):
        os.rmdir(self._p(caminho))

    def create(self, caminho, modo, fi=None):
        return os.open(self._p(caminho), os.O_WRONLY | os.O_CREAT | os.O_EXCL, modo)

    def open(self, caminho, flags):
        return os.open(self._p(caminho), flags & ~(os.O_CREAT | os.O_EXCL))

    def read(self, caminho, n, pos, fh):
        return os.pread(fh, n, pos)

    def write(self, caminho, dados, pos, fh):
        return os.pwrite(fh, dados, pos)

    def truncate(self, caminho, tamanho, fh=None):
        os.truncate(self._p(caminho), tamanho)

    def flush(self, caminho, fh):
        return 0

    def fsync(self, caminho, so_dados, fh):
        os.fsync(fh)

    def release(self, caminho, fh):
        os.close(fh)

    def unlink(self, caminho):
        os.unlink(self._p(caminho))

    def rename(self, de, para):
        os.rename(self._p(de), self._p(para))

    def link(self, alvo, origem):
        os.link(self._p(origem), self._p(alvo))

    def symlink(self, alvo, origem):
        os.symlink(origem, self._p(alvo))

    def chmod(self, caminho, modo):
        os.chmod(self._p(caminho), modo)

    def chown(self, caminho, uid, gid):
        os.chown(self._p(caminho), uid, gid)

    def utimens(self, caminho, tempos=None):
        os.utime(self._p(caminho), tempos)

    def statfs(self, caminho):
        st = os.statvfs(self._p(caminho))
        return {k: getattr(st, k) for k in ("f_bavail", "f_bfree", "f_blocks", "f_bsize", "f_favail", "f_ffree",
                                            "f_files", "f_flag", "f_frsize", "f_namemax")}


def main():
    if len(sys.argv) != 3:
        print("uso: fuse_passthrough.py <pasta> <ponto de montagem>", file=sys.stderr)
        return 2
    FUSE(Passagem(os.path.abspath(sys.argv[1])), sys.argv[2], foreground=True, nothreads=True, allow_other=True,
         default_permissions=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
