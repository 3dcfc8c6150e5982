#!/usr/bin/env python3
"""The manifest of generated assets: a hash of every generator source and of
every file the generator wrote, so that CI can tell when a source changed
without the assets being regenerated, or a generated file was edited by hand.

    python3 tools/assets/manifest.py check ROOT
    python3 tools/assets/manifest.py write ROOT OUTPUT...   (the generator calls this)

Plain python3 only: the check must run where the generator's packages are not
installed.
"""

import hashlib
import os
import sys

MANIFEST = "assets/MANIFEST"
SOURCE_DIRS = ["tools/assets"]
SOURCE_FILES = ["scripts/assets.sh", "scripts/packages-assets.txt"]
HEADER = ("# Hashes of the asset generator's sources and of the files it wrote.\n"
          "# Written by tools/assets/generate.py; checked by tools/assets/manifest.py check.\n"
          "# Do not edit: run bash scripts/assets.sh after changing anything in tools/assets.\n")


def sha256(path):
    digest = hashlib.sha256()
    with open(path, "rb") as data:
        for block in iter(lambda: data.read(1 << 16), b""):
            digest.update(block)
    return digest.hexdigest()


def source_files(root):
    found = []
    for folder in SOURCE_DIRS:
        for top, dirs, files in os.walk(os.path.join(root, folder)):
            dirs[:] = sorted(d for d in dirs if d != "__pycache__" and not d.startswith("."))
            for name in files:
                if name.endswith((".pyc", ".swp")) or name.startswith("."):
                    continue
                found.append(os.path.relpath(os.path.join(top, name), root))
    found += [f for f in SOURCE_FILES if os.path.exists(os.path.join(root, f))]
    return sorted(p.replace(os.sep, "/") for p in found)


def write(root, outputs):
    lines = [HEADER]
    for path in source_files(root):
        lines.append("source %s %s\n" % (sha256(os.path.join(root, path)), path))
    for path in sorted(set(outputs)):
        lines.append("output %s %s\n" % (sha256(os.path.join(root, path)), path))
    with open(os.path.join(root, MANIFEST), "w", newline="\n") as out:
        out.write("".join(lines))


def read(root):
    """{("source"|"output", path): hash}; raises ValueError on a bad line."""
    entries = {}
    with open(os.path.join(root, MANIFEST), encoding="utf-8") as data:
        for number, line in enumerate(data, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            parts = line.split(" ", 2)
            if len(parts) != 3 or parts[0] not in ("source", "output") or len(parts[1]) != 64:
                raise ValueError("%s:%d: not \"source|output HASH PATH\"" % (MANIFEST, number))
            entries[(parts[0], parts[2])] = parts[1]
    return entries


def problems(root):
    """Every way the tree differs from the manifest, one line each."""
    if not os.path.exists(os.path.join(root, MANIFEST)):
        return ["%s is missing: run bash scripts/assets.sh" % MANIFEST]
    try:
        entries = read(root)
    except (ValueError, UnicodeDecodeError) as error:
        return [str(error)]
    found = []
    listed = {path for kind, path in entries if kind == "source"}
    present = set(source_files(root))
    for path in sorted(present - listed):
        found.append("generator source %s is new since the assets were generated" % path)
    for path in sorted(listed - present):
        found.append("generator source %s was removed since the assets were generated" % path)
    for path in sorted(listed & present):
        if sha256(os.path.join(root, path)) != entries[("source", path)]:
            found.append("generator source %s changed since the assets were generated" % path)
    for kind, path in sorted(entries):
        if kind != "output":
            continue
        full = os.path.join(root, path)
        if not os.path.exists(full):
            found.append("generated file %s is missing" % path)
        elif sha256(full) != entries[(kind, path)]:
            found.append("generated file %s differs from what the generator wrote" % path)
    return found


def main(argv):
    if len(argv) >= 3 and argv[1] == "check":
        found = problems(argv[2])
        if found:
            for line in found:
                print("manifest: " + line, file=sys.stderr)
            print("manifest: %d problem(s); regenerate with bash scripts/assets.sh" % len(found),
                  file=sys.stderr)
            return 1
        print("manifest: assets match their generator sources")
        return 0
    if len(argv) >= 3 and argv[1] == "write":
        write(argv[2], argv[3:])
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
