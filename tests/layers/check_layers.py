#!/usr/bin/env python3
"""Checks that every #include in src/ points down the layers, never up.

Every target sees src/ as its include root, and the game is one library, so
the compiler alone would let a higher part's header slip into a lower one;
this check reads the includes.

The layers, and inside the game its parts, top to bottom. A part may
include itself and anything listed below it, with the exceptions noted:
  programs  src/app/main                   anything
  app       start-up and the phone's entry and host (the rest of src/app)
  meta      the level map (the rest of src/meta)
  scene     src/scene but GameState (the play screen shows the dialogs)
  dialogs   src/dialogs
  board     src/board
  candy     src/candy
  services  the parts every part uses:
              meta: GameData, LifeRegen, Localization, SoundManager, Clock,
                    TextKeys, ILocalized
              app:  TambleBridge, AdsControl, Host, DesktopHost,
                    MoveActions
              scene: GameState (the level's play flags)
  rules     src/level, src/app/Math.*, src/app/Line.*   only rules
  engine    src/engine                                  only engine
  platform  src/platform, one part per folder:
              gl       the renderer both platforms share  engine and gl
              desktop  SDL2 and a window                  engine, gl, desktop
              web      the browser                        engine, gl, web
            nothing but the programs includes the platform
Exits 1 listing every include that points the wrong way.
"""
import pathlib
import re
import sys

# The game's parts, top to bottom.
GAME_ORDER = ["app", "meta", "scene", "dialogs", "board", "candy", "services"]

# Files of a higher folder that belong to the services part, by path
# without extension (a folder ends with "/").
SERVICES = (
    "meta/GameData", "meta/LifeRegen", "meta/Localization", "meta/SoundManager", "meta/Clock",
    "meta/TextKeys", "meta/ILocalized",
    "app/TambleBridge", "app/AdsControl", "app/Host", "app/DesktopHost",
    "app/MoveActions",
    "scene/GameState",
)
RULES = ("app/Math", "app/Line")
PLATFORMS = ("platform/gl", "platform/desktop", "platform/web")
OURS = {"level", "engine", "platform", "app", "board", "candy", "scene", "dialogs", "meta"}


def part_of(rel: str) -> str:
    """The part a file (or an included path) belongs to; rel is relative to src/."""
    stem = rel.rsplit(".", 1)[0]
    folder = rel.split("/")[0]
    if folder == "level" or stem in RULES:
        return "rules"
    if folder == "engine":
        return folder
    if folder == "platform":
        # One part per platform folder; a file right in src/platform is in none.
        return "/".join(rel.split("/")[:2]) if rel.count("/") >= 2 else "platform"
    if rel.startswith("app/main/"):
        return "programs"
    if any(stem == s or (s.endswith("/") and rel.startswith(s)) for s in SERVICES):
        return "services"
    return folder


def may_include(part: str, target: str) -> bool:
    if part == "programs":
        return True
    if part in ("rules", "engine"):
        return target == part
    if part.startswith("platform"):
        return target in ("engine", "platform/gl", part)
    if target.startswith("platform") or target == "programs":
        return False
    if target in ("rules", "engine"):
        return True
    return GAME_ORDER.index(target) >= GAME_ORDER.index(part)


def why(part: str, target: str) -> str:
    if target.startswith("platform") and not part.startswith("platform"):
        return "only the programs include the platform"
    if target == "programs":
        return "nothing includes a program"
    if part.startswith("platform"):
        return f"{target} is neither the engine, the shared platform/gl nor {part}"
    if part in ("rules", "engine"):
        return f"{target} is outside the {part} layer"
    return f"{target} is above {part}"


def main() -> int:
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
    wrong = []
    files = sorted(p for p in src.rglob("*") if p.suffix in (".h", ".cpp"))
    for path in files:
        rel = path.relative_to(src).as_posix()
        part = part_of(rel)
        if part not in GAME_ORDER and part not in ("programs", "rules", "engine") and \
                part not in PLATFORMS:
            wrong.append(f"{rel}:1: the folder \"{part}\" is in no layer; name it in the check")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            m = include.match(line)
            if not m:
                continue
            target = m.group(1)
            # Includes relative to the file's own folder stay in its part;
            # libraries (rapidjson/...) are not ours to check.
            if "/" not in target or target.split("/")[0] not in OURS:
                continue
            into = part_of(target)
            if not may_include(part, into):
                wrong.append(f"{rel}:{number}: the {part} part includes \"{target}\""
                             f" ({why(part, into)})")
    for line in wrong:
        print(line)
    print(f"{len(files)} files read, {len(wrong)} includes point the wrong way")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
