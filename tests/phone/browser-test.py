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

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import find_browser, launch, trust  # noqa: E402

TOKEN = "browsertest0123456789abcdef0123"
SCRIPT = """\
wait log Attacking! within 60
wait log Phone: the head is not heard within 60
+0.5 quit
"""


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

    # The game's local authority trusted, as a player who installed it has it: the page must then
    # load with no certificate error, which would stop it at the browser's warning.
    home = os.path.join(folder, "home")
    authority = os.path.join(folder, "data", "Velkaro", "Velkaro", "phone-authority.pem")
    trusted = trust(home, authority)
    if not trusted:
        print("browser test: no certutil (libnss3-tools): the certificate's errors are ignored instead")
    browser, tools = launch(browser_path, folder, home, ignore_certificate_errors=not trusted)
    try:
        sword_page, sword = tools.page(address)
        tools.wait_for(sword, "!!document.getElementById('sword')", "its Start button (no certificate warning)")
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
