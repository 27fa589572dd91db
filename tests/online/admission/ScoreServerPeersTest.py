"""The score server's bookkeeping of connections alone: a full server's newcomers each end a
connection of their own, never one whose whole request waits unread; the room rule sees each
connection's request under way and idle time as they change; a reply that closes is the
connection's last; and what the server reads of aiohttp's request handler is what its start-up
check asks for."""

import argparse
import asyncio
import collections
import signal
import socket
import unittest

from aiohttp import http_parser
from aiohttp.base_protocol import BaseProtocol

from score_server.connections import ASKING, ConnectionGuard, Peers
from score_server.handler_internals import HandlerInternals

GET = b"GET /game_conn/upcheck.php?base_version=2012_12_21 HTTP/1.1\r\nHost: a\r\n\r\n"
# A case that loops for good is stopped and fails after this long, and each of its subtests after
# it a second later.
CASE_SECONDS = 20


class Transport:
    """A served connection's transport as the guard uses it: the close is noted, and the
    descriptor is closed later, as asyncio does on its next turn."""

    def __init__(self):
        self.closed = False

    def get_write_buffer_size(self):
        return 0

    def get_extra_info(self, name):
        return None

    def is_closing(self):
        return self.closed

    def pause_reading(self):
        pass

    def resume_reading(self):
        pass

    def close(self):
        self.closed = True

    def abort(self):
        self.closed = True


class Listener:
    def released(self, guard):
        pass


class Handler:
    """aiohttp's request handler as the guard drives it: it parses what it is handed into its
    queue of requests with aiohttp's parser, and is told to close once its reply is written."""

    __slots__ = HandlerInternals.NAMES + ("parser", "closed")

    def __init__(self):
        loop = asyncio.get_running_loop()
        self._messages = collections.deque()
        self._upgrade = False
        self._message_tail = b""
        self.logger = None
        self.parser = http_parser.HttpRequestParser(BaseProtocol(loop), loop, 2 ** 16)
        self.closed = False

    def connection_made(self, transport):
        pass

    def data_received(self, data):
        self._messages.extend(self.parser.feed_data(data)[0])

    def close(self):
        self.closed = True


class Hung(Exception):
    """A case that went on past CASE_SECONDS: no error of the system's, which the server's code may
    take as its own."""


def stop_case(signal_number, frame):
    raise Hung("the case did not end within %d s" % CASE_SECONDS)


class ScoreServerPeersTest(unittest.TestCase):
    def setUp(self):
        self.sockets = []
        signal.signal(signal.SIGALRM, stop_case)
        signal.setitimer(signal.ITIMER_REAL, CASE_SECONDS, 1)

    def tearDown(self):
        signal.setitimer(signal.ITIMER_REAL, 0)
        for each in self.sockets:
            each.close()

    @staticmethod
    def peers(places):
        return Peers(argparse.Namespace(max_connections=places, connections_per_address=8, uploads_per_minute=10))

    def guard(self, peers, address):
        """A guard of an accepted connection of `address`, and the client's end of its socket."""
        ours, theirs = socket.socketpair()
        self.sockets += [ours, theirs]
        return ConnectionGuard(peers, Handler, Listener(), ours, (address, 1)), theirs

    def served(self, peers, address):
        """The guard of a connection of `address` that is admitted and served, and the client's end."""
        guard, client = self.guard(peers, address)
        self.assertTrue(peers.admit(guard))
        guard.serve()
        guard.connection_made(Transport())
        return guard, client

    @staticmethod
    def read(guard, data):
        """What the connection reads: `data`, as it arrives."""
        guard.get_buffer(len(data))[:len(data)] = data
        guard.buffer_updated(len(data))

    @staticmethod
    def answer(guard):
        """aiohttp takes the oldest request read and writes its reply, which keeps the connection."""
        guard.handler.queue().popleft()
        guard.request_started()
        guard.request_ended(False)

    def test_each_newcomer_of_a_full_server_ends_a_connection_of_its_own(self):
        # A connection ended to make room holds its place until its descriptor is closed, after
        # the newcomers of the same turn: none of them is admitted for its end again.
        peers = self.peers(4)
        held = [self.guard(peers, "127.0.3.%d" % i)[0] for i in range(4)]
        for guard in held:
            self.assertTrue(peers.admit(guard))
            guard.serve()
            guard.transport = Transport()
        for i in range(4):
            self.assertTrue(peers.admit(self.guard(peers, "127.0.4.%d" % i)[0]))
        self.assertEqual([guard.transport.closed for guard in held], [True] * 4)

    def test_a_whole_request_waiting_unread_keeps_its_connection(self):
        # The connection idle longest has a whole request in the system's buffers, unread: the
        # newcomer ends the other one. Heads end where the parser ends them, a lone CR among them.
        for head in (GET, b"GET / HTTP/1.1\r\nX-a:\r\r\n"):
            with self.subTest(head):
                async def fill():
                    peers = self.peers(2)
                    waiting, client = self.served(peers, "127.0.3.1")
                    self.read(waiting, GET)
                    self.answer(waiting)
                    other = self.served(peers, "127.0.3.2")[0]
                    self.read(other, GET)
                    self.answer(other)
                    client.sendall(head)
                    self.assertTrue(peers.admit(self.guard(peers, "127.0.4.1")[0]))
                    return waiting, other

                waiting, other = asyncio.run(fill())
                self.assertEqual((waiting.transport.closed, other.transport.closed), (False, True))
                self.assertEqual(waiting.state, ASKING)

    def test_the_rule_sees_each_request_under_way_and_idle_time_as_it_changes(self):
        async def weigh():
            peers = self.peers(2)
            first, second = self.served(peers, "127.0.3.1")[0], self.served(peers, "127.0.3.2")[0]
            # Both have a request under way: the newcomer is told the server is busy.
            self.read(first, GET)
            self.read(second, GET)
            refused = peers.admit(self.guard(peers, "127.0.4.1")[0])
            # The one opened last has been idle longest once its reply was written first.
            self.answer(second)
            self.answer(first)
            admitted = peers.admit(self.guard(peers, "127.0.4.2")[0])
            return refused, admitted, first.transport.closed, second.transport.closed

        self.assertEqual(asyncio.run(weigh()), (False, True, False, True))

    def test_a_reply_that_closes_is_the_connections_last(self):
        # aiohttp closes once the reply is written and drops the request read behind it: the
        # guard tells it to, whatever the connection's state.
        async def close():
            guard = self.served(self.peers(4), "127.0.3.1")[0]
            self.read(guard, GET + GET)
            guard.handler.queue().popleft()
            guard.request_started()
            guard.request_ended(True)
            return guard.inner.closed

        self.assertTrue(asyncio.run(close()))

    def test_a_connection_giving_its_place_up_closes_after_the_reply_under_way(self):
        # Whatever the reply says: one made to leave while it was written said nothing of a close.
        async def leave():
            guard = self.served(self.peers(4), "127.0.3.1")[0]
            self.read(guard, GET)
            guard.handler.queue().popleft()
            guard.request_started()
            guard.leave_after_reply()
            guard.request_ended(False)
            return guard.inner.closed

        self.assertTrue(asyncio.run(leave()))

    def test_the_start_up_check_asks_for_every_name_the_server_reads(self):
        # A handler holding nothing but the names the check asks for serves every use.
        class Bare:
            __slots__ = HandlerInternals.NAMES

        handler = Bare()
        handler._messages, handler._upgrade, handler._message_tail = [], False, b"x"
        internals = HandlerInternals(handler)
        self.assertEqual(HandlerInternals.missing(Bare), [])
        internals.queue()
        internals.upgraded()
        internals.drop_tail()
        internals.log_to(self)


if __name__ == "__main__":
    unittest.main()
