#!/usr/bin/env python3
"""Applies each single-line change of mutations.txt on its own, rebuilds, runs
the tests that must catch it and reports the changes no test caught. For
people to run before a release (not part of CI): it rebuilds the tree once per
change. Every file is restored afterwards, also on Ctrl-C or a failed build.

    tests/mutations/run_mutations.py [--build build] [--only NAME...]

Exit code 0 when every mutation was caught, 1 when one survived or a file no
longer holds its line (the list needs updating), 2 on bad arguments.
"""
import argparse
import os
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def read_list(path):
    """Blocks of 'name:', 'file:', 'from:', 'to:', 'tests:' lines, blank-line separated;
    {NL} in from and to stands for a line break."""
    mutations, current = [], {}
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if line.startswith("#"):
                continue
            if not line.strip():
                if current:
                    mutations.append(current)
                current = {}
                continue
            key, sep, value = line.partition(":")
            if not sep or key not in ("name", "file", "from", "to", "tests"):
                sys.exit(f"{path}:{number}: expected name:, file:, from:, to: or tests:")
            value = value[1:] if value.startswith(" ") else value
            current[key] = value.replace("{NL}", "\n") if key in ("from", "to") else value
            current.setdefault("line", number)
    if current:
        mutations.append(current)
    for m in mutations:
        missing = [k for k in ("name", "file", "from", "to", "tests") if k not in m]
        if missing:
            sys.exit(f"{path}:{m['line']}: {m.get('name', '?')} lacks {', '.join(missing)}")
    return mutations


def run(command, cwd):
    return subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build", help="build directory (default build)")
    parser.add_argument("--only", nargs="*", help="names of the mutations to run")
    args = parser.parse_args()
    build = os.path.join(ROOT, args.build)
    if not os.path.isdir(build):
        print(f"{build}: no such build directory; run cmake --preset default first")
        return 2
    mutations = read_list(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                       "mutations.txt"))
    if args.only:
        mutations = [m for m in mutations if m["name"] in args.only]
    xvfb = open(os.path.join(ROOT, "cmake", "xvfb_args")).read().strip()
    if run(["cmake", "--build", build, "-j", "8"], ROOT).returncode != 0:
        print("the unchanged tree does not build; nothing was mutated")
        return 1
    results = []
    for m in mutations:
        path = os.path.join(ROOT, m["file"])
        with open(path, encoding="utf-8") as f:
            original = f.read()
        if original.count(m["from"]) != 1:
            results.append((m, "STALE", "the line is not in the file exactly once"))
            continue
        started = time.time()
        try:
            with open(path, "w", encoding="utf-8") as f:
                f.write(original.replace(m["from"], m["to"]))
            built = run(["cmake", "--build", build, "-j", "8"], ROOT)
            if built.returncode != 0:
                results.append((m, "NO BUILD", built.stdout[-400:]))
                continue
            tested = run(["xvfb-run", "-a", "-s", xvfb, "ctest", "-j", "8", "-R", m["tests"]],
                         build)
            ran = "No tests were found" not in tested.stdout
            caught = tested.returncode != 0 and ran
            failed = [l.strip() for l in tested.stdout.splitlines() if "(Failed)" in l]
            verdict = "caught" if caught else ("NO TESTS" if not ran else "SURVIVED")
            results.append((m, verdict, f"{time.time() - started:.0f} s; " +
                            (failed[0] if failed else "")))
        finally:
            with open(path, "w", encoding="utf-8") as f:
                f.write(original)
        print(f"{results[-1][1]:9} {m['name']}", flush=True)
    run(["cmake", "--build", build, "-j", "8"], ROOT)  # back to the unchanged tree

    print("\nmutation report")
    width = max((len(m["name"]) for m, _, _ in results), default=4)
    for m, verdict, note in results:
        print(f"  {verdict:9} {m['name']:{width}}  {note[:120]}")
    survivors = [m for m, verdict, _ in results if verdict != "caught"]
    print(f"{len(results) - len(survivors)} of {len(results)} caught")
    return 1 if survivors else 0


if __name__ == "__main__":
    sys.exit(main())
