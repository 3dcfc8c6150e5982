#!/usr/bin/env python3
"""Writes the small pictures the platform's screenshot tests draw.

The arrow is a 16 x 24 picture that looks different in every direction:
  rows 0-7   red
  rows 8-15  green on the left half, blue on the right half
  rows 16-23 yellow in the four leftmost columns, clear elsewhere
so any turn, flip or trim error shows. The atlas page holds it three times:
upright, turned 90 degrees clockwise, and trimmed out of a 24 x 32 box.
Run it from anywhere; it writes next to itself (stdlib only).
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
RED, GREEN, BLUE, YELLOW, CLEAR = (230, 30, 30, 255), (30, 200, 60, 255), (40, 70, 230, 255), \
    (250, 220, 40, 255), (0, 0, 0, 0)


def arrow():
    rows = []
    for y in range(24):
        row = []
        for x in range(16):
            if y < 8:
                row.append(RED)
            elif y < 16:
                row.append(GREEN if x < 8 else BLUE)
            else:
                row.append(YELLOW if x < 4 else CLEAR)
        rows.append(row)
    return rows


def turn_clockwise(rows):
    h, w = len(rows), len(rows[0])
    # A point (x, y) of the picture lands at (h - 1 - y, x) on the page.
    return [[rows[h - 1 - x][y] for x in range(h)] for y in range(w)]


def blit(page, picture, left, top):
    for y, row in enumerate(picture):
        for x, px in enumerate(row):
            page[top + y][left + x] = px


def write_png(path, rows):
    h, w = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) + \
        chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


FRAME = """        <key>{name}</key>
        <dict>
            <key>frame</key>
            <string>{{{{{x},{y}}},{{{w},{h}}}}}</string>
            <key>offset</key>
            <string>{{{ox},{oy}}}</string>
            <key>rotated</key>
            <{rotated}/>
            <key>sourceColorRect</key>
            <string>{{{{{sx},{sy}}},{{{w},{h}}}}}</string>
            <key>sourceSize</key>
            <string>{{{ow},{oh}}}</string>
        </dict>
"""


def main():
    picture = arrow()
    page = [[CLEAR] * 64 for _ in range(32)]
    blit(page, picture, 0, 0)                     # arrow.png: upright at (0, 0)
    blit(page, turn_clockwise(picture), 20, 0)    # arrow_turned.png: 24 x 16 on the page
    blit(page, picture, 46, 2)                    # arrow_trimmed.png
    write_png(os.path.join(HERE, "atlas.png"), page)
    write_png(os.path.join(HERE, "arrow_file.png"), picture)
    frames = [
        dict(name="arrow.png", x=0, y=0, w=16, h=24, ox=0, oy=0, rotated="false", sx=0, sy=0,
             ow=16, oh=24),
        # The frame rect names the upright size; the page holds it turned.
        dict(name="arrow_turned.png", x=20, y=0, w=16, h=24, ox=0, oy=0, rotated="true", sx=0,
             sy=0, ow=16, oh=24),
        # Cut from a 24 x 32 box: 2 units right of and 1 below its centre.
        dict(name="arrow_trimmed.png", x=46, y=2, w=16, h=24, ox=2, oy=-1, rotated="false", sx=6,
             sy=5, ow=24, oh=32),
    ]
    with open(os.path.join(HERE, "atlas.plist"), "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n'
                "    <key>frames</key>\n    <dict>\n")
        for fr in frames:
            f.write(FRAME.format(**fr))
        f.write("    </dict>\n    <key>metadata</key>\n    <dict>\n"
                "        <key>format</key>\n        <integer>2</integer>\n"
                "        <key>size</key>\n        <string>{64,32}</string>\n"
                "        <key>textureFileName</key>\n        <string>atlas.png</string>\n"
                "    </dict>\n</dict>\n</plist>\n")


if __name__ == "__main__":
    main()
