"""Packs pictures into one atlas page and writes its property list in the
TexturePacker layout the engine's sprite-frame cache reads (metadata format 2:
"frame", "offset", "rotated", "sourceColorRect", "sourceSize").

Transparent margins are trimmed; "offset" then says how far the trimmed
picture's centre lies from the full picture's centre, y up, so a sprite shows
the picture where it was drawn. Every frame gets a one-pixel border copied
from its own edge so that filtering at the edge of an opaque frame (the board
tile) never pulls in its neighbour or the transparent gap.
"""

from xml.sax.saxutils import escape

from PIL import Image

PADDING = 2
EXTRUDE = 1


def trim(image, enabled=True):
    """(cropped image, left, top) of the picture's visible part."""
    if not enabled:
        return image, 0, 0
    box = image.getchannel("A").getbbox()
    if box is None:
        # Nothing visible: keep one transparent pixel so the frame still exists.
        return Image.new("RGBA", (1, 1), (0, 0, 0, 0)), image.width // 2, image.height // 2
    return image.crop(box), box[0], box[1]


def _pack(sizes, width, padding, late=()):
    """Shelf packing, tallest first. Returns positions or None when a picture
    is wider than the page. The pictures whose indices are in `late` come
    after all the others, each on the first shelf with room for it: added to
    a full page, they take the room the others leave, and the others keep
    their places."""
    def by_height(indices):
        return sorted(indices, key=lambda i: (-sizes[i][1], -sizes[i][0], i))
    order = by_height(i for i in range(len(sizes)) if i not in late) + by_height(late)
    positions = [None] * len(sizes)
    shelves = []  # [top, height, used width], the newest last
    for i in order:
        w, h = sizes[i][0] + 2 * (padding + EXTRUDE), sizes[i][1] + 2 * (padding + EXTRUDE)
        if w > width:
            return None, 0
        # Only the newest shelf grows taller.
        candidates = shelves if i in late else shelves[-1:]
        shelf = next((s for s in candidates if s[2] + w <= width and (h <= s[1] or s is shelves[-1])),
                     None)
        if shelf is None:
            shelf = [shelves[-1][0] + shelves[-1][1] if shelves else 0, 0, 0]
            shelves.append(shelf)
        positions[i] = (shelf[2] + padding + EXTRUDE, shelf[0] + padding + EXTRUDE)
        shelf[2] += w
        shelf[1] = max(shelf[1], h)
    return positions, (shelves[-1][0] + shelves[-1][1] if shelves else 0)


def _power_of_two(n):
    p = 1
    while p < n:
        p *= 2
    return p


def pack(frames, padding=PADDING, square=False, late=()):
    """frames: list of (name, image, trim flag). Returns (page image, entries)
    where each entry is (name, x, y, w, h, left, top, full w, full h).
    Square pages are preferred among pages of the same area; with `square`
    only square pages are taken. `late`: names of pictures placed after the
    others (see _pack), on a page as wide as the others alone would take."""
    pieces = [(name, image) + trim(image, enabled) for name, image, enabled in frames]
    sizes = [(p[2].width, p[2].height) for p in pieces]
    late_indices = {i for i, p in enumerate(pieces) if p[0] in late}
    area = sum((w + 2 * (padding + EXTRUDE)) * (h + 2 * (padding + EXTRUDE)) for w, h in sizes)
    widths = (128, 256, 512, 1024, 2048, 4096)
    if late_indices and not square:
        # The others keep their places only on a page as wide as theirs
        # alone: the late pictures make it taller, never wider.
        others = [f for i, f in enumerate(frames) if i not in late_indices]
        widths = (pack(others, padding, square)[0].width,)
    best = None
    for width in widths:
        positions, height = _pack(sizes, width, padding, late_indices)
        if positions is None or width * width * 4 < area:
            continue
        page = (width, _power_of_two(height))
        if square and page[1] > page[0]:
            continue
        page = (width, width) if square else page
        key = (page[0] * page[1], abs(page[0] - page[1]))
        if best is None or key < best[0]:
            best = (key, page, positions)
    if best is None:
        raise ValueError("the pictures do not fit on one page")
    _, (page_w, page_h), positions = best
    page = Image.new("RGBA", (page_w, page_h), (0, 0, 0, 0))
    entries = []
    for (name, full, cropped, left, top), (x, y) in zip(pieces, positions):
        _paste_extruded(page, cropped, x, y)
        entries.append((name, x, y, cropped.width, cropped.height, left, top, full.width, full.height))
    return page, entries


def _paste_extruded(page, image, x, y):
    w, h = image.size
    page.paste(image, (x, y))
    for e in range(1, EXTRUDE + 1):
        page.paste(image.crop((0, 0, w, 1)), (x, y - e))
        page.paste(image.crop((0, h - 1, w, h)), (x, y + h - 1 + e))
        page.paste(image.crop((0, 0, 1, h)), (x - e, y))
        page.paste(image.crop((w - 1, 0, w, h)), (x + w - 1 + e, y))
    for dx, dy, px, py in ((-1, -1, 0, 0), (w, -1, w - 1, 0), (-1, h, 0, h - 1), (w, h, w - 1, h - 1)):
        page.putpixel((x + dx, y + dy), image.getpixel((px, py)))


def _number(value):
    return ("%.1f" % value).rstrip("0").rstrip(".")


def plist_text(entries, page_file, page_size):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE plist PUBLIC "-//Apple Computer//DTD PLIST 1.0//EN" '
           '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
           '<plist version="1.0">', '<dict>', '    <key>frames</key>', '    <dict>']
    for name, x, y, w, h, left, top, full_w, full_h in sorted(entries):
        offset_x = left + w / 2.0 - full_w / 2.0
        offset_y = full_h / 2.0 - (top + h / 2.0)
        out += ['        <key>%s</key>' % escape(name), '        <dict>',
                '            <key>frame</key>',
                '            <string>{{%d,%d},{%d,%d}}</string>' % (x, y, w, h),
                '            <key>offset</key>',
                '            <string>{%s,%s}</string>' % (_number(offset_x), _number(offset_y)),
                '            <key>rotated</key>', '            <false/>',
                '            <key>sourceColorRect</key>',
                '            <string>{{%d,%d},{%d,%d}}</string>' % (left, top, w, h),
                '            <key>sourceSize</key>',
                '            <string>{%d,%d}</string>' % (full_w, full_h),
                '        </dict>']
    out += ['    </dict>', '    <key>metadata</key>', '    <dict>',
            '        <key>format</key>', '        <integer>2</integer>',
            '        <key>realTextureFileName</key>', '        <string>%s</string>' % escape(page_file),
            '        <key>size</key>', '        <string>{%d,%d}</string>' % page_size,
            '        <key>textureFileName</key>', '        <string>%s</string>' % escape(page_file),
            '    </dict>', '</dict>', '</plist>', '']
    return "\n".join(out)
