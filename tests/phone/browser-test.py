#!/usr/bin/env python3
"""The controller page in a real browser against a headless game: Chromium, headless, driven through
its DevTools protocol over a pipe, opens the page with the pairing token, taps Start, swings the
phone and holds a thumb on the screen; a second sword page is refused, then gets in by itself once the
first has gone; then a page in its head role looks down. The game's trace must show the cut, the
block and the duck that looking down makes.

    browser-test.py VELKARO_BINARY WORK_FOLDER

Exit status 77 (skipped) when no Chromium is installed.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

TOKEN = "browsertest0123456789abcdef0123"
SCRIPT = """\
wait log Attacking! within 60
wait log Phone: the head is not heard within 60
+0.5 quit
"""


class DevTools:
    """The browser's DevTools protocol on the pipe Chromium opens with --remote-debugging-pipe."""

    def __init__(self, browser, to_browser, from_browser):
        self.browser = browser
        self.out = os.fdopen(to_browser, "wb", buffering=0)
        self.inp = os.fdopen(from_browser, "rb", buffering=0)
        self.next_id = 0
        self.replies = {}
        self.lock = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        pending = b""
        while True:
            chunk = self.inp.read(65536)
            if not chunk:
                with self.lock:
                    self.replies[None] = True
                    self.lock.notify_all()
                return
            pending += chunk
            while b"\0" in pending:
                message, pending = pending.split(b"\0", 1)
                m = json.loads(message)
                if "id" in m:
                    with self.lock:
                        self.replies[m["id"]] = m
                        self.lock.notify_all()

    def call(self, method, params=None, session=None, timeout=20):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        self.out.write(json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        with self.lock:
            while self.next_id not in self.replies:
                if None in self.replies or time.monotonic() > deadline:
                    raise RuntimeError(f"no answer to {method}")
                self.lock.wait(0.1)
            reply = self.replies.pop(self.next_id)
        if "error" in reply:
            raise RuntimeError(f"{method}: {reply['error']}")
        return reply.get("result", {})

    def page(self, url):
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        self.call("Page.enable", session=session)
        self.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5}, session)
        self.call("Page.navigate", {"url": url}, session)
        return target, session

    def evaluate(self, session, expression):
        r = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True, "awaitPromise": True},
                      session)
        return r.get("result", {}).get("value")

    def wait_for(self, session, expression, what, timeout=20):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                if self.evaluate(session, expression):
                    return
            except RuntimeError:
                pass
            time.sleep(0.1)
        raise RuntimeError(f"the page never showed {what}")

    def tap(self, session, element):
        box = self.evaluate(session, f"(() => {{ const r = document.getElementById('{element}')"
                                     ".getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()")
        self.touch(session, "touchStart", box)
        self.touch(session, "touchEnd", None)
        return box

    def touch(self, session, kind, at):
        points = [{"x": at[0], "y": at[1]}] if at else []
        self.call("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points}, session)


def on_fds_3_and_4(reads, writes):
    # Chromium reads its commands on descriptor 3 and writes its answers on 4.
    reads, writes = os.dup(reads), os.dup(writes)
    os.dup2(reads, 3)
    os.dup2(writes, 4)


def find_browser():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        if path := shutil.which(name):
            return path
    return None


def main():
    game, work = sys.argv[1], sys.argv[2]
    browser_path = find_browser()
    if not browser_path:
        print("no Chromium installed (scripts/setup.sh installs it): skipped")
        return 77
    os.makedirs(work, exist_ok=True)
    folder = tempfile.mkdtemp(dir=work)
    script = os.path.join(folder, "phone.vks")
    trace = os.path.join(folder, "trace.jsonl")
    with open(script, "w") as f:
        f.write(SCRIPT)
    env = dict(os.environ, XDG_DATA_HOME=os.path.join(folder, "data"))
    run = subprocess.Popen([game, "--headless", "--start-scene", "MainScene", "--script", script, "--trace", trace,
                            "--phone", "127.0.0.1:0", "--phone-token", TOKEN],
                           stderr=subprocess.PIPE, text=True, env=env)
    address = None
    for line in run.stderr:
        sys.stderr.write(line)
        if m := re.match(r"phone: (https://\S+)", line):
            address = m.group(1)
            break
    if not address:
        print("the game printed no phone address")
        return 1
    threading.Thread(target=lambda: [sys.stderr.write(l) for l in run.stderr], daemon=True).start()

    to_browser_r, to_browser_w = os.pipe()
    from_browser_r, from_browser_w = os.pipe()
    profile = os.path.join(folder, "profile")
    browser = subprocess.Popen(
        [browser_path, "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-extensions",
         "--ignore-certificate-errors", f"--user-data-dir={profile}", "--remote-debugging-pipe", "about:blank"],
        pass_fds=(3, 4), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
        stderr=open(os.path.join(folder, "browser.log"), "w"), preexec_fn=lambda: on_fds_3_and_4(to_browser_r, from_browser_w))
    os.close(to_browser_r)
    os.close(from_browser_w)
    try:
        tools = DevTools(browser, to_browser_w, from_browser_r)
        sword_page, sword = tools.page(address)
        tools.wait_for(sword, "!!document.getElementById('sword')", "its Start button")
        tools.tap(sword, "sword")
        tools.wait_for(sword, "document.getElementById('link').textContent.startsWith('Connected')", "the connection")
        tools.wait_for(sword, "document.getElementById('round').textContent.length > 0", "the round's state")
        # At rest, held upright: the browser's +1 g up the y axis. Then a swing: 4 g across.
        motion = ("window.dispatchEvent(new DeviceMotionEvent('devicemotion', "
                  "{accelerationIncludingGravity: {x: %s, y: 9.81, z: 0}, interval: 16}))")
        for _ in range(30):
            tools.evaluate(sword, motion % 0)
            time.sleep(0.016)
        for x in (-20, -40, -20):
            tools.evaluate(sword, motion % x)
            time.sleep(0.016)
        for _ in range(30):
            tools.evaluate(sword, motion % 0)
            time.sleep(0.016)
        # A thumb held on the pad blocks.
        pad = tools.evaluate(sword, "(() => { const r = document.getElementById('pad').getBoundingClientRect(); "
                                    "return [r.x + r.width / 2, r.y + r.height / 2]; })()")
        tools.touch(sword, "touchStart", pad)
        for _ in range(30):
            tools.evaluate(sword, motion % 0)
            time.sleep(0.016)
        tools.touch(sword, "touchEnd", None)

        # A second sword is refused while the first is held, and gets in by itself once it has gone.
        _, second = tools.page(address)
        tools.wait_for(second, "!!document.getElementById('sword')", "its Start button")
        tools.tap(second, "sword")
        tools.wait_for(second, "document.getElementById('link').textContent.startsWith('Another phone is the sword')", "its refusal")
        tools.call("Target.closeTarget", {"targetId": sword_page})
        tools.wait_for(second, "document.getElementById('link').textContent.startsWith('Connected')", "its reconnection")

        head_page, head = tools.page(address)
        tools.wait_for(head, "!!document.getElementById('head')", "its Start button")
        tools.tap(head, "head")
        tools.wait_for(head, "document.getElementById('link').textContent.startsWith('Connected')", "the connection")
        # Flat on the cap, its top edge tipped down 80 degrees: looking down.
        orientation = ("window.dispatchEvent(new DeviceOrientationEvent('deviceorientation', "
                       "{alpha: 0, beta: %s, gamma: 0}))")
        for beta in [0] * 20 + [-80] * 60:
            tools.evaluate(head, orientation % beta)
            time.sleep(0.016)
        # The head phone put away: its socket closes, and the game's log says so.
        tools.call("Target.closeTarget", {"targetId": head_page})
        status = run.wait(timeout=60)
    finally:
        browser.kill()
        browser.wait()
        if run.poll() is None:
            run.kill()
            run.wait()

    lines = [json.loads(l) for l in open(trace)]
    player = [l["clip"] for l in lines if l["ev"] == "audio" and l.get("object") == "Player" and l["op"] == "play"]
    logs = [l["msg"] for l in lines if l["ev"] == "log"]
    problems = []
    if status != 0:
        problems.append(f"the game's exit status was {status}")
    if not any(m.startswith("Swipe event detected") or m.startswith("Shake event detected") for m in logs):
        problems.append("no cut")
    if "BlockActivate" not in player:
        problems.append("no block")
    if "Duck" not in player:
        problems.append("no duck")
    if "Phone: the sword is connected" not in logs:
        problems.append("the sword never connected")
    # Only the page's own messages count here: a browser's idle sockets and the second sword are
    # counted as they should be.
    dropped = [m for m in logs if re.match(r"Phone: dropped (a malformed|an oversized|a message beyond)", m)]
    if dropped:
        problems.append("the page's messages were dropped: " + ", ".join(dropped))
    if not any("a second phone in a role taken" in m for m in logs):
        problems.append("the second sword was not refused")
    for p in problems:
        print("browser test:", p)
    if not problems:
        shutil.rmtree(folder, ignore_errors=True)
        print("browser test: the cut, the block and the duck reached the game")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
