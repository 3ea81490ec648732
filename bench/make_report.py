#!/usr/bin/env python3
"""Turn the benchmark's JSON output into a Markdown table and a PNG chart.

    make_report.py --run="-O2=o2.json" --run="-O3 -march=native=native.json" \
        --markdown table.md --chart results.png [--readme bench/README.md]

Each --run is one flag set: a label, "=", and the --benchmark_out JSON file
(split at the last "="), or several files separated by commas: repeated runs
of the same binary, of which each case keeps its best (lowest) median. With
repetitions, the median of each case is used, otherwise the single run. Every
row gives the time of each library and its ratio to the fastest peer in that
row (the peers are every library but this one). With --readme, the text
between the results markers of that file is replaced by the table.
"""
import argparse
import json
import re
import sys

OURS = ("tarn", "tarn_single")
COLUMNS = ["tarn", "tarn_single", "glm", "eigen", "cglm", "cglm_call"]
HEADINGS = {
    "tarn": "tarn", "tarn_single": "tarn, single form in a loop", "glm": "GLM",
    "eigen": "Eigen", "cglm": "cglm inline", "cglm_call": "cglm glmc_",
}
BEGIN, END = "<!-- results:begin -->", "<!-- results:end -->"


def load(path):
    """{(op, size): {lib: ns}} and the benchmark context of one JSON file."""
    with open(path) as f:
        doc = json.load(f)
    medians, singles = {}, {}
    for b in doc["benchmarks"]:
        name = b.get("run_name", b["name"])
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


def table(label, times, names):
    cols = [c for c in COLUMNS if any(c in row for row in times.values())]
    out = [f"**{label}** — median time per call, per whole array in the batch rows (the best "
           "median of the runs given); in brackets the ratio to the fastest peer of the row.", ""]
    out.append("| operation | " + " | ".join(HEADINGS[c] for c in cols)
               + " | tarn / fastest peer | tarn / cglm glmc_ |")
    out.append("|---|" + "---:|" * (len(cols) + 2))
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
        out.append(f"| {key[0]}{size_label(key[1])} | " + " | ".join(cells) + f" | {mark} | {call} |")
    return "\n".join(out)


def chart(runs, names, path):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    keys = order(set().union(*(t.keys() for _, t, _ in runs)), names)
    labels = [f"{op}{size_label(size)}" for op, size in keys]
    fig, ax = plt.subplots(figsize=(7.5, 0.28 * len(keys) + 1.2), dpi=80)
    height = 0.8 / len(runs)
    for i, (label, times, _) in enumerate(runs):
        values = [ratios(times[k])[1].get("tarn") or 0.0 if k in times else 0.0 for k in keys]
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


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--run", action="append", metavar="LABEL=JSON", required=True)
    p.add_argument("--markdown", help="write the tables here")
    p.add_argument("--chart", help="write the PNG chart here")
    p.add_argument("--readme", help="replace the results section of this Markdown file")
    p.add_argument("--machine", default="", help="machine line printed above the tables")
    args = p.parse_args()

    names = ["mat4_mul", "mat4_inverse", "mat4_mul_vec4", "mat3_mul", "mat3_inverse",
             "mat3_mul_vec3", "normalize_vec3", "cross", "lookAt", "perspective", "arbRotate",
             "batch_transform_vec4", "batch_mul_mat4"]
    runs = []
    for run_arg in args.run:
        label, sep, path = run_arg.rpartition("=")
        if not sep or not label:
            sys.exit(f"--run {run_arg!r}: expected LABEL=JSON")
        times, ctx = {}, {}
        for one in path.split(","):
            t, ctx = load(one)
            if not t:
                sys.exit(f"{one}: no benchmark results")
            for key, row in t.items():
                best = times.setdefault(key, {})
                for lib, ns in row.items():
                    best[lib] = min(ns, best.get(lib, ns))
        runs.append((label, times, ctx))

    ctx = runs[0][2]
    machine = args.machine or f"{ctx.get('num_cpus', '?')} CPUs at {ctx.get('mhz_per_cpu', '?')} MHz"
    text = [f"Machine: {machine}. Measured {ctx.get('date', '?')[:10]}.", ""]
    for label, times, _ in runs:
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
