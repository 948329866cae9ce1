#!/usr/bin/python3
"""A small FTP server of our own that misbehaves on purpose, for the client tests.

The user name picks the scenario of a connection: its part before the first '.' (the rest
only tells the tests' connections apart in the log):
  hostile   the listing names entries outside the folder ("../x", "a/b", absolute names, ...)
            or names that Windows opens as devices ("CONOUT$", "CON .dat")
            and, after good.dat, entries named like the fetch's own stamp and partial files
  dropdata  RETR of second.dat sends part of the file, closes the data connection and answers 426
  dropall   RETR of second.dat sends part of the file, then drops data and control connections
  badlist   every listing command fails with 550
  stall     RETR of second.dat sends part of the file and then sends nothing more
  slowlogin the password is never answered (the connection is held until the client leaves)
  refuse    every login is refused, with a reply that echoes the password and holds XML
            markup and control characters
  nomdtm    MDTM is not implemented
  badheader the folder holds bad.01h, which can never be downloaded (550), and good.01H
  dropdb    the folder holds a database (loggerdb.idx, .nmx, .000); RETR loggerdb.000 breaks off
            like second.dat of dropdata
  homeroot  the login folder is /home/u (not the top); CWD takes relative folders from the
            current one and ".." to the parent, as real servers do
Any other user logs in to a plain folder holding first.dat and second.dat. Every command
received is appended to the log file as "<user> <COMMAND> <argument>".
"""
import argparse
import os
import signal
import socket
import socketserver
import sys
import threading
import time

FILE_TIME = "20200102030405"
LIST_DATE = "Jan 02  2020"

PLAIN_FILES = {
    "first.dat": b"first file, complete\r\n",
    "second.dat": b"second file: the part after the first ten bytes never arrives\r\n",
}

DATABASE_FILES = {
    "loggerdb.idx": b"the new index",
    "loggerdb.nmx": b"the new names",
    "loggerdb.000": b"the new data file, which never arrives whole",
}

HEADER_FILES = {
    "bad.01h": b"never sent\r\n",
    "good.01H": b"a good header\r\n",
}

HOSTILE_NAMES = [
    "../escape.dat",
    "..\\back.dat",
    "a/b.dat",
    "/abs.dat",
    "C:evil.dat",
    "..",
    ".",
    "ctl\x01.dat",
    "CONOUT$",
    "CON .dat",
    "good.dat",
    "FTPTIME-good.dat",
    "FTPPART-good.dat",
    "FTPOLD-good.dat",
    "ftpswap-good.dat",
]


def list_line(name, size, is_dir=False):
    mode = "drwxr-xr-x" if is_dir else "-rw-r--r--"
    return "%s 1 owner group %8d %s %s\r\n" % (mode, size, LIST_DATE, name)


class Session(socketserver.StreamRequestHandler):
    log_lock = threading.Lock()

    def log(self, user, command, argument):
        with self.log_lock, open(self.server.log_path, "a", encoding="latin-1") as f:
            f.write("%s %s %s\n" % (user or "-", command, argument))

    def reply(self, text):
        self.wfile.write((text + "\r\n").encode("latin-1"))
        self.wfile.flush()

    @property
    def scenario(self):
        return (self.user or "").split(".")[0]

    def files(self):
        if self.scenario == "hostile":
            return {name: ("content of " + name + "\r\n").encode("latin-1") for name in HOSTILE_NAMES}
        if self.scenario == "badheader":
            return HEADER_FILES
        if self.scenario == "dropdb":
            return DATABASE_FILES
        return PLAIN_FILES

    def open_data(self):
        if self.passive is not None:
            self.passive.settimeout(20)
            connection, _ = self.passive.accept()
            self.passive.close()
            self.passive = None
            return connection
        if self.active is not None:
            connection = socket.create_connection(self.active, timeout=20)
            self.active = None
            return connection
        return None

    def handle(self):
        self.user = None
        self.logged_in = False
        self.passive = None
        self.active = None
        self.cwd = "/"
        self.reply("220 scripted test server ready")
        while True:
            raw = self.rfile.readline()
            if not raw:
                return
            line = raw.decode("latin-1").rstrip("\r\n")
            command, _, argument = line.partition(" ")
            command = command.upper()
            self.log(self.user, command, "******" if command == "PASS" else argument)
            if not self.dispatch(command, argument):
                return

    def dispatch(self, command, argument):
        if command == "USER":
            self.user = argument
            self.reply("331 password please")
            return True
        if command == "PASS":
            if self.scenario == "slowlogin":
                self.connection.settimeout(120)
                try:
                    self.connection.recv(1)
                except OSError:
                    pass
                return False
            if self.scenario == "refuse":
                self.reply("530 Login refused for %s with password %s <&\"'> \x01\x07 \xe9" %
                           (self.user, argument))
                return True
            self.logged_in = True
            if self.scenario == "homeroot":
                self.cwd = "/home/u"
            self.reply("230 logged in")
            return True
        if command == "QUIT":
            self.reply("221 bye")
            return False
        if not self.logged_in:
            self.reply("530 not logged in")
            return True
        handler = getattr(self, "cmd_" + command, None)
        if handler is None:
            self.reply("502 %s not implemented" % command)
            return True
        return handler(argument)

    def cmd_SYST(self, argument):
        self.reply("215 UNIX Type: L8")
        return True

    def cmd_TYPE(self, argument):
        self.reply("200 type set")
        return True

    def cmd_NOOP(self, argument):
        self.reply("200 ok")
        return True

    def cmd_PWD(self, argument):
        self.reply('257 "%s" is the current folder' % self.cwd)
        return True

    def cmd_CWD(self, argument):
        if self.scenario == "homeroot":
            if argument == "..":
                self.cwd = self.cwd.rsplit("/", 1)[0] or "/"
            elif argument.startswith("/"):
                self.cwd = "/" + argument.strip("/")
            elif argument.strip("/"):
                self.cwd = self.cwd.rstrip("/") + "/" + argument.strip("/")
            self.reply("250 folder changed")
            return True
        if argument in ("/", ".."):
            self.cwd = "/"
        elif argument.strip("/") == "":
            self.cwd = "/"
        else:
            self.cwd = "/" + argument.strip("/")
        self.reply("250 folder changed")
        return True

    def cmd_MKD(self, argument):
        self.reply('257 "%s" created' % argument)
        return True

    def cmd_PASV(self, argument):
        if self.passive is not None:
            self.passive.close()
        self.passive = socket.socket()
        self.passive.bind(("127.0.0.1", 0))
        self.passive.listen(1)
        port = self.passive.getsockname()[1]
        self.reply("227 Entering Passive Mode (127,0,0,1,%d,%d)." % (port // 256, port % 256))
        return True

    def cmd_PORT(self, argument):
        parts = [int(p) for p in argument.split(",")]
        self.active = (".".join(str(p) for p in parts[:4]), parts[4] * 256 + parts[5])
        self.reply("200 PORT ok")
        return True

    def cmd_MDTM(self, argument):
        if self.scenario == "nomdtm":
            self.reply("502 MDTM not implemented")
        elif argument in self.files():
            self.reply("213 " + FILE_TIME)
        else:
            self.reply("550 no such file")
        return True

    def cmd_SIZE(self, argument):
        content = self.files().get(argument)
        self.reply("213 %d" % len(content) if content is not None else "550 no such file")
        return True

    def cmd_LIST(self, argument):
        if self.scenario == "badlist":
            self.reply("550 listing refused")
            return True
        data = self.open_data()
        if data is None:
            self.reply("425 no data connection")
            return True
        self.reply("150 here comes the listing")
        text = "".join(list_line(name, len(content)) for name, content in self.files().items())
        data.sendall(text.encode("latin-1"))
        data.close()
        self.reply("226 listing sent")
        return True

    cmd_NLST = cmd_LIST

    def cmd_RETR(self, argument):
        content = self.files().get(argument)
        if content is None or (self.scenario == "badheader" and argument == "bad.01h"):
            self.reply("550 cannot read " + argument)
            return True
        data = self.open_data()
        if data is None:
            self.reply("425 no data connection")
            return True
        self.reply("150 sending " + argument)
        broken = (argument == "second.dat" and self.scenario in ("dropdata", "dropall", "stall")) or (
            argument == "loggerdb.000" and self.scenario == "dropdb")
        if not broken:
            data.sendall(content)
            data.close()
            self.reply("226 transfer complete")
            return True
        data.sendall(content[:10])
        if self.scenario == "stall":
            # Holds the data connection open without sending, until the client gives up.
            data.settimeout(120)
            try:
                data.recv(1)
            except OSError:
                pass
            data.close()
            return False
        data.close()
        if self.scenario == "dropall":
            return False
        self.reply("426 connection closed; transfer aborted")
        return True


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--log", required=True)
    args = parser.parse_args()
    server = Server(("127.0.0.1", 0), Session)
    server.log_path = args.log
    open(args.log, "w").close()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    with open(args.port_file + ".part", "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(args.port_file + ".part", args.port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
