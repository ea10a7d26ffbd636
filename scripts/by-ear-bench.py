#!/usr/bin/env python3
"""Plays whole games headless, by ear (expert and human) beside the human-skill player that reads
the sounds asked for, and prints a table: first-try wins by level, deaths, how often the player by
ear placed a foe at the point it stood at (graded here against the trace, which the player never
reads), and what each lost game died to.

    scripts/by-ear-bench.py BUILD/velkaro [SEEDS] [JOBS]

SEEDS is a count from seed 1 (default 200), JOBS the games played at once (default 4, at most 4).
"""
import collections
import json
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

POINTS = {(0, 1): 0, (1, 0): 90, (0, -1): 180, (-1, 0): -90}
PLAYERS = {
    "by ear, expert": ["--by-ear"],
    "by ear, human": ["--by-ear", "--skill", "human"],
    "reading, human": ["--skill", "human"],
}


def point_of(pos):
    x, z = pos[0], pos[2]
    key = (0, 1 if z > 0 else -1) if abs(z) > abs(x) else (1 if x > 0 else -1, 0)
    return POINTS[key]


def play(game, args, seed, folder):
    trace = os.path.join(folder, f"{seed}-{'-'.join(a.strip('-') for a in args)}.jsonl")
    env = dict(os.environ, VELKARO_BY_EAR_PLACEMENTS="1")
    run = subprocess.run([game, "--headless", "--autoplay", "--seed", str(seed), "--trace", trace, *args],
                         capture_output=True, text=True, env=env)
    placed = []
    for line in run.stderr.splitlines():
        if line.startswith("placed "):
            _, t, p = line.split()
            placed.append((float(t), float(p)))
    return grade(trace, placed)


def grade(trace, placed):
    g = {"won": False, "first": {}, "deaths": 0, "losses": [], "placed": 0, "right": 0}
    stands = []  # (from, to, point) of each foe, the truth
    live = {}
    level, died, blow, t = None, False, None, 0
    with open(trace) as f:
        for line in f:
            r = json.loads(line)
            t = r["t"]
            if r["ev"] == "spawn" and not r["object"].startswith("NinjaStar"):
                live[r["object"]] = (t, point_of(r["pos"]))
            elif r["ev"] == "destroy" and r["object"] in live:
                start, p = live.pop(r["object"])
                stands.append((start, t, p))
            elif r["ev"] == "audio" and r["op"] == "play" and "pos" in r and r.get("object", "").endswith("(Clone)"):
                blow = r["object"].replace("(Clone)", "")
            elif r["ev"] == "speech":
                text = r["text"]
                if text.startswith("Adventure. LEVEL "):
                    level = int(text.split()[2].rstrip("."))
                    g["first"].setdefault(level, None)
                    died = False
                elif text.startswith("You have fallen"):
                    g["deaths"] += 1
                    g["losses"].append(blow or "?")
                    died = True
                    if level and g["first"].get(level) is None:
                        g["first"][level] = False
                elif text.startswith(("Level Complete", "Victory")) and level:
                    if g["first"].get(level) is None:
                        g["first"][level] = not died
            elif r["ev"] == "summary":
                g["won"] = r["won"]
    for start, p in live.values():
        stands.append((start, t, p))
    for when, p in placed:
        truth = [s for s in stands if s[0] <= when <= s[1]]
        if not truth:
            continue
        g["placed"] += 1
        g["right"] += any(s[2] == p for s in truth)
    return g


def main():
    game = sys.argv[1]
    seeds = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    jobs = min(4, int(sys.argv[3]) if len(sys.argv) > 3 else 4)
    with tempfile.TemporaryDirectory() as folder, ThreadPoolExecutor(jobs) as pool:
        results = {name: list(pool.map(lambda s, a=args: play(game, a, s, folder), range(1, seeds + 1)))
                   for name, args in PLAYERS.items()}
    print(f"{seeds} seeds | " + " | ".join(PLAYERS))
    print("---|" + "---|" * len(PLAYERS))
    rows = [("games won", lambda rs: f"{sum(r['won'] for r in rs)}/{len(rs)}")]
    for level in range(1, 5):
        def first(rs, level=level):
            reached = [r["first"][level] for r in rs if r["first"].get(level) is not None]
            return f"{100 * sum(reached) / len(reached):.0f} % of {len(reached)}" if reached else "-"
        rows.append((f"level {level} won at the first try", first))
    rows.append(("deaths, all games", lambda rs: str(sum(r["deaths"] for r in rs))))
    rows.append(("games with a death", lambda rs: str(sum(r["deaths"] > 0 for r in rs))))
    rows.append(("placed at the foe's point",
                 lambda rs: f"{100 * sum(r['right'] for r in rs) / max(1, sum(r['placed'] for r in rs)):.1f} % of "
                            f"{sum(r['placed'] for r in rs)}" if sum(r["placed"] for r in rs) else "-"))
    for label, cell in rows:
        print(label + " | " + " | ".join(cell(results[n]) for n in PLAYERS))
    print()
    for name in PLAYERS:
        causes = collections.Counter(c for r in results[name] for c in r["losses"])
        print(f"{name}: deaths to " + (", ".join(f"{k} {v}" for k, v in causes.most_common()) or "nothing"))
        lost = [str(i + 1) for i, r in enumerate(results[name]) if not r["won"]]
        print(f"{name}: games lost (seeds): " + (" ".join(lost) or "none"))


if __name__ == "__main__":
    main()
