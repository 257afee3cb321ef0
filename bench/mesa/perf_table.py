#!/usr/bin/env python3
"""Turns mesa_compare results (quandrix.tsv, llvmpipe.tsv, softpipe.tsv)
into the results section of docs/performance.md and gnuplot data."""
import argparse
import datetime
import json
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
                # Several rounds append to one file: the best of them.
                key = (parts[1], parts[2], parts[3])
                rows[key] = max(rows.get(key, 0.0), float(parts[4]))
    return rows, renderer


def fmt(v):
    return "-" if v is None else ("%.0f" % v if v >= 100 else "%.1f" % v)


def ratio(a, b):
    return "-" if a is None or b is None or b == 0 else "%.2f" % (a / b)


MESH_TRIANGLES = 100000
FILLS = [("BM_FillSmooth720p", "smooth"), ("BM_FillTexturedPerspective720p", "textured, perspective-correct"),
         ("BM_FillTexturedPerspectiveBlended720p", "textured, perspective-correct, blended")]


def fill_lines(path):
    """engine_bench's full-screen fills at 1280x720: the median of three."""
    if not os.path.exists(path):
        return []
    with open(path) as f:
        runs = json.load(f).get("benchmarks", [])
    median = {r["run_name"]: r.get("Mpixel/s") for r in runs if r.get("aggregate_name") == "median"}
    out = ["", "Full-screen fills at 1280x720 (`engine_bench`, median of three runs of 0.3 s), Mpixel/s: " +
           "; ".join("%s %s" % (label, "-" if median.get(name) is None else "%.0f" % median[name])
                     for name, label in FILLS) + "."]
    blended = median.get(FILLS[2][0])
    out.append("")
    out.append("- Blended perspective fill at least 300 Mpixel/s: " + (
        "not measured." if blended is None else ("met (%.0f)." if blended >= 300 else "missed (%.0f).") % blended))
    return out


def instruction_lines(path):
    """The callgrind section: instructions a frame, a submitted triangle and
    a written pixel, and the goals on them."""
    if not os.path.exists(path):
        return []
    frame, pixel = {}, {}
    with open(path) as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if len(parts) == 4 and parts[0] == "frame":
                frame[(parts[1], parts[2])] = float(parts[3])
            elif len(parts) == 4 and parts[0] == "pixel":
                pixel[(parts[1], parts[2])] = float(parts[3])
    out = ["", "Instructions (callgrind, the same Release build; per frame = (2N frames - N frames) / N, "
           "exact between runs):", ""]
    out.append("| scene | " + " | ".join(SIZES) + " |")
    out.append("|---|" + "---:|" * len(SIZES))

    def count(v):
        return "-" if v is None else "{:,.0f}".format(v)
    for scene in SCENES:
        out.append("| %s | %s |" % (scene, " | ".join(count(frame.get((scene, s))) for s in SIZES)))
    out.append("| mesh-100k per submitted triangle | %s |" % " | ".join(
        "-" if frame.get(("mesh-100k", s)) is None else "%.0f" % (frame[("mesh-100k", s)] / MESH_TRIANGLES)
        for s in SIZES))
    out += ["", "Per written pixel, full-screen fills at 1280x720 (`span_cost`): the rasteriser alone "
            "(triangle set-up, spans, depth test and write) and the whole frame (with the frame's set-up and "
            "the depth clear):", ""]
    out.append("| fill | rasteriser | whole frame |")
    out.append("|---|---:|---:|")
    for fill in ["smooth", "textured", "blended"]:
        r, w = pixel.get((fill, "rasteriser")), pixel.get((fill, "frame"))
        out.append("| %s | %s | %s |" % (fill, "-" if r is None else "%.2f" % r, "-" if w is None else "%.2f" % w))

    def goal(text, misses, known):
        if not known:
            return "- %s: not measured." % text
        return "- %s: %s" % (text, "met." if not misses else "missed on " + ", ".join(misses) + ".")
    models = [(s, frame.get((s, "176x208"))) for s in ["ladybug", "lit-sphere"]]
    mesh = [(s, frame.get(("mesh-100k", s))) for s in ["176x208"]]
    spans = [(f, pixel.get((f, "frame")), cap) for f, cap in (("smooth", 12), ("textured", 20))]
    out += ["", "Instruction goals, from this run:", ""]
    out.append(goal("Ladybug and lit sphere at 176x208 at most 0.8 M a frame",
                    ["%s (%.2f M)" % (s, v / 1e6) for s, v in models if v is not None and v > 800000],
                    all(v is not None for _, v in models)))
    out.append(goal("mesh-100k at most 250 a submitted triangle at 176x208 (at the larger sizes more of its "
                    "triangles hold pixels; their figures are above)",
                    ["%s (%.0f)" % (s, v / MESH_TRIANGLES) for s, v in mesh
                     if v is not None and v > 250 * MESH_TRIANGLES],
                    any(v is not None for _, v in mesh)))
    out.append(goal("Smooth span at most 12 and perspective-textured span at most 20 a written pixel "
                    "(whole frame)",
                    ["%s (%.2f)" % (f, v) for f, v, cap in spans if v is not None and v > cap],
                    all(v is not None for _, v, _ in spans)))
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--results", required=True)
    ap.add_argument("--markdown", required=True)
    ap.add_argument("--plot-data", required=True)
    ap.add_argument("--cpu", default="")
    ap.add_argument("--rounds", type=int, default=1)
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
    best = "best of three runs" if a.rounds == 1 else (
        "best of %d rounds of three runs each, every round running our engine, llvmpipe and softpipe in turn" % a.rounds)
    lines += ["", "Frames per second by process CPU time (" + best + "). Ratios above 1 mean Quandrix is faster; "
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
    lines += fill_lines(os.path.join(a.results, "fill.json"))
    lines += instruction_lines(os.path.join(a.results, "instructions.tsv"))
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
