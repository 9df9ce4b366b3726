"""Writes the product's tree table from the trained ensemble: tree 0 copied
unchanged from the current table, then the 199 trained trees in pre-order
(left child next, children counted from the tree's first record).

xgboost sends x < threshold left; the product's walker sends x <= threshold
left. Both compare single-precision values, so each threshold becomes the
next single-precision value below xgboost's, which sends every number the
same way. (Not-a-number goes right in the product; the finder never produces
one, and the count of splits whose trained default is left is reported.)
Then checks that the written table, walked as the product walks it, gives
xgboost's own margins on every training candidate.

usage: write_table.py WORK TABLE"""

import json
import os
import sys

import numpy as np
import xgboost as xgb

import train
import tree_table


def preorder(tree):
    """One xgboost tree (from the JSON model) as product records."""
    left, right = tree["left_children"], tree["right_children"]
    feature, cond = tree["split_indices"], tree["split_conditions"]
    out = []

    def visit(i):
        at = len(out)
        if left[i] == -1:
            out.append(tree_table.Node(0, 0, 0, 1, 0.0, cond[i]))
            return
        node = tree_table.Node(int(feature[i]), at + 1, 0, 0,
                               np.nextafter(np.float32(cond[i]), np.float32(-np.inf)), 0.0)
        out.append(node)
        visit(left[i])
        node.right = len(out)
        visit(right[i])

    visit(0)
    return out


def depth(tree, i=0):
    n = tree[i]
    return 0 if n.leaf else 1 + max(depth(tree, n.left), depth(tree, n.right))


def main():
    work, table = os.path.abspath(sys.argv[1]), sys.argv[2]
    booster = xgb.Booster()
    booster.load_model(os.path.join(work, "model.json"))
    with open(os.path.join(work, "model.json")) as f:
        model = json.load(f)
    xtrees = model["learner"]["gradient_booster"]["model"]["trees"]
    assert len(xtrees) == tree_table.TREE_COUNT - 1, len(xtrees)
    trees = [preorder(t) for t in xtrees]
    default_left = sum(int(t["default_left"][i]) for t in xtrees for i in range(len(t["left_children"]))
                       if t["left_children"][i] != -1)

    tree0 = tree_table.tree_zero(table)
    count = tree_table.write_table(table, trees, tree0, "tools/findmodel/write_table.py")

    # The written table read back and walked as the product walks it.
    nodes, starts = tree_table.read_table(table)
    written = [nodes[starts[t]:starts[t + 1]] for t in range(tree_table.TREE_COUNT)]
    with open(os.path.join(work, "manifest.json")) as f:
        items = [m for m in json.load(f) if m["split"] == "train"]
    X, _, _ = train.dataset(work, items)
    ours = tree_table.scores(written, X)
    theirs = booster.predict(xgb.DMatrix(X, base_margin=train.start_margins(tree0, X)), output_margin=True)
    gap = float(np.max(np.abs(ours.astype(np.float64) - theirs)))
    leaves = [n.value for t in written for n in t if n.leaf]
    splits = sum(1 for t in written for n in t if not n.leaf)
    print("table: %d records, %d splits, %d leaves, deepest tree %d splits, leaves %.4f .. %.4f"
          % (count, splits, len(leaves), max(depth(t) for t in written), min(leaves), max(leaves)))
    print("splits whose trained default for a missing value is left: %d" % default_left)
    print("largest gap between the table's scores and xgboost's margins on %d candidates: %.2g" % (len(X), gap))
    if not gap < 1e-4:
        sys.exit("the written table does not reproduce the trained ensemble")


if __name__ == "__main__":
    main()
