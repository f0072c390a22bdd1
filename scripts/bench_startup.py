#!/usr/bin/env python3
"""Start-up benchmark: launches the real game to its first frame in a window, several times, and
prints the median time from the launch to that frame, with the median of each stage that
`keltrona --timings` reports.

  scripts/bench_startup.py [--runs N] [--cold] [--cpus 0,1] [--threads 2] [--build build/release] [-- GAME OPTIONS]

Pinned to two CPUs (taskset) with two of mesa's rasteriser threads by default. The shader cache is
a folder of the benchmark's own: warmed by one run first (the default), or a new empty one for every
run with --cold (as on a first start). Without a display it runs itself under Xvfb.
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def parse():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--runs", type=int, default=7)
    p.add_argument("--cold", action="store_true", help="an empty shader cache for every run")
    p.add_argument("--cpus", default="0,1", help="taskset CPU list (empty: not pinned)")
    p.add_argument("--threads", default="2", help="LP_NUM_THREADS for mesa's llvmpipe")
    p.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    p.add_argument("--game", dest="binary", help="the executable (default: BUILD/app/keltrona)")
    p.add_argument("--whole-run", action="store_true",
                   help="time launch to exit of --frames 1 only (for a build without --timings)")
    p.add_argument("game", nargs="*", help="more options for the game (after --)")
    return p.parse_args()


def run_once(cmd, env, whole_run):
    start = time.monotonic_ns()
    before = os.times()
    out = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    end = time.monotonic_ns()
    after = os.times()
    if out.returncode != 0:
        sys.exit("bench_startup: the game failed (%d):\n%s%s" % (out.returncode, out.stdout, out.stderr))
    stages = {
        "launch to exit (--frames 1)": (end - start) / 1e6,
        "processor time, launch to exit": (after.children_user + after.children_system
                                           - before.children_user - before.children_system) * 1e3,
    }
    if whole_run:
        return stages["launch to exit (--frames 1)"], stages
    launch_ms = None
    for line in out.stdout.splitlines():
        m = re.match(r"startup: (.*?)\s+([0-9.]+) ms(.*)$", line)
        if not m:
            continue
        name, ms, rest = m.group(1).strip(), float(m.group(2)), m.group(3)
        clock = re.search(r"monotonic clock (\d+) ns", rest)
        if clock:
            launch_ms = (int(clock.group(1)) - start) / 1e6
            cpu = re.search(r"([0-9.]+) ms of processor time", rest)
            if cpu:
                stages["processor time to first frame (all threads)"] = float(cpu.group(1))
        stages[name + (" (background)" if "background" in rest else "")] = ms
    if launch_ms is None:
        sys.exit("bench_startup: no first-frame line in the game's output:\n" + out.stdout + out.stderr)
    stages["before main (launch, libraries)"] = launch_ms - stages["first frame after main"]
    return launch_ms, stages


def main():
    a = parse()
    if not os.environ.get("DISPLAY"):
        if not shutil.which("xvfb-run"):
            sys.exit("bench_startup: no DISPLAY and no xvfb-run")
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", sys.executable] + sys.argv)
    game = a.binary or os.path.join(a.build, "app", "keltrona")
    if not os.path.exists(game):
        sys.exit("bench_startup: %s is not built" % game)
    cmd = ([ "taskset", "-c", a.cpus] if a.cpus else []) + [game, "--frames", "1"] + ([] if a.whole_run else ["--timings"]) + a.game
    base = dict(os.environ, LP_NUM_THREADS=a.threads, KELTRONA_SOURCE_DIR=ROOT)
    cache_root = tempfile.mkdtemp(prefix="keltrona-shader-cache-")
    data_dir = tempfile.mkdtemp(prefix="keltrona-bench-data-")
    base["KELTRONA_DATA_DIR"] = data_dir
    try:
        warm = dict(base, MESA_SHADER_CACHE_DIR=os.path.join(cache_root, "warm"))
        if not a.cold:
            run_once(cmd, warm, a.whole_run)
        totals, per_stage = [], {}
        for i in range(a.runs):
            env = dict(base, MESA_SHADER_CACHE_DIR=os.path.join(cache_root, "cold%d" % i)) if a.cold else warm
            total, stages = run_once(cmd, env, a.whole_run)
            totals.append(total)
            for k, v in stages.items():
                per_stage.setdefault(k, []).append(v)
    finally:
        shutil.rmtree(cache_root, ignore_errors=True)
        shutil.rmtree(data_dir, ignore_errors=True)
    print("start-up to the first frame, %d runs, shader cache %s, CPUs %s, LP_NUM_THREADS=%s"
          % (a.runs, "cold" if a.cold else "warm", a.cpus or "all", a.threads))
    for k, v in per_stage.items():
        print("  %-40s median %7.1f ms" % (k, statistics.median(v)))
    print("  %-40s median %7.1f ms  (runs: %s)" % ("launch to exit" if a.whole_run else "launch to first frame", statistics.median(totals),
                                                 " ".join("%.0f" % t for t in totals)))


if __name__ == "__main__":
    main()
