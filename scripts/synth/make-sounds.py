#!/usr/bin/python3
"""Renders the sound effects and the four ambient tracks into assets/audio, from nothing but
numbers: tones, noise, resonant filters and decaying partials. Mono, 44100 Hz, 16-bit; the same
seeds give the same files.

The game's timings follow clip lengths (footsteps repeat a clip's length apart, a death waits
for its cry), so every clip keeps the length listed in LENGTHS.

- Ambient tracks, 2 s each, loop without a seam: their noise is shaped in the frequency domain
  over the whole clip (so it wraps round), and every tone and gust completes whole cycles.
- Enemies: each kind has its own body and voice across its seven clips: footsteps (weight,
  surface, pitch), the swing that warns of its attack, a metallic deflection off its weapon, a
  bright cue when it is open, an arrival call, a hurt grunt and a death cry (vowels shaped by
  formant resonators).

    python3 scripts/synth/make-sounds.py [OUTPUT_FOLDER]

Needs numpy (Debian: python3-numpy).
"""

import math
import os
import sys
import wave

import numpy as np

RATE = 44100

KIND_DEATH = {"Ninja": 1.6, "Kappa": 2.0, "Harpy": 1.8, "Oni": 2.4, "Tengu": 2.0}
LENGTHS = {"AmbientLevel%d" % n: 2.0 for n in range(1, 5)}
for _kind, _death in KIND_DEATH.items():
    LENGTHS.update({_kind + "Footstep": 0.30, _kind + "Swing": 0.40, _kind + "Death": _death,
                    _kind + "Spawn": 0.80, _kind + "Injury": 0.80, _kind + "Deflect": 0.30,
                    _kind + "Vulnerable": 0.60})
LENGTHS.update({"StarWarning": 0.50, "StarFlying": 1.50, "PlayerSwing1": 0.35, "PlayerSwing2": 0.35,
                "PlayerSwing3": 0.35, "PlayerHurt1": 0.60, "PlayerHurt2": 0.60, "CutEnemy": 0.35,
                "PlayerGetHit": 1.20, "BlockActivate": 0.25, "BlockDeactivate": 0.25,
                "BlockImpact": 0.40, "DuckSuccess": 0.50, "Duck": 0.30})

# Peaks, of full scale: ambience sits under the voices and effects.
AMBIENT_PEAK = 0.25
EFFECT_PEAK = 0.7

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
    out["Kappa"] = whoosh(0.40, 180, 800, 62, 0.5, 0.35) + 0.35 * drops
    out["Harpy"] = whoosh(0.40, 700, 2600, 64, 0.45, 0.4, flutter=14)
    out["Oni"] = whoosh(0.40, 120, 520, 65, 0.6, 0.3)
    out["Tengu"] = whoosh(0.40, 300, 1300, 66, 0.3, 0.3) + 0.7 * place(frames(0.4), whoosh(0.2, 350, 1500, 67, 0.5, 0.3), 0.2)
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
    return {k + "Vulnerable": chime(0.60, [(0.0, hz), (0.12, hz * 1.5)], 80 + i, 1.2, 0.18)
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
        n = frames(0.80)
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
    return {k + "Spawn": fade_out(v) for k, v in out.items()}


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
    out["StarFlying"] = (whistle * spin * 0.7 + 0.5 * normalise(air) * spin) * swell(n, 0.7, 1.5, 1)
    # The player's own sword: three whooshes, a touch apart in speed and edge.
    for k, (lo, hi, peak, thin) in enumerate([(600, 3000, 0.45, 0.3), (800, 3800, 0.4, 0.5), (500, 2600, 0.55, 0.2)]):
        out["PlayerSwing%d" % (k + 1)] = whoosh(0.35, lo, hi, 140 + k, peak, 0.22, thin=thin)
    # The player's grunts when struck: a man's voice, two vowels.
    for k, (hz, shape) in enumerate([(125, [(0, "uh"), (1, "u")]), (140, [(0, "a"), (1, "uh")])]):
        n = frames(0.60)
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
    for name, pts, seed in (("BlockActivate", [(0, 2500), (1, 5200)], 180), ("BlockDeactivate", [(0, 4500), (1, 2000)], 181)):
        n = frames(0.25)
        scrape = resonator(noise(n, seed), contour(n, pts), 500) * swell(n, 0.4 if seed == 180 else 0.2, 1, 1.5)
        tick = modes(n, [(pts[-1][1] * 0.6, 0.4, 0.04)], seed + 5)
        out[name] = normalise(scrape) + place(n, tick, 0.18 if seed == 180 else 0.0)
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

def ambience():
    n = frames(2.0)
    t = timeline(n)
    out = {}
    # Whole cycles over 2 s only: 0.5 Hz steps, so every track loops without a seam.
    drone = lambda hz: np.sin(2 * np.pi * hz * t)
    gust = lambda hz, phase=0.0: 0.5 + 0.5 * np.sin(2 * np.pi * hz * t + phase)
    # Level 1, a bamboo grove at dusk: a light breeze through leaves over a soft low hum.
    leaves = band(noise(n, 301), 1500, 6000) * (0.3 + 0.7 * gust(0.5))
    breeze = band(noise(n, 302), 150, 700) * (0.5 + 0.5 * gust(0.5, 1.0))
    out["AmbientLevel1"] = 0.35 * normalise(leaves) + 0.6 * normalise(breeze) + 0.25 * (drone(55) + 0.4 * drone(110))
    # Level 2, a river bank: the hiss and burble of running water, a hollow drone a fifth apart.
    water = band(noise(n, 311), 300, 2500)
    burble = band(noise(n, 312), 0, 12)
    water *= 0.6 + 0.4 * normalise(burble)
    out["AmbientLevel2"] = 0.8 * normalise(water) + 0.25 * (drone(62) + 0.6 * drone(93)) + 0.1 * normalise(pink(n, 313))
    # Level 3, a mountain cave: a dark rumble, a slow beating drone, a high cold air tone.
    rumble = band(noise(n, 321), 20, 120)
    out["AmbientLevel3"] = (0.7 * normalise(rumble) + 0.3 * (drone(49) + drone(49.5)) * 0.8
                            + 0.15 * drone(147) * gust(0.5) + 0.15 * normalise(band(noise(n, 322), 3000, 3400, 0.1)))
    # Level 4, a storm on the summit: howling wind with whistling gusts over a deep uneasy drone.
    howl = band(noise(n, 331), 200, 1200) * (0.4 + 0.6 * gust(1.0) * gust(0.5, 2.0))
    whistle = band(noise(n, 332), 850, 950, 0.08) * gust(1.5, 0.5)
    out["AmbientLevel4"] = (0.8 * normalise(howl) + 0.35 * normalise(whistle) + 0.25 * (drone(41) + 0.7 * drone(61.5))
                            + 0.3 * normalise(band(noise(n, 333), 25, 90)))
    return {k: normalise(v, AMBIENT_PEAK) for k, v in out.items()}


# --- writing -----------------------------------------------------------------------------------

def render_all():
    clips = {}
    for part in (footsteps, swings, deflects, vulnerables, deaths, injuries, spawns, star_and_player):
        clips.update({k: normalise(fade_out(v, 0.005), EFFECT_PEAK) for k, v in part().items()})
    clips.update(ambience())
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
    return path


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
