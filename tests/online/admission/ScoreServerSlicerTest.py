"""The score server's slicer alone: where a connection's bytes are cut into the slices handed to
aiohttp's parser, and how many it may hand over while its queue holds requests; and, against the
parser itself, that no request the parser reads is lost to a refusal behind it."""

import asyncio
import random
import unittest

from aiohttp import http_parser
from aiohttp.base_protocol import BaseProtocol

from score_server.head_end import C_PARSER
from score_server.slicer import READ_AHEAD_BYTES, Slicer

GET = b"GET /game_conn/upcheck.php?base_version=2012_12_21 HTTP/1.1\r\nHost: a\r\n\r\n"
UPLOAD_HEAD = b"POST /game_conn/score_upload_with_ghost.php HTTP/1.1\r\nHost: a\r\nContent-Length: 10\r\n\r\n"
BODY = b"0123456789"
MALFORMED = b"NOT A REQUEST\r\n\r\n"
CR_CR_LF = b"GET / HTTP/1.1\r\nHost: a\r\r\n\r\n"
CR_LETTER = GET[:-2] + b"\rX"
# An empty header value ended by a lone CR, then CR LF: the C parser ends the head at the LF.
EMPTY_VALUE_CR = b"GET /cr HTTP/1.1\r\nX-a:\r\r\n"
DENSE_HEAD = b"POST /game_conn/score_upload_with_ghost.php HTTP/1.1\r\nHost: a\r\nContent-Length: 3000\r\n\r\n"
# A length of 5,000 leading zeros and 10: more digits than Python's int takes, a length the parser
# takes. Its head reaches the parser in slices of the 512 bytes 32 requests of 16 bytes could take.
ZEROS_HEAD = UPLOAD_HEAD.replace(b"10", b"0" * 5000 + b"10")
ZEROS_HEAD_SLICES = [ZEROS_HEAD[at:at + 512] for at in range(0, len(ZEROS_HEAD), 512)]
CHUNKED_HEAD = b"POST /game_conn/score_upload_with_ghost.php HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n"


class Parser:
    """aiohttp's parser as a connection's guard feeds it, slice by slice: the requests it hands on,
    until it fails, and whether the last one's body has ended."""

    def __init__(self, c_parser):
        self.loop = asyncio.new_event_loop()
        kind = http_parser.HttpRequestParserC if c_parser else http_parser.HttpRequestParserPy
        self.parser = kind(BaseProtocol(self.loop), self.loop, 2 ** 16, max_line_size=8190, max_field_size=8190,
                           max_headers=32)
        self.requests = []
        self.failed = False

    def close(self):
        self.loop.close()

    def feed(self, piece):
        """The heads `piece` ends; none once the parser has failed, as it drops the requests of the
        slice it fails in. aiohttp's Python parser fails with errors of other kinds too."""
        if self.failed:
            return 0
        try:
            messages, _, _ = self.parser.feed_data(piece)
        except Exception:
            self.failed = True
            return 0
        self.requests += messages
        return len(messages)

    def body_ended(self):
        return not self.requests or self.requests[-1][1].is_eof()

    def read(self):
        """Each request read, its method, target and body, up to the first whose body comes in
        chunks, after which the server answers nothing."""
        read = []
        for message, payload in self.requests:
            read.append((message.method, message.path, payload.read_nowait()))
            if message.chunked:
                break
        return read


def slices(reads, c_parser=True):
    """The slices a connection hands over of `reads`, each read as it arrives, its queue empty."""
    slicer = Slicer(c_parser)
    parser = Parser(c_parser)
    handed = []
    try:
        for read in reads:
            while read:
                piece = slicer.cut(read[:slicer.room(len(read), 0)])
                handed.append(piece)
                slicer.handed(len(piece), parser.feed(piece), parser.body_ended())
                read = read[len(piece):]
    finally:
        parser.close()
    return handed


# What the cut does, the reads as they arrive, and the slices handed over (the C parser's ends).
CASES = [
    ("requests sent at once are a slice each", [GET + GET], [GET, GET]),
    ("an upload's body, a request and a malformed one: the body is cut where it ends",
     [UPLOAD_HEAD + BODY + GET + MALFORMED], [UPLOAD_HEAD, BODY, GET, MALFORMED]),
    ("a body is handed whole, the ends of heads in it unlooked at",
     [DENSE_HEAD + b"a\n\n" * 1000 + GET], [DENSE_HEAD, b"a\n\n" * 1000, GET]),
    ("a body split across reads is cut where it ends",
     [UPLOAD_HEAD + BODY[:4], BODY[4:] + GET + MALFORMED], [UPLOAD_HEAD, BODY[:4], BODY[4:], GET, MALFORMED]),
    ("a CR CR LF line end behind a request is a slice of its own",
     [UPLOAD_HEAD + BODY + GET + CR_CR_LF], [UPLOAD_HEAD, BODY, GET, CR_CR_LF]),
    ("a head's end split across reads ends its slice in the next read",
     [GET[:-1], b"\n" + MALFORMED], [GET[:-1], b"\n", MALFORMED]),
    ("a head's end split after its first line end",
     [GET[:-3], GET[-3:] + GET[:-1], GET[-1:]], [GET[:-3], GET[-3:], GET[:-1], GET[-1:]]),
    ("a head split at the body's end",
     [UPLOAD_HEAD + BODY + GET[:-2], GET[-2:] + MALFORMED], [UPLOAD_HEAD, BODY, GET[:-2], GET[-2:], MALFORMED]),
    ("a blank line of a CR and a letter ends a head", [CR_LETTER + MALFORMED], [CR_LETTER, MALFORMED]),
    ("a blank line of a LF ends a head", [b"GET / HTTP/1.1\n\n" + GET], [b"GET / HTTP/1.1\n\n", GET]),
    ("an empty value ended by a lone CR, then CR LF, ends a head",
     [EMPTY_VALUE_CR + b"\r\n" + MALFORMED], [EMPTY_VALUE_CR, b"\r\n" + MALFORMED]),
    ("the same split after its lone CR", [EMPTY_VALUE_CR[:-2], EMPTY_VALUE_CR[-2:] + GET],
     [EMPTY_VALUE_CR[:-2], EMPTY_VALUE_CR[-2:], GET]),
    ("a length of thousands of digits frames its body", [ZEROS_HEAD + BODY + GET + MALFORMED],
     ZEROS_HEAD_SLICES + [BODY, GET, MALFORMED]),
    ("a body in chunks is handed as it comes",
     [CHUNKED_HEAD + b"3\r\na\n\n\r\n0\r\n\r\n" + GET], [CHUNKED_HEAD, b"3\r\na\n\n\r\n0\r\n\r\n" + GET]),
]


def parsed_before_failing(pieces, c_parser=True):
    """The targets of the requests aiohttp's parser hands on from `pieces`, until it fails."""
    parser = Parser(c_parser)
    try:
        for piece in pieces:
            parser.feed(piece)
        return [message.url.path for message, _ in parser.requests]
    finally:
        parser.close()


# Pipelined requests as a client might send them, good and bad: request lines of several forms,
# header lines ended by CR LF, a LF alone or, when empty, a lone CR, values carried on to the next
# line, bodies that hold ends of heads, blank lines of a CR and any byte, line ends between
# requests, and now and then a request the parser refuses.
METHODS = [b"GET", b"POST", b"PUT"]
TARGETS = [b"/", b"/game_conn/upcheck.php?base_version=2012_12_21", b"http://a/b", b"*"]
VERSIONS = [b" HTTP/1.1", b" HTTP/1.1", b" HTTP/1.1", b" HTTP/1.0", b""]
NAMES = [b"Host", b"X-a", b"Connection", b"Accept", b"Transfer-Encoding"]
VALUES = [b"a", b"keep-alive", b"close", b"a b", b"\x80", b""]
SPACES = [b"", b" ", b"\t", b"  "]
LINE_ENDS = [b"\r\n", b"\n"]
BLANK_LINES = [b"\r\n", b"\n", b"\rX", b"\r\r"]
BODY_PARTS = [b"a\n\n", b"\r\n\r\n", b"\rX", b"GET / HTTP/1.1\r\n\r\n", b"x", b"\n"]
# A body's length as a client may write it: the name in any case, the digits after spaces, tabs or
# a line end, with leading zeros or spaces after them.
LENGTH_NAMES = [b"Content-Length", b"content-length", b"CONTENT-length"]
LENGTHS = [b"%d", b"%d", b"0%d", b"%d ", b"\t%d", b"\r\n %d", b" \t%d \t"]
CHUNKS = [b"3\r\na\n\n\r\n0\r\n\r\n", b"0\r\n\r\n", b"5\r\n\r\n\r\n\r\n0\r\n\r\n"]
REFUSED = [b"NOT A REQUEST\r\n\r\n", b"GET /\x01 HTTP/1.1\r\n\r\n", b"GET / HTTP/1.1\r\nHost: a\r\r\n\r\n",
           b"GET / HTTP/1.1\r\nNo colon\r\n\r\n", b"\x00"]


def random_requests(rng):
    stream = b""
    for _ in range(rng.randint(1, 5)):
        stream += rng.choice([b"", b"", b"\r\n", b"\n"])
        if rng.random() < 0.1:
            stream += rng.choice(REFUSED)
            continue
        stream += rng.choice(METHODS) + b" " + rng.choice(TARGETS) + rng.choice(VERSIONS) + rng.choice(LINE_ENDS)
        body = b"".join(rng.choice(BODY_PARTS) for _ in range(rng.randint(0, 8))) if rng.random() < 0.4 else None
        lines = [(rng.choice(NAMES), rng.choice(VALUES)) for _ in range(rng.randint(0, 4))]
        if body is not None:
            lines.insert(rng.randint(0, len(lines)), (rng.choice(LENGTH_NAMES), rng.choice(LENGTHS) % len(body)))
        elif rng.random() < 0.05:
            lines.append((b"Transfer-Encoding", b"chunked"))
            body = rng.choice(CHUNKS)
        for name, value in lines:
            stream += name + b":" + rng.choice(SPACES) + value
            if value == b"" and rng.random() < 0.3:
                # A lone CR, which takes whatever byte follows it with it.
                stream += b"\r" + rng.choice([b"\r", b"\n", b"Y"])
            else:
                stream += rng.choice(LINE_ENDS)
            if rng.random() < 0.1:
                stream += rng.choice([b" ", b"\t"]) + rng.choice(VALUES) + rng.choice(LINE_ENDS)
        stream += rng.choice(BLANK_LINES) + (body or b"")
    return stream


def read_byte_by_byte(stream, c_parser):
    """What the parser reads of `stream` fed a byte at a time, each request of a slice of its own:
    the requests; after how many bytes each head ends; and how many bytes it reads before it
    fails, or before the head of a request after which the connection closes ends (its own word,
    or a body in chunks), past which nothing is answered."""
    parser = Parser(c_parser)
    try:
        ends = []
        stop = len(stream)
        for at in range(len(stream)):
            heads = parser.feed(stream[at:at + 1])
            ends += [at + 1] * heads
            if parser.failed or (heads and (parser.requests[-1][0].should_close or parser.requests[-1][0].chunked)):
                stop = min(stop, at + heads)
        return parser.read(), ends, stop
    finally:
        parser.close()


class ScoreServerSlicerTest(unittest.TestCase):
    def test_the_cuts(self):
        for what, reads, expected in CASES:
            with self.subTest(what):
                self.assertEqual(slices(reads), expected)

    def test_the_parser_the_server_runs_answers_every_request_before_a_malformed_one(self):
        # aiohttp drops the requests of a slice it fails in: each request before the malformed one
        # reaches it whole in a slice of its own.
        for reads, paths in [
                ([UPLOAD_HEAD + BODY + GET + MALFORMED], ["/game_conn/score_upload_with_ghost.php",
                                                          "/game_conn/upcheck.php"]),
                ([CR_LETTER + MALFORMED], ["/game_conn/upcheck.php"]),
                ([GET[:-1], b"\n" + MALFORMED], ["/game_conn/upcheck.php"]),
                ([EMPTY_VALUE_CR + b"\r\n" + MALFORMED], ["/cr"])]:
            with self.subTest(reads):
                self.assertEqual(parsed_before_failing(slices(reads, C_PARSER), C_PARSER), paths)

    def test_pythons_parser_ends_heads_with_cr_lf_alone(self):
        self.assertEqual(slices([b"GET / HTTP/1.1\n\n" + GET], False), [b"GET / HTTP/1.1\n\n" + GET])
        self.assertEqual(slices([GET[:-1], b"\n" + MALFORMED], False), [GET[:-1], b"\n", MALFORMED])
        self.assertEqual(slices([b"\r\n" + GET[:-3] + b"\r" + GET[-3:] + GET], False),
                         [b"\r\n" + GET[:-3] + b"\r" + GET[-3:], GET])

    def test_every_request_the_parser_reads_reaches_it_in_slices(self):
        # Seeded random streams of pipelined requests, cut into reads at random, fed to the slicer
        # and the parser as a connection does: the parser reads the same requests as it does fed a
        # byte at a time, so no request is lost to a refusal behind it in its slice. And wherever a
        # head is under way, the slicer sees its end in what waits exactly when the parser would.
        for c_parser in (True, False):
            rng = random.Random(120)
            for stream_number in range(1500):
                stream = random_requests(rng)
                with self.subTest(c_parser=c_parser, stream=stream_number, bytes=stream):
                    expected, ends, stop = read_byte_by_byte(stream, c_parser)
                    slicer, parser = Slicer(c_parser), Parser(c_parser)
                    try:
                        at = 0
                        while at < len(stream):
                            read_end = min(len(stream), at + rng.randint(1, 40))
                            while at < read_end:
                                waiting = stream[at:read_end]
                                ended = any(at < end <= read_end for end in ends)
                                if slicer.head_start is not None and (ended or read_end <= stop):
                                    self.assertEqual(slicer.ends_head(waiting), ended, at)
                                piece = slicer.cut(waiting[:slicer.room(len(waiting), 0)])
                                slicer.handed(len(piece), parser.feed(piece), parser.body_ended())
                                at += len(piece)
                        self.assertEqual(parser.read(), expected)
                    finally:
                        parser.close()

    def test_the_queue_bounds_requests_and_bytes_read_ahead(self):
        slicer = Slicer()
        # No request is shorter than 16 bytes: with room for one more, no more than 16 are handed.
        self.assertEqual(slicer.room(1000, 31), 16)
        self.assertEqual(slicer.room(1000, 32), 0)
        self.assertEqual(slicer.room(1000, 0), 32 * 16)
        # 16 KB of heads and framing past the oldest head waiting leave nothing more to hand over.
        slicer.handed(100, 1, True)
        slicer.handed(READ_AHEAD_BYTES - 10, 0, True)
        self.assertEqual(slicer.room(1000, 1), 10)
        slicer.handed(10, 0, True)
        self.assertEqual(slicer.room(1000, 1), 0)
        # Once the oldest is taken to be answered, its bytes no longer count.
        self.assertEqual(slicer.room(1000, 0), 512)
        # A body whose length its head gives holds no request: it is handed as the bytes allow.
        head = b"POST / HTTP/1.1\r\nContent-Length: 100000\r\n\r\n"
        slicer = Slicer()
        slicer.handed(len(slicer.cut(head)), 1, False)
        self.assertEqual(slicer.room(1000000, 32), READ_AHEAD_BYTES)
        self.assertEqual(slicer.room(1000000, 0), READ_AHEAD_BYTES)

    def test_a_head_is_whole_in_what_waits_unread(self):
        slicer = Slicer()
        self.assertTrue(slicer.ends_head(GET))
        self.assertFalse(slicer.ends_head(GET[:-1]))
        self.assertTrue(slicer.ends_head(EMPTY_VALUE_CR))
        self.assertFalse(slicer.ends_head(EMPTY_VALUE_CR[:-1]))
        slicer.cut(GET[:-1])
        self.assertTrue(slicer.ends_head(b"\n"))


if __name__ == "__main__":
    unittest.main()
