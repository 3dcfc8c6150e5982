#!/usr/bin/env python3
"""The include check itself: a table of one-include files, each either
accepted or reported with its file, line and the parts involved."""
import pathlib
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(__file__).with_name("check_layers.py")

# (file under src/, what it includes, the report, or None when accepted)
CASES = [
    ("scene/GamePlayScene.cpp", "board/BoardEvents.h", None),
    ("board/BoardTurn.cpp", "scene/GamePlayScene.h",
     'board/BoardTurn.cpp:2: the board part includes "scene/GamePlayScene.h" (scene is above board)'),
    ("board/BoardTurn.cpp", "scene/GameState.h", None),
    ("scene/GamePlayScene.cpp", "dialogs/Popup.h", None),
    ("dialogs/Popup.cpp", "scene/TargetBar.h",
     'dialogs/Popup.cpp:2: the dialogs part includes "scene/TargetBar.h" (scene is above dialogs)'),
    ("candy/CandySprite.cpp", "board/Cell.h",
     'candy/CandySprite.cpp:2: the candy part includes "board/Cell.h" (board is above candy)'),
    ("candy/CandySprite.cpp", "meta/SoundManager.h", None),
    ("candy/CandySprite.cpp", "meta/LevelMap.h",
     'candy/CandySprite.cpp:2: the candy part includes "meta/LevelMap.h" (meta is above candy)'),
    ("meta/GameData.cpp", "candy/CandySprite.h",
     'meta/GameData.cpp:2: the services part includes "candy/CandySprite.h" (candy is above services)'),
    ("app/TambleBridge.cpp", "meta/GameData.h", None),
    ("app/MoveActions.cpp", "app/Math.h", None),
    ("app/StartScene.cpp", "meta/LevelMap.h", None),
    ("meta/LevelMap.cpp", "app/StartScene.h",
     'meta/LevelMap.cpp:2: the meta part includes "app/StartScene.h" (app is above meta)'),
    ("level/Level.cpp", "engine/Node.h",
     'level/Level.cpp:2: the rules part includes "engine/Node.h" (engine is outside the rules layer)'),
    ("engine/Node.cpp", "level/List.h",
     'engine/Node.cpp:2: the engine part includes "level/List.h" (rules is outside the engine layer)'),
    ("board/Board.cpp", "platform/desktop/Window.h",
     'board/Board.cpp:2: the board part includes "platform/desktop/Window.h"'
     ' (only the programs include the platform)'),
    ("platform/desktop/Window.cpp", "engine/View.h", None),
    ("platform/desktop/FrameLoop.cpp", "platform/gl/GlRenderer.h", None),
    ("platform/web/WebMain.cpp", "platform/gl/SceneRenderer.h", None),
    ("platform/gl/GlRenderer.cpp", "platform/desktop/Window.h",
     'platform/gl/GlRenderer.cpp:2: the platform/gl part includes "platform/desktop/Window.h"'
     ' (platform/desktop is neither the engine, the shared platform/gl nor platform/gl)'),
    ("platform/web/WebMain.cpp", "platform/desktop/TextRenderer.h",
     'platform/web/WebMain.cpp:2: the platform/web part includes "platform/desktop/TextRenderer.h"'
     ' (platform/desktop is neither the engine, the shared platform/gl nor platform/web)'),
    ("platform/gl/Texture.cpp", "meta/GameData.h",
     'platform/gl/Texture.cpp:2: the platform/gl part includes "meta/GameData.h"'
     ' (services is neither the engine, the shared platform/gl nor platform/gl)'),
    ("app/main/WebMain.cpp", "platform/web/WebApp.h", None),
    ("app/main/DesktopMain.cpp", "platform/desktop/Window.h", None),
    ("board/Board.cpp", "rapidjson/document.h", None),
]


def run_case(rel: str, target: str):
    with tempfile.TemporaryDirectory() as root:
        path = pathlib.Path(root, rel)
        path.parent.mkdir(parents=True)
        path.write_text(f'// one include\n#include "{target}"\n', encoding="utf-8")
        done = subprocess.run([sys.executable, str(CHECK), root], capture_output=True, text=True)
        return done.returncode, done.stdout.splitlines()


def main() -> int:
    failures = 0
    for rel, target, report in CASES:
        code, lines = run_case(rel, target)
        expected_code, expected_lines = (0, []) if report is None else (1, [report])
        if code != expected_code or lines[:-1] != expected_lines:
            failures += 1
            print(f"{rel} including {target}:\n  expected exit {expected_code}, {expected_lines}"
                  f"\n  actual   exit {code}, {lines[:-1]}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
