"""The score server's bookkeeping of connections alone: a full server's newcomers each end a
connection of their own, and what the server reads of aiohttp's request handler is what its
start-up check asks for."""

import argparse
import asyncio
import socket
import unittest

from score_server.connections import ConnectionGuard, Peers
from score_server.handler_internals import HandlerInternals


class Transport:
    """A served connection's transport as the guard uses it when it ends: the close is noted, and
    the descriptor is closed later, as asyncio does on its next turn."""

    def __init__(self):
        self.closed = False

    def get_write_buffer_size(self):
        return 0

    def get_extra_info(self, name):
        return None

    def close(self):
        self.closed = True


class Listener:
    def released(self, guard):
        pass


class Handler:
    """aiohttp's request handler as the guard tells it to close once its reply is written."""

    def __init__(self):
        self.closed = False

    def close(self):
        self.closed = True


class ScoreServerPeersTest(unittest.TestCase):
    def setUp(self):
        self.sockets = []

    def tearDown(self):
        for each in self.sockets:
            each.close()

    def guard(self, peers, address):
        """A guard of an accepted connection of `address` that is served, nothing sent on it."""
        ours, theirs = socket.socketpair()
        self.sockets += [ours, theirs]
        guard = ConnectionGuard(peers, None, Listener(), ours, (address, 1))
        guard.serve()
        guard.transport = Transport()
        return guard

    def test_each_newcomer_of_a_full_server_ends_a_connection_of_its_own(self):
        # A connection ended to make room holds its place until its descriptor is closed, after
        # the newcomers of the same turn: none of them is admitted for its end again.
        peers = Peers(argparse.Namespace(max_connections=4, connections_per_address=8, uploads_per_minute=10))
        held = [self.guard(peers, "127.0.3.%d" % i) for i in range(4)]
        for guard in held:
            self.assertTrue(peers.admit(guard))
        for i in range(4):
            self.assertTrue(peers.admit(self.guard(peers, "127.0.4.%d" % i)))
        self.assertEqual([guard.transport.closed for guard in held], [True] * 4)

    def test_a_connection_giving_its_place_up_closes_after_the_reply_under_way(self):
        # Whatever the reply says: one made to leave while it was written said nothing of a close.
        async def leave():
            peers = Peers(argparse.Namespace(max_connections=4, connections_per_address=8, uploads_per_minute=10))
            guard = self.guard(peers, "127.0.3.1")
            peers.admit(guard)
            guard.inner = Handler()
            guard.unanswered = 1
            guard.leave_after_reply()
            guard.request_ended(False)
            guard.end()
            return guard.inner.closed

        self.assertTrue(asyncio.run(leave()))

    def test_the_start_up_check_asks_for_every_name_the_server_reads(self):
        # A handler holding nothing but the names the check asks for serves every use.
        class Handler:
            __slots__ = HandlerInternals.NAMES

        handler = Handler()
        handler._messages, handler._upgrade, handler._message_tail = [], False, b"x"
        internals = HandlerInternals(handler)
        self.assertEqual(HandlerInternals.missing(Handler), [])
        internals.queue()
        internals.upgraded()
        internals.drop_tail()
        internals.log_to(self)


if __name__ == "__main__":
    unittest.main()
