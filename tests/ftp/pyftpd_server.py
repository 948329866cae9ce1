#!/usr/bin/python3
"""A real FTP server for the client tests: Debian's pyftpdlib, serving a folder tree to one
user on 127.0.0.1 at a free port. The port is written to a file once the server listens;
every command and transfer goes to the log (a finished download shows as a line
"RETR <path> completed=1 ...")."""
import argparse
import logging
import os
import signal
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--log", required=True)
    args = parser.parse_args()

    logging.basicConfig(filename=args.log, level=logging.INFO,
                        format="%(asctime)s %(message)s")
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.use_gmt_times = True
    handler.banner = "pyftpdlib test server ready"
    handler.auth_failed_timeout = 0.1  # the tests refuse logins on purpose
    server = FTPServer(("127.0.0.1", 0), handler)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    with open(args.port_file + ".part", "w") as f:
        f.write(str(server.address[1]))
    os.replace(args.port_file + ".part", args.port_file)
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()
