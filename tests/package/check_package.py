#!/usr/bin/env python3
"""Builds the Debian package from a built tree, unpacks it and plays it.

    check_package.py BUILD_DIR VERSION

CPack packs what the tree has built (nothing is compiled) into a temporary
folder; the package's metadata and file list are checked, the desktop entry
and the metainfo validated where Debian's validators are installed, and the
unpacked program is started headless to take a screenshot of level 1 with
the assets it finds beside itself. Exit 0 when all is well, 1 with every
problem on standard error otherwise.
"""

import glob
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

APP_ID = "org.sugarloom.Sugarloom"
ICON_SIZES = (48, 64, 128, 256, 512)

problems = []


def problem(text):
    problems.append(text)
    print("check_package: " + text, file=sys.stderr)


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, **kwargs)


def control_fields(deb):
    fields = {}
    info = run(["dpkg-deb", "-f", deb])
    key = None
    for line in info.stdout.splitlines():
        if line.startswith(" ") and key:
            fields[key] += "\n" + line.strip()
        elif ":" in line:
            key, value = line.split(":", 1)
            fields[key] = value.strip()
    return fields


def check_metadata(deb, version):
    fields = control_fields(deb)
    arch = run(["dpkg", "--print-architecture"]).stdout.strip()
    expected = {"Package": "sugarloom", "Version": version, "Architecture": arch,
                "Section": "games"}
    for key, value in expected.items():
        if fields.get(key) != value:
            problem("control field %s: expected %r, got %r" % (key, value, fields.get(key)))
    depends = fields.get("Depends", "")
    # Read off the program by dpkg-shlibdeps, with versions.
    for library in ("libsdl2-2.0-0 (>=", "libsqlite3-0 (>=", "libc6 (>="):
        if library not in depends:
            problem("Depends lacks %s...: %r" % (library, depends))
    if not fields.get("Description"):
        problem("no Description")
    info = run(["dpkg-deb", "-I", deb])
    if info.returncode != 0 or "control" not in info.stdout:
        problem("dpkg-deb -I failed: " + info.stderr.strip())


def check_files(deb):
    listing = run(["dpkg-deb", "-c", deb]).stdout.splitlines()
    files = {line.split()[-1].lstrip(".") for line in listing if line and not line.endswith("/")}
    wanted = ["/usr/bin/sugarloom",
              "/usr/share/applications/%s.desktop" % APP_ID,
              "/usr/share/metainfo/%s.metainfo.xml" % APP_ID,
              "/usr/share/doc/sugarloom/LICENSES.md",
              "/usr/share/sugarloom/assets/levels.txt",
              "/usr/share/sugarloom/assets/texts/English.txt",
              "/usr/share/sugarloom/assets/texts/Chinese.txt",
              "/usr/share/sugarloom/assets/scene/GameScene.csb"]
    wanted += ["/usr/share/icons/hicolor/%dx%d/apps/%s.png" % (n, n, APP_ID) for n in ICON_SIZES]
    for name in wanted:
        if name not in files:
            problem("the package lacks " + name)
    # The program only: no tools, tests or benchmarks, nothing of the source
    # tree's bookkeeping, and nothing outside /usr.
    for name in sorted(files):
        if name.startswith("/usr/bin/") and name != "/usr/bin/sugarloom":
            problem("a program that is not the game: " + name)
        if not name.startswith("/usr/"):
            problem("a file outside /usr: " + name)
        if name.startswith("/usr/share/sugarloom/assets/") and (
                name.endswith("/MANIFEST") or "/assets/icons/" in name):
            problem("the source tree's file among the assets: " + name)


def validate(root):
    desktop = os.path.join(root, "usr/share/applications/%s.desktop" % APP_ID)
    metainfo = os.path.join(root, "usr/share/metainfo/%s.metainfo.xml" % APP_ID)
    if shutil.which("desktop-file-validate"):
        result = run(["desktop-file-validate", desktop])
        if result.returncode != 0 or result.stdout.strip():
            problem("desktop-file-validate: " + (result.stdout + result.stderr).strip())
    if shutil.which("appstreamcli"):
        result = run(["appstreamcli", "validate", "--no-net", "--pedantic", metainfo])
        if result.returncode != 0:
            problem("appstreamcli validate: " + (result.stdout + result.stderr).strip())
    with open(metainfo, encoding="utf-8") as source:
        if "@PROJECT_VERSION@" in source.read():
            problem("the metainfo's version was not filled in")


def png_pixels(path):
    """(width, height, rows of RGBA bytes) of an 8-bit RGBA or RGB PNG."""
    with open(path, "rb") as source:
        data = source.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 4
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError("a PNG of depth %d, colour type %d" % (depth, colour))
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


def play(root, scratch):
    program = os.path.join(root, "usr/bin/sugarloom")
    data = os.path.join(scratch, "data")
    shot = os.path.join(scratch, "level1.png")
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
               ASAN_OPTIONS="detect_leaks=0")
    # Only the assets beside the program may be found.
    env.pop("SUGARLOOM_ASSETS", None)
    result = run([program, "--level", "1", "--data-dir", data, "--screenshot", shot,
                  "--frames", "90", "--fixed-dt"], env=env, timeout=120)
    if result.returncode != 0:
        problem("the unpacked program exited with %d: %s" % (result.returncode,
                                                             (result.stdout + result.stderr).strip()))
        return
    with open(os.path.join(data, "sugarloom.log"), encoding="utf-8", errors="replace") as log:
        text = log.read()
    installed = os.path.join(root, "usr/bin/../share/sugarloom/assets/")
    if "assets: " + installed not in text:
        problem("the program did not read the installed assets (%s); its log:\n%s" % (installed, text))
    width, height, channels, rows = png_pixels(shot)
    if (width, height) != (387, 774):
        problem("the screenshot is %dx%d, not the 387x774 window" % (width, height))
    colours = set()
    for row in rows[::7]:
        for x in range(0, len(row), channels * 5):
            colours.add(row[x:x + 3])
    # The level's background, board and pieces: far more than a blank window.
    if len(colours) < 200:
        problem("the screenshot is nearly empty: %d colours" % len(colours))


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    build, version = os.path.abspath(argv[1]), argv[2]
    with tempfile.TemporaryDirectory(prefix="sugarloom-package-") as scratch:
        out = os.path.join(scratch, "out")
        packed = run(["cpack", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", out])
        debs = glob.glob(os.path.join(out, "sugarloom_*.deb"))
        if packed.returncode != 0 or len(debs) != 1:
            problem("cpack made %s: %s" % (debs, (packed.stdout + packed.stderr).strip()))
            return 1
        deb = debs[0]
        check_metadata(deb, version)
        check_files(deb)
        root = os.path.join(scratch, "root")
        unpacked = run(["dpkg-deb", "-x", deb, root])
        if unpacked.returncode != 0:
            problem("dpkg-deb -x: " + unpacked.stderr.strip())
            return 1
        validate(root)
        play(root, scratch)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
