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
import datetime
import email.parser
import email.policy
import math
import re
import sqlite3
import struct
import sys
import threading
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

    try:
        (version,) = take("<I")
        if version != GHOST_VERSION:
            return "invalid version %d" % version
        actions = [take("<HH") for _ in range(count(4, MAX_ACTIONS))]
        ticks = [take("<I")[0] for _ in range(count(4, MAX_TICKS))]
        creations = [take("<H")[0] for _ in range(count(2, len(actions)))]
        states = count(28, len(actions))
        for _ in range(states):
            if not all(math.isfinite(v) for v in take("<7f")):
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
        if end < previous or end > len(actions):
            return "a tick end lies outside the actions"
        previous = end
    if any(index >= names for index in creations):
        return "a creation name index lies beyond the names"
    live, free, creates, updates = [], [], 0, 0
    for kind, slot in actions:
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
    if updates != states:
        return "the update actions and the object states differ in number"
    return None


def plain_file_name(text):
    return 0 < len(text) <= 255 and text not in (".", "..") and not any(c in text for c in "/\\\0")


def element(tag, name, text=None, value=None):
    attributes = " name=%s" % quoteattr(name)
    if value is not None:
        return "<%s%s value=%s />" % (tag, attributes, quoteattr(str(value)))
    return "<%s%s>%s</%s>" % (tag, attributes, escape(text), tag)


def data_map(children, root="Reply", attributes=""):
    return '<?xml version="1.0" ?>\n<%s%s>%s</%s>\n' % (root, attributes, "".join(children), root)


class ScoreStore:
    def __init__(self, path):
        self.lock = threading.Lock()
        self.db = sqlite3.connect(path, check_same_thread=False)
        self.db.execute(
            "CREATE TABLE IF NOT EXISTS scores (id INTEGER PRIMARY KEY AUTOINCREMENT, level TEXT NOT NULL,"
            " level_name TEXT NOT NULL, friend_group TEXT NOT NULL, initials TEXT NOT NULL,"
            " time REAL NOT NULL, score INTEGER NOT NULL, biggest_trick INTEGER NOT NULL,"
            " uuid TEXT NOT NULL, date TEXT NOT NULL, ghost BLOB NOT NULL)")
        self.db.execute("CREATE INDEX IF NOT EXISTS scores_level ON scores (level, friend_group)")
        self.db.commit()

    def add(self, row):
        with self.lock, self.db:
            cursor = self.db.execute(
                "INSERT INTO scores (level, level_name, friend_group, initials, time, score, biggest_trick,"
                " uuid, date, ghost) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", row)
            return cursor.lastrowid

    def table(self, level, friend_group, time_ranked):
        order = "time ASC, id ASC" if time_ranked else "score DESC, biggest_trick DESC, time ASC, id ASC"
        with self.lock:
            return self.db.execute(
                "SELECT id, initials, time, score, biggest_trick, date FROM scores"
                " WHERE level = ? AND friend_group = ? ORDER BY " + order + " LIMIT ?",
                (level, friend_group, TABLE_ROWS)).fetchall()

    def ghost(self, score_id):
        with self.lock:
            row = self.db.execute("SELECT ghost FROM scores WHERE id = ?", (score_id,)).fetchone()
        return row[0] if row else None


class Handler(BaseHTTPRequestHandler):
    server_version = "TarvicScoreServer/1"
    protocol_version = "HTTP/1.1"
    # A client that stalls mid-request loses its connection instead of holding a thread.
    timeout = 30

    def log_message(self, format, *args):
        # Addresses carry the player's id: the log names only the path.
        sys.stderr.write("%s %s\n" % (self.command, urllib.parse.urlsplit(self.path).path))

    def reply(self, body, status=200, content_type="text/xml; charset=utf-8"):
        if isinstance(body, str):
            body = body.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def refuse(self, reason):
        self.reply(data_map([element("Boolean", "was_successful", value=0), element("String", "desc", reason)]))

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = dict(urllib.parse.parse_qsl(url.query, keep_blank_values=True))
        if url.path == "/game_conn/upcheck.php":
            self.update_check(query)
        elif url.path == "/game_conn/score_get.php":
            self.score_table(query)
        elif url.path == "/game_conn/ghost_get.php":
            self.ghost(query)
        else:
            self.reply("Not found\n", 404, "text/plain")

    def do_POST(self):
        if urllib.parse.urlsplit(self.path).path != "/game_conn/score_upload_with_ghost.php":
            self.reply("Not found\n", 404, "text/plain")
            return
        try:
            length = int(self.headers.get("Content-Length", ""))
        except ValueError:
            length = -1
        if length < 0 or length > MAX_UPLOAD_BYTES:
            self.close_connection = True
            self.reply("Upload too large or without its length\n", 413, "text/plain")
            return
        body = self.rfile.read(length)
        header = ("Content-Type: %s\r\n\r\n" % self.headers.get("Content-Type", "")).encode("latin-1")
        message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(header + body)
        fields, ghost = {}, None
        if message.is_multipart():
            for part in message.iter_parts():
                name = part.get_param("name", header="content-disposition")
                payload = part.get_payload(decode=True) or b""
                if name == "upload.TzGhostBin":
                    ghost = payload
                elif name:
                    fields[name] = urllib.parse.unquote(payload.decode("utf-8", "replace"))
        self.upload(fields, ghost)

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
        for score_id, initials, time, score, trick, date in rows:
            row = "<Score>%s</Score>" % "".join([
                element("String", "initials", initials), element("Float", "time", value="%.6f" % time),
                element("Integer", "score", value=score), element("Integer", "biggest_trick", value=trick),
                element("String", "date", date), element("Integer", "score_id", value=score_id)])
            if len(data_map(children + [row], "ScoreSet", style).encode("utf-8")) > MAX_REPLY_BYTES:
                break
            children.append(row)
        self.reply(data_map(children, "ScoreSet", style))

    def ghost(self, query):
        try:
            ghost = self.server.store.ghost(int(query.get("score_id", "")))
        except ValueError:
            ghost = None
        if ghost is None:
            self.reply("No such ghost\n", 404, "text/plain")
        else:
            self.reply(bytes(ghost), 200, "application/octet-stream")

    def upload(self, fields, ghost):
        try:
            level, level_name = fields["lsi"], fields["ldn"]
            group, initials, unique_id = fields["fgsi"], fields["ui"], fields["uuid"]
            time, score, trick = float(fields["t"]), int(fields["s"]), int(fields["bt"])
        except (KeyError, ValueError):
            self.refuse("The upload lacks a field or holds a malformed number.")
            return
        if not plain_file_name(level) or not 0 < len(level_name) <= 255 or not 0 < len(group) <= 64:
            self.refuse("The level or friend group is not valid.")
        elif not INITIALS.fullmatch(initials):
            self.refuse("Initials are one to three letters A to Z or _.")
        elif not UNIQUE_ID.fullmatch(unique_id):
            self.refuse("The player's id is not valid.")
        elif not (math.isfinite(time) and MIN_TIME <= time < MAX_TIME) or not 0 <= score <= MAX_SCORE or \
                not 0 <= trick <= MAX_SCORE:
            self.refuse("The time or score is out of range.")
        elif ghost is None or len(ghost) > MAX_GHOST_BYTES or check_ghost(ghost) is not None:
            self.refuse("The ghost is missing or not a valid ghost file.")
        else:
            today = datetime.date.today()
            date = "%d-%s-%02d" % (today.year, MONTHS[today.month - 1], today.day)
            score_id = self.server.store.add(
                (level, level_name, group, initials, time, score, trick, unique_id, date, ghost))
            self.reply(data_map([element("Boolean", "was_successful", value=1),
                                 element("Integer", "new_score_id", value=score_id)]))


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
    options = parser.parse_args()
    if options.link and len(options.link) > 3:
        parser.error("at most three links")

    server = ThreadingHTTPServer((options.host, options.port), Handler)
    server.options = options
    server.store = ScoreStore(options.db)
    print("tarvic score server listening on %s:%d" % server.server_address[:2], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
