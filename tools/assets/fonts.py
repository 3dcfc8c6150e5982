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


# Fonts whose sheets lie on an atlas page, so that their labels batch with
# the pictures around them: the interface atlas carries the font the
# head-up display and the dialogs write with; the candy page carries the
# score labels' font, whose labels rise among the pieces and the effects of
# a cascade (on a page of its own each label ends the pieces' draw call and
# starts another, twice).
ON_ATLAS = {"fnt_common": "images/img_ui", "fnt_commen": "images/img_candy"}

# Fonts drawn with only some characters: the score labels write numbers
# only, and their whole sheet would be larger than the candy page's free
# room. One row of glyphs, as wide as this, fits the page's last shelf.
CHARSETS = {"fnt_commen": list(" +-0123456789")}
SHEET_WIDTHS = {"fnt_commen": 1024}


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


def charset(name):
    return CHARSETS.get(name, CHARSET)


def sheet(name, style):
    """The glyph sheet of a font: (image, font description). The sheet is as
    tall as its glyphs need, with PADDING clear pixels around each glyph and
    along its own edges, so that it can lie as one frame in an atlas and still
    sample like a page of its own under linear filtering."""
    font = ImageFont.truetype(DEJAVU_BOLD, style.size)
    ascent, descent = font.getmetrics()
    width = SHEET_WIDTHS.get(name, PAGE_WIDTH)
    glyphs = []
    for ch in charset(name):
        if ch == " ":
            glyphs.append((ch, Image.new("RGBA", (1, 1), (0, 0, 0, 0)), (0, 0, 0, 0)))
            continue
        image, box = _glyph(font, style, ch)
        glyphs.append((ch, image, box))
    # Shelf packing in character order keeps the sheet easy to inspect.
    x = y = shelf = 0
    places = []
    for ch, image, box in glyphs:
        if x + image.width + PADDING > width:
            x, y, shelf = 0, y + shelf + PADDING, 0
        places.append((x + PADDING, y + PADDING))
        x += image.width + PADDING
        shelf = max(shelf, image.height)
    # An on-atlas sheet takes only the width its glyphs need.
    used = max(px + glyph.width for (_, glyph, _), (px, _) in zip(glyphs, places)) + PADDING
    width = PAGE_WIDTH if width == PAGE_WIDTH else used
    image = Image.new("RGBA", (width, y + shelf + 2 * PADDING), (0, 0, 0, 0))
    chars = []
    for (ch, glyph, box), (px, py) in zip(glyphs, places):
        image.paste(glyph, (px, py))
        advance = int(round(font.getlength(ch))) + style.stroke // 2
        if ch == " ":
            chars.append((32, px, py, 0, 0, 0, 0, advance))
        else:
            chars.append((ord(ch), px, py, glyph.width, glyph.height, box[0], box[1] + style.stroke,
                          advance))
    kerning = []
    drawn = set(charset(name))
    for a in "AFLPTVWYfrvwy1":
        for b in "AJTVWYacdegoqsvwy.,":
            amount = int(round(font.getlength(a + b) - font.getlength(a) - font.getlength(b)))
            if amount and a in drawn and b in drawn:
                kerning.append((ord(a), ord(b), amount))
    description = {"size": style.size, "stroke": style.stroke, "line_height": ascent + descent + 2 * style.stroke,
                   "base": ascent + style.stroke, "chars": chars, "kerning": kerning}
    return image, description


def fnt_text(description, page_file, page_size, origin=(0, 0)):
    """The .fnt text of a sheet lying at `origin` on a page of `page_size`
    named `page_file` (relative to the .fnt's folder)."""
    d = description
    lines = ['info face="DejaVu Sans" size=%d bold=1 italic=0 charset="" unicode=1 stretchH=100 '
             'smooth=1 aa=1 padding=0,0,0,0 spacing=%d,%d outline=%d'
             % (d["size"], PADDING, PADDING, d["stroke"]),
             'common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0'
             % (d["line_height"], d["base"], page_size[0], page_size[1]),
             'page id=0 file="%s"' % page_file,
             'chars count=%d' % len(d["chars"])]
    for code, x, y, width, height, xoffset, yoffset, advance in d["chars"]:
        lines.append('char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d '
                     'page=0 chnl=15' % (code, x + origin[0], y + origin[1], width, height, xoffset,
                                         yoffset, advance))
    lines.append('kernings count=%d' % len(d["kerning"]))
    lines += ['kerning first=%d second=%d amount=%d' % k for k in d["kerning"]]
    return "\n".join(lines) + "\n"


def atlas_frames(stem):
    """(frame name, sheet, description) of every font whose sheet lies on the
    atlas page `stem`: a label drawn from its own page would end the batch
    of the pictures around it, twice per label."""
    return [("fonts/%s.png" % name,) + sheet(name, STYLES[name])
            for name, atlas in sorted(ON_ATLAS.items()) if atlas == stem]


def build(name, style):
    """(fnt text, page image) of a font on a page of its own."""
    image, description = sheet(name, style)
    height = 1
    while height < image.height:
        height *= 2
    page = Image.new("RGBA", (PAGE_WIDTH, height), (0, 0, 0, 0))
    page.paste(image, (0, 0))
    return fnt_text(description, "%s.png" % name, page.size), page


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
