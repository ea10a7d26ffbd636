#!/usr/bin/env python3
"""The paired page's load time while no one with the token floods the phone server: a headless game
on the loopback address, and beside it 40 idle sockets held open (each opened again as the server
closes it), 600 connections that send junk and go, and slow clients that trickle a byte at a time.
Ten page loads with the token are timed from the connection to the last byte; the figures are
printed, and the status is 1 when a load fails or takes longer than a second.

    flood-bench.py VELKARO_BINARY
"""

import os
import re
import socket
import ssl
import subprocess
import sys
import threading
import time

TOKEN = "floodbench0123456789abcdef01234"
IDLE, JUNK, SLOW, LOADS = 40, 600, 10, 10


def main():
    game = sys.argv[1]
    run = subprocess.Popen([game, "--headless", "--phone", "127.0.0.1:0", "--phone-token", TOKEN, "--max-time", "120"],
                           stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True)
    port = None
    for line in run.stderr:
        if m := re.match(r"phone: https://127\.0\.0\.1:(\d+)/", line):
            port = int(m.group(1))
            break
    if not port:
        print("the game printed no phone address")
        return 1
    threading.Thread(target=lambda: [None for _ in run.stderr], daemon=True).start()
    stop = threading.Event()
    counts = {"idle opened": 0, "junk sent": 0, "slow bytes": 0}

    def idle():
        held = []
        while not stop.is_set():
            held = [s for s in held if s.fileno() >= 0 and not closed(s)]
            while len(held) < IDLE:
                held.append(socket.create_connection(("127.0.0.1", port)))
                counts["idle opened"] += 1
            time.sleep(0.05)
        for s in held:
            s.close()

    def junk():
        for i in range(JUNK):
            if stop.is_set():
                return
            try:
                with socket.create_connection(("127.0.0.1", port)) as s:
                    s.sendall(os.urandom(64 + i % 400))
                counts["junk sent"] += 1
            except OSError:
                pass
            time.sleep(0.01)

    def slow():
        while not stop.is_set():
            try:
                with socket.create_connection(("127.0.0.1", port)) as s:
                    for byte in b"\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03" * 100:
                        if stop.is_set():
                            return
                        s.sendall(bytes([byte]))
                        counts["slow bytes"] += 1
                        time.sleep(0.3)
            except OSError:
                time.sleep(0.05)

    threads = [threading.Thread(target=idle)] + [threading.Thread(target=junk)] + \
              [threading.Thread(target=slow) for _ in range(SLOW)]
    for t in threads:
        t.start()
    time.sleep(1)
    tls = ssl.create_default_context()
    tls.check_hostname = False
    tls.verify_mode = ssl.CERT_NONE
    times = []
    for _ in range(LOADS):
        start = time.monotonic()
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=5) as raw:
                with tls.wrap_socket(raw) as s:
                    s.sendall(f"GET /?k={TOKEN} HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n\r\n".encode())
                    reply = b""
                    while chunk := s.recv(65536):
                        reply += chunk
            ok = reply.startswith(b"HTTP/1.1 200")
        except OSError:
            ok = False
        times.append(time.monotonic() - start if ok else None)
        time.sleep(0.5)
    stop.set()
    for t in threads:
        t.join()
    run.terminate()
    run.wait()
    loaded = [t for t in times if t is not None]
    print(f"flood: {IDLE} idle sockets held, {counts['junk sent']} junk connections, {SLOW} slow clients "
          f"({counts['idle opened'] - IDLE} idle sockets opened again after the server closed them)")
    print("paired page loads (ms): " + ", ".join("failed" if t is None else f"{t * 1000:.1f}" for t in times))
    within = sum(1 for t in loaded if t < 1.0)
    print(f"within 1 s: {within} of {LOADS}; slowest {max(loaded) * 1000:.1f} ms" if loaded else "none loaded")
    return 0 if within == LOADS else 1


def closed(s):
    s.setblocking(False)
    try:
        return s.recv(1) == b""
    except BlockingIOError:
        return False
    except OSError:
        return True
    finally:
        s.setblocking(True)


if __name__ == "__main__":
    sys.exit(main())
