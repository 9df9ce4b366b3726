"""Runs vantic-probe over the material, six at a time: `features` (every
candidate of the peak finder with the model's inputs) or `listen` (the three
verdict slots as the product shows them, and from the same listen every
candidate, so that one listen gives both). Each file's output is kept beside
the material as FILE.features.tsv and FILE.listen.json; a file whose listen
fails is kept as an empty output and reported.

usage: probe_runs.py PROBE WORK features|listen train|test|all"""

import concurrent.futures
import json
import os
import subprocess
import sys

JOBS = 6


def output_path(work, item, command):
    suffix = ".features.tsv" if command == "features" else ".listen.json"
    return os.path.join(work, item["path"]) + suffix


def run_one(probe, work, item, command):
    out = output_path(work, item, command)
    cmd = [probe, command, os.path.join(work, item["path"]), "--focus", item["focus"]]
    if command == "listen":
        cmd += ["--candidates", output_path(work, item, "features")]
    r = subprocess.run(["nice", "-n", "10"] + cmd, capture_output=True, text=True)
    with open(out, "w") as f:
        f.write(r.stdout if r.returncode == 0 else "")
    return r.returncode, item["path"], r.stderr.strip()


def run_all(probe, work, items, command):
    failed = []
    with concurrent.futures.ThreadPoolExecutor(JOBS) as pool:
        for status, path, err in pool.map(lambda it: run_one(probe, work, it, command), items):
            if status != 0:
                failed.append((path, err))
    for path, err in failed:
        print("  no listen: %s: %s" % (path, err), file=sys.stderr)
    return failed


def read_features(work, item):
    """The candidates of one file: a list of (hz, broad, 20 features, score)."""
    rows = []
    if not os.path.exists(output_path(work, item, "features")):
        return rows
    with open(output_path(work, item, "features")) as f:
        lines = f.read().splitlines()
    for line in lines[1:]:
        cells = line.split("\t")
        rows.append((float(cells[0]), cells[1] == "broad", [float(c) for c in cells[2:22]], float(cells[22])))
    return rows


def read_listen(work, item):
    """The three slots of one file's listen, or None when the listen failed."""
    with open(output_path(work, item, "listen")) as f:
        text = f.read()
    return json.loads(text)["verdicts"] if text.strip() else None


def main():
    probe, work, command, split = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3], sys.argv[4]
    with open(os.path.join(work, "manifest.json")) as f:
        items = [m for m in json.load(f) if split == "all" or m["split"] == split]
    failed = run_all(probe, work, items, command)
    print("%s on %d %s files, %d without a listen" % (command, len(items), split, len(failed)))


if __name__ == "__main__":
    main()
