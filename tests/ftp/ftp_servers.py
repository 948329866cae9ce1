#!/usr/bin/python3
"""Starts and stops the FTP servers of the client tests, for a CTest fixture.

  ftp_servers.py start STATE_DIR   starts pyftpdlib on a fresh temporary tree and our scripted
                                   server, each on a free port of 127.0.0.1, waits until both
                                   listen and writes STATE_DIR/servers.env (KEY=value lines)
  ftp_servers.py stop STATE_DIR    stops exactly the processes that start began and removes
                                   the temporary tree
  ftp_servers.py check STATE_DIR   checks with xmllint that every XML error log the tests left
                                   in STATE_DIR/error-logs is well-formed (there must be some)

The servers run detached from the starting process, with their output in STATE_DIR, so the
fixture's setup step ends while they go on serving.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = "/usr/bin/python3"
USER = "dorvane"
PASSWORD = "Pw-0f-the-Test"
START_SECONDS = 20


def state_file(state, name):
    return os.path.join(state, name)


def read_pids(state):
    pids = []
    try:
        with open(state_file(state, "pids")) as f:
            for line in f:
                pid, _, script = line.strip().partition(" ")
                if pid:
                    pids.append((int(pid), script))
    except FileNotFoundError:
        pass
    return pids


def is_ours(pid, script):
    """The process still runs one of our server scripts (a reused pid is left alone)."""
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            return script.encode() in f.read()
    except OSError:
        return False


def stop(state):
    for pid, script in read_pids(state):
        if not is_ours(pid, script):
            continue
        os.kill(pid, signal.SIGTERM)
        deadline = time.time() + 5
        while is_ours(pid, script) and time.time() < deadline:
            time.sleep(0.05)
            try:
                os.waitpid(pid, os.WNOHANG)
            except ChildProcessError:
                pass
        if is_ours(pid, script):
            os.kill(pid, signal.SIGKILL)
    try:
        with open(state_file(state, "tree")) as f:
            tree = f.read().strip()
        if tree and os.path.basename(tree).startswith("dorvane-ftp-"):
            shutil.rmtree(tree, ignore_errors=True)
    except FileNotFoundError:
        pass
    for name in ("pids", "tree", "servers.env"):
        try:
            os.remove(state_file(state, name))
        except FileNotFoundError:
            pass
    return 0


def spawn(state, script, arguments, name):
    out = open(state_file(state, name + ".out"), "w")
    process = subprocess.Popen([PYTHON, os.path.join(HERE, script)] + arguments,
                               stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                               start_new_session=True, close_fds=True)
    with open(state_file(state, "pids"), "a") as f:
        f.write("%d %s\n" % (process.pid, script))
    return process


def wait_for(path, process):
    deadline = time.time() + START_SECONDS
    while time.time() < deadline:
        if os.path.exists(path):
            with open(path) as f:
                return int(f.read().strip())
        if process.poll() is not None:
            return None
        time.sleep(0.05)
    return None


def start(state):
    os.makedirs(state, exist_ok=True)
    stop(state)  # whatever an earlier run left behind
    tree = tempfile.mkdtemp(prefix="dorvane-ftp-")
    with open(state_file(state, "tree"), "w") as f:
        f.write(tree)
    root = os.path.join(tree, "root")
    os.makedirs(root)
    error_logs = state_file(state, "error-logs")
    shutil.rmtree(error_logs, ignore_errors=True)
    os.makedirs(error_logs)
    pyftpd_log = state_file(state, "pyftpd.log")
    scripted_log = state_file(state, "scripted.log")
    for path in (pyftpd_log, scripted_log, state_file(state, "pyftpd.port"),
                 state_file(state, "scripted.port")):
        if os.path.exists(path):
            os.remove(path)
    pyftpd = spawn(state, "pyftpd_server.py",
                   ["--root", root, "--user", USER, "--password", PASSWORD,
                    "--port-file", state_file(state, "pyftpd.port"), "--log", pyftpd_log],
                   "pyftpd")
    scripted = spawn(state, "scripted_ftp_server.py",
                     ["--port-file", state_file(state, "scripted.port"), "--log", scripted_log],
                     "scripted")
    pyftpd_port = wait_for(state_file(state, "pyftpd.port"), pyftpd)
    scripted_port = wait_for(state_file(state, "scripted.port"), scripted)
    if not pyftpd_port or not scripted_port:
        sys.stderr.write("an FTP test server did not start; see %s\n" % state)
        stop(state)
        return 1
    lines = {
        "PYFTPD_PORT": pyftpd_port,
        "PYFTPD_ROOT": root,
        "PYFTPD_LOG": pyftpd_log,
        "PYFTPD_USER": USER,
        "PYFTPD_PASSWORD": PASSWORD,
        "SCRIPTED_PORT": scripted_port,
        "SCRIPTED_LOG": scripted_log,
        "ERROR_LOG_DIR": error_logs,
    }
    with open(state_file(state, "servers.env.part"), "w") as f:
        for key, value in lines.items():
            f.write("%s=%s\n" % (key, value))
    os.replace(state_file(state, "servers.env.part"), state_file(state, "servers.env"))
    print("FTP test servers: pyftpdlib on %d, scripted on %d" % (pyftpd_port, scripted_port))
    return 0


def check(state):
    folder = state_file(state, "error-logs")
    logs = sorted(name for name in os.listdir(folder) if name.endswith(".xml")) \
        if os.path.isdir(folder) else []
    if not logs:
        sys.stderr.write("no XML error logs in %s: the FTP tests did not leave any\n" % folder)
        return 1
    failed = 0
    for name in logs:
        result = subprocess.run(["xmllint", "--noout", os.path.join(folder, name)])
        print("%s: %s" % (name, "well-formed" if result.returncode == 0 else "NOT well-formed"))
        failed += result.returncode != 0
    return 1 if failed else 0


def main():
    commands = {"start": start, "stop": stop, "check": check}
    if len(sys.argv) != 3 or sys.argv[1] not in commands:
        sys.stderr.write(__doc__)
        return 2
    return commands[sys.argv[1]](os.path.abspath(sys.argv[2]))


if __name__ == "__main__":
    sys.exit(main())
