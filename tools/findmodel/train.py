"""Trains trees 1..199 of the peak finder's model: gradient boosting on
logistic loss (xgboost), each candidate starting from the margin the product
gives it before those trees (the base value plus tree 0's leaf). Candidates
of the training sources only. A candidate within a sixth of an octave (narrow
pass) or a third (broad pass) of an injected problem of its own width (a
resonance for the narrow pass, a build-up for the broad one) is positive.
Negative: a candidate of a clean take, one more than two thirds of an octave
from every injection, and one that lies as near to a problem of the other
width only: its cut would have the wrong shape, and the other pass proposes
the right one at the same place. Anything else is left out.

Clean takes are weighed more than one candidate each: a strong finding on a
clean take is the false alarm a user meets first, and a recording's own
peaks (the hard negatives of loud real music) weigh most, the more so the
higher tree 0 alone would rank them.

usage: train.py WORK TABLE   (writes WORK/model.json)"""

import json
import math
import os
import sys

import numpy as np
import xgboost as xgb

import probe_runs
import tree_table

ROUNDS = 199
# Trees 1..199 never score a candidate lower for standing further above its
# surroundings: the score rises (or stays) with the robust, median, largest
# and whole-listen excess, the excess over the norm and their broad-pass
# copies, all else equal. Recorded music has steady peaks of its own that the
# clean takes teach the trees to pass over; without this, a cleaner peak than
# any seen in training could fall into a leaf that learned to stay quiet.
MONOTONE = (1, 1, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0)
PARAMS = {
    "objective": "binary:logistic",
    "eta": 0.1,
    "monotone_constraints": "(" + ",".join(str(m) for m in MONOTONE) + ")",
    "max_depth": 4,
    "min_child_weight": 1.0,
    "lambda": 1.0,
    "max_delta_step": 9.9,
    "tree_method": "exact",
    "subsample": 1.0,
    "colsample_bytree": 1.0,
    "seed": 0,
    "nthread": 6,
}
# Sample weights of negatives from clean takes: recorded music (whole mixes,
# real drum kits) and everything else; a clean candidate that tree 0 alone
# scores above the weakest strong threshold counts HARD times more.
CLEAN_WEIGHT = {"recording": 3.0, "kit": 2.0}
CLEAN_WEIGHT_OTHER = 1.5
HARD = 2.0
HARD_MARGIN = 0.0764761
# Positives of a moderate problem (at most +9 dB, every build-up among them)
# weigh more: a loud ring stands out to any ranking, a moderate one is where
# the trees earn their place.
MODERATE_DB = 9.0
MODERATE_WEIGHT = 2.5
NEAR = {False: 1.0 / 6.0, True: 1.0 / 3.0}   # by pass: broad or not
FAR = 2.0 / 3.0


def label(hz, broad, injections):
    """1, 0, or None for a candidate that is neither clearly one nor the other."""
    if not injections:
        return 0
    kind = "broad" if broad else "narrow"
    near = [i for i in injections if abs(math.log2(hz / i["hz"])) <= NEAR[broad]]
    if any(i["kind"] == kind for i in near):
        return 1
    if near:
        return 0
    return 0 if min(abs(math.log2(hz / i["hz"])) for i in injections) > FAR else None


def matched_gain(hz, broad, injections):
    """The gain of the weakest injection a positive candidate is matched to."""
    kind = "broad" if broad else "narrow"
    return min(i["gainDb"] for i in injections
               if i["kind"] == kind and abs(math.log2(hz / i["hz"])) <= NEAR[broad])


def dataset(work, items):
    X, y, origin, clean, gain = [], [], [], [], []
    for item in items:
        for hz, broad, x, _ in probe_runs.read_features(work, item):
            l = label(hz, broad, item["injections"])
            if l is not None:
                X.append(x)
                y.append(l)
                origin.append(item["focus"])
                clean.append(item["kind"] if not item["injections"] else None)
                gain.append(matched_gain(hz, broad, item["injections"]) if l == 1 else 0.0)
    X = np.array(X, dtype=np.float32).reshape(-1, tree_table.FEATURE_COUNT)
    dataset.clean = clean
    dataset.gain = gain
    return X, np.array(y), origin


def weights(clean, gain, y, margins):
    w = np.ones(len(clean))
    for i, kind in enumerate(clean):
        if kind is not None:
            w[i] = CLEAN_WEIGHT.get(kind, CLEAN_WEIGHT_OTHER) * (HARD if margins[i] >= HARD_MARGIN else 1.0)
        elif y[i] == 1 and gain[i] <= MODERATE_DB:
            w[i] = MODERATE_WEIGHT
    return w


def start_margins(tree0, X):
    return (tree_table.BASE_SCORE + tree_table.tree_values(tree0, X)).astype(np.float32)


def fit(work, items, tree0, verbose=True, params=PARAMS):
    """The booster trained on the candidates of these items, and the data."""
    X, y, origin = dataset(work, items)
    start = start_margins(tree0, X)
    data = xgb.DMatrix(X, label=y, base_margin=start, weight=weights(dataset.clean, dataset.gain, y, start))
    booster = xgb.train(params, data, num_boost_round=ROUNDS, evals=[(data, "train")] if verbose else [],
                        verbose_eval=50 if verbose else False)
    return booster, X, y, origin


def main():
    work, table = os.path.abspath(sys.argv[1]), sys.argv[2]
    with open(os.path.join(work, "manifest.json")) as f:
        items = [m for m in json.load(f) if m["split"] == "train"]
    booster, X, y, origin = fit(work, items, tree_table.tree_zero(table))
    booster.save_model(os.path.join(work, "model.json"))
    print("trained on %d candidates (%d positive) from %d files" % (len(y), int(y.sum()), len(items)))
    for focus in sorted(set(origin)):
        mask = np.array([o == focus for o in origin])
        print("  %-9s %5d candidates, %4d positive" % (focus, mask.sum(), int(y[mask].sum())))


if __name__ == "__main__":
    main()
