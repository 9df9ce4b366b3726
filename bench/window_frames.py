#!/usr/bin/env python3
"""Frames of a window's regions, read straight from the X server with XGetImage
(a few milliseconds each, where an ImageMagick screenshot takes a few hundred),
for bench/standalone_cold_start.sh.

    window_frames.py fill|console <ms> <ready file>
        then reads "<t0> <window> <x> <y>" from standard input (so it is
        loaded and ready, which it says by creating <ready file>, before
        the program it watches has started) and
        reads frames until <ms> after t0, the program's launch;
    fill: prints the ms from t0 to the first frame whose 40x40 region at x,y
        is the bare window's green fill;
    console (x, y: the editor's left and top border in the window): prints "<content ms> <graph ms> <frames> <spacing ms>": the first
        frame whose console area matches the last frame's (every control
        revealed and drawn), and the first whose chart area shows the chart's
        warm paper face.
Times are wall-clock ms since the epoch, as the calling script takes them."""
import ctypes
import ctypes.util
import sys
import time

x11 = ctypes.CDLL(ctypes.util.find_library("X11"))


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong),
                ("blue_mask", ctypes.c_ulong), ("obdata", ctypes.c_void_p),
                ("funcs", ctypes.c_void_p * 6)]


x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XGetImage.restype = ctypes.POINTER(XImage)
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                          ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
DESTROY = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.POINTER(XImage))
ZPIXMAP, ALL_PLANES = 2, 0xFFFFFFFF

# A window that goes away mid-read is an error to ignore, not a reason to die.
ignore_errors = ERROR_HANDLER(lambda display, event: 0)
x11.XSetErrorHandler(ignore_errors)
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")


def grab(window, x, y, w, h):
    """The region's pixels as rows of 32-bit BGRX bytes, or None."""
    image = x11.XGetImage(display, window, x, y, w, h, ALL_PLANES, ZPIXMAP)
    if not image:
        return None
    im = image.contents
    if im.bits_per_pixel != 32:
        sys.exit("expects a 24-bit display with 32-bit pixels")
    data = ctypes.string_at(im.data, im.bytes_per_line * h)
    rows = b"".join(data[r * im.bytes_per_line:r * im.bytes_per_line + 4 * w] for r in range(h))
    DESTROY(im.funcs[1])(image)
    return rows


def now_ms():
    return time.time_ns() // 1_000_000


def mean_channels(rows, step=4):
    """Mean blue, green, red (0..1) over every step-th pixel."""
    b = g = r = n = 0
    for i in range(0, len(rows), 4 * step):
        b += rows[i]; g += rows[i + 1]; r += rows[i + 2]; n += 1
    return b / n / 255, g / n / 255, r / n / 255


def differing(a, b, fuzz=10, step=3):
    """Pixels (every step-th) where some channel differs by more than fuzz."""
    if a == b:
        return 0
    count = 0
    for i in range(0, len(a), 4 * step):
        if (abs(a[i] - b[i]) > fuzz or abs(a[i + 1] - b[i + 1]) > fuzz
                or abs(a[i + 2] - b[i + 2]) > fuzz):
            count += 1
    return count


def main():
    mode, duration = sys.argv[1], int(sys.argv[2])
    open(sys.argv[3], "w").close()
    words = sys.stdin.readline().split()
    if len(words) != 4:
        sys.exit("no window given")
    t0, window, ox, oy = int(words[0]), int(words[1], 0), int(words[2]), int(words[3])
    until = t0 + duration
    if mode == "fill":
        while now_ms() < until:
            t = now_ms()
            rows = grab(window, ox, oy, 40, 40)
            if rows is None:
                continue
            b, g, r = mean_channels(rows, 1)
            if g > 0.55 and r < 0.3:
                print(t - t0)
                return
        sys.exit("the fill never showed")
    side, top = ox, oy
    chart = (side + 40, top + 60, 300, 200)
    console = (side + 455, top + 20, 310, 500)
    # Only the console frames that differ from the one before are kept, each
    # with the time it first showed.
    changes, graph, count, first, last = [], None, 0, None, None
    while now_ms() < until:
        t = now_ms()
        c, k = grab(window, *chart), grab(window, *console)
        if c is None or k is None:
            continue
        count += 1
        first = first or t
        last = t
        if graph is None:
            b, _, r = mean_channels(c)
            if r - b > 0.08:
                graph = t - t0
        if not changes or changes[-1][1] != k:
            changes.append((t, k))
    if graph is None:
        sys.exit("the chart never showed")
    final = changes[-1][1]
    content = next(t - t0 for t, k in changes if differing(k, final) == 0)
    print(content, graph, count, round((last - first) / max(count - 1, 1), 1))

main()
