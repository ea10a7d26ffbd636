#!/usr/bin/env python3
"""A machine listener that hears only the two ears' signals: it places a sound from its level
difference between the ears per band, its time difference, and how the head and the ear have
coloured it against the sound as it is known (a person knows what a footstep sounds like; this
listener knows the clip). It learns how the mix places a sound from noise bursts heard from every
side, not from the cues it is then asked to place.

    python3 scripts/mix/listener.py build/velkaro [--assets DIR] [--work DIR]

places every enemy cue of Ronin rounds heard from eight directions, and reports per cue kind. As a
module:

    import listener
    ears = listener.Ears.learn(velkaro, assets, work)   # renders the noise bursts once
    f = listener.features(stereo_segment, dry_clip)
    azimuth = ears.place(f)                  # the head still
    azimuth = ears.place_turned(f, g, 20)    # heard again after turning 20 degrees right

Azimuths are in degrees, 0 straight ahead, positive to the right, in (-180, 180].
"""

import json
import math
import pathlib
import shutil
import subprocess
import wave

import numpy as np

RATE = 48000
BANDS = [(300, 700), (700, 1500), (1500, 3000), (3000, 6000), (6000, 12000)]
ITD_BAND = (200, 1400)
MAX_LAG = int(0.0009 * RATE)
USABLE_DB = 35.0  # bands within this much of the clip's strongest band are listened to
STEP = 10         # degrees between the learnt directions


def read_wav(path):
    with wave.open(str(path), "rb") as w:
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float32) / 32768.0
        return data.reshape(-1, w.getnchannels()), w.getframerate()


def read_clip(path, work):
    """A clip as mono floats at RATE (through sox, which reads Ogg and resamples)."""
    path = pathlib.Path(path)
    tmp = pathlib.Path(work) / ("clip-" + path.stem + ".wav")
    subprocess.run(["sox", "-D", str(path), "-r", str(RATE), "-c", "1", "-b", "16", str(tmp)], check=True)
    x, _ = read_wav(tmp)
    tmp.unlink()
    return x[:, 0]


def band_powers(x):
    spectrum = np.abs(np.fft.rfft(x, axis=0)) ** 2
    freqs = np.fft.rfftfreq(len(x), 1 / RATE)
    return np.array([spectrum[(freqs >= lo) & (freqs < hi)].sum(axis=0) for lo, hi in BANDS]) + 1e-20


def itd(stereo):
    """Seconds by which the right ear lags the left (positive: the sound is on the left... as
    heard: a source on the right reaches the right ear first, giving a negative value)."""
    spectrum = np.fft.rfft(stereo, n=2 * len(stereo), axis=0)
    freqs = np.fft.rfftfreq(2 * len(stereo), 1 / RATE)
    keep = (freqs >= ITD_BAND[0]) & (freqs < ITD_BAND[1])
    cross = np.fft.irfft(spectrum[:, 1] * np.conj(spectrum[:, 0]) * keep)
    lags = np.concatenate([cross[-MAX_LAG:], cross[:MAX_LAG + 1]])
    return (int(np.argmax(lags)) - MAX_LAG) / RATE


class Features:
    def __init__(self, ild, colour, delay, usable, timed=True):
        self.ild, self.colour, self.delay, self.usable = ild, colour, delay, usable
        self.timed = timed  # the sound has enough below 1.4 kHz for its time difference to be heard


def features(stereo, dry):
    """What the two ears tell of one sound: per band, the left ear over the right in dB, and the
    level of both over the known clip's (less its mean over the bands listened to); the time
    difference; which bands carry enough of the clip to listen to."""
    ears = band_powers(stereo.astype(np.float64))
    known = band_powers(dry.astype(np.float64))
    usable = 10 * np.log10(known / known.max()) > -USABLE_DB
    ild = 10 * np.log10(ears[:, 0] / ears[:, 1])
    colour = 10 * np.log10((ears[:, 0] + ears[:, 1]) / known)
    colour = colour - colour[usable].mean()
    x = dry.astype(np.float64)
    spectrum = np.abs(np.fft.rfft(x)) ** 2
    freqs = np.fft.rfftfreq(len(x), 1 / RATE)
    timed = spectrum[(freqs >= ITD_BAND[0]) & (freqs < ITD_BAND[1])].sum() > 0.05 * spectrum.sum()
    return Features(ild, colour, itd(stereo.astype(np.float64)), usable, timed)


def distance(f, t):
    """How unlike a sound's features are to a learnt direction's."""
    u = f.usable
    d = np.mean((f.ild[u] - t.ild[u]) ** 2) / 4.0
    if f.timed:
        d += ((f.delay - t.delay) / 0.00008) ** 2
    d += np.mean((f.colour[u] - t.colour[u]) ** 2) / 4.0
    return d


def wrap(a):
    a = (a + 180.0) % 360.0 - 180.0
    return 180.0 if a == -180.0 else a


def apart(a, b):
    return abs(wrap(a - b))


class Ears:
    def __init__(self, learnt):
        self.learnt = learnt  # azimuth -> Features

    def place(self, f):
        return min(self.learnt, key=lambda a: distance(f, self.learnt[a]))

    def place_turned(self, f, g, turn):
        """From the same sound before and after the head turned `turn` degrees to the right."""
        def cost(a):
            b = wrap(a - turn)
            near = min(self.learnt, key=lambda k: apart(k, b))
            return distance(f, self.learnt[a]) + distance(g, self.learnt[near])
        return min(self.learnt, key=cost)

    @staticmethod
    def learn(velkaro, assets, work):
        """Noise bursts in place of every footstep, heard from every STEP degrees."""
        copy = work / "assets-noise-steps"
        if copy.exists():
            shutil.rmtree(copy)
        shutil.copytree(assets, copy)
        rng = np.random.default_rng(7)
        burst = None
        for clip in sorted((copy / "audio").glob("*Footstep.wav")):
            with wave.open(str(clip), "rb") as w:
                n, rate = w.getnframes(), w.getframerate()
            if burst is None:
                burst = rng.standard_normal(n) * 0.15
                k = int(0.005 * rate)
                burst[:k] *= np.linspace(0, 1, k)
                burst[-k:] *= np.linspace(1, 0, k)
            with wave.open(str(clip), "wb") as w:
                w.setnchannels(1)
                w.setsampwidth(2)
                w.setframerate(rate)
                w.writeframes(np.round(np.clip(burst, -1, 1) * 32767).astype("<i2").tobytes())
        dry = read_clip(sorted((copy / "audio").glob("*Footstep.wav"))[0], work)
        # The round's enemy comes from one side; the head turns so that it is heard from each.
        first = cues_heard(velkaro, copy, work, seed=1, yaw=0, only=("Footstep",))
        if not first:
            raise SystemExit("the noise round made no footstep")
        side = first[0][1]["azimuth"]
        learnt = {}
        for azimuth in range(-180 + STEP, 181, STEP):
            heard = [features(stereo, dry) for stereo, cue in
                     cues_heard(velkaro, copy, work, seed=1, yaw=wrap(side - azimuth), only=("Footstep",))
                     if apart(cue["azimuth"], azimuth) < 1]
            if heard:
                learnt[azimuth] = Features(np.mean([h.ild for h in heard], axis=0), np.mean([h.colour for h in heard], axis=0),
                                           float(np.median([h.delay for h in heard])), np.ones(len(BANDS), bool))
        return Ears(learnt)


def ronin_script(yaw, seconds=25):
    """The Ronin round the scripts' tests play, the head turned `yaw` degrees once calibrated, the
    player never answering."""
    root = pathlib.Path(__file__).resolve().parents[2]
    text = (root / "tests/scripts/ronin.vks").read_text()
    text = text[:text.rindex("+0.5 quit")]
    text = text.replace("\nswing\n", f"\nswing\nhead {yaw:g} 0\n", 1)
    return text + f"+{seconds} quit\n"


def cues_heard(velkaro, assets, work, seed, yaw, only=None, lengths=None):
    """(stereo segment, cue) for every positional sound of a Ronin round heard with the head at
    `yaw`; cue: clip, start, azimuth relative to the head, distance."""
    script = work / f"ronin-{yaw:g}.vks"
    script.write_text(ronin_script(yaw))
    out = work / f"ronin-{seed}-{yaw:g}.wav"
    trace = out.with_suffix(".trace")
    cmd = [str(velkaro), "--headless", "--assets", str(assets), "--script", str(script), "--trace", str(trace),
           "--audio-out", str(out), "--seed", str(seed), "--pref", "RoninUnlocked=1"]
    run = subprocess.run(cmd, capture_output=True, text=True)
    if run.returncode != 0:
        raise SystemExit(f"{' '.join(cmd)}: exit {run.returncode}\n{run.stderr}")
    mix, _ = read_wav(out)
    found = []
    for line in trace.read_text().splitlines():
        r = json.loads(line)
        if r["ev"] != "audio" or r["op"] not in ("play", "play-delayed") or not r.get("pos"):
            continue
        clip = r["clip"]
        if only and not any(clip.endswith(k) for k in only):
            continue
        start = r["t"] + r.get("delay", 0)
        length = (lengths or {}).get(clip, 0.3)
        a, b = int(start * RATE), int((start + min(length, 0.5)) * RATE)
        if b > len(mix):
            continue
        x, _, z = r["pos"]
        if x == 0 and z == 0:
            continue
        found.append((mix[a:b], {"clip": clip, "start": start, "azimuth": wrap(math.degrees(math.atan2(x, z)) - yaw),
                                 "distance": math.hypot(x, z)}))
    out.unlink()
    return found


# --- the placement report ----------------------------------------------------------------------------

KINDS = ("Harpy", "Oni", "Ninja", "Kappa", "Tengu")
CUE_KINDS = ("Footstep", "Swing", "Windup", "Spawn", "StarWarning", "StarFlying")
DIRECTIONS = range(-135, 181, 45)
TURN = 20


def cue_kind(clip):
    for k in CUE_KINDS:
        if clip.endswith(k):
            return k
    return None


def first_seeds(velkaro, assets, work):
    """kind -> a seed whose Ronin round brings that kind in first, and the side it comes from."""
    found = {}
    trace = work / "seed.trace"
    script = work / "ronin-seed.vks"
    script.write_text(ronin_script(0, 0.5))
    for seed in range(1, 201):
        subprocess.run([str(velkaro), "--headless", "--assets", str(assets), "--script", str(script), "--trace",
                        str(trace), "--seed", str(seed), "--pref", "RoninUnlocked=1"], capture_output=True, check=True)
        for line in trace.read_text().splitlines():
            r = json.loads(line)
            if r["ev"] == "audio" and r.get("pos") and "(Clone)" in r.get("object", ""):
                kind = r["object"].removesuffix("(Clone)")
                if kind in KINDS and kind not in found:
                    x, _, z = r["pos"]
                    found[kind] = (seed, wrap(math.degrees(math.atan2(x, z))))
                break
        if len(found) == len(KINDS):
            return found
    raise SystemExit("no seed from 1 to 200 brings " + ", ".join(k for k in KINDS if k not in found) + " in first")


def measure(velkaro, assets, work):
    """cue kind -> {"lead": [near-ear dB at +/-90], "still": [error degrees], "turned": [...], "high": share}."""
    work.mkdir(parents=True, exist_ok=True)
    ears = Ears.learn(velkaro, assets, work)
    clips = {p.stem: p for p in (assets / "audio").rglob("*") if p.suffix.lower() in (".wav", ".ogg")}
    dry = {}

    def known(clip):
        if clip not in dry:
            dry[clip] = read_clip(clips[clip], work)
        return dry[clip]

    lengths = {name: len(known(name)) / RATE for name in clips if cue_kind(name)}
    out = {}
    for kind, (seed, side) in first_seeds(velkaro, assets, work).items():
        for direction in DIRECTIONS:
            yaw = wrap(side - direction)
            still = cues_heard(velkaro, assets, work, seed, yaw, CUE_KINDS, lengths)
            turned = cues_heard(velkaro, assets, work, seed, wrap(yaw + TURN), CUE_KINDS, lengths)
            after = {(c["clip"], round(c["start"], 3)): s for s, c in turned}
            for stereo, cue in still:
                k = cue_kind(cue["clip"])
                if not k or cue["distance"] < 1:
                    continue
                row = out.setdefault(k, {"lead": [], "still": [], "turned": [], "fronts": [], "high": None})
                f = features(stereo, known(cue["clip"]))
                placed = ears.place(f)
                row["still"].append(apart(placed, cue["azimuth"]))
                truth = math.cos(math.radians(cue["azimuth"]))
                if abs(truth) > 0.5:  # clearly ahead or behind
                    row["fronts"].append((math.cos(math.radians(placed)) > 0) == (truth > 0))
                g_stereo = after.get((cue["clip"], round(cue["start"], 3)))
                if g_stereo is not None and len(g_stereo) == len(stereo):
                    g = features(g_stereo, known(cue["clip"]))
                    row["turned"].append(apart(ears.place_turned(f, g, TURN), cue["azimuth"]))
                if abs(abs(cue["azimuth"]) - 90) < 1:
                    near = 1 if cue["azimuth"] > 0 else 0
                    p = np.mean(np.square(stereo.astype(np.float64)), axis=0) + 1e-20
                    row["lead"].append(10 * math.log10(p[near] / p[1 - near]))
    for k, row in out.items():
        shares = []
        for name in clips:
            if cue_kind(name) == k:
                x = known(name).astype(np.float64)
                spectrum = np.abs(np.fft.rfft(x)) ** 2
                freqs = np.fft.rfftfreq(len(x), 1 / RATE)
                shares.append(spectrum[freqs >= 1500].sum() / (spectrum.sum() + 1e-20))
        row["high"] = min(shares) if shares else 0.0
    return out


def report(result):
    print("| cue | plays | near-ear lead at ±90° dB (worst / median) | least energy above 1.5 kHz | "
          "front or back right, head still | within 45°, head still | within 45°, 20° turn |")
    print("|---|---|---|---|---|---|---|")
    still = turned = n_still = n_turned = 0
    for k in CUE_KINDS:
        if k not in result:
            continue
        row = result[k]
        lead = row["lead"]
        s = sum(e <= 45 for e in row["still"])
        t = sum(e <= 45 for e in row["turned"])
        still, turned = still + s, turned + t
        n_still, n_turned = n_still + len(row["still"]), n_turned + len(row["turned"])
        lead_text = f"{min(lead):.1f} / {float(np.median(lead)):.1f}" if lead else "-"
        fronts = row["fronts"]
        print(f"| {k} | {len(row['still'])} | {lead_text} | {100 * row['high']:.0f} % | "
              f"{100 * sum(fronts) / max(1, len(fronts)):.1f} % | "
              f"{100 * s / max(1, len(row['still'])):.1f} % | {100 * t / max(1, len(row['turned'])):.1f} % |")
    print(f"\nAll cues: {100 * still / max(1, n_still):.1f} % placed within 45° with the head still, "
          f"{100 * turned / max(1, n_turned):.1f} % with a {TURN}° turn ({n_still} plays).")


def main():
    import argparse
    import tempfile
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("velkaro", type=pathlib.Path)
    p.add_argument("--assets", type=pathlib.Path, default=pathlib.Path(__file__).resolve().parents[2] / "assets")
    p.add_argument("--work", type=pathlib.Path)
    args = p.parse_args()
    work = args.work or pathlib.Path(tempfile.mkdtemp(prefix="mix-listener-"))
    report(measure(args.velkaro, args.assets, work))


if __name__ == "__main__":
    main()
