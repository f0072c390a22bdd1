"""The pace of each level from a trace (keltrona --headless --autoplay --levels N --trace FILE):

    python3 tools/levels/pace.py run.jsonl [--json]

per level played: the seconds from START to the first shot, the seconds of slow motion with nothing
left to shoot, the shots, the hunts, and how far along the aim line the catchable was at each shot
(the trace's shot `target`, the nearest and the median). Times are the trace's `t` (real seconds).

A hunt runs from a time-scale change below 1 to the next change to 1. The bot shoots at whatever
comes in line once the rope is home, so after a hunt's last shot and its last catch nothing came in
line again: the slow motion from then (from the hunt's start when it had no shot) to the hunt's end
is the time with nothing left to shoot.
"""
import json
import sys


def levels(events):
    """The levels of a trace, each a dict of its figures, in the order played."""
    out, cur, hunt = [], None, None
    for e in events:
        kind = e.get("event")
        t = e.get("t", 0.0)
        if kind == "level_start":
            cur = {"template": e.get("template"), "start": t, "first_shot": None, "shots": 0, "catches": 0,
                   "hunts": [], "result": None, "targets": []}
            hunt = None
            continue
        if cur is None:
            continue
        if kind == "button" and e.get("name") == "ShootButton":
            cur["shots"] += 1
            if cur["first_shot"] is None:
                cur["first_shot"] = t - cur["start"]
            if hunt is not None:
                hunt["shots"] += 1
                hunt["last"] = t
        elif kind == "shot":
            if e.get("target") is not None:
                cur["targets"].append(e["target"])
        elif kind == "catch":
            cur["catches"] += 1
            if hunt is not None:
                hunt["catches"] += 1
                hunt["last"] = max(hunt["last"], t)
        elif kind == "time_scale":
            to = e.get("to", 1)
            if to < 1 and hunt is None:
                hunt = {"start": t, "last": t, "shots": 0, "catches": 0}
            elif to == 1 and hunt is not None:
                hunt["end"] = t
                hunt["idle"] = t - hunt["last"]
                cur["hunts"].append(hunt)
                hunt = None
        elif kind in ("level_complete", "level_fail"):
            cur["result"] = "won" if kind == "level_complete" else "lost"
            cur["fish"], cur["gems"] = e.get("fish"), e.get("gems")
            cur["targetFish"], cur["targetGems"] = e.get("targetFish"), e.get("targetGems")
            out.append(cur)
            cur = None
    return out


def read(path):
    with open(path) as f:
        return [json.loads(line) for line in f if line.strip()]


def main(argv):
    if len(argv) < 2:
        sys.exit("usage: pace.py TRACE [--json]")
    played = levels(read(argv[1]))
    if "--json" in argv:
        json.dump(played, sys.stdout, indent=1)
        print()
        return
    print("| # | template | first shot (s) | idle slow motion (s) | shots | catches / goal | hunts: shots | target at shots: nearest, median |")
    print("|---|---|---|---|---|---|---|---|")
    for i, lv in enumerate(played, 1):
        first = "%.1f" % lv["first_shot"] if lv["first_shot"] is not None else "none"
        idle = sum(h["idle"] for h in lv["hunts"])
        per = " ".join(str(h["shots"]) for h in lv["hunts"])
        goal = (lv["targetFish"] or 0) + (lv["targetGems"] or 0)
        ds = sorted(lv["targets"])
        ahead = "%.1f, %.1f" % (ds[0], ds[len(ds) // 2]) if ds else "-"
        print("| %d | %s | %s | %.1f | %d | %d / %d | %s | %s |" % (i, lv["template"], first, idle, lv["shots"], lv["catches"], goal, per, ahead))


if __name__ == "__main__":
    main(sys.argv)
