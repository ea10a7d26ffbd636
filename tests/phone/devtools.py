"""Chromium, headless, driven through its DevTools protocol over a pipe, for the phone controller's
tests: pages opened, evaluated, tapped; the game's local authority trusted in a profile of its own."""

import json
import os
import shutil
import subprocess
import threading
import time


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
        try:
            shown = self.evaluate(session, "document.getElementById('link').textContent")
        except RuntimeError:
            shown = None
        raise RuntimeError(f"the page never showed {what} (it says {shown!r})")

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


def trust(home, authority_pem):
    """A profile folder under `home` whose certificate store trusts the authority for web sites.
    False when NSS's certutil is missing."""
    if not shutil.which("certutil"):
        return False
    db = os.path.join(home, ".pki", "nssdb")
    os.makedirs(db, exist_ok=True)
    subprocess.run(["certutil", "-N", "-d", "sql:" + db, "--empty-password"], check=True)
    subprocess.run(["certutil", "-A", "-d", "sql:" + db, "-n", "velkaro", "-t", "C,,", "-i", authority_pem], check=True)
    return True


def launch(browser_path, folder, home=None, ignore_certificate_errors=False):
    """Chromium with a fresh profile in `folder`, and its DevTools on a pipe."""
    to_browser_r, to_browser_w = os.pipe()
    from_browser_r, from_browser_w = os.pipe()
    args = [browser_path, "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-extensions",
            f"--user-data-dir={os.path.join(folder, 'profile')}", "--remote-debugging-pipe", "about:blank"]
    if ignore_certificate_errors:
        args.insert(1, "--ignore-certificate-errors")
    env = dict(os.environ, HOME=home) if home else None
    browser = subprocess.Popen(args, pass_fds=(3, 4), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=open(os.path.join(folder, "browser.log"), "w"), env=env,
                               preexec_fn=lambda: on_fds_3_and_4(to_browser_r, from_browser_w))
    os.close(to_browser_r)
    os.close(from_browser_w)
    return browser, DevTools(browser, to_browser_w, from_browser_r)
