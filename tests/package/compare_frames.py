#!/usr/bin/env python3
"""Compares a capture's PNG frames with a simulation tool's raw frames.

Usage: compare_frames.py FRAMES_DIR RAW_FILE COUNT

The capture draws the frame counter over the scene: in the top-left corner
(32 x 16 pixels) a pixel may differ, but only by being the counter's
palette index. Anything else is a difference. Prints one line and exits 0
when every frame is the simulation's, 1 otherwise.
"""
import struct
import sys
import zlib
from pathlib import Path

WIDTH, HEIGHT = 640, 480
COUNTER_INDEX = 63
COUNTER_COLUMNS, COUNTER_ROWS = 32, 16


def read_indexed_png(path):
    """The palette indices of an 8-bit indexed, non-interlaced PNG."""
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    at, header, compressed = 8, None, b""
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind = data[at + 4:at + 8]
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    if (width, height, depth, colour, interlace) != (WIDTH, HEIGHT, 8, 3, 0):
        raise ValueError(f"{path}: not a 640 x 480 8-bit indexed PNG")
    raw = zlib.decompress(compressed)
    rows, previous = [], bytearray(width)
    for y in range(height):
        start = y * (width + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + width])
        for x in range(width):
            left = line[x - 1] if x else 0
            up = previous[x]
            corner = previous[x - 1] if x else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[x] = (line[x] + pred) & 0xFF
        rows.append(bytes(line))
        previous = line
    return b"".join(rows)


def main():
    frames_dir, raw_file, count = Path(sys.argv[1]), Path(sys.argv[2]), int(sys.argv[3])
    scene = raw_file.read_bytes()
    page = WIDTH * HEIGHT
    if len(scene) != count * page:
        print(f"{raw_file}: {len(scene)} bytes, not {count} frames")
        return 1
    for frame in range(1, count + 1):
        got = read_indexed_png(frames_dir / f"frame-{frame:05d}.png")
        want = scene[(frame - 1) * page:frame * page]
        for i in range(page):
            if got[i] != want[i]:
                x, y = i % WIDTH, i // WIDTH
                in_corner = x < COUNTER_COLUMNS and y < COUNTER_ROWS
                if not (in_corner and got[i] == COUNTER_INDEX):
                    print(f"frame {frame}: ({x}, {y}) is {got[i]}, the simulation has {want[i]}")
                    return 1
    print(f"{count} frames are the simulation's, the counter aside")
    return 0


if __name__ == "__main__":
    sys.exit(main())
