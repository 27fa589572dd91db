"""The score server's slicer alone: where a connection's bytes are cut into the slices handed to
aiohttp's parser, and how many it may hand over while its queue holds requests."""

import asyncio
import unittest

from aiohttp import http_parser
from aiohttp.base_protocol import BaseProtocol
from aiohttp.http_exceptions import HttpProcessingError

from score_server.slicer import C_HEAD_END, PARSER_HEAD_END, PYTHON_HEAD_END, READ_AHEAD_BYTES, Slicer

GET = b"GET /game_conn/upcheck.php?base_version=2012_12_21 HTTP/1.1\r\nHost: a\r\n\r\n"
UPLOAD_HEAD = b"POST /game_conn/score_upload_with_ghost.php HTTP/1.1\r\nHost: a\r\nContent-Length: 10\r\n\r\n"
BODY = b"0123456789"
MALFORMED = b"NOT A REQUEST\r\n\r\n"
CR_CR_LF = b"GET / HTTP/1.1\r\nHost: a\r\r\n\r\n"
CR_LETTER = GET[:-2] + b"\rX"


def slices(reads, head_end=C_HEAD_END):
    """The slices a connection hands over of `reads`, each read as it arrives, its queue empty."""
    slicer = Slicer(head_end)
    handed = []
    for read in reads:
        while read:
            piece = slicer.cut(read[:slicer.room(len(read), 0)])
            handed.append(piece)
            read = read[len(piece):]
    return handed


# What the cut does, the reads as they arrive, and the slices handed over (the C parser's ends).
CASES = [
    ("requests sent at once are a slice each", [GET + GET], [GET, GET]),
    ("an upload's body, a request and a malformed one: the body ends in the request's slice",
     [UPLOAD_HEAD + BODY + GET + MALFORMED], [UPLOAD_HEAD, BODY + GET, MALFORMED]),
    ("a CR CR LF line end behind a request is a slice of its own",
     [UPLOAD_HEAD + BODY + GET + CR_CR_LF], [UPLOAD_HEAD, BODY + GET, CR_CR_LF]),
    ("a head's end split across reads ends its slice in the next read",
     [GET[:-1], b"\n" + MALFORMED], [GET[:-1], b"\n", MALFORMED]),
    ("a head's end split after its first line end",
     [GET[:-3], GET[-3:] + GET[:-1], GET[-1:]], [GET[:-3], GET[-3:], GET[:-1], GET[-1:]]),
    ("a head split at the body's end",
     [UPLOAD_HEAD + BODY + GET[:-2], GET[-2:] + MALFORMED], [UPLOAD_HEAD, BODY + GET[:-2], GET[-2:], MALFORMED]),
    ("a blank line of a CR and a letter ends a head", [CR_LETTER + MALFORMED], [CR_LETTER, MALFORMED]),
    ("a blank line of a LF ends a head", [b"GET / HTTP/1.1\n\n" + GET], [b"GET / HTTP/1.1\n\n", GET]),
]


def parsed_before_failing(pieces):
    """The requests aiohttp's parser, the one the server runs, hands on from `pieces`, until it
    fails."""
    loop = asyncio.new_event_loop()
    try:
        parser = http_parser.HttpRequestParser(BaseProtocol(loop), loop, 2 ** 16, max_line_size=8190,
                                               max_field_size=8190)
        parsed = []
        for piece in pieces:
            try:
                messages, _, _ = parser.feed_data(piece)
            except HttpProcessingError:
                break
            parsed += [message.url.path for message, _ in messages]
        return parsed
    finally:
        loop.close()


class ScoreServerSlicerTest(unittest.TestCase):
    def test_the_cuts(self):
        for what, reads, expected in CASES:
            with self.subTest(what):
                self.assertEqual(slices(reads), expected)

    def test_the_parser_the_server_runs_answers_every_request_before_a_malformed_one(self):
        # aiohttp drops the requests of a slice it fails in: each request before the malformed one
        # reaches it whole in a slice of its own.
        self.assertIs(PARSER_HEAD_END, C_HEAD_END if http_parser.HttpRequestParser is not
                      http_parser.HttpRequestParserPy else PYTHON_HEAD_END)
        for reads, paths in [
                ([UPLOAD_HEAD + BODY + GET + MALFORMED], ["/game_conn/score_upload_with_ghost.php",
                                                          "/game_conn/upcheck.php"]),
                ([CR_LETTER + MALFORMED], ["/game_conn/upcheck.php"]),
                ([GET[:-1], b"\n" + MALFORMED], ["/game_conn/upcheck.php"])]:
            with self.subTest(reads):
                self.assertEqual(parsed_before_failing(slices(reads, PARSER_HEAD_END)), paths)

    def test_pythons_parser_ends_heads_with_cr_lf_alone(self):
        self.assertEqual(slices([b"GET / HTTP/1.1\n\n" + GET], PYTHON_HEAD_END), [b"GET / HTTP/1.1\n\n" + GET])
        self.assertEqual(slices([GET[:-1], b"\n" + MALFORMED], PYTHON_HEAD_END), [GET[:-1], b"\n", MALFORMED])

    def test_the_queue_bounds_requests_and_bytes_read_ahead(self):
        slicer = Slicer()
        # No request is shorter than 16 bytes: with room for one more, no more than 16 are handed.
        self.assertEqual(slicer.room(1000, 31), 16)
        self.assertEqual(slicer.room(1000, 32), 0)
        self.assertEqual(slicer.room(1000, 0), 32 * 16)
        # 16 KB of heads and framing past the oldest head waiting leave nothing more to hand over.
        slicer.handed(100, 1, False)
        slicer.handed(READ_AHEAD_BYTES - 10, 0, False)
        self.assertEqual(slicer.room(1000, 1), 10)
        slicer.handed(10, 0, False)
        self.assertEqual(slicer.room(1000, 1), 0)
        # Once the oldest is taken to be answered, its bytes no longer count.
        self.assertEqual(slicer.room(1000, 0), 512)

    def test_a_head_is_whole_in_what_waits_unread(self):
        slicer = Slicer()
        self.assertTrue(slicer.ends_head(GET))
        self.assertFalse(slicer.ends_head(GET[:-1]))
        slicer.cut(GET[:-1])
        self.assertTrue(slicer.ends_head(b"\n"))


if __name__ == "__main__":
    unittest.main()
