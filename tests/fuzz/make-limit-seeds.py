#!/usr/bin/env python3
"""Writes state_fuzz's seeds near the 64 KiB limit of the state check:

    python3 tests/fuzz/make-limit-seeds.py

States with Link off whose saved form (JUCE's writer escapes '>' as "&gt;", a 4-byte character as
a numeric reference) lands right at or just over the limit, or whose own text is exactly at it.
The values are mostly plain filler: JUCE's parser appends each entity of a value one by one, and a
value of thousands of them takes a tenth of a second per run under the sanitizers.
"""

import pathlib
import struct

LIMIT = 64 * 1024
DECLARATION = '<?xml version="1.0" encoding="UTF-8"?> '
CORPUS = pathlib.Path(__file__).resolve().parent / 'corpus'


def state(value: bytes) -> bytes:
    return (DECLARATION + '<state linkenabled="0" extra="').encode() + value + b'"/>'


def filled(tail: bytes, size: int) -> bytes:
    """A state of filler 'x' followed by tail, size bytes long."""
    return state(b'x' * (size - len(state(tail))) + tail)


def escaped(unit: bytes, saved_unit_size: int, saved_size: int) -> bytes:
    """A state of units (and filler) whose saved form is saved_size bytes long."""
    count, pad = divmod(saved_size - len(state(b'')), saved_unit_size)
    return state(b'x' * pad + unit * count)


SEEDS = {
    # About 16 KiB read, saved at 65536 and 65537 bytes.
    'limit-gt-saved-at': escaped(b'>', 4, LIMIT),
    'limit-gt-saved-over': escaped(b'>', 4, LIMIT + 1),
    # 65536 bytes read: saved 2.25 times as long, 3 bytes longer, as long.
    'limit-emoji-read-at': filled('\U0001F600'.encode() * 16000, LIMIT),
    'limit-gt-read-at': filled(b'>', LIMIT),
    'limit-amp-read-at': filled(b'&amp;', LIMIT),
}

for name, text in SEEDS.items():
    (CORPUS / name).write_bytes(struct.pack('<II', 0x21324356, len(text)) + text + b'\0')
