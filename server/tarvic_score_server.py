#!/usr/bin/env python3
"""Tarvic's score server: online score tables and ghosts for a group of players.

It answers the game's four requests under "game_conn/" (the update check, a level's score
table, a ghost, and the upload of a score with its ghost) and keeps everything in one SQLite
file. Python's standard library only.

    python3 server/tarvic_score_server.py --port 8642 --db tarvic_scores.sqlite

Point "UrlBase" in the game's config/tarvic.ini at it ("http://HOST:PORT/"). The player's
unique id is the only identity: anyone who can reach the server can post under any id, so run
it for players who trust each other, and behind an HTTPS proxy when it leaves the local network.
"""

import argparse
import array
import collections
import datetime
import email.parser
import email.policy
import io
import math
import os
import re
import socket
import sqlite3
import struct
import sys
import tempfile
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from xml.sax.saxutils import escape, quoteattr

PROTOCOL_VERSION = "2012_12_21"
# The game refuses a reply of 4096 bytes or more (ghosts aside).
MAX_REPLY_BYTES = 4095
# The game keeps no ghost larger than this, so the server takes none.
MAX_GHOST_BYTES = 8 * 1024 * 1024
MAX_UPLOAD_BYTES = MAX_GHOST_BYTES + 64 * 1024
TABLE_ROWS = 10
MONTHS = ("Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec")

# The limits of the ghost file, as the game's reader holds them.
GHOST_VERSION = 500001
MAX_ACTIONS = 2 * 131072
MAX_TICKS = 8193
MAX_CREATES = 4096
MAX_LIVE_OBJECTS = 16
MAX_NAME_BYTES = 500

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
# The game keeps score ids as 32-bit integers.
MAX_SCORE_ID = 2 ** 31 - 1
FORM_FIELDS = ("lsi", "ldn", "fgsi", "ui", "t", "d", "s", "bt", "uuid")
GHOST_FIELD = "upload.TzGhostBin"

# What a client may hold: a whole request within REQUEST_SECONDS, an upload's body at no less
# than UPLOAD_BYTES_PER_SECOND; headers of HEADER_BYTES; parts of the form as below.
REQUEST_SECONDS = 10
UPLOAD_BYTES_PER_SECOND = 64 * 1024
HEADER_BYTES = 16 * 1024
PART_HEADER_BYTES = 1024
FIELD_BYTES = 4096
QUERY_FIELDS = 16
READ_CHUNK = 64 * 1024
# A refused body is taken for this long before the connection closes, so that the refusal is
# read before the connection resets.
LINGER_SECONDS = 2
# Uploads received at once (each spooled to a file beside the database), and of those how many
# hold their ghost in memory to check and store it.
UPLOAD_SLOTS = 16
GHOST_CHECKS = 2
BUSY_REPLY = (b"HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain\r\nContent-Length: 16\r\n"
              b"Connection: close\r\n\r\nServer too busy\n")


def check_ghost(data):
    """None when the bytes are a whole, consistent ghost file; else the reason."""
    at = 0

    def take(fmt):
        nonlocal at
        size = struct.calcsize(fmt)
        if len(data) - at < size:
            raise ValueError("cut short")
        values = struct.unpack_from(fmt, data, at)
        at += size
        return values

    def count(element_bytes, limit):
        (n,) = take("<I")
        if n > limit or n > (len(data) - at) // element_bytes:
            raise ValueError("a count is too large or cut short")
        return n

    # Arrays, not lists of numbers: an 8 MB ghost stays near its own size in memory.
    def items(code, n):
        nonlocal at
        values = array.array(code)
        values.frombytes(memoryview(data)[at:at + n * values.itemsize])
        if sys.byteorder == "big":
            values.byteswap()
        at += n * values.itemsize
        return values

    try:
        (version,) = take("<I")
        if version != GHOST_VERSION:
            return "invalid version %d" % version
        actions = items("H", 2 * count(4, MAX_ACTIONS))
        action_count = len(actions) // 2
        ticks = items("I", count(4, MAX_TICKS))
        creations = items("H", count(2, action_count))
        states = items("f", 7 * count(28, action_count))
        if not all(map(math.isfinite, states)):
            return "an object state is not a finite number"
        names = 0
        for _ in range(count(5, len(creations))):
            (length,) = take("<I")
            if length == 0 or length > len(data) - at or length > MAX_NAME_BYTES:
                return "a name is cut short or too long"
            name = data[at:at + length]
            if name[-1] != 0 or 0 in name[:-1]:
                return "a name lacks its NUL or holds one inside"
            at += length
            names += 1
        if at != len(data):
            return "bytes follow the names"
    except ValueError as error:
        return str(error)

    previous = 0
    for end in ticks:
        if end < previous or end > action_count:
            return "a tick end lies outside the actions"
        previous = end
    if any(index >= names for index in creations):
        return "a creation name index lies beyond the names"
    live, free, creates, updates = [], [], 0, 0
    for kind, slot in zip(actions[0::2], actions[1::2]):
        if kind == 0:
            if slot != (free[-1] if free else len(live)):
                return "a create action breaks the slot order"
            creates += 1
            if creates > MAX_CREATES or (not free and len(live) == MAX_LIVE_OBJECTS):
                return "too many objects"
            if free:
                free.pop()
                live[slot] = True
            else:
                live.append(True)
        elif kind == 1:
            if slot >= len(live) or not live[slot]:
                return "a destroy action names a slot without an object"
            live[slot] = False
            free.append(slot)
        elif kind in (2, 3, 4):
            if slot >= len(live):
                return "an action names a slot never handed out"
            updates += kind == 2
        else:
            return "an action of an unknown type"
    if creates != len(creations):
        return "the create actions and the creation name indices differ in number"
    if updates * 7 != len(states):
        return "the update actions and the object states differ in number"
    return None


def plain_file_name(text):
    return 0 < len(text) <= 255 and text not in (".", "..") and not any(c in text for c in "/\\") and \
        printable(text)


def printable(text):
    # A reply is XML: a control character would make it unreadable, and the game sends none.
    return not CONTROL.search(text)


def element(tag, name, text=None, value=None):
    attributes = " name=%s" % quoteattr(name)
    if value is not None:
        return "<%s%s value=%s />" % (tag, attributes, quoteattr(str(value)))
    return "<%s%s>%s</%s>" % (tag, attributes, escape(text), tag)


def data_map(children, root="Reply", attributes=""):
    return '<?xml version="1.0" ?>\n<%s%s>%s</%s>\n' % (root, attributes, "".join(children), root)


def refusal(reason):
    return data_map([element("Boolean", "was_successful", value=0), element("String", "desc", reason)])


class RequestTooLarge(Exception):
    pass


class FormError(Exception):
    pass


class RequestReader(io.RawIOBase):
    """The connection's bytes, each request within its deadline and its allowance of bytes.

    The deadline holds for the whole request, however the client spreads its bytes."""

    def __init__(self, connection):
        super().__init__()
        self.connection = connection
        self.deadline = 0.0
        self.allowance = 0

    def readable(self):
        return True

    def start(self):
        self.deadline = time.monotonic() + REQUEST_SECONDS
        self.allowance = HEADER_BYTES

    def extend(self, seconds, allowance):
        self.deadline += seconds
        self.allowance += allowance

    def readinto(self, buffer):
        left = self.deadline - time.monotonic()
        if left <= 0:
            raise TimeoutError("the request did not arrive in time")
        if self.allowance <= 0:
            raise RequestTooLarge()
        self.connection.settimeout(left)
        got = self.connection.recv_into(buffer, min(len(buffer), self.allowance))
        self.allowance -= got
        return got


class FormReader:
    """A multipart form read part by part from the request, never whole into memory."""

    def __init__(self, rfile, length, boundary):
        self.rfile = rfile
        self.left = length
        self.delimiter = b"\r\n--" + boundary
        # The first delimiter lacks the line break the others have.
        self.buffer = bytearray(b"\r\n")

    def fill(self):
        if not self.left:
            raise FormError("The upload is cut short.")
        chunk = self.rfile.read(min(READ_CHUNK, self.left))
        if not chunk:
            raise ConnectionAbortedError("the client left mid-upload")
        self.left -= len(chunk)
        self.buffer += chunk

    def take(self, size):
        while len(self.buffer) < size:
            self.fill()
        piece = bytes(self.buffer[:size])
        del self.buffer[:size]
        return piece

    def until(self, mark, limit, sink):
        """Hands sink the bytes before mark and drops mark; more than limit bytes is an error."""
        held = 0
        while True:
            found = self.buffer.find(mark)
            end = found if found >= 0 else max(0, len(self.buffer) - len(mark) + 1)
            held += end
            if held > limit:
                raise FormError("A part of the upload is too large.")
            sink(bytes(self.buffer[:end]))
            del self.buffer[:end]
            if found >= 0:
                del self.buffer[:len(mark)]
                return
            self.fill()

    def drain(self):
        self.buffer.clear()
        while self.left:
            self.fill()
            self.buffer.clear()

    def read(self, ghost_file):
        """The form's text fields; the ghost goes to ghost_file."""
        fields, names = {}, set()
        if self.take(len(self.delimiter)) != self.delimiter:
            raise FormError("The upload is not the game's form.")
        while True:
            after = self.take(2)
            if after == b"--":
                self.drain()
                return fields
            if after != b"\r\n":
                raise FormError("The upload is not the game's form.")
            header = bytearray()
            self.until(b"\r\n\r\n", PART_HEADER_BYTES, header.extend)
            message = email.parser.BytesHeaderParser(policy=email.policy.HTTP).parsebytes(bytes(header) + b"\r\n")
            name = message.get_param("name", header="content-disposition")
            if name in names or (name not in FORM_FIELDS and name != GHOST_FIELD):
                raise FormError("The upload holds a part the game does not send.")
            names.add(name)
            if name == GHOST_FIELD:
                self.until(self.delimiter, MAX_GHOST_BYTES, ghost_file.write)
            else:
                value = bytearray()
                self.until(self.delimiter, FIELD_BYTES, value.extend)
                fields[name] = bytes(value)


class UploadLimit:
    """How many uploads each client address may start within a minute."""

    def __init__(self, per_minute):
        self.per_minute = per_minute
        self.lock = threading.Lock()
        self.recent = {}

    def allow(self, address):
        now = time.monotonic()
        with self.lock:
            for gone in [key for key, times in self.recent.items() if now - times[-1] >= 60]:
                del self.recent[gone]
            times = self.recent.setdefault(address, collections.deque())
            while times and now - times[0] >= 60:
                times.popleft()
            if len(times) >= self.per_minute:
                return False
            times.append(now)
            return True


# The ranking of each table style; a level and friend group keeps the rows that make either.
RANKINGS = {True: "time ASC, id ASC", False: "score DESC, biggest_trick DESC, time ASC, id ASC"}
KEPT_ROWS = (
    "SELECT id FROM (SELECT id, ROW_NUMBER() OVER (PARTITION BY level, friend_group ORDER BY %s) AS by_time,"
    " ROW_NUMBER() OVER (PARTITION BY level, friend_group ORDER BY %s) AS by_score FROM scores {where})"
    " WHERE by_time <= %d OR by_score <= %d" % (RANKINGS[True], RANKINGS[False], TABLE_ROWS, TABLE_ROWS))


class ScoreStore:
    def __init__(self, path):
        self.path = path
        self.lock = threading.Lock()
        self.db = sqlite3.connect(path, check_same_thread=False)
        # Ghost downloads read on connections of their own while uploads write.
        self.db.execute("PRAGMA journal_mode=WAL")
        self.db.execute(
            "CREATE TABLE IF NOT EXISTS scores (id INTEGER PRIMARY KEY AUTOINCREMENT, level TEXT NOT NULL,"
            " level_name TEXT NOT NULL, friend_group TEXT NOT NULL, initials TEXT NOT NULL,"
            " time REAL NOT NULL, score INTEGER NOT NULL, biggest_trick INTEGER NOT NULL,"
            " uuid TEXT NOT NULL, date TEXT NOT NULL, ghost BLOB NOT NULL)")
        self.db.execute("CREATE INDEX IF NOT EXISTS scores_level ON scores (level, friend_group)")
        with self.db:
            self.db.execute("DELETE FROM scores WHERE id NOT IN (%s)" % KEPT_ROWS.format(where=""))

    def add(self, row):
        """The new row's id; only the rows a table can show stay, with their ghosts."""
        level, group = row[0], row[2]
        with self.lock, self.db:
            cursor = self.db.execute(
                "INSERT INTO scores (level, level_name, friend_group, initials, time, score, biggest_trick,"
                " uuid, date, ghost) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", row)
            where = "WHERE level = ? AND friend_group = ?"
            self.db.execute("DELETE FROM scores %s AND id NOT IN (%s)" % (where, KEPT_ROWS.format(where=where)),
                            (level, group, level, group))
            return cursor.lastrowid

    def table(self, level, friend_group, time_ranked):
        with self.lock:
            return self.db.execute(
                "SELECT id, initials, time, score, biggest_trick, date FROM scores"
                " WHERE level = ? AND friend_group = ? ORDER BY " + RANKINGS[time_ranked] + " LIMIT ?",
                (level, friend_group, TABLE_ROWS)).fetchall()

    def open_ghost(self, score_id):
        """A read-only handle on the ghost, which stays whole while it is open; None when there is none."""
        db = sqlite3.connect(self.path, check_same_thread=False)
        try:
            # A ghost is read once, front to back: a page cache per download would only hold memory.
            db.execute("PRAGMA cache_size=16")
            return db, db.blobopen("scores", "ghost", score_id, readonly=True)
        except sqlite3.Error:
            db.close()
            return None


class Handler(BaseHTTPRequestHandler):
    server_version = "TarvicScoreServer/1"
    protocol_version = "HTTP/1.1"
    timeout = REQUEST_SECONDS

    def setup(self):
        super().setup()
        self.rfile.close()
        self.reader = RequestReader(self.connection)
        self.rfile = io.BufferedReader(self.reader)

    def handle(self):
        try:
            super().handle()
        except (OSError, RequestTooLarge):
            # A client that leaves, or sends more than a request may hold, just loses its connection.
            pass

    def handle_one_request(self):
        self.reader.start()
        self.continue_expected = False
        super().handle_one_request()

    def handle_expect_100(self):
        # "Continue" only once the upload is taken: a refused client need not send its body.
        self.continue_expected = True
        return True

    def linger(self):
        try:
            self.connection.shutdown(socket.SHUT_WR)
            buffer = bytearray(READ_CHUNK)
            end = time.monotonic() + LINGER_SECONDS
            while end > time.monotonic():
                self.connection.settimeout(end - time.monotonic())
                if not self.connection.recv_into(buffer):
                    break
        except OSError:
            pass

    def log_message(self, format, *args):
        # Addresses carry the player's id: the log names only the path.
        path = urllib.parse.urlsplit(getattr(self, "path", "")).path
        sys.stderr.write("%s %s\n" % (getattr(self, "command", None) or "-", path))

    def send_body(self, body, seconds):
        self.connection.settimeout(seconds)
        self.wfile.write(body)

    def reply(self, body, status=200, content_type="text/xml; charset=utf-8", close=False):
        if isinstance(body, str):
            body = body.encode("utf-8")
        self.connection.settimeout(REQUEST_SECONDS)
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        if close:
            self.send_header("Connection", "close")
        self.end_headers()
        self.send_body(body, REQUEST_SECONDS)
        if close:
            self.linger()

    def refuse(self, reason, status=200, close=False):
        self.reply(refusal(reason), status, close=close)

    def has_body(self):
        return "Transfer-Encoding" in self.headers or self.headers.get("Content-Length", "0").strip() != "0"

    def query(self):
        try:
            return dict(urllib.parse.parse_qsl(urllib.parse.urlsplit(self.path).query, keep_blank_values=True,
                                               errors="strict", max_num_fields=QUERY_FIELDS))
        except ValueError:
            return None

    def do_GET(self):
        # A body is never read, so the connection ends before it could pass as the next request.
        if self.has_body():
            self.reply("A request for a page carries no body\n", 400, "text/plain", close=True)
            return
        path, query = urllib.parse.urlsplit(self.path).path, self.query()
        if query is None:
            self.reply("Malformed query\n", 400, "text/plain")
        elif path == "/game_conn/upcheck.php":
            self.update_check(query)
        elif path == "/game_conn/score_get.php":
            self.score_table(query)
        elif path == "/game_conn/ghost_get.php":
            self.ghost(query)
        else:
            self.reply("Not found\n", 404, "text/plain")

    def do_POST(self):
        if urllib.parse.urlsplit(self.path).path != "/game_conn/score_upload_with_ghost.php":
            self.reply("Not found\n", 404, "text/plain", close=self.has_body())
            return
        length = self.headers.get("Content-Length", "")
        boundary = self.headers.get_boundary() or ""
        # Every refusal before the body is read ends the connection, so the body is never taken
        # for a request.
        if "Transfer-Encoding" in self.headers or not DECIMAL.fullmatch(length) or int(length) > MAX_UPLOAD_BYTES:
            self.reply("Upload too large or without its length\n", 413, "text/plain", close=True)
        elif self.headers.get_content_type() != "multipart/form-data" or not BOUNDARY.fullmatch(boundary):
            self.refuse("The upload is not the game's form.", close=True)
        elif not self.server.upload_limit.allow(self.client_address[0]):
            self.refuse("Too many uploads from your address: wait a minute.", 429, close=True)
        elif not self.server.upload_slots.acquire(blocking=False):
            self.refuse("The server is busy: try again in a minute.", 503, close=True)
        else:
            try:
                self.receive_upload(int(length), boundary.encode("ascii"))
            finally:
                self.server.upload_slots.release()

    def receive_upload(self, length, boundary):
        # The upload's time grows with its size, down to a floor on the client's rate.
        self.reader.extend(length / UPLOAD_BYTES_PER_SECOND, length)
        if self.continue_expected:
            self.send_response_only(100)
            self.end_headers()
        with tempfile.TemporaryFile(dir=self.server.spool_folder) as ghost_file:
            try:
                fields = FormReader(self.rfile, length, boundary).read(ghost_file)
            except FormError as error:
                self.refuse(str(error), close=True)
                return
            reason, row = self.upload_row(fields)
            if reason:
                self.refuse(reason)
                return
            # Checking and storing hold the ghost in memory: a few at a time.
            with self.server.ghost_checks:
                ghost_file.seek(0)
                ghost = ghost_file.read()
                if not ghost or check_ghost(ghost) is not None:
                    reason = "The ghost is missing or not a valid ghost file."
                else:
                    score_id = self.server.store.add(row + (ghost,))
                del ghost
        if reason:
            self.refuse(reason)
        else:
            self.reply(data_map([element("Boolean", "was_successful", value=1),
                                 element("Integer", "new_score_id", value=score_id)]))

    def update_check(self, query):
        latest = self.server.options.latest_version
        children = []
        if query.get("base_version", "") != latest:
            children.append(element("Boolean", "UpgradeAvailable", value=1))
            children.append(element("String", "Description", "Tarvic %s is out." % latest))
            children.append(element("String", "TargetVersion", latest))
        else:
            children.append(element("Boolean", "UpgradeAvailable", value=0))
            children.append(element("String", "Description", "Your game is up to date."))
        if self.server.options.motd:
            children.append(element("String", "motd", self.server.options.motd))
        for number, (address, name) in enumerate(self.server.options.link or [], 1):
            children.append(element("String", "link%d" % number, address))
            children.append(element("String", "link%dName" % number, name))
        self.reply(data_map(children, "UpdateInfo"))

    def score_table(self, query):
        level = query.get("lsi", "")
        if not plain_file_name(level):
            self.reply("No such level\n", 404, "text/plain")
            return
        time_ranked = query.get("itb") == "1"
        rows = self.server.store.table(level, query.get("fgsi", ""), time_ranked)
        children = [element("String", "level_id", level), element("Integer", "category", value=5)]
        style = ' version="1" style="%d"' % (1 if time_ranked else 6)
        for score_id, initials, time_taken, score, trick, date in rows:
            row = "<Score>%s</Score>" % "".join([
                element("String", "initials", initials), element("Float", "time", value="%.6f" % time_taken),
                element("Integer", "score", value=score), element("Integer", "biggest_trick", value=trick),
                element("String", "date", date), element("Integer", "score_id", value=score_id)])
            if len(data_map(children + [row], "ScoreSet", style).encode("utf-8")) > MAX_REPLY_BYTES:
                break
            children.append(row)
        self.reply(data_map(children, "ScoreSet", style))

    def ghost(self, query):
        score_id = query.get("score_id", "")
        found = DECIMAL.fullmatch(score_id) and int(score_id) <= MAX_SCORE_ID and \
            self.server.store.open_ghost(int(score_id))
        if not found:
            self.reply("No such ghost\n", 404, "text/plain")
            return
        db, blob = found
        try:
            size = len(blob)
            self.connection.settimeout(REQUEST_SECONDS)
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(size))
            self.end_headers()
            # Sent in pieces, the whole within a time that grows with its size.
            deadline = time.monotonic() + REQUEST_SECONDS + size / UPLOAD_BYTES_PER_SECOND
            while True:
                piece = blob.read(READ_CHUNK)
                if not piece:
                    break
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError("the ghost was not taken in time")
                self.send_body(piece, left)
        finally:
            blob.close()
            db.close()

    def upload_row(self, fields):
        """The refusal's reason and None, or None and the row without its ghost."""
        try:
            text = {name: urllib.parse.unquote(fields[name].decode("ascii"), errors="strict")
                    for name in FORM_FIELDS}
        except (KeyError, UnicodeDecodeError):
            return "The upload lacks a field or holds one the game would not send.", None
        level, level_name, group = text["lsi"], text["ldn"], text["fgsi"]
        initials, unique_id = text["ui"], text["uuid"]
        if not TIME.fullmatch(text["t"]) or not INTEGER.fullmatch(text["s"]) or \
                not INTEGER.fullmatch(text["bt"]) or text["d"] != "0":
            return "The upload lacks a field or holds a malformed number.", None
        time_taken, score, trick = float(text["t"]), int(text["s"]), int(text["bt"])
        if not plain_file_name(level) or not 0 < len(level_name) <= 255 or not 0 < len(group) <= 64 or \
                not printable(level_name) or not printable(group):
            return "The level or friend group is not valid.", None
        if not INITIALS.fullmatch(initials):
            return "Initials are one to three letters A to Z or _.", None
        if not UNIQUE_ID.fullmatch(unique_id):
            return "The player's id is not valid.", None
        if not MIN_TIME <= time_taken < MAX_TIME or not 0 <= score <= MAX_SCORE or not 0 <= trick <= MAX_SCORE:
            return "The time or score is out of range.", None
        today = datetime.date.today()
        date = "%d-%s-%02d" % (today.year, MONTHS[today.month - 1], today.day)
        return None, (level, level_name, group, initials, time_taken, score, trick, unique_id, date)


class ScoreServer(ThreadingHTTPServer):
    request_queue_size = 64

    def __init__(self, options):
        super().__init__((options.host, options.port), Handler)
        self.options = options
        self.store = ScoreStore(options.db)
        self.spool_folder = os.path.dirname(os.path.abspath(options.db))
        self.connections = threading.BoundedSemaphore(options.max_connections)
        self.upload_slots = threading.BoundedSemaphore(UPLOAD_SLOTS)
        self.ghost_checks = threading.BoundedSemaphore(GHOST_CHECKS)
        self.upload_limit = UploadLimit(options.uploads_per_minute)

    def process_request(self, request, client_address):
        if not self.connections.acquire(blocking=False):
            try:
                request.settimeout(1)
                request.sendall(BUSY_REPLY)
            except OSError:
                pass
            self.shutdown_request(request)
            return
        super().process_request(request, client_address)

    def process_request_thread(self, request, client_address):
        try:
            super().process_request_thread(request, client_address)
        finally:
            self.connections.release()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--host", default="127.0.0.1", help="address to listen on (default 127.0.0.1)")
    parser.add_argument("--port", type=int, default=8642, help="port to listen on; 0 picks a free one")
    parser.add_argument("--db", default="tarvic_scores.sqlite", help="the SQLite file of tables and ghosts")
    parser.add_argument("--latest-version", default=PROTOCOL_VERSION,
                        help="games of another version are told an update is available")
    parser.add_argument("--motd", default="", help="message of the day on the main menu")
    parser.add_argument("--link", nargs=2, action="append", metavar=("ADDRESS", "NAME"),
                        help="a link under the message of the day (up to three)")
    parser.add_argument("--max-connections", type=int, default=64,
                        help="connections served at once; more are told the server is busy (default 64)")
    parser.add_argument("--uploads-per-minute", type=int, default=10,
                        help="uploads one client address may start in a minute (default 10)")
    options = parser.parse_args()
    if sys.version_info < (3, 11):
        parser.error("Python 3.11 or later is needed, for reading ghosts from the database in pieces")
    if options.link and len(options.link) > 3:
        parser.error("at most three links")
    if options.max_connections < 1 or options.uploads_per_minute < 1:
        parser.error("the limits are at least 1")

    server = ScoreServer(options)
    print("tarvic score server listening on %s:%d" % server.server_address[:2], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
