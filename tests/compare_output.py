#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# compare_output.py EXPECTED PROGRAM [ARG...]: runs PROGRAM, then requires
# exit status 0 and standard output byte-identical to the file EXPECTED (the
# Meson build's counterpart of compare_output.cmake). Shows a diff otherwise.
import difflib
import subprocess
import sys


def main():
    expected_path, command = sys.argv[1], sys.argv[2:]
    run = subprocess.run(command, stdout=subprocess.PIPE)
    if run.returncode != 0:
        print(f"{' '.join(command)} exited with {run.returncode}, expected 0", file=sys.stderr)
        return 1
    with open(expected_path, "rb") as f:
        expected = f.read()
    if run.stdout == expected:
        return 0
    diff = difflib.unified_diff(expected.decode(errors="replace").splitlines(True),
                                run.stdout.decode(errors="replace").splitlines(True),
                                expected_path, "actual output")
    sys.stderr.writelines(diff)
    print(f"output of {command[0]} differs from {expected_path}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
