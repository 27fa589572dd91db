"""What a client may hold of the server: connections and upload places by address, and the time a
connection may wait, idle or live; the pace its bytes must keep is pace.py's.

An address is the peer the socket names, never anything the request says; an IPv6 client is
known by its /64 network, the least a provider hands out."""

import asyncio
import collections
import fcntl
import ipaddress
import logging
import socket
import struct
import sys
import termios
import time

from aiohttp.http_exceptions import HttpProcessingError

from .handler_internals import HandlerInternals
from .pace import Pace
from .read_gate import ReadGate
from .request_log import RequestLog
from .room import AFTER_REPLY, Held, give_way
from .slicer import HEAD_BYTES, Slicer
from .upload_pace import UploadPace

# A connection waiting for a request gets its whole head within REQUEST_SECONDS, loses it after
# IDLE_SECONDS without a byte, and starts no request after CONNECTION_SECONDS.
REQUEST_SECONDS = 10
IDLE_SECONDS = 5
CONNECTION_SECONDS = 30
# A connection reads READ_BYTES at a time, and hands them to aiohttp's parser in the slices
# slicer.py cuts.
READ_BYTES = 16 * 1024
# A connection that closes after its last reply reads and drops what its client still sends for
# this long, so that the close is no reset, which would drop the reply before the client reads it.
LINGER_SECONDS = 2
# Uploads received at once, each spooled to a file beside the database.
UPLOAD_SLOTS = 16
BAD_REQUEST_REPLY = (b"HTTP/1.1 400 Bad Request\r\nContent-Type: text/plain\r\nContent-Length: 12\r\n"
                     b"Connection: close\r\n\r\nBad Request\n")
HEAD_TOO_LARGE_REPLY = (b"HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Type: text/plain\r\n"
                        b"Content-Length: 23\r\nConnection: close\r\n\r\nRequest head too large\n")

# A connection's states.
FRESH, ASKING, WAITING, LEAVING = "fresh", "asking", "waiting", "leaving"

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


class Peers:
    """The connections and upload places of every address. A connection is admitted as it is
    accepted, known by its transport once it has one, and holds its place until its descriptor is
    closed. All of it runs on the event loop."""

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
        self.request_log = RequestLog()
        # Connections that close after the reply under way: their places are the newcomers' already.
        self.leaving = 0
        # The guards the room rule weighs, by their places: every one admitted and not ending, or
        # leaving.
        self.places = {}

    def count(self):
        """The places taken: a connection that closes after its reply has given its place up."""
        return self.admitted - self.leaving

    def admit(self, guard):
        holds = len(self.by_address.get(guard.key, ()))
        if holds >= self.per_address:
            return False
        if self.count() >= self.max_connections and not self.make_room(guard.key):
            return False
        self.by_address.setdefault(guard.key, []).append(guard)
        self.places[guard.place] = guard
        self.admitted += 1
        return True

    def connected(self, guard):
        self.by_transport[guard.gate] = guard

    def make_room(self, newcomer):
        """Makes room by the rule of room.py; as many connections may be leaving as are served. A
        connection the rule would end at once whose client has sent a whole head is asking, though
        the server has not read it yet: it stays, and the rule is asked again."""
        now = time.monotonic()
        while True:
            chosen = give_way(self.places, newcomer, now, self.max_connections)
            if chosen is None:
                return False
            place, how = chosen
            guard = self.places[place]
            if how == AFTER_REPLY:
                guard.leave_after_reply()
                self.leaving += 1
                return True
            if not guard.asking():
                guard.end()
                return True

    def unplace(self, guard):
        """The guard is ending: the rule weighs it no more, unless it is leaving after its reply."""
        if not guard.leaving:
            self.places.pop(guard.place, None)

    def leave(self, guard):
        self.places.pop(guard.place, None)
        if guard.leaving:
            self.leaving -= 1
        self.by_transport.pop(guard.gate, None)
        held = self.by_address[guard.key]
        held.remove(guard)
        if not held:
            del self.by_address[guard.key]
        self.admitted -= 1

    def guard(self, transport):
        """The guard of the connection aiohttp knows by this transport."""
        guard = self.by_transport.get(transport)
        return None if guard is None or guard.ending else guard

    def take_upload_place(self, key):
        if sum(self.uploads.values()) >= UPLOAD_SLOTS or self.uploads[key] >= self.uploads_per_address:
            return False
        self.uploads[key] += 1
        return True

    def give_upload_place(self, key):
        self.uploads[key] -= 1
        if not self.uploads[key]:
            del self.uploads[key]


class ConnectionGuard(asyncio.BufferedProtocol):
    """Stands in front of the HTTP protocol of one admitted connection from its accept on: reads
    its bytes and hands them to aiohttp no faster than its queue of requests drains, and ends the
    connection when it waits too long for a request."""

    def __init__(self, peers, make_protocol, listener, connection, peer):
        self.peers = peers
        self.make_protocol = make_protocol
        self.listener = listener
        # The accepted socket, until it is handed over to be served; and for as long as it is open,
        # to look at what its client has sent.
        self.connection = self.socket = connection
        self.key = address_key(peer)
        self.inner = self.handler = None
        self.transport = self.gate = None
        # Bytes read and not yet parsed, inbox[unparsed:received], once the connection is served.
        self.inbox = None
        self.unparsed = self.received = 0
        self.slicer = Slicer()
        # Requests parsed and not answered yet, aiohttp's queue and the one answered, and the body
        # of the last one parsed.
        self.unanswered = 0
        self.body = None
        # FRESH until its first head is whole, then ASKING from a whole head's arrival, read or not,
        # until its reply is written and taken, WAITING between requests (a head may be arriving),
        # and LEAVING once it has given its place up to make room: it closes after the reply under
        # way. The room rule sees it as `place`.
        self.state = FRESH
        self.opened = self.waiting_since = self.last_byte = time.monotonic()
        self.place = Held(self.key, self.opened, self.opened, True, False)
        self.half_closed = False
        # A request asking to leave HTTP (an upgrade, CONNECT) is refused: nothing after it is parsed;
        # nor after a head too large, or a target aiohttp cannot make an address of, each refused
        # once the requests before it are answered.
        self.upgraded = False
        self.head_too_large = False
        self.bad_target = False
        self.ending = False
        self.lingering = False
        self.released = False
        self.timer = None

    @property
    def leaving(self):
        return self.state == LEAVING

    def settle(self, state):
        self.state = state
        self.place.idle_since = self.waiting_since if state in (FRESH, WAITING) else None
        self.place.fresh = state == FRESH
        self.place.leaving = state == LEAVING

    def asking(self):
        """Whether a request is under way: a head whole in what the client has sent, though the
        server may not have read it yet, is one."""
        try:
            waiting = self.socket.recv(READ_BYTES, socket.MSG_PEEK | socket.MSG_DONTWAIT)
        except OSError:
            return False
        if self.inbox is not None:
            waiting = bytes(self.inbox[self.unparsed:self.received]) + waiting
        if not self.slicer.ends_head(waiting):
            return False
        self.settle(ASKING)
        return True

    def leave_after_reply(self):
        """Gives the connection's place up: it closes after the reply under way, and what is
        read ahead of it is dropped."""
        self.settle(LEAVING)

    def pace_reply(self, writer):
        """The pace of a reply: the bytes its client has taken, not those handed to the system."""
        return Pace(lambda: writer.output_size - self.untaken())

    def serve(self):
        """The accepted socket, handed over to be served; None when the connection ended first."""
        connection, self.connection = self.connection, None
        return connection

    def connection_made(self, transport):
        self.transport = transport
        self.gate = ReadGate(transport, self.gate_reading, self.linger)
        self.inbox = bytearray(READ_BYTES)
        self.peers.connected(self)
        if self.ending:
            transport.close()
            return
        self.inner = self.make_protocol()
        self.handler = HandlerInternals(self.inner)
        self.handler.log_to(self)
        self.inner.connection_made(self.gate)
        self.schedule()

    def get_buffer(self, sizehint):
        if self.ending:
            # Dropped as it arrives.
            return memoryview(self.inbox)
        if self.unparsed == self.received:
            self.unparsed = self.received = 0
        return memoryview(self.inbox)[self.received:]

    def buffer_updated(self, nbytes):
        if self.ending:
            return
        self.last_byte = time.monotonic()
        self.received += nbytes
        self.parse()

    def parse(self):
        """Hands aiohttp what it has room for, in the slices slicer.py cuts, and refuses the head
        being parsed once it passes HEAD_BYTES."""
        queue = self.handler.queue()
        while (self.unparsed < self.received and not self.upgraded and not self.head_too_large
               and not self.bad_target and not self.ending):
            size = self.slicer.room(self.received - self.unparsed, len(queue))
            if not size:
                break
            piece = self.slicer.cut(bytes(self.inbox[self.unparsed:self.unparsed + size]))
            self.unparsed += len(piece)
            queued = len(queue)
            try:
                self.inner.data_received(piece)
            except ValueError as error:
                # A target aiohttp cannot make an address of, such as a host "[::1": refused as a head
                # too large is.
                self.peers.request_log.line(self.key, "400", "400 malformed request: %s", error)
                self.bad_target = True
                break
            heads = len(queue) - queued
            if heads:
                self.unanswered += heads
                self.body = queue[-1][1]
                if self.state != LEAVING:
                    self.settle(ASKING)
            too_large = self.slicer.handed(len(piece), heads, self.body is None or self.body.is_eof())
            if self.handler.upgraded():
                self.upgraded = True
                self.handler.drop_tail()
            elif too_large:
                self.head_too_large = True
                self.peers.request_log.line(self.key, "431", "431 request head over %d bytes", HEAD_BYTES)
        if (self.head_too_large or self.bad_target) and not self.unanswered:
            self.transport.write(HEAD_TOO_LARGE_REPLY if self.head_too_large else BAD_REQUEST_REPLY)
            self.linger()
            return
        self.gate_reading()

    def gate_reading(self):
        """Reads while aiohttp wants to and every byte read so far is parsed, or to drop them."""
        if self.transport is None or self.transport.is_closing():
            return
        held = self.unparsed < self.received or self.upgraded or self.head_too_large or self.bad_target
        if (self.gate.paused or held) and not self.lingering:
            self.transport.pause_reading()
        else:
            self.transport.resume_reading()

    def more_requests(self):
        """Whether requests read before this point wait to be answered."""
        return bool(self.handler.queue()) or (self.unparsed < self.received and not self.upgraded
                                              and not self.head_too_large and not self.bad_target)

    def eof_received(self):
        """A client may half-close once its requests are sent: it still gets every reply, after
        which the connection closes. Between requests, and with a head not yet whole, the close
        comes at once."""
        self.half_closed = True
        return not self.ending and self.state in (ASKING, LEAVING)

    def connection_lost(self, exc):
        self.release()
        if self.inner is not None:
            self.inner.connection_lost(exc)

    def pause_writing(self):
        if self.inner is not None:
            self.inner.pause_writing()

    def resume_writing(self):
        if self.inner is not None:
            self.inner.resume_writing()

    def request_started(self):
        if self.timer:
            self.timer.cancel()
            self.timer = None
        # Its head has left aiohttp's queue, and with it the room its body may have filled.
        self.parse()

    def request_ended(self, closes):
        """The reply is written, or never will be; `closes` tells whether the connection closes
        after it."""
        self.unanswered -= 1
        self.waiting_since = self.last_byte = time.monotonic()
        if closes or self.state == LEAVING:
            # aiohttp closes once the reply is written, dropping the requests it holds: nothing, a
            # refusal of a request read behind it among them, follows a reply that closes.
            self.inner.close()
        else:
            self.parse()
            if self.ending:
                return
            # Requests read with this one wait in aiohttp's queue: the next is under way already.
            self.settle(ASKING if self.more_requests() else WAITING)
        # A client that half-closed while its replies were written is answered: nothing is left to do.
        if self.half_closed and self.state == WAITING and not self.transport.get_write_buffer_size():
            self.end()
            return
        self.schedule()

    def spent(self):
        """Whether the connection has had its time: its current request is its last."""
        return time.monotonic() >= self.opened + CONNECTION_SECONDS

    def schedule(self):
        if self.ending:
            return
        # A connection past its time closes with its last reply; the timer ends one that stays
        # open all the same, never before its reply has had time to arrive.
        due = min(self.waiting_since + REQUEST_SECONDS, self.last_byte + IDLE_SECONDS,
                  max(self.opened + CONNECTION_SECONDS, self.waiting_since + IDLE_SECONDS))
        now = time.monotonic()
        if now >= due:
            self.end()
            return
        loop = asyncio.get_running_loop()
        self.timer = loop.call_at(loop.time() + due - now, self.schedule)

    def untaken(self):
        """Bytes sent that the client has not taken yet: those in the transport's buffer and those
        the system still holds unacknowledged (SIOCOUTQ)."""
        return self.transport.get_write_buffer_size() + self.system_holds(termios.TIOCOUTQ)

    def unread(self):
        """Bytes the client has sent that the server has not parsed yet: those read and waiting for
        room, and those the system holds for it to read (SIOCINQ)."""
        return self.received - self.unparsed + self.system_holds(termios.FIONREAD)

    def system_holds(self, queue):
        """The bytes the system holds in one of the socket's queues, 0 once it is gone."""
        connection = self.transport.get_extra_info("socket")
        if connection is None:
            return 0
        try:
            return struct.unpack("i", fcntl.ioctl(connection.fileno(), queue, b"\0" * 4))[0]
        except (OSError, ValueError):
            return 0

    def end(self, reset=False):
        """Ends the connection, the one way every connection ends. A close lets the system still
        deliver what it holds, a small reply at most, as a ghost is taken whole before its
        connection waits. A reset drops what the client has not taken: for a client that fell
        behind or stopped (`reset`), and whenever bytes are left that the system has not even
        taken, which would keep a closing connection open for as long as the client reads nothing.
        The connection keeps its place, and its descriptor is counted, until the descriptor is
        closed."""
        if self.ending:
            return
        self.ending = True
        self.peers.unplace(self)
        if self.timer:
            self.timer.cancel()
        if self.transport is None:
            # Not served yet: its socket is closed here, or, already handed over, once it is made
            # a transport.
            if self.connection is not None:
                self.serve().close()
                self.release()
            return
        self.close(reset)

    def close(self, reset=False):
        if reset or self.transport.get_write_buffer_size():
            connection = self.transport.get_extra_info("socket")
            if connection is not None:
                connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self.transport.abort()
        else:
            self.transport.close()

    def linger(self):
        """Ends the connection once its last reply is written, aiohttp's close among them: the
        reply is followed by the end of what the server sends, and what the client still sends is
        read and dropped until it closes too, or for LINGER_SECONDS, so that the close is no reset
        that would drop the reply before the client has read it."""
        if self.lingering:
            return
        if self.ending:
            self.transport.close()
            return
        self.ending = self.lingering = True
        self.peers.unplace(self)
        if self.timer:
            self.timer.cancel()
        if self.half_closed and not self.transport.get_write_buffer_size():
            # The client's end is read already, and every byte before it, and the system holds the
            # whole reply: the close can be no reset, and waiting would hold the place for nothing.
            self.transport.close()
            return
        self.unparsed = self.received = 0
        self.transport.write_eof()
        self.transport.resume_reading()
        self.timer = asyncio.get_running_loop().call_later(LINGER_SECONDS, self.close)

    def exception(self, text, *args, exc_info=True, **kwargs):
        """aiohttp's report of a request it could not parse or answer: a line of the log of
        requests, within its budget."""
        error = exc_info if isinstance(exc_info, BaseException) else sys.exc_info()[1]
        status = str(error.code) if isinstance(error, HttpProcessingError) else "500"
        self.peers.request_log.line(self.key, status, text, *args, exc_info=error)

    def debug(self, *args, **kwargs):
        logging.getLogger("aiohttp.server").debug(*args, **kwargs)

    def release(self):
        """The connection's descriptor is closed: its place is free for the next."""
        if self.released:
            return
        self.released = self.ending = True
        if self.timer:
            self.timer.cancel()
        self.peers.leave(self)
        self.listener.released(self)
