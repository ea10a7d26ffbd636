#!/usr/bin/python3
"""Renders the sound effects and the four ambient tracks into assets/audio, from nothing but
numbers: tones, noise, resonant filters and decaying partials. Mono, 44100 Hz, 16-bit; the same
seeds give the same files.

The game's timings follow clip lengths (footsteps repeat a clip's length apart, a death waits
for its cry), so every clip keeps the length listed in LENGTHS.

- Ambient tracks, 32 s each (Ogg Vorbis), loop without a seam and without a repeat inside: their
  noise is shaped in the frequency domain over the whole clip (so it wraps round), every tone
  completes whole cycles, and their gusts wander as slow noise.
- Effects are levelled by loudness over the part that sounds, and trimmed to it.
- Enemies: each kind has its own body and voice across its seven clips: footsteps (weight,
  surface, pitch), the swing that warns of its attack, a metallic deflection off its weapon, a
  bright cue when it is open, an arrival call, a hurt grunt and a death cry (vowels shaped by
  formant resonators). The Tengu also winds up before its swing.

    python3 scripts/synth/make-sounds.py [OUTPUT_FOLDER]

Needs numpy and oggenc (Debian: python3-numpy vorbis-tools).
"""

import math
import os
import subprocess
import sys
import wave

import numpy as np

RATE = 44100

KIND_DEATH = {"Ninja": 1.6, "Kappa": 2.0, "Harpy": 1.8, "Oni": 2.4, "Tengu": 2.0}
AMBIENT_SECONDS = 32.0
LENGTHS = {"AmbientLevel%d" % n: AMBIENT_SECONDS for n in range(1, 5)}
for _kind, _death in KIND_DEATH.items():
    LENGTHS.update({_kind + "Footstep": 0.30, _kind + "Swing": 0.40, _kind + "Death": _death,
                    _kind + "Spawn": 0.80, _kind + "Injury": 0.50, _kind + "Deflect": 0.30,
                    _kind + "Vulnerable": 0.60})
LENGTHS["TenguWindup"] = 0.50
LENGTHS.update({"StarWarning": 0.50, "StarFlying": 1.50, "PlayerSwing1": 0.35, "PlayerSwing2": 0.35,
                "PlayerSwing3": 0.35, "PlayerHurt1": 0.44, "PlayerHurt2": 0.44, "CutEnemy": 0.35,
                "PlayerGetHit": 1.20, "BlockActivate": 0.25, "BlockDeactivate": 0.25,
                "BlockImpact": 0.40, "DuckSuccess": 0.50, "Duck": 0.30})

# Ambience sits under the voices and effects. Effects are levelled by loudness (RMS over their
# sounding part), so a clicky footstep is not quieter than a long swing, within a peak ceiling.
AMBIENT_PEAK = 0.25
EFFECT_PEAK = 0.89
EFFECT_RMS = 0.16

# Vowel formants (Hz) for the cries.
VOWELS = {
    "a": (800, 1200, 2500), "o": (500, 850, 2400), "u": (350, 700, 2300), "e": (500, 1800, 2500),
    "i": (300, 2300, 3000), "ae": (700, 1700, 2500), "uh": (600, 1100, 2400),
}


# --- building blocks ---------------------------------------------------------------------------

def frames(seconds):
    return int(round(seconds * RATE))


def timeline(n):
    return np.arange(n) / RATE


def noise(n, seed):
    return np.random.default_rng(seed).standard_normal(n)


def band(x, lo, hi, soft=0.3):
    """Band-pass in the frequency domain (circular: a looping clip stays seamless)."""
    spectrum = np.fft.rfft(x)
    f = np.fft.rfftfreq(len(x), 1.0 / RATE)
    gain = np.ones_like(f)
    if lo > 0:
        gain *= 1.0 / (1.0 + (lo / np.maximum(f, 1e-3)) ** (4 / soft))
    if hi > 0:
        gain *= 1.0 / (1.0 + (f / hi) ** (4 / soft))
    return np.fft.irfft(spectrum * gain, len(x))


def pink(n, seed):
    spectrum = np.fft.rfft(noise(n, seed))
    f = np.fft.rfftfreq(n, 1.0 / RATE)
    spectrum[1:] /= np.sqrt(f[1:])
    spectrum[0] = 0
    return normalise(np.fft.irfft(spectrum, n))


def normalise(x, peak=1.0):
    m = np.max(np.abs(x))
    return x * (peak / m) if m > 0 else x


def sweep(hz, n):
    """A sine whose frequency follows hz (a number or an array of n values)."""
    hz = np.broadcast_to(np.asarray(hz, dtype=float), (n,))
    return np.sin(2 * np.pi * np.cumsum(hz) / RATE)


def decay(n, seconds, attack=0.002):
    t = timeline(n)
    return np.minimum(1.0, t / attack) * np.exp(-t / seconds)


def swell(n, peak_at, attack_shape=2.0, release_shape=2.0):
    """Rises to 1 at peak_at (a share of the clip), falls to 0 at the end."""
    u = np.linspace(0, 1, n)
    up = np.clip(u / peak_at, 0, 1) ** attack_shape
    down = np.clip((1 - u) / (1 - peak_at), 0, 1) ** release_shape
    return np.where(u < peak_at, up, down)


def fade_out(x, seconds=0.02):
    k = min(len(x), frames(seconds))
    x = x.copy()
    x[-k:] *= np.linspace(1, 0, k)
    return x


def resonator(x, hz, bandwidth):
    """A two-pole resonator whose centre may move (hz an array): a formant, or a whoosh's sweep."""
    n = len(x)
    hz = np.broadcast_to(np.asarray(hz, dtype=float), (n,))
    bw = np.broadcast_to(np.asarray(bandwidth, dtype=float), (n,))
    r = np.exp(-np.pi * bw / RATE)
    c1 = (2 * r * np.cos(2 * np.pi * hz / RATE)).tolist()
    c2 = (-(r * r)).tolist()
    g = ((1 - r) * 2).tolist()
    xs = x.tolist()
    out = [0.0] * n
    y1 = y2 = 0.0
    for i in range(n):
        y = g[i] * xs[i] + c1[i] * y1 + c2[i] * y2
        out[i] = y
        y2, y1 = y1, y
    return np.array(out)


def modes(n, partials, seed=0, strike=0.0):
    """Struck metal or wood: decaying sines (hz, amplitude, decay seconds) and a strike click."""
    t = timeline(n)
    out = np.zeros(n)
    rng = np.random.default_rng(seed)
    for hz, amp, secs in partials:
        out += amp * np.sin(2 * np.pi * hz * t + rng.uniform(0, 2 * np.pi)) * np.exp(-t / secs)
    if strike:
        out += strike * band(noise(n, seed + 1), 2000, 12000) * decay(n, 0.004, 0.0005)
    return out * np.minimum(1.0, t / 0.0008)


def glottal(n, f0, seed, jitter=0.0, breath=0.05, growl=0.0):
    """A voice's source: a sawtooth on a pitch contour, a little jitter and breath; growl adds a
    subharmonic roughness."""
    f0 = np.broadcast_to(np.asarray(f0, dtype=float), (n,)).copy()
    if jitter:
        wobble = band(noise(n, seed), 0, 30)
        f0 *= 1 + jitter * normalise(wobble)
    phase = np.cumsum(f0) / RATE
    saw = 2 * (phase % 1.0) - 1
    source = band(saw, 60, 6000)
    if growl:
        source *= 1 + growl * np.sin(2 * np.pi * np.cumsum(f0 / 2) / RATE)
    return source + breath * band(noise(n, seed + 7), 500, 8000)


def vowel(source, shape, shift=1.0, bandwidths=(90, 110, 170), gains=(1.0, 0.6, 0.3)):
    """The source through three formants; shape is a vowel name or a list of (share, vowel) points
    to glide between."""
    n = len(source)
    if isinstance(shape, str):
        shape = [(0.0, shape), (1.0, shape)]
    u = np.linspace(0, 1, n)
    out = np.zeros(n)
    for k in range(3):
        hz = np.interp(u, [p for p, _ in shape], [VOWELS[v][k] for _, v in shape]) * shift
        out += gains[k] * resonator(source, hz, bandwidths[k] * shift)
    return out


def cry(seconds, f0, shape, seed, shift=1.0, jitter=0.01, breath=0.05, growl=0.0, peak_at=0.1,
        vibrato=(0.0, 6.0)):
    n = frames(seconds)
    t = timeline(n)
    f0 = np.asarray(f0, dtype=float) * (1 + vibrato[0] * np.sin(2 * np.pi * vibrato[1] * t))
    voice = vowel(glottal(n, f0, seed, jitter, breath, growl), shape, shift)
    return voice * swell(n, peak_at, 0.5, 1.5)


def contour(n, points):
    """A pitch contour through (share of the clip, Hz) points."""
    return np.interp(np.linspace(0, 1, n), [p for p, _ in points], [h for _, h in points])


def whoosh(seconds, lo, hi, seed, peak_at=0.5, q=0.25, flutter=0.0, thin=0.0):
    """Air torn by a moving edge: noise through a resonance that sweeps lo..hi..lo as it passes."""
    n = frames(seconds)
    u = np.linspace(0, 1, n)
    centre = lo + (hi - lo) * np.sin(np.pi * np.clip(u / (2 * peak_at), 0, 1)) ** 2
    centre = np.where(u < peak_at, centre, lo + (hi - lo) * (1 - (u - peak_at) / (1 - peak_at)) ** 1.5)
    air = resonator(noise(n, seed), centre, centre * q)
    if thin:
        air += thin * resonator(noise(n, seed + 3), centre * 2.5, centre * 0.1)
    env = swell(n, peak_at, 2.0, 1.2)
    if flutter:
        env *= 0.15 + 0.85 * np.sin(2 * np.pi * flutter * timeline(n)) ** 2
    return air * env


def thud(seconds, hz_from, hz_to, length, seed, grit=0.3, grit_band=(80, 900)):
    """A body meeting the ground: a falling low sine and a burst of dull noise."""
    n = frames(seconds)
    t = timeline(n)
    hz = hz_to + (hz_from - hz_to) * np.exp(-t / 0.03)
    body = sweep(hz, n) * decay(n, length, 0.001)
    dirt = band(noise(n, seed), *grit_band) * decay(n, length * 0.6, 0.0005)
    return body + grit * normalise(dirt)


def place(n, clip, at):
    """clip laid into a silent clip of n frames at `at` seconds."""
    out = np.zeros(n)
    s = frames(at)
    k = min(len(clip), n - s)
    out[s:s + k] = clip[:k]
    return out


def chime(seconds, notes, seed, brightness=1.0, ring=0.25):
    """Bell strikes: (start seconds, Hz) notes, each with bright inharmonic partials."""
    n = frames(seconds)
    out = np.zeros(n)
    for k, (at, hz) in enumerate(notes):
        bell = modes(frames(seconds - at), [(hz, 1.0, ring), (hz * 2.01, 0.5 * brightness, ring * 0.6),
                                           (hz * 3.0, 0.35 * brightness, ring * 0.4),
                                           (hz * 4.23, 0.2 * brightness, ring * 0.25)], seed + k)
        out += place(n, bell, at)
    return out


# --- enemies -----------------------------------------------------------------------------------

def footsteps():
    n = frames(0.30)
    t = timeline(n)
    out = {}
    # Ninja: soft tabi on wooden boards, light and quick: a muted knock and a whisper of cloth.
    board = modes(n, [(190, 0.6, 0.03), (420, 0.3, 0.02), (910, 0.15, 0.012)], 11)
    out["Ninja"] = 0.8 * board + 0.3 * band(noise(n, 12), 1500, 5000) * decay(n, 0.03)
    # Kappa: a wet webbed foot: a slap on mud, then a squelch that bubbles up.
    slap = band(noise(n, 21), 300, 3000) * decay(n, 0.02)
    bloop = sweep(contour(n, [(0, 260), (0.35, 620), (1, 620)]), n) * swell(n, 0.12, 1, 3) * (t < 0.16)
    squelch = resonator(noise(n, 22), contour(n, [(0, 500), (0.5, 1400), (1, 900)]), 120) * decay(n, 0.08, 0.02)
    out["Kappa"] = 0.7 * slap + 0.4 * bloop + 0.8 * normalise(squelch) * 0.6
    # Harpy: talons on stone, two clicks, and a half wingbeat.
    click = band(noise(n, 31), 3500, 11000) * decay(n, 0.004, 0.0003)
    wing = band(noise(n, 33), 400, 2500) * swell(n, 0.35, 1.5, 2)
    out["Harpy"] = place(n, click, 0) + 0.7 * place(n, click, 0.045) + 0.25 * normalise(wing)
    # Oni: a giant's bare foot: a deep thud that shakes the floor, long rumble.
    out["Oni"] = thud(0.30, 95, 38, 0.12, 41, 0.5, (40, 400))
    # Tengu: wooden clogs on flagstones: a hollow clack, heel then toe.
    clack = modes(n, [(780, 1.0, 0.025), (1620, 0.5, 0.015), (2950, 0.25, 0.008)], 51, strike=0.3)
    out["Tengu"] = clack + 0.6 * place(n, clack, 0.07)
    # Every foot also scuffs: grit above 1.5 kHz, where a head shadows one ear, whatever the body's
    # weight; it lasts the step, so the clip sounds for its whole length.
    # The grit keeps each kind's rhythm: (band Hz, decay s, the body's share, (time s, share) of
    # each scrape).
    grit = {"Ninja": (2500, 7000, 0.035, 0.45, [(0, 1.0), (0.05, 0.4)]), "Kappa": (1800, 5000, 0.06, 0.3, [(0, 1.0), (0.1, 0.5)]),
            "Harpy": (3000, 9000, 0.02, 0.6, [(0, 1.0), (0.045, 0.7)]), "Oni": (1600, 8000, 0.14, 0.25, [(0, 1.0)]),
            "Tengu": (2200, 6500, 0.03, 0.5, [(0, 1.0), (0.07, 0.6)])}
    for i, (kind, (lo, hi, secs, body, scrapes)) in enumerate(sorted(grit.items())):
        scuff = band(noise(n, 55 + i), lo, hi) * decay(n, secs, 0.004)
        scuff = sum(share * place(n, scuff, at) for at, share in scrapes)
        drag = band(noise(n, 60 + i), lo, hi) * swell(n, 0.55, 2, 1) * 0.15
        out[kind] = body * normalise(out[kind]) + normalise(scuff + drag)
    return {k + "Footstep": v for k, v in out.items()}


def swings():
    out = {}
    # The blade's whoosh that warns of each attack: a thin fast one for the sword, a slow deep one
    # for the club, wingbeats for the talons, a wet heavy arm, a sweeping fan.
    out["Ninja"] = whoosh(0.40, 1400, 6000, 61, 0.55, 0.15, thin=0.6)
    n = frames(0.40)
    rng = np.random.default_rng(63)
    drops = sum(place(n, sweep(contour(frames(0.02), [(0, hz), (1, hz * 1.6)]), frames(0.02)) * swell(frames(0.02), 0.1),
                      at) * rng.uniform(0.3, 1) for at, hz in zip(rng.uniform(0.18, 0.36, 14), rng.uniform(1500, 3500, 14)))
    # The Kappa's low lunge, the attack to duck: a heavy falling sweep along the ground, water
    # flung off the arm, and no ring.
    lunge = whoosh(0.40, 140, 650, 62, 0.25, 0.35) * swell(n, 0.25, 0.7, 0.6)
    spray = band(noise(n, 69), 2000, 7000) * swell(n, 0.35, 1.5, 1.0)
    out["Kappa"] = (0.5 * normalise(lunge) + 0.4 * normalise(drops) + 0.7 * normalise(spray)
                    + 0.25 * thud(0.40, 70, 40, 0.18, 68, 0.2, (40, 250)))
    out["Harpy"] = whoosh(0.40, 1200, 4200, 64, 0.45, 0.4, flutter=14, thin=0.4)
    # The club is heavy, but its edge still hisses through the air where an ear can place it.
    out["Oni"] = 0.5 * normalise(whoosh(0.40, 120, 520, 65, 0.6, 0.3)) + normalise(whoosh(0.40, 1800, 4500, 59, 0.6, 0.25))
    # The Tengu's iron-bound fan, the attack to block: it snaps open with a bright clack and
    # rings, then a high thin cut rises to the blow.
    snap = modes(n, [(2200, 1.0, 0.05), (3480, 0.6, 0.035), (5150, 0.4, 0.02)], 66, strike=0.9)
    cut = whoosh(0.40, 1800, 7000, 67, 0.8, 0.12, thin=0.5)
    out["Tengu"] = 0.8 * snap + normalise(cut) * 0.9 + 0.4 * place(n, snap, 0.3)
    return {k + "Swing": v for k, v in out.items()}


def deflects():
    n = frames(0.30)
    out = {}
    # Steel off steel, each kind's weapon ringing at its own pitch: a katana, a shell rim, iron
    # talons, an iron club, an iron-bound fan.
    steel = lambda hz, ring, seed: modes(n, [(hz, 1.0, ring), (hz * 2.76, 0.6, ring * 0.6),
                                              (hz * 5.40, 0.4, ring * 0.4), (hz * 8.93, 0.25, ring * 0.25)],
                                         seed, strike=0.8)
    out["Ninja"] = steel(1900, 0.12, 71)
    out["Kappa"] = steel(820, 0.06, 72) + 0.6 * modes(n, [(310, 1.0, 0.03)], 73)
    out["Harpy"] = steel(3100, 0.07, 74)
    out["Oni"] = steel(430, 0.16, 75)
    out["Tengu"] = steel(1250, 0.10, 76)
    return {k + "Deflect": v for k, v in out.items()}


def vulnerables():
    # A bright bell pair rising, each kind in its own key: the moment to strike.
    roots = {"Ninja": 1046.5, "Kappa": 784.0, "Harpy": 1396.9, "Oni": 587.3, "Tengu": 932.3}
    # Over the low keys a sparkle two octaves up carries the pair above 1.5 kHz, where its side is heard.
    return {k + "Vulnerable": chime(0.60, [(0.0, hz), (0.12, hz * 1.5)], 80 + i, 1.2, 0.18)
            + (0.0 if hz > 1300 else 0.8) * chime(0.60, [(0.0, hz * 4), (0.12, hz * 6)], 90 + i, 0.8, 0.12)
            for i, (k, hz) in enumerate(sorted(roots.items()))}


# Each kind's voice: pitch, formant shift (body size), vowel, roughness.
VOICES = {
    "Ninja": dict(f0=150, shift=1.0, vowel="a", jitter=0.01, growl=0.0, breath=0.08),
    "Kappa": dict(f0=175, shift=1.05, vowel="u", jitter=0.08, growl=0.5, breath=0.15, warble=(0.08, 11.0)),
    "Harpy": dict(f0=620, shift=1.35, vowel="i", jitter=0.02, growl=0.0, breath=0.05),
    "Oni": dict(f0=62, shift=0.72, vowel="o", jitter=0.03, growl=0.9, breath=0.2),
    "Tengu": dict(f0=420, shift=1.2, vowel="ae", jitter=0.03, growl=0.3, breath=0.05),
}


def voice_clip(kind, seconds, pitch_points, shape, seed, peak_at, vibrato=(0.0, 6.0)):
    v = VOICES[kind]
    vibrato = v.get("warble", vibrato)  # the Kappa croaks like a frog, in every call
    n = frames(seconds)
    f0 = contour(n, [(p, v["f0"] * m) for p, m in pitch_points])
    return cry(seconds, f0, shape, seed, v["shift"], v["jitter"], v["breath"], v["growl"], peak_at,
               vibrato)


def deaths():
    out = {}
    # A long cry that rises, breaks and falls away, then the body meets the floor.
    shapes = {"Ninja": [(0, "a"), (0.6, "a"), (1, "o")], "Kappa": [(0, "u"), (0.5, "o"), (1, "u")],
              "Harpy": [(0, "i"), (0.5, "e"), (1, "a")], "Oni": [(0, "a"), (0.5, "o"), (1, "u")],
              "Tengu": [(0, "a"), (0.3, "ae"), (1, "a")]}
    for i, (kind, seconds) in enumerate(sorted(KIND_DEATH.items())):
        n = frames(seconds)
        voiced = seconds * 0.75
        pitch = [(0, 1.0), (0.15, 1.5), (0.5, 1.2), (1, 0.6)]
        v = voice_clip(kind, voiced, pitch, shapes[kind], 90 + i, 0.15, (0.03, 5.5))
        fall = thud(0.4, 80, 45, 0.12, 95 + i, 0.6, (60, 700))
        out[kind + "Death"] = fade_out(place(n, v, 0) + 0.5 * place(n, fall, voiced + 0.05), 0.1)
    return out


def injuries():
    out = {}
    # A short hurt grunt after the blow, the pitch knocked up then sagging.
    for i, kind in enumerate(sorted(VOICES)):
        n = frames(LENGTHS[kind + "Injury"])
        grunt = voice_clip(kind, 0.45, [(0, 1.3), (0.3, 1.15), (1, 0.8)], [(0, "uh"), (1, "u")], 100 + i, 0.06)
        out[kind + "Injury"] = place(n, grunt, 0.02)
    return out


def spawns():
    out = {}
    n = frames(0.80)
    # Each arrives with its call over its own texture: a smoke puff, a splash, wings, a rumble, a gust.
    call = {k: voice_clip(k, 0.5, [(0, 0.9), (0.6, 1.15), (1, 1.0)], VOICES[k]["vowel"], 110 + i, 0.3)
            for i, k in enumerate(sorted(VOICES))}
    puff = band(noise(n, 120), 200, 2500) * decay(n, 0.12, 0.01)
    out["Ninja"] = 0.8 * normalise(puff) + 0.5 * normalise(place(n, call["Ninja"], 0.15))
    splash = band(noise(n, 121), 400, 6000) * decay(n, 0.15, 0.003)
    bubbles = sum(place(n, sweep(contour(frames(0.05), [(0, hz), (1, hz * 1.8)]), frames(0.05))
                        * swell(frames(0.05), 0.2), 0.1 + 0.07 * k) for k, hz in enumerate((300, 420, 360, 500)))
    out["Kappa"] = 0.7 * normalise(splash) + 0.4 * bubbles + 0.5 * normalise(place(n, call["Kappa"], 0.3))
    flaps = sum(place(n, band(noise(frames(0.12), 122 + k), 300, 2000) * swell(frames(0.12), 0.4), 0.14 * k)
                for k in range(5))
    out["Harpy"] = 0.5 * normalise(flaps) + 0.6 * normalise(place(n, call["Harpy"], 0.25))
    rumble = band(noise(n, 127), 25, 160) * swell(n, 0.4, 1, 1)
    out["Oni"] = 0.6 * normalise(rumble) + 0.7 * normalise(place(n, call["Oni"], 0.2))
    gust = whoosh(0.6, 300, 1500, 128, 0.4, 0.4)
    out["Tengu"] = 0.6 * normalise(place(n, gust, 0)) + 0.6 * normalise(place(n, call["Tengu"], 0.25))
    # Whatever the body, each arrival also scatters something bright (grit, spray, feathers, stone,
    # leaves) above 1.5 kHz, where a head shadows the far ear: a rumble alone tells no side.
    scatter = {"Ninja": (2000, 7000, 0.10), "Kappa": (2500, 8000, 0.12), "Harpy": (2500, 9000, 0.08),
               "Oni": (1600, 5000, 0.18), "Tengu": (2000, 7500, 0.10)}
    for i, (kind, (lo, hi, secs)) in enumerate(sorted(scatter.items())):
        rng = np.random.default_rng(140 + i)
        grains = sum(place(n, band(noise(frames(0.03), 150 + 10 * i + k), lo, hi) * decay(frames(0.03), 0.008, 0.0005), at)
                     * rng.uniform(0.4, 1.0) for k, at in enumerate(np.sort(rng.uniform(0, 0.6, 10))))
        bed = band(noise(n, 145 + i), lo, hi) * decay(n, secs * 2, 0.01)
        out[kind] = 0.45 * normalise(out[kind]) + 1.2 * normalise(grains + 0.6 * normalise(bed))
    return {k + "Spawn": fade_out(v) for k, v in out.items()}


def windups():
    # The Tengu draws its iron-bound fan back before the swing: its ribs rattle faster and faster
    # against each other while it breathes in sharply, so there is time to face it and block.
    n = frames(0.50)
    t = timeline(n)
    out = np.zeros(n)
    at = 0.0
    k = 0
    while at < 0.44:
        rib = modes(frames(0.05), [(2600 + 90 * (k % 3), 1.0, 0.012), (4100, 0.5, 0.008), (6300, 0.3, 0.005)],
                    230 + k, strike=0.6)
        out += place(n, rib, at) * (0.5 + 0.5 * at / 0.44)
        at += 0.06 * (1 - at / 0.6)
        k += 1
    breath = band(noise(n, 240), 1500, 6000) * swell(n, 0.8, 2.0, 0.5)
    rise = whoosh(0.50, 400, 1800, 241, 0.85, 0.3)
    return {"TenguWindup": fade_out(normalise(out) + 0.5 * normalise(breath) + 0.3 * normalise(rise) * (t < 0.5))}


# --- the star, the player, the sword -----------------------------------------------------------

def star_and_player():
    out = {}
    # The star leaves the hand: a sharp metallic zing climbing fast.
    n = frames(0.50)
    zing = sweep(contour(n, [(0, 1800), (0.6, 3600), (1, 3800)]), n) + 0.3 * sweep(contour(n, [(0, 4300), (1, 7600)]), n)
    out["StarWarning"] = zing * swell(n, 0.15, 0.5, 1.5) + 0.3 * whoosh(0.5, 2000, 6000, 130, 0.3, 0.3)
    # The star in flight: a whistle chopped by its spin, brightening as it nears, dropping as it passes.
    n = frames(1.50)
    t = timeline(n)
    whistle = sweep(contour(n, [(0, 2300), (0.7, 2450), (1, 1900)]), n)
    spin = 0.35 + 0.65 * np.abs(np.sin(2 * np.pi * 9 * t))
    air = resonator(noise(n, 131), contour(n, [(0, 2500), (0.7, 3000), (1, 2000)]), 900)
    # Its blades also tear the air well above the whistle, so that the head's shadow can tell a star
    # from behind.
    rush = band(noise(n, 132), 4000, 11000)
    out["StarFlying"] = (whistle * spin * 0.7 + 0.5 * normalise(air) * spin + 0.45 * normalise(rush) * spin) * swell(n, 0.7, 1.5, 1)
    # The player's own sword: three whooshes, a touch apart in speed and edge.
    for k, (lo, hi, peak, thin) in enumerate([(600, 3000, 0.45, 0.3), (800, 3800, 0.4, 0.5), (500, 2600, 0.55, 0.2)]):
        out["PlayerSwing%d" % (k + 1)] = whoosh(0.35, lo, hi, 140 + k, peak, 0.22, thin=thin)
    # The player's grunts when struck: a man's voice, two vowels.
    for k, (hz, shape) in enumerate([(125, [(0, "uh"), (1, "u")]), (140, [(0, "a"), (1, "uh")])]):
        n = frames(LENGTHS["PlayerHurt%d" % (k + 1)])
        f0 = contour(frames(0.4), [(0, hz * 1.3), (0.3, hz * 1.1), (1, hz * 0.75)])
        grunt = cry(0.4, f0, shape, 150 + k, 1.0, 0.02, 0.1, 0.2, 0.05)
        out["PlayerHurt%d" % (k + 1)] = place(n, grunt, 0.01)
    # The sword cutting into an enemy: a crack, a wet tearing hiss, a thump of flesh.
    n = frames(0.35)
    crack = band(noise(n, 160), 1500, 12000) * decay(n, 0.006, 0.0003)
    tear = resonator(noise(n, 161), contour(n, [(0, 4200), (1, 1500)]), 1600) * decay(n, 0.07, 0.003)
    out["CutEnemy"] = crack + 0.8 * normalise(tear) + 0.8 * thud(0.35, 180, 90, 0.05, 162, 0.3)
    # A blow landing on the player: a heavy punch, and the ears ringing after it.
    n = frames(1.20)
    ring = sweep(3900, n) * swell(n, 0.15, 1, 1.5) * 0.18
    out["PlayerGetHit"] = thud(1.20, 150, 55, 0.15, 170, 0.7, (60, 1500)) + ring
    # Raising and lowering the guard: steel sliding, up then down.
    # On: a bright scrape up the blade that locks with a high click. Off: the guard drops, a dull
    # low slide down and a soft wooden knock, nothing above 2 kHz.
    n = frames(0.25)
    scrape = resonator(noise(n, 180), contour(n, [(0, 2500), (1, 6000)]), 500) * swell(n, 0.5, 1, 1.5)
    lock = modes(n, [(4200, 0.6, 0.03), (6300, 0.3, 0.015)], 185, strike=0.8)
    out["BlockActivate"] = normalise(scrape) + place(n, lock, 0.16)
    slide = band(resonator(noise(n, 181), contour(n, [(0, 1400), (1, 380)]), 250), 0, 1800) * swell(n, 0.1, 0.5, 1.2)
    knock = modes(n, [(240, 1.0, 0.05), (610, 0.4, 0.02)], 186)
    out["BlockDeactivate"] = normalise(slide) + 0.9 * place(n, knock, 0.0)
    # A blow stopped on the blade: a loud clang, low and long.
    n = frames(0.40)
    out["BlockImpact"] = modes(n, [(620, 1.0, 0.2), (1490, 0.7, 0.14), (2870, 0.5, 0.09), (4410, 0.3, 0.05),
                                   (311, 0.4, 0.12)], 190, strike=1.0)
    # Ducking: a rustle of clothes as the body drops.
    n = frames(0.30)
    grains = np.zeros(n)
    rng = np.random.default_rng(200)
    for at in np.sort(rng.uniform(0, 0.22, 24)):
        g = band(noise(frames(0.015), int(at * 1e6)), 2000, 7000) * swell(frames(0.015), 0.2)
        grains += place(n, g, at) * rng.uniform(0.3, 1.0)
    out["Duck"] = normalise(grains) * swell(n, 0.3, 1, 1) + 0.5 * whoosh(0.30, 200, 700, 201, 0.35, 0.5)
    # A blow passing overhead: the whoosh above, and a soft wooden pair rising, well ducked.
    n = frames(0.50)
    over = whoosh(0.30, 400, 2000, 210, 0.5, 0.3)
    wood = sum(place(n, modes(frames(0.3), [(hz, 1.0, 0.06), (hz * 3.9, 0.3, 0.02)], 211 + k), at)
               for k, (at, hz) in enumerate([(0.22, 523.3), (0.32, 659.3)]))
    out["DuckSuccess"] = 0.8 * normalise(place(n, over, 0)) + 0.6 * wood
    return out


# --- ambience ----------------------------------------------------------------------------------

def drift(n, seed, hz, depth=1.0):
    """A slow wandering level from 1 - depth to 1, changing about hz times a second and never
    repeating within the clip, yet seamless round its end."""
    d = band(noise(n, seed), 0, hz)
    d = (d - d.min()) / (d.max() - d.min())
    return 1 - depth + depth * d


def ambience():
    n = frames(AMBIENT_SECONDS)
    t = timeline(n)
    out = {}
    # Tones complete whole cycles over the clip and noise is shaped round it, so every track loops
    # without a seam; what moves is slow wandering noise, so no stretch of it comes round again.
    drone = lambda hz: np.sin(2 * np.pi * hz * t)
    # Level 1, a bamboo grove at dusk: a light breeze through leaves over a soft low hum.
    leaves = band(noise(n, 301), 1500, 6000) * drift(n, 303, 0.4, 0.8)
    breeze = band(noise(n, 302), 150, 700) * drift(n, 304, 0.25, 0.6)
    out["AmbientLevel1"] = 0.35 * normalise(leaves) + 0.6 * normalise(breeze) + 0.25 * (drone(55) + 0.4 * drone(110)) * drift(n, 305, 0.05, 0.4)
    # Level 2, a river bank: the hiss and burble of running water, a hollow drone a fifth apart.
    water = band(noise(n, 311), 300, 2500)
    burble = band(noise(n, 312), 0, 12)
    water *= (0.6 + 0.4 * normalise(burble)) * drift(n, 314, 0.2, 0.4)
    out["AmbientLevel2"] = 0.8 * normalise(water) + 0.25 * (drone(62) + 0.6 * drone(93)) + 0.1 * normalise(pink(n, 313))
    # Level 3, a mountain cave: a dark rumble, a slow beating drone, a high cold air tone, drips.
    rumble = band(noise(n, 321), 20, 120) * drift(n, 323, 0.15, 0.5)
    rng = np.random.default_rng(324)
    drips = sum(place(n, modes(frames(0.3), [(hz, 1.0, 0.05), (hz * 2.3, 0.3, 0.02)], 325 + k), at)
                for k, (at, hz) in enumerate(zip(rng.uniform(0, AMBIENT_SECONDS - 0.3, 11), rng.uniform(900, 1600, 11))))
    out["AmbientLevel3"] = (0.7 * normalise(rumble) + 0.3 * (drone(49) + drone(49.5)) * 0.8
                            + 0.15 * drone(147) * drift(n, 326, 0.3) + 0.15 * normalise(band(noise(n, 322), 3000, 3400, 0.1))
                            + 0.08 * drips)
    # Level 4, a storm on the summit: howling wind with whistling gusts over a deep uneasy drone.
    howl = band(noise(n, 331), 200, 1200) * drift(n, 334, 0.6, 0.8) * drift(n, 335, 0.1, 0.5)
    whistle = band(noise(n, 332), 850, 950, 0.08) * drift(n, 336, 0.8, 1.0) ** 2
    out["AmbientLevel4"] = (0.8 * normalise(howl) + 0.35 * normalise(whistle) + 0.25 * (drone(41) + 0.7 * drone(61.5))
                            + 0.3 * normalise(band(noise(n, 333), 25, 90)))
    return {k: normalise(v, AMBIENT_PEAK) for k, v in out.items()}


# --- writing -----------------------------------------------------------------------------------

def level(x):
    """To EFFECT_RMS over the part that sounds (within 40 dB of the peak, in 10 ms steps), unless
    its peak would pass EFFECT_PEAK."""
    hop = frames(0.01)
    steps = [np.sqrt(np.mean(x[i:i + hop] ** 2)) for i in range(0, len(x), hop)]
    loud = [v for v in steps if v > max(steps) * 0.01]
    rms = np.sqrt(np.mean(np.square(loud))) if loud else 0
    if rms == 0:
        return x
    gain = min(EFFECT_RMS / rms, EFFECT_PEAK / np.max(np.abs(x)))
    return x * gain


def centred(x):
    """No offset: a clip's mean taken out, its ends faded so that no step is left where it was."""
    x = x - np.mean(x)
    k = min(len(x), frames(0.001))
    x[:k] *= np.linspace(0, 1, k)
    return fade_out(x, 0.005)


def render_all():
    clips = {}
    for part in (footsteps, swings, windups, deflects, vulnerables, deaths, injuries, spawns, star_and_player):
        clips.update({k: level(centred(fade_out(v, 0.005))) for k, v in part().items()})
    clips.update({k: centred(v) for k, v in ambience().items()})
    return clips


def write(folder, name, samples):
    want = frames(LENGTHS[name])
    if len(samples) != want:
        raise SystemExit("%s: %d frames, the game expects %d" % (name, len(samples), want))
    path = os.path.join(folder, name + ".wav")
    pcm = np.round(np.clip(samples, -1, 1) * 32767).astype("<i2")
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(pcm.tobytes())
    if not name.startswith("Ambient"):
        return path
    # The long beds go as Ogg Vorbis, a tenth of the size; a fixed stream serial keeps the file
    # the same on every run.
    ogg = os.path.join(folder, name + ".ogg")
    subprocess.run(["oggenc", "-Q", "-s", "1", "-q", "3", "-o", ogg, path], check=True)
    os.remove(path)
    return ogg


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "audio")
    os.makedirs(folder, exist_ok=True)
    clips = render_all()
    missing = sorted(set(LENGTHS) - set(clips))
    if missing:
        raise SystemExit("no sound made for " + ", ".join(missing))
    for name in sorted(clips):
        print(write(folder, name, clips[name]))


if __name__ == "__main__":
    main()
