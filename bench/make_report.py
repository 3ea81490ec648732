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
--bounds bench/bounds.json, each row's bound and the ratios to it. Every row
gets its figures however busy the core was: with fewer than MIN_IDLE idle
pairs a figure is over all pairs and marked, and each row says how many of
its pairs were idle. Bold marks the row's winner, this library included.
The chart has a bar for each row's out-of-line calls and, where timed, its
inline forms; the script fails rather than leave a row without either.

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

# tarn_bound is the measured bound: the kernel the library runs, called
# directly in the same loop (bench_tarn_bound.h). It is neither a peer nor a
# candidate for a row's winner.
BOUND = "tarn_bound"
# tarn_inline_bound: the same for the inline forms, their arithmetic alone as
# plain intrinsics inlined in the loop (bench_tarn_inline_bound.cpp).
INLINE_BOUND = "tarn_inline_bound"
OURS = ("tarn", "tarn_single", "tarn_inline", BOUND, INLINE_BOUND)
COLUMNS = ["tarn", "tarn_inline", "tarn_single", BOUND, INLINE_BOUND, "glm", "eigen", "cglm", "cglm_call"]
HEADINGS = {
    "tarn": "tarn", "tarn_inline": "tarn inline forms", "tarn_single": "tarn, single form in a loop",
    BOUND: "measured bound", INLINE_BOUND: "measured bound of the inline form", "glm": "GLM", "eigen": "Eigen", "cglm": "cglm inline", "cglm_call": "cglm glmc_",
}
BEGIN, END = "<!-- results:begin -->", "<!-- results:end -->"
# A sample counts as taken on an idle core when its probes ran within this
# factor of the run's 5th-percentile probe; a pair is idle when both are.
IDLE_SLACK = 1.03
INLINED_PEERS = ("glm", "eigen", "cglm")
# Fewest idle pairs (or idle samples) for a figure over those alone; with
# fewer, the figure is over all of them and marked with FALLBACK, so that no
# row is ever left without one.
MIN_IDLE = 3
FALLBACK = "†"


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
           "median of the runs given); in brackets the ratio to the fastest peer of the row; bold: the "
           "row's fastest, this library included.", ""]
    out.append("| operation | " + " | ".join(HEADINGS.get(c, c) for c in cols)
               + " | tarn / fastest peer |" + (" tarn / cglm glmc_ |" if with_call else ""))
    out.append("|---|" + "---:|" * (len(cols) + 1 + with_call))
    for key in order(times.keys(), names):
        row = times[key]
        best, r = ratios(row)
        # Bold: the row's winner, the fastest of all its libraries, this one's included.
        contenders = [lib for lib in row if lib != BOUND]
        winner = min(contenders, key=row.get) if best is not None else None
        cells = []
        for c in cols:
            if c not in row:
                cells.append("")
                continue
            text = f"{fmt_time(row[c])} ({r[c]:.2f})" if r[c] is not None else fmt_time(row[c])
            if c == winner:
                text = f"**{text}**"
            cells.append(text)
        mark = f"{r['tarn']:.2f}x" if r.get("tarn") is not None else ""
        call = f"{row['tarn'] / row['cglm_call']:.2f}x" if "tarn" in row and "cglm_call" in row else ""
        out.append(f"| {key[0]}{size_label(key[1])} | " + " | ".join(cells) + f" | {mark} |"
                   + (f" {call} |" if with_call else ""))
    return "\n".join(out)


def paired_ratio(row, a, b, idle=True):
    """Median over repetitions of a's time / b's time in the same repetition,
    over the pairs taken on an idle core (idle=True), the others (False) or
    all of them (None), and the number of pairs."""
    by_rep = {s["rep"]: s for s in row.get(b, [])}
    values = []
    for s in row.get(a, []):
        t = by_rep.get(s["rep"])
        if t is None:
            continue
        both = s["idle"] and t["idle"]
        if idle is None or both == idle:
            values.append(s["ns"] / t["ns"])
    return median(values), len(values)


class Ratio:
    """The paired ratio of a to b that a table shows: over the idle pairs
    where there were MIN_IDLE or more, otherwise over all pairs (fallback);
    the shared-core figure beside it, and how many pairs were idle."""

    def __init__(self, row, a, b):
        self.idle, self.n_idle = paired_ratio(row, a, b, True)
        self.shared, self.n_shared = paired_ratio(row, a, b, False)
        self.all, self.n_all = paired_ratio(row, a, b, None)
        self.fallback = self.n_idle < MIN_IDLE
        self.value = self.all if self.fallback else self.idle

    def text(self, with_shared=True):
        """'0.93', '0.93 (1.01)' with the shared-core figure, or '1.19†'."""
        if self.value is None:
            return ""
        if self.fallback:
            return f"{self.value:.2f}{FALLBACK}"
        text = f"{self.value:.2f}"
        if with_shared and self.n_shared >= MIN_IDLE:
            text += f" ({self.shared:.2f})"
        return text


def paired_median(samples, field="ns"):
    """Median over the idle samples (over all, if fewer than MIN_IDLE were idle)."""
    idle = [s[field] for s in samples if s["idle"]]
    return median(idle if len(idle) >= MIN_IDLE else [s[field] for s in samples])


def fastest(row, libs):
    """The fastest of libs in the row, by their paired ratios to one common
    library of the row (this one where timed): within a round a shared core
    slows every block alike, so this holds where the medians of each
    library's own idle blocks, taken in different rounds, would not."""
    present = [lib for lib in libs if lib in row]
    if not present:
        return None
    common = "tarn" if "tarn" in row else present[0]
    figures = {lib: Ratio(row, lib, common).value for lib in present}
    return min(present, key=lambda lib: (figures[lib] if figures[lib] is not None else float("inf"),
                                         paired_median(row[lib])))


def peers(row):
    return [lib for lib in row if lib not in OURS]


def inlined_peers(row):
    """The peers the inline forms are held to: the inlined libraries where the
    row has them, otherwise every peer (the C library in the tarn::cr rows,
    where no peer is inlined)."""
    present = [lib for lib in INLINED_PEERS if lib in row]
    return present or peers(row)


def winner(row, best):
    """The row's fastest library, this one's columns included: the lowest
    paired ratio to the fastest peer (which is 1 for that peer itself), ties
    going to the lower median time."""
    if best is None:
        return None
    figures = {lib: Ratio(row, lib, best).value for lib in row if lib != BOUND}
    ranked = [lib for lib in figures if figures[lib] is not None]
    return min(ranked, key=lambda lib: (figures[lib], paired_median(row[lib]))) if ranked else None


def fmt_ratio(row, a, b):
    """The ratio of a to b (see Ratio.text); empty when either is missing."""
    if a not in row or b is None or b not in row:
        return ""
    return Ratio(row, a, b).text()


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
    """The table of one paired run, and the rows that have no figure for this
    library against the fastest peer although both were timed (none, unless
    something is wrong here)."""
    cols = columns(rows)
    out = [f"**{label}** — median time per call (per whole array in the batch rows) on an idle "
           "core; in brackets the median ratio to the fastest peer of the row, paired by "
           "repetition; bold: the row's winner, this library included. Ratio columns: "
           f"idle-core pairs, and in brackets the pairs on a shared core where there were "
           f"{MIN_IDLE} or more. Where fewer than {MIN_IDLE} pairs (or blocks) were idle, a "
           f"figure is over all of them and marked {FALLBACK}; \"idle pairs\" gives how many of "
           "the row's pairs of this library and the fastest peer were idle. The modelled bound is "
           "what the library's own operation order allows on this core (see below), at the clock "
           "measured by the probe; the measured bound is the time of the kernel the library runs "
           "for the row, called directly in the same loop (no choice of kernel, no storage-mode "
           "test, no public wrapper), and that of the inline form its arithmetic alone as plain "
           "intrinsics in the loop (no barriers, no storage-mode test), each paired with the "
           "other libraries like them.",
           ""]
    heads = [HEADINGS.get(c, c) for c in cols] + ["modelled bound", "tarn / fastest peer", "idle pairs",
                                                  "inline forms / fastest inlined peer",
                                                  "tarn / cglm glmc_", "tarn / modelled bound",
                                                  "inline forms / modelled bound",
                                                  "tarn / measured bound",
                                                  "measured bound / fastest peer",
                                                  "inline forms / measured bound"]
    out.append("| operation | " + " | ".join(heads) + " |")
    out.append("|---|" + "---:|" * len(heads))
    blank = []
    for key in order(rows.keys(), names):
        row = rows[key]
        best = fastest(row, peers(row))
        top = winner(row, best)
        cells = []
        for c in cols:
            if c not in row:
                cells.append("")
                continue
            idle_blocks = sum(s["idle"] for s in row[c])
            text = fmt_time(paired_median(row[c])) + (FALLBACK if idle_blocks < MIN_IDLE else "")
            if best:
                r = Ratio(row, c, best)
                if r.value is not None:
                    text += f" ({r.text(with_shared=False)})"
            if c == top:
                text = f"**{text}**"
            cells.append(text)
        cyc = bound_cycles(bounds, key)
        ghz = paired_median(row["tarn"], "ghz_mid") if "tarn" in row else None
        over_bound = inline_over_bound = ""
        if cyc and ghz:
            cells.append(f"{fmt_time(cyc / ghz)} ({cyc:.3g} cycles)" if cyc < 100
                         else f"{fmt_time(cyc / ghz)} ({cyc:.0f} cycles)")
            for lib in ("tarn", "tarn_inline"):
                if lib in row:
                    mark = FALLBACK if sum(s["idle"] for s in row[lib]) < MIN_IDLE else ""
                    text = f"{paired_median(row[lib], 'cycles') / cyc:.2f}{mark}"
                    if lib == "tarn":
                        over_bound = text
                    else:
                        inline_over_bound = text
        else:
            cells.append("")
        main = fmt_ratio(row, "tarn", best)
        if "tarn" in row and best and not main:
            blank.append(f"{label}: {key[0]}{size_label(key[1])}")
        cells.append(main)
        if "tarn" in row and best:
            r = Ratio(row, "tarn", best)
            cells.append(f"{r.n_idle}/{r.n_all}")
        else:
            cells.append("")
        cells.append(fmt_ratio(row, "tarn_inline", fastest(row, inlined_peers(row))))
        cells.append(fmt_ratio(row, "tarn", "cglm_call"))
        cells.append(over_bound)
        cells.append(inline_over_bound)
        cells.append(fmt_ratio(row, "tarn", BOUND))
        cells.append(fmt_ratio(row, BOUND, best))
        cells.append(fmt_ratio(row, "tarn_inline", INLINE_BOUND))
        out.append(f"| {key[0]}{size_label(key[1])} | " + " | ".join(cells) + " |")
    return "\n".join(out), blank


# The chart's two forms of this library: the out-of-line calls against the
# fastest peer, and the inline forms against the fastest inlined peer (or,
# in a row without one, the fastest peer; the
# two ratio columns of the tables).
FORMS = (("tarn", "out-of-line calls", None), ("tarn_inline", "inline forms", inlined_peers))


def chart_value(times, key, lib, against, paired):
    """(ratio, fallback) of one bar, or None where the row has no such bar."""
    row = times.get(key)
    if not row or lib not in row:
        return None
    if paired:
        best = fastest(row, against(row) if against else peers(row))
        if best is None:
            return None
        r = Ratio(row, lib, best)
        return (r.value, r.fallback) if r.value is not None else None
    ref = [t for name, t in row.items() if name in (against(row) if against else peers(row))]
    return (row[lib] / min(ref), False) if ref else None


def chart(runs, names, path):
    """Draws one bar per row, flag set and form of this library that was
    timed against a peer; returns the bars drawn as (flag set, form, row,
    ratio, fallback)."""
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    from matplotlib.patches import Patch

    keys = order(set().union(*(t.keys() for _, t, _, _ in runs)), names)
    labels = [f"{op}{size_label(size)}" for op, size in keys]
    series = []
    for label, times, ctx, _ in runs:
        for lib, form, against in FORMS:
            values = [chart_value(times, k, lib, against, ctx.get("paired")) for k in keys]
            if any(v is not None for v in values):
                series.append((label, form, values))
    colours = plt.rcParams["axes.prop_cycle"].by_key()["color"]
    run_labels = [label for label, _, _, _ in runs]
    height = 0.8 / max(1, len(series))
    per_row = max(0.28, 0.12 * len(series))
    fig, ax = plt.subplots(figsize=(8, per_row * len(keys) + 1.4), dpi=80)
    drawn, legend = [], []
    # Each row's bars side by side around the row's label, without gaps
    # where a row lacks a form.
    present = [[i for i, (_, _, values) in enumerate(series) if values[j] is not None]
               for j in range(len(keys))]
    for i, (label, form, values) in enumerate(series):
        colour = colours[run_labels.index(label) % len(colours)]
        inline = form != FORMS[0][1]
        for j, v in enumerate(values):
            if v is None:
                continue
            ratio, fallback = v
            y = j + (present[j].index(i) - (len(present[j]) - 1) / 2) * height
            ax.barh(y, ratio, height=height, color=colour, alpha=0.55 if inline else 1.0,
                    hatch="////" if fallback else None, edgecolor="white" if fallback else None,
                    linewidth=0)
            ax.text(ratio, y, f" {ratio:.2f}{FALLBACK if fallback else ''}", va="center",
                    fontsize=6)
            drawn.append((label, form, labels[j], ratio, fallback))
        legend.append(Patch(facecolor=colour, alpha=0.55 if inline else 1.0, label=f"{label}, {form}"))
    if any(d[4] for d in drawn):
        legend.append(Patch(facecolor="grey", hatch="////", edgecolor="white", linewidth=0,
                            label=f"{FALLBACK} fewer than {MIN_IDLE} idle pairs: over all pairs"))
    ax.axvline(1.0, color="black", linewidth=0.8)
    ax.set_yticks(range(len(keys)))
    ax.set_yticklabels(labels, fontsize=8)
    ax.invert_yaxis()
    ax.set_xlabel("time / fastest peer's time (inline forms: fastest inlined peer); "
                  "lower is better, 1.0 = tie", fontsize=8)
    ax.legend(handles=legend, fontsize=7, loc="lower right")
    ax.grid(axis="x", linewidth=0.3)
    fig.tight_layout()
    fig.savefig(path)
    plt.close(fig)
    return drawn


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
    blank = []
    for label, times, run_ctx, _ in runs:
        if run_ctx.get("paired"):
            tab, missing = paired_table(label, times, names, bounds)
            text += [tab, ""]
            blank += missing
        else:
            text += [table(label, times, names), ""]
    # A row must never be left without its figure (or, below, its bar).
    if blank:
        sys.exit("rows without a figure for this library against the fastest peer: "
                 + ", ".join(blank))
    md = "\n".join(text)
    if args.markdown:
        with open(args.markdown, "w") as f:
            f.write(md)
    if args.chart:
        drawn = chart(runs, names, args.chart)
        expected = set()
        for label, times, run_ctx, _ in runs:
            for key, row in times.items():
                if "tarn" in row and peers(row):
                    expected.add((label, f"{key[0]}{size_label(key[1])}"))
        missing = expected - {(d[0], d[2]) for d in drawn if d[1] == FORMS[0][1]}
        if missing:
            sys.exit("rows without a bar in the chart: "
                     + ", ".join(f"{label}: {row}" for label, row in sorted(missing)))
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
