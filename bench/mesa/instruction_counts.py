#!/usr/bin/env python3
"""Counts our engine's instructions with callgrind, which repeats exactly on
a shared machine where times do not, and writes them as a TSV for
perf_table.py.

Per frame: mesa_compare's frame function counted over 2N frames and over N,
the difference over N, so start-up and the first frame drop out. Per
written pixel: span_cost's full-screen fills (921,600 pixels) at 2N and N
frames, once for the whole frame (spans, set-up and the depth clear) and
once for the rasteriser alone (set-up, spans, depth test and write).

  instruction_counts.py --mesa-compare=BIN --span-cost=BIN --out=FILE
"""
import argparse
import concurrent.futures
import os
import re
import subprocess
import sys

SCENES = ["ladybug", "lit-sphere", "textured-cube", "lit-ball", "perspective-field", "mesh-100k"]
SIZES = ["176x208", "640x480", "1280x720"]
FILLS = ["smooth", "textured", "blended"]
FILL_PIXELS = 1280 * 720
FRAME_FUNCTION = "meshcompare::QuandrixScene::render()"
RASTERISER = "engine::rasterizeTriangles*"


def collected(cmd, toggle):
    run = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
                          "--toggle-collect=" + toggle] + cmd,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if run.returncode != 0:
        sys.exit("instruction_counts: %s failed:\n%s" % (" ".join(cmd), run.stderr[-2000:]))
    m = re.search(r"Collected : (\d+)", run.stderr)
    if not m:
        sys.exit("instruction_counts: no count from callgrind for %s" % " ".join(cmd))
    return int(m.group(1))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--mesa-compare", required=True)
    ap.add_argument("--span-cost", required=True)
    ap.add_argument("--out", required=True)
    a = ap.parse_args()
    # (row key, command for k frames, toggle, N, divisor of the frame figure)
    jobs = []
    for size in SIZES:
        for scene in SCENES:
            n = 3 if scene == "mesh-100k" else 10
            cmd = lambda k, scene=scene, size=size: [a.mesa_compare, "--renderers=quandrix", "--scenes=" + scene,
                                                    "--sizes=" + size, "--frames=%d" % k]
            jobs.append(("frame\t%s\t%s" % (scene, size), cmd, FRAME_FUNCTION, n, 1, "%.0f"))
    for fill in FILLS:
        for part, toggle in (("frame", "main"), ("rasteriser", RASTERISER)):
            cmd = lambda k, fill=fill: [a.span_cost, fill, str(k)]
            jobs.append(("pixel\t%s\t%s" % (fill, part), cmd, toggle, 5, FILL_PIXELS, "%.2f"))
    # Counts do not depend on the load, so the runs share the machine.
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, (os.cpu_count() or 2) // 2)) as pool:
        runs = [(job, pool.submit(collected, job[1](2 * job[3]), job[2]), pool.submit(collected, job[1](job[3]), job[2]))
                for job in jobs]
        rows = []
        for (key, _, _, n, divisor, form), twice, once in runs:
            value = (twice.result() - once.result()) / n / divisor
            rows.append(key + "\t" + form % value)
            print("instruction_counts: " + key.replace("\t", " ") + " " + form % value, file=sys.stderr)
    with open(a.out, "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
