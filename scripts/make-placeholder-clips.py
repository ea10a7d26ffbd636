#!/usr/bin/env python3
"""Writes the placeholder clips into assets/audio: the ambient level tracks and the combat sounds.

Every clip is synthesised from tones, sweeps and noise; the noise comes from a fixed linear
congruential generator, so the files are byte-identical on every run. Mono, 16-bit.

- Ambient tracks: quiet drones (two low tones under soft noise), 22050 Hz, 2 s, looping without a
  click: every tone completes whole cycles over the clip.
- Combat sounds, 16000 Hz: each enemy kind has its own voice (a base pitch and a noise colour)
  across its seven clips, so kinds can be told apart by ear. Lengths matter, because the game's
  timings follow them: footsteps are short, death cries are long enough to pace a death.

- Voice lines, 8000 Hz, in the voice folder beside VoiceLines.json (clip name -> what the line
  says): a murmur of one syllable-like blip per word, 0.4 s a word, so that each clip lasts as
  long as its text takes to say. The lessons wait for a line's length, so the texts set the pace.

    python3 scripts/make-placeholder-clips.py [OUTPUT_FOLDER]
"""

import json
import math
import os
import struct
import sys
import wave

AMBIENT_RATE = 22050
AMBIENT_SECONDS = 2
AMBIENT_PEAK = 0.25  # of full scale: ambience sits under the voices and effects
EFFECT_RATE = 16000
EFFECT_PEAK = 0.6

# Clip name -> (base tone Hz, upper tone Hz, noise share). Whole numbers of Hz over 2 s loop cleanly.
TRACKS = {
    "AmbientLevel1": (55, 110, 0.20),
    "AmbientLevel2": (62, 93, 0.30),
    "AmbientLevel3": (49, 147, 0.40),
    "AmbientLevel4": (41, 123, 0.55),
}

# Enemy kind -> (voice pitch Hz, noise smoothing 0..1: low is a dull thud, high a sharp hiss,
# death cry seconds).
KINDS = {
    "Ninja": (520, 0.55, 1.6),
    "Kappa": (300, 0.25, 2.0),
    "Harpy": (880, 0.70, 1.8),
    "Oni": (140, 0.10, 2.4),
    "Tengu": (660, 0.40, 2.0),
}


def lcg(seed):
    state = seed & 0xFFFFFFFF
    while True:
        state = (1664525 * state + 1013904223) & 0xFFFFFFFF
        yield state / 0xFFFFFFFF * 2.0 - 1.0


def ambient(base, upper, noise_share, seed):
    noise = lcg(seed)
    smooth = 0.0
    for i in range(AMBIENT_RATE * AMBIENT_SECONDS):
        t = i / AMBIENT_RATE
        smooth += 0.05 * (next(noise) - smooth)  # a one-pole low-pass: a soft rumble, not hiss
        tone = 0.7 * math.sin(2 * math.pi * base * t) + 0.3 * math.sin(2 * math.pi * upper * t)
        value = (1.0 - noise_share) * tone + noise_share * 4.0 * smooth
        yield max(-1.0, min(1.0, value)) * AMBIENT_PEAK


def effect(seconds, seed, start_hz=0.0, end_hz=0.0, tone=0.0, noise=0.0, colour=0.5, attack=0.01,
           decay=None, vibrato=0.0, partials=(1.0,)):
    """A tone sweeping from start_hz to end_hz (with optional vibrato and partials) over coloured
    noise, under an attack and an exponential decay (decay=None holds, then fades at the end)."""
    gen = lcg(seed)
    smooth = 0.0
    phase = 0.0
    count = int(round(EFFECT_RATE * seconds))
    for i in range(count):
        t = i / EFFECT_RATE
        frac = i / max(1, count - 1)
        hz = start_hz + (end_hz - start_hz) * frac
        hz *= 1.0 + vibrato * math.sin(2 * math.pi * 6.0 * t)
        phase += 2 * math.pi * hz / EFFECT_RATE
        voice = sum(math.sin(phase * (k + 1)) * a for k, a in enumerate(partials)) / sum(partials)
        smooth += colour * (next(gen) - smooth)
        env = min(1.0, t / attack) if attack > 0 else 1.0
        if decay is None:
            env *= min(1.0, (seconds - t) / 0.05)
        else:
            env *= math.exp(-t / decay)
        yield max(-1.0, min(1.0, (tone * voice + noise * smooth * 2.0) * env)) * EFFECT_PEAK


def combat_clips():
    clips = {}
    for n, (kind, (pitch, colour, death)) in enumerate(sorted(KINDS.items())):
        s = 100 + 10 * n
        clips[kind + "Footstep"] = effect(0.30, s + 1, pitch / 4, pitch / 5, 0.3, 0.8, colour * 0.5, 0.003, 0.05)
        clips[kind + "Swing"] = effect(0.40, s + 2, 0, 0, 0.0, 1.0, colour, 0.12, 0.12)
        clips[kind + "Death"] = effect(death, s + 3, pitch, pitch / 3, 0.8, 0.2, colour, 0.05, None, 0.04, (1.0, 0.5, 0.25))
        clips[kind + "Spawn"] = effect(0.80, s + 4, pitch / 2, pitch, 0.8, 0.1, colour, 0.05, None, 0.02, (1.0, 0.3))
        clips[kind + "Injury"] = effect(0.80, s + 5, pitch * 1.2, pitch * 0.8, 0.8, 0.2, colour, 0.01, 0.3, 0.06, (1.0, 0.4))
        clips[kind + "Deflect"] = effect(0.30, s + 6, 2400, 2300, 0.7, 0.3, 0.9, 0.002, 0.08, 0.0, (1.0, 0.0, 0.6, 0.0, 0.3))
        clips[kind + "Vulnerable"] = effect(0.60, s + 7, pitch * 2, pitch * 3, 0.8, 0.0, colour, 0.01, 0.25)
    clips["StarWarning"] = effect(0.50, 201, 1800, 2600, 0.9, 0.0, 0.5, 0.01, None)
    clips["StarFlying"] = effect(1.50, 202, 1200, 900, 0.4, 0.6, 0.8, 0.05, None, 0.3)
    for k in range(3):
        clips["PlayerSwing%d" % (k + 1)] = effect(0.35, 210 + k, 0, 0, 0.0, 1.0, 0.6 + 0.1 * k, 0.05, 0.1)
    clips["PlayerHurt1"] = effect(0.60, 220, 220, 160, 0.7, 0.3, 0.2, 0.01, 0.25, 0.05, (1.0, 0.6))
    clips["PlayerHurt2"] = effect(0.60, 221, 260, 150, 0.7, 0.3, 0.2, 0.01, 0.25, 0.05, (1.0, 0.6))
    clips["CutEnemy"] = effect(0.35, 230, 3000, 1200, 0.4, 0.8, 0.95, 0.002, 0.08)
    clips["PlayerGetHit"] = effect(1.20, 231, 180, 60, 0.8, 0.4, 0.1, 0.005, 0.5)
    clips["BlockActivate"] = effect(0.25, 232, 600, 900, 0.8, 0.0, 0.5, 0.005, 0.1)
    clips["BlockDeactivate"] = effect(0.25, 233, 900, 600, 0.8, 0.0, 0.5, 0.005, 0.1)
    clips["BlockImpact"] = effect(0.40, 234, 1500, 1450, 0.7, 0.4, 0.9, 0.002, 0.12, 0.0, (1.0, 0.0, 0.7, 0.0, 0.4))
    clips["DuckSuccess"] = effect(0.50, 235, 500, 1000, 0.8, 0.0, 0.5, 0.02, 0.2)
    clips["Duck"] = effect(0.30, 236, 400, 250, 0.3, 0.6, 0.3, 0.02, 0.1)
    return clips


VOICE_RATE = 8000
VOICE_PEAK = 0.5
SECONDS_PER_WORD = 0.4
VOICE_TEXTS = "VoiceLines.json"


def voice_length(text):
    return round(len(text.split()) * SECONDS_PER_WORD, 1)


def voice(text, seed):
    """One blip per word: a voiced tone with two partials whose pitch wanders from word to word
    and falls on a word that ends a phrase, then a short gap."""
    words = text.split()
    gen = lcg(seed)
    slot = int(round(VOICE_RATE * SECONDS_PER_WORD))
    total = int(round(VOICE_RATE * voice_length(text)))
    phase = 0.0
    out = []
    for w, word in enumerate(words):
        pitch = 150.0 + 25.0 * math.sin(1.7 * w + seed) + 10.0 * next(gen)
        falls = word[-1] in ".,:;!?"
        voiced = int(slot * (0.8 if len(word) > 3 else 0.6))
        for i in range(slot):
            if i >= voiced:
                out.append(0.0)
                continue
            frac = i / voiced
            hz = pitch * (1.0 - 0.25 * frac if falls else 1.0 + 0.05 * math.sin(math.pi * frac))
            phase += 2 * math.pi * hz / VOICE_RATE
            env = math.sin(math.pi * frac) ** 0.5
            value = 0.7 * math.sin(phase) + 0.3 * math.sin(3 * phase) + 0.05 * next(gen)
            out.append(max(-1.0, min(1.0, value * env)) * VOICE_PEAK)
    out = out[:total] + [0.0] * max(0, total - len(out))
    return out


def voice_clips(folder):
    with open(os.path.join(folder, VOICE_TEXTS), encoding="utf-8") as f:
        texts = json.load(f)
    for name, text in texts.items():
        if not isinstance(text, str) or not text.split():
            raise SystemExit("%s: \"%s\" needs the text its line says" % (VOICE_TEXTS, name))
    return {name: voice(text, 300 + n) for n, (name, text) in enumerate(sorted(texts.items()))}


def write(folder, name, rate, samples):
    path = os.path.join(folder, name + ".wav")
    frames = b"".join(struct.pack("<h", int(round(s * 32767))) for s in samples)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(frames)
    return path


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "audio")
    os.makedirs(folder, exist_ok=True)
    for seed, (name, spec) in enumerate(sorted(TRACKS.items()), start=1):
        print(write(folder, name, AMBIENT_RATE, ambient(*spec, seed)))
    for name, samples in sorted(combat_clips().items()):
        print(write(folder, name, EFFECT_RATE, samples))
    voice_folder = os.path.join(root, "assets", "audio", "voice")
    out_voice = os.path.join(folder, "voice")
    os.makedirs(out_voice, exist_ok=True)
    for name, samples in sorted(voice_clips(voice_folder).items()):
        print(write(out_voice, name, VOICE_RATE, samples))


if __name__ == "__main__":
    main()
