#!/usr/bin/env python3
"""Writes an invented TELEMAT call log for the benchmark.

Every line is well formed (third and sixth characters are dots, device
numbers 21 to 28), code page 850, ended by CR LF. Each call is a run of event
lines without the call-end marker followed by one call-end line; about one
call in ten is a free call ("keine Einheiten").

The output depends only on the arguments: the random numbers come from
random.Random(seed).random(), whose sequence Python keeps stable across
versions, so the same arguments give the same bytes on every machine.

Usage: gen_log.py OUT [--calls N] [--lines N] [--seed N]
"""

import argparse
import datetime
import random
import sys

# Device number -> name. Names with umlauts are written in code page 850.
DEVICES = [
    (21, "Telefon Flur"),
    (22, "Fax"),
    (23, "Büro Chef"),
    (24, "Küche"),
    (25, "Werkstatt"),
    (26, "Empfang"),
    (27, "Lager Süd"),
    (28, "Besprechungsraum Ö"),
]
# Relative call frequency per device (same order as DEVICES).
WEIGHTS = [18, 6, 22, 5, 14, 20, 8, 7]

# Event lines that may fill a call. None holds the call-end marker; a few
# begin like it ("Gespräch...") so that a marker search meets near misses.
FILLER_EVENTS = [
    "Einheit {u}",
    "Gebührenimpuls {u} empfangen",
    "Status B-Kanal {ch} aktiv, Dienst Sprache",
    "Gespräch gehalten",
    "Gespräch wird fortgesetzt",
    "Leitung {ch} belegt",
    "Meldung vom Amt: Verbindung steht",
    "Rückfrage eingeleitet",
    "Rückfrage beendet",
    "Signalisierung Q.931 CONNECT_ACK",
    "Zähler {u}",
]

# Extra words to pad event lines to their target length.
PAD_WORDS = [
    "Kanal", "B1", "B2", "Ref", "0x3A1F", "Protokoll", "1TR6", "DSS1", "ok",
    "Dienst", "Sprache", "Schicht", "3", "Zustand", "U10", "N4", "Trägerdienst",
    "Fernsprechen", "Teilnehmer", "intern", "Quittung",
]


class Rng:
    """Integers and choices drawn only from random.random()."""

    def __init__(self, seed):
        self._r = random.Random(seed).random

    def below(self, n):
        return int(self._r() * n)

    def between(self, lo, hi):  # inclusive
        return lo + self.below(hi - lo + 1)

    def pick(self, seq):
        return seq[self.below(len(seq))]

    def weighted(self, weights, total):
        x = self.below(total)
        for i, w in enumerate(weights):
            if x < w:
                return i
            x -= w
        return len(weights) - 1

    def real(self):
        return self._r()


def hms(seconds):
    return "%02d:%02d:%02d" % (seconds // 3600, seconds // 60 % 60, seconds % 60)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--calls", type=int, default=60000)
    ap.add_argument("--lines", type=int, default=1000000,
                    help="total number of lines (calls included)")
    ap.add_argument("--seed", type=int, default=19950315)
    args = ap.parse_args()
    if args.lines < args.calls * 4:
        sys.exit("gen_log.py: need at least 4 lines per call")

    rng = Rng(args.seed)
    total_weight = sum(WEIGHTS)
    numbers = ["0" + "".join(str(rng.below(10)) for _ in range(rng.between(5, 12)))
               for _ in range(400)] + ["110", "112", "0800330000"]

    start_day = datetime.date(1995, 1, 2).toordinal()
    clock = 7 * 3600  # seconds since the start day, 07:00:00
    day_cache = {}

    def stamp(t):
        day = start_day + t // 86400
        d = day_cache.get(day)
        if d is None:
            d = datetime.date.fromordinal(day).strftime("%d.%m.%y")
            day_cache[day] = d
        return d + " " + hms(t % 86400)

    events_left = args.lines - args.calls
    out = open(args.out, "wb")
    chunk = []
    for i in range(args.calls):
        # Event lines of this call: the average of what is left, give or take
        # up to four, so that call lines fall on irregular line numbers; the
        # last call takes the rest, which keeps the total exact.
        calls_left = args.calls - i
        if calls_left == 1:
            events = events_left
        else:
            events = max(3, events_left // calls_left + rng.between(-4, 4))
            events = min(events, events_left - 3 * (calls_left - 1))
        events_left -= events
        dev_index = rng.weighted(WEIGHTS, total_weight)
        dev, name = DEVICES[dev_index]
        head_prefix = "   %d '%s' " % (dev, name)
        number = rng.pick(numbers)
        clock += rng.between(20, 600)
        # Call length: mostly short, a few long ones; up to about an hour.
        r = rng.real()
        duration = 5 + int(r * r * r * 3600)
        free = rng.below(10) == 0
        tariff = rng.pick([60, 90, 150, 240, 360])
        units = 1 + duration // tariff
        t0 = clock

        # Event lines: dialling, connection, then fillers up to the count.
        seq = ["Wählt '%s'" % number, "Verbindung '%s' aufgebaut" % number,
               "Gesprächsbeginn"]
        while len(seq) < events:
            seq.append(rng.pick(FILLER_EVENTS))
        seq = seq[:events]
        for k, text in enumerate(seq):
            t = t0 + (duration * k) // max(events, 1)
            text = text.format(u=k, ch=1 + k % 2)
            line = stamp(t) + head_prefix + text
            # Pad to a target length (average about 77 characters + CR LF).
            target = rng.between(61, 85)
            while len(line) < target:
                line += " " + rng.pick(PAD_WORDS)
            chunk.append(line)

        if free:
            tail = "'%s', keine Einheiten, Dauer %s Gesprächsende" % (number, hms(duration))
        else:
            cents = units * 12
            tail = "'%s', %d Einheiten, %d,%02d, Dauer %s Gesprächsende" % (
                number, units, cents // 100, cents % 100, hms(duration))
        chunk.append(stamp(t0) + head_prefix + tail)
        clock += duration

        if len(chunk) >= 20000:
            out.write(("\r\n".join(chunk) + "\r\n").encode("cp850"))
            chunk = []
    if chunk:
        out.write(("\r\n".join(chunk) + "\r\n").encode("cp850"))
    out.close()


if __name__ == "__main__":
    main()
