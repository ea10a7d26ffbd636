#!/usr/bin/env python3
"""Writes the placeholder ambient level tracks into assets/audio.

Each track is a quiet drone (two low tones under soft noise) that loops without a click: every
tone completes whole cycles over the clip. The noise comes from a fixed linear congruential
generator, so the files are byte-identical on every run. Mono, 22050 Hz, 16-bit, 2 s.

    python3 scripts/make-placeholder-clips.py [OUTPUT_FOLDER]
"""

import math
import os
import struct
import sys
import wave

RATE = 22050
SECONDS = 2
PEAK = 0.25  # of full scale: ambience sits under the voices and effects

# Clip name -> (base tone Hz, upper tone Hz, noise share). Whole numbers of Hz over 2 s loop cleanly.
TRACKS = {
    "AmbientLevel1": (55, 110, 0.20),
    "AmbientLevel2": (62, 93, 0.30),
    "AmbientLevel3": (49, 147, 0.40),
    "AmbientLevel4": (41, 123, 0.55),
}


def lcg(seed):
    state = seed & 0xFFFFFFFF
    while True:
        state = (1664525 * state + 1013904223) & 0xFFFFFFFF
        yield state / 0xFFFFFFFF * 2.0 - 1.0


def samples(base, upper, noise_share, seed):
    noise = lcg(seed)
    smooth = 0.0
    count = RATE * SECONDS
    for i in range(count):
        t = i / RATE
        smooth += 0.05 * (next(noise) - smooth)  # a one-pole low-pass: a soft rumble, not hiss
        tone = 0.7 * math.sin(2 * math.pi * base * t) + 0.3 * math.sin(2 * math.pi * upper * t)
        value = (1.0 - noise_share) * tone + noise_share * 4.0 * smooth
        yield max(-1.0, min(1.0, value)) * PEAK


def write(folder, name, spec, seed):
    path = os.path.join(folder, name + ".wav")
    frames = b"".join(struct.pack("<h", int(round(s * 32767))) for s in samples(*spec, seed))
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)
    return path


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "audio")
    os.makedirs(folder, exist_ok=True)
    for seed, (name, spec) in enumerate(sorted(TRACKS.items()), start=1):
        print(write(folder, name, spec, seed))


if __name__ == "__main__":
    main()
