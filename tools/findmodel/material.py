"""Renders the detection model's material: per focus, clean tracks from
generated MIDI parts (fluidsynth with the General MIDI soundfont) and, for
Mix, excerpts of recorded music (wesnoth-music), each with copies that carry
known injected problems (sox equalizer bells). Writes WORK/material/*.wav and
WORK/manifest.json. Every random choice comes from a seed fixed per source.

usage: material.py WORK"""

import concurrent.futures
import glob
import json
import math
import os
import subprocess
import sys
import wave

import numpy as np

import midi_file

FOCI = ["Mix", "Vocal", "Guitar", "Snare", "Reverb", "Bass", "Drum Bus", "Keys"]
RATE = 48000
SECONDS = 30.0
TRAIN_SOURCES = 36          # per focus
TEST_SOURCES = 12           # per focus, whole pieces held out
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
RECORDINGS = "/usr/share/games/wesnoth/1.16/data/core/music"
JOBS = 8

MAJOR = [0, 2, 4, 5, 7, 9, 11]
MINOR = [0, 2, 3, 5, 7, 8, 10]


def run(cmd):
    # sox in repeatable mode: its dither is seeded, so a take renders the same
    # every time.
    if cmd[0] == "sox":
        cmd = ["sox", "-R"] + cmd[1:]
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def coloured_noise(path, rng, slope_db_per_octave, rms):
    """Stereo noise whose spectrum falls by the given slope (0 white, -3 pink,
    -6 brown), drawn from the source's own generator so that every take has
    its own noise."""
    n = int(SECONDS * RATE)
    spectrum = rng.standard_normal((n // 2 + 1, 2)) + 1j * rng.standard_normal((n // 2 + 1, 2))
    f = np.maximum(np.fft.rfftfreq(n, 1.0 / RATE), 20.0)
    spectrum *= (f / 1000.0)[:, None] ** (slope_db_per_octave / (20 * math.log10(2)))
    spectrum[0] = 0
    x = np.fft.irfft(spectrum, n, axis=0)
    write_wav(path, x * (rms * 32767 / np.sqrt(np.mean(x ** 2))))


# ---------------------------------------------------------------- the parts

class Song:
    """Key, scale, tempo and a four-chord progression shared by a source's parts."""

    def __init__(self, rng):
        self.root = int(rng.integers(0, 12))
        self.scale = MAJOR if rng.random() < 0.5 else MINOR
        self.beat = 60.0 / float(rng.uniform(72, 150))
        degrees = [0] + [int(d) for d in rng.choice([1, 2, 3, 4, 5], size=3)]
        self.chords = degrees

    def bar(self):
        return 4 * self.beat

    def chord_at(self, t):
        return self.chords[int(t / self.bar()) % len(self.chords)]

    def pitch(self, degree, octave_base):
        octave, step = divmod(degree, 7)
        return octave_base + self.root + 12 * octave + self.scale[step]

    def chord_keys(self, t, octave_base, size=3):
        d = self.chord_at(t)
        return [self.pitch(d + 2 * i, octave_base) for i in range(size)]


def melody(rng, song, channel, low, high, legato=0.95, rest=0.12, vel=(70, 110)):
    notes, t = [], 0.0
    degree = int(rng.integers(0, 7))
    while t < SECONDS:
        length = song.beat * float(rng.choice([0.5, 1, 1, 1.5, 2, 3]))
        if rng.random() >= rest:
            degree += int(rng.choice([-2, -1, -1, 0, 1, 1, 2, 3, -3]))
            key = song.pitch(degree, 0)
            while key < low:
                degree += 7
                key = song.pitch(degree, 0)
            while key > high:
                degree -= 7
                key = song.pitch(degree, 0)
            notes.append((t, length * legato, channel, key, int(rng.integers(*vel))))
        t += length
    return notes


def vocal_part(rng, song, channel):
    low = int(rng.integers(45, 60))
    return melody(rng, song, channel, low, low + 17), int(rng.choice([52, 53, 54, 85]))


def guitar_part(rng, song, channel):
    program = int(rng.choice([24, 25, 26, 27, 28, 29, 30]))
    notes, t = [], 0.0
    strum = rng.random() < 0.5
    step = song.beat * (1.0 if strum else 0.5)
    i = 0
    while t < SECONDS:
        keys = song.chord_keys(t, 48, 5) if strum else song.chord_keys(t, 52, 3)
        if strum:
            for k, key in enumerate(keys):
                notes.append((t + 0.015 * k, step * 0.9, channel, key, int(rng.integers(60, 105))))
        else:
            key = keys[i % len(keys)] + (12 if (i // 3) % 2 else 0)
            notes.append((t, step * 1.6, channel, key, int(rng.integers(60, 105))))
        t += step
        i += 1
    return notes, program


def bass_part(rng, song, channel):
    program = int(rng.choice([32, 33, 34, 35, 36, 37, 38, 39]))
    notes, t = [], 0.0
    step = song.beat * float(rng.choice([0.5, 1.0]))
    i = 0
    while t < SECONDS:
        key = song.chord_keys(t, 28 + int(rng.integers(0, 8)), 3)[0 if i % 4 else 0]
        if i % 4 == 3 and rng.random() < 0.5:
            key += 7
        notes.append((t, step * 0.85, channel, key, int(rng.integers(75, 115))))
        t += step
        i += 1
    return notes, program


def keys_part(rng, song, channel):
    program = int(rng.choice([0, 1, 2, 4, 5, 16, 17, 19]))
    notes, t = [], 0.0
    step = song.beat * float(rng.choice([1.0, 2.0, 4.0]))
    while t < SECONDS:
        for key in song.chord_keys(t, 48 + int(rng.integers(0, 8)), 4):
            notes.append((t, step * 0.95, channel, key, int(rng.integers(55, 95))))
        t += step
    notes += melody(rng, song, channel, 64, 84, vel=(60, 100))
    return notes, program


SNARES = [38, 40, 37]


def snare_part(rng, song, channel=9):
    notes, t = [], 0.0
    sixteenth = song.beat / 4
    i = 0
    while t < SECONDS:
        pos = i % 16
        hit = pos in (4, 12) or rng.random() < 0.4
        if hit:
            vel = 110 if pos in (4, 12) else int(rng.integers(30, 80))
            notes.append((t, sixteenth, channel, int(rng.choice(SNARES, p=[0.6, 0.3, 0.1])), vel))
        t += sixteenth
        i += 1
    return notes, int(rng.choice([0, 8, 16, 24, 25, 32, 40]))


def kit_part(rng, song, channel=9):
    notes, t = [], 0.0
    eighth = song.beat / 2
    hat = int(rng.choice([42, 44, 51]))
    i = 0
    while t < SECONDS:
        pos = i % 8
        notes.append((t, eighth, channel, hat, int(rng.integers(50, 95))))
        if pos in (0, 4) or (pos == 5 and rng.random() < 0.3):
            notes.append((t, eighth, channel, 36, 115))
        if pos in (2, 6):
            notes.append((t, eighth, channel, 38, 110))
        if i % 32 == 0:
            notes.append((t, eighth, channel, 49, 100))
        if i % 32 >= 28 and rng.random() < 0.7:
            notes.append((t, eighth, channel, int(rng.choice([45, 47, 48, 50])), 100))
        t += eighth
        i += 1
    return notes, int(rng.choice([0, 8, 16, 24, 25, 32, 40]))


# -------------------------------------------------------------- rendering

def render_midi(work, name, parts, gain):
    """parts: [(notes, program, channel)] rendered together, dry (no soundfont reverb or chorus)."""
    notes, programs = [], {}
    for part_notes, program, channel in parts:
        notes += part_notes
        programs[channel] = program
    mid = os.path.join(work, name + ".mid")
    wav = os.path.join(work, name + ".raw.wav")
    midi_file.write(mid, notes, programs)
    run(["fluidsynth", "-ni", "-q", "-R", "0", "-C", "0", "-g", "%.3f" % gain, "-r", str(RATE), "-F", wav, SOUNDFONT, mid])
    trimmed = os.path.join(work, name + ".part.wav")
    run(["sox", wav, "-b", "16", trimmed, "trim", "0", "%.3f" % SECONDS])
    os.remove(mid)
    os.remove(wav)
    return trimmed


def finish(sources, out, rng, weights=None):
    """Mixes the stems with a faint pink-noise floor (a recording's hiss) and
    normalises the result to -3 dBFS."""
    weights = weights or [1.0] * len(sources)
    hiss = out + ".hiss.part.wav"
    coloured_noise(hiss, rng, -3.0, 0.3 * 10 ** (-float(rng.uniform(50, 66)) / 20))
    cmd = ["sox", "-m"]
    for s, w in zip(sources, weights):
        cmd += ["-v", "%.4f" % w, s]
    cmd += ["-v", "1", hiss, "-b", "16", out, "gain", "-n", "-3"]
    run(cmd)
    os.remove(hiss)
    for s in sources:
        if s.startswith(os.path.dirname(out)) and s.endswith(".part.wav"):
            os.remove(s)


def noise_bed(path, focus, rng):
    """A steady broadband take: coloured noise under a few gentle broad bells,
    its level moving slowly. On it an injected problem reads as plainly as
    it can, which anchors the model's view of a clear ring or build-up."""
    raw = path + ".raw.wav"
    coloured_noise(raw, rng, float(rng.choice([0.0, -3.0, -6.0])), 0.1)
    cmd = ["sox", raw, "-b", "16", path]
    for _ in range(3):
        cmd += ["equalizer", "%.1f" % log_uniform(rng, 60, 10000), "%.2fq" % rng.uniform(0.5, 1.2),
                "%.2f" % rng.uniform(-4, 4)]
    if focus == "Bass" or rng.random() < 0.2:
        cmd += ["lowpass", "%.0f" % log_uniform(rng, 1500, 12000)]
    cmd += ["tremolo", "%.2f" % rng.uniform(0.1, 2.0), "%.0f" % rng.uniform(10, 60), "gain", "-n", "-3"]
    run(cmd)
    os.remove(raw)


def render_clean(work, focus, index, rng, kind, recording=None):
    name = "%s-%02d" % (focus.replace(" ", ""), index)
    out = os.path.join(work, name + ".clean.wav")
    song = Song(rng)
    tmp = os.path.join(work, name)
    if kind == "noise":
        part = tmp + ".noise.part.wav"
        noise_bed(part, focus, rng)
        finish([part], out, rng)
        return out
    if recording is not None:
        part = tmp + ".rec.part.wav"
        length = float(subprocess.run(["soxi", "-D", recording], capture_output=True, text=True).stdout)
        start = float(rng.uniform(5.0, max(5.0, length - SECONDS - 5.0)))
        run(["sox", recording, "-r", str(RATE), "-c", "2", "-b", "16", part, "trim", "%.3f" % start, "%.3f" % SECONDS])
        finish([part], out, rng)
        return out
    if focus == "Vocal":
        n, p = vocal_part(rng, song, 0)
        stems = [render_midi(work, name + "v", [(n, p, 0)], 0.6)]
    elif focus == "Guitar":
        n, p = guitar_part(rng, song, 0)
        stems = [render_midi(work, name + "g", [(n, p, 0)], 0.6)]
    elif focus == "Bass":
        n, p = bass_part(rng, song, 0)
        stems = [render_midi(work, name + "b", [(n, p, 0)], 0.6)]
    elif focus == "Snare":
        n, p = snare_part(rng, song)
        stems = [render_midi(work, name + "s", [(n, p, 9)], 0.6)]
    elif focus == "Drum Bus":
        n, p = kit_part(rng, song)
        stems = [render_midi(work, name + "d", [(n, p, 9)], 0.6)]
    elif focus == "Keys":
        parts = [keys_part(rng, song, 0)]
        if rng.random() < 0.5:
            parts.append(keys_part(rng, song, 1))
        stems = [render_midi(work, name + "k", [(n, p, c) for c, (n, p) in enumerate(parts)], 0.5)]
    elif focus == "Reverb":
        # The wet-only return of a reverb fed by a vocal line and keys.
        v, vp = vocal_part(rng, song, 0)
        k, kp = keys_part(rng, song, 1)
        dry = render_midi(work, name + "r", [(v, vp, 0), (k, kp, 1)], 0.5)
        wet = tmp + ".wet.part.wav"
        run(["sox", dry, "-b", "16", wet, "reverb", "-w", "%d" % rng.integers(40, 100), "%d" % rng.integers(20, 80),
             "%d" % rng.integers(50, 100), "100", "%d" % rng.integers(0, 60), "0", "trim", "0", "%.3f" % SECONDS])
        os.remove(dry)
        stems = [wet]
    else:   # Mix: drums, bass, keys or guitar, and a vocal line, mixed
        stems = []
        for tag, maker in (("d", kit_part), ("b", bass_part), ("k", keys_part if rng.random() < 0.5 else guitar_part),
                           ("v", vocal_part)):
            channel = 9 if tag == "d" else 0
            n, p = maker(rng, song, channel)
            stems.append(render_midi(work, name + tag, [(n, p, channel)], 0.5))
        finish(stems, out, rng, [float(rng.uniform(0.5, 1.0)) for _ in stems])
        return out
    finish(stems, out, rng)
    return out


# -------------------------------------------------------------- injections

def read_wav(path):
    with wave.open(path, "rb") as w:
        data = np.frombuffer(w.readframes(w.getnframes()), dtype=np.int16).reshape(-1, w.getnchannels())
    return data.astype(np.float64)


def write_wav(path, data):
    with wave.open(path, "wb") as w:
        w.setnchannels(data.shape[1])
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(np.clip(np.round(data), -32768, 32767).astype(np.int16).tobytes())


def inject(clean, out, injections, rng):
    """Applies each injection's bell; one that is 'on and off' sounds only in
    some 1.5 s stretches, cross-faded in and out over 10 ms."""
    steady = [i for i in injections if not i["onoff"]]
    moving = [i for i in injections if i["onoff"]]
    tmp = out + ".tmp.wav"
    cmd = ["sox", clean, "-b", "16", tmp]
    for i in steady:
        cmd += ["equalizer", "%.2f" % i["hz"], "%.3fq" % i["q"], "%.2f" % i["gainDb"]]
    cmd += ["gain", "-n", "-3"] if steady else []
    run(cmd)
    if not moving:
        os.replace(tmp, out)
        return
    # The bell is applied 15 dB down so that no boost clips; both takes are
    # spliced at that level and the result normalised to -3 dBFS.
    eq = tmp + ".eq.wav"
    cmd = ["sox", tmp, "-b", "16", eq, "vol", "0.17"]
    for i in moving:
        cmd += ["equalizer", "%.2f" % i["hz"], "%.3fq" % i["q"], "%.2f" % i["gainDb"]]
    run(cmd)
    a, b = read_wav(tmp) * 0.17, read_wav(eq)
    n = min(len(a), len(b))
    a, b = a[:n], b[:n]
    chunk = int(1.5 * RATE)
    mask = np.zeros(n)
    for start in range(0, n, chunk):
        mask[start:start + chunk] = 1.0 if rng.random() < 0.6 else 0.0
    ramp = int(0.01 * RATE)
    mask = np.convolve(mask, np.ones(ramp) / ramp, mode="same")
    mixed = a * (1 - mask[:, None]) + b * mask[:, None]
    write_wav(out, mixed * (32767 * 10 ** (-3 / 20) / max(np.max(np.abs(mixed)), 1.0)))
    os.remove(tmp)
    os.remove(eq)


def log_uniform(rng, lo, hi):
    return float(math.exp(rng.uniform(math.log(lo), math.log(hi))))


def narrow(rng, gain=None, onoff=False, q=(4, 12)):
    return {"kind": "narrow", "hz": log_uniform(rng, 50, 12000), "q": float(rng.uniform(*q)),
            "gainDb": float(gain if gain is not None else rng.uniform(5, 15)), "onoff": onoff}


def broad(rng, gain=None, onoff=False, gains=(3, 9)):
    return {"kind": "broad", "hz": log_uniform(rng, 50, 12000), "q": float(rng.uniform(0.7, 2)),
            "gainDb": float(gain if gain is not None else rng.uniform(*gains)), "onoff": onoff}


def variants(rng, split, kind):
    """(variant name, injections) for one source."""
    if split == "test":
        return [("clean", []), ("narrow6", [narrow(rng, 6.0)]), ("narrow9", [narrow(rng, 9.0)]),
                ("broad6", [broad(rng, 6.0)])]
    out = [("clean", [])]
    out.append(("inj1", [narrow(rng, onoff=rng.random() < 0.3)]))
    second = [broad(rng, onoff=rng.random() < 0.3)]
    if rng.random() < 0.5:
        extra = narrow(rng)
        if abs(math.log2(extra["hz"] / second[0]["hz"])) > 1.0:
            second.append(extra)
    out.append(("inj2", second))
    if kind == "noise":
        # A noise bed also carries a ring sharper than any bell (a steady
        # whistle no wider than a grid point) and a build-up larger than a
        # mixing slip (a boomy room, a resonant body).
        out.append(("inj3", [narrow(rng, q=(12, 40))]))
        out.append(("inj4", [broad(rng, gains=(9, 18))]))
    return out


def make_source(job):
    work, focus, index, split, seed, kind, recording = job
    rng = np.random.default_rng(seed)
    clean = render_clean(work, focus, index, rng, kind, recording)
    items = []
    for name, injections in variants(rng, split, kind):
        path = clean if name == "clean" else clean.replace(".clean.wav", "." + name + ".wav")
        if injections:
            inject(clean, path, injections, rng)
        items.append({"path": os.path.relpath(path, os.path.dirname(work)), "focus": focus,
                      "source": os.path.basename(clean).replace(".clean.wav", "") + (
                          "/" + os.path.basename(recording) if recording else ""),
                      "split": split, "kind": kind, "variant": name, "injections": injections})
    return items


def jobs(work):
    recordings = []
    for path in sorted(glob.glob(os.path.join(RECORDINGS, "*.ogg"))):
        length = float(subprocess.run(["soxi", "-D", path], capture_output=True, text=True).stdout or 0)
        if length >= 60.0:
            recordings.append(path)
    out = []
    for f, focus in enumerate(FOCI):
        total = TRAIN_SOURCES + TEST_SOURCES
        for index in range(total):
            # Every fourth source is held out whole: its clean take and all its copies.
            split = "test" if index % 4 == 3 else "train"
            # Of every eight sources, Mix takes three recordings, four
            # generated mixes and one noise bed (held out: a recording and a
            # generated mix); every other focus six generated takes and two
            # noise beds (held out: two generated takes).
            recording, kind = None, "music"
            if focus == "Mix" and index % 8 in (1, 3, 6):
                recording, kind = recordings[len([i for i in range(index) if i % 8 in (1, 3, 6)])], "recording"
            elif index % 8 == 0 or (focus != "Mix" and index % 8 == 4):
                kind = "noise"
            out.append((work, focus, index, split, 1000 * f + index + 7, kind, recording))
    return out


def main():
    work = os.path.abspath(sys.argv[1])
    material = os.path.join(work, "material")
    os.makedirs(material, exist_ok=True)
    todo = [(material,) + j[1:] for j in jobs(material)]
    manifest = []
    with concurrent.futures.ThreadPoolExecutor(JOBS) as pool:
        for items in pool.map(make_source, todo):
            manifest += items
    with open(os.path.join(work, "manifest.json"), "w") as f:
        json.dump(manifest, f, indent=1)
    counts = {}
    for m in manifest:
        counts[(m["focus"], m["split"])] = counts.get((m["focus"], m["split"]), 0) + 1
    for (focus, split), n in sorted(counts.items()):
        print("%-9s %-5s %d files" % (focus, split, n))


if __name__ == "__main__":
    main()
