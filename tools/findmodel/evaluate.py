"""Measures the detection model on the held-out sources and writes the
report. The trained model is measured end to end through `vantic-probe
listen` (the three verdict slots as shown); two baselines are measured in the
same run from the same listens' candidates (`vantic-probe features`), ranked
and spaced as the finder does: tree 0 alone (the base value plus tree 0's
leaf, with the product's tier thresholds) and the excess over norm
(feature 8) alone, whose strong tier is an excess of at least 3 dB over the
norm.

Detection: an injected problem has a finding among the three slots within a
sixth of an octave. False alarm: a clean take whose first slot is a
strong-tier finding.

usage: evaluate.py WORK TABLE REPORT [SECONDS]"""

import json
import math
import os
import sys

import numpy as np
import xgboost as xgb

import probe_runs
import train
import tree_table

GROUP_OF_FOCUS = {"Mix": 0, "Vocal": 1, "Guitar": 4, "Snare": 3, "Reverb": 4, "Bass": 2, "Drum Bus": 3, "Keys": 4}
GROUP_NAMES = ["Mix", "Vocal", "Bass", "Snare, Drum Bus", "Guitar, Reverb, Keys"]
STRONG = [0.0764761, 0.544685, 0.677095, 1.00898, 0.546058]
FEATURE8_STRONG_DB = 3.0
DETECT_OCTAVES = 1.0 / 6.0
SPACING_OCTAVES = 1.0 / 3.0
SHOWN = 3
TARGETS = {"narrow9": 0.90, "narrow6": 0.70}
MAX_FALSE_ALARMS = 0.10


def mix_presence(group, hz):
    return group == 0 and 2000.0 <= hz <= 6000.0


def shown(cands, key, strong):
    """The first three spots of the finder's selection with candidates ranked
    by key: [(hz, strong?)]."""
    order = sorted(range(len(cands)), key=lambda i: (-key[i], cands[i][0], cands[i][1]))
    spots = []
    for i in order:
        hz = cands[i][0]
        if any(abs(math.log2(hz / s)) < SPACING_OCTAVES for s, _ in spots):
            continue
        spots.append((hz, strong[i]))
        if len(spots) == SHOWN:
            break
    return spots


def detected(spots, injections):
    return all(any(abs(math.log2(hz / i["hz"])) <= DETECT_OCTAVES for hz, _ in spots) for i in injections)


def main():
    work, table, report = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
    seconds = int(sys.argv[4]) if len(sys.argv) > 4 else None
    with open(os.path.join(work, "manifest.json")) as f:
        manifest = json.load(f)
    items = [m for m in manifest if m["split"] == "test"]
    tree0 = tree_table.tree_zero(table)
    booster = xgb.Booster()
    booster.load_model(os.path.join(work, "model.json"))

    variants = ["narrow9", "narrow6", "broad6", "clean"]
    methods = ["model", "tree0", "feature8"]
    # tally[group][method][variant] = [hits, files]
    tally = [{m: {v: [0, 0] for v in variants} for m in methods} for _ in GROUP_NAMES]
    failed, agree, compared, gap = [], 0, 0, 0.0
    for item in items:
        group = GROUP_OF_FOCUS[item["focus"]]
        slots = probe_runs.read_listen(work, item)
        cands = probe_runs.read_features(work, item)
        if slots is None:
            failed.append(item["path"])
            continue
        X = np.array([c[2] for c in cands], dtype=np.float32).reshape(-1, tree_table.FEATURE_COUNT)
        cpp = np.array([c[3] for c in cands])
        if len(cands):
            margins = booster.predict(xgb.DMatrix(X, base_margin=train.start_margins(tree0, X)), output_margin=True)
            gap = max(gap, float(np.max(np.abs(margins - cpp))))

        found = [(s["hz"], s["strength"] == 2) for s in slots if s["valid"] and not s["infoOnly"]]
        t0 = train.start_margins(tree0, X)
        spots = {
            "model": found,
            "tree0": shown(cands, t0, [t0[i] >= STRONG[group] and not mix_presence(group, c[0])
                                       for i, c in enumerate(cands)]),
            "feature8": shown(cands, X[:, 8], [X[i, 8] >= FEATURE8_STRONG_DB and not mix_presence(group, c[0])
                                               for i, c in enumerate(cands)]),
        }
        simulated = shown(cands, cpp, [False] * len(cands))
        compared += 1
        agree += [round(h, 1) for h, _ in simulated] == [round(h, 1) for h, _ in found]

        for m in methods:
            t = tally[group][m][item["variant"]]
            t[1] += 1
            if item["variant"] == "clean":
                t[0] += bool(spots[m]) and spots[m][0][1]
            else:
                t[0] += detected(spots[m], item["injections"])

    def rate(t):
        return t[0] / t[1] if t[1] else float("nan")

    def pct(t):
        return "%d %% (%d/%d)" % (round(100 * rate(t)), t[0], t[1]) if t[1] else "n/a"

    lines = ["# Detection model: held-out figures", "",
             "Made by `tools/findmodel/rebuild.sh`, which renders the material, trains trees 1..199, "
             "writes `insights/FindModelTrees.cpp` and writes this file"
             + (" (this run: %d min %02d s wall on 8 cores)." % divmod(seconds, 60) if seconds else "."), "",
             "Held out: every fourth source of each focus (%d files: per source a clean take, a narrow resonance "
             "of +9 dB and one of +6 dB (Q 4 to 12), and a broad build-up of +6 dB (Q 0.7 to 2), at random "
             "frequencies from 50 Hz to 12 kHz). The model is measured end to end through `vantic-probe listen`; "
             "the baselines from the same listens' candidates (`vantic-probe features`), ranked and spaced as the "
             "finder ranks and spaces them. Detection: a finding among the three shown slots within a sixth of an "
             "octave of the injection. False alarm: a clean take whose first slot is a strong-tier finding "
             "(tree 0 alone with the product's thresholds, which it never reaches; feature 8 alone when the excess "
             "over norm is at least %.0f dB)." % (len(items), FEATURE8_STRONG_DB), "",
             "Targets: detection at least 90 % at +9 dB and 70 % at +6 dB, false alarms at most 10 %, "
             "and the model ahead of both baselines in every group.", "",
             "Material (`material.py`): per focus 48 sources of 30 s, each its own piece. Generated MIDI parts "
             "rendered dry by fluidsynth with the General MIDI soundfont: vocal-like lines (choir and voice "
             "patches) for Vocal, guitars, basses, snare alone (several kits), full kits for Drum Bus, keys (one or "
             "two parts), the wet-only sox reverb return of a vocal line and keys for Reverb, and for Mix a kit, "
             "bass, keys or guitar and a vocal line mixed by sox; Mix also takes excerpts of the recordings in "
             "wesnoth-music. A third of the training sources of every focus but Mix (a sixth of Mix's) are noise "
             "beds: coloured noise under gentle broad bells, its level moving, which carry the plainest rings "
             "and build-ups, among them rings sharper than Q 12 and build-ups of 9 to 18 dB. Every take gets a "
             "faint hiss. Training copies carry narrow resonances (+5 to +15 dB, Q 4 to 12) and broad build-ups "
             "(+3 to +9 dB, Q 0.7 to 2) at random frequencies, some only on and off. Labels (`train.py`): a "
             "candidate within a sixth of an octave (narrow pass) or a third (broad pass) of an injected problem "
             "of its own width is positive; a candidate of a clean take, one more than two thirds of an octave "
             "from every injection, or one near a problem of the other width only, is negative. Every fourth "
             "source is held out whole.", ""]
    lines += ["| group | method | narrow +9 dB | narrow +6 dB | broad +6 dB | false alarms |",
              "|---|---|---|---|---|---|"]
    shortfalls = []
    for g, name in enumerate(GROUP_NAMES):
        for m in methods:
            t = tally[g][m]
            label = {"model": "**trained model**", "tree0": "tree 0 alone", "feature8": "feature 8 alone"}[m]
            lines.append("| %s | %s | %s | %s | %s | %s |" % (name if m == "model" else "", label, pct(t["narrow9"]),
                                                          pct(t["narrow6"]), pct(t["broad6"]), pct(t["clean"])))
        t = tally[g]["model"]
        for v, target in TARGETS.items():
            if rate(t[v]) < target:
                shortfalls.append("%s: detection at %s is %s, under the %d %% target."
                                  % (name, v.replace("narrow", "+") + " dB", pct(t[v]), round(100 * target)))
        if rate(t["clean"]) > MAX_FALSE_ALARMS:
            shortfalls.append("%s: false alarms %s, over the 10 %% limit." % (name, pct(t["clean"])))
        for b in ("tree0", "feature8"):
            for v in ("narrow9", "narrow6", "broad6"):
                if rate(t[v]) < rate(tally[g][b][v]):
                    shortfalls.append("%s: at %s the model (%s) is behind %s (%s)."
                                      % (name, v, pct(t[v]), b.replace("tree0", "tree 0 alone").replace(
                                          "feature8", "feature 8 alone"), pct(tally[g][b][v])))
    lines += ["", "## Where targets are missed", ""]
    lines += ["- " + s for s in shortfalls] if shortfalls else ["Every target is met in every group."]
    lines += ["", "## Checks", "",
              "- Listens that failed (too little signal): %d%s" % (len(failed), (": " + ", ".join(failed)) if failed else ""),
              "- Largest gap between the product's scores (`vantic-probe features`) and xgboost's margins on the "
              "held-out candidates: %.2g" % gap,
              "- The model's three slots as `listen` shows them agree with the finder's selection re-run from the "
              "dumped candidates in %d of %d listens (the re-run leaves out the dip finder, whose dips can demote "
              "a peak)." % (agree, compared),
              ""]
    with open(report, "w") as f:
        f.write("\n".join(lines))
    print("\n".join(lines))


if __name__ == "__main__":
    main()
