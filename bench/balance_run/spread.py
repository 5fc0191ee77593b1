#!/usr/bin/env python3
"""The balance run over many seeds: plays balance_run once a seed, a few
processes at a time, and prints per gate and mode the wins, the medians of
seconds, HP left and the objective's margin, and the curve's goals.

    bench/balance_run/spread.py --seeds 101-150 [--jobs 5] [--only-progression]
                                [--bin build/release/bin/balance_run] [--out DIR]

Each seed's runs are kept in DIR/SEED.json (one line a run); --reuse reads
them back without playing.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

GENERALS = (5, 8, 12, 15, 18, 20)
MODES = ("progression", "replay2", "replay3", "level1", "masher", "still")


def seeds_of(text):
    out = []
    for part in text.split(","):
        a, _, b = part.partition("-")
        out += list(range(int(a), int(b or a) + 1))
    return out


def play(args, seed):
    path = os.path.join(args.out, f"{seed}.json")
    if args.reuse and os.path.exists(path):
        return path
    cmd = [args.bin, "--seed", str(seed), "--go-on", "--json", path]
    if args.only_progression:
        cmd.append("--only-progression")
    # A seed that could not finish (a busy machine) is played once more.
    for _ in range(2):
        done = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if done.returncode == 0:
            break
    if done.returncode != 0:
        sys.exit(f"seed {seed}: {done.stderr.strip().splitlines()[-1:]}")
    return path


def median(values):
    return statistics.median(values) if values else float("nan")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seeds", default="101-150")
    ap.add_argument("--jobs", type=int, default=5)
    ap.add_argument("--bin", default="build/release/bin/balance_run")
    ap.add_argument("--out", default="build/balance_spread")
    ap.add_argument("--only-progression", action="store_true")
    ap.add_argument("--reuse", action="store_true")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    seeds = seeds_of(args.seeds)
    with ThreadPoolExecutor(args.jobs) as pool:
        paths = list(pool.map(lambda s: play(args, s), seeds))
    runs = {}
    for p in paths:
        for line in open(p):
            r = json.loads(line)
            runs.setdefault(r["mode"], {}).setdefault(r["gate"], []).append(r)
    n = len(seeds)
    print(f"{n} seeds: {args.seeds}")
    for mode in MODES:
        if mode not in runs:
            continue
        print(f"\n{mode}")
        print("gate | won   | median s | HP left | margin | score | threat | lowest won")
        for g in sorted(runs[mode]):
            rs = runs[mode][g]
            won = [r for r in rs if r["won"]]
            margins = [r["margin"] for r in won if r["margin"] >= 0]
            scores = [r["score"] for r in rs]
            threat = sum(1 for r in won if r["lowest"] <= 0.85 or 0 <= r["margin"] <= 0.85)
            print(f"{g:4d} | {len(won):2d}/{len(rs):2d} | {median([r['seconds'] for r in rs]):8.1f} |"
                  f" {100 * median([r['hp'] for r in won]):6.0f}% |"
                  f" {(f'{100 * median(margins):5.0f}%') if margins else '     -'} |"
                  f" {100 * median(scores):4.0f}% | {threat:2d}/{len(won):2d} |"
                  f" {100 * min(scores):4.0f}%")
    prog = runs.get("progression", {})
    if prog:
        print("\nchapters (median score of the chapter's gates and seeds):",
              " ".join(f"{100 * median([r['score'] for g in range(c * 5 - 4, c * 5 + 1) for r in prog.get(g, [])]):.0f}%"
                       for c in range(1, 5)))
        wins = sum(r["won"] for rs in prog.values() for r in rs)
        total = sum(len(rs) for rs in prog.values())
        print(f"progression won {wins}/{total}")


if __name__ == "__main__":
    main()
