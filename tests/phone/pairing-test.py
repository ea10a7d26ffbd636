#!/usr/bin/env python3
"""A paired phone in the window comes back by itself: the game's window under a virtual X display
with the phone chosen on its panel, and the controller page in Chromium, which trusts the game's
local authority. The sword page swings and the game cuts; then it is left silent for 30 s (frozen, as
a locked phone's page is), reloaded, and the game is restarted: each time it must cut again on the
same address, without a new scan.

    pairing-test.py VELKARO_BINARY WORK_FOLDER [SILENCE_SECONDS]

Exit status 77 (skipped) when no Chromium, Xvfb or certutil is installed.
"""

import json
import os
import shutil
import ssl
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import find_browser, launch, trust  # noqa: E402


class Game:
    """The window, its trace read as it grows."""

    def __init__(self, binary, folder, env, run):
        self.trace = os.path.join(folder, f"trace-{run}.jsonl")
        self.log = open(os.path.join(folder, f"game-{run}.log"), "w")
        self.process = subprocess.Popen([binary, "--start-scene", "MainScene", "--prefs", os.path.join(folder, "prefs.json"),
                                         "--trace", self.trace, "--max-time", "300"],
                                        stdout=self.log, stderr=subprocess.STDOUT, env=env)
        self.seen = 0

    def logs(self):
        try:
            with open(self.trace) as f:
                return [json.loads(l)["msg"] for l in f if '"ev":"log"' in l]
        except (OSError, ValueError):
            return []

    def await_log(self, starts, what, timeout=30, after=None):
        """Waits for a log line beginning with `starts`, later than the `after`th."""
        deadline = time.monotonic() + timeout
        after = self.seen if after is None else after
        while time.monotonic() < deadline:
            lines = self.logs()
            for i in range(after, len(lines)):
                if lines[i].startswith(starts):
                    self.seen = i + 1
                    return
            if self.process.poll() is not None:
                break
            time.sleep(0.1)
        raise RuntimeError(f"the game never logged {what}")

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def address_of(data):
    """The address a scan of the panel's code gives: the pairing's token and port, at the address
    the certificate names."""
    with open(os.path.join(data, "phone-pairing.json")) as f:
        pairing = json.load(f)
    names = ssl._ssl._test_decode_cert(os.path.join(data, "phone-certificate.pem")).get("subjectAltName", ())
    host = next(value for kind, value in names if kind == "IP Address")
    host = f"[{host}]" if ":" in host else host
    return f"https://{host}:{pairing['port']}/?k={pairing['token']}"


def swing(tools, session):
    motion = ("window.dispatchEvent(new DeviceMotionEvent('devicemotion', "
              "{accelerationIncludingGravity: {x: %s, y: 9.81, z: 0}, interval: 16}))")
    for x in [0] * 20 + [-40, -40] + [0] * 20:
        tools.evaluate(session, motion % x)
        time.sleep(0.016)


def main():
    binary, work = sys.argv[1], sys.argv[2]
    silence = float(sys.argv[3]) if len(sys.argv) > 3 else 30
    browser_path = find_browser()
    if not browser_path or not shutil.which("Xvfb") or not shutil.which("certutil"):
        print("no Chromium, Xvfb or certutil installed (scripts/setup.sh installs them): skipped")
        return 77
    os.makedirs(work, exist_ok=True)
    folder = tempfile.mkdtemp(dir=work)
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1080x1920x24", "-nolisten", "tcp"],
                            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    display = os.read(read, 64).decode().strip()
    os.close(read)
    data_home = os.path.join(folder, "data")
    env = dict(os.environ, DISPLAY=":" + display, SDL_AUDIODRIVER="dummy", XDG_DATA_HOME=data_home)
    data = os.path.join(data_home, "Velkaro", "Velkaro")
    # The phone's row chosen when the panel first shows, as a player's earlier choice is.
    with open(os.path.join(folder, "prefs.json"), "w") as f:
        json.dump({"HeadTracking": 3}, f)
    games = []
    browser = None
    try:
        games.append(Game(binary, folder, env, 1))
        game = games[-1]
        deadline = time.monotonic() + 60
        while not os.path.exists(os.path.join(data, "phone-pairing.json")) and time.monotonic() < deadline:
            if game.process.poll() is not None:
                break
            time.sleep(0.1)
        if not os.path.exists(os.path.join(data, "phone-pairing.json")):
            raise RuntimeError("the game never paired a phone (is the phone's row chosen?)")
        address = address_of(data)
        home = os.path.join(folder, "home")
        trust(home, os.path.join(data, "phone-authority.pem"))
        browser, tools = launch(browser_path, folder, home)
        page, sword = tools.page(address)
        tools.wait_for(sword, "!!document.getElementById('sword')", "its Start button (no certificate warning)")
        tools.tap(sword, "sword")
        connected = "document.getElementById('link').textContent.startsWith('Connected')"
        tools.wait_for(sword, connected, "the connection")
        game.await_log("Phone: the sword is connected", "the sword connected", after=0)
        swing(tools, sword)
        game.await_log("Swipe event detected", "the first cut")

        # Locked: the page's timers stop, the game hears nothing, then the phone is unlocked.
        tools.call("Page.setWebLifecycleState", {"state": "frozen"}, sword)
        game.await_log("Phone: the sword is not heard", "the silent sword")
        time.sleep(max(0.0, silence - 1.5))
        tools.call("Page.setWebLifecycleState", {"state": "active"}, sword)
        game.await_log("Phone: the sword is connected", "the sword heard again")
        swing(tools, sword)
        game.await_log("Swipe event detected", "a cut after the silence")

        tools.call("Page.reload", {}, sword)
        game.await_log("Phone: the sword is not heard", "the reload's gap")
        tools.wait_for(sword, connected, "the connection after the reload")
        game.await_log("Phone: the sword is connected", "the sword after the reload")
        swing(tools, sword)
        game.await_log("Swipe event detected", "a cut after the reload")

        game.stop()
        tools.wait_for(sword, "!document.getElementById('link').textContent.startsWith('Connected')", "the game gone")
        gone = tools.evaluate(sword, "document.getElementById('round').textContent")
        if gone:
            raise RuntimeError(f"the round's text stayed when the game had gone: {gone!r}")
        games.append(Game(binary, folder, env, 2))
        game = games[-1]
        if address_of(data) != address:
            raise RuntimeError("the game restarted on another address")
        tools.wait_for(sword, connected, "the connection after the restart", timeout=30)
        game.await_log("Phone: the sword is connected", "the sword after the restart", after=0)
        swing(tools, sword)
        game.await_log("Swipe event detected", "a cut after the restart")
    except RuntimeError as e:
        print("pairing test:", e)
        for g in games:
            print(f"--- {os.path.basename(g.trace)} (its log)")
            for line in g.logs()[-15:]:
                print("   ", line)
        return 1
    finally:
        if browser:
            browser.kill()
            browser.wait()
        for g in games:
            g.stop()
        xvfb.kill()
        xvfb.wait()
    shutil.rmtree(folder, ignore_errors=True)
    print("pairing test: the sword cut after a silence, a reload and a restart, on one address")
    return 0


if __name__ == "__main__":
    sys.exit(main())
