#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Tests of make_report.py on synthetic paired runs, and a check of a report.

    test_make_report.py                  run the tests
    test_make_report.py --check REPORT.md [--rows N]

--check fails when a row of a table in REPORT.md has no figure for this
library against the fastest peer (or, where the inline forms were timed, none
for them), or when a table has fewer than N rows.
"""
import json
import os
import random
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, HERE)
import make_report  # noqa: E402

FIGURE = re.compile(r"^\d+\.\d\d(†| \(\d+\.\d\d\))?$")


def tables(markdown):
    """[(heading cells, [row cells, ...]), ...] of the Markdown tables."""
    found, current = [], None
    for line in markdown.splitlines():
        if not line.startswith("|"):
            current = None
            continue
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if current is None:
            current = (cells, [])
            found.append(current)
        elif not set(line) <= set("|-: "):
            current[1].append(cells)
    return found


# The peers' time columns of a report.
PEERS = ("GLM", "Eigen", "cglm inline", "cglm glmc_", "libc")


def check_report(markdown, min_rows=1):
    """The problems of a report: rows left without a figure."""
    problems = []
    found = tables(markdown)
    if not found:
        return ["no table"]
    for heads, rows in found:
        if len(rows) < min_rows:
            problems.append(f"a table has {len(rows)} rows, fewer than {min_rows}")
        main = heads.index("tarn / fastest peer")
        inline = heads.index("tarn inline forms") if "tarn inline forms" in heads else None
        inline_ratio = (heads.index("inline forms / fastest inlined peer")
                        if "inline forms / fastest inlined peer" in heads else None)
        peers = [heads.index(h) for h in PEERS if h in heads]
        for cells in rows:
            # A row of this library alone (no peer has the operation) has no
            # ratio to a peer.
            if peers and not any(cells[k] for k in peers):
                continue
            figure = cells[main].rstrip("x")
            if not FIGURE.match(figure):
                problems.append(f"{cells[0]}: no figure against the fastest peer ({cells[main]!r})")
            if inline is not None and inline_ratio is not None and cells[inline]:
                if not FIGURE.match(cells[inline_ratio]):
                    problems.append(f"{cells[0]}: no figure for the inline forms "
                                    f"({cells[inline_ratio]!r})")
    return problems


# Synthetic rows: operation, size, time of each library in ns, and which
# repetitions ran on an idle core ("all", "none" or a count from the start).
LIBS = ("tarn", "tarn_inline", "glm", "eigen", "cglm", "cglm_call")


def synthetic(rows, reps=21, seed=1):
    """A paired runner's JSON document for the rows given."""
    rng = random.Random(seed)
    samples = []
    for op, size, times, idle in rows:
        for rep in range(reps):
            is_idle = idle == "all" or (isinstance(idle, int) and rep < idle)
            # A busy core: every library slower, by the same factor within a round.
            slow = 1.0 if is_idle else rng.uniform(1.2, 2.0)
            for lib, ns in times.items():
                probe = 4.0 if is_idle else 4.0 * rng.uniform(1.1, 2.0)
                samples.append({"op": op, "size": size, "lib": lib, "rep": rep,
                                "ns": ns * slow * rng.uniform(0.98, 1.02), "ghz": [3.1, 3.1],
                                "probe_cycles": [probe, probe]})
    return {"context": {"date": "2026-12-21T00:00:00", "reps": reps}, "samples": samples}


def busy_rows():
    """Eleven of twenty rows with no idle repetition at all, a few with one or two."""
    rows = []
    for i in range(20):
        times = {"tarn": 10.0 + i, "glm": 12.0 + i, "eigen": 11.0 + i, "cglm": 11.5 + i,
                 "cglm_call": 13.0 + i}
        if i % 3 == 0:
            times["tarn_inline"] = 9.0 + i
        idle = "none" if i < 11 else (1 if i < 13 else 8)
        rows.append((f"op{i:02d}", -1 if i < 16 else 1024 * (i - 15), times, idle))
    return rows


class Report(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.dir.cleanup()

    def run_report(self, doc, chart=True):
        path = os.path.join(self.dir.name, "paired.json")
        with open(path, "w") as f:
            json.dump(doc, f)
        md = os.path.join(self.dir.name, "report.md")
        args = [sys.executable, os.path.join(HERE, "make_report.py"), f"--run=busy={path}",
                "--machine", "test", "--markdown", md]
        if chart:
            args += ["--chart", os.path.join(self.dir.name, "report.png")]
        subprocess.run(args, check=True)
        with open(md) as f:
            return f.read()

    def rows_of(self, markdown):
        (heads, rows), = tables(markdown)
        return heads, {cells[0]: dict(zip(heads, cells)) for cells in rows}

    def test_busy_core_leaves_no_row_blank(self):
        markdown = self.run_report(synthetic(busy_rows()))
        self.assertEqual(check_report(markdown, min_rows=20), [])
        heads, rows = self.rows_of(markdown)
        self.assertEqual(len(rows), 20)
        # No idle pair: the figure is over all pairs and says so.
        self.assertTrue(rows["op00"]["tarn / fastest peer"].endswith("†"))
        self.assertEqual(rows["op00"]["idle pairs"], "0/21")
        self.assertEqual(rows["op11"]["idle pairs"], "1/21")
        self.assertTrue(rows["op11"]["tarn / fastest peer"].endswith("†"))
        # Eight idle pairs: the idle figure, with the shared-core one beside it.
        self.assertRegex(rows["op13"]["tarn / fastest peer"], r"^\d\.\d\d \(\d\.\d\d\)$")
        self.assertEqual(rows["op13"]["idle pairs"], "8/21")
        self.assertTrue(rows["op00"]["tarn inline forms"])
        self.assertTrue(FIGURE.match(rows["op00"]["inline forms / fastest inlined peer"]))

    def test_inline_forms_against_the_c_library_where_no_peer_is_inlined(self):
        # A tarn::cr row: this library's two columns and the C library only.
        doc = synthetic([("cr_sin_2pi", -1, {"tarn": 2.0, "tarn_inline": 1.5, "libc": 2.5}, "all")])
        markdown = self.run_report(doc)
        self.assertEqual(check_report(markdown), [])
        _, rows = self.rows_of(markdown)
        self.assertRegex(rows["cr_sin_2pi"]["inline forms / fastest inlined peer"], r"^0\.[56]\d$")
        names = []
        times, ctx = make_report.load_paired(doc, names)
        drawn = make_report.chart([("idle", times, dict(ctx, paired=True), "x")], names,
                                  os.path.join(self.dir.name, "chart.png"))
        self.assertEqual({form for _, form, _, _, _ in drawn}, {"out-of-line calls", "inline forms"})

    def test_a_row_of_this_library_alone_is_not_blank(self):
        # batch_transform_points: the batch call and its single form, no peer.
        doc = synthetic([("op00", -1, {"tarn": 2.0, "glm": 2.5}, "all"),
                         ("batch_transform_points", 1024, {"tarn": 600.0, "tarn_single": 1700.0}, "all")])
        markdown = self.run_report(doc)
        self.assertEqual(check_report(markdown), [])
        _, rows = self.rows_of(markdown)
        self.assertEqual(rows["batch_transform_points 1 K"]["tarn / fastest peer"], "")

    def test_chart_has_a_bar_for_every_row_and_form(self):
        doc = synthetic(busy_rows())
        names = []
        times, ctx = make_report.load_paired(doc, names)
        drawn = make_report.chart([("busy", times, dict(ctx, paired=True), "x")], names,
                                  os.path.join(self.dir.name, "chart.png"))
        out_of_line = {row for _, form, row, _, _ in drawn if form == "out-of-line calls"}
        inline = {row for _, form, row, _, _ in drawn if form == "inline forms"}
        labels = {f"{op}{make_report.size_label(size if size >= 0 else None)}"
                  for op, size, _, _ in busy_rows()}
        self.assertEqual(out_of_line, labels)
        self.assertEqual(inline, {f"op{i:02d}" for i in range(0, 16, 3)} | {"op18 3 K"})
        self.assertTrue(all(ratio > 0 for _, _, _, ratio, _ in drawn))
        # The bars without idle pairs are the ones marked.
        marked = {row for _, form, row, _, fallback in drawn if fallback and form == "out-of-line calls"}
        self.assertEqual(marked, {f"op{i:02d}" for i in range(13)})

    def test_figures_are_medians_of_same_round_ratios(self):
        rows = [("mix", -1, {"tarn": 8.0, "glm": 10.0, "eigen": 11.0}, 9)]
        doc = synthetic(rows, reps=21, seed=7)
        ratio = {}
        for s in doc["samples"]:
            ratio.setdefault(s["rep"], {})[s["lib"]] = s["ns"]
        idle = sorted(r["tarn"] / r["glm"] for rep, r in ratio.items() if rep < 9)
        shared = sorted(r["tarn"] / r["glm"] for rep, r in ratio.items() if rep >= 9)
        _, table = self.rows_of(self.run_report(doc, chart=False))
        self.assertEqual(table["mix"]["tarn / fastest peer"],
                         f"{idle[len(idle) // 2]:.2f} ({shared[len(shared) // 2]:.2f})")
        # With too few idle rounds, the median of all of them.
        doc = synthetic([("mix", -1, {"tarn": 8.0, "glm": 10.0}, 2)], reps=21, seed=7)
        ratio = {}
        for s in doc["samples"]:
            ratio.setdefault(s["rep"], {})[s["lib"]] = s["ns"]
        every = sorted(r["tarn"] / r["glm"] for r in ratio.values())
        _, table = self.rows_of(self.run_report(doc, chart=False))
        self.assertEqual(table["mix"]["tarn / fastest peer"], f"{every[len(every) // 2]:.2f}†")

    def test_bold_marks_the_winner(self):
        rows = [("ours_faster", -1, {"tarn": 8.0, "tarn_inline": 9.0, "glm": 10.0, "cglm": 12.0}, "all"),
                ("inline_faster", -1, {"tarn": 11.0, "tarn_inline": 7.0, "glm": 10.0}, "all"),
                ("peer_faster", -1, {"tarn": 12.0, "glm": 10.0, "cglm": 11.0}, "all"),
                ("busy_ours_faster", -1, {"tarn": 8.0, "glm": 10.0}, "none")]
        _, table = self.rows_of(self.run_report(synthetic(rows), chart=False))
        for op, expected in (("ours_faster", "tarn"), ("inline_faster", "tarn inline forms"),
                             ("peer_faster", "GLM"), ("busy_ours_faster", "tarn")):
            bold = [h for h, cell in table[op].items() if cell.startswith("**")]
            self.assertEqual(bold, [expected], op)

    def test_measured_bound_is_a_column_not_a_peer(self):
        # The bound is faster than every library: it must not become the
        # fastest peer nor the winner, and its two ratios are paired ones.
        rows = [("inv", -1, {"tarn": 10.0, "tarn_bound": 6.0, "glm": 9.0, "cglm": 12.0}, "all"),
                ("plain", -1, {"tarn": 10.0, "glm": 9.0}, "all")]
        doc = synthetic(rows, reps=21, seed=3)
        ratio = {}
        for s in doc["samples"]:
            if s["op"] == "inv":
                ratio.setdefault(s["rep"], {})[s["lib"]] = s["ns"]
        over = sorted(r["tarn"] / r["tarn_bound"] for r in ratio.values())
        under = sorted(r["tarn_bound"] / r["glm"] for r in ratio.values())
        peer = sorted(r["tarn"] / r["glm"] for r in ratio.values())
        markdown = self.run_report(doc)
        self.assertEqual(check_report(markdown), [])
        _, table = self.rows_of(markdown)
        self.assertEqual(table["inv"]["tarn / measured bound"], f"{over[len(over) // 2]:.2f}")
        self.assertEqual(table["inv"]["measured bound / fastest peer"], f"{under[len(under) // 2]:.2f}")
        self.assertEqual(table["inv"]["tarn / fastest peer"], f"{peer[len(peer) // 2]:.2f}")
        self.assertTrue(table["inv"]["GLM"].startswith("**"))
        self.assertFalse(table["inv"]["measured bound"].startswith("**"))
        self.assertEqual(table["plain"]["tarn / measured bound"], "")
        self.assertEqual(table["plain"]["measured bound"], "")

    def test_check_catches_a_blank_row(self):
        markdown = self.run_report(synthetic(busy_rows()), chart=False)
        self.assertEqual(check_report(markdown), [])
        heads, rows = tables(markdown)[0]
        main = heads.index("tarn / fastest peer")
        for blank in ("", "–"):
            doctored = markdown.replace(f"| {rows[4][main]} | {rows[4][main + 1]} |",
                                        f"| {blank} | {rows[4][main + 1]} |", 1)
            self.assertNotEqual(doctored, markdown)
            self.assertEqual(len(check_report(doctored)), 1, blank)
        self.assertTrue(check_report(markdown, min_rows=21))

    def test_report_refuses_to_leave_a_row_blank(self):
        # A fault that loses a figure must stop the script, not write the table.
        names = []
        times, _ = make_report.load_paired(synthetic(busy_rows()), names)
        original = make_report.Ratio.text
        try:
            make_report.Ratio.text = lambda self, with_shared=True: ""
            _, blank = make_report.paired_table("busy", times, names, {})
        finally:
            make_report.Ratio.text = original
        self.assertEqual(len(blank), 20)


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--check":
        if len(sys.argv) not in (3, 5) or (len(sys.argv) == 5 and sys.argv[3] != "--rows"):
            sys.exit(__doc__)
        with open(sys.argv[2]) as f:
            problems = check_report(f.read(), int(sys.argv[4]) if len(sys.argv) == 5 else 1)
        for p in problems:
            print(f"{sys.argv[2]}: {p}", file=sys.stderr)
        n = sum(len(rows) for _, rows in tables(open(sys.argv[2]).read()))
        print(f"{sys.argv[2]}: {n} rows, {len(problems)} without a figure")
        sys.exit(1 if problems else 0)
    unittest.main()


if __name__ == "__main__":
    main()
