"""What a connection reads and sets of aiohttp's request handler beyond its public interface, in
one place, so that the start-up check asks the installed aiohttp for the same names."""


class HandlerInternals:
    # The request handler's slots of aiohttp 3.8 that the server uses.
    NAMES = ("_messages", "_upgrade", "_message_tail", "logger")

    def __init__(self, handler):
        self.handler = handler

    @classmethod
    def missing(cls, handler_class):
        """The names the request handler class lacks."""
        slots = getattr(handler_class, "__slots__", ())
        return [name for name in cls.NAMES if name not in slots]

    def queue(self):
        """The requests parsed and not yet taken to be answered, each a head and its body."""
        return self.handler._messages

    def upgraded(self):
        """Whether the last request parsed asks to leave HTTP."""
        return self.handler._upgrade

    def drop_tail(self):
        """Drops what aiohttp keeps after a request that leaves HTTP, which it would parse once
        the refusal is written."""
        self.handler._message_tail = b""

    def log_to(self, logger):
        """Sends aiohttp's own lines, of requests it cannot parse among them, to `logger`."""
        self.handler.logger = logger
