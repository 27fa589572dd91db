"""Tables and ghosts in one SQLite file that, with its log, stays within its share of the disk.

Of each level and friend group only the rows its two tables can show are kept, with their
ghosts: the ten best by time and the ten best by score, counting each player's best row alone
and of each address its few best. An address is kept as a keyed hash whose key lives
only as long as the process, so the file names no address.

Writes run on one thread; reads on threads of their own, each in a short read of its own, so no
reader keeps an old snapshot that the log must hold while a client drains it."""

import hashlib
import os
import pathlib
import secrets
import sqlite3
import threading

TABLE_ROWS = 10
# The log's bound: SQLite checkpoints it as it grows, and before an upload that would take it
# past this it is checkpointed and emptied, or the upload waits for another time.
WAL_BYTES = 24 * 1024 * 1024
# What a row takes beside its ghost's pages: its record, index entries, free-list pages.
ROW_BYTES = 64 * 1024
READ_CHUNK = 64 * 1024

# The ranking of each table style; a level and friend group keeps the rows that make either.
RANKINGS = {True: "time ASC, id ASC", False: "score DESC, biggest_trick DESC, time ASC, id ASC"}
RANKED_COLUMNS = "id, level, friend_group, time, score, biggest_trick"


def eligible(order, scope, address_rows):
    """The rows that may take a place in a ranking, with their place in their table."""
    return (
        "SELECT id, ROW_NUMBER() OVER (PARTITION BY level, friend_group ORDER BY {order}) AS place"
        " FROM (SELECT {columns}, ROW_NUMBER() OVER (PARTITION BY level, friend_group,"
        " COALESCE(address, id) ORDER BY {order}) AS of_address"
        " FROM (SELECT {columns}, address, ROW_NUMBER() OVER (PARTITION BY level, friend_group, uuid"
        " ORDER BY {order}) AS of_player FROM scores LEFT JOIN addresses USING (id) {scope})"
        " WHERE of_player = 1)"
        " WHERE of_address <= {rows}").format(order=order, columns=RANKED_COLUMNS, scope=scope, rows=address_rows)


def kept(scope, address_rows):
    return " UNION ".join("SELECT id FROM (%s) WHERE place <= %d" % (eligible(order, scope, address_rows), TABLE_ROWS)
                          for order in RANKINGS.values())


TABLE_SCOPE = "WHERE level = ? AND friend_group = ?"


class StoreError(Exception):
    pass


class NoRoom(Exception):
    pass


class Busy(Exception):
    pass


class ScoreStore:
    def __init__(self, path, max_bytes, shipped_levels, address_rows):
        self.path = path
        self.shipped_levels = shipped_levels
        self.address_rows = address_rows
        self.address_key = secrets.token_bytes(32)
        self.readers = threading.local()
        self.db = sqlite3.connect(path, isolation_level=None, check_same_thread=False)
        self.db.execute("PRAGMA journal_mode=WAL")
        self.db.execute("PRAGMA busy_timeout=2000")
        self.db.execute(
            "CREATE TABLE IF NOT EXISTS scores (id INTEGER PRIMARY KEY AUTOINCREMENT, level TEXT NOT NULL,"
            " level_name TEXT NOT NULL, friend_group TEXT NOT NULL, initials TEXT NOT NULL,"
            " time REAL NOT NULL, score INTEGER NOT NULL, biggest_trick INTEGER NOT NULL,"
            " uuid TEXT NOT NULL, date TEXT NOT NULL, ghost BLOB NOT NULL)")
        self.db.execute("CREATE INDEX IF NOT EXISTS scores_level ON scores (level, friend_group)")
        # A table of their own, so that the ghost stays the row's last column: SQLite writes a
        # last column of zeros in place, any other it builds whole in memory first. Rows stored
        # before addresses were kept have none, and count each as an address of its own.
        self.db.execute("CREATE TABLE IF NOT EXISTS addresses (id INTEGER PRIMARY KEY, address BLOB NOT NULL)")
        self.db.execute("CREATE TRIGGER IF NOT EXISTS forget_address AFTER DELETE ON scores"
                        " BEGIN DELETE FROM addresses WHERE id = old.id; END")
        self.db.execute("CREATE TEMP TABLE shipped (level TEXT PRIMARY KEY)")
        self.db.executemany("INSERT INTO shipped VALUES (?)", [(level,) for level in shipped_levels])

        self.page_size = self.pragma("page_size")
        self.cap = max_bytes - WAL_BYTES
        if self.pragma("page_count") * self.page_size > self.cap:
            raise StoreError("the database %s takes %d MB, more than the %d MB --max-disk-mb leaves it"
                             % (path, self.pragma("page_count") * self.page_size >> 20, self.cap >> 20))
        # The last guard: past this SQLite refuses to grow the file.
        self.db.execute("PRAGMA max_page_count=%d" % (self.cap // self.page_size))
        self.db.execute("BEGIN IMMEDIATE")
        self.db.execute("DELETE FROM scores WHERE id NOT IN (%s)" % kept("", address_rows))
        self.db.execute("COMMIT")
        self.db.execute("PRAGMA wal_checkpoint(TRUNCATE)")

    def pragma(self, name):
        return self.db.execute("PRAGMA " + name).fetchone()[0]

    def address_token(self, key):
        return hashlib.blake2s(key.encode(), key=self.address_key, digest_size=16).digest()

    def reader(self):
        db = getattr(self.readers, "db", None)
        if db is None:
            uri = pathlib.Path(self.path).absolute().as_uri() + "?mode=ro"
            db = self.readers.db = sqlite3.connect(uri, uri=True, check_same_thread=False)
        return db

    def used_bytes(self):
        return (self.pragma("page_count") - self.pragma("freelist_count")) * self.page_size

    def wal_bytes(self):
        try:
            return os.path.getsize(self.path + "-wal")
        except OSError:
            return 0

    def add(self, row, address, ghost_file, ghost_size):
        """The new row's id, or 0 when its tables have no place for it; only the rows a table can
        show stay, with their ghosts. NoRoom when the disk has none for the ghost, Busy when the
        log cannot be emptied for it."""
        need = ghost_size + ROW_BYTES
        if self.wal_bytes() + 2 * need > WAL_BYTES:
            self.db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
            if self.wal_bytes() + 2 * need > WAL_BYTES:
                raise Busy()
        level, group = row[0], row[2]
        self.db.execute("BEGIN IMMEDIATE")
        try:
            self.make_room(level, group, need)
            new_id = self.db.execute(
                "INSERT INTO scores (level, level_name, friend_group, initials, time, score, biggest_trick,"
                " uuid, date, ghost) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, zeroblob(?))", row + (ghost_size,)).lastrowid
            self.db.execute("INSERT INTO addresses VALUES (?, ?)", (new_id, address))
            # Written from the spooled file in pieces, so the ghost is never whole in memory twice.
            with self.db.blobopen("scores", "ghost", new_id) as blob:
                ghost_file.seek(0)
                while piece := ghost_file.read(READ_CHUNK):
                    blob.write(piece)
            self.db.execute("DELETE FROM scores %s AND id NOT IN (%s)"
                            % (TABLE_SCOPE, kept(TABLE_SCOPE, self.address_rows)), (level, group) * 3)
            stays = self.db.execute("SELECT 1 FROM scores WHERE id = ?", (new_id,)).fetchone()
            self.db.execute("COMMIT")
        except sqlite3.OperationalError as error:
            self.rollback()
            if error.sqlite_errorcode == sqlite3.SQLITE_FULL:
                raise NoRoom() from error
            raise
        except BaseException:
            self.rollback()
            raise
        return new_id if stays else 0

    def rollback(self):
        if self.db.in_transaction:
            self.db.execute("ROLLBACK")

    def make_room(self, level, group, need):
        """Deletes whole tables until the ghost fits: tables of levels the game does not ship
        first, then those the fewest addresses posted to, then the longest unposted. An upload
        to a level the game does not ship takes room from such levels alone."""
        shipped = level in self.shipped_levels
        while self.used_bytes() + need > self.cap:
            victim = self.db.execute(
                "SELECT level, friend_group FROM scores LEFT JOIN addresses USING (id)"
                " WHERE NOT (level = ? AND friend_group = ?)"
                + ("" if shipped else " AND level NOT IN shipped") +
                " GROUP BY level, friend_group"
                " ORDER BY level IN shipped, COUNT(DISTINCT COALESCE(address, id)), MAX(id) LIMIT 1",
                (level, group)).fetchone()
            if victim is None:
                raise NoRoom()
            self.db.execute("DELETE FROM scores %s" % TABLE_SCOPE, victim)

    def table(self, level, friend_group, time_ranked):
        return self.reader().execute(
            "SELECT s.id, s.initials, s.time, s.score, s.biggest_trick, s.date FROM (%s) AS r"
            " JOIN scores AS s ON s.id = r.id WHERE r.place <= ? ORDER BY r.place"
            % eligible(RANKINGS[time_ranked], TABLE_SCOPE, self.address_rows),
            (level, friend_group, TABLE_ROWS)).fetchall()

    def ghost_size(self, score_id):
        found = self.reader().execute("SELECT length(ghost) FROM scores WHERE id = ?", (score_id,)).fetchone()
        return found[0] if found else None

    def ghost_piece(self, score_id, offset):
        """The ghost's bytes from offset on, a piece of them, each piece in a read of its own; None
        once the row is gone."""
        try:
            with self.reader().blobopen("scores", "ghost", score_id, readonly=True) as blob:
                blob.seek(offset)
                return blob.read(READ_CHUNK)
        except sqlite3.Error:
            return None
