"""What a client may hold of the server: connections and upload places by address, the time a
connection may wait, idle or live, and the pace its bytes must keep.

An address is the peer the socket names, never anything the request says; an IPv6 client is
known by its /64 network, the least a provider hands out."""

import asyncio
import collections
import fcntl
import ipaddress
import logging
import socket
import struct
import termios
import time

# A connection waiting for a request gets its whole head within REQUEST_SECONDS, loses it after
# IDLE_SECONDS without a byte, and starts no request after CONNECTION_SECONDS.
REQUEST_SECONDS = 10
IDLE_SECONDS = 5
CONNECTION_SECONDS = 30
# A body or a ghost moves at least RATE bytes a second after a start of GRACE_SECONDS, and never
# stands still for STALL_SECONDS; a ghost moves as its reader takes it, not as the system takes it
# from the server.
GRACE_SECONDS = 10
RATE = 64 * 1024
STALL_SECONDS = 5
CHECK_SECONDS = 0.5
# Uploads received at once, each spooled to a file beside the database.
UPLOAD_SLOTS = 16
BAD_REQUEST_REPLY = (b"HTTP/1.1 400 Bad Request\r\nContent-Type: text/plain\r\nContent-Length: 12\r\n"
                     b"Connection: close\r\n\r\nBad Request\n")

log = logging.getLogger("tarvic")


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
    """Deadlines of a transfer of bytes, by what the other side has done so far (`done` tells): at
    least RATE bytes a second after the first GRACE_SECONDS, and never standing still for
    STALL_SECONDS. It is checked whenever the transfer waits, and every CHECK_SECONDS of a wait."""

    def __init__(self, done):
        self.done = done
        self.start = self.moved = time.monotonic()
        self.last = done()

    def check(self):
        now = time.monotonic()
        done = self.done()
        if done > self.last:
            self.last, self.moved = done, now
        if now - self.moved >= STALL_SECONDS or done < (now - self.start - GRACE_SECONDS) * RATE:
            raise TimeoutError("the transfer fell behind its pace")

    async def within(self, awaitable):
        task = asyncio.ensure_future(awaitable)
        try:
            while True:
                self.check()
                finished, _ = await asyncio.wait((task,), timeout=CHECK_SECONDS)
                if finished:
                    return task.result()
        finally:
            task.cancel()

    async def drained(self, untaken):
        """Waits until the client has taken the bytes it was sent: the system tells no more than
        how many it holds, so this looks again soon, then less often."""
        pause = 0.001
        while untaken():
            self.check()
            await asyncio.sleep(pause)
            pause = min(2 * pause, CHECK_SECONDS)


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
    """The connections and upload places of every address. A connection is admitted as it is
    accepted, and known by its transport once it has one. All of it runs on the event loop."""

    def __init__(self, options):
        self.max_connections = options.max_connections
        self.per_address = options.connections_per_address
        # An address may fill half its connections with uploads.
        self.uploads_per_address = max(1, min(UPLOAD_SLOTS, options.connections_per_address // 2))
        self.by_address = {}
        self.by_transport = {}
        self.admitted = 0
        self.uploads = collections.Counter()
        self.upload_pace = UploadPace(options.uploads_per_minute)

    def count(self):
        return self.admitted

    def admit(self, guard):
        holds = len(self.by_address.get(guard.key, ()))
        if holds >= self.per_address:
            return False
        if self.count() >= self.max_connections and not self.make_room(holds + 1):
            return False
        self.by_address.setdefault(guard.key, []).append(guard)
        self.admitted += 1
        return True

    def connected(self, guard):
        self.by_transport[guard.transport] = guard

    def make_room(self, newcomer_holds):
        """Closes the longest-waiting connection of the address that holds the most, when it
        holds more than the newcomer would: one address never keeps another out."""
        busiest = max(self.by_address.values(), key=len, default=[])
        waiting = [guard for guard in busiest if not guard.busy and guard.transport is not None]
        if len(busiest) <= newcomer_holds or not waiting:
            return False
        min(waiting, key=lambda guard: guard.waiting_since).close()
        return True

    def leave(self, guard):
        self.by_transport.pop(guard.transport, None)
        held = self.by_address[guard.key]
        held.remove(guard)
        if not held:
            del self.by_address[guard.key]
        self.admitted -= 1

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
    """Stands in front of the HTTP protocol of one admitted connection, and closes it when it
    waits too long for a request."""

    def __init__(self, peers, make_protocol, listener, peer):
        self.peers = peers
        self.make_protocol = make_protocol
        self.listener = listener
        self.key = address_key(peer)
        self.inner = None
        self.transport = None
        # A request is under way from its first byte until its reply is written: asking until
        # it is handled, then handling.
        self.asking = False
        self.handling = False
        self.half_closed = False
        self.closed = False
        self.opened = self.waiting_since = self.last_byte = time.monotonic()
        self.timer = None

    @property
    def busy(self):
        return self.asking or self.handling

    def connection_made(self, transport):
        self.transport = transport
        self.peers.connected(self)
        self.inner = self.make_protocol()
        self.inner.connection_made(transport)
        self.schedule()

    def data_received(self, data):
        if self.closed:
            return
        self.last_byte = time.monotonic()
        self.asking = True
        try:
            self.inner.data_received(data)
        except ValueError as error:
            # A target aiohttp cannot build an address of, such as a host "[::1".
            log.info("400 malformed request: %s", error)
            self.transport.write(BAD_REQUEST_REPLY)
            if self.leave():
                self.transport.close()

    def eof_received(self):
        """A client may half-close once its request is sent: it still gets its reply, after which
        the connection closes. Between requests the close comes at once."""
        self.half_closed = True
        return not self.closed and self.busy

    def connection_lost(self, exc):
        self.leave()
        self.listener.released(self)
        if self.inner is not None:
            self.inner.connection_lost(exc)

    def pause_writing(self):
        self.inner.pause_writing()

    def resume_writing(self):
        self.inner.resume_writing()

    def request_started(self):
        self.handling = True
        if self.timer:
            self.timer.cancel()
            self.timer = None

    def request_ended(self):
        self.asking = self.handling = False
        self.waiting_since = self.last_byte = time.monotonic()
        self.schedule()

    def spent(self):
        """Whether the connection has had its time: its current request is its last."""
        return time.monotonic() >= self.opened + CONNECTION_SECONDS

    def schedule(self):
        if self.closed or self.handling:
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

    def untaken(self):
        """Bytes sent that the client has not taken yet: those in the transport's buffer and those
        the system still holds unacknowledged (SIOCOUTQ)."""
        held = 0
        connection = self.transport.get_extra_info("socket")
        if connection is not None:
            try:
                held = struct.unpack("i", fcntl.ioctl(connection.fileno(), termios.TIOCOUTQ, b"\0" * 4))[0]
            except (OSError, ValueError):
                pass
        return self.transport.get_write_buffer_size() + held

    def leave(self):
        """Whether the connection was still open; its place is free for the next from now on."""
        if self.closed:
            return False
        self.closed = True
        self.peers.leave(self)
        if self.timer:
            self.timer.cancel()
        return True

    def close(self):
        """Ends the connection with a close: the system still delivers what it holds, a small reply
        at most, as a ghost is taken whole before its connection waits. Bytes the system has not
        even taken would keep the connection open for as long as the client reads nothing: then
        it is cut."""
        if self.transport.get_write_buffer_size():
            self.cut()
        elif self.leave():
            self.transport.close()

    def cut(self):
        """Ends the connection at once with a reset, dropping what the client has not taken: for a
        client that fell behind or stopped, whom a plain close would leave the system sending to."""
        if not self.leave():
            return
        connection = self.transport.get_extra_info("socket")
        if connection is not None:
            connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        self.transport.abort()
