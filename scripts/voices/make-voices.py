#!/usr/bin/python3
"""Speaks every lesson line into its clip: the texts come from the voice folder's VoiceLines.json
(clip name -> what the line says), the voice is festival's HMM voice (cmu_us_slt_arctic_hts).

The lessons wait for a line's length, so a clip holds its speech and no more: a short breath
before it, a short pause after. Every line is brought to the same loudness (LOUDNESS, EBU R128),
its few loudest peaks limited rather than clipped. Mono, 22050 Hz, 16-bit.

    python3 scripts/voices/make-voices.py [VOICE_FOLDER [LINE...]]

With LINE names, only those lines are spoken again; the others' clips are left as they are.

Needs festival, festvox-us-slt-hts, sox, python3-numpy and libebur128-1.
"""

import json
import os
import re
import subprocess
import sys
import tempfile
import wave

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from loudness import lufs  # noqa: E402

RATE = 22050
LEAD = 0.1   # before the first word
TAIL = 0.3   # after the last word
TEXTS = "VoiceLines.json"
VOICE = "(voice_cmu_us_slt_arctic_hts)"
LOUDNESS = -18.0  # LUFS, every line alike

# Names the voice would guess wrong, spelled as they are said.
SAID = {"Oni": "Oh-nee", "Tengu": "Teng-goo"}


def spoken(text):
    return re.sub(r"\b(%s)\b" % "|".join(SAID), lambda m: SAID[m.group(1)], text)


def speak(text, work):
    txt, raw, trimmed, levelled = (os.path.join(work, n) for n in ("line.txt", "raw.wav", "trimmed.wav", "levelled.wav"))
    with open(txt, "w", encoding="utf-8") as f:
        f.write(spoken(text) + "\n")
    subprocess.run(["text2wave", "-eval", VOICE, txt, "-o", raw], check=True, capture_output=True)
    # Trim the voice's own silence at both ends, resample, take out the voice's offset (it would
    # sit under the whole line), then bring it to LOUDNESS; no dither, so the same text gives the
    # same file.
    subprocess.run(["sox", raw, "-D", "-r", str(RATE), "-c", "1", "-b", "16", trimmed,
                    "silence", "1", "0.02", "0.5%", "reverse", "silence", "1", "0.02", "0.5%", "reverse",
                    "highpass", "20", "gain", "-n", "-1"], check=True, capture_output=True)
    # The limiter takes a little loudness off a line it works hard on: what it took is asked again.
    gain = 0.0
    for _ in range(4):
        subprocess.run(["sox", trimmed, "-D", levelled, "gain", "-l", "%.3f" % gain], check=True, capture_output=True)
        with wave.open(levelled) as w:
            pcm = w.readframes(w.getnframes())
        off = LOUDNESS - lufs(np.frombuffer(pcm, dtype="<i2") / 32768.0, RATE)
        if abs(off) < 0.2:
            break
        gain += off
    return pcm, LOUDNESS - off


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "audio", "voice")
    with open(os.path.join(folder, TEXTS), encoding="utf-8") as f:
        texts = json.load(f)
    only = set(sys.argv[2:])
    unknown = only - set(texts)
    if unknown:
        raise SystemExit("%s has no line %s" % (TEXTS, ", ".join(sorted(unknown))))
    with tempfile.TemporaryDirectory() as work:
        for name, text in sorted(texts.items()):
            if only and name not in only:
                continue
            if not isinstance(text, str) or not text.split():
                raise SystemExit("%s: \"%s\" needs the text its line says" % (TEXTS, name))
            speech, loudness = speak(text, work)
            frames = b"\0\0" * int(round(LEAD * RATE)) + speech + b"\0\0" * int(round(TAIL * RATE))
            path = os.path.join(folder, name + ".wav")
            with wave.open(path, "wb") as out:
                out.setnchannels(1)
                out.setsampwidth(2)
                out.setframerate(RATE)
                out.writeframes(frames)
            print("%s  %.2f s  %.1f LUFS" % (path, len(frames) / 2 / RATE, loudness))


if __name__ == "__main__":
    main()
