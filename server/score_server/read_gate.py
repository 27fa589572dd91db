"""The transport as aiohttp's protocol sees it: writing and the rest go to the connection's own
transport, while aiohttp's wish to pause reading is one of two that the connection's guard weighs,
the other being its own wish to hold bytes it has not parsed yet, and its close is the guard's."""


class ReadGate:
    def __init__(self, transport, changed, close):
        self._transport = transport
        self._changed = changed
        self.close = close
        self.paused = False

    def __getattr__(self, name):
        return getattr(self._transport, name)

    def pause_reading(self):
        self.paused = True
        self._changed()

    def resume_reading(self):
        self.paused = False
        self._changed()
