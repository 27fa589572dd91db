"""The score server starved of processor time, alone on one processor beside busy loops. How much
processor time the server gets depends on the machine, so this runs beside the benchmarks rather
than as a test. Two shapes:

- the crowd (8 busy loops unless named): 256 IPv6 /64 networks of one /56 each send half a head
  and reconnect every 0.8-0.95 s, or at once when the server ends theirs, while a client of
  another /56 opens a connection for each request every 0.5 s for 25 s. Prints how many of its
  requests were answered and exits 0 when at least 80% were. It runs in a network namespace of
  its own, where those addresses are the machine's, so as root.
- uploads (3 busy loops unless named): twelve clients upload the largest ghost again and again,
  each upload from an address of its own, its object states "a\n\n" repeated (an end of a head
  every three bytes as aiohttp's C parser reads one), while an honest client uploads the largest
  ghost with plain states again and again for 90 s. Prints each honest upload's outcome and time,
  and exits 0 when every one was taken.

usage: score_server_starved.py [--busy-loops N] [--tree CHECKOUT] [crowd|uploads]
(--tree runs the server of another checkout)"""

import argparse
import itertools
import os
import select
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

TREE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SECONDS = 25
HEAD = b"GET /game_conn/upcheck.php?base_version=2012_12_21 HTTP/1.1\r\nHost: scores\r\n\r\n"
HONEST = "2001:db8:1::1"
UPLOAD_SECONDS = 90
DENSE_UPLOADERS = 12
BOUNDARY = "------------------------a8e0d1c2b3f40516"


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
    parser = argparse.ArgumentParser()
    parser.add_argument("shape", nargs="?", choices=("crowd", "uploads"), default="crowd")
    parser.add_argument("--busy-loops", type=int)
    parser.add_argument("--tree", default=TREE)
    options = parser.parse_args()
    crowd = options.shape == "crowd"
    if crowd:
        in_own_network()
    busy = options.busy_loops if options.busy_loops is not None else 8 if crowd else 3
    processor = max(os.sched_getaffinity(0))
    loops = [subprocess.Popen(["taskset", "-c", str(processor), "sh", "-c", "while :; do :; done"])
             for _ in range(busy)]
    work = tempfile.mkdtemp()
    server = subprocess.Popen(["taskset", "-c", str(processor), "/usr/bin/python3",
                               os.path.join(options.tree, "server", "tarvic_score_server.py"), "--host",
                               "::" if crowd else "127.0.0.1", "--port", "0", "--db", os.path.join(work, "scores.sqlite"),
                               "--content", os.path.join(options.tree, "tests", "data", "online", "site")]
                              + ([] if crowd else ["--uploads-per-minute", "100000"]),
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    # The clients keep to the other processors.
    os.sched_setaffinity(0, os.sched_getaffinity(0) - {processor})
    try:
        port = int(server.stdout.readline().decode().rsplit(":", 1)[1])
        passed = starved_crowd(port) if crowd else starved_uploads(port)
    finally:
        for process in loops + [server]:
            process.terminate()
            process.wait()
    return 0 if passed else 1


def starved_crowd(port):
    answered, asked = run(port)
    print("starved server: honest client answered %d of %d" % (answered, asked))
    return answered * 5 >= asked * 4


def largest_ghost(states_fill):
    """The largest ghost the server takes, of 16 cars over 8,193 ticks, its object states'
    bytes `states_fill` repeated."""
    updates, ticks, cars = 261115, 8193, 16
    actions = [(0, car) for car in range(cars)] + [(2, update % cars) for update in range(updates)]
    ghost = struct.pack("<II", 500001, len(actions)) + b"".join(struct.pack("<HH", *action) for action in actions)
    ghost += struct.pack("<I", ticks) + b"".join(struct.pack("<I", len(actions) * tick // ticks)
                                                 for tick in range(1, ticks + 1))
    ghost += struct.pack("<I", cars) + struct.pack("<H", 0) * cars
    states = states_fill * (28 * updates // len(states_fill) + 1)
    name = b"ghost_car\0"
    return (ghost + struct.pack("<I", updates) + states[:28 * updates] + struct.pack("<II", 1, len(name)) + name)


def upload(ghost, player):
    """The game's upload of `ghost`, a run of 980 s, for a player of that number."""
    fields = [("lsi", "a.xml"), ("ldn", "Level%20A"), ("fgsi", "world"), ("ui", "ABC"), ("t", "980.000000"),
              ("d", "0"), ("s", "0"), ("bt", "0"), ("uuid", "%040x" % player)]
    body = b"".join(('--%s\r\nContent-Disposition: form-data; name="%s"\r\n\r\n%s\r\n' % (BOUNDARY, name, value))
                    .encode() for name, value in fields)
    body += ('--%s\r\nContent-Disposition: form-data; name="upload.TzGhostBin"; filename="upload.TzGhostBin"\r\n'
             "Content-Type: application/octet-stream\r\n\r\n" % BOUNDARY).encode() + ghost
    body += ("\r\n--%s--\r\n" % BOUNDARY).encode()
    head = ("POST /game_conn/score_upload_with_ghost.php HTTP/1.1\r\nHost: scores\r\n"
            "Content-Type: multipart/form-data; boundary=%s\r\nContent-Length: %d\r\n\r\n" % (BOUNDARY, len(body)))
    return head.encode() + body


def post(port, address, request):
    """Posts an upload on a connection of its own: whether it was taken, or why not."""
    client = socket.socket()
    client.settimeout(300)
    try:
        client.bind((address, 0))
        client.connect(("127.0.0.1", port))
        client.sendall(request)
        reply = b""
        while got := client.recv(65536):
            reply += got
    except OSError as error:
        return type(error).__name__
    finally:
        client.close()
    if b'name="was_successful" value="1"' in reply:
        return "taken"
    return reply[9:12].decode() if reply else "no reply"


def starved_uploads(port):
    stop = time.monotonic() + UPLOAD_SECONDS
    dense = largest_ghost(b"a\n\n")
    players = itertools.count(1000)

    def uploader(number):
        while time.monotonic() < stop:
            player = next(players)
            post(port, "127.0.%d.%d" % (10 + number, 1 + player % 250), upload(dense, player))

    crowd = [threading.Thread(target=uploader, args=(number,)) for number in range(DENSE_UPLOADERS)]
    for thread in crowd:
        thread.start()
    plain = upload(largest_ghost(struct.pack("<7f", 1, 0, 0, 0, 0, 0, 0)), 1)
    outcomes = []
    while time.monotonic() < stop:
        started = time.monotonic()
        outcomes.append((post(port, "127.0.0.3", plain), time.monotonic() - started))
        print("honest upload: %s after %.1f s" % outcomes[-1], flush=True)
    for thread in crowd:
        thread.join()
    taken = [seconds for outcome, seconds in outcomes if outcome == "taken"]
    print("starved server beside %d dense uploaders: honest uploads taken %d of %d, slowest %.1f s"
          % (DENSE_UPLOADERS, len(taken), len(outcomes), max(seconds for _, seconds in outcomes)))
    return len(taken) == len(outcomes)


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
