"""The recorded music the whole-mix material is cut from: every track of at
least a minute in the game-music packages, found through the files each
package installs (dpkg -L). Opus tracks, which sox does not read, are decoded
once with opusdec into a folder of WAV files. A track that appears in two
packages (or twice in one, under another extension) counts once."""

import os
import re
import subprocess

PACKAGES = ["wesnoth-1.16-music", "warzone2100-music", "supertux-data", "neverball-data", "xmoto-data",
            "boswars-data", "openclonk-data", "lincity-ng-data", "flare-game", "megaglest-data",
            "extremetuxracer-data", "pingus-data", "frozen-bubble-data"]
AUDIO = re.compile(r"\.(ogg|oga|flac|wav|opus)$", re.I)
MIN_SECONDS = 60.0
MIN_BYTES = 400000


def package_files(package):
    r = subprocess.run(["dpkg", "-L", package], capture_output=True, text=True)
    return sorted(line for line in r.stdout.splitlines() if AUDIO.search(line) and os.path.isfile(line))


def seconds(path):
    r = subprocess.run(["soxi", "-D", path], capture_output=True, text=True)
    try:
        return float(r.stdout)
    except ValueError:
        return 0.0


def readable(path, decoded):
    """The path sox reads for a track: itself, or its WAV decoded from Opus."""
    if not path.lower().endswith(".opus"):
        return path
    os.makedirs(decoded, exist_ok=True)
    out = os.path.join(decoded, os.path.basename(path)[:-5] + ".wav")
    if not os.path.exists(out):
        subprocess.run(["opusdec", "--quiet", "--force-wav", "--rate", "48000", path, out + ".tmp"], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.replace(out + ".tmp", out)
    return out


def tracks(decoded):
    """Every track of a minute or more, in package order, then by path."""
    seen, out = set(), []
    for package in PACKAGES:
        for path in package_files(package):
            stem = os.path.splitext(os.path.basename(path))[0].lower()
            if stem in seen:
                continue
            if os.path.getsize(path) < MIN_BYTES:
                continue   # a sound effect: too small to hold a minute of music
            source = readable(path, decoded)
            if seconds(source) >= MIN_SECONDS:
                seen.add(stem)
                out.append(source)
    return out


if __name__ == "__main__":
    import sys
    found = tracks(sys.argv[1] if len(sys.argv) > 1 else "/tmp/decoded")
    for t in found:
        print(t)
    print(len(found), "tracks")
