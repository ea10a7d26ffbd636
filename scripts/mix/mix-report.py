#!/usr/bin/env python3
"""What a player hears, measured: the clips' loudness and how far apart the cues are that must be
told apart, and, from --audio-out recordings of headless runs, each enemy kind's cues over the
ambience, under the speech, and louder in the ear on their side; then each cue placed by a machine
listener from the two ears alone (listener.py), and the speech of a whole autoplayed game
(speech.py): each line over the rest in its worst second, its word error in the mix against dry,
and whether two lines are ever heard at once.

    python3 scripts/mix/mix-report.py build/velkaro [--assets DIR] [--work DIR]

Each recording is made twice, the second time from a copy of the content with the ambience turned
off: the difference of the two is the ambience alone, as it sounded under each cue. Needs
python3-numpy, libebur128-1 (the loudness, per EBU R128), sox (to read Ogg clips) and pocketsphinx with
pocketsphinx-en-us (the word error).
"""

import argparse
import json
import math
import pathlib
import shutil
import subprocess
import sys
import tempfile
import wave

import numpy as np

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "scripts/voices"))
from loudness import lufs  # noqa: E402
import listener  # noqa: E402
import speech as lines_heard  # noqa: E402

def ronin_round(seconds):
    """The Ronin round the scripts' tests play, the player facing the front and never answering: one
    enemy walks in from the spawn point its seed picks, attacks until the player falls, and the
    recording goes on `seconds` more instead of ending at once."""
    text = (ROOT / "tests/scripts/ronin.vks").read_text()
    return text[:text.rindex("+0.5 quit")] + f"+{seconds} quit\n"


# The enemy kinds whose cues are measured, each from a Ronin round whose first enemy is of that kind
# and walks in from a side.
KINDS = ("Harpy", "Oni", "Ninja", "Kappa", "Tengu")

# Cues a player acts on, by the clip's name after the kind (StarWarning is the Ninja's star).
CUES = ("Footstep", "Warning", "Swing", "StarWarning")

# Pairs of clips that call for different answers, and the reference they must be as far apart as.
PAIRS = [("KappaSwing", "TenguSwing"), ("BlockActivate", "BlockDeactivate"), ("DuckSuccess", "BlockImpact")]
FOOTSTEPS = ["HarpyFootstep", "OniFootstep", "KappaFootstep", "TenguFootstep", "NinjaFootstep"]


# --- reading and measuring -------------------------------------------------------------------------

def read_audio(path):
    """(samples as float frames x channels, rate). WAV through the wave module, others through sox."""
    path = pathlib.Path(path)
    if path.suffix.lower() != ".wav":
        with tempfile.TemporaryDirectory() as tmp:
            out = pathlib.Path(tmp) / "clip.wav"
            subprocess.run(["sox", str(path), "-b", "16", str(out)], check=True)
            return read_audio(out)
    with wave.open(str(path), "rb") as w:
        if w.getsampwidth() != 2:
            raise SystemExit(f"{path}: expected 16-bit PCM")
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64) / 32768.0
        return data.reshape(-1, w.getnchannels()), w.getframerate()


def db(x):
    return 10 * math.log10(max(x, 1e-20))


def power(x):
    return float(np.mean(np.square(x))) if len(x) else 0.0


def sounding_length(mono, rate, floor_db=-50):
    """Seconds from the start to where a 10 ms envelope last stands within floor_db of the peak."""
    hop = max(1, rate // 100)
    env = np.array([np.sqrt(power(mono[i:i + hop])) for i in range(0, len(mono), hop)])
    if not env.size or env.max() == 0:
        return 0.0
    loud = np.nonzero(env > env.max() * 10 ** (floor_db / 20))[0]
    return (loud[-1] + 1) * hop / rate


def band_profile(mono, rate):
    """Energy in octave bands from 63 Hz to 16 kHz, in dB under the clip's total."""
    spectrum = np.abs(np.fft.rfft(mono)) ** 2
    freqs = np.fft.rfftfreq(len(mono), 1 / rate)
    total = spectrum.sum() + 1e-20
    centres = [63 * 2 ** i for i in range(9)]
    return np.array([db(spectrum[(freqs >= c / math.sqrt(2)) & (freqs < c * math.sqrt(2))].sum() / total)
                     for c in centres]).clip(-60)


def envelope_profile(mono, rate, seconds=1.0):
    """The level every 20 ms over the first second, in dB under the peak."""
    hop = rate // 50
    env = np.array([db(power(mono[i:i + hop]) + 1e-12) for i in range(0, int(seconds * rate), hop)])
    return (env - env.max()).clip(-60)


def distance(a, b):
    """How far apart two clips are: the RMS difference of their band profiles and of their
    envelopes, in dB (the two weigh alike)."""
    (sa, ra), (sb, rb) = a, b
    ma, mb = sa.mean(axis=1), sb.mean(axis=1)
    bands = float(np.sqrt(np.mean((band_profile(ma, ra) - band_profile(mb, rb)) ** 2)))
    env = float(np.sqrt(np.mean((envelope_profile(ma, ra) - envelope_profile(mb, rb)) ** 2)))
    return bands, env


def high_share(mono, rate, edge=1500.0):
    spectrum = np.abs(np.fft.rfft(mono)) ** 2
    freqs = np.fft.rfftfreq(len(mono), 1 / rate)
    return float(spectrum[freqs >= edge].sum() / (spectrum.sum() + 1e-20))


# --- recording -------------------------------------------------------------------------------------

def muted_assets(assets, work):
    """A copy of the content whose ambient beds are silent."""
    copy = work / "assets-without-ambience"
    if copy.exists():
        shutil.rmtree(copy)
    shutil.copytree(assets, copy)
    manager = copy / "resources/Game/GameManager.json"
    data = json.loads(manager.read_text())
    for c in data["components"]:
        if c["type"] == "MultiAudioSourceController":
            c["fields"]["volume"] = [0.0] * len(c["fields"]["volume"])
    manager.write_text(json.dumps(data))
    return copy


def record(velkaro, assets, script, out, extra=()):
    trace = out.with_suffix(".trace")
    cmd = [str(velkaro), "--headless", "--assets", str(assets), "--script", str(script), "--trace", str(trace),
           "--audio-out", str(out), *extra]
    run = subprocess.run(cmd, capture_output=True, text=True)
    if run.returncode != 0:
        raise SystemExit(f"{' '.join(cmd)}: exit {run.returncode}\n{run.stderr}")
    records = [json.loads(line) for line in trace.read_text().splitlines()]
    return read_audio(out)[0], records


def cue_events(records, clip_lengths):
    """(clip, start, end, pos) of every sound started, delayed starts at their onset."""
    out = []
    for r in records:
        if r["ev"] == "audio" and r["op"] in ("play", "play-delayed"):
            start = r["t"] + r.get("delay", 0)
            out.append((r["clip"], start, start + clip_lengths.get(r["clip"], 0.5), r.get("pos")))
    return out


def side_seeds(velkaro, assets, script, work):
    """kind -> the first seed whose round brings that kind in first, from a side. Found from the
    trace alone, so that a change to the level's list or the spawn points leaves no kind out."""
    found = {}
    trace = work / "seed.trace"
    for seed in range(1, 201):
        cmd = [str(velkaro), "--headless", "--assets", str(assets), "--script", str(script), "--trace", str(trace),
               "--seed", str(seed), "--pref", "RoninUnlocked=1"]
        subprocess.run(cmd, capture_output=True, check=True)
        for line in trace.read_text().splitlines():
            r = json.loads(line)
            if r["ev"] == "audio" and r["op"] in ("play", "play-delayed") and r.get("pos") and "(Clone)" in r["object"]:
                kind = r["object"].removesuffix("(Clone)")
                x, _, z = r["pos"]
                if kind in KINDS and kind not in found and abs(x) > abs(z):
                    found[kind] = seed
                break
        if len(found) == len(KINDS):
            break
    missing = [k for k in KINDS if k not in found]
    if missing:
        raise SystemExit(f"no seed from 1 to 200 brings {', '.join(missing)} in first from a side")
    return found


def window(x, start, end, rate=48000):
    return x[int(start * rate):int(end * rate)]


# --- the report --------------------------------------------------------------------------------------

def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("velkaro", type=pathlib.Path)
    p.add_argument("--assets", type=pathlib.Path, default=ROOT / "assets")
    p.add_argument("--work", type=pathlib.Path)
    args = p.parse_args()
    work = args.work or pathlib.Path(tempfile.mkdtemp(prefix="mix-report-"))
    work.mkdir(parents=True, exist_ok=True)

    clips = {}
    for f in sorted((args.assets / "audio").rglob("*")):
        if f.suffix.lower() in (".wav", ".ogg", ".flac"):
            clips[f.stem] = read_audio(f)
    lengths = {name: len(s) / r for name, (s, r) in clips.items()}

    print("## Clips\n")
    print("| clip | LUFS | length s | sounding s | energy above 1.5 kHz |")
    print("|---|---|---|---|---|")
    voice = []
    for name, (s, r) in clips.items():
        loudness = lufs(s, r)
        print(f"| {name} | {loudness:.1f} | {lengths[name]:.2f} | {sounding_length(s.mean(axis=1), r):.2f} | "
              f"{100 * high_share(s.mean(axis=1), r):.0f} % |")
        if (args.assets / "audio/voice" / f"{name}.wav").exists():
            voice.append(loudness)
    if voice:
        print(f"\nVoice lines: {len(voice)}, loudness {min(voice):.1f} to {max(voice):.1f} LUFS "
              f"(spread {max(voice) - min(voice):.1f} LU)")

    print("\n## Cues to tell apart (band profile / envelope, RMS dB apart)\n")
    steps = [distance(clips[a], clips[b]) for i, a in enumerate(FOOTSTEPS) for b in FOOTSTEPS[i + 1:]
             if a in clips and b in clips]
    nearest = min(steps, key=lambda d: d[0] + d[1])
    print("| pair | bands dB | envelope dB |")
    print("|---|---|---|")
    print(f"| the nearest two footsteps | {nearest[0]:.1f} | {nearest[1]:.1f} |")
    for a, b in PAIRS:
        if a in clips and b in clips:
            d = distance(clips[a], clips[b])
            print(f"| {a} / {b} | {d[0]:.1f} | {d[1]:.1f} |")

    script = work / "ronin.vks"
    script.write_text(ronin_round(25))
    muted = muted_assets(args.assets, work)
    print("\n## Enemy cues in Ronin rounds, the player facing the front\n")
    print("Levels are RMS over the clip's length; over ambience is the cue against the ambience under it "
          "at that moment; side is the ear on the enemy's side over the other ear. The worst of each "
          "cue's plays.\n")
    print("| kind | seed | side | cue | plays | level dBFS | over ambience dB | side ear dB |")
    print("|---|---|---|---|---|---|---|---|")
    cue_levels, own_levels = [], []
    for kind, seed in side_seeds(args.velkaro, args.assets, script, work).items():
        full, records = record(args.velkaro, args.assets, script, work / f"ronin-{seed}.wav", ["--seed", str(seed), "--pref", "RoninUnlocked=1"])
        cues, _ = record(args.velkaro, muted, script, work / f"ronin-{seed}-muted.wav", ["--seed", str(seed), "--pref", "RoninUnlocked=1"])
        ambience = full - cues
        for name, start, end, pos in cue_events(records, lengths):
            if name.startswith("Player") and end * 48000 <= len(cues):
                own_levels.append((db(power(window(cues, start, end))), name))
        for cue in CUES:
            clip = kind + cue if cue != "StarWarning" else ("StarWarning" if kind == "Ninja" else None)
            if not clip:
                continue
            rows = []
            for name, start, end, pos in cue_events(records, lengths):
                if name != clip or not pos:
                    continue
                c, a = window(cues, start, end), window(ambience, start, end)
                if not len(c):
                    continue
                side = 1 if pos[0] > 0 else 0  # the scene's x is to the right
                level = db(power(c))
                rows.append((level, level - db(power(a)), db(power(c[:, side])) - db(power(c[:, 1 - side]))))
            if rows:
                cue_levels += [r[0] for r in rows]
                print(f"| {kind} | {seed} | {'right' if side else 'left'} | {cue} | {len(rows)} | "
                      f"{min(r[0] for r in rows):.1f} | {min(r[1] for r in rows):.1f} | {min(r[2] for r in rows):.1f} |")

    if own_levels:
        level, name = max(own_levels)
        print(f"\nThe player's own sounds: the loudest, {name}, at {level:.1f} dBFS; "
              f"the quietest enemy cue at {min(cue_levels):.1f} dBFS.")

    lesson = ROOT / "tests/scripts/lesson1.vks"
    if lesson.exists():
        full, records = record(args.velkaro, args.assets, lesson, work / "lesson1.wav")
        quiet, _ = record(args.velkaro, muted, lesson, work / "lesson1-muted.wav")
        ambience = full - quiet
        spoken = [e for e in cue_events(records, lengths) if (args.assets / "audio/voice" / f"{e[0]}.wav").exists()]
        if spoken:
            speech = db(sum(power(window(quiet, s, e)) * (e - s) for _, s, e, _ in spoken) /
                        sum(e - s for _, s, e, _ in spoken))
            under = db(sum(power(window(ambience, s, e)) * (e - s) for _, s, e, _ in spoken) /
                       sum(e - s for _, s, e, _ in spoken))
            between = db(power(window(ambience, spoken[0][1] - 2.0, spoken[0][1] - 0.5)))
            print("\n## Speech in lesson 1\n")
            print("| speech dBFS | ambience under it dBFS | ambience between lines dBFS | loudest cue under speech dB |")
            print("|---|---|---|---|")
            print(f"| {speech:.1f} | {under:.1f} | {between:.1f} | {speech - max(cue_levels):.1f} |")
    print("\n## Each cue's side and front, placed by a machine listener (listener.py)\n")
    listener.report(listener.measure(args.velkaro, args.assets, work / "listener"))
    print("\n## Speech in a whole autoplayed game (speech.py)\n")
    (work / "speech").mkdir(exist_ok=True)
    lines_heard.report(lines_heard.measure(args.velkaro, args.assets, work / "speech", 1))
    lines_heard.report_overlaps(args.velkaro, args.assets, work / "speech")
    print(f"\n(recordings in {work})")


if __name__ == "__main__":
    sys.exit(main())
