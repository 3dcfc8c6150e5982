#!/usr/bin/python3
"""Loads the web build in headless Chromium and checks the page.

Serves build/web/bin on a free local port, starts Debian's Chromium with
software WebGL (SwiftShader), and drives it through the DevTools protocol:
the page must load with no console error and no uncaught exception, report
that it is ready, and put a WebGL context on its canvas. Prints the time from
navigation to ready and keeps a screenshot.

    web_check.py BUILD_BIN_DIR [SCREENSHOT.png]
"""

import base64
import functools
import http.server
import json
import os
import shutil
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


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    root = os.path.abspath(sys.argv[1])
    shot = sys.argv[2] if len(sys.argv) > 2 else None
    browser = shutil.which("chromium")
    if not browser:
        print("web_check: chromium is missing (scripts/web-deps.sh installs it)", file=sys.stderr)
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
