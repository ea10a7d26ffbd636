"""Reads a 16-bit stereo WAV recording of the window's mix, also while it is being written.

wait-quiet FILE SECONDS TIMEOUT
    waits until the recording's last SECONDS are silent (at most TIMEOUT seconds of waiting).
heard-after FILE START KEYS WITHIN
    START is the wall-clock time of the recording's first sample; KEYS holds lines of
    "TIME NAME". Each key must be followed by sound within WITHIN seconds, after a silence
    just before it (so the sound is its answer, not words already under way).
answers FILE START TRACE KEYS WITHIN
    as heard-after, but a key may come while words are being said: its answer is the first
    `speech` record of the window's TRACE at or after it, which must come within WITHIN seconds,
    and its sound is a start after a gap (the words it cut off stop at once) within WITHIN of the
    key. The trace's times are the recording's. Every text that cuts in must be heard the same
    way, and none that answers no key may be asked for more than twice.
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


def start_after_gap(s, at, within, gap=0.002):
    """Seconds from `at` to the first sound after `gap` seconds of silence, or None."""
    need = int(gap * RATE)
    quiet = 0
    first = max(0, int(at * RATE) - need)
    for i in range(first, min(int((at + within) * RATE), len(s) // 2)):
        loud = abs(s[2 * i]) >= SILENT or abs(s[2 * i + 1]) >= SILENT
        if loud and quiet >= need and i >= int(at * RATE):
            return i / RATE - at
        quiet = 0 if loud else quiet + 1
    return None


def answers(path, start, trace, keys, within):
    import json
    s = samples(path)
    said = []
    with open(trace) as f:
        for line in f:
            if '"ev":"speech"' in line:
                said.append(json.loads(line))
    failed = 0
    answered = set()
    with open(keys) as f:
        pressed = [line.split() for line in f if line.strip()]
    for at, name in pressed:
        offset = float(at) - start
        answer = next((r for r in said if r["t"] >= offset - 0.03), None)
        if answer is not None:
            answered.add(id(answer))
        late = None if answer is None else answer["t"] - offset
        heard = start_after_gap(s, offset, within)
        print("%-10s at %6.2f s: answered %s, heard %s: %s" % (
            name, offset, "never" if late is None else "%+.0f ms" % (late * 1000),
            "never" if heard is None else "%.0f ms after" % (heard * 1000), answer["text"][:60] if answer else ""))
        if late is None or late > within or heard is None:
            failed = 1
    counts = {}
    for r in said:
        if not r["interrupt"]:
            continue
        if id(r) not in answered:
            counts[r["text"]] = counts.get(r["text"], 0) + 1
        if start_after_gap(s, r["t"], within) is None:
            print("not heard at %.2f s: %s" % (r["t"], r["text"][:60]))
            failed = 1
    for text, n in counts.items():
        if n > 2:
            print("asked for %d times unasked: %s" % (n, text[:60]))
            failed = 1
    return failed


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "wait-quiet":
        sys.exit(wait_quiet(sys.argv[2], float(sys.argv[3]), float(sys.argv[4])))
    if command == "heard-after":
        sys.exit(heard_after(sys.argv[2], float(sys.argv[3]), sys.argv[4], float(sys.argv[5])))
    if command == "answers":
        sys.exit(answers(sys.argv[2], float(sys.argv[3]), sys.argv[4], sys.argv[5], float(sys.argv[6])))
    sys.exit(2)
