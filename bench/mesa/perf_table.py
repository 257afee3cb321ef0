#!/usr/bin/env python3
"""Turns mesa_compare results (quandrix.tsv, llvmpipe.tsv, softpipe.tsv)
into the results section of docs/performance.md and gnuplot data."""
import argparse
import datetime
import os
import re

BEGIN = "<!-- results:begin (written by scripts/perf-report) -->"
END = "<!-- results:end -->"
SIZES = ["176x208", "640x480", "1280x720"]
DEMO = ["ladybug", "lit-sphere", "textured-cube", "lit-ball", "perspective-field"]
SCENES = DEMO + ["mesh-100k"]


def read(path):
    rows, renderer = {}, None
    if not os.path.exists(path):
        return rows, renderer
    with open(path) as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if parts[0] == "# mesa" and len(parts) > 1:
                renderer = parts[1]
            elif parts[0] == "result" and len(parts) >= 7:
                rows[(parts[1], parts[2], parts[3])] = float(parts[4])
    return rows, renderer


def fmt(v):
    return "-" if v is None else ("%.0f" % v if v >= 100 else "%.1f" % v)


def ratio(a, b):
    return "-" if a is None or b is None or b == 0 else "%.2f" % (a / b)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--results", required=True)
    ap.add_argument("--markdown", required=True)
    ap.add_argument("--plot-data", required=True)
    ap.add_argument("--cpu", default="")
    a = ap.parse_args()

    data, names = {}, {}
    for name in ["quandrix", "llvmpipe", "softpipe"]:
        rows, renderer = read(os.path.join(a.results, name + ".tsv"))
        data.update(rows)
        if renderer:
            names[name] = renderer

    def fps(renderer, scene, size):
        return data.get((renderer, scene, size))

    lines = [BEGIN, ""]
    lines.append("Run of %s UTC on %s, one core for every renderer (Mesa with `LP_NUM_THREADS=0`)."
                 % (datetime.datetime.utcnow().strftime("%Y-%m-%d %H:%M"), a.cpu or "this machine"))
    for k in ["llvmpipe", "softpipe"]:
        if k in names:
            lines.append("- %s: %s" % (k, names[k]))
    lines += ["", "Frames per second by process CPU time (best of three runs). Ratios above 1 mean Quandrix is faster; "
              "*floor* is clearing and copying the frame with no 3-D work, *ours / floor* our frame time over the floor's.", ""]
    lines.append("| scene | size | Quandrix fps | llvmpipe fps | softpipe fps | ours / llvmpipe | ours / softpipe | floor fps | ours / floor |")
    lines.append("|---|---|---:|---:|---:|---:|---:|---:|---:|")
    plot = []
    ahead_miss, floor_miss, llvmpipe_miss = [], [], []
    for size in SIZES:
        floor = fps("floor", "fill+copy", size)
        for scene in SCENES:
            q, l, s = fps("quandrix", scene, size), fps("llvmpipe", scene, size), fps("softpipe", scene, size)
            if q is None and l is None and s is None:
                continue
            over_floor = None if q is None or floor is None else floor / q
            lines.append("| %s | %s | %s | %s | %s | %s | %s | %s | %s |" % (
                scene, size, fmt(q), fmt(l), fmt(s), ratio(q, l), ratio(q, s), fmt(floor),
                "-" if over_floor is None else "%.1f" % over_floor))
            plot.append("%s@%s %s %s %s %s" % (scene, size, q or 0, l or 0, s or 0, floor or 0))
            if size != "1280x720" and q is not None:
                for other, v in (("llvmpipe", l), ("softpipe", s)):
                    if v is not None and q <= v:
                        ahead_miss.append("%s %s (%s, %.2fx)" % (scene, size, other, q / v))
            if q is not None and l is not None:
                want = 4.0 if scene in DEMO else 2.0
                if q < want * l:
                    llvmpipe_miss.append("%s %s (%.2fx)" % (scene, size, q / l))
            if scene in DEMO and over_floor is not None and over_floor > 2:
                floor_miss.append("%s %s (%.1fx)" % (scene, size, over_floor))
    lines += ["", "Goals, from this run:", ""]
    lines.append("- Ahead of both Mesa renderers at 176x208 and 640x480: " +
                 ("met." if not ahead_miss else "missed on " + ", ".join(ahead_miss) + "."))
    lines.append("- Demo scenes at least 4x llvmpipe and mesh-100k at least 2x, at every size: " +
                 ("met." if not llvmpipe_miss else "missed on " + ", ".join(llvmpipe_miss) + "."))
    lines.append("- Demo scenes within twice the fill floor: " +
                 ("met." if not floor_miss else "missed on " + ", ".join(floor_miss) + "."))
    lines += ["", "![frames per second](performance.png)", "", END]
    section = "\n".join(lines)

    text = ""
    if os.path.exists(a.markdown):
        with open(a.markdown) as f:
            text = f.read()
    if BEGIN.split(" (")[0] in text and END in text:
        text = re.sub(re.escape(BEGIN.split(" (")[0]) + r".*?" + re.escape(END), lambda m: section, text, flags=re.S)
    else:
        text = "# Performance\n\n" + section + "\n" + text
    with open(a.markdown, "w") as f:
        f.write(text)
    with open(a.plot_data, "w") as f:
        f.write("\n".join(plot) + "\n")


if __name__ == "__main__":
    main()
