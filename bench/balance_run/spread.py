#!/usr/bin/env python3
"""The balance run over many seeds: plays balance_run once a seed, a few
processes at a time, and prints per gate and mode the wins, the medians of
seconds, HP left and the objective's margin, and the curve's goals.

    bench/balance_run/spread.py --seeds 101-150 [--jobs 5] [--only-progression | --no-replays]
                                [--assets DIR]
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
    if args.no_replays:
        cmd.append("--no-replays")
    if args.assets:
        cmd += ["--assets", args.assets]
    if args.last:
        cmd += ["--last", str(args.last)]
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


def pct(v):
    return "-" if v != v else f"{100 * v:.0f}%"


def secs(v):
    return "-" if v != v else f"{v:.0f}"


def chapters(prog):
    """Median score of each chapter's gates and seeds, pooled."""
    return [median([r["score"] for g in range(c * 5 - 4, c * 5 + 1) for r in prog.get(g, [])])
            for c in range(1, 5)]


def curve(prog):
    """The curve as bars: the median score of each gate, 40 marks for 100%."""
    print("\nThe curve (median score at difficulty 1, by gate):\n\n```")
    for g in sorted(prog):
        v = median([r["score"] for r in prog[g]])
        bar = "#" * round(40 * v)
        print(f"gate {g:2d} {bar:<40} {pct(v):>4}" + (" (general)" if g in GENERALS else ""))
    print("chapters 1 to 4: " + ", ".join(pct(v) for v in chapters(prog)))
    print("```")


def playthrough(prog, cost=6, start=80, tick=201, between=60):
    """A first playthrough on the stamina counter: each gate's median battle
    time and a minute for the map, the loadout and the result; a player who
    plays on as soon as he can. Answers the minutes of play and of waiting."""
    stamina, t, waited, played, clock = start, 0, 0, 0, 0  # clock: seconds toward the next point
    def run(seconds):
        nonlocal stamina, t, clock
        for _ in range(int(seconds)):
            t += 1
            if stamina < start:
                clock += 1
                if clock >= tick:
                    stamina, clock = stamina + 1, 0
            else:
                clock = 0
    for g in sorted(prog):
        while stamina < cost:
            run(1)
            waited += 1
        stamina -= cost
        length = median([r["seconds"] for r in prog[g] if r["won"]]) + between
        run(length)
        played += length
    return played / 60, waited / 60


def markdown(runs):
    """The README's tables: difficulty 1 with the other bots, then 2 and 3."""
    def cell(mode, g):
        rs = runs.get(mode, {}).get(g, [])
        won = [r for r in rs if r["won"]]
        margins = [r["margin"] for r in won if r["margin"] >= 0]
        return rs, won, margins

    print("| gate | won | seconds | HP left | margin | score | threat | still won | masher won | level 1 won |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for g in sorted(runs["progression"]):
        rs, won, margins = cell("progression", g)
        threat = sum(1 for r in won if r["lowest"] <= 0.85 or 0 <= r["margin"] <= 0.85)
        others = []
        for mode in ("still", "masher", "level1"):
            o = runs.get(mode, {}).get(g, [])
            others.append(f"{sum(r['won'] for r in o)}/{len(o)}" if o else "-")
        print(f"| {g} | {len(won)}/{len(rs)} | {secs(median([r['seconds'] for r in won]))} |"
              f" {pct(median([r['hp'] for r in won]))} | {pct(median(margins)) if margins else '-'} |"
              f" {pct(median([r['score'] for r in rs]))} | {threat}/{len(won)} | " + " | ".join(others) + " |")
    curve(runs["progression"])
    play, wait = playthrough(runs["progression"])
    print(f"\nA first playthrough: about {play:.0f} minutes of play and {wait:.0f} minutes of waiting for stamina.")
    for mode, title in (("replay2", "Difficulty 2"), ("replay3", "Difficulty 3")):
        if mode not in runs:
            continue
        print(f"\n{title}:\n")
        print("| gate | won | seconds | HP left | margin | score |")
        print("|---|---|---|---|---|---|")
        for g in sorted(runs[mode]):
            rs, won, margins = cell(mode, g)
            print(f"| {g} | {len(won)}/{len(rs)} | {secs(median([r['seconds'] for r in won]))} |"
                  f" {pct(median([r['hp'] for r in won]))} | {pct(median(margins)) if margins else '-'} |"
                  f" {pct(median([r['score'] for r in rs]))} |")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seeds", default="101-150")
    ap.add_argument("--jobs", type=int, default=5)
    ap.add_argument("--bin", default="build/release/bin/balance_run")
    ap.add_argument("--out", default="build/balance_spread")
    ap.add_argument("--only-progression", action="store_true")
    ap.add_argument("--no-replays", action="store_true", help="leave out difficulties 2 and 3")
    ap.add_argument("--assets", help="packs to play with in place of the build's")
    ap.add_argument("--last", type=int, help="play gates 1 to N only")
    ap.add_argument("--reuse", action="store_true")
    ap.add_argument("--markdown", action="store_true", help="the README's tables")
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
    if args.markdown:
        markdown(runs)
        return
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
              " ".join(pct(v) for v in chapters(prog)))
        wins = sum(r["won"] for rs in prog.values() for r in rs)
        total = sum(len(rs) for rs in prog.values())
        print(f"progression won {wins}/{total}")


if __name__ == "__main__":
    main()
