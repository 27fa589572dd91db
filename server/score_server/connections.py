"""What a client may hold of the server: connections and upload places by address, the time a
connection may wait, idle or live, and the pace its bytes must keep.

An address is the peer the socket names, never anything the request says; an IPv6 client is
known by its /64 network, the least a provider hands out."""

import asyncio
import collections
import ipaddress
import socket
import struct
import time

# A connection waiting for a request gets its whole head within REQUEST_SECONDS, loses it after
# IDLE_SECONDS without a byte, and starts no request after CONNECTION_SECONDS.
REQUEST_SECONDS = 10
IDLE_SECONDS = 5
CONNECTION_SECONDS = 30
# A body or a ghost moves at least RATE bytes a second after a start of GRACE_SECONDS, and never
# stands still for STALL_SECONDS.
GRACE_SECONDS = 10
RATE = 64 * 1024
STALL_SECONDS = 5
# Uploads received at once, each spooled to a file beside the database.
UPLOAD_SLOTS = 16
# The refusal is read before the connection closes.
REFUSAL_SECONDS = 1
BUSY_REPLY = (b"HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain\r\nContent-Length: 16\r\n"
              b"Connection: close\r\n\r\nServer too busy\n")


def address_key(peername):
    host = peername[0] if isinstance(peername, tuple) else str(peername)
    try:
        address = ipaddress.ip_address(host.split("%")[0])
    except ValueError:
        return host
    if address.version == 6:
        if address.ipv4_mapped:
            return str(address.ipv4_mapped)
        return str(ipaddress.ip_network((address, 64), strict=False))
    return str(address)


class Pace:
    """Deadlines of a transfer of bytes: the next bytes are due by the schedule, and soon."""

    def __init__(self):
        self.start = time.monotonic()

    async def within(self, awaitable, done_bytes):
        now = time.monotonic()
        left = min(STALL_SECONDS, self.start + GRACE_SECONDS + done_bytes / RATE - now)
        if left <= 0:
            if asyncio.iscoroutine(awaitable):
                awaitable.close()
            raise TimeoutError("the transfer fell behind its pace")
        return await asyncio.wait_for(awaitable, left)


class UploadPace:
    """How many uploads each address may start within a minute."""

    def __init__(self, per_minute):
        self.per_minute = per_minute
        self.recent = {}

    def allow(self, key):
        now = time.monotonic()
        for gone in [known for known, times in self.recent.items() if now - times[-1] >= 60]:
            del self.recent[gone]
        times = self.recent.setdefault(key, collections.deque())
        while times and now - times[0] >= 60:
            times.popleft()
        if len(times) >= self.per_minute:
            return False
        times.append(now)
        return True


class Peers:
    """The connections and upload places of every address. All of it runs on the event loop."""

    def __init__(self, options):
        self.max_connections = options.max_connections
        self.per_address = options.connections_per_address
        # An address may fill half its connections with uploads.
        self.uploads_per_address = max(1, min(UPLOAD_SLOTS, options.connections_per_address // 2))
        self.by_address = {}
        self.by_transport = {}
        self.uploads = collections.Counter()
        self.upload_pace = UploadPace(options.uploads_per_minute)

    def count(self):
        return len(self.by_transport)

    def admit(self, guard):
        holds = len(self.by_address.get(guard.key, ()))
        if holds >= self.per_address:
            return False
        if self.count() >= self.max_connections and not self.make_room(holds + 1):
            return False
        self.by_address.setdefault(guard.key, []).append(guard)
        self.by_transport[guard.transport] = guard
        return True

    def make_room(self, newcomer_holds):
        """Closes the longest-waiting connection of the address that holds the most, when it
        holds more than the newcomer would: one address never keeps another out."""
        busiest = max(self.by_address.values(), key=len, default=[])
        waiting = [guard for guard in busiest if not guard.busy]
        if len(busiest) <= newcomer_holds or not waiting:
            return False
        min(waiting, key=lambda guard: guard.waiting_since).close()
        return True

    def leave(self, guard):
        if self.by_transport.pop(guard.transport, None) is None:
            return
        held = self.by_address[guard.key]
        held.remove(guard)
        if not held:
            del self.by_address[guard.key]

    def guard(self, transport):
        return self.by_transport.get(transport)

    def take_upload_place(self, key):
        if sum(self.uploads.values()) >= UPLOAD_SLOTS or self.uploads[key] >= self.uploads_per_address:
            return False
        self.uploads[key] += 1
        return True

    def give_upload_place(self, key):
        self.uploads[key] -= 1
        if not self.uploads[key]:
            del self.uploads[key]


class ConnectionGuard(asyncio.Protocol):
    """Stands in front of the HTTP protocol of one connection: admits it or answers that the
    server is busy, and closes it when it waits too long for a request."""

    def __init__(self, peers, make_protocol):
        self.peers = peers
        self.make_protocol = make_protocol
        self.inner = None
        self.transport = None
        self.key = None
        self.busy = False
        self.closed = False
        self.opened = self.waiting_since = self.last_byte = time.monotonic()
        self.timer = None

    def connection_made(self, transport):
        self.transport = transport
        self.key = address_key(transport.get_extra_info("peername"))
        if not self.peers.admit(self):
            self.closed = True
            transport.write(BUSY_REPLY)
            transport.write_eof()
            asyncio.get_running_loop().call_later(REFUSAL_SECONDS, transport.abort)
            return
        self.inner = self.make_protocol()
        self.inner.connection_made(transport)
        self.schedule()

    def data_received(self, data):
        if self.inner is None or self.closed:
            return
        self.last_byte = time.monotonic()
        self.inner.data_received(data)

    def eof_received(self):
        return self.inner.eof_received() if self.inner is not None else False

    def connection_lost(self, exc):
        self.closed = True
        self.peers.leave(self)
        if self.timer:
            self.timer.cancel()
        if self.inner is not None:
            self.inner.connection_lost(exc)

    def pause_writing(self):
        if self.inner is not None:
            self.inner.pause_writing()

    def resume_writing(self):
        if self.inner is not None:
            self.inner.resume_writing()

    def request_started(self):
        self.busy = True
        if self.timer:
            self.timer.cancel()
            self.timer = None

    def request_ended(self):
        self.busy = False
        self.waiting_since = self.last_byte = time.monotonic()
        self.schedule()

    def spent(self):
        """Whether the connection has had its time: its current request is its last."""
        return time.monotonic() >= self.opened + CONNECTION_SECONDS

    def schedule(self):
        if self.closed or self.busy:
            return
        # A connection past its time closes with its last reply; the timer ends one that stays
        # open all the same, never before its reply has had time to arrive.
        due = min(self.waiting_since + REQUEST_SECONDS, self.last_byte + IDLE_SECONDS,
                  max(self.opened + CONNECTION_SECONDS, self.waiting_since + IDLE_SECONDS))
        now = time.monotonic()
        if now >= due:
            self.close()
            return
        loop = asyncio.get_running_loop()
        self.timer = loop.call_at(loop.time() + due - now, self.schedule)

    def close(self):
        """Ends the connection at once with a reset, dropping what the client has not taken: a
        plain close would leave the system sending it to a client that does not read. Its place
        is free for the next."""
        if self.closed:
            return
        self.closed = True
        self.peers.leave(self)
        if self.timer:
            self.timer.cancel()
        connection = self.transport.get_extra_info("socket")
        if connection is not None:
            connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        self.transport.abort()
