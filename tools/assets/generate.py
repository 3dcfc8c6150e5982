#!/usr/bin/env python3
"""Regenerates the game's assets under ROOT/assets from the drawing code,
synthesis code and descriptions in this folder.

    python3 tools/assets/generate.py ROOT [STAGE ...]

Stages: art, fonts, sounds, effects, scenes (all of them when none is named).
Needs Debian's rsvg-convert, python3-pil, sox and the DejaVu and WenQuanYi
fonts (scripts/assets.sh installs them).
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)


# Every file this run wrote, relative to ROOT, for the manifest.
OUTPUTS = []


def record(name):
    OUTPUTS.append("assets/" + name)


def write_bytes(root, name, data):
    record(name)
    path = os.path.join(root, "assets", name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


def write_text(root, name, text):
    write_bytes(root, name, text.encode("utf-8"))


def save_png(root, name, image):
    record(name)
    path = os.path.join(root, "assets", name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    image.save(path, optimize=True)


def write_fonts_on_page(root, stem, page, entries, sheets):
    """The .fnt of every font sheet packed on the atlas page `stem`: its
    glyphs at the sheet's place on the page, the page named from the fonts
    folder."""
    import fonts

    places = {entry[0]: (entry[1], entry[2]) for entry in entries}
    page_file = os.path.relpath(stem + ".png", "fonts")
    for name, _, description in sheets:
        fnt = os.path.splitext(name)[0] + ".fnt"
        write_text(root, fnt, fonts.fnt_text(description, page_file, page.size, places[name]))
        print("font %s: %d glyphs on %s" % (fnt, len(description["chars"]), stem))


def stage_art(root):
    import atlas
    import board_art
    import fonts
    from raster import rasterise_all

    every = [frame for make in board_art.ATLASES.values() for frame in make()]
    every += board_art.EXTRA_FILES
    images = rasterise_all([(f.name, f.svg(), f.width, f.height) for f in every])
    for stem, make in board_art.ATLASES.items():
        if stem in board_art.SHARED_PAGES:
            continue
        guests = [(guest, board_art.ATLASES[guest]()) for guest, host in
                  sorted(board_art.SHARED_PAGES.items()) if host == stem]
        frames = make() + [f for _, made in guests for f in made]
        sheets = fonts.atlas_frames(stem)
        page, entries = atlas.pack([(f.name, images[f.name], f.trim) for f in frames] +
                                   [(name, image, False) for name, image, _ in sheets],
                                   board_art.ATLAS_PADDING.get(stem, atlas.PADDING),
                                   stem in board_art.SQUARE_PAGES, board_art.LATE_FRAMES.get(stem, ()))
        page_file = os.path.basename(stem) + ".png"
        save_png(root, stem + ".png", page)
        for guest, made in guests:
            names = {f.name for f in made}
            own = [e for e in entries if e[0] in names]
            entries = [e for e in entries if e[0] not in names]
            write_text(root, guest + ".plist", atlas.plist_text(own, page_file, page.size))
            print("atlas %s: %d frames on the page of %s" % (guest, len(own), stem))
        write_text(root, stem + ".plist", atlas.plist_text(entries, page_file, page.size))
        print("atlas %s: %d frames on %dx%d" % (stem, len(entries), page.width, page.height))
        write_fonts_on_page(root, stem, page, entries, sheets)
    for name in board_art.LOOSE_FILES:
        save_png(root, name, images[name])
    for frame in board_art.EXTRA_FILES:
        save_png(root, frame.name, images[frame.name])
    import skeleton_art
    skeleton_art.write(root, save_png, write_text)


def stage_fonts(root):
    import fonts

    # The others are written with the atlas page they lie on (stage art).
    for name, style in fonts.STYLES.items():
        if name in fonts.ON_ATLAS:
            continue
        text, page = fonts.build(name, style)
        write_text(root, "fonts/%s.fnt" % name, text)
        save_png(root, "fonts/%s.png" % name, page)
        print("font fonts/%s.fnt: %d glyphs on %dx%d" % (name, len(fonts.charset(name)), page.width, page.height))
    for name in fonts.ship_truetype(root):
        record(name)


def _make_sound(job):
    import sounds

    root, name, is_music = job
    recipes = sounds.music_recipes() if is_music else sounds.effect_recipes()
    track = recipes[name]()
    # Headroom for the encoders, which overshoot a little on sharp edges.
    track.normalise(0.8)
    sounds.encode(track, os.path.join(root, "assets", "sounds", name))
    return name


def stage_sounds(root):
    from concurrent.futures import ProcessPoolExecutor

    import sounds
    import web_sounds

    jobs = [(root, name, False) for name in sounds.effect_recipes()]
    jobs += [(root, name, True) for name in sounds.music_recipes()]
    with ProcessPoolExecutor(max_workers=min(8, os.cpu_count() or 1)) as pool:
        made = list(pool.map(_make_sound, jobs))
        made += list(pool.map(web_sounds.make_twin, web_sounds.twin_jobs(jobs)))
    for name in made:
        record("sounds/" + name)
    print("sounds: %d files" % len(made))


def stage_effects(root):
    import shutil
    import subprocess
    import tempfile

    import particles
    from raster import rasterise
    from svg import Svg, path_of, regular_star

    shader = os.path.join(HERE, "blur.fsh")
    if shutil.which("glslangValidator"):
        # The renderer puts the version line in front of the file; do the same.
        with tempfile.TemporaryDirectory() as scratch:
            probe = os.path.join(scratch, "blur.frag")
            with open(probe, "w") as out, open(shader) as source:
                out.write("#version 100\n" + source.read())
            subprocess.run(["glslangValidator", probe], check=True)
    with open(shader, "rb") as source:
        write_bytes(root, "effects/blur.fsh", source.read())

    svg = Svg()
    glow = svg.radial([(0, "#ffffff"), (0.35, "#ffffff", 0.6), (1, "#ffffff", 0)])
    svg.add('<circle cx="50" cy="50" r="50" fill="%s"/>' % glow)
    svg.add('<path d="%s" fill="#ffffff"/>' % path_of(regular_star(50, 52, 40, 17)))
    texture = rasterise(svg.text((64, 64)), 64, 64)
    save_png(root, "effects/particle/" + particles.TEXTURE, texture)
    with open(os.path.join(root, "assets", "effects", "particle", particles.TEXTURE), "rb") as png:
        png_bytes = png.read()
    for name, values in particles.SYSTEMS.items():
        write_text(root, name, particles.plist_text(values, png_bytes))
    print("effects: blur shader, %d particle systems" % len(particles.SYSTEMS))


def stage_scenes(root):
    import scenes

    files = scenes.catalogue()
    for name, make in sorted(files.items()):
        write_text(root, name, scenes.text(make()))
    print("scenes: %d files" % len(files))


STAGES = {"art": stage_art, "fonts": stage_fonts, "sounds": stage_sounds, "effects": stage_effects,
          "scenes": stage_scenes}


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    root = os.path.abspath(argv[1])
    wanted = argv[2:] or list(STAGES)
    for name in wanted:
        if name not in STAGES:
            print("unknown stage %r (stages: %s)" % (name, ", ".join(STAGES)), file=sys.stderr)
            return 2
    for name in wanted:
        STAGES[name](root)
    if set(wanted) == set(STAGES):
        import manifest

        manifest.write(root, OUTPUTS)
        print("wrote %s (%d outputs)" % (manifest.MANIFEST, len(set(OUTPUTS))))
    else:
        print("only some stages ran: %s is stale until a full run" % "assets/MANIFEST")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
