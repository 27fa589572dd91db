#!/usr/bin/python3
"""Tarvic's score server: online score tables and ghosts for a group of players.

It answers the game's four requests under "game_conn/" (the update check, a level's score
table, a ghost, and the upload of a score with its ghost) and keeps everything in one SQLite
file. It runs on Debian's Python with its aiohttp (package python3-aiohttp):

    /usr/bin/python3 server/tarvic_score_server.py --port 8642 --db tarvic_scores.sqlite

Point "UrlBase" in the game's config/tarvic.ini at it ("http://HOST:PORT/"). The player's
unique id is the only identity: anyone who can reach the server can post under any id, so run
it for players who trust each other, and behind an HTTPS proxy when it leaves the local network.
"""

import argparse
import inspect
import os
import sys

CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
INSTALL = "install Debian's python3-aiohttp (scripts/install-deps.sh) and start the server with /usr/bin/python3"


def require_aiohttp():
    """aiohttp as Debian 12 ships it with its security updates: the upload's part headers are
    bounded from 3.8.4-1+deb12u2 on."""
    try:
        import aiohttp
    except ImportError:
        sys.exit("tarvic score server: the Python package aiohttp is missing for %s: %s" % (sys.executable, INSTALL))
    if "max_headers" not in inspect.signature(aiohttp.MultipartReader).parameters:
        sys.exit("tarvic score server: aiohttp %s for %s does not bound an upload's part headers: %s, "
                 "3.8.4-1+deb12u2 or later" % (aiohttp.__version__, sys.executable, INSTALL))
    from aiohttp import web_protocol
    from score_server.handler_internals import HandlerInternals
    missing = HandlerInternals.missing(web_protocol.RequestHandler)
    if missing:
        sys.exit("tarvic score server: aiohttp %s for %s has no %s in its request handler, which the server "
                 "reads: %s, 3.8.4-1+deb12u2" % (aiohttp.__version__, sys.executable, ", ".join(missing), INSTALL))


def options():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--host", default="127.0.0.1", help="address to listen on (default 127.0.0.1)")
    parser.add_argument("--port", type=int, default=8642, help="port to listen on; 0 picks a free one")
    parser.add_argument("--db", default="tarvic_scores.sqlite", help="the SQLite file of tables and ghosts")
    parser.add_argument("--content", default=CONTENT,
                        help="the game's data tree: its level sets and the blueprints a replay makes"
                             " (default: content/ beside this folder)")
    parser.add_argument("--latest-version", default="2012_12_21",
                        help="games of another version are told an update is available")
    parser.add_argument("--motd", default="", help="message of the day on the main menu")
    parser.add_argument("--link", nargs=2, action="append", metavar=("ADDRESS", "NAME"),
                        help="a link under the message of the day (up to three)")
    parser.add_argument("--max-connections", type=int, default=256,
                        help="connections served at once; more are told the server is busy (default 256, lowered to"
                             " what the open-file limit leaves room for)")
    parser.add_argument("--connections-per-address", type=int, default=8,
                        help="connections one client address may hold, half of them uploads (default 8)")
    parser.add_argument("--uploads-per-minute", type=int, default=10,
                        help="uploads one client address may start in a minute (default 10)")
    parser.add_argument("--rows-per-address", type=int, default=3,
                        help="rows of one client address a table shows, of its ten (default 3)")
    parser.add_argument("--max-disk-mb", type=int, default=1024,
                        help="megabytes the database and its log may take, at least 64 (default 1024)")
    parsed = parser.parse_args()
    if parsed.link and len(parsed.link) > 3:
        parser.error("at most three links")
    if min(parsed.max_connections, parsed.connections_per_address, parsed.uploads_per_minute,
           parsed.rows_per_address) < 1:
        parser.error("the limits are at least 1")
    if parsed.max_disk_mb < 64:
        parser.error("--max-disk-mb is at least 64")
    return parsed


def main():
    if sys.version_info < (3, 11):
        sys.exit("tarvic score server: Python 3.11 or later is needed, for reading ghosts from the database in "
                 "pieces: %s" % INSTALL)
    settings = options()
    require_aiohttp()
    from score_server.content import ContentError, read_content
    from score_server.site import run
    from score_server.store import StoreError
    try:
        content = read_content(settings.content)
        run(settings, content)
    except (ContentError, StoreError) as error:
        sys.exit("tarvic score server: %s" % error)


if __name__ == "__main__":
    main()
