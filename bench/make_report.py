#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Turn the benchmark's JSON output into a Markdown table and a PNG chart.

    make_report.py --run="-O2=o2.json" --run="-O3 -march=native=native.json" \
        --markdown report.md --chart results.png [--readme bench/README.md]

Each --run is one flag set: a label, "=", and the --benchmark_out JSON file
(split at the last "="), or several files separated by commas: repeated runs
of the same binary, of which each case keeps its best (lowest) median. With
repetitions, the median of each case is used, otherwise the single run.
Cases are named OPERATION/LIBRARY[/SIZE]; rows follow the order in which
the benchmark ran them, so new cases need no change here. Every row gives
the time of each library and its ratio to the fastest peer in that row (the
peers are every library but this one).

A --run may also name one file of the paired runner (--paired --paired_out):
its rows then give medians of same-round ratios over the blocks taken on an
idle core (see load_paired), the shared-core figure beside them, and, with
--bounds bench/bounds.json, each row's bound and the ratios to it.

Only the files named are written: the tables with --markdown, the chart
with --chart, and, only with --readme, the text between the results markers
of that Markdown file. With none of them the tables go to standard output.
The machine line says --machine if given; otherwise the processor of the
machine running this script (from /proc/cpuinfo) and the compiler of the
benchmark (from its JSON context or the CMake cache of its build tree).
"""
import argparse
import json
import os
import platform
import re
import sys

OURS = ("tarn", "tarn_single", "tarn_inline")
COLUMNS = ["tarn", "tarn_inline", "tarn_single", "glm", "eigen", "cglm", "cglm_call"]
HEADINGS = {
    "tarn": "tarn", "tarn_inline": "tarn inline forms", "tarn_single": "tarn, single form in a loop", "glm": "GLM",
    "eigen": "Eigen", "cglm": "cglm inline", "cglm_call": "cglm glmc_",
}
BEGIN, END = "<!-- results:begin -->", "<!-- results:end -->"
# A sample counts as taken on an idle core when its probes ran within this
# factor of the run's 5th-percentile probe; a pair is idle when both are.
IDLE_SLACK = 1.03
INLINED_PEERS = ("glm", "eigen", "cglm")


def median(values):
    values = sorted(values)
    return values[len(values) // 2] if values else None


def load_paired(doc, names):
    """The paired runner's samples: {(op, size): {lib: [sample, ...]}}.

    A sample is idle when the mean of the probes before and after it is within
    IDLE_SLACK of the probe's 5th percentile over the file (the core not shared
    at that moment; the percentile rather than the minimum, which an
    interrupted clock measurement can make too low)."""
    samples = doc["samples"]
    probes = sorted(sum(s["probe_cycles"]) / 2 for s in samples if min(s["probe_cycles"]) > 0)
    reference = probes[len(probes) // 20] if probes else 0.0
    rows = {}
    for s in samples:
        if s["op"] not in names:
            names.append(s["op"])
        key = (s["op"], s["size"] if s["size"] >= 0 else None)
        s["idle"] = bool(reference) and sum(s["probe_cycles"]) / 2 <= reference * IDLE_SLACK
        s["ghz_mid"] = sum(s["ghz"]) / 2
        s["cycles"] = s["ns"] * s["ghz_mid"]
        rows.setdefault(key, {}).setdefault(s["lib"], []).append(s)
    return rows, doc.get("context", {})


def load(path, names):
    """{(op, size): {lib: ns}} and the benchmark context of one JSON file.
    Appends each operation not yet in names, in the order of the file.
    The paired runner's file gives {(op, size): {lib: [samples]}} instead
    (see load_paired) and the context gains "paired"."""
    with open(path) as f:
        doc = json.load(f)
    if "samples" in doc:
        rows, ctx = load_paired(doc, names)
        return rows, dict(ctx, paired=True)
    medians, singles = {}, {}
    for b in doc["benchmarks"]:
        name = b.get("run_name", b["name"])
        op = name.split("/")[0]
        if op not in names:
            names.append(op)
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") != "median":
                continue
            target = medians
        else:
            target = singles
        scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
        target.setdefault(name, []).append(b["real_time"] * scale)
    times = {}
    for name in set(medians) | set(singles):
        values = medians.get(name) or singles[name]
        parts = name.split("/")
        op, lib = parts[0], parts[1]
        size = int(parts[2]) if len(parts) > 2 else None
        times.setdefault((op, size), {})[lib] = sorted(values)[len(values) // 2]
    return times, doc.get("context", {})


def order(keys, names):
    rank = {op: i for i, op in enumerate(names)}
    return sorted(keys, key=lambda k: (rank.get(k[0], len(rank)), k[0], k[1] or 0))


def size_label(n):
    if n is None:
        return ""
    for unit, div in (("M", 1 << 20), ("K", 1 << 10)):
        if n % div == 0:
            return f" {n // div} {unit}"
    return f" {n}"


def fmt_time(ns):
    if ns >= 1e6:
        return f"{ns / 1e6:.2f} ms"
    if ns >= 1e3:
        return f"{ns / 1e3:.2f} µs"
    return f"{ns:.2f} ns"


def ratios(row):
    peers = [t for lib, t in row.items() if lib not in OURS]
    best = min(peers) if peers else None
    return best, {lib: (t / best if best else None) for lib, t in row.items()}


def columns(times):
    """The known libraries in their fixed order, then any other in name order."""
    present = set().union(*(row.keys() for row in times.values()))
    return [c for c in COLUMNS if c in present] + sorted(present - set(COLUMNS))


def table(label, times, names):
    cols = columns(times)
    with_call = "cglm_call" in cols
    out = [f"**{label}** — median time per call, per whole array in the batch rows (the best "
           "median of the runs given); in brackets the ratio to the fastest peer of the row.", ""]
    out.append("| operation | " + " | ".join(HEADINGS.get(c, c) for c in cols)
               + " | tarn / fastest peer |" + (" tarn / cglm glmc_ |" if with_call else ""))
    out.append("|---|" + "---:|" * (len(cols) + 1 + with_call))
    for key in order(times.keys(), names):
        row = times[key]
        best, r = ratios(row)
        cells = []
        for c in cols:
            if c not in row:
                cells.append("")
                continue
            text = f"{fmt_time(row[c])} ({r[c]:.2f})" if r[c] is not None else fmt_time(row[c])
            if c == "tarn" or (c not in OURS and row[c] == best):
                text = f"**{text}**" if c != "tarn" else text
            cells.append(text)
        mark = f"{r['tarn']:.2f}x" if r.get("tarn") is not None else ""
        call = f"{row['tarn'] / row['cglm_call']:.2f}x" if "tarn" in row and "cglm_call" in row else ""
        out.append(f"| {key[0]}{size_label(key[1])} | " + " | ".join(cells) + f" | {mark} |"
                   + (f" {call} |" if with_call else ""))
    return "\n".join(out)


def paired_ratio(row, a, b, idle=True):
    """Median over repetitions of a's time / b's time in the same repetition,
    over the pairs taken on an idle core (or, idle=False, the others), and the
    number of pairs."""
    by_rep = {s["rep"]: s for s in row.get(b, [])}
    values = []
    for s in row.get(a, []):
        t = by_rep.get(s["rep"])
        if t is None:
            continue
        both = s["idle"] and t["idle"]
        if both == idle:
            values.append(s["ns"] / t["ns"])
    return median(values), len(values)


def paired_median(samples, field="ns"):
    """Median over the idle samples (over all, if fewer than three were idle)."""
    idle = [s[field] for s in samples if s["idle"]]
    return median(idle if len(idle) >= 3 else [s[field] for s in samples])


def fastest(row, libs):
    present = [lib for lib in libs if lib in row]
    return min(present, key=lambda lib: paired_median(row[lib])) if present else None


def peers(row):
    return [lib for lib in row if lib not in OURS]


def fmt_ratio(row, a, b):
    """'0.93' (idle pairs), with the shared-core figure beside it when there were any."""
    if a not in row or b is None or b not in row:
        return ""
    idle, n = paired_ratio(row, a, b, True)
    shared, m = paired_ratio(row, a, b, False)
    text = f"{idle:.2f}" if n else "–"
    if m >= 3:
        text += f" ({shared:.2f})"
    return text


def bound_cycles(bounds, key):
    """Bound of this library's row in cycles (per call; per array in batch rows)."""
    b = bounds.get(key[0])
    if not b:
        return None
    if key[1] is not None:
        if not b.get("per_element") or key[1] not in b.get("sizes", [key[1]]):
            return None
        return b["per_element"] * key[1]
    return b.get("cycles")


def paired_table(label, rows, names, bounds):
    cols = columns(rows)
    out = [f"**{label}** — median time per call (per whole array in the batch rows) on an idle "
           "core; in brackets the median ratio to the fastest peer of the row, paired by "
           "repetition. Ratio columns: idle-core pairs, and in brackets the pairs on a shared "
           "core where there were three or more. The bound is what the library's own "
           "operation order allows on this core (see below), at the clock measured by the probe.",
           ""]
    heads = [HEADINGS.get(c, c) for c in cols] + ["bound", "tarn / fastest peer",
                                                  "inline forms / fastest inlined peer",
                                                  "tarn / cglm glmc_", "tarn / bound",
                                                  "inline forms / bound"]
    out.append("| operation | " + " | ".join(heads) + " |")
    out.append("|---|" + "---:|" * len(heads))
    for key in order(rows.keys(), names):
        row = rows[key]
        best = fastest(row, peers(row))
        cells = []
        for c in cols:
            if c not in row:
                cells.append("")
                continue
            text = fmt_time(paired_median(row[c]))
            r, n = paired_ratio(row, c, best) if best else (None, 0)
            if n:
                text += f" ({r:.2f})"
            if c == best:
                text = f"**{text}**"
            cells.append(text)
        cyc = bound_cycles(bounds, key)
        ghz = paired_median(row["tarn"], "ghz_mid") if "tarn" in row else None
        over_bound = inline_over_bound = ""
        if cyc and ghz:
            cells.append(f"{fmt_time(cyc / ghz)} ({cyc:.3g} cycles)" if cyc < 100
                         else f"{fmt_time(cyc / ghz)} ({cyc:.0f} cycles)")
            over_bound = f"{paired_median(row['tarn'], 'cycles') / cyc:.2f}"
            if "tarn_inline" in row:
                inline_over_bound = f"{paired_median(row['tarn_inline'], 'cycles') / cyc:.2f}"
        else:
            cells.append("")
        cells.append(fmt_ratio(row, "tarn", best))
        cells.append(fmt_ratio(row, "tarn_inline", fastest(row, INLINED_PEERS)))
        cells.append(fmt_ratio(row, "tarn", "cglm_call"))
        cells.append(over_bound)
        cells.append(inline_over_bound)
        out.append(f"| {key[0]}{size_label(key[1])} | " + " | ".join(cells) + " |")
    return "\n".join(out)


def tarn_ratio(times, key, paired):
    row = times.get(key)
    if not row or "tarn" not in row:
        return 0.0
    if paired:
        r, n = paired_ratio(row, "tarn", fastest(row, peers(row)))
        return r if n else 0.0
    return ratios(row)[1].get("tarn") or 0.0


def chart(runs, names, path):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    keys = order(set().union(*(t.keys() for _, t, _, _ in runs)), names)
    labels = [f"{op}{size_label(size)}" for op, size in keys]
    fig, ax = plt.subplots(figsize=(7.5, 0.28 * len(keys) + 1.2), dpi=80)
    height = 0.8 / len(runs)
    for i, (label, times, ctx, _) in enumerate(runs):
        values = [tarn_ratio(times, k, ctx.get("paired")) for k in keys]
        ys = [j + i * height for j in range(len(keys))]
        ax.barh(ys, values, height=height, label=label)
    ax.axvline(1.0, color="black", linewidth=0.8)
    ax.set_yticks([j + 0.4 - height / 2 for j in range(len(keys))])
    ax.set_yticklabels(labels, fontsize=8)
    ax.invert_yaxis()
    ax.set_xlabel("tarn time / fastest peer time (lower is better, 1.0 = tie)")
    ax.legend(fontsize=8, loc="lower right")
    ax.grid(axis="x", linewidth=0.3)
    fig.tight_layout()
    fig.savefig(path)


def cpu_model():
    """The processor's name from /proc/cpuinfo, or what platform knows."""
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                key, _, value = line.partition(":")
                if key.strip() in ("model name", "Processor", "cpu model"):
                    return " ".join(value.split())
    except OSError:
        pass
    return platform.processor() or platform.machine() or "unknown processor"


def os_name():
    try:
        with open("/etc/os-release") as f:
            for line in f:
                if line.startswith("PRETTY_NAME="):
                    return line.split("=", 1)[1].strip().strip('"')
    except OSError:
        pass
    return platform.system()


def cmake_cache(start):
    """The entries of the first CMakeCache.txt in start or a parent of it."""
    d = os.path.abspath(start)
    while True:
        path = os.path.join(d, "CMakeCache.txt")
        if os.path.isfile(path):
            entries = {}
            with open(path, errors="replace") as f:
                for line in f:
                    m = re.match(r"([A-Za-z_][A-Za-z0-9_]*):[A-Z]+=(.*)", line.rstrip("\n"))
                    if m:
                        entries[m.group(1)] = m.group(2)
            entries["_dir"] = d
            return entries
        parent = os.path.dirname(d)
        if parent == d:
            return None
        d = parent


def compiler(ctx, json_path):
    """'GNU 12.2.0' and the flags, from the context or the build tree's CMake cache."""
    if ctx.get("compiler"):
        return ctx["compiler"]
    starts = [os.path.dirname(p) for p in (ctx.get("executable"), json_path) if p]
    for start in starts:
        cache = cmake_cache(start)
        if not cache:
            continue
        ident = ""
        files = os.path.join(cache["_dir"], "CMakeFiles")
        for sub in sorted(os.listdir(files)) if os.path.isdir(files) else []:
            path = os.path.join(files, sub, "CMakeCXXCompiler.cmake")
            if os.path.isfile(path):
                with open(path) as f:
                    text = f.read()
                cid = re.search(r'set\(CMAKE_CXX_COMPILER_ID "([^"]*)"\)', text)
                ver = re.search(r'set\(CMAKE_CXX_COMPILER_VERSION "([^"]*)"\)', text)
                ident = " ".join(m.group(1) for m in (cid, ver) if m)
        ident = ident or cache.get("CMAKE_CXX_COMPILER", "")
        flags = cache.get("CMAKE_CXX_FLAGS", "").strip()
        build_type = cache.get("CMAKE_BUILD_TYPE", "")
        return (f"{ident}, CMAKE_CXX_FLAGS '{flags}'"
                + (f", CMAKE_BUILD_TYPE={build_type}" if build_type else ""))
    return None


def machine_line(runs):
    """Processor, CPU count and system of this machine; compiler of each run."""
    ctx = runs[0][2]
    parts = [f"{cpu_model()}, {ctx.get('num_cpus', os.cpu_count())} CPUs", os_name()]
    seen = []
    for label, _, run_ctx, path in runs:
        c = compiler(run_ctx, path)
        if c and c not in seen:
            seen.append(c)
            parts.append(f"{label}: {c}" if len(runs) > 1 else c)
    return "; ".join(parts)


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--run", action="append", metavar="LABEL=JSON", required=True)
    p.add_argument("--markdown", help="write the tables here")
    p.add_argument("--chart", help="write the PNG chart here")
    p.add_argument("--readme", help="replace the results section of this Markdown file")
    p.add_argument("--bounds", help="JSON of the library's bound per row, in cycles "
                   "(bench/bounds.json); shown beside paired runs")
    p.add_argument("--machine", default="",
                   help="machine line printed above the tables (default: detected)")
    args = p.parse_args()

    names = []
    runs = []
    for run_arg in args.run:
        label, sep, path = run_arg.rpartition("=")
        if not sep or not label:
            sys.exit(f"--run {run_arg!r}: expected LABEL=JSON")
        times, ctx = {}, {}
        for one in path.split(","):
            if not os.path.isfile(one):
                sys.exit(f"--run {run_arg!r}: no file {one!r} (write it with the benchmark's "
                         "--benchmark_out=FILE --benchmark_out_format=json)")
            t, ctx = load(one, names)
            if not t:
                sys.exit(f"{one}: no benchmark results")
            if ctx.get("paired"):
                if len(path.split(",")) > 1:
                    sys.exit(f"--run {run_arg!r}: a paired run is one file (its repetitions "
                             "are already interleaved)")
                times = t
                break
            for key, row in t.items():
                best = times.setdefault(key, {})
                for lib, ns in row.items():
                    best[lib] = min(ns, best.get(lib, ns))
        runs.append((label, times, ctx, path.split(",")[0]))

    ctx = runs[0][2]
    machine = args.machine or machine_line(runs)
    text = [f"Machine: {machine}. Measured {ctx.get('date', '?')[:10]}.", ""]
    bounds = {}
    if args.bounds:
        with open(args.bounds) as f:
            bounds = {k: v for k, v in json.load(f).items() if not k.startswith("_")}
    for label, times, run_ctx, _ in runs:
        if run_ctx.get("paired"):
            text += [paired_table(label, times, names, bounds), ""]
        else:
            text += [table(label, times, names), ""]
    md = "\n".join(text)
    if args.markdown:
        with open(args.markdown, "w") as f:
            f.write(md)
    if args.chart:
        chart(runs, names, args.chart)
    if args.readme:
        with open(args.readme) as f:
            doc = f.read()
        pattern = re.compile(re.escape(BEGIN) + ".*?" + re.escape(END), re.S)
        if not pattern.search(doc):
            sys.exit(f"{args.readme}: no {BEGIN} ... {END} section")
        doc = pattern.sub(lambda _: f"{BEGIN}\n{md}\n{END}", doc)
        with open(args.readme, "w") as f:
            f.write(doc)
    if not (args.markdown or args.chart or args.readme):
        print(md)


if __name__ == "__main__":
    main()
