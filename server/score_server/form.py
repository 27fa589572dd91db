"""The upload as the game posts it: its nine text parts, then the ghost file, each read within
its limits; and the row its text makes, taken only as the game writes it."""

import datetime
import re
import urllib.parse

import aiohttp
from aiohttp.http_exceptions import HttpProcessingError

# The game keeps no ghost larger than this, so the server takes none.
MAX_GHOST_BYTES = 8 * 1024 * 1024
MAX_UPLOAD_BYTES = MAX_GHOST_BYTES + 64 * 1024
PART_HEADER_BYTES = 1024
PART_HEADERS = 4
FIELD_BYTES = 4096
READ_CHUNK = 64 * 1024
FORM_FIELDS = ("lsi", "ldn", "fgsi", "ui", "t", "d", "s", "bt", "uuid")
GHOST_FIELD = "upload.TzGhostBin"

MIN_TIME = 0.01
MAX_TIME = 50000.0
MAX_SCORE = 999999999
UNIQUE_ID = re.compile(r"[0-9a-f]{40}")
INITIALS = re.compile(r"[A-Z_]{1,3}")
# Numbers as the game writes them: "%f" for the time, "%d" for the rest, ASCII digits only.
TIME = re.compile(r"-?[0-9]{1,12}\.[0-9]{6}")
INTEGER = re.compile(r"-?[0-9]{1,10}")
DECIMAL = re.compile(r"[0-9]{1,10}")
CONTROL = re.compile("[\x00-\x1f\x7f-\x9f\ufffe\uffff]")
BOUNDARY = re.compile(r"[0-9A-Za-z'()+_,./:=?-]{1,70}")
MONTHS = ("Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec")

NOT_THE_FORM = "The upload is not the game's form."


class FormError(Exception):
    pass


def printable(text):
    # A reply is XML: a control character would make it unreadable, and the game sends none.
    return not CONTROL.search(text)


def plain_file_name(text):
    return 0 < len(text) <= 255 and text not in (".", "..") and not any(c in text for c in "/\\") and \
        printable(text)


async def read_form(request, ghost_file, pace):
    """The form's text fields; the ghost goes to ghost_file. FormError says what is wrong."""
    try:
        reader = aiohttp.MultipartReader(request.headers, request.content, max_field_size=PART_HEADER_BYTES,
                                         max_headers=PART_HEADERS)
        fields, names = {}, set()
        while True:
            part = await pace.within(reader.next())
            if part is None:
                return fields
            name = part.name if isinstance(part, aiohttp.BodyPartReader) else None
            if name in names or (name not in FORM_FIELDS and name != GHOST_FIELD):
                raise FormError("The upload holds a part the game does not send.")
            names.add(name)
            value = bytearray()
            limit, sink = (MAX_GHOST_BYTES, ghost_file.write) if name == GHOST_FIELD else (FIELD_BYTES, value.extend)
            held = 0
            while not part.at_eof():
                chunk = await pace.within(part.read_chunk(READ_CHUNK))
                held += len(chunk)
                if held > limit:
                    raise FormError("A part of the upload is too large.")
                sink(chunk)
            if name != GHOST_FIELD:
                fields[name] = bytes(value)
    except (ValueError, LookupError, RuntimeError, HttpProcessingError) as error:
        raise FormError(NOT_THE_FORM) from error


def upload_row(fields):
    """The row of the upload's text, without its ghost; FormError with the reason when the game
    would not have written it."""
    try:
        text = {name: urllib.parse.unquote(fields[name].decode("ascii"), errors="strict") for name in FORM_FIELDS}
    except (KeyError, UnicodeDecodeError) as error:
        raise FormError("The upload lacks a field or holds one the game would not send.") from error
    level, level_name, group = text["lsi"], text["ldn"], text["fgsi"]
    initials, unique_id = text["ui"], text["uuid"]
    if not TIME.fullmatch(text["t"]) or not INTEGER.fullmatch(text["s"]) or \
            not INTEGER.fullmatch(text["bt"]) or text["d"] != "0":
        raise FormError("The upload lacks a field or holds a malformed number.")
    time_taken, score, trick = float(text["t"]), int(text["s"]), int(text["bt"])
    if not plain_file_name(level) or not 0 < len(level_name) <= 255 or not 0 < len(group) <= 64 or \
            not printable(level_name) or not printable(group):
        raise FormError("The level or friend group is not valid.")
    if not INITIALS.fullmatch(initials):
        raise FormError("Initials are one to three letters A to Z or _.")
    if not UNIQUE_ID.fullmatch(unique_id):
        raise FormError("The player's id is not valid.")
    if not MIN_TIME <= time_taken < MAX_TIME or not 0 <= score <= MAX_SCORE or not 0 <= trick <= MAX_SCORE:
        raise FormError("The time or score is out of range.")
    today = datetime.date.today()
    date = "%d-%s-%02d" % (today.year, MONTHS[today.month - 1], today.day)
    return (level, level_name, group, initials, time_taken, score, trick, unique_id, date)
