#!/usr/bin/env python3
"""Frames per second of several mesa_compare builds, measured in turns.

On a shared machine a single run moves by several per cent, so builds are
compared in interleaved rounds: each round runs every build once on the same
pinned core (in reverse order every other round, so a slow drift of the
machine does not favour the build that runs first), and the best and the
median of the rounds are printed per scene. After the first build, each
build's ratio to the first within a round is printed too, as the median and
the range over the rounds: when the machine's speed moves between rounds
(this shared machine has been seen to halve it for minutes), the ratio of
runs made seconds apart is steadier than either figure alone.

  bench/mesa/interleaved_fps.py [--rounds=N] [--core=K] [--scenes=a,b] [--sizes=WxH,...]
                                [--min-time=S] BUILD_OR_BINARY...
"""
import argparse
import collections
import os
import statistics
import subprocess
import sys


def binary(path):
    if os.path.isdir(path):
        path = os.path.join(path, "bench", "mesa", "mesa_compare")
    if not (os.path.isfile(path) and os.access(path, os.X_OK)):
        sys.exit(f"interleaved_fps: no mesa_compare at {path}")
    return path


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--rounds", type=int, default=6)
    parser.add_argument("--core", type=int, default=0)
    parser.add_argument("--scenes", default="ladybug,lit-sphere")
    parser.add_argument("--sizes", default="176x208")
    parser.add_argument("--min-time", default="0.25")
    parser.add_argument("builds", nargs="+")
    args = parser.parse_args()
    bins = [binary(b) for b in args.builds]
    # Keyed by the build's place in the list, not its path, so the same
    # binary given twice (an A/A run, to see the spread) keeps two series.
    fps = collections.defaultdict(list)
    ratios = collections.defaultdict(list)
    order = list(range(len(bins)))
    for r in range(args.rounds):
        this_round = {}
        for k in (order if r % 2 == 0 else order[::-1]):
            run = subprocess.run(["taskset", "-c", str(args.core), bins[k], "--renderers=quandrix",
                                  "--scenes=" + args.scenes, "--sizes=" + args.sizes,
                                  "--min-time=" + args.min_time], capture_output=True, text=True, check=True)
            for line in run.stdout.splitlines():
                field = line.split("\t")
                if field[0] == "result":
                    fps[(k, field[2] + " " + field[3])].append(float(field[4]))
                    this_round[(k, field[2] + " " + field[3])] = float(field[4])
        for (k, case), v in this_round.items():
            first = this_round.get((0, case))
            if k != 0 and first:
                ratios[(k, case)].append(v / first)
    for case in sorted({key[1] for key in fps}):
        print(case)
        for k, b in enumerate(bins):
            v = fps[(k, case)]
            line = f"  {b:<60} best {max(v):9.1f}  median {statistics.median(v):9.1f}"
            q = ratios.get((k, case))
            if q:
                line += f"  / first: median {statistics.median(q):.3f} ({min(q):.3f}-{max(q):.3f})"
            print(line)


if __name__ == "__main__":
    main()
