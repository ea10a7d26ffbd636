#!/usr/bin/env python3
"""Speech in a whole autoplayed game, as heard in its --audio-out recording: how far each lesson
line stands over everything else in its worst second, how much of it a speech recogniser
(pocketsphinx, as scripts/voices/compare-voices.py uses it) gets wrong in the mix against the dry
clip, and whether any two lines sound at once.

    python3 scripts/mix/speech.py build/velkaro [--assets DIR] [--work DIR] [--seed N]

The game is recorded three times: as it is, from a copy of the content whose lines are silent but
still play (so everything that ducks under them ducks alike), and from one where only the lines
at even places of the lesson's list sound. The differences give each line alone, and the lines of
the two kinds apart, so that two lines heard at once show in the sound itself. Needs python3-numpy, libebur128-1, sox,
pocketsphinx and pocketsphinx-en-us.
"""

import argparse
import concurrent.futures
import json
import math
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import wave

import numpy as np

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "scripts/voices"))
from loudness import lufs_ungated  # noqa: E402

RATE = 48000
# The recogniser reads 10 ms frames, and its answer for the same sound changes with where they
# fall: each line, dry and mixed, is heard from these leads (ms) and the word errors averaged.
LEADS_MS = (0.0, 2.5, 5.0, 7.5)
MODEL = "/usr/share/pocketsphinx/model/en-us"
SILENT_DB = -50.0  # dBFS over 10 ms: no line sounding


def read_wav(path):
    with wave.open(str(path), "rb") as w:
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float32) / 32768.0
        return data.reshape(-1, w.getnchannels()), w.getframerate()


def write_wav(path, mono, rate):
    pcm = np.round(np.clip(mono, -1, 32767 / 32768) * 32768).astype("<i2")
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())


def silent_lines(assets, work, keep):
    """A copy of the content whose lesson lines play at volume 0, but for those at the list
    positions `keep` picks."""
    copy = work / f"assets-{keep.__name__}"
    if copy.exists():
        shutil.rmtree(copy)
    shutil.copytree(assets, copy)
    for path in (copy / "resources/FTUE").glob("*.json"):
        data = json.loads(path.read_text())
        for c in data["components"]:
            if c["type"] == "MultiAudioSourceController":
                c["fields"]["volume"] = [v if keep(i) else 0.0 for i, v in enumerate(c["fields"]["volume"])]
        path.write_text(json.dumps(data))
    return copy


def no_warning(assets, work):
    """A copy of the content with no line and no enemy warning heard (both still play)."""
    copy = silent_lines(assets, work, no_line)
    for folder in ("Enemies", "EnemyWeapons"):
        for path in (copy / "resources" / folder).glob("*.json"):
            data = json.loads(path.read_text())
            for c in data["components"]:
                if c["type"] == "MultiAudioSourceController":
                    f = c["fields"]
                    f["volume"] = [0.0 if t == "Audio3D" else v for v, t in zip(f["volume"], f["audioType"])]
            path.write_text(json.dumps(data))
    return copy


def no_line(i):
    return False


def even_lines(i):
    return i % 2 == 0


def record(velkaro, assets, out, extra):
    trace = out.with_suffix(".trace")
    cmd = [str(velkaro), "--headless", "--assets", str(assets), "--trace", str(trace), "--audio-out", str(out), *extra]
    run = subprocess.run(cmd, capture_output=True, text=True)
    if run.returncode not in (0, 1):
        raise SystemExit(f"{' '.join(cmd)}: exit {run.returncode}\n{run.stderr}")
    return [json.loads(line) for line in trace.read_text().splitlines()]


def spoken_lines(records, assets):
    """(clip, start, end) of every lesson line said, in order."""
    voice = assets / "audio/voice"
    out = []
    for r in records:
        if r["ev"] == "audio" and r["op"] == "play" and r.get("object") == "FTUE(Clone)":
            clip = r["clip"]
            with wave.open(str(voice / f"{clip}.wav"), "rb") as w:
                length = w.getnframes() / w.getframerate()
            out.append((clip, r["t"], r["t"] + length))
    return out


def loudness(x):
    # No gate: one would leave of a rest ducked almost to nothing only its loud moments.
    value = lufs_ungated(x.astype(np.float64), RATE)
    return value if math.isfinite(value) else -120.0


def worst_second(speech, full, start, end, rest=None):
    """The least, over the line's whole seconds (and its last part), of the line over the rest of
    the mix (`full` less the line, or `rest` as given) in LU."""
    worst = math.inf
    t = start
    while t < end - 0.25:
        a, b = int(t * RATE), int(min(end, t + 1.0) * RATE)
        worst = min(worst, loudness(speech[a:b]) - loudness(full[a:b] - speech[a:b] if rest is None else rest[a:b]))
        t += 1.0
    return worst


def envelope_db(mono, hop=RATE // 100):
    n = len(mono) // hop
    frames = mono[:n * hop].reshape(n, hop)
    return 10 * np.log10(np.mean(np.square(frames.astype(np.float64)), axis=1) + 1e-20)


def overlaps(lines, even, odd):
    """Pairs of lines heard together in the recording: 10 ms stretches where the lines at even
    places in the content's list and those at odd places both sound. Lines follow one another
    through the list, so each line's neighbours are of the other kind."""
    both = np.minimum(envelope_db(even.mean(axis=1)), envelope_db(odd.mean(axis=1))) > SILENT_DB
    found = []
    for (a, sa, ea), (b, sb, eb) in zip(lines, lines[1:]):
        i, j = int(sb * 100), int(min(ea, eb) * 100) + 1
        seconds = float(np.count_nonzero(both[i:j])) / 100 if j > i else 0.0
        if seconds > 0:
            found.append((a, b, seconds))
    return found


def words(text):
    return re.findall(r"[a-z']+", text.lower())


def edit_distance(a, b):
    row = list(range(len(b) + 1))
    for i, x in enumerate(a, 1):
        prev, row[0] = row[0], i
        for j, y in enumerate(b, 1):
            prev, row[j] = row[j], min(row[j] + 1, row[j - 1] + 1, prev + (x != y))
    return row[len(b)]


def recognise(wav):
    pcm = str(wav)[:-4] + ".16k.wav"
    subprocess.run(["sox", "-D", str(wav), "-r", "16000", "-c", "1", "-b", "16", pcm], check=True)
    got = subprocess.run(["pocketsphinx_continuous", "-infile", pcm, "-hmm", MODEL + "/en-us",
                          "-lm", MODEL + "/en-us.lm.bin", "-dict", MODEL + "/cmudict-en-us.dict"],
                         capture_output=True, text=True)
    return " ".join(got.stdout.split())


def game_lines(velkaro, assets, work, extra):
    """Records an autoplayed game thrice (see above): (lines said, the whole mix, the lines at even
    places alone, those at odd places alone, the list's order)."""
    records = record(velkaro, assets, work / "game.wav", extra)
    record(velkaro, silent_lines(assets, work, no_line), work / "game-no-line.wav", extra)
    record(velkaro, silent_lines(assets, work, even_lines), work / "game-even-lines.wav", extra)
    full, _ = read_wav(work / "game.wav")
    none, _ = read_wav(work / "game-no-line.wav")
    evens, _ = read_wav(work / "game-even-lines.wav")
    n = min(len(full), len(none), len(evens))
    full, none, evens = full[:n], none[:n], evens[:n]
    even, odd = evens - none, full - evens
    del none, evens
    order = json.loads((assets / "resources/FTUE/FTUE.json").read_text())["components"][0]["fields"]["soundsToPlay"]
    lines = [l for l in spoken_lines(records, assets) if l[2] * RATE <= n]
    return lines, full, even, odd, order


def overlaps_in_game(velkaro, assets, work, extra):
    lines, _, even, odd, _ = game_lines(velkaro, assets, work, extra)
    return len(lines), overlaps(lines, even, odd)


def measure(velkaro, assets, work, seed):
    """{"lines": [(clip, start, end, worst LU, the same with the warnings aside, words, mix errors,
    dry errors)], "overlaps": [...], "scatter": (mix, dry)}: errors averaged over the leads, and
    the spread (standard deviation) of the word error over all lines from one lead to another."""
    extra = ["--autoplay", "--seed", str(seed)]
    lines, full, even, odd, order = game_lines(velkaro, assets, work, extra)
    record(velkaro, no_warning(assets, work), work / "game-no-warning.wav", extra)
    unwarned, _ = read_wav(work / "game-no-warning.wav")
    unwarned = unwarned[:len(full)]
    texts = json.loads((assets / "audio/voice/VoiceLines.json").read_text())

    jobs, files = [], []
    for k, (clip, start, end) in enumerate(lines):
        a, b = int(start * RATE), int(end * RATE)
        own = even if order.index(clip) % 2 == 0 else odd
        for lead in LEADS_MS:
            heard = work / f"line-{k:02d}-{clip}-{lead:g}.wav"
            # The mix just before the line leads into it, as a listener hears it.
            write_wav(heard, full[a - int(lead * RATE / 1000):b].mean(axis=1), RATE)
            files.append(heard)
        # Everything but this line, other lines included, is the rest it must stand over.
        jobs.append((clip, start, end, worst_second(own, full, start, end),
                     worst_second(own, unwarned, start, end, unwarned)))
    clips = sorted({j[0] for j in jobs})
    for c in clips:
        samples, rate = read_wav(assets / "audio/voice" / f"{c}.wav")
        for lead in LEADS_MS:
            write_wav(work / f"dry-{c}-{lead:g}.wav",
                      np.concatenate([np.zeros(int(lead * rate / 1000)), samples.mean(axis=1)]), rate)
            files.append(work / f"dry-{c}-{lead:g}.wav")
    with concurrent.futures.ThreadPoolExecutor(int(os.environ.get("JOBS", "4"))) as pool:
        said = dict(zip(files, pool.map(recognise, files)))
    out, by_lead = [], np.zeros((2, len(LEADS_MS)))
    for k, (clip, start, end, worst, unwarned_worst) in enumerate(jobs):
        ref = words(texts[clip])
        errors = np.array([[edit_distance(ref, words(said[work / f"line-{k:02d}-{clip}-{lead:g}.wav"])) for lead in LEADS_MS],
                           [edit_distance(ref, words(said[work / f"dry-{clip}-{lead:g}.wav"])) for lead in LEADS_MS]])
        by_lead += errors
        out.append((clip, start, end, worst, unwarned_worst, len(ref), float(errors[0].mean()), float(errors[1].mean())))
    total = sum(l[5] for l in out)
    return {"lines": out, "overlaps": overlaps(lines, even, odd),
            "scatter": tuple(float(np.std(100 * row / total)) for row in by_lead)}


def report(result):
    print("| line | at s | worst second over the rest LU | the same, enemy warnings aside LU | words | WER in the mix | WER dry |")
    print("|---|---|---|---|---|---|---|")
    for clip, start, end, worst, unwarned, n, mixed, dry in result["lines"]:
        print(f"| {clip} | {start:.2f} | {worst:.1f} | {unwarned:.1f} | {n} | {100 * mixed / n:.0f} % | {100 * dry / n:.0f} % |")
    lines = result["lines"]
    total = sum(l[5] for l in lines)
    mixed, dry = result["scatter"]
    print(f"\nOver all {len(lines)} lines: worst second {min(l[3] for l in lines):.1f} LU over the rest, "
          f"{min(l[4] for l in lines):.1f} LU with the enemy warnings aside; word error "
          f"{100 * sum(l[6] for l in lines) / total:.1f} % (± {mixed:.1f}) in the mix against "
          f"{100 * sum(l[7] for l in lines) / total:.1f} % (± {dry:.1f}) dry, averaged over {len(LEADS_MS)} leads "
          f"(± the spread from one lead to another).")
    if result["overlaps"]:
        for a, b, seconds in result["overlaps"]:
            print(f"Lines sounding together: {a} under {b} ({seconds:.2f} s)")
    else:
        print("No two lines sound together in the recording.")


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("velkaro", type=pathlib.Path)
    p.add_argument("--assets", type=pathlib.Path, default=ROOT / "assets")
    p.add_argument("--work", type=pathlib.Path)
    p.add_argument("--seed", type=int, default=1)
    args = p.parse_args()
    work = args.work or pathlib.Path(tempfile.mkdtemp(prefix="mix-speech-"))
    work.mkdir(parents=True, exist_ok=True)
    report(measure(args.velkaro, args.assets, work, args.seed))
    report_overlaps(args.velkaro, args.assets, work)


# Other autoplayed games whose recordings are searched for two lines at once.
GAMES = [["--autoplay", "--seed", "2"], ["--autoplay", "--seed", "3"], ["--autoplay", "--skill", "human", "--seed", "8"],
         ["--autoplay", "--blind", "--seed", "1"]]


def report_overlaps(velkaro, assets, work):
    print("\n| game | lines said | lines heard together |")
    print("|---|---|---|")
    for extra in GAMES:
        said, found = overlaps_in_game(velkaro, assets, work, extra)
        together = ", ".join(f"{a} under {b} ({t:.2f} s)" for a, b, t in found) or "none"
        print(f"| {' '.join(extra)} | {said} | {together} |")


if __name__ == "__main__":
    sys.exit(main())
