"""Reads a 16-bit stereo WAV recording of the window's mix, also while it is being written.

wait-quiet FILE SECONDS TIMEOUT
    waits until the recording's last SECONDS are silent (at most TIMEOUT seconds of waiting).
heard-after FILE START KEYS WITHIN
    START is the wall-clock time of the recording's first sample; KEYS holds lines of
    "TIME NAME". Each key must be followed by sound within WITHIN seconds, after a silence
    just before it (so the sound is its answer, not words already under way).
"""
import array
import sys
import time

SILENT = 300  # of 32767: below this the mix is taken as silence
RATE = 48000


def samples(path):
    """The frames written so far, as one array of interleaved 16-bit samples."""
    with open(path, "rb") as f:
        data = f.read()
    at = data.find(b"data")
    if at < 0:
        return array.array("h")
    body = data[at + 8 :]
    body = body[: len(body) // 4 * 4]
    out = array.array("h")
    out.frombytes(body)
    if sys.byteorder == "big":
        out.byteswap()
    return out


def loudest(s, start, end):
    start, end = max(0, int(start * RATE) * 2), max(0, int(end * RATE) * 2)
    part = s[start:end]
    return max((abs(v) for v in part), default=0)


def wait_quiet(path, seconds, timeout):
    until = time.time() + timeout
    while time.time() < until:
        s = samples(path)
        length = len(s) / 2 / RATE
        if length > seconds and loudest(s, length - seconds, length) < SILENT:
            return 0
        time.sleep(0.05)
    return 1


def heard_after(path, start, keys, within):
    s = samples(path)
    length = len(s) / 2 / RATE
    failed = 0
    with open(keys) as f:
        pressed = [line.split() for line in f if line.strip()]
    for at, name in pressed:
        offset = float(at) - start
        before = loudest(s, offset - 0.2, offset)
        after = loudest(s, offset, offset + within)
        heard = next((i for i in range(int(offset * RATE), min(int((offset + within) * RATE), int(length * RATE)))
                      if abs(s[2 * i]) >= SILENT or abs(s[2 * i + 1]) >= SILENT), None)
        when = "never" if heard is None else "%.0f ms after" % ((heard / RATE - offset) * 1000)
        print("%-10s at %6.2f s: loudest before %5d, after %5d; first heard %s" % (name, offset, before, after, when))
        if before >= SILENT or heard is None:
            failed = 1
    if length < float(pressed[-1][0]) - start + within:
        print("the recording ends %.2f s in, before the last key's answer" % length)
        failed = 1
    return failed


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "wait-quiet":
        sys.exit(wait_quiet(sys.argv[2], float(sys.argv[3]), float(sys.argv[4])))
    if command == "heard-after":
        sys.exit(heard_after(sys.argv[2], float(sys.argv[3]), sys.argv[4], float(sys.argv[5])))
    sys.exit(2)
