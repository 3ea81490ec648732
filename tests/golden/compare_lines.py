#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Compares two golden outputs line by line, ignoring their order.

    compare_lines.py OLD NEW

Every line of OLD must appear unchanged in NEW (as often as in OLD); lines of
NEW that OLD does not have are listed as new. Use it after adding an
operation to the table of operations: regenerate expected.txt, then check
that the only difference is the new operation's lines. Exits 1 if a line of
OLD is missing from NEW.
"""
import collections
import sys


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        old = f.read().splitlines()
    with open(argv[2], encoding="utf-8") as f:
        new = f.read().splitlines()
    left = collections.Counter(new)
    missing = []
    for line in old:
        if left[line] > 0:
            left[line] -= 1
        else:
            missing.append(line)
    added = []
    for line in new:  # what is left of NEW, in its order
        if left[line] > 0:
            left[line] -= 1
            added.append(line)
    for line in missing:
        print("missing: " + line)
    for line in added:
        print("new:     " + line)
    print(f"{len(old) - len(missing)} of {len(old)} old lines unchanged, "
          f"{len(missing)} missing or changed, {len(added)} new")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
