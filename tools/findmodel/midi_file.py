"""A minimal Standard MIDI File writer (format 0, one track): just what the
material generator needs to hand fluidsynth its parts."""

import struct


def _varlen(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append((value & 0x7F) | 0x80)
        value >>= 7
    return bytes(reversed(out))


def write(path, notes, programs, tempo_bpm=120.0, ticks_per_beat=480):
    """notes: (start_s, length_s, channel, key, velocity); programs: {channel: program}.
    Times are in seconds; the file's tempo is fixed so ticks map back to them."""
    us_per_beat = int(round(60e6 / tempo_bpm))
    ticks_per_s = ticks_per_beat * 1e6 / us_per_beat
    events = []   # (tick, order, bytes): note-offs sort before note-ons at one tick
    for channel, program in sorted(programs.items()):
        events.append((0, 0, bytes([0xC0 | channel, program & 0x7F])))
    for start, length, channel, key, velocity in notes:
        on = int(round(start * ticks_per_s))
        off = max(on + 1, int(round((start + length) * ticks_per_s)))
        events.append((on, 2, bytes([0x90 | channel, key & 0x7F, max(1, min(127, velocity))])))
        events.append((off, 1, bytes([0x80 | channel, key & 0x7F, 0])))
    events.sort(key=lambda e: (e[0], e[1]))

    track = bytearray(b"\x00\xFF\x51\x03" + struct.pack(">I", us_per_beat)[1:])
    last = 0
    for tick, _, data in events:
        track += _varlen(tick - last) + data
        last = tick
    track += b"\x00\xFF\x2F\x00"
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, ticks_per_beat))
        f.write(b"MTrk" + struct.pack(">I", len(track)) + track)
