#!/usr/bin/env python3
"""Tunes the map levels' budgets and star thresholds on the bot's play, and records how the bot
does on every level.

    scripts/tune-levels.py [--build DIR] [--levels A-B] [--seeds 1,2,3] [--jobs N] [--record-only]

1. hexpop-levelgen --probe writes the levels with a budget no level needs (a scratch folder).
2. The bot plays them on each seed; tools/levelgen/bot_probe.txt gets each level's best win.
3. hexpop-levelgen writes assets/Data/level again, budgets now from that table; the bot plays
   them, and what it scores with those budgets goes into the table for the star thresholds;
   hexpop-levelgen writes the levels once more.
4. The bot plays the written levels (and the challenge stages) on each seed;
   assets/Data/level/bot_results.txt records every run.

--record-only does step 4 alone. Needs a built tree (hexpop and hexpop-levelgen). The bot is
deterministic for a seed, so the same tree gives the same two files.
"""
import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROBES = os.path.join(ROOT, "tools", "levelgen", "bot_probe.txt")
RESULTS = os.path.join(ROOT, "assets", "Data", "level", "bot_results.txt")
CHALLENGES = list(range(10001, 10015))


def level_ids(first, last):
    return list(range(first, last + 1))


def stretches(ids):
    """Runs of consecutive ids, as (first, last). A challenge stage is a run of its own: stages
    hand their shots and score on to the next one within a process, which the game does only
    when one stage follows another."""
    out = []
    for i in sorted(ids):
        if out and out[-1][1] + 1 == i and i < CHALLENGES[0]:
            out[-1][1] = i
        else:
            out.append([i, i])
    return out


def play(hexpop, data, ids, seed):
    """Runs the bot over ids; a run that dies on a level (a crash, an internal error) is picked
    up again after it, and the level is recorded as crashed. data: a folder of level documents
    laid over the game's own (Data/level/...), or None for the game's assets as they are."""
    runs = {}
    for first, last in stretches(ids):
        while first <= last:
            cmd = [hexpop, "--bot", "--levels", f"{first}-{last}", "--seed", str(seed), "--json"]
            if data:
                cmd += ["--data", data]
            p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
            reached = first - 1
            for line in p.stdout.splitlines():
                try:
                    j = json.loads(line)
                except json.JSONDecodeError:
                    continue
                if "level" in j:
                    runs[j["level"]] = j
                    reached = j["level"]
            if reached < last:
                runs[reached + 1] = {"level": reached + 1, "won": False, "crashed": True, "shots": 0,
                                     "budget": 0, "score": 0, "stars": 0}
            first = reached + 2 if reached < last else last + 1
    return runs


def play_seeds(hexpop, data, ids, seeds, jobs):
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = {seed: pool.submit(play, hexpop, data, ids, seed) for seed in seeds}
        return {seed: f.result() for seed, f in futures.items()}


def best_wins(by_seed, ids, seeds):
    """Each level's win in the fewest shots (the lowest seed among equals) as (seed, run)."""
    best = {}
    for level in ids:
        for seed in seeds:
            r = by_seed[seed].get(level)
            if r and r.get("won") and "win_score" in r and (level not in best or r["shots"] < best[level][1]["shots"]):
                best[level] = (seed, r)
    return best


def write_probes(probe_best, scored_best):
    """shots from the probe, the scores from the run with the budget those shots give."""
    lines = ["# The bot's best win of each map level: shots with a budget it can't run out of (hexpop-levelgen",
             "# --probe); win_score, final_score and left when played with the budget those shots give.",
             "# Written by scripts/tune-levels.py, read by hexpop-levelgen for the budgets and star",
             "# thresholds. A level missing here was won on no seed and keeps its counted budget.",
             "# level seed shots win_score final_score left"]
    for level in sorted(probe_best):
        seed, r = probe_best[level]
        s = scored_best.get(level, (seed, r))[1]
        left = max(0, s["budget"] - s["shots"])
        lines.append(f"{level} {seed} {r['shots']} {s['win_score']} {max(s['score'], s['win_score'])} {left}")
    with open(PROBES, "w") as f:
        f.write("\n".join(lines) + "\n")


def write_results(by_seed, ids, seeds):
    lines = ["# How the bot does on every map level and challenge stage as committed, on each seed: written",
             "# by scripts/tune-levels.py. crashed: the run died on the level.",
             "# level seed won shots budget score stars"]
    for level in ids:
        for seed in seeds:
            r = by_seed[seed].get(level)
            if r is None:
                continue
            won = "crashed" if r.get("crashed") else ("won" if r["won"] else "lost")
            lines.append(f"{level} {seed} {won} {r['shots']} {r['budget']} {r['score']} {r['stars']}")
    with open(RESULTS, "w") as f:
        f.write("\n".join(lines) + "\n")


def summary(by_seed, ids, seeds, what):
    won = [i for i in ids if any(by_seed[s].get(i, {}).get("won") for s in seeds)]
    crashed = [i for i in ids if any(by_seed[s].get(i, {}).get("crashed") for s in seeds)]
    lost = [i for i in ids if i not in won]
    print(f"{what}: {len(won)} of {len(ids)} levels won on some seed; never won: {lost or 'none'}; "
          f"a run crashed on: {crashed or 'none'}", flush=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--levels", default="1-600")
    ap.add_argument("--seeds", default="1,2,3")
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--record-only", action="store_true")
    a = ap.parse_args()
    first, _, last = a.levels.partition("-")
    ids = level_ids(int(first), int(last or first))
    seeds = [int(s) for s in a.seeds.split(",")]
    hexpop = os.path.join(a.build, "src", "hexpop")
    levelgen = os.path.join(a.build, "tools", "levelgen", "hexpop-levelgen")
    for exe in (hexpop, levelgen):
        if not os.access(exe, os.X_OK):
            sys.exit(f"tune-levels: {exe} is missing; build the tree first")
    start = time.monotonic()
    if not a.record_only:
        with tempfile.TemporaryDirectory(prefix="hexpop-probe-") as probe:
            subprocess.run([levelgen, "--probe", os.path.join(probe, "Data", "level")], check=True,
                           stdout=subprocess.DEVNULL)
            by_seed = play_seeds(hexpop, probe, ids, seeds, a.jobs)
        summary(by_seed, ids, seeds, "probe")
        probe_best = best_wins(by_seed, ids, seeds)
        # The budgets first, then what the bot scores with them for the stars. Stars don't
        # change the play, so the last run below plays exactly these games again.
        write_probes(probe_best, {})
        subprocess.run([levelgen], check=True, stdout=subprocess.DEVNULL)
        by_seed = play_seeds(hexpop, None, ids, seeds, a.jobs)
        write_probes(probe_best, best_wins(by_seed, ids, seeds))
        subprocess.run([levelgen], check=True, stdout=subprocess.DEVNULL)
        print(f"budgets and stars done in {time.monotonic() - start:.0f} s", flush=True)
    played = ids + CHALLENGES
    by_seed = play_seeds(hexpop, None, played, seeds, a.jobs)
    summary(by_seed, ids, seeds, "map levels as written")
    summary(by_seed, CHALLENGES, seeds, "challenge stages")
    write_results(by_seed, played, seeds)
    print(f"done in {time.monotonic() - start:.0f} s", flush=True)


if __name__ == "__main__":
    main()
