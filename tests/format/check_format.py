#!/usr/bin/env python3
"""Checks that the C++ sources follow .clang-format.

usage: check_format.py CLANG_FORMAT ROOT
Reads every .h and .cpp under src, tests, tools and bench of ROOT, and lists
the files clang-format would change (run `clang-format -i FILE` to fix one).
"""
import pathlib
import subprocess
import sys


def main() -> int:
    tool, root = sys.argv[1], pathlib.Path(sys.argv[2])
    files = sorted(str(p) for folder in ("src", "tests", "tools", "bench")
                   for p in (root / folder).rglob("*") if p.suffix in (".h", ".cpp"))
    wrong = []
    for start in range(0, len(files), 100):
        batch = files[start:start + 100]
        run = subprocess.run([tool, "--dry-run", "--Werror", *batch],
                             capture_output=True, text=True)
        if run.returncode != 0:
            wrong += sorted({line.split(":", 1)[0] for line in run.stderr.splitlines()
                             if ": error:" in line})
    for path in wrong:
        print(f"{pathlib.Path(path).relative_to(root)}: not formatted (clang-format -i)")
    print(f"{len(files)} files read, {len(wrong)} not formatted")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
