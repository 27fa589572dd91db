"""Accepting connections within the server's open-file limit.

Every connection holds a descriptor from its accept to its close. The server counts them against
what its limit leaves and stops accepting while none is left, so that the next clients wait in
the system's queue instead of the accept failing, and failing again, as fast as it is retried. A
connection is admitted or refused as it is accepted; a refused one is answered on its socket
alone, at the cost of a few system calls, and stays open a moment so that the answer is read
before the close, but only while descriptors are left once every connection the server may serve
has its own; beyond that it is closed at once. However many there are, refusals take one line of
the log an interval."""

import asyncio
import collections
import errno
import logging
import os
import resource
import socket

from .connections import ConnectionGuard

# Descriptors kept for the database's connections, the uploads' spool files and the log.
RESERVED_DESCRIPTORS = 64
# The refusal is read before the connection closes.
REFUSAL_SECONDS = 1
BUSY_REPLY = (b"HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain\r\nContent-Length: 16\r\n"
              b"Connection: close\r\n\r\nServer too busy\n")
# What a refused client has sent is read before the close, so that the close is no reset.
REFUSED_REQUEST_BYTES = 16384
REPORT_SECONDS = 10
# Connections accepted at a time before the loop serves the others.
ACCEPTS_AT_ONCE = 100
# When the system has no descriptor to give although the count has room, accepting waits for a
# connection to close, or this long.
RETRY_SECONDS = 1
OUT_OF_DESCRIPTORS = (errno.EMFILE, errno.ENFILE, errno.ENOBUFS, errno.ENOMEM)

log = logging.getLogger("tarvic")


def descriptor_room():
    """Raises the soft open-file limit to the hard one; the limit, and the descriptors it leaves
    for connections beside those open now and those the server keeps for its files."""
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    if soft != hard and hard != resource.RLIM_INFINITY:
        try:
            resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
            soft = hard
        except (ValueError, OSError):
            pass
    return soft, soft - len(os.listdir("/proc/self/fd")) - RESERVED_DESCRIPTORS


class Listener:
    def __init__(self, peers, make_protocol, room):
        self.peers = peers
        self.make_protocol = make_protocol
        self.room = room
        self.sockets = []
        # The admitted connections' guards until their close, and the refused connections held
        # open, oldest first, with the time each closes.
        self.live = set()
        self.held = collections.deque()
        self.accepting = False
        self.retry = None
        self.sweep = None
        self.report = None
        self.refused = self.closed_at_once = self.failed_accepts = 0

    def listen(self, host, port, backlog):
        """Listens on every address the host names, as asyncio's servers do."""
        found = socket.getaddrinfo(host or None, port, type=socket.SOCK_STREAM, flags=socket.AI_PASSIVE)
        for family, kind, protocol, _, address in dict.fromkeys(found):
            listening = socket.socket(family, kind, protocol)
            self.sockets.append(listening)
            listening.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            if family == socket.AF_INET6:
                listening.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 1)
            listening.bind(address)
            listening.listen(backlog)
            listening.setblocking(False)
        self.resume()

    def close(self):
        self.pause()
        for timer in (self.retry, self.sweep):
            if timer:
                timer.cancel()
        for listening in self.sockets:
            listening.close()
        self.sockets = []
        while self.held:
            self.held.popleft()[1].close()
        self.log_refusals()

    def used(self):
        return len(self.live) + len(self.held)

    def pause(self):
        if self.accepting:
            for listening in self.sockets:
                asyncio.get_running_loop().remove_reader(listening)
            self.accepting = False

    def resume(self):
        if not self.accepting and self.retry is None and self.sockets and self.used() < self.room:
            for listening in self.sockets:
                asyncio.get_running_loop().add_reader(listening, self.accept, listening)
            self.accepting = True

    def retried(self):
        self.retry = None
        self.resume()

    def accept(self, listening):
        loop = asyncio.get_running_loop()
        for _ in range(ACCEPTS_AT_ONCE):
            if self.used() >= self.room:
                self.pause()
                return
            try:
                connection, peer = listening.accept()
            except (BlockingIOError, InterruptedError, ConnectionAbortedError):
                return
            except OSError as error:
                if error.errno not in OUT_OF_DESCRIPTORS:
                    raise
                self.failed_accepts += 1
                self.note()
                self.pause()
                self.retry = loop.call_later(RETRY_SECONDS, self.retried)
                return
            guard = ConnectionGuard(self.peers, self.make_protocol, self, connection, peer)
            if self.peers.admit(guard):
                self.live.add(guard)
                loop.create_task(self.connect(guard))
            else:
                self.refuse(connection)

    async def connect(self, guard):
        # A connection that made room for another before its turn came is closed already.
        connection = guard.serve()
        if connection is None:
            return
        try:
            await asyncio.get_running_loop().connect_accepted_socket(lambda: guard, connection)
        except OSError:
            connection.close()
            guard.release()

    def released(self, guard):
        """The guard's descriptor is free (it is closed once this returns)."""
        self.live.discard(guard)
        self.freed()

    def freed(self):
        """A descriptor is free: accepting resumes, at once if it waited for the system to have
        one."""
        if self.retry is not None:
            self.retry.cancel()
            self.retry = None
        self.resume()

    def refuse(self, connection):
        """Tells the client that the server is busy. The connection is held open a moment only
        while that leaves a descriptor for every connection the server may still admit, and one
        to accept with."""
        self.refused += 1
        self.note()
        try:
            connection.setblocking(False)
            try:
                connection.recv(REFUSED_REQUEST_BYTES)
            except BlockingIOError:
                pass
            connection.send(BUSY_REPLY)
            connection.shutdown(socket.SHUT_WR)
        except OSError:
            connection.close()
            return
        still_admitted = max(0, self.peers.max_connections - self.peers.count())
        if self.room - self.used() - 1 <= still_admitted:
            self.closed_at_once += 1
            connection.close()
            return
        loop = asyncio.get_running_loop()
        self.held.append((loop.time() + REFUSAL_SECONDS, connection))
        if self.sweep is None:
            self.sweep = loop.call_at(self.held[0][0], self.close_held)

    def close_held(self):
        loop = asyncio.get_running_loop()
        while self.held and self.held[0][0] <= loop.time():
            self.held.popleft()[1].close()
        self.sweep = loop.call_at(self.held[0][0], self.close_held) if self.held else None
        self.freed()

    def note(self):
        if self.report is None:
            self.report = asyncio.get_running_loop().call_later(REPORT_SECONDS, self.log_refusals)

    def log_refusals(self):
        if self.report:
            self.report.cancel()
        self.report = None
        if not self.refused and not self.failed_accepts:
            return
        parts = []
        if self.refused:
            parts.append("503 refused %d connections within %d s" % (self.refused, REPORT_SECONDS))
        if self.closed_at_once:
            parts.append("%d closed at once to stay within the open-file limit" % self.closed_at_once)
        if self.failed_accepts:
            parts.append("accepting paused %d times within %d s, the system out of descriptors"
                         % (self.failed_accepts, REPORT_SECONDS))
        log.info("; ".join(parts))
        self.refused = self.closed_at_once = self.failed_accepts = 0
