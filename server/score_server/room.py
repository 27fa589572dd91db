"""Which connection gives its place up when a newcomer finds every place taken: the rule a full
server makes room by, as a function of the connections' plain states."""

import collections

# A connection still sending its first head is spared for this long, so that a client is not ended
# between its connect and its request, while such connections hold no more than half the places:
# past that, as when clients of many addresses reconnect again and again, the oldest of them goes.
FRESH_SECONDS = 1

# How the chosen connection gives its place up.
AT_ONCE = "at once"
AFTER_REPLY = "after its reply"


class Held:
    """A connection as the rule sees it: its client's address (an IPv6 client's /64), when it
    opened, since when it has had no request under way (None while one is: its head whole, read or
    not, and until its reply is taken), whether it is still sending its first head, and whether it
    has given its place up already and closes after the reply under way. Its connection keeps it
    up to date, so that the rule reads the states as they are without copying them."""

    __slots__ = ("address", "opened", "idle_since", "fresh", "leaving")

    def __init__(self, address, opened, idle_since, fresh, leaving):
        self.address = address
        self.opened = opened
        self.idle_since = idle_since
        self.fresh = fresh
        self.leaving = leaving


def give_way(held, newcomer, now, leaving_room):
    """The connection of `held` that makes room for a newcomer of address `newcomer`, and how, or
    None when the newcomer is told the server is busy. A connection with no request under way goes
    at once, as its client may open another at any moment: first among the addresses holding more
    places than the newcomer's would with it, then one not fresh before one fresh, and of those the
    one idle longest. A fresh one of an address holding no more than that is spared while fresh
    ones hold no more than half the places, and always from a newcomer of its own address, which
    may be its own client opening several connections at once. With none idle, the address
    holding the most, if it holds more than the newcomer's would, gives up its oldest connection
    after the reply under way, while fewer than `leaving_room` connections are leaving so
    already. Two passes over `held`, and a third when none is idle, without a copy, as a full
    server weighs every connection for every newcomer."""
    young_since = now - FRESH_SECONDS
    holds = collections.Counter()
    places = young = 0
    for connection in held:
        if not connection.leaving:
            holds[connection.address] += 1
            places += 1
            young += connection.fresh and connection.opened > young_since
    would = holds[newcomer] + 1
    crowded = 2 * young > places
    chosen = turn = None
    for connection in held:
        idle_since = connection.idle_since
        if idle_since is None:
            continue
        over = holds[connection.address] > would
        young = connection.fresh and connection.opened > young_since
        if young and not over and not (crowded and connection.address != newcomer):
            continue
        its = (not over, young, idle_since)
        if chosen is None or its < turn:
            chosen, turn = connection, its
    if chosen is not None:
        return chosen, AT_ONCE
    if not places or len(held) - places >= leaving_room:
        return None
    busiest = max(holds, key=holds.get)
    if holds[busiest] <= would:
        return None
    return min((connection for connection in held if not connection.leaving and connection.address == busiest),
               key=lambda connection: connection.opened), AFTER_REPLY
