"""Real recorded drum hits, sequenced: the kits of hydrogen-drumkits (each
kit's drumkit.xml names its instruments and the recorded layers per
velocity) and the drum one-shots of sonic-pi-samples. A snare part or a whole
kit's groove is laid out hit by hit and summed in numpy at the material's
rate, so a take is made of the recordings themselves."""

import glob
import os
import re
import subprocess
import xml.etree.ElementTree as ET

import numpy as np

KITS = "/usr/share/hydrogen/data/drumkits"
SONIC_PI = "/usr/share/sonic-pi/samples"
ROLES = {
    "kick": re.compile(r"kick|bass ?drum|\bbd\b|bassdrum", re.I),
    "snare": re.compile(r"snare|\bsn\b|rimshot", re.I),
    "hat": re.compile(r"h(i|igh)[- ]?hat|\bhh\b|\bhat\b|closed|ohh", re.I),
    "cymbal": re.compile(r"crash|ride|china|cymbal|splash", re.I),
    "tom": re.compile(r"tom", re.I),
    "hand": re.compile(r"djembe|sangban|bongo|cajon|conga|clap|tambourine|maraca|shaker|block|clave|cowbell", re.I),
}


def _text(el, tag, default=""):
    found = el.find(tag)
    return found.text if found is not None and found.text is not None else default


def _strip_ns(tree):
    for el in tree.iter():
        if "}" in el.tag:
            el.tag = el.tag.split("}", 1)[1]


def kit(name):
    """{role: [[(min velocity, max velocity, path, gain)] per instrument]} of one kit."""
    folder = os.path.join(KITS, name)
    tree = ET.parse(os.path.join(folder, "drumkit.xml"))
    _strip_ns(tree.getroot())
    out = {}
    for inst in tree.getroot().iter("instrument"):
        label = _text(inst, "name")
        layers = []
        for layer in inst.iter("layer"):
            path = os.path.join(folder, _text(layer, "filename"))
            if os.path.exists(path):
                layers.append((float(_text(layer, "min", "0")), float(_text(layer, "max", "1")), path,
                               float(_text(layer, "gain", "1"))))
        if not layers:
            continue
        for role, pattern in ROLES.items():
            if pattern.search(label):
                out.setdefault(role, []).append(sorted(layers))
                break
    return out


def kits():
    """Every kit of the package, by name, sorted: those that hold at least a
    snare or a kick (the percussion-only kits come last, as hand kits)."""
    return sorted(os.path.basename(os.path.dirname(p)) for p in glob.glob(os.path.join(KITS, "*", "drumkit.xml")))


def sonic_pi_kit():
    def files(prefixes):
        return [[(0.0, 1.0, p, 1.0)] for p in sorted(glob.glob(os.path.join(SONIC_PI, "*.flac")))
                if os.path.basename(p).startswith(prefixes)]
    return {"kick": files(("bd_", "drum_bass", "drum_heavy_kick")),
            "snare": files(("sn_", "drum_snare", "elec_snare", "elec_hi_snare", "elec_lo_snare", "elec_mid_snare")),
            "hat": files(("drum_cymbal_closed", "drum_cymbal_pedal", "drum_cymbal_soft")),
            "cymbal": files(("drum_cymbal_hard", "drum_cymbal_open", "drum_splash")),
            "tom": files(("drum_tom_",)),
            "hand": files(("tabla_", "perc_snap"))}


_cache = {}


def load(path, rate):
    """A sample as float stereo at the rate (sox decodes and resamples)."""
    key = (path, rate)
    if key not in _cache:
        raw = subprocess.run(["sox", "-R", path, "-t", "raw", "-e", "floating-point", "-b", "32", "-c", "2",
                              "-r", str(rate), "-"], check=True, capture_output=True).stdout
        _cache[key] = np.frombuffer(raw, dtype=np.float32).reshape(-1, 2).astype(np.float64)
    return _cache[key]


def hit(instrument, velocity):
    """The layer recorded for a velocity of 0..1 and its gain."""
    for lo, hi, path, gain in instrument:
        if lo <= velocity <= hi:
            return path, gain
    return instrument[-1][2], instrument[-1][3]


def render(hits, seconds, rate):
    """hits: [(time s, instrument, velocity 0..1)] summed into a stereo take."""
    n = int(seconds * rate)
    out = np.zeros((n + rate, 2))
    for t, instrument, velocity in hits:
        path, gain = hit(instrument, velocity)
        x = load(path, rate)
        start = int(t * rate)
        if start >= n:
            continue
        end = min(len(out), start + len(x))
        out[start:end] += x[:end - start] * (gain * (0.25 + 0.75 * velocity))
    return out[:n]


def snare_groove(rng, drums, beat, seconds):
    """Backbeats and ghost notes on one snare (sometimes a second one)."""
    snares = drums["snare"]
    main = snares[int(rng.integers(0, len(snares)))]
    other = snares[int(rng.integers(0, len(snares)))]
    hits, t, i = [], 0.0, 0
    sixteenth = beat / 4
    while t < seconds:
        pos = i % 16
        if pos in (4, 12):
            hits.append((t, main, float(rng.uniform(0.8, 1.0))))
        elif rng.random() < 0.3:
            hits.append((t, other if rng.random() < 0.2 else main, float(rng.uniform(0.15, 0.55))))
        t += sixteenth
        i += 1
    return hits


def kit_groove(rng, drums, beat, seconds):
    """A groove over whatever the kit holds: kick, snare, hats, cymbals, toms,
    hand percussion."""
    def pick(role):
        items = drums.get(role) or []
        return items[int(rng.integers(0, len(items)))] if items else None

    kick, snare, hat, cymbal, tom, hand = (pick(r) for r in ("kick", "snare", "hat", "cymbal", "tom", "hand"))
    if hat is None:
        hat = cymbal or hand
    hits, t, i = [], 0.0, 0
    eighth = beat / 2
    while t < seconds:
        pos = i % 8
        if hat is not None:
            hits.append((t, hat, float(rng.uniform(0.35, 0.8))))
        if kick is not None and (pos in (0, 4) or (pos in (3, 5) and rng.random() < 0.3)):
            hits.append((t, kick, float(rng.uniform(0.8, 1.0))))
        if snare is not None and pos in (2, 6):
            hits.append((t, snare, float(rng.uniform(0.75, 1.0))))
        if hand is not None and rng.random() < 0.35:
            hits.append((t + eighth / 2, hand, float(rng.uniform(0.3, 0.9))))
        if cymbal is not None and i % 32 == 0:
            hits.append((t, cymbal, float(rng.uniform(0.7, 1.0))))
        if tom is not None and i % 32 >= 28 and rng.random() < 0.7:
            hits.append((t, tom, float(rng.uniform(0.6, 1.0))))
        t += eighth
        i += 1
    return hits
