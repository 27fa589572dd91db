"""The game's four requests under "game_conn/" on aiohttp, which frames HTTP, parses the upload's
form and keeps each connection; the limits of what a client holds come from connections.py."""

import asyncio
import concurrent.futures
import ctypes
import logging
import os
import signal
import sys
import tempfile
import urllib.parse
import warnings
from xml.sax.saxutils import escape, quoteattr

import aiohttp
from aiohttp import web
from aiohttp.helpers import parse_mimetype
from aiohttp.http_exceptions import HttpProcessingError

from .connections import LINGER_SECONDS, Peers
from .pace import Pace
from .form import BOUNDARY, DECIMAL, MAX_UPLOAD_BYTES, NOT_THE_FORM, FormError, plain_file_name, read_form, \
    upload_row
from .ghosts import GhostError, read_ghost, time_agrees
from .listener import Listener, descriptor_room
from .store import Busy, NoRoom, ScoreStore

# The game refuses a reply of 4096 bytes or more (ghosts aside).
MAX_REPLY_BYTES = 4095
# The game keeps score ids as 32-bit integers.
MAX_SCORE_ID = 2 ** 31 - 1
QUERY_FIELDS = 16
UPLOAD_PATH = "/game_conn/score_upload_with_ghost.php"
# Checking a ghost holds it in memory: one at a time, as the checks would share one processor
# anyway. The database is written by one thread and read by a few.
GHOST_CHECKS = 1
DATABASE_READERS = 4
# What a request's head may hold.
HEADER_LINE_BYTES = 8190
HEADERS = 32
SERVER_NAME = "TarvicScoreServer/2"
# glibc's malloc option of how many arenas its threads allocate from (mallopt's M_ARENA_MAX).
MALLOC_ARENAS = -8

log = logging.getLogger("tarvic")


def element(tag, name, text=None, value=None):
    attributes = " name=%s" % quoteattr(name)
    if value is not None:
        return "<%s%s value=%s />" % (tag, attributes, quoteattr(str(value)))
    return "<%s%s>%s</%s>" % (tag, attributes, escape(text), tag)


def data_map(children, root="Reply", attributes=""):
    return '<?xml version="1.0" ?>\n<%s%s>%s</%s>\n' % (root, attributes, "".join(children), root)


def refusal(reason):
    return data_map([element("Boolean", "was_successful", value=0), element("String", "desc", reason)])


def reply(body, status=200, content_type="text/xml", close=False):
    response = web.Response(body=body.encode("utf-8"), status=status, content_type=content_type, charset="utf-8")
    if close:
        response.force_close()
    return response


def text_reply(text, status, close=False):
    response = web.Response(text=text, status=status, content_type="text/plain")
    if close:
        response.force_close()
    return response


def refuse(reason, status=200, close=False):
    return reply(refusal(reason), status, close=close)


def one_line(text):
    return text.encode("unicode_escape").decode("ascii")


class OneLineFormatter(logging.Formatter):
    """Every report on one line, an error's with its message and no traceback: a malformed
    request, which aiohttp reports with its traceback, is one line of the log, and no client's
    bytes reach it as they came."""

    def format(self, record):
        error = record.exc_info[1] if record.exc_info else None
        if isinstance(error, HttpProcessingError):
            return one_line("%d malformed request: %s" % (error.code, error.message))
        if error is not None:
            return one_line("%s: %s: %s" % (record.getMessage(), type(error).__name__, error))
        return one_line(record.getMessage())


class Site:
    def __init__(self, options, content):
        self.options = options
        self.content = content
        self.peers = Peers(options)
        self.store = ScoreStore(options.db, options.max_disk_mb * 1024 * 1024, content.shipped_levels,
                                options.rows_per_address)
        self.spool_folder = os.path.dirname(os.path.abspath(options.db))
        self.writer = concurrent.futures.ThreadPoolExecutor(1, "store")
        self.checks = concurrent.futures.ThreadPoolExecutor(GHOST_CHECKS, "check")
        self.readers = concurrent.futures.ThreadPoolExecutor(DATABASE_READERS, "read")

    def application(self):
        app = web.Application(middlewares=[self.guarded])
        # "Continue" only once the upload is taken: a refused client need not send its body.
        app.router.add_route("*", "/{path:.*}", self.dispatch, expect_handler=self.no_continue)
        app.on_response_prepare.append(self.name_server)
        return app

    async def no_continue(self, request):
        pass

    async def name_server(self, request, response):
        response.headers["Server"] = SERVER_NAME

    def readable_requests(self, make_request):
        """Requests whose target names a host aiohttp cannot read ("http://xn--/") are made
        without it and answered 400."""
        def make(message, *args):
            try:
                return make_request(message, *args)
            except ValueError as error:
                request = make_request(message._replace(url=message.url.relative()), *args)
                request["malformed"] = error
                return request
        return make

    @web.middleware
    async def guarded(self, request, handler):
        """Marks the connection busy until its reply is written, and logs the request on one line
        without the client's address: what was sent, or that nothing was. Every reply keeps the
        pace of a ghost: a client that takes none of it, as one that sends request after request
        and reads nothing, is cut at the stall time instead of holding its connection."""
        guard = request["guard"] = self.peers.guard(request.transport)
        if guard is None:
            # Closed while the request waited to be handled.
            return text_reply("Request Timeout\n", 408, close=True)
        late = False

        def fell_behind():
            nonlocal late
            late = True
            guard.end(reset=True)

        guard.request_started()
        closes = True
        try:
            response = await self.answer(request, handler, guard)
            if guard.spent() or guard.leaving or (guard.half_closed and not guard.more_requests()):
                response.force_close()
            with guard.pace_reply(request.writer).watching(fell_behind):
                await response.prepare(request)
                await response.write_eof()
            closes = not response.keep_alive
            sent = ""
        except ConnectionError:
            sent = " not sent: the connection had ended"
        finally:
            guard.request_ended(closes)
        if late:
            sent = " not sent: the client did not take it"
        if "malformed" in request:
            self.peers.request_log.line(guard.key, "400", "400 malformed request: %s%s", request["malformed"], sent)
        else:
            self.peers.request_log.line(guard.key, str(response.status), "%d %s %s%s", response.status,
                                        request.method, request.rel_url.raw_path, sent)
        return response

    async def answer(self, request, handler, guard):
        if "malformed" in request:
            return text_reply("Bad Request\n", 400, close=True)
        # The site speaks HTTP alone: nothing after such a request is read.
        if request.method == "CONNECT" or request.message.upgrade:
            return text_reply("Bad Request\n", 400, close=True)
        try:
            return await handler(request)
        except web.HTTPException as refused:
            # The router's refusal of a target that is no path: "*", "host:port", "http://host".
            return text_reply("%s\n" % refused.reason, refused.status, close=request.body_exists)
        except (TimeoutError, ConnectionError):
            # A client that falls behind its pace, or leaves, loses its connection.
            guard.end(reset=True)
            return text_reply("Request Timeout\n", 408, close=True)
        except Exception:
            log.exception("500 %s %s", request.method, request.rel_url.raw_path)
            if request.writer.output_size:
                guard.end(reset=True)
            return text_reply("Internal error\n", 500, close=True)

    async def dispatch(self, request):
        path = request.rel_url.raw_path
        body = request.body_exists
        if request.method == "POST" and path == UPLOAD_PATH:
            return await self.upload(request)
        if request.method != "GET":
            return text_reply("Not found\n", 404, close=body)
        # A body is never read, so the connection ends before it could pass as the next request.
        if body:
            return text_reply("A request for a page carries no body\n", 400, close=True)
        try:
            query = dict(urllib.parse.parse_qsl(request.rel_url.raw_query_string, keep_blank_values=True,
                                                errors="strict", max_num_fields=QUERY_FIELDS))
        except ValueError:
            return text_reply("Malformed query\n", 400)
        if path == "/game_conn/upcheck.php":
            return self.update_check(query)
        if path == "/game_conn/score_get.php":
            return await self.score_table(query)
        if path == "/game_conn/ghost_get.php":
            return await self.ghost(request, query)
        return text_reply("Not found\n", 404)

    def update_check(self, query):
        latest = self.options.latest_version
        children = []
        if query.get("base_version", "") != latest:
            children.append(element("Boolean", "UpgradeAvailable", value=1))
            children.append(element("String", "Description", "Tarvic %s is out." % latest))
            children.append(element("String", "TargetVersion", latest))
        else:
            children.append(element("Boolean", "UpgradeAvailable", value=0))
            children.append(element("String", "Description", "Your game is up to date."))
        if self.options.motd:
            children.append(element("String", "motd", self.options.motd))
        for number, (address, name) in enumerate(self.options.link or [], 1):
            children.append(element("String", "link%d" % number, address))
            children.append(element("String", "link%dName" % number, name))
        return reply(data_map(children, "UpdateInfo"))

    async def score_table(self, query):
        level = query.get("lsi", "")
        if not plain_file_name(level):
            return text_reply("No such level\n", 404)
        time_ranked = query.get("itb") == "1"
        rows = await self.in_thread(self.readers, self.store.table, level, query.get("fgsi", ""), time_ranked)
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
        return reply(data_map(children, "ScoreSet", style))

    async def ghost(self, request, query):
        score_id = query.get("score_id", "")
        size = None
        if DECIMAL.fullmatch(score_id) and int(score_id) <= MAX_SCORE_ID:
            size = await self.in_thread(self.readers, self.store.ghost_size, int(score_id))
        if size is None:
            return text_reply("No such ghost\n", 404)
        response = web.StreamResponse(headers={"Content-Type": "application/octet-stream"})
        response.content_length = size
        guard = request["guard"]
        # The pace is that of the bytes the client has taken, and the reply ends only once it has
        # taken them all: until then the connection is not idle, and a client that falls behind is
        # cut rather than left to the system.
        pace = guard.pace_reply(request.writer)
        await pace.within(response.prepare(request))
        sent = 0
        while sent < size:
            piece = await self.in_thread(self.readers, self.store.ghost_piece, int(score_id), sent)
            if not piece:
                # Deleted while it was sent: the client sees a cut ghost and keeps its own.
                raise ConnectionResetError("the ghost is gone")
            await pace.within(response.write(piece))
            sent += len(piece)
        await pace.within(response.write_eof())
        await pace.drained(guard.untaken)
        return response

    async def upload(self, request):
        length = request.headers.get("Content-Length", "")
        mimetype = parse_mimetype(request.headers.get("Content-Type", ""))
        boundary = mimetype.parameters.get("boundary", "") if mimetype.type == "multipart" and \
            mimetype.subtype == "form-data" else ""
        key = request["guard"].key
        # Every refusal before the body is read ends the connection, so the body is never taken
        # for a request.
        if not DECIMAL.fullmatch(length) or int(length) > MAX_UPLOAD_BYTES:
            return text_reply("Upload too large or without its length\n", 413, close=True)
        if not boundary or not BOUNDARY.fullmatch(boundary):
            return refuse(NOT_THE_FORM, 400, close=True)
        # The game never compresses its upload, and a compressed body could inflate without bound.
        if request.headers.get("Content-Encoding", "identity").strip().lower() != "identity":
            return refuse("The upload must not be compressed.", 400, close=True)
        # A busy server's refusal does not count against the address's uploads: only those taken do.
        if not self.peers.take_upload_place(key):
            return refuse("The server is busy: try again in a minute.", 503, close=True)
        if not self.peers.upload_pace.allow(key):
            self.peers.give_upload_place(key)
            return refuse("Too many uploads from your address: wait a minute.", 429, close=True)
        try:
            if request.headers.get("Expect", "").lower() == "100-continue":
                await request.writer.write(b"HTTP/1.1 100 Continue\r\n\r\n")
            with tempfile.TemporaryFile(dir=self.spool_folder) as ghost_file:
                return await self.take_upload(request, key, ghost_file)
        finally:
            self.peers.give_upload_place(key)

    async def take_upload(self, request, key, ghost_file):
        try:
            fields = await read_form(request, ghost_file, Pace(lambda: request.content.total_bytes,
                                                               request["guard"].unread))
        except FormError as error:
            return refuse(str(error), 400, close=True)
        try:
            row = upload_row(fields)
            run = await self.in_thread(self.checks, self.check_ghost, ghost_file)
        except FormError as error:
            return refuse(str(error))
        if not time_agrees(run, row[4], row[0] in self.content.stunt_levels):
            return refuse("The time is shorter than the ghost's run.")
        try:
            score_id = await self.in_thread(self.writer, self.store.add, row, self.store.address_token(key),
                                            ghost_file, ghost_file.tell())
        except NoRoom:
            return refuse("The server has no room for this ghost.")
        except Busy:
            return refuse("The server is busy: try again in a minute.", 503)
        return reply(data_map([element("Boolean", "was_successful", value=1),
                               element("Integer", "new_score_id", value=score_id)]))

    def check_ghost(self, ghost_file):
        ghost_file.seek(0)
        try:
            return read_ghost(ghost_file.read(), self.content.replayable)
        except GhostError as error:
            raise FormError("The ghost is missing or not a valid ghost file.") from error
        finally:
            ghost_file.seek(0, os.SEEK_END)

    @staticmethod
    async def in_thread(pool, function, *args):
        return await asyncio.get_running_loop().run_in_executor(pool, function, *args)


async def serve(options, content):
    site = Site(options, content)
    runner = web.AppRunner(site.application(), access_log=None, handle_signals=False, lingering_time=LINGER_SECONDS,
                           auto_decompress=False, max_line_size=HEADER_LINE_BYTES, max_field_size=HEADER_LINE_BYTES,
                           max_headers=HEADERS)
    await runner.setup()
    runner.server.request_factory = site.readable_requests(runner.server.request_factory)
    limit, room = descriptor_room()
    # Half the descriptors left serve connections, the rest refusals and the accepts that make room.
    if room // 2 < 1:
        sys.exit("tarvic score server: the open-file limit of %d leaves no descriptors for connections "
                 "(raise it with ulimit -n)" % limit)
    if site.peers.max_connections > room // 2:
        site.peers.max_connections = room // 2
        log.info("--max-connections %d: the open-file limit of %d leaves room for %d", options.max_connections,
                 limit, room // 2)
    listener = Listener(site.peers, runner.server, room)
    listener.listen(options.host, options.port, 1024)
    host, port = listener.sockets[0].getsockname()[:2]
    print("tarvic score server listening on %s:%d" % (host, port), flush=True)
    loop = asyncio.get_running_loop()
    stop = loop.create_future()
    for number in (signal.SIGINT, signal.SIGTERM):
        loop.add_signal_handler(number, lambda: stop.done() or stop.set_result(None))
    try:
        await stop
    finally:
        listener.close()
        for guard in list(site.peers.by_transport.values()):
            guard.end()
        site.peers.request_log.summarise()
        await runner.cleanup()
        for pool in (site.writer, site.checks, site.readers):
            pool.shutdown()


def one_malloc_arena():
    """Has every thread allocate from one arena of the C library's malloc. glibc gives each thread
    that allocates an arena of its own, and an arena keeps the most it ever held: each database
    reader would keep the ghost pieces it read for a crowd of downloads at its busiest, however
    many of them it holds now, and the busier the machine, the more pieces wait at once."""
    try:
        ctypes.CDLL(None).mallopt(MALLOC_ARENAS, 1)
    except (OSError, AttributeError):
        pass


def run(options, content):
    one_malloc_arena()
    handler = logging.StreamHandler(sys.stderr)
    handler.setFormatter(OneLineFormatter())
    logging.basicConfig(level=logging.INFO, handlers=[handler])
    # A malformed part header of an upload is refused as not the game's form; its warning would
    # only repeat the client's bytes.
    warnings.filterwarnings("ignore", category=aiohttp.multipart.BadContentDispositionHeader)
    warnings.filterwarnings("ignore", category=aiohttp.multipart.BadContentDispositionParam)
    asyncio.run(serve(options, content))
