"""Measures the detection model on the held-out sources and writes the
report. The trained model is measured end to end through `vantic-probe
listen` (the three verdict slots as shown); each listen also dumps every
candidate of the peak finder with the model's inputs, from which three
baselines are measured on the same listens, ranked and spaced as the finder
does: tree 0 alone (the base value plus tree 0's leaf, with the product's
tier thresholds), the excess over norm (feature 8) alone, whose strong tier
is an excess of at least 3 dB over the norm, and the previous tree table
(the one this pipeline replaced), with the product's thresholds.

Detection: an injected problem has a finding among the three slots within a
sixth of an octave. False alarm: a clean take whose first slot is a
strong-tier finding. Each strong first slot on a clean take is checked
against the take's own long-term spectrum: it is a confirmed real peak when
the spectrum stands at least 3 dB above its smoothed trend there and the
proposed cut lowers that excess by at least 1 dB without digging below the
trend. Last, a table trained on the held-out listens themselves shows
roughly what any table of this format could make of them.

usage: evaluate.py WORK TABLE REPORT [SECONDS]"""

import json
import math
import os
import sys
import wave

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
TARGETS = {"narrow9": 0.90, "narrow6": 0.70, "broad6": 0.60}
MAX_FALSE_ALARMS = 0.10
Z90 = 1.6448536
BANDS = [("below 250 Hz", 0, 250), ("250 Hz to 2 kHz", 250, 2000), ("above 2 kHz", 2000, 1e9)]
VARIANTS = ["narrow9", "narrow6", "broad6", "clean"]
COLUMN = {"narrow9": "ring +9 dB", "narrow6": "ring +6 dB", "broad6": "build-up +6 dB", "clean": "false alarms"}
METHODS = ["model", "previous", "tree0", "feature8"]
METHOD_NAMES = {"model": "**trained model**", "previous": "previous table", "tree0": "tree 0 alone",
                "feature8": "feature 8 alone"}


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


def wilson(hits, n):
    """The 90 % Wilson score interval of a proportion."""
    if n == 0:
        return float("nan"), float("nan")
    p = hits / n
    centre = (p + Z90 * Z90 / (2 * n)) / (1 + Z90 * Z90 / n)
    half = Z90 * math.sqrt(p * (1 - p) / n + Z90 * Z90 / (4 * n * n)) / (1 + Z90 * Z90 / n)
    return max(0.0, centre - half), min(1.0, centre + half)


# ------------------------------------------------- confirming real peaks

def spectrum(path):
    """The take's long-term spectrum on a 1/24-octave grid from 30 Hz:
    (hz, dB), from Hann-windowed 8192-point transforms, half overlapped."""
    with wave.open(path, "rb") as w:
        rate = w.getframerate()
        x = np.frombuffer(w.readframes(w.getnframes()), dtype=np.int16).reshape(-1, w.getnchannels())
    x = x.astype(np.float64).mean(axis=1)
    n = 8192
    window = np.hanning(n)
    frames = [x[s:s + n] * window for s in range(0, len(x) - n, n // 2)]
    power = np.mean(np.abs(np.fft.rfft(np.array(frames), axis=1)) ** 2, axis=0)
    bins = np.fft.rfftfreq(n, 1.0 / rate)
    hz = 30.0 * 2.0 ** (np.arange(0, 24 * math.log2(min(20000.0, rate / 2) / 30.0)) / 24.0)
    level = []
    for f in hz:
        lo, hi = f * 2 ** (-1 / 48), f * 2 ** (1 / 48)
        sel = (bins >= lo) & (bins < hi)
        p = power[sel].mean() if sel.any() else np.interp(f, bins, power)
        level.append(10 * math.log10(p + 1e-12))
    return hz, np.array(level)


def excess(level, i, broad):
    w, e, h = (36, 11, 4) if broad else (12, 3, 0)
    js = [j for j in range(max(0, i - w), min(i + w, len(level) - 1) + 1) if abs(j - i) > e]
    if len(js) < 4:
        return -100.0
    xs = np.array(js, dtype=float) - i
    slope, intercept = np.polyfit(xs, level[js], 1)
    centre = level[max(0, i - h):min(i + h, len(level) - 1) + 1].mean()
    return float(centre - intercept)


def bell_db(hz, f0, q, gain_db):
    """The magnitude in dB of a peaking bell (the usual biquad shape), at 48 kHz."""
    a = 10 ** (gain_db / 40)
    w0 = 2 * math.pi * f0 / 48000.0
    alpha = math.sin(w0) / (2 * q)
    b = np.array([1 + alpha * a, -2 * math.cos(w0), 1 - alpha * a])
    den = np.array([1 + alpha / a, -2 * math.cos(w0), 1 - alpha / a])
    z = np.exp(-1j * 2 * math.pi * hz / 48000.0)
    h = (b[0] + b[1] * z + b[2] * z * z) / (den[0] + den[1] * z + den[2] * z * z)
    return 20 * np.log10(np.abs(h))


def confirmed(path, slot):
    """Whether a finding on a clean take marks a peak the take really has."""
    hz, level = spectrum(path)
    i = int(np.argmin(np.abs(np.log2(hz / slot["hz"]))))
    broad = slot["q"] < 3
    before = excess(level, i, broad)
    after = excess(level + bell_db(hz, slot["hz"], slot["q"], slot["gainDb"]), i, broad)
    return before >= 3.0 and before - after >= 1.0 and after >= -1.0, before, after


QUIET_DB = 40.0
_spectra = {}


def quiet_at(clean_path, hz):
    """Whether the clean take's long-term level at a frequency is more than
    QUIET_DB below its loudest band: a bell there has next to nothing to
    boost."""
    if clean_path not in _spectra:
        _spectra[clean_path] = spectrum(clean_path)
    grid, level = _spectra[clean_path]
    i = int(np.argmin(np.abs(np.log2(grid / hz))))
    return bool(level[i] < np.max(level) - QUIET_DB)


def memorised(work, items, tree0):
    """Detection and false alarms of a table trained by the same recipe on
    these listens themselves: not a measurement but a practical ceiling on
    what trees of this format over the finder's candidates and inputs can
    reach here. The
    trees fit as closely as the format lets them: no monotone constraint, and
    three times the learning rate."""
    params = {k: v for k, v in train.PARAMS.items() if k != "monotone_constraints"}
    params["eta"] = 0.3
    booster = train.fit(work, items, tree0, verbose=False, params=params)[0]
    tally = [{v: [0, 0] for v in VARIANTS} for _ in GROUP_NAMES]
    for item in items:
        if probe_runs.read_listen(work, item) is None:
            continue
        group = GROUP_OF_FOCUS[item["focus"]]
        cands = probe_runs.read_features(work, item)
        X = np.array([c[2] for c in cands], dtype=np.float32).reshape(-1, tree_table.FEATURE_COUNT)
        margins = booster.predict(xgb.DMatrix(X, base_margin=train.start_margins(tree0, X)),
                                  output_margin=True) if len(cands) else []
        spots = shown(cands, margins, [margins[i] >= STRONG[group] and not mix_presence(group, c[0])
                                       for i, c in enumerate(cands)])
        t = tally[group][item["variant"]]
        t[1] += 1
        t[0] += (bool(spots) and spots[0][1]) if item["variant"] == "clean" else detected(spots, item["injections"])
    return tally


def load_trees(path):
    nodes, starts = tree_table.read_table(path)
    return [nodes[starts[t]:starts[t + 1]] for t in range(tree_table.TREE_COUNT)]


def main():
    work, table, report = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
    seconds = int(sys.argv[4]) if len(sys.argv) > 4 else None
    with open(os.path.join(work, "manifest.json")) as f:
        manifest = json.load(f)
    items = [m for m in manifest if m["split"] == "test"]
    tree0 = tree_table.tree_zero(table)
    trees = load_trees(table)
    previous_path = os.path.join(work, "previous-table.cpp")
    previous = load_trees(previous_path) if os.path.exists(previous_path) else None
    methods = [m for m in METHODS if m != "previous" or previous is not None]
    booster = xgb.Booster()
    booster.load_model(os.path.join(work, "model.json"))

    tally = [{m: {v: [0, 0] for v in VARIANTS} for m in methods} for _ in GROUP_NAMES]
    bands = [[{v: [0, 0] for v in VARIANTS[:3]} for _ in BANDS] for _ in GROUP_NAMES]
    # The candidate ceiling: an injection with any candidate of the finder
    # within a sixth of an octave, before the model ranks them.
    ceiling = [[{v: [0, 0] for v in VARIANTS[:3]} for _ in BANDS] for _ in GROUP_NAMES]
    # Injections without a candidate: [all, those where the clean take is
    # more than QUIET_DB below its loudest band, with nothing there to ring].
    uncovered = [[0, 0] for _ in GROUP_NAMES]
    misses = [[] for _ in GROUP_NAMES]
    alarms = [[0, 0] for _ in GROUP_NAMES]   # strong first slots on clean takes: [all, confirmed real peaks]
    alarm_notes = []
    sources = [set() for _ in GROUP_NAMES]
    failed, agree, compared, gap, walk_gap = [], 0, 0, 0.0, 0.0
    for item in items:
        group = GROUP_OF_FOCUS[item["focus"]]
        slots = probe_runs.read_listen(work, item)
        cands = probe_runs.read_features(work, item)
        if slots is None:
            failed.append(item["path"])
            continue
        sources[group].add(item["source"])
        X = np.array([c[2] for c in cands], dtype=np.float32).reshape(-1, tree_table.FEATURE_COUNT)
        cpp = np.array([c[3] for c in cands])
        t0 = train.start_margins(tree0, X)
        if len(cands):
            margins = booster.predict(xgb.DMatrix(X, base_margin=t0), output_margin=True)
            gap = max(gap, float(np.max(np.abs(margins - cpp))))
            walk_gap = max(walk_gap, float(np.max(np.abs(tree_table.scores(trees, X) - cpp))))

        shown_slots = [s for s in slots if s["valid"] and not s["infoOnly"]]
        found = [(s["hz"], s["strength"] == 2) for s in shown_slots]

        def tiers(score):
            return [score[i] >= STRONG[group] and not mix_presence(group, c[0]) for i, c in enumerate(cands)]

        spots = {
            "model": found,
            "tree0": shown(cands, t0, tiers(t0)),
            "feature8": shown(cands, X[:, 8], [X[i, 8] >= FEATURE8_STRONG_DB and not mix_presence(group, c[0])
                                               for i, c in enumerate(cands)]),
        }
        if previous is not None:
            old = tree_table.scores(previous, X)
            spots["previous"] = shown(cands, old, tiers(old))
        simulated = shown(cands, cpp, [False] * len(cands))
        compared += 1
        agree += [round(h, 1) for h, _ in simulated] == [round(h, 1) for h, _ in found]

        variant = item["variant"]
        for m in methods:
            t = tally[group][m][variant]
            t[1] += 1
            if variant == "clean":
                t[0] += bool(spots[m]) and spots[m][0][1]
            else:
                t[0] += detected(spots[m], item["injections"])
        if variant == "clean":
            if found and found[0][1]:
                real, before, after = confirmed(os.path.join(work, item["path"]), shown_slots[0])
                alarms[group][0] += 1
                alarms[group][1] += real
                alarm_notes.append("%s (%s) %s at %.0f Hz: excess over the smoothed spectrum %.1f dB, %.1f dB "
                                   "after the proposed cut of %.1f dB%s"
                                   % (item["source"], item["focus"], "broad" if shown_slots[0]["q"] < 3 else "narrow",
                                      shown_slots[0]["hz"], before, after, shown_slots[0]["gainDb"],
                                      ": a real peak" if real else ""))
        else:
            hz = item["injections"][0]["hz"]
            b = next(k for k, (_, lo, hi) in enumerate(BANDS) if lo <= hz < hi)
            bands[group][b][variant][1] += 1
            hit = detected(found, item["injections"])
            bands[group][b][variant][0] += hit
            ceiling[group][b][variant][1] += 1
            covered = detected([(c[0], False) for c in cands], item["injections"])
            ceiling[group][b][variant][0] += covered
            if not covered:
                uncovered[group][0] += 1
                uncovered[group][1] += quiet_at(os.path.join(work, item["path"].rsplit(".", 2)[0] + ".clean.wav"),
                                                item["injections"][0]["hz"])
            if not hit:
                misses[group].append((VARIANTS.index(variant), -item["injections"][0]["gainDb"], item, found))

    def rate(t):
        return t[0] / t[1] if t[1] else float("nan")

    def pct(t):
        if not t[1]:
            return "n/a"
        lo, hi = wilson(*t)
        return "%d %% (%d/%d; %d–%d)" % (round(100 * rate(t)), t[0], t[1], round(100 * lo), round(100 * hi))

    test_sources = sum(len(s) for s in sources)
    lines = ["# Detection model: held-out figures", "",
             "Made by `tools/findmodel/rebuild.sh`, which renders the material, trains trees 1..199, "
             "writes `insights/FindModelTrees.cpp` and writes this file"
             + (" (this run: %d min %02d s wall on 8 cores shared with other work)." % divmod(seconds, 60)
                if seconds else "."), "",
             "Held out: %d whole sources (%d files): per source a clean take, a narrow resonance of +9 dB and one "
             "of +6 dB (Q 4 to 12), and a broad build-up of +6 dB (Q 0.7 to 2), at random frequencies from 50 Hz "
             "to 12 kHz. Whole mixes are excerpts of %d recorded tracks no training take comes from, finished at "
             "peak levels from -12 to -0.5 dBFS, some through a limiter driven 3 to 10 dB; Snare and Drum Bus "
             "are grooves of real recorded hits from three drum kits that no training take uses. The model is "
             "measured end to end through `vantic-probe listen`; the baselines from the candidates each listen "
             "dumps, ranked and spaced as the finder ranks and spaces them. Detection: a finding among the three "
             "shown slots within a sixth of an octave of the injection. False alarm: a clean take whose first "
             "slot is a strong-tier finding (tree 0 alone with the product's thresholds, which it never reaches; "
             "feature 8 alone when the excess over norm is at least %.0f dB; the previous table with the "
             "product's thresholds). Each figure: the rate, the count, and its 90 %% interval (Wilson)."
             % (test_sources, len(items), len(sources[0]), FEATURE8_STRONG_DB), "",
             "Targets: detection at least 90 % for the +9 dB ring, 70 % for the +6 dB ring and 60 % for the "
             "build-up, false alarms at most 10 %, and the model ahead of both baselines in every group.", "",
             "Material (`material.py`, `recordings.py`, `drums.py`): whole mixes are 22 s excerpts of the tracks "
             "of a minute or more in the game-music packages (wesnoth-music, warzone2100-music, supertux-data, "
             "xmoto-data, openclonk-data, lincity-ng-data, flare-game, megaglest-data, extremetuxracer-data, "
             "frozen-bubble-data; neverball-data, boswars-data and pingus-data hold no recorded track that long, or only tracker modules; a third of the tracks held out whole, three excerpts of each of the others), finished at several levels and some "
             "through a limiter, plus some generated mixes and noise beds for training. Snare and Drum Bus takes "
             "are sequenced from the recorded hits of hydrogen-drumkits and sonic-pi-samples (three kits held "
             "out whole). Vocal, Guitar, Bass, Keys and Reverb are generated MIDI parts rendered dry by "
             "fluidsynth with the FluidR3 or the MuseScore General soundfont (the Reverb focus a sox reverb's "
             "wet return). A quarter of the training sources of those foci are noise beds carrying the plainest "
             "rings and build-ups. Training copies carry narrow resonances (+5 to +15 dB, Q 4 to 12) and broad "
             "build-ups (+3 to +9 dB, Q 0.7 to 2), half of them at random frequencies and half where they "
             "typically arise for the focus (the vocal range, a kick's low end, a cymbal's top), some only on and "
             "off; every training source also has a copy with a moderate ring (+4 to +9 dB) and one with a moderate "
             "build-up (+3 to +8 dB), and recordings and played parts a second moderate ring. Labels (`train.py`): a candidate within "
             "a sixth of an octave (narrow pass) or a third (broad pass) of an injected problem of its own width "
             "is positive; a candidate of a clean take, one more than two thirds of an octave from every "
             "injection, or one near a problem of the other width only, is negative. A clean take's candidates "
             "are negatives whatever the take's own resonances: the model is asked to stay quiet on finished "
             "music, and weighs them more (recordings most, and most of all those tree 0 alone ranks highest). "
             "Positives of a moderate problem (+9 dB or less, every build-up among them) weigh %.1f times. "
             "Training (`train.py`, xgboost, logistic loss from the margin of the base value plus tree 0): 199 "
             "trees of depth 4 at a learning rate of %.2g, each bound never to score a candidate lower for a "
             "larger excess (robust, median, largest, whole-listen, over the norm), all else equal."
             % (train.MODERATE_WEIGHT, train.PARAMS["eta"]),
             ""]
    lines += ["| group | method | ring +9 dB | ring +6 dB | build-up +6 dB | false alarms |",
              "|---|---|---|---|---|---|"]
    shortfalls, behind_previous = [], []
    for g, name in enumerate(GROUP_NAMES):
        for m in methods:
            t = tally[g][m]
            lines.append("| %s | %s | %s | %s | %s | %s |" % (name if m == "model" else "", METHOD_NAMES[m],
                                                          pct(t["narrow9"]), pct(t["narrow6"]), pct(t["broad6"]),
                                                          pct(t["clean"])))
        t = tally[g]["model"]
        for v, target in TARGETS.items():
            if rate(t[v]) < target:
                shortfalls.append("%s: %s detected %s, under the %d %% target."
                                  % (name, COLUMN[v], pct(t[v]), round(100 * target)))
        if rate(t["clean"]) > MAX_FALSE_ALARMS:
            shortfalls.append("%s: false alarms %s, over the 10 %% limit." % (name, pct(t["clean"])))
        for b in ("tree0", "feature8"):
            for v in VARIANTS[:3]:
                if rate(t[v]) <= rate(tally[g][b][v]):
                    shortfalls.append("%s: for the %s the model (%s) is not ahead of %s (%s)."
                                      % (name, COLUMN[v], pct(t[v]), METHOD_NAMES[b], pct(tally[g][b][v])))
        if previous is not None:
            p = tally[g]["previous"]
            for v in VARIANTS[:3]:
                if rate(t[v]) < rate(p[v]):
                    behind_previous.append("%s, %s: %s against %s" % (name, COLUMN[v], pct(t[v]), pct(p[v])))
            if rate(t["clean"]) > rate(p["clean"]):
                behind_previous.append("%s, false alarms: %s against %s" % (name, pct(t["clean"]), pct(p["clean"])))

    lines += ["", "## False alarms on clean takes, with and without confirmed real peaks", "",
              "| group | strong first slots | confirmed real peaks | false alarms without them |", "|---|---|---|---|"]
    for g, name in enumerate(GROUP_NAMES):
        n = tally[g]["model"]["clean"][1]
        lines.append("| %s | %s | %d | %s |" % (name, pct([alarms[g][0], n]), alarms[g][1],
                                                  pct([alarms[g][0] - alarms[g][1], n])))
    lines += ["", "Each strong first slot on a clean take, checked on the take's long-term spectrum (1/24 octave; "
              "the excess over the trend as the finder measures it, before and after the proposed cut):", ""]
    lines += ["- " + a for a in alarm_notes] if alarm_notes else ["- none"]

    lines += ["", "## Detection by frequency band (trained model)", "",
              "| group | band | ring +9 dB | ring +6 dB | build-up +6 dB |", "|---|---|---|---|---|"]
    for g, name in enumerate(GROUP_NAMES):
        for b, (band, _, _) in enumerate(BANDS):
            t = bands[g][b]
            lines.append("| %s | %s | %s | %s | %s |" % (name if b == 0 else "", band, pct(t["narrow9"]),
                                                         pct(t["narrow6"]), pct(t["broad6"])))

    lines += ["", "## Candidate ceiling", "",
              "An injection the finder offers no candidate for, within a sixth of an octave, cannot be found by "
              "any model: its share bounds every table. Each cell: the share of held-out injections with such a "
              "candidate, and beside it the trained model's detection on the same listens.", "",
              "| group | band | ring +9 dB | ring +6 dB | build-up +6 dB |", "|---|---|---|---|---|"]

    def summed(cells):
        return {v: [sum(c[v][0] for c in cells), sum(c[v][1] for c in cells)] for v in VARIANTS[:3]}

    def ceiling_row(name, band, c, d):
        return "| %s | %s | %s | %s | %s |" % (name, band, *("%s; model %s" % (pct(c[v]), pct(d[v]))
                                                              for v in VARIANTS[:3]))
    for g, name in enumerate(GROUP_NAMES):
        lines.append(ceiling_row(name, "all", summed(ceiling[g]), summed(bands[g])))
        for b, (band, _, _) in enumerate(BANDS):
            lines.append(ceiling_row("", band, ceiling[g][b], bands[g][b]))
    lines.append(ceiling_row("every group", "all", summed([c for g in ceiling for c in g]),
                             summed([c for g in bands for c in g])))
    lines += ["", "Injections the finder offers no candidate for, and how many of them sit where the clean take is "
              "more than %.0f dB below its loudest band (1/24 octave, long-term), with next to nothing for the bell "
              "to boost:" % QUIET_DB, ""]
    lines += ["- %s: %d of %d injections without a candidate, %d of them where the take is that quiet"
              % (name, uncovered[g][0], sum(summed(ceiling[g])[v][1] for v in VARIANTS[:3]), uncovered[g][1])
              for g, name in enumerate(GROUP_NAMES)]

    bound = memorised(work, items, tree0)
    lines += ["", "## What any table could reach on these listens", "",
              "The same recipe trained on the held-out listens themselves (their own labels, every candidate "
              "seen, no monotone constraint, learning rate 0.3) and measured on them: not a measurement of the "
              "model but a practical ceiling on what 200 trees of depth 4 can make of the finder's candidates "
              "and 20 inputs here, where a take's own peaks look like the injected ones and the candidate "
              "ceiling (above) caps every cell.", "",
              "| group | ring +9 dB | ring +6 dB | build-up +6 dB | false alarms |", "|---|---|---|---|---|"]
    lines += ["| %s | %s | %s | %s | %s |" % (name, *(pct(bound[g][v]) for v in VARIANTS))
              for g, name in enumerate(GROUP_NAMES)]

    lines += ["", "## Five worst misses per group (trained model)", "",
              "The largest injections not found, with what the three slots showed instead.", ""]
    for g, name in enumerate(GROUP_NAMES):
        worst = sorted(misses[g], key=lambda m: (m[0], m[1], m[2]["path"]))[:5]
        lines.append("- %s: " % name + ("; ".join(
            "%s at %.0f Hz (Q %.1f) in %s, shown %s" % (
                COLUMN[m[2]["variant"]], m[2]["injections"][0]["hz"], m[2]["injections"][0]["q"],
                m[2]["source"], ", ".join("%.0f Hz" % h for h, _ in m[3]) or "nothing")
            for m in worst) if worst else "none"))

    lines += ["", "## Where targets are missed", ""]
    lines += ["- " + s for s in shortfalls] if shortfalls else ["Every target is met in every group."]
    if previous is not None:
        lines += ["", "## Against the previous table", ""]
        lines += (["Where the trained model is behind the table it replaced, on these held-out listens:", ""]
                  + ["- " + s for s in behind_previous]) if behind_previous else [
            "The trained model is at least as good as the table it replaced in every group and column."]
    lines += ["", "## Checks", "",
              "- Listens that failed (too little signal): %d%s" % (len(failed), (": " + ", ".join(failed)) if failed else ""),
              "- Largest gap between the product's scores (dumped by `vantic-probe listen`) and xgboost's margins "
              "on the held-out candidates: %.2g; and the table walked as the product walks it: %.2g" % (gap, walk_gap),
              "- The model's three slots as `listen` shows them agree with the finder's selection re-run from the "
              "dumped candidates in %d of %d listens (the re-run leaves out the dip finder, whose dips can demote "
              "a peak)." % (agree, compared),
              ""]
    with open(report, "w") as f:
        f.write("\n".join(lines))
    print("\n".join(lines))


if __name__ == "__main__":
    main()
