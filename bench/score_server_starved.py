"""The score server starved of processor time: alone on one processor beside busy loops (8 unless
named), full of 256 IPv6 /64 networks of one /56 that each send half a head and reconnect every
0.8-0.95 s, or at once when the server ends theirs, while a client of another /56 opens a
connection for each request every 0.5 s for 25 s. Prints how many of its requests were answered
and exits 0 when at least 80% were. How much processor time the server gets depends on the
machine, so this runs beside the benchmarks rather than as a test. It runs in a network namespace
of its own, where those addresses are the machine's, so as root.

usage: score_server_starved.py [BUSY_LOOPS]"""

import os
import select
import socket
import subprocess
import sys
import tempfile
import time

TREE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SECONDS = 25
HEAD = b"GET /game_conn/upcheck.php?base_version=2012_12_21 HTTP/1.1\r\nHost: scores\r\n\r\n"
HONEST = "2001:db8:1::1"


def crowd_address(network):
    return "2001:db8:0:%x::1" % network


def in_own_network():
    """Re-runs this script in a network namespace of its own with the crowd's addresses."""
    if os.environ.get("TARVIC_STARVED_NETNS"):
        commands = ["ip link set lo up", "ip -6 addr add %s/64 dev lo nodad" % HONEST]
        commands += ["ip -6 addr add %s/64 dev lo nodad" % crowd_address(n) for n in range(256)]
        subprocess.run(" && ".join(commands), shell=True, check=True)
        return
    os.environ["TARVIC_STARVED_NETNS"] = "1"
    os.execvp("unshare", ["unshare", "-n", sys.executable] + sys.argv)


def connect(address, port):
    client = socket.socket(socket.AF_INET6, socket.SOCK_STREAM)
    client.setblocking(False)
    client.bind((address, 0))
    try:
        client.connect(("::1", port))
    except BlockingIOError:
        pass
    return client


def main():
    in_own_network()
    busy = int(sys.argv[1]) if len(sys.argv) > 1 else 8
    processor = max(os.sched_getaffinity(0))
    loops = [subprocess.Popen(["taskset", "-c", str(processor), "sh", "-c", "while :; do :; done"])
             for _ in range(busy)]
    work = tempfile.mkdtemp()
    server = subprocess.Popen(["taskset", "-c", str(processor), "/usr/bin/python3",
                               os.path.join(TREE, "server", "tarvic_score_server.py"), "--host", "::", "--port", "0",
                               "--db", os.path.join(work, "scores.sqlite"), "--content",
                               os.path.join(TREE, "tests", "data", "online", "site")],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    # The clients keep to the other processors.
    os.sched_setaffinity(0, os.sched_getaffinity(0) - {processor})
    try:
        port = int(server.stdout.readline().decode().rsplit(":", 1)[1])
        answered, asked = run(port)
    finally:
        for process in loops + [server]:
            process.terminate()
            process.wait()
    print("starved server: honest client answered %d of %d" % (answered, asked))
    return 0 if answered * 5 >= asked * 4 else 1


def run(port):
    crowd = [None] * 256
    due = [0.0] * 256
    sent = [False] * 256

    def reopen(network):
        if crowd[network]:
            crowd[network].close()
        crowd[network] = connect(crowd_address(network), port)
        due[network] = time.monotonic() + 0.8 + network * 37 % 151 / 1000
        sent[network] = False

    for network in range(256):
        reopen(network)
    answered = asked = 0
    honest = None
    start = next_ask = time.monotonic() + 3
    while time.monotonic() < start + SECONDS or honest:
        now = time.monotonic()
        if honest is None and now >= next_ask and now < start + SECONDS:
            honest, honest_sent, reply, asked_at = connect(HONEST, port), False, b"", now
            asked += 1
            next_ask += 0.5
        poll = select.poll()
        for network, client in enumerate(crowd):
            poll.register(client, select.POLLIN | select.POLLRDHUP | (0 if sent[network] else select.POLLOUT))
        if honest:
            poll.register(honest, select.POLLIN | (0 if honest_sent else select.POLLOUT))
        events = dict(poll.poll(10))
        now = time.monotonic()
        for network, client in enumerate(crowd):
            event = events.get(client.fileno(), 0)
            if event & (select.POLLIN | select.POLLRDHUP | select.POLLHUP | select.POLLERR) or now >= due[network]:
                reopen(network)
            elif event & select.POLLOUT:
                try:
                    client.send(HEAD[:len(HEAD) // 2])
                    sent[network] = True
                except OSError:
                    reopen(network)
        if honest:
            event = events.get(honest.fileno(), 0)
            try:
                if event & select.POLLOUT and not honest_sent:
                    honest.send(HEAD)
                    honest_sent = True
                elif event & (select.POLLIN | select.POLLHUP | select.POLLERR):
                    got = honest.recv(65536)
                    reply += got
                    if not got or b"\r\n\r\n" in reply:
                        answered += reply.startswith(b"HTTP/1.1 200")
                        honest.close()
                        honest = None
            except OSError:
                honest.close()
                honest = None
            if honest and now - asked_at > 5:
                honest.close()
                honest = None
    return answered, asked


if __name__ == "__main__":
    sys.exit(main())
