#!/usr/bin/python3
"""A throw-away FTP server for the tests, on 127.0.0.1 and a free port.

Prints the port on the first line of standard output, then one line per command it
receives ("user CMD argument", the password masked). Options shape the faults the tests
need: users with their own permissions, no SIZE command, a data connection dropped after
some bytes, slow transfers, a server that will not rename over an existing file.
"""
import argparse
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--root", required=True)
    p.add_argument("--user", action="append", default=[], help="name:password:perm")
    p.add_argument("--no-size", action="store_true")
    p.add_argument("--drop-after", type=int, default=0, help="close data connections after this many bytes")
    p.add_argument("--rate", type=int, default=0, help="bytes per second on data connections")
    p.add_argument("--no-rename-over", action="store_true", help="refuse RNTO onto an existing name")
    a = p.parse_args()

    auth = DummyAuthorizer()
    for u in a.user:
        name, rest = u.split(":", 1)
        password, perm = rest.rsplit(":", 1)
        auth.add_user(name, password, a.root, perm=perm)

    base_dtp = ThrottledDTPHandler if a.rate else DTPHandler

    class Dtp(base_dtp):
        if a.rate:
            read_limit = a.rate
            write_limit = a.rate

        def send(self, data):
            if a.drop_after and self.tot_bytes_sent >= a.drop_after:
                self.close()
                return 0
            return base_dtp.send(self, data)

    class Handler(FTPHandler):
        dtp_handler = Dtp
        authorizer = auth
        # sendfile() would bypass the data handler's send(), where the faults live.
        use_sendfile = False
        if a.no_size:
            proto_cmds = {k: v for k, v in FTPHandler.proto_cmds.items() if k != "SIZE"}

        def ftp_RNTO(self, path):
            if a.no_rename_over and self._rnfr and self.fs.lexists(path):
                self._rnfr = None
                self.respond("550 Destination exists.")
                return None
            return FTPHandler.ftp_RNTO(self, path)

        def pre_process_command(self, line, cmd, arg):
            shown = "****" if cmd == "PASS" else (arg or "")
            print("%s %s %s" % (self.username or "-", cmd, shown), flush=True)
            return FTPHandler.pre_process_command(self, line, cmd, arg)

    Handler.banner = "Servidor de teste pronto."
    server = FTPServer(("127.0.0.1", 0), Handler)
    print(server.address[1], flush=True)
    import logging
    logging.disable(logging.CRITICAL)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    sys.exit(main())
