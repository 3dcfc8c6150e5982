#!/usr/bin/python3
"""Plays the web build in headless Chromium and checks what it shows.

Serves the build's page on a free local port, starts Debian's Chromium with
software WebGL (SwiftShader) and drives it through the DevTools protocol,
as a player with a finger would (touch events), reading where things are
from the page's probe (Module.probe, see src/app/main/WebMain.cpp):

  load      the page loads with no console error or uncaught exception,
            reports ready and draws; the time from navigation to the first
            drawn title is printed
  one_tab   a second tab of the game says it is open in another tab and
            waits, not playing, until the first one is gone, then starts
  title     after the same frames of exactly one step each, the page's title
            and the desktop program's screenshot of it (same size, software
            GL, --screenshot FILE --frames N) agree: at most TITLE_SHARE of
            the pixels differ by more than TITLE_TOLERANCE in a channel
  texts     in English and in Chinese, the labels of the map under level 1's
            start dialog (the level's title, the lives, the options button)
            are drawn as the desktop draws them (the rest of the picture
            holds the first run's random daily reward)
  map       a tap on the title's play button opens the level map; with its
            daily reward closed, Escape asks whether to quit; quitting there
            leaves a page that says goodbye, and its 'Play again' starts anew
  swap      a level started from its start dialog waits for the player
            drawing at most about half its frames, all but a few in part;
            it takes a swap made by
            dragging a finger (the best swap on the board): a move is made;
            the page's own time per drawn frame of the cascade is printed
  viewports on a 3:4 tablet, a 9:21 phone, one with twice the device
            pixels, a tablet held sideways and a desktop window: the
            board's cells stay square and the board stays centred across
            the page (and the drawing buffer has the device's pixels)

  systems   on the test page (bin/test: the same game with a few hooks):
            sound starts at the first touch and plays, the MP3 twins stand in
            for Ogg, progress (a value, and the game's own daily reward)
            survives a reload, an unreadable value is kept
            aside, a full storage fails the flush and loses nothing, history
            back reaches the game as back, a hidden page's sound stops

    web_check.py BUILD_BIN_DIR OUT_DIR [--desktop PROGRAM]
    web_check.py --firefox BUILD_BIN_DIR   the systems checks in Firefox ESR

OUT_DIR receives the screenshots (and the desktop's title). Without
--desktop, the title check is skipped. Exits 1 listing what failed.
"""

import argparse
import base64
import functools
import http.server
import json
import os
import shutil
import socket
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
import zlib

import websocket  # Debian: python3-websocket

TIMEOUT = 60.0
# The title after this many steps: the mascot has come in, the button waits.
TITLE_FRAMES = 120
# Two software rasterisers (Mesa's and SwiftShader) and two image decoders
# round edges and blends a few steps apart; a picture drawn wrong differs in
# whole areas.
TITLE_TOLERANCE = 24
TITLE_SHARE = 0.01
# Labels on the map under level 1's start dialog, pixels of a 720 x 1280
# page (x0, y0, x1, y1): the level's title, the lives, the options button.
LABELS = {"level title": (170, 205, 550, 275), "lives": (90, 25, 200, 85),
          "options": (20, 1220, 140, 1260)}
# They lie under the dialogs' dimming, so a finer tolerance: measured, the
# same label differs in at most 1.5 % of its pixels by more than 8, another
# language's in 4 % or more.
LABEL_TOLERANCE = 8
LABEL_SHARE = 0.02
# The pages the board must keep its shape on: CSS pixels and device pixels
# per CSS pixel (a phone's sharp screen: the drawing buffer is twice as big).
VIEWPORTS = {"3:4 tablet": (768, 1024, 1), "9:21 phone": (540, 1260, 1),
             "9:21 phone at 2x": (360, 840, 2), "4:3 tablet held sideways": (1024, 768, 1),
             "16:9 desktop window": (1280, 720, 1)}


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm"}

    def log_message(self, *args):
        pass


class DevTools:
    def __init__(self, url):
        self.ws = websocket.create_connection(url, timeout=TIMEOUT)
        self.next_id = 0
        self.events = []

    def call(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("id") == self.next_id:
                if "error" in msg:
                    raise RuntimeError(f"{method}: {msg['error']}")
                return msg.get("result", {})
            self.events.append(msg)

    def pump(self, seconds):
        """Collects events for up to `seconds`."""
        self.ws.settimeout(seconds)
        try:
            while True:
                self.events.append(json.loads(self.ws.recv()))
        except websocket.WebSocketTimeoutException:
            pass
        finally:
            self.ws.settimeout(TIMEOUT)

    def eval(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails'].get('text')}")
        return result.get("result", {}).get("value")

    def probe(self, query):
        return self.eval(f"Module.probe({json.dumps(query)})")

    def wait_for(self, expression, seconds=TIMEOUT):
        """Pumps events until the expression is true; the time it took, or None."""
        start = time.time()
        while time.time() - start < seconds:
            try:
                if self.eval(expression):
                    return time.time() - start
            except RuntimeError:
                pass  # the page is still loading
            self.pump(0.05)
        return None

    def shot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    # A finger on the page, at CSS pixels.
    def touch(self, kind, x=None, y=None):
        points = [] if x is None else [{"x": x, "y": y, "id": 1}]
        self.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def key(self, name, code):
        for kind in ("keyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", type=kind, key=name, code=name,
                      windowsVirtualKeyCode=code)

    def tap(self, point):
        self.touch("touchStart", *point)
        self.pump(0.05)
        self.touch("touchEnd")

    def drag(self, start, end, steps=8):
        self.touch("touchStart", *start)
        for i in range(1, steps + 1):
            self.pump(0.02)
            self.touch("touchMove", start[0] + (end[0] - start[0]) * i / steps,
                       start[1] + (end[1] - start[1]) * i / steps)
        self.touch("touchEnd")


def console_lines(events):
    for e in events:
        if e.get("method") == "Runtime.consoleAPICalled":
            p = e["params"]
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in p["args"])
            yield p["type"], text
        elif e.get("method") == "Runtime.exceptionThrown":
            d = e["params"]["exceptionDetails"]
            yield "exception", d.get("exception", {}).get("description", d.get("text", ""))
        elif e.get("method") == "Log.entryAdded":
            entry = e["params"]["entry"]
            yield entry["level"], f"{entry.get('url', '')}: {entry['text']}"


def read_png(path):
    """(width, height, RGBA bytes) of an 8-bit, non-interlaced RGB or RGBA PNG."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(f"{path}: only 8-bit RGB or RGBA PNGs are read here")
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    out = bytearray(width * height * 4)
    prev = bytearray(stride)
    for y in range(height):
        filt = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if filt == 1:
                line[i] = (line[i] + a) & 255
            elif filt == 2:
                line[i] = (line[i] + b) & 255
            elif filt == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif filt == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        for x in range(width):
            o = (y * width + x) * 4
            out[o:o + 3] = line[x * channels:x * channels + 3]
            out[o + 3] = line[x * channels + 3] if channels == 4 else 255
        prev = line
    return width, height, bytes(out)


def differing_share(a, b, tolerance, rect=None):
    """The share of pixels (of rect, or all) with a colour channel apart by
    more than tolerance; None when the pictures differ in size."""
    (wa, ha, pa), (wb, hb, pb) = a, b
    if (wa, ha) != (wb, hb):
        return None
    x0, y0, x1, y1 = rect or (0, 0, wa, ha)
    over = 0
    for y in range(y0, y1):
        for i in range(4 * (y * wa + x0), 4 * (y * wa + x1), 4):
            if (abs(pa[i] - pb[i]) > tolerance or abs(pa[i + 1] - pb[i + 1]) > tolerance
                    or abs(pa[i + 2] - pb[i + 2]) > tolerance):
                over += 1
    return over / ((x1 - x0) * (y1 - y0))


class Checks:
    def __init__(self, dt, page, out):
        self.dt, self.page, self.out = dt, page, out
        self.failures = []
        self.figures = {}

    def fail(self, what):
        print(f"web_check: FAIL {what}", file=sys.stderr)
        self.failures.append(what)

    def open(self, query="", size=(720, 1280), ratio=1):
        """Loads the page at a size; False (reported) when it never gets ready."""
        self.dt.call("Emulation.setDeviceMetricsOverride", width=size[0], height=size[1],
                     deviceScaleFactor=ratio, mobile=False)
        self.dt.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)
        # The page keeps the player's progress in localStorage: each of
        # these checks starts as a first run, as the desktop's screenshots do.
        # The page before is left first, since it saves as it goes.
        self.dt.call("Page.navigate", url="about:blank")
        self.dt.pump(0.2)
        origin = "/".join(self.page.split("/")[:3])
        self.dt.call("Storage.clearDataForOrigin", origin=origin, storageTypes="local_storage")
        self.dt.call("Page.navigate", url=self.page + query)
        took = self.dt.wait_for("typeof Module !== 'undefined' && !!Module.frameStats"
                                " && Module.frameStats.drawn > 0")
        if took is None:
            self.fail(f"the page{query} drew nothing within {TIMEOUT:.0f} s")
            return None
        return took

    def load(self):
        took = self.open()
        if took is None:
            return
        self.figures["start-up to the drawn title, s"] = round(took, 2)
        print(f"web_check: title drawn {took:.2f} s after navigation")
        self.dt.pump(1.0)
        if not self.dt.eval("(() => { const c = document.getElementById('canvas');"
                            " return !!(c && c.width > 0 && Module.ctx); })()"):
            self.fail("the canvas has no WebGL context")

    def one_tab(self):
        """A second tab of the game waits, saying so, while the first plays,
        and starts once the first is gone."""
        started = "typeof Module !== 'undefined' && !!Module.frameStats && Module.frameStats.drawn > 0"
        request = urllib.request.Request(
            f"http://127.0.0.1:{self.dt.port}/json/new?{self.page}", method="PUT")
        target = json.load(urllib.request.urlopen(request))
        second = DevTools(target["webSocketDebuggerUrl"])
        try:
            second.call("Runtime.enable")
            shown = ("document.getElementById('message').style.display === 'block'"
                     " && document.getElementById('message').textContent")
            if second.wait_for(shown, 30) is None:
                self.fail("a second tab said nothing of the first")
                return
            text = second.eval(shown)
            if "another tab" not in text:
                self.fail(f"a second tab said: {text}")
            second.pump(1.0)
            if second.eval("typeof Module !== 'undefined' && !!Module.calledRun"):
                self.fail("a second tab started beside the first")
            self.dt.call("Page.navigate", url="about:blank")
            # Brought to the front, where a page draws.
            urllib.request.urlopen(f"http://127.0.0.1:{self.dt.port}/json/activate/{target['id']}")
            took = second.wait_for(started, 60)
            if took is None:
                self.fail("the second tab did not start once the first was gone")
            else:
                print(f"web_check: the second tab started {took:.1f} s after the first left")
        finally:
            second.ws.close()
            urllib.request.urlopen(f"http://127.0.0.1:{self.dt.port}/json/close/{target['id']}")
            self.dt.pump(0.5)

    def held_shot(self, query, path):
        """The page after TITLE_FRAMES frames of one step each; False (reported)
        when it does not get there."""
        if self.open(f"?frames={TITLE_FRAMES}{query}") is None:
            return False
        if self.dt.wait_for("!!Module.fixedFramesDone") is None:
            self.fail(f"the page did not run its {TITLE_FRAMES} frames")
            return False
        self.dt.pump(0.3)  # the held picture is on the canvas
        self.dt.shot(path)
        return True

    def desktop_shot(self, desktop, options, path):
        """The desktop program's picture after the same frames, or False."""
        data = tempfile.mkdtemp(prefix="sugarloom-web-check-data-")
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        try:
            run = subprocess.run([desktop, "--screenshot", path, "--frames", str(TITLE_FRAMES),
                                  "--size", "720x1280", "--data-dir", data, *options],
                                 env=env, capture_output=True, text=True, timeout=TIMEOUT)
        finally:
            shutil.rmtree(data, ignore_errors=True)
        if run.returncode != 0:
            self.fail(f"the desktop's screenshot failed: {run.stderr.strip()}")
            return False
        return True

    def title(self, desktop):
        web = os.path.join(self.out, "title.png")
        if not self.held_shot("", web):
            return
        if not desktop:
            print("web_check: title not compared (no --desktop program)")
            return
        shot = os.path.join(self.out, "title-desktop.png")
        if not self.desktop_shot(desktop, [], shot):
            return
        share = differing_share(read_png(web), read_png(shot), TITLE_TOLERANCE)
        if share is None:
            self.fail("the page's title and the desktop's are not the same size")
            return
        self.figures["title pixels apart from the desktop's, %"] = round(100 * share, 3)
        print(f"web_check: title: {100 * share:.3f} % of the pixels differ from the desktop's"
              f" by more than {TITLE_TOLERANCE}")
        if share > TITLE_SHARE:
            self.fail(f"the title differs from the desktop's in {100 * share:.2f} % of the pixels"
                      f" (more than {100 * TITLE_SHARE:.0f} %): compare {web} with {shot}")

    def texts(self, desktop):
        for language in ("en", "zh"):
            web = os.path.join(self.out, f"labels-{language}.png")
            if not self.held_shot(f"&level=1&language={language}", web):
                continue
            if not desktop:
                print("web_check: labels not compared (no --desktop program)")
                return
            shot = os.path.join(self.out, f"labels-{language}-desktop.png")
            if not self.desktop_shot(desktop, ["--level", "1", "--language", language], shot):
                continue
            a, b = read_png(web), read_png(shot)
            for name, rect in LABELS.items():
                share = differing_share(a, b, LABEL_TOLERANCE, rect)
                if share is None or share > LABEL_SHARE:
                    self.fail(f"{language}: the {name} label differs from the desktop's"
                              f" ({'size' if share is None else f'{100 * share:.1f} %'}):"
                              f" compare {web} with {shot}")
        print("web_check: labels compared in English and Chinese")

    def map(self):
        if self.open() is None:
            return
        play = self.dt.probe("node btn_play")
        if not play.get("found"):
            self.fail("the title shows no play button")
            return
        self.dt.tap(play["centre"])
        if self.dt.wait_for("Module.probe('scene').scene === 'map'", 10) is None:
            self.fail("a tap on play did not open the map")
            return
        self.dt.pump(1.5)  # the fade
        self.dt.shot(os.path.join(self.out, "map.png"))
        # A first run's daily reward is up; closed, the back key asks
        # whether to quit.
        close = self.dt.probe("node MessageRewardDlg/btn_close")
        if not close.get("found"):
            self.fail("the map did not offer a first run's daily reward")
            return
        self.dt.tap(close["centre"])
        self.dt.pump(1.0)
        self.dt.key("Escape", 27)
        if self.dt.wait_for("Module.probe('node ExitGameDlg/btn_ok').found", 5) is None:
            self.fail("Escape on the map did not ask whether to quit")
            return
        # Quitting there leaves a page that says goodbye and can start again.
        self.dt.pump(1.0)  # the dialog's entrance
        self.dt.tap(self.dt.probe("node ExitGameDlg/btn_ok")["centre"])
        ended = ("document.getElementById('message').style.display === 'block'"
                 " && !!document.getElementById('again')")
        if self.dt.wait_for(ended, 5) is None:
            state = self.dt.eval("JSON.stringify({scene: Module.probe('scene'),"
                                 " dialog: Module.probe('node ExitGameDlg/btn_ok')})")
            self.fail(f"quitting from the exit dialog left no word on the page ({state})")
            return
        self.dt.shot(os.path.join(self.out, "goodbye.png"))
        self.dt.eval("document.getElementById('again').click()")
        if self.dt.wait_for("typeof Module !== 'undefined' && !!Module.frameStats"
                            " && Module.frameStats.drawn > 0", 30) is None:
            self.fail("'Play again' did not start the game again")

    def start_level(self, size=(720, 1280), ratio=1):
        """The first level, from its start dialog, up to its first move."""
        if self.open("?level=1", size, ratio) is None:
            return None
        self.dt.pump(1.0)  # the dialogs' entrance
        # A first run's daily reward comes up over the start dialog.
        close = self.dt.probe("node MessageRewardDlg/btn_close")
        if close.get("found"):
            self.dt.tap(close["centre"])
            self.dt.pump(1.0)
        play = self.dt.probe("node btn_play")
        if not play.get("found"):
            self.fail("the start dialog of level 1 shows no play button")
            return None
        self.dt.tap(play["centre"])
        if self.dt.wait_for("Module.probe('board').board", 10) is None:
            self.fail("the start dialog's play did not start the level")
            return None
        # The first-time hints wait for a tap each.
        for _ in range(10):
            if self.dt.wait_for("(() => { const b = Module.probe('board');"
                                " return b.idle || b.hint; })()", 10) is None:
                break
            board = self.dt.probe("board")
            if not board.get("hint"):
                break
            self.dt.tap([size[0] / 2, size[1] / 2])
            self.dt.pump(1.0)
        if self.dt.wait_for("Module.probe('board').idle", 10) is None:
            self.fail("the level never waited for a move")
            return None
        return self.dt.probe("board")

    def swap(self):
        board = self.start_level()
        if not board:
            return
        if "swap" not in board:
            self.fail("the board offers no swap")
            return
        # A board waiting for the player changes little: a frame that changes
        # nothing reaches no GL at all, and small changes (a blink, a pulse)
        # redraw only what moved, at no more than 30 frames a second; only
        # something appearing or going (a sparkle) is drawn whole.
        self.dt.pump(0.5)
        first = self.dt.eval("Module.frameStats")
        self.dt.pump(1.0)
        last = self.dt.eval("Module.frameStats")
        steps, drawn = last["steps"] - first["steps"], last["drawn"] - first["drawn"]
        partial = last["partial"] - first["partial"]
        print(f"web_check: waiting board: {drawn} of {steps} frames drawn, {partial} partly")
        if drawn > 0.55 * steps or drawn - partial > 3:
            self.fail(f"the waiting board drew {drawn} of {steps} frames ({partial} partly)")
        board = self.dt.probe("board")
        before = board["movesMade"]
        self.dt.eval("Module.frameTimes = []; Module.frameGaps = []")
        self.dt.drag(*board["swap"])
        if self.dt.wait_for(f"Module.probe('board').movesMade > {before}", 15) is None:
            self.fail("a finger's swap made no move")
            return
        self.dt.wait_for("Module.probe('board').idle", 15)
        self.dt.shot(os.path.join(self.out, "swap.png"))
        times = self.dt.eval("Module.frameTimes") or []
        gaps = self.dt.eval("Module.frameGaps") or []
        if times and gaps:
            for what, values in (("work", times), ("frame", gaps)):
                self.figures[f"cascade {what}, median ms"] = round(statistics.median(values), 2)
                self.figures[f"cascade {what}, slowest ms"] = round(max(values), 2)
            print(f"web_check: cascade: {len(times)} drawn frames; the page's work per frame"
                  f" median {statistics.median(times):.2f} ms (slowest {max(times):.2f});"
                  f" frame to frame median {statistics.median(gaps):.2f} ms"
                  f" (slowest {max(gaps):.2f})")

    def viewports(self):
        for name, (width, height, ratio) in VIEWPORTS.items():
            size = (width, height)
            board = self.start_level(size, ratio)
            if not board:
                continue
            buffer = self.dt.eval("[Module.canvas.width, Module.canvas.height]")
            if buffer != [width * ratio, height * ratio]:
                self.fail(f"{name}: the drawing buffer is {buffer}, not"
                          f" {[width * ratio, height * ratio]}")
            self.dt.shot(os.path.join(self.out, f"board-{width}x{height}-{ratio}x.png"))
            first, row_end, column_end = board["first"], board["lastInRow"], board["lastInColumn"]
            across = (row_end[0] - first[0]) / max(1, board["cols"] - 1)
            down = (column_end[1] - first[1]) / max(1, board["rows"] - 1)
            middle = (first[0] + row_end[0]) / 2
            print(f"web_check: {name} {size[0]}x{size[1]}: cells {across:.2f} x {down:.2f} px,"
                  f" board centre at x {middle:.1f} of {size[0]}")
            if abs(across - down) > 0.5:
                self.fail(f"{name}: the cells are {across:.2f} x {down:.2f} px, not square")
            if abs(middle - size[0] / 2) > 1.0:
                self.fail(f"{name}: the board's centre is at x {middle:.1f}, not {size[0] / 2}")
            inside = all(0 <= p[0] <= size[0] and 0 <= p[1] <= size[1]
                         for p in (first, row_end, column_end))
            if not inside:
                self.fail(f"{name}: the board reaches off the page")

    def console(self):
        for kind, text in console_lines(self.dt.events):
            if kind in ("error", "exception"):
                self.fail(f"console {kind}: {text}")


# Sound, progress and the page's life cycle, on the test page (bin/test: the
# same program with a few hooks the checks call). Each check takes the
# DevTools connection and the test page's address and returns its failures.

STORE_KEY = "sugarloom.progress"


def evaluate(dt, expression):
    result = dt.call("Runtime.evaluate", expression=expression, returnByValue=True,
                     awaitPromise=True)
    if "exceptionDetails" in result:
        raise RuntimeError(f"{expression}: {result['exceptionDetails'].get('text')}")
    return result.get("result", {}).get("value")


def wait_for(dt, expression, seconds=TIMEOUT):
    """Evaluates until the value is truthy; returns it, or None at the time limit."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        value = evaluate(dt, expression)
        if value:
            return value
        dt.pump(0.1)
    return None


def load_test_page(dt, url, reload=False):
    """Navigates (or reloads) and waits for the page to report ready; the
    events from before are dropped."""
    dt.events.clear()
    if reload:
        dt.call("Page.reload", ignoreCache=False)
    else:
        dt.call("Page.navigate", url=url)
    start = time.time()
    while time.time() - start < TIMEOUT:
        dt.pump(0.1)
        if any(t == "log" and "sugarloom: ready" in s for t, s in console_lines(dt.events)):
            return True
    return False


def console_problems(dt, allowed=()):
    """Console errors and exceptions since the page loaded, less those that
    contain one of the allowed texts."""
    return [f"console {kind}: {text}" for kind, text in console_lines(dt.events)
            if kind in ("error", "exception") and not any(a in text for a in allowed)]


def tap_page(dt, x=360, y=640):
    """One mouse click, by default in the middle of the page: the browser's
    user gesture."""
    for kind in ("mousePressed", "mouseReleased"):
        dt.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)


def keep_shot(dt, name):
    """With SUGARLOOM_WEB_CHECK_SHOTS=DIR, keeps a screenshot of the page as
    DIR/NAME.png, to see what a check saw."""
    folder = os.environ.get("SUGARLOOM_WEB_CHECK_SHOTS")
    if not folder:
        return
    os.makedirs(folder, exist_ok=True)
    data = dt.call("Page.captureScreenshot", format="png")["data"]
    with open(os.path.join(folder, name + ".png"), "wb") as f:
        f.write(base64.b64decode(data))


def check_sound(dt, url):
    failures = []
    if not load_test_page(dt, url):
        return ["sound: the test page did not report ready"]
    evaluate(dt, "localStorage.clear()")
    count = evaluate(dt, "Module._sugarloom_test_preload_sounds()")
    if evaluate(dt, "Module.sugarloomAudio.ctx !== null"):
        failures.append("sound: an AudioContext exists before the first touch")
    if evaluate(dt, "Module._sugarloom_test_play_effect()") != 0:
        failures.append("sound: an effect played before the first touch")
    evaluate(dt, "Module._sugarloom_test_play_music()")
    decoded = wait_for(dt, "Module.sugarloomAudio.pending === 0 && "
                           f"Module.sugarloomAudio.decoded + Module.sugarloomAudio.failures >= {count}")
    audio = evaluate(dt, "(() => { const a = Module.sugarloomAudio; return {decoded: a.decoded,"
                         " failures: a.failures, ms: a.lastBatchMs}; })()")
    if not decoded or audio["failures"]:
        failures.append(f"sound: {audio['decoded']} of {count} sounds decoded, "
                        f"{audio['failures']} failed")
    print(f"web_check: {audio['decoded']} sounds decoded in {audio['ms']:.0f} ms")
    tap_page(dt)
    if not wait_for(dt, "Module.sugarloomAudio.ctx && Module.sugarloomAudio.ctx.state === 'running'",
                    10):
        failures.append("sound: the AudioContext did not start after the first touch")
    if not wait_for(dt, "!!(Module.sugarloomAudio.music && Module.sugarloomAudio.music.source)", 10):
        failures.append("sound: the music asked for before the touch did not start after it")
    if not evaluate(dt, "Module._sugarloom_test_play_effect()"):
        failures.append("sound: an effect did not play after the first touch")
    dt.pump(1.0)  # the effect plays out
    failures += [f"sound: {p}" for p in console_problems(dt)]
    return failures


def check_ogg_twins(dt, url):
    """A browser without Ogg Vorbis (older Safari) gets the MP3 twins."""
    # The page is made to hear what such a browser answers, before it starts.
    script = dt.call("Page.addScriptToEvaluateOnNewDocument", source="""
        const canPlay = HTMLMediaElement.prototype.canPlayType;
        HTMLMediaElement.prototype.canPlayType = function (type) {
          return /ogg/.test(type) ? '' : canPlay.call(this, type);
        };""")["identifier"]
    try:
        loaded = load_test_page(dt, url)
    finally:
        dt.call("Page.removeScriptToEvaluateOnNewDocument", identifier=script)
    if not loaded:
        return ["ogg twins: the test page did not report ready"]
    count = evaluate(dt, "Module._sugarloom_test_preload_sounds()")
    wait_for(dt, "Module.sugarloomAudio.pending === 0 && Module.sugarloomAudio.decoded + "
                 f"Module.sugarloomAudio.failures >= {count}")
    files = evaluate(dt, "Module.sugarloomAudio.files")
    oggs = {path: file for path, file in files.items() if path.endswith(".ogg")}
    wrong = {path: file for path, file in oggs.items() if not file.endswith(".mp3")}
    failures = []
    if not oggs or wrong or evaluate(dt, "Module.sugarloomAudio.failures"):
        failures.append(f"ogg twins: Ogg sounds decoded from {wrong or 'nothing'}, "
                        f"{evaluate(dt, 'Module.sugarloomAudio.failures')} failures")
    failures += [f"ogg twins: {p}" for p in console_problems(dt)]
    return failures


def check_progress_survives_reload(dt, url):
    failures = []
    if not load_test_page(dt, url):
        return ["progress: the test page did not report ready"]
    value = 4000 + int(time.time()) % 1000
    # The flush figure: several flushes of one changed value, timed inside the page.
    times = evaluate(dt, f"""(() => {{ const ms = [];
        for (let i = 0; i <= 20; ++i) {{
          Module._sugarloom_test_set({value} - 20 + i);
          const t = performance.now();
          if (!Module._sugarloom_test_flush()) return null;
          ms.push(performance.now() - t);
        }}
        return ms; }})()""")
    if not times:
        return ["progress: a flush failed"]
    times.sort()
    size = evaluate(dt, f"localStorage.getItem('{STORE_KEY}').length")
    print(f"web_check: store flush median {times[len(times) // 2]:.2f} ms, "
          f"max {times[-1]:.2f} ms ({size} characters in localStorage)")
    if not load_test_page(dt, url, reload=True):
        return ["progress: the test page did not come back after a reload"]
    for kind, text in console_lines(dt.events):
        if "store" in text and " in " in text and "ms" in text:
            print(f"web_check: after the reload: {text}")
    got = evaluate(dt, "Module._sugarloom_test_get(-1)")
    start = evaluate(dt, "Module._sugarloom_test_store_start()")
    if got != value or start != 0:
        failures.append(f"progress: after a reload the value reads {got} (expected {value}), "
                        f"the store started as {start} (expected 0, loaded)")
    failures += [f"progress: {p}" for p in console_problems(dt)]
    return failures


def check_unreadable_progress_kept_aside(dt, url):
    failures = []
    evaluate(dt, f"localStorage.setItem('{STORE_KEY}', 'SLS1:not a store')")
    if not load_test_page(dt, url, reload=True):
        return ["set aside: the test page did not report ready"]
    start = evaluate(dt, "Module._sugarloom_test_store_start()")
    aside = evaluate(dt, f"""Object.keys(localStorage).filter(k => k.startsWith('{STORE_KEY}.corrupt-'))
                             .map(k => localStorage.getItem(k))""")
    warned = any("kept aside" in text for kind, text in console_lines(dt.events) if kind == "warning")
    if start != 2 or aside != ["SLS1:not a store"] or not warned:
        failures.append(f"set aside: store started as {start} (expected 2), copies aside {aside}, "
                        f"warning on the console: {warned}")
    evaluate(dt, "Module._sugarloom_test_set(77); Module._sugarloom_test_flush()")
    load_test_page(dt, url, reload=True)
    if evaluate(dt, "Module._sugarloom_test_get(-1)") != 77:
        failures.append("set aside: the fresh store did not keep a value over a reload")
    failures += [f"set aside: {p}" for p in console_problems(dt)]
    return failures


def check_full_storage_fails_flush(dt, url):
    failures = []
    if not load_test_page(dt, url):
        return ["full storage: the test page did not report ready"]
    evaluate(dt, "Module._sugarloom_test_set(1); Module._sugarloom_test_flush()")
    before = evaluate(dt, f"localStorage.getItem('{STORE_KEY}')")
    # Fill the origin's quota with other values, big ones first.
    evaluate(dt, """(() => { let n = 0;
        for (let size = 1 << 20; size >= 16; size >>= 1) {
          const chunk = 'x'.repeat(size);
          try { for (;;) localStorage.setItem('filler.' + n++, chunk); } catch (e) {}
        }
        return n; })()""")
    # Both in one batch; the text makes the store larger than the room left.
    evaluate(dt, "Module._sugarloom_test_set(2); Module._sugarloom_test_set_text(40000)")
    flushed = evaluate(dt, "Module._sugarloom_test_flush()")
    after = evaluate(dt, f"localStorage.getItem('{STORE_KEY}')")
    reads = evaluate(dt, "Module._sugarloom_test_get(-1)")
    evaluate(dt, "Object.keys(localStorage).filter(k => k.startsWith('filler.'))"
                 ".forEach(k => localStorage.removeItem(k))")
    again = evaluate(dt, "Module._sugarloom_test_flush()")
    if flushed != 0 or after != before or reads != 2 or again != 1:
        failures.append(f"full storage: flush gave {flushed} (expected 0), stored value "
                        f"{'unchanged' if after == before else 'changed'}, reads {reads} "
                        f"(expected 2), flush with room again gave {again} (expected 1)")
    load_test_page(dt, url, reload=True)
    if evaluate(dt, "Module._sugarloom_test_get(-1)") != 2:
        failures.append("full storage: the batch kept by the refused flush was not saved later")
    return failures


def empty_storage(dt, url):
    """Empties the page's localStorage from a page of its origin that runs no
    game (one that is not found), so that no running game saves over it."""
    origin = "/".join(url.split("/")[:3])
    dt.call("Page.navigate", url=origin + "/no-game-here")
    dt.pump(0.5)
    evaluate(dt, "localStorage.clear()")


def check_game_progress_survives_reload(dt, url):
    """The game's own progress, written through the game: a first run's map
    offers the daily reward and takes it; after a reload it is not offered
    again the same day."""
    reward = "Module.probe('node MessageRewardDlg/btn_close').found"
    empty_storage(dt, url)
    if not load_test_page(dt, url + "?level=1"):
        return ["game progress: the test page did not report ready"]
    if not wait_for(dt, reward, 10):
        return ["game progress: a first run's map offers no daily reward"]
    failures = [f"game progress: {p}" for p in console_problems(dt)]
    # Closing the tab or reloading saves what the game wrote since its last
    # flush (the reward's day is written without one).
    if not load_test_page(dt, url + "?level=1", reload=True):
        return failures + ["game progress: the test page did not come back after a reload"]
    dt.pump(2.0)  # the dialogs' entrance
    if evaluate(dt, reward):
        failures.append("game progress: after a reload the daily reward is offered again")
    if not evaluate(dt, "Module.probe('node btn_play').found"):
        failures.append("game progress: after a reload level 1's start dialog is missing")
    failures += [f"game progress: {p}" for p in console_problems(dt)]
    return failures


def check_history_back(dt, url):
    failures = []
    if not load_test_page(dt, url):
        return ["back: the test page did not report ready"]
    # The title's play button (the browser keeps history entries of a page
    # the player touched), then the map, which answers back with the exit
    # question.
    width, height = evaluate(dt, "[innerWidth, innerHeight]")
    tap_page(dt, width / 2, height * 0.80)
    dt.pump(3.0)
    length = evaluate(dt, "history.length")
    for n in (1, 2):
        evaluate(dt, "history.back()")
        if not wait_for(dt, f"Module._sugarloom_test_backs_sent() >= {n}", 5):
            failures.append(f"back: history back number {n} did not reach the engine as back")
            break
    dt.pump(0.3)
    keep_shot(dt, "after-back")
    taken = evaluate(dt, "Module._sugarloom_test_backs_taken()")
    if not taken:
        failures.append("back: no back key reached a handler of the game")
    still = evaluate(dt, "location.pathname")
    if still != "/test/index.html" or evaluate(dt, "history.length") != length:
        failures.append(f"back: after two backs the page is {still} with "
                        f"{evaluate(dt, 'history.length')} history entries (expected {length})")
    failures += [f"back: {p}" for p in console_problems(dt)]
    return failures


def check_hidden_page_pauses(dt, url):
    failures = []
    if not load_test_page(dt, url):
        return ["background: the test page did not report ready"]
    tap_page(dt)
    wait_for(dt, "Module.sugarloomAudio.ctx && Module.sugarloomAudio.ctx.state === 'running'", 10)

    def set_hidden(hidden):
        # Headless Chromium has no other tab to hide behind: the page is told
        # as a browser tells it.
        evaluate(dt, f"""Object.defineProperty(document, 'hidden', {{value: {str(hidden).lower()},
                              configurable: true}});
                         document.dispatchEvent(new Event('visibilitychange'))""")

    set_hidden(True)
    if not wait_for(dt, "Module._sugarloom_test_hidden() && "
                        "Module.sugarloomAudio.ctx.state === 'suspended'", 5):
        state = evaluate(dt, "[Module._sugarloom_test_hidden(), Module.sugarloomAudio.ctx.state]")
        failures.append(f"background: a hidden page (hidden, sound) is {state} "
                        "(expected 1, suspended)")
    set_hidden(False)
    if not wait_for(dt, "!Module._sugarloom_test_hidden() && "
                        "Module.sugarloomAudio.ctx.state === 'running'", 5):
        failures.append("background: the sound did not come back with the page")
    failures += [f"background: {p}" for p in console_problems(dt)]
    return failures


def check_web_systems(dt, url):
    failures = []
    # The page checks leave a phone's size and touch emulation behind.
    dt.call("Emulation.clearDeviceMetricsOverride")
    dt.call("Emulation.setTouchEmulationEnabled", enabled=False)
    for check in (check_sound, check_ogg_twins, check_progress_survives_reload,
                  check_game_progress_survives_reload,
                  check_unreadable_progress_kept_aside, check_full_storage_fails_flush,
                  check_history_back, check_hidden_page_pauses):
        try:
            found = check(dt, url)
        except Exception as e:  # a broken page must not hide the other checks
            found = [f"{check.__name__}: {e}"]
        print(f"web_check: {check.__name__}: {'ok' if not found else 'FAIL'}")
        failures += found
    evaluate(dt, "localStorage.clear()")
    return failures

# Firefox ESR: the same checks of sound, progress and life cycle through
# WebDriver BiDi, which Firefox speaks itself (no driver program). The class
# answers the few DevTools calls the checks make and turns Firefox's log
# entries into DevTools console events, so the checks run unchanged.

class FirefoxBiDi:
    def __init__(self, port):
        # Firefox refuses a connection that names an origin.
        self.ws = websocket.create_connection(f"ws://127.0.0.1:{port}/session", timeout=TIMEOUT,
                                              suppress_origin=True)
        self.next_id = 0
        self.events = []
        self.bidi("session.new", capabilities={})
        self.bidi("session.subscribe", events=["log.entryAdded"])
        self.context = self.bidi("browsingContext.getTree")["contexts"][0]["context"]

    def bidi(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("id") == self.next_id:
                if msg.get("type") == "error":
                    raise RuntimeError(f"{method}: {msg.get('error')}: {msg.get('message')}")
                return msg.get("result", {})
            self.take_event(msg)

    def take_event(self, msg):
        if msg.get("method") != "log.entryAdded":
            return
        p = msg["params"]
        if p.get("type") == "javascript":
            self.events.append({"method": "Runtime.exceptionThrown", "params": {
                "exceptionDetails": {"text": p.get("text", "")}}})
            return
        kind = {"error": "error", "warn": "warning"}.get(p.get("level"), "log")
        self.events.append({"method": "Runtime.consoleAPICalled", "params": {
            "type": kind, "args": [{"value": p.get("text", "")}]}})

    def pump(self, seconds):
        self.ws.settimeout(seconds)
        try:
            while True:
                self.take_event(json.loads(self.ws.recv()))
        except websocket.WebSocketTimeoutException:
            pass
        finally:
            self.ws.settimeout(TIMEOUT)

    def call(self, method, **params):
        target = {"context": self.context}
        if method == "Runtime.evaluate":
            # Values come back as JSON text, which needs no decoding of
            # BiDi's own value format.
            expression = ("(async () => JSON.stringify(await (0, eval)("
                          f"{json.dumps(params['expression'])})))()")
            result = self.bidi("script.evaluate", expression=expression, target=target,
                               awaitPromise=True)
            if result.get("type") == "exception":
                return {"exceptionDetails": {"text": result["exceptionDetails"].get("text")}}
            text = result["result"].get("value")
            return {"result": {"value": None if text is None else json.loads(text)}}
        if method == "Page.navigate":
            return self.bidi("browsingContext.navigate", url=params["url"], wait="none", **target)
        if method == "Page.reload":
            return self.bidi("browsingContext.reload", wait="none", **target)
        if method == "Input.dispatchMouseEvent":
            if params["type"] == "mousePressed":  # the whole click
                self.bidi("input.performActions", actions=[{
                    "type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                    "actions": [{"type": "pointerMove", "x": int(params["x"]), "y": int(params["y"])},
                                {"type": "pointerDown", "button": 0},
                                {"type": "pointerUp", "button": 0}]}], **target)
            return {}
        if method == "Page.addScriptToEvaluateOnNewDocument":
            made = self.bidi("script.addPreloadScript",
                             functionDeclaration="() => {" + params["source"] + "}")
            return {"identifier": made["script"]}
        if method == "Page.removeScriptToEvaluateOnNewDocument":
            return self.bidi("script.removePreloadScript", script=params["identifier"])
        if method == "Page.captureScreenshot":
            return self.bidi("browsingContext.captureScreenshot", **target)
        if method.startswith("Emulation."):
            return {}  # Firefox's window is the size it was started with
        raise RuntimeError(f"{method} is not spoken to Firefox here")


# The page is the only thing Firefox may talk to: everything that is not
# the local server goes to a proxy that is not there (localhost is never
# proxied), and the browser's own services are off.
FIREFOX_PREFS = "".join(f'user_pref("{k}", {json.dumps(v)});\n' for k, v in {
    "network.proxy.type": 1,
    "network.proxy.http": "127.0.0.1", "network.proxy.http_port": 9,
    "network.proxy.ssl": "127.0.0.1", "network.proxy.ssl_port": 9,
    "network.proxy.socks": "127.0.0.1", "network.proxy.socks_port": 9,
    "network.proxy.socks_remote_dns": True,
    "network.proxy.allow_hijacking_localhost": False,
    "network.trr.mode": 5,
    "network.dns.disablePrefetch": True,
    "network.prefetch-next": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "app.normandy.enabled": False,
    "app.update.enabled": False,
    "app.shield.optoutstudies.enabled": False,
    "messaging-system.rsexperimentloader.enabled": False,
    "services.settings.server": "http://127.0.0.1:9/",
    "datareporting.healthreport.uploadEnabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.enabled": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "browser.safebrowsing.downloads.enabled": False,
    "browser.safebrowsing.update.enabled": False,
    "extensions.update.enabled": False,
    "extensions.getAddons.cache.enabled": False,
    "browser.search.update": False,
    "browser.newtabpage.enabled": False,
    "browser.startup.homepage_override.mstone": "ignore",
    # No GPU here: WebGL on Mesa's software renderer.
    "webgl.force-enabled": True,
    # No sound device either: Firefox's stand-in output lets the context run.
    "media.cubeb.force_mock_context": True,
    # Sound may start without a gesture in Firefox only when asked; the
    # checks want the browser's default, which asks for one.
    "media.autoplay.default": 1,
}.items())


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def check_in_firefox(root):
    """The test page's checks in headless Firefox ESR; 0 when all pass."""
    browser = shutil.which("firefox-esr") or shutil.which("firefox")
    if not browser or not shutil.which("Xvfb"):
        print("web_check: firefox-esr or Xvfb is missing (apt-get install firefox-esr xvfb)",
              file=sys.stderr)
        return 1
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(QuietHandler, directory=root))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    profile = tempfile.mkdtemp(prefix="sugarloom-web-check-firefox-")
    with open(os.path.join(profile, "user.js"), "w") as prefs:
        prefs.write(FIREFOX_PREFS)
    port = free_port()
    # Headless Firefox offers no WebGL without a GPU; in a virtual X screen
    # it draws with Mesa's software renderer.
    screen = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "720x1280x24",
                               "-nolisten", "tcp"], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True)
    display = screen.stdout.readline().strip()
    proc = subprocess.Popen(
        [browser, "--no-remote", "--profile", profile, f"--remote-debugging-port={port}",
         "--width=720", "--height=1280", "about:blank"],
        env=dict(os.environ, DISPLAY=":" + display),
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.time() + TIMEOUT
        while True:
            try:
                dt = FirefoxBiDi(port)
                break
            except (OSError, websocket.WebSocketException):
                if time.time() > deadline or proc.poll() is not None:
                    print("web_check: firefox did not start", file=sys.stderr)
                    return 1
                time.sleep(0.2)
        version = dt.call("Runtime.evaluate", expression="navigator.userAgent")["result"]["value"]
        print(f"web_check: {version}")
        failures = check_web_systems(dt, f"http://127.0.0.1:{server.server_port}/test/index.html")
        for f in failures:
            print(f"web_check: FAIL {f}", file=sys.stderr)
        if not failures:
            print("web_check: ok (firefox)")
        return 1 if failures else 0
    finally:
        proc.terminate()
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
        screen.terminate()
        screen.wait(timeout=10)
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)


def start_browser(profile):
    browser = shutil.which("chromium")
    if not browser:
        raise RuntimeError("chromium is missing (scripts/deps.sh packages-web.txt installs it)")
    proc = subprocess.Popen(
        [browser, "--headless", "--no-sandbox", "--use-angle=swiftshader",
         "--enable-unsafe-swiftshader", "--remote-debugging-port=0",
         f"--user-data-dir={profile}", "--window-size=720,1280", "about:blank"],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    port_file = os.path.join(profile, "DevToolsActivePort")
    deadline = time.time() + TIMEOUT
    while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
        if time.time() > deadline or proc.poll() is not None:
            proc.kill()
            raise RuntimeError("chromium did not start")
        time.sleep(0.1)
    port = open(port_file).read().split()[0]
    targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json"))
    target = next(t for t in targets if t["type"] == "page")
    dt = DevTools(target["webSocketDebuggerUrl"])
    dt.port = port
    return proc, dt


def main():
    if len(sys.argv) > 2 and sys.argv[1] == "--firefox":
        return check_in_firefox(os.path.abspath(sys.argv[2]))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("bin", help="the web build's bin folder (index.html)")
    parser.add_argument("out", help="where the screenshots go")
    parser.add_argument("--desktop", help="the desktop program, for the title's comparison")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)

    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(QuietHandler, directory=os.path.abspath(args.bin)))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    page = f"http://127.0.0.1:{server.server_port}/index.html"
    profile = tempfile.mkdtemp(prefix="sugarloom-web-check-")
    proc = None
    try:
        proc, dt = start_browser(profile)
        dt.call("Runtime.enable")
        dt.call("Log.enable")
        dt.call("Page.enable")
        checks = Checks(dt, page, args.out)
        for name in ("load", "one_tab", "title", "texts", "map", "swap", "viewports"):
            began = time.time()
            if name in ("title", "texts"):
                getattr(checks, name)(args.desktop)
            else:
                getattr(checks, name)()
            print(f"web_check: {name} checked in {time.time() - began:.1f} s")
        checks.console()
        # Sound, progress and the life cycle, on the test page beside it.
        if os.path.exists(os.path.join(args.bin, "test", "index.html")):
            test_page = f"http://127.0.0.1:{server.server_port}/test/index.html"
            for failure in check_web_systems(dt, test_page):
                checks.fail(failure)
        with open(os.path.join(args.out, "figures.json"), "w") as f:
            json.dump(checks.figures, f, indent=2)
        if not checks.failures:
            print("web_check: ok")
        return 1 if checks.failures else 0
    except RuntimeError as e:
        print(f"web_check: {e}", file=sys.stderr)
        return 1
    finally:
        if proc:
            proc.terminate()
            try:
                proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                proc.kill()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
