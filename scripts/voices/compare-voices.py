#!/usr/bin/python3
"""Renders the same lines with every English voice Debian packages, then measures each voice:

- word error rate: the lines as a speech recogniser (pocketsphinx, its stock US English model)
  hears them, against their texts; a voice a machine mishears, a player mishears too;
- pitch spread: the interquartile range of the voice's pitch in semitones over voiced frames
  (robust to the tracker's octave slips);
  a flat, buzzy monotone is what players call robotic;
- bandwidth: the frequency below which 99% of the energy lies; a dull, muffled voice tires;
- rate: words per minute, and seconds per word (the lessons wait for a line's length);
- key words heard: how often the words a player acts on (duck, cut, block, left, right, behind,
  front, turn) are heard where the line says them, in order.

Every line is brought to the same loudness (LOUDNESS, EBU R128) before it is heard, as the game's
lines are, so no voice wins by being louder.

    python3 scripts/voices/compare-voices.py TEXTS.json WORK_FOLDER

TEXTS.json maps a clip name to the line it says. Needs festival, festvox-us-slt-hts,
festvox-kallpc16k, festvox-kdlpc16k, flite, espeak-ng, sox, pocketsphinx, pocketsphinx-en-us,
python3-numpy, libebur128-1.
"""

import concurrent.futures
import json
import os
import re
import subprocess
import sys
import wave

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from loudness import lufs  # noqa: E402

LOUDNESS = -23.0  # LUFS
KEY_WORDS = ("duck", "cut", "block", "left", "right", "behind", "front", "turn")

VOICES = {
    "festival slt (HTS)": ["text2wave", "-eval", "(voice_cmu_us_slt_arctic_hts)", "{txt}", "-o", "{wav}"],
    "festival kal (diphone)": ["text2wave", "-eval", "(voice_kal_diphone)", "{txt}", "-o", "{wav}"],
    "festival ked (diphone)": ["text2wave", "-eval", "(voice_ked_diphone)", "{txt}", "-o", "{wav}"],
    "flite slt": ["flite", "-voice", "slt", "-f", "{txt}", "-o", "{wav}"],
    "flite rms": ["flite", "-voice", "rms", "-f", "{txt}", "-o", "{wav}"],
    "flite awb": ["flite", "-voice", "awb", "-f", "{txt}", "-o", "{wav}"],
    "flite kal16": ["flite", "-voice", "kal16", "-f", "{txt}", "-o", "{wav}"],
    "espeak-ng en-us": ["espeak-ng", "-v", "en-us", "-f", "{txt}", "-w", "{wav}"],
    "espeak-ng en-gb": ["espeak-ng", "-v", "en", "-f", "{txt}", "-w", "{wav}"],
}

MODEL = "/usr/share/pocketsphinx/model/en-us"


def words(text):
    return re.findall(r"[a-z']+", text.lower())


def edit_distance(a, b):
    row = list(range(len(b) + 1))
    for i, x in enumerate(a, 1):
        prev, row[0] = row[0], i
        for j, y in enumerate(b, 1):
            prev, row[j] = row[j], min(row[j] + 1, row[j - 1] + 1, prev + (x != y))
    return row[len(b)]


def read(path):
    with wave.open(path) as w:
        rate = w.getframerate()
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64) / 32768
        if w.getnchannels() > 1:
            data = data.reshape(-1, w.getnchannels()).mean(axis=1)
    return rate, data


def pitch_track(rate, x):
    """Autocorrelation pitch per 40 ms frame, 70..400 Hz, on frames loud and periodic enough."""
    frame, hop = int(0.04 * rate), int(0.01 * rate)
    lo, hi = int(rate / 400), int(rate / 70)
    loud = 0.1 * np.max(np.abs(x))
    out = []
    for s in range(0, len(x) - frame, hop):
        f = x[s:s + frame] - x[s:s + frame].mean()
        if np.max(np.abs(f)) < loud:
            continue
        ac = np.correlate(f, f, "full")[frame - 1:]
        if ac[0] <= 0:
            continue
        lag = lo + int(np.argmax(ac[lo:hi]))
        if ac[lag] / ac[0] > 0.5:
            out.append(rate / lag)
    return np.array(out)


def level(wav):
    """Rewrites the file at LOUDNESS."""
    rate, x = read(wav)
    gain = 10 ** ((LOUDNESS - lufs(x, rate)) / 20)
    pcm = np.round(np.clip(x * gain, -1, 32767 / 32768) * 32768).astype("<i2")
    with wave.open(wav, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())


def key_words_heard(said, heard):
    """(key words said, of them heard): matched in order, as an alignment keeps them."""
    said, heard = words(said), words(heard)
    wanted = [w for w in said if w in KEY_WORDS]
    got, at = 0, 0
    for w in wanted:
        try:
            at = heard.index(w, at) + 1
            got += 1
        except ValueError:
            pass
    return len(wanted), got


def recognise(wav, work):
    pcm = wav[:-4] + ".16k.wav"
    subprocess.run(["sox", wav, "-r", "16000", "-c", "1", "-b", "16", pcm], check=True)
    got = subprocess.run(["pocketsphinx_continuous", "-infile", pcm, "-hmm", MODEL + "/en-us",
                          "-lm", MODEL + "/en-us.lm.bin", "-dict", MODEL + "/cmudict-en-us.dict"],
                         capture_output=True, text=True)
    return " ".join(got.stdout.split())


def render(voice, name, text, work):
    folder = os.path.join(work, re.sub(r"\W+", "_", voice))
    os.makedirs(folder, exist_ok=True)
    txt, wav = os.path.join(folder, name + ".txt"), os.path.join(folder, name + ".wav")
    with open(txt, "w") as f:
        f.write(text + "\n")
    subprocess.run([a.format(txt=txt, wav=wav) for a in VOICES[voice]], check=True,
                   capture_output=True)
    level(wav)
    heard = recognise(wav, work)
    rate, x = read(wav)
    return voice, name, heard, len(x) / rate, pitch_track(rate, x), bandwidth(rate, x)


def bandwidth(rate, x):
    power = np.abs(np.fft.rfft(x)) ** 2
    share = np.cumsum(power) / np.sum(power)
    return np.fft.rfftfreq(len(x), 1.0 / rate)[np.searchsorted(share, 0.99)]


def main():
    texts_path, work = sys.argv[1], sys.argv[2]
    with open(texts_path) as f:
        texts = json.load(f)
    jobs = int(os.environ.get("JOBS", "4"))
    results = {}
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        futures = [pool.submit(render, v, n, t, work) for v in VOICES for n, t in texts.items()]
        for fut in concurrent.futures.as_completed(futures):
            voice, name, heard, seconds, f0, band = fut.result()
            results.setdefault(voice, []).append((name, heard, seconds, f0, band))
    print("| voice | WER | key words heard | pitch IQR (semitones) | median pitch (Hz) | bandwidth (kHz) | words/min |")
    print("|---|---|---|---|---|---|---|")
    rows = []
    for voice in VOICES:
        errors = total = 0
        seconds = 0.0
        spreads, medians, bands = [], [], []
        keys_said = keys_heard = 0
        for name, heard, secs, f0, band in results[voice]:
            k_said, k_heard = key_words_heard(texts[name], heard)
            keys_said += k_said
            keys_heard += k_heard
            bands.append(band)
            ref = words(texts[name])
            errors += edit_distance(ref, words(heard))
            total += len(ref)
            seconds += secs
            if len(f0) > 10:
                semis = 12 * np.log2(f0 / np.median(f0))
                spreads.append(np.subtract(*np.percentile(semis, [75, 25])))
                medians.append(np.median(f0))
        rows.append((errors / total, voice, (keys_heard, keys_said), np.mean(spreads), np.median(medians),
                     np.median(bands) / 1000, total / seconds * 60))
        with open(os.path.join(work, re.sub(r"\W+", "_", voice) + ".heard.txt"), "w") as f:
            for name, heard, *_ in sorted(results[voice], key=lambda r: r[0]):
                f.write("%s\n  said:  %s\n  heard: %s\n" % (name, texts[name], heard))
    for wer, voice, (got, said), spread, median, band, wpm in rows:
        print("| %s | %.1f%% | %d/%d (%.0f%%) | %.2f | %.0f | %.1f | %.0f |"
              % (voice, 100 * wer, got, said, 100 * got / max(1, said), spread, median, band, wpm))


if __name__ == "__main__":
    main()
