#!/usr/bin/env python3
"""The --trace FILE of the headless runner and the tour, run as they are:
every line is one JSON object with the call's frame, time, interface,
operation, arguments and answer; a walk through the rotation page shows its
keys' values and an injected failure; no trace is written without the
option; an output that cannot be written fails the run."""
import json
import os
import resource
import signal
import stat
import subprocess
import sys
import tempfile

program, data_dir = sys.argv[1], sys.argv[2]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED: " + what)


def run(args, cwd, limit_bytes=None):
    def limit():
        # Writes past the file-size limit fail with EFBIG instead of a signal.
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit_bytes, limit_bytes))
    return subprocess.run([program] + args, cwd=cwd, capture_output=True, text=True, timeout=300,
                          preexec_fn=limit if limit_bytes is not None else None)


def headless(folder, script_text, extra, limit_bytes=None):
    script = os.path.join(folder, "walk.txt")
    with open(script, "w") as f:
        f.write(script_text)
    out = os.path.join(folder, "out")
    return run(["--headless", "--script", script, "--out", out, "--data", data_dir] + extra, folder,
               limit_bytes)


def read_trace(path):
    calls = []
    with open(path) as f:
        for number, line in enumerate(f, 1):
            try:
                call = json.loads(line)
            except json.JSONDecodeError as e:
                check(False, "%s:%d is not JSON (%s): %s" % (path, number, e, line[:120]))
                continue
            for key in ("frame", "timeMs", "interface", "op", "args"):
                check(key in call, "%s:%d has no %s" % (path, number, key))
            calls.append(call)
    return calls


ROTATION_WALK = """wait 100
key SELECT
wait 400
key SELECT
wait 400
key UP
wait 100
key UP
wait 100
fail I3D_StartFrame
wait 100
key UP
wait 100
"""

with tempfile.TemporaryDirectory() as folder:
    trace = os.path.join(folder, "calls.jsonl")
    r = headless(folder, ROTATION_WALK, ["--trace", trace])
    check(r.returncode == 0, "traced walk exits 0, not %d: %s" % (r.returncode, r.stderr))
    calls = read_trace(trace)
    check(len(calls) > 1000, "the walk made %d calls" % len(calls))
    frames = [c["frame"] for c in calls]
    check(frames == sorted(frames), "frames never go back")
    check(frames[-1] > frames[0] + 20, "frames rise")
    times = [c["timeMs"] for c in calls]
    check(times == sorted(times), "times never go back")
    rotations = [c for c in calls if c["op"] == "I3DUtil_GetRotateMatrix"]
    check(len(rotations) == 3, "one rotation a press, %d seen" % len(rotations))
    check(all(c["args"] == {"angle": 32, "axis": 0} and c["status"] == 0 for c in rotations),
          "each press rotates by 32 about x")
    texts = [c["args"]["text"] for c in calls if c["op"] == "IDISPLAY_DrawText"]
    for angle in (32, 64, 96):
        check(any(t.startswith("x angle:  %d = " % angle) for t in texts),
              "the page shows the x angle %d" % angle)
    models = [tuple(c["args"]["matrix"]) for c in calls if c["op"] == "I3D_SetModelViewTransform"]
    check(all(len(m) == 12 for m in models), "a matrix is its 12 words")
    starts = [c["status"] for c in calls if c["op"] == "I3D_StartFrame"]
    check(starts.count(1) == 1 and starts[-1] == 0, "the injected failure shows once: %s" %
          sorted(set(starts)))
    check(calls[-1]["op"] == "ISHELL_Release", "the last call releases the shell")

    # Without --trace nothing is written besides the runner's own output.
    plain = os.path.join(folder, "plain")
    os.mkdir(plain)
    r = headless(plain, ROTATION_WALK, [])
    check(r.returncode == 0, "untraced walk exits 0")
    check(sorted(os.listdir(plain)) == ["out", "walk.txt"], "untraced: %s" % os.listdir(plain))
    check(os.listdir(os.path.join(plain, "out")) == [], "untraced: nothing in out")

    # Outputs that cannot be written, or must not be.
    r = headless(folder, ROTATION_WALK, ["--trace", os.path.join(folder, "cut.jsonl")],
                 limit_bytes=20000)
    check(r.returncode == 1 and "the trace" in r.stderr and "File too large" in r.stderr,
          "a write that fails fails the run: %d %s" % (r.returncode, r.stderr))
    r = headless(folder, "wait 100\n", ["--trace", "/dev/full"])
    check(r.returncode == 1 and "is a device" in r.stderr,
          "a device is refused: %d %s" % (r.returncode, r.stderr))
    target = os.path.join(folder, "kept.txt")
    with open(target, "w") as f:
        f.write("kept")
    link = os.path.join(folder, "link.jsonl")
    os.symlink(target, link)
    r = headless(folder, "wait 100\n", ["--trace", link])
    check(r.returncode == 1 and "the trace" in r.stderr, "a link is refused: %s" % r.stderr)
    with open(target) as f:
        check(f.read() == "kept", "the link's target is untouched")
    fifo = os.path.join(folder, "fifo")
    os.mkfifo(fifo)
    r = headless(folder, "wait 100\n", ["--trace", fifo])
    check(r.returncode == 1 and stat.S_ISFIFO(os.stat(fifo).st_mode),
          "a FIFO is refused at once: %s" % r.stderr)
    r = headless(folder, "wait 100\n", ["--trace"])
    check(r.returncode == 2, "--trace needs a value")

    # The tour's walk.
    tour = os.path.join(folder, "tour")
    tour_trace = os.path.join(folder, "tour.jsonl")
    r = run(["tour", "--out", tour, "--data", data_dir, "--trace", tour_trace], folder)
    check(r.returncode == 0, "traced tour exits 0: %s" % r.stderr)
    tour_calls = read_trace(tour_trace)
    ops = {c["op"] for c in tour_calls}
    for op in ("I3D_SetLight", "I3D_SetMaterial", "I3D_SetTexture", "I3D_SetScreenMapping",
               "I3D_SetClipRect", "I3D_Enable", "I3DUtil_SetTranslationMatrix"):
        check(op in ops, "the tour's trace has %s" % op)
    r = run(["tour", "--out", tour, "--data", data_dir, "--trace", link], folder)
    check(r.returncode == 1 and "the trace" in r.stderr, "the tour refuses a link: %s" % r.stderr)

print("%d failures" % len(failures))
sys.exit(1 if failures else 0)
