"""Bitmap fonts in the AngelCode BMFont text format, drawn from DejaVu Sans
Bold through FreeType (PIL's ImageFont), and the TrueType fonts the game ships
for its text labels.

The glyphs are white with a dark outline: labels are tinted by multiplying,
so a white fill takes the tint (the score labels' colours) while the outline
stays dark and keeps the digits readable over any candy.
"""

import os
import shutil

from PIL import Image, ImageDraw, ImageFont

DEJAVU_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
WQY_MICROHEI = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"

# Digits, Latin letters and signs.
CHARSET = [chr(c) for c in range(32, 127)]

PAGE_WIDTH = 512
PADDING = 2


class Style:
    def __init__(self, size, stroke, outline, fill_top, fill_bottom, shadow=0):
        self.size = size
        self.stroke = stroke
        self.outline = outline
        self.fill_top = fill_top
        self.fill_bottom = fill_bottom
        # A drop shadow this many pixels below and right of the outline.
        self.shadow = shadow


# fnt_commen: the floating score labels, tinted per colour, so a pure white fill;
# drawn large because the labels show it at a third of its size. The outline
# is thick and dropped on a shadow: a label over a piece of its own colour,
# or over a dark piece, still reads by its dark rim (tinting leaves black
# black), and the tinted fill reads wherever the rim does not.
# fnt_common: the level numbers on map badges and dialogs, warm white.
STYLES = {
    "fnt_commen": Style(72, 10, (24, 8, 40, 255), (255, 255, 255), (255, 255, 255), shadow=4),
    "fnt_common": Style(48, 5, (122, 26, 90, 255), (255, 255, 255), (255, 228, 176)),
}


def _glyph(font, style, ch):
    box = font.getbbox(ch, stroke_width=style.stroke)
    width, height = max(box[2] - box[0], 1), max(box[3] - box[1], 1)
    origin = (-box[0], -box[1])
    outlined = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    ImageDraw.Draw(outlined).text(origin, ch, font=font, fill=style.outline,
                                  stroke_width=style.stroke, stroke_fill=style.outline)
    mask = Image.new("L", (width, height), 0)
    ImageDraw.Draw(mask).text(origin, ch, font=font, fill=255)
    gradient = Image.new("RGBA", (width, height))
    ascent, descent = font.getmetrics()
    for y in range(height):
        t = min(max((y + box[1]) / float(ascent + descent), 0.0), 1.0)
        colour = tuple(int(a + (b - a) * t) for a, b in zip(style.fill_top, style.fill_bottom))
        gradient.paste(colour + (255,), (0, y, width, y + 1))
    outlined.paste(gradient, (0, 0), mask)
    if style.shadow:
        shade = Image.new("RGBA", (width + style.shadow, height + style.shadow), (0, 0, 0, 0))
        rim = outlined.getchannel("A").point(lambda a: a * 150 // 255)
        shade.paste((0, 0, 0, 255), (style.shadow, style.shadow), rim)
        shade.alpha_composite(outlined)
        outlined = shade
    return outlined, box


def build(name, style):
    """Returns (fnt text, page image)."""
    font = ImageFont.truetype(DEJAVU_BOLD, style.size)
    ascent, descent = font.getmetrics()
    glyphs = []
    for ch in CHARSET:
        if ch == " ":
            glyphs.append((ch, Image.new("RGBA", (1, 1), (0, 0, 0, 0)), (0, 0, 0, 0)))
            continue
        image, box = _glyph(font, style, ch)
        glyphs.append((ch, image, box))
    # Shelf packing in character order keeps the page easy to inspect.
    x = y = shelf = 0
    places = []
    for ch, image, box in glyphs:
        if x + image.width + PADDING > PAGE_WIDTH:
            x, y, shelf = 0, y + shelf + PADDING, 0
        places.append((x + PADDING, y + PADDING))
        x += image.width + PADDING
        shelf = max(shelf, image.height)
    height = 1
    while height < y + shelf + 2 * PADDING:
        height *= 2
    page = Image.new("RGBA", (PAGE_WIDTH, height), (0, 0, 0, 0))
    line_height = ascent + descent + 2 * style.stroke
    base = ascent + style.stroke
    lines = ['info face="DejaVu Sans" size=%d bold=1 italic=0 charset="" unicode=1 stretchH=100 '
             'smooth=1 aa=1 padding=0,0,0,0 spacing=%d,%d outline=%d'
             % (style.size, PADDING, PADDING, style.stroke),
             'common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0'
             % (line_height, base, PAGE_WIDTH, height),
             'page id=0 file="%s.png"' % name,
             'chars count=%d' % len(glyphs)]
    for (ch, image, box), (px, py) in zip(glyphs, places):
        page.paste(image, (px, py))
        advance = int(round(font.getlength(ch))) + style.stroke // 2
        if ch == " ":
            lines.append('char id=32 x=%d y=%d width=0 height=0 xoffset=0 yoffset=0 xadvance=%d '
                         'page=0 chnl=15' % (px, py, advance))
            continue
        lines.append('char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d '
                     'page=0 chnl=15' % (ord(ch), px, py, image.width, image.height, box[0],
                                         box[1] + style.stroke, advance))
    kerning = []
    for a in "AFLPTVWYfrvwy1":
        for b in "AJTVWYacdegoqsvwy.,":
            amount = int(round(font.getlength(a + b) - font.getlength(a) - font.getlength(b)))
            if amount:
                kerning.append('kerning first=%d second=%d amount=%d' % (ord(a), ord(b), amount))
    lines.append('kernings count=%d' % len(kerning))
    lines += kerning
    return "\n".join(lines) + "\n", page


def ship_truetype(root):
    folder = os.path.join(root, "assets", "fonts")
    os.makedirs(folder, exist_ok=True)
    # Both licences ask for their notice to travel with the font.
    shipped = {"fonts/DejaVuSans-Bold.ttf": DEJAVU_BOLD, "fonts/wqy-microhei.ttc": WQY_MICROHEI,
               "fonts/LICENSE-DejaVu.txt": "/usr/share/doc/fonts-dejavu-core/copyright",
               "fonts/LICENSE-WenQuanYi.txt": "/usr/share/doc/fonts-wqy-microhei/copyright"}
    for name, source in shipped.items():
        shutil.copyfile(source, os.path.join(root, "assets", name))
    return list(shipped)
