#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Per row and column of this library, the median over repetitions of the
ratio new / old (the same repetition's blocks), from one or more JSON files of
the A/B benchmark (bench/ab/ab.sh). Above 1: the new library is slower.

    python3 bench/ab/ab_report.py RUN.json [RUN2.json ...] [--worst N]
"""
import json
import statistics
import sys


def ratios(path):
    with open(path) as f:
        samples = json.load(f)["samples"]
    times = {}
    for s in samples:
        times[(s["op"], s["size"], s["lib"], s["rep"])] = s["ns"]
    out = {}
    for (op, size, lib, rep), ns in times.items():
        if lib.endswith(" old"):
            continue
        old = times.get((op, size, lib + " old", rep))
        if old:
            out.setdefault((op, size, lib), []).append(ns / old)
    return out


def main(argv):
    paths = [a for a in argv if not a.startswith("--")]
    if not paths:
        print(__doc__.strip())
        return 2
    runs = [ratios(p) for p in paths]
    keys = []
    for r in runs:
        for k in r:
            if k not in keys:
                keys.append(k)
    head = "| row | column | " + " | ".join(f"new / old ({p})" for p in paths) + " |"
    print(head)
    print("|---|---|" + "---:|" * len(paths))
    worst = 0.0
    for op, size, lib in keys:
        cells = []
        for r in runs:
            v = r.get((op, size, lib))
            if v:
                m = statistics.median(v)
                worst = max(worst, m)
                cells.append(f"{m:.3f} ({len(v)})")
            else:
                cells.append("")
        name = op if size < 0 else f"{op}/{size}"
        print(f"| {name} | {lib} | " + " | ".join(cells) + " |")
    print(f"\nlargest median new / old: {worst:.3f}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
