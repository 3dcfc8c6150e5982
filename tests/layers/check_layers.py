#!/usr/bin/env python3
"""Checks that every #include in src/ points down the layers, never up.

Every target sees src/ as its include root, so the compiler alone would let a
header-only type of a higher layer slip in; this check reads the includes.
  rules     src/level, src/app/Math.*, src/app/Line.*   -> level/, app/Math.h, app/Line.h
  engine    src/engine                                  -> engine/
  platform  src/platform                                -> engine/, platform/
  game      board, candy, scene, dialogs, meta, app     -> anything but platform/
  programs  src/app/main                                -> anything
Exits 1 listing every include that points the wrong way.
"""
import pathlib
import re
import sys

RULES = ("level/", "app/Math.h", "app/Line.h")
OURS = {"level", "engine", "platform", "app", "board", "candy", "scene", "dialogs", "meta"}
GAME = ("level/", "engine/", "app/", "board/", "candy/", "scene/", "dialogs/", "meta/")


def allowed(rel: str):
    parts = rel.split("/")
    if parts[0] == "level" or (parts[0] == "app" and re.match(r"(Math|Line)\.(h|cpp)$", parts[-1])
                               and len(parts) == 2):
        return "rules", RULES
    if parts[0] == "engine":
        return "engine", ("engine/",)
    if parts[0] == "platform":
        return "platform", ("engine/", "platform/")
    if parts[0] == "app" and len(parts) > 1 and parts[1] == "main":
        return "programs", None
    return "game", GAME


def main() -> int:
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
    wrong = []
    files = sorted(p for p in src.rglob("*") if p.suffix in (".h", ".cpp"))
    for path in files:
        rel = path.relative_to(src).as_posix()
        layer, ok = allowed(rel)
        if ok is None:
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            m = include.match(line)
            if not m:
                continue
            target = m.group(1)
            # Includes relative to the file's own folder stay in its layer;
            # libraries (rapidjson/...) are not ours to check.
            if "/" not in target or target.split("/")[0] not in OURS:
                continue
            if not target.startswith(ok):
                wrong.append(f"{rel}:{number}: the {layer} layer includes \"{target}\"")
    for line in wrong:
        print(line)
    print(f"{len(files)} files read, {len(wrong)} includes point the wrong way")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
