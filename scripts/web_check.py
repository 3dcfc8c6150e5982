#!/usr/bin/python3
"""Loads the web build in headless Chromium and checks the page.

Serves build/web/bin on a free local port, starts Debian's Chromium with
software WebGL (SwiftShader), and drives it through the DevTools protocol:
the page must load with no console error and no uncaught exception, report
that it is ready, and put a WebGL context on its canvas. Prints the time from
navigation to ready and keeps a screenshot.

    web_check.py BUILD_BIN_DIR [SCREENSHOT.png]
    web_check.py --firefox BUILD_BIN_DIR   the test page's checks in Firefox ESR
"""

import base64
import functools
import http.server
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

import websocket  # Debian: python3-websocket

TIMEOUT = 60.0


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


def check_history_back(dt, url):
    failures = []
    if not load_test_page(dt, url):
        return ["back: the test page did not report ready"]
    # The title's play button (the browser keeps history entries of a page
    # the player touched), then the map, which answers back with the exit
    # question.
    height = evaluate(dt, "innerHeight")
    tap_page(dt, 360, height * 0.80)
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
    for check in (check_sound, check_ogg_twins, check_progress_survives_reload,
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


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    if sys.argv[1] == "--firefox" and len(sys.argv) > 2:
        return check_in_firefox(os.path.abspath(sys.argv[2]))
    root = os.path.abspath(sys.argv[1])
    shot = sys.argv[2] if len(sys.argv) > 2 else None
    browser = shutil.which("chromium")
    if not browser:
        print("web_check: chromium is missing (scripts/deps.sh packages-web.txt installs it)", file=sys.stderr)
        return 1

    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(QuietHandler, directory=root))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    page = f"http://127.0.0.1:{server.server_port}/index.html"

    profile = tempfile.mkdtemp(prefix="sugarloom-web-check-")
    proc = subprocess.Popen(
        [browser, "--headless", "--no-sandbox", "--use-angle=swiftshader",
         "--enable-unsafe-swiftshader", "--remote-debugging-port=0",
         f"--user-data-dir={profile}", "--window-size=720,1280", "about:blank"],
        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        port_file = os.path.join(profile, "DevToolsActivePort")
        deadline = time.time() + TIMEOUT
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if time.time() > deadline or proc.poll() is not None:
                print("web_check: chromium did not start", file=sys.stderr)
                return 1
            time.sleep(0.1)
        port = open(port_file).read().split()[0]
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json"))
        target = next(t for t in targets if t["type"] == "page")
        dt = DevTools(target["webSocketDebuggerUrl"])
        dt.call("Runtime.enable")
        dt.call("Log.enable")
        dt.call("Page.enable")
        start = time.time()
        dt.call("Page.navigate", url=page)

        ready = None
        while time.time() - start < TIMEOUT:
            dt.pump(0.2)
            if any(t == "log" and "sugarloom: ready" in s for t, s in console_lines(dt.events)):
                ready = time.time() - start
                break
        dt.pump(1.0)  # a few frames after start-up

        failures = []
        for kind, text in console_lines(dt.events):
            print(f"  console {kind}: {text}")
            if kind in ("error", "exception"):
                failures.append(f"console {kind}: {text}")
        if ready is None:
            failures.append(f"the page did not report ready within {TIMEOUT:.0f} s")
        else:
            print(f"web_check: ready {ready:.2f} s after navigation")
        webgl = dt.call("Runtime.evaluate", returnByValue=True, expression=(
            "(() => { const c = document.getElementById('canvas');"
            " return !!(c && c.width > 0 && Module.ctx); })()"))
        if not webgl.get("result", {}).get("value"):
            failures.append("the canvas has no WebGL context")
        if shot:
            data = dt.call("Page.captureScreenshot", format="png")["data"]
            with open(shot, "wb") as f:
                f.write(base64.b64decode(data))
        test_page = os.path.join(root, "test", "index.html")
        if os.path.exists(test_page):
            failures += check_web_systems(
                dt, f"http://127.0.0.1:{server.server_port}/test/index.html")
        for f in failures:
            print(f"web_check: FAIL {f}", file=sys.stderr)
        if not failures:
            print("web_check: ok")
        return 1 if failures else 0
    finally:
        proc.terminate()
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
