"""Where aiohttp's parser ends a request's head, and how the body after it is framed, followed
through a connection's bytes as they are handed over, so that a slice can end there."""

import copy
import re

from aiohttp import http_parser

# aiohttp runs its C parser (llhttp) whenever its extension is built, as Debian's is.
C_PARSER = http_parser.HttpRequestParser is not http_parser.HttpRequestParserPy

# Where the C parser stands in a head. It skips line ends before a request line, which ends at a
# LF. A header line begins with its name up to a colon; white space after the colon is dropped,
# and so is a line end there, a LF or a CR and whatever byte follows it, after which a line that
# begins with a space or a tab goes on dropping white space; anything else begins the value, which
# ends at a LF, a line beginning with a space or a tab going on with it. Where a line would begin,
# a LF, or a CR and whatever byte follows it, ends the head. So "X:\r\r\n" is an empty value ended
# by a lone CR and the head's end. A byte it refuses fails the parse: where the parse goes from
# there does not matter, as nothing after it is answered.
START, LINE, LINE_START, BLANK_CR, NAME, SPACE, SPACE_CR, SPACE_END, VALUE, VALUE_END = range(10)

CR, LF, SP, TAB = b"\r\n \t"
NOT_LINE_END = re.compile(rb"[^\r\n]")
SPACES = re.compile(rb"[ \t]*")
# The headers that frame a body. The C parser takes a length of decimal digits that spaces may
# follow, the Python parser one that spaces and tabs may surround; either takes a transfer coding
# of a request only as chunks, which the parser alone follows, and an empty one as none. Any
# other value fails the parse.
CONTENT_LENGTH = b"content-length"
TRANSFER_ENCODING = b"transfer-encoding"
C_LENGTH = re.compile(rb"([0-9]+) *\r?")
# A length of more significant digits than this is past what 64 bits hold: the C parser refuses
# it, and the Python parser's body would never end, so the body's framing is left to the parser.
LENGTH_DIGITS = 20
# The longest name kept: enough to tell those two apart from every other.
NAME_BYTES = 24


class HeadEnd:
    """The state of the head under way, from one piece of a connection's bytes to the next, and the
    framing of the body after the last head that ended."""

    def __init__(self, c_parser=C_PARSER):
        self.c_parser = c_parser
        # The body after the last head that ended: its length, or None when it comes in chunks.
        self.body = 0
        self.begin()

    def begin(self):
        """A head begins with the next byte: one ended, or the body after one did."""
        self.state = START
        self.length, self.chunked = 0, False
        # The header line under way, its name and what is kept of its value (a length's alone);
        # for the Python parser, the bytes of the line so far.
        self.name = self.value = self.line = b""

    def find(self, data):
        """Where in `data` the head under way ends, just past its last byte, or None. The state
        moves on to that point, or through the whole of `data`."""
        end = self.c_scan(data) if self.c_parser else self.python_scan(data)
        if end is not None:
            self.body = None if self.chunked else self.length
            self.begin()
        return end

    def found_in(self, data):
        """Whether `data` holds the end of the head under way; the state stays where it is."""
        return copy.copy(self).find(data) is not None

    def c_scan(self, data):
        at, size, state = 0, len(data), self.state
        while at < size:
            if state == START:
                begun = NOT_LINE_END.search(data, at)
                if begun is None:
                    break
                at, state = begun.end(), LINE
            elif state == LINE:
                lf = data.find(b"\n", at)
                if lf < 0:
                    break
                at, state = lf + 1, LINE_START
            elif state == LINE_START:
                byte = data[at]
                if byte == LF:
                    self.state = START
                    return at + 1
                if byte == CR:
                    at, state = at + 1, BLANK_CR
                else:
                    self.name = self.value = b""
                    state = NAME
            elif state == BLANK_CR:
                self.state = START
                return at + 1
            elif state == NAME:
                colon = data.find(b":", at)
                self.name = (self.name + data[at:size if colon < 0 else colon])[:NAME_BYTES]
                if colon < 0:
                    break
                at, state = colon + 1, SPACE
            elif state == SPACE:
                at = SPACES.match(data, at).end()
                if at == size:
                    break
                byte = data[at]
                if byte == CR or byte == LF:
                    at, state = at + 1, SPACE_CR if byte == CR else SPACE_END
                else:
                    state = VALUE
            elif state == SPACE_CR:
                at, state = at + 1, SPACE_END
            elif state == VALUE:
                lf = data.find(b"\n", at)
                if self.name.lower() == CONTENT_LENGTH:
                    self.value += data[at:size if lf < 0 else lf]
                if lf < 0:
                    break
                at, state = lf + 1, VALUE_END
                self.framing()
            elif data[at] in (SP, TAB):
                at, state = at + 1, SPACE if state == SPACE_END else VALUE
            else:
                state = LINE_START
        self.state = state
        return None

    def python_scan(self, data):
        """The Python parser's head: lines split at CR LF, those before a request line skipped,
        and an empty one its end. A line beginning with a space or a tab goes on with the header
        before it."""
        lines = self.line + data
        at = 0
        while True:
            if self.state == START:
                while lines.startswith(b"\r\n", at):
                    at += 2
            crlf = lines.find(b"\r\n", at)
            if crlf < 0:
                self.line = lines[at:]
                return None
            line, at = lines[at:crlf], crlf + 2
            if self.state == START:
                self.state = LINE
            elif not line:
                self.framing()
                return at - len(lines) + len(data)
            elif line[:1] in (b" ", b"\t"):
                self.value += line
            else:
                self.framing()
                self.name, _, self.value = line.partition(b":")

    def framing(self):
        """Notes what the header line just ended says of the body's framing: the C parser's has a
        value, the Python parser's may be empty."""
        name = self.name[:NAME_BYTES].lower()
        if name == TRANSFER_ENCODING and (self.c_parser or self.value.strip(b" \t")):
            self.chunked = True
        elif name != CONTENT_LENGTH:
            return
        elif self.c_parser:
            length = C_LENGTH.fullmatch(self.value)
            self.length = body_length(length[1].decode()) if length else 0
        else:
            length = self.value.decode("utf-8", "surrogateescape").strip(" \t")
            self.length = body_length(length) if length.isdecimal() else 0
        self.name = b""


def body_length(digits):
    """The length decimal `digits` give, leading zeros and all, which both parsers take; 0 past
    LENGTH_DIGITS, where Python's int would take the time of a long number or refuse it."""
    digits = digits.lstrip("0")
    return int(digits or "0") if len(digits) <= LENGTH_DIGITS else 0
