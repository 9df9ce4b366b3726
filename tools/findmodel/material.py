"""Renders the detection model's material and writes WORK/material/*.wav
and WORK/manifest.json. Whole mixes are excerpts of recorded music from the
game-music packages (recordings.py), finished at several loudness levels and
some through a limiter; Snare and Drum Bus takes are sequenced from real
recorded drum hits (hydrogen-drumkits, sonic-pi-samples; drums.py); the
other parts are generated MIDI parts rendered by fluidsynth with one of two
General MIDI soundfonts. Every source has copies that carry known injected
problems (sox equalizer bells). Held out: whole sources, and for whole mixes
and drums whole recordings and whole kits, never trained on. Every random
choice comes from a seed fixed per source.

usage: material.py WORK [SCALE]   (SCALE < 1 renders a proportional subset)"""

import concurrent.futures
import glob
import json
import math
import os
import subprocess
import sys
import wave

import numpy as np

import drums
import midi_file
import recordings

FOCI = ["Mix", "Vocal", "Guitar", "Snare", "Reverb", "Bass", "Drum Bus", "Keys"]
RATE = 48000
SECONDS = 22.0
SOUNDFONTS = ["/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf3/MuseScore_General_Full.sf3"]
TEST_TRACKS = 40            # held-out recordings for Mix
# (training, held-out) sources of the generated and sequenced foci; each
# focus group holds out at least 40 sources.
PARTS = {"Vocal": (40, 40), "Guitar": (20, 14), "Snare": (24, 20), "Reverb": (16, 13), "Bass": (40, 40),
         "Drum Bus": (24, 20), "Keys": (20, 13)}
EXTRA_SNARE_TESTS = 6
# Excerpts cut from each training recording (at different places), and the
# generated training mixes.
TRAIN_EXCERPTS = 3
GENERATED_MIXES = 12
# Drum kits held out whole (Snare and Drum Bus are measured on these only),
# and the percussion-only kits, which play in training drum busses only.
HELD_OUT_KITS = ["ForzeeStereo", "Millo_MultiLayered3", "The Black Pearl 1.0"]
HAND_KITS = ["Gimme A Hand 1.0", "circAfrique v4"]
SONIC_PI_KIT = "sonic-pi"
JOBS = 5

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

def render_midi(work, name, parts, gain, soundfont=SOUNDFONTS[0]):
    """parts: [(notes, program, channel)] rendered together, dry (no soundfont reverb or chorus)."""
    notes, programs = [], {}
    for part_notes, program, channel in parts:
        notes += part_notes
        programs[channel] = program
    mid = os.path.join(work, name + ".mid")
    wav = os.path.join(work, name + ".raw.wav")
    midi_file.write(mid, notes, programs)
    # A compressed soundfont loads only the samples the part plays.
    run(["fluidsynth", "-ni", "-q", "-R", "0", "-C", "0", "-o", "synth.dynamic-sample-loading=1", "-g", "%.3f" % gain, "-r", str(RATE), "-F", wav, soundfont, mid])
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


def render_clean(work, focus, index, rng, kind, recording=None, drum_kit=None):
    """The clean take of one source, before its mastering: WORK/NAME.src.wav,
    normalised to -3 dBFS."""
    name = "%s-%02d" % (focus.replace(" ", ""), index)
    out = os.path.join(work, name + ".src.wav")
    song = Song(rng)
    song.soundfont = SOUNDFONTS[int(rng.integers(0, len(SOUNDFONTS)))]
    tmp = os.path.join(work, name)
    if kind == "noise":
        part = tmp + ".noise.part.wav"
        noise_bed(part, focus, rng)
        finish([part], out, rng)
        return out
    if kind == "recording":
        part = tmp + ".rec.part.wav"
        length = float(subprocess.run(["soxi", "-D", recording], capture_output=True, text=True).stdout)
        start = float(rng.uniform(min(10.0, length - SECONDS), max(10.0, length - SECONDS - 5.0)))
        run(["sox", recording, "-r", str(RATE), "-c", "2", "-b", "16", part, "trim", "%.3f" % start, "%.3f" % SECONDS])
        finish([part], out, rng)
        return out
    if kind == "kit":
        drums_wav = tmp + ".kit.part.wav"
        kit = drums.sonic_pi_kit() if drum_kit == SONIC_PI_KIT else drums.kit(drum_kit)
        groove = drums.snare_groove if focus == "Snare" else drums.kit_groove
        write_wav(drums_wav, normalised(drums.render(groove(rng, kit, song.beat, SECONDS), SECONDS, RATE)))
        stems = [drums_wav]
        if focus == "Drum Bus" and rng.random() < 0.4:
            # Some busses carry the room: a short reverb mixed in.
            roomy = tmp + ".room.part.wav"
            run(["sox", drums_wav, "-b", "16", roomy, "reverb", "%d" % rng.integers(10, 40), "50",
                 "%d" % rng.integers(10, 40), "trim", "0", "%.3f" % SECONDS])
            os.remove(drums_wav)
            stems = [roomy]
        finish(stems, out, rng)
        return out
    if focus == "Vocal":
        n, p = vocal_part(rng, song, 0)
        stems = [render_midi(work, name + "v", [(n, p, 0)], 0.6, song.soundfont)]
    elif focus == "Guitar":
        n, p = guitar_part(rng, song, 0)
        stems = [render_midi(work, name + "g", [(n, p, 0)], 0.6, song.soundfont)]
    elif focus == "Bass":
        n, p = bass_part(rng, song, 0)
        stems = [render_midi(work, name + "b", [(n, p, 0)], 0.6, song.soundfont)]
    elif focus == "Snare":
        n, p = snare_part(rng, song)
        stems = [render_midi(work, name + "s", [(n, p, 9)], 0.6, song.soundfont)]
    elif focus == "Drum Bus":
        n, p = kit_part(rng, song)
        stems = [render_midi(work, name + "d", [(n, p, 9)], 0.6, song.soundfont)]
    elif focus == "Keys":
        parts = [keys_part(rng, song, 0)]
        if rng.random() < 0.5:
            parts.append(keys_part(rng, song, 1))
        stems = [render_midi(work, name + "k", [(n, p, c) for c, (n, p) in enumerate(parts)], 0.5, song.soundfont)]
    elif focus == "Reverb":
        # The wet-only return of a reverb fed by a vocal line and keys.
        v, vp = vocal_part(rng, song, 0)
        k, kp = keys_part(rng, song, 1)
        dry = render_midi(work, name + "r", [(v, vp, 0), (k, kp, 1)], 0.5, song.soundfont)
        wet = tmp + ".wet.part.wav"
        run(["sox", dry, "-b", "16", wet, "reverb", "-w", "%d" % rng.integers(40, 100), "%d" % rng.integers(20, 80),
             "%d" % rng.integers(50, 100), "100", "%d" % rng.integers(0, 60), "0", "trim", "0", "%.3f" % SECONDS])
        os.remove(dry)
        stems = [wet]
    else:   # Mix: drums (recorded hits of a training kit, or General MIDI), bass, keys or guitar, a vocal line
        stems = []
        if drum_kit is not None:
            kit_wav = tmp + ".kit.part.wav"
            kit = drums.kit(drum_kit)
            write_wav(kit_wav, normalised(drums.render(drums.kit_groove(rng, kit, song.beat, SECONDS), SECONDS, RATE)))
            stems.append(kit_wav)
        for tag, maker in (("d", kit_part), ("b", bass_part), ("k", keys_part if rng.random() < 0.5 else guitar_part),
                           ("v", vocal_part)):
            if tag == "d" and drum_kit is not None:
                continue
            channel = 9 if tag == "d" else 0
            n, p = maker(rng, song, channel)
            stems.append(render_midi(work, name + tag, [(n, p, channel)], 0.5, song.soundfont))
        finish(stems, out, rng, [float(rng.uniform(0.5, 1.0)) for _ in stems])
        return out
    finish(stems, out, rng)
    return out


def normalised(x, peak=0.5):
    return x * (peak * 32767 / max(np.max(np.abs(x)), 1e-9))


def mastering(rng, focus, kind):
    """How a take is finished: its peak level and, on some whole mixes, a
    limiter driven by some decibels (mastering-like loudness)."""
    if focus != "Mix" or kind == "noise":
        return {"peakDb": -3.0, "driveDb": 0.0}
    return {"peakDb": float(rng.uniform(-12.0, -0.5)),
            "driveDb": float(rng.uniform(3.0, 10.0)) if rng.random() < 0.45 else 0.0}


def master(src, out, m):
    """Finishes a take: a fast limiter (0.5 ms attack, 80 ms release, a
    millisecond of look-ahead) after the drive, then the peak level."""
    cmd = ["sox", src, "-b", "16", out]
    if m["driveDb"] > 0:
        cmd += ["gain", "%.2f" % m["driveDb"], "compand", "0.0005,0.08", "-60,-60,-6,-6,0,-3", "0", "-90", "0.001"]
    cmd += ["gain", "-n", "%.2f" % m["peakDb"]]
    run(cmd)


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


# Where problems are planted in training copies: anywhere, or where a mix
# typically rings: the vocal range, a kick's low end, a cymbal's top.
PLACES = {"any": (50, 12000), "vocal": (180, 4000), "kick": (50, 130), "top": (5000, 12000)}
PLACES_OF_FOCUS = {"Mix": ["vocal", "kick", "top"], "Vocal": ["vocal"], "Drum Bus": ["kick", "top"],
                   "Snare": ["vocal", "top"], "Bass": ["kick"]}


def place(rng, focus, split):
    if split == "test" or rng.random() < 0.5 or focus not in PLACES_OF_FOCUS:
        return log_uniform(rng, *PLACES["any"])
    options = PLACES_OF_FOCUS[focus]
    return log_uniform(rng, *PLACES[options[int(rng.integers(0, len(options)))]])


def narrow(rng, hz, gain=None, onoff=False, q=(4, 12)):
    return {"kind": "narrow", "hz": hz, "q": float(rng.uniform(*q)),
            "gainDb": float(gain if gain is not None else rng.uniform(5, 15)), "onoff": onoff}


def broad(rng, hz, gain=None, onoff=False, gains=(3, 9)):
    return {"kind": "broad", "hz": hz, "q": float(rng.uniform(0.7, 2)),
            "gainDb": float(gain if gain is not None else rng.uniform(*gains)), "onoff": onoff}


def variants(rng, split, kind, focus):
    """(variant name, injections) for one source."""
    def at():
        return place(rng, focus, split)

    if split == "test":
        return [("clean", []), ("narrow6", [narrow(rng, at(), 6.0)]), ("narrow9", [narrow(rng, at(), 9.0)]),
                ("broad6", [broad(rng, at(), 6.0)])]
    out = [("clean", [])]
    out.append(("inj1", [narrow(rng, at(), onoff=rng.random() < 0.3)]))
    second = [broad(rng, at(), onoff=rng.random() < 0.3)]
    if rng.random() < 0.5:
        extra = narrow(rng, at())
        if abs(math.log2(extra["hz"] / second[0]["hz"])) > 1.0:
            second.append(extra)
    out.append(("inj2", second))
    if kind == "noise":
        # A noise bed also carries a ring sharper than any bell (a steady
        # whistle no wider than a grid point) and a build-up larger than a
        # mixing slip (a boomy room, a resonant body).
        out.append(("inj3", [narrow(rng, at(), q=(12, 40))]))
        out.append(("inj4", [broad(rng, at(), gains=(9, 18))]))
    else:
        # Real music holds the hardest cases: a moderate ring (+4 to +9 dB)
        # among the music's own peaks; a played part carries one too.
        out.append(("inj3", [narrow(rng, at(), gain=float(rng.uniform(4, 9)))]))
    # The problems a user most needs pointed out are the moderate ones: every
    # source also has a copy with a moderate ring and one with a moderate
    # build-up.
    out.append(("mod1", [narrow(rng, at(), gain=float(rng.uniform(4, 9)))]))
    out.append(("mod2", [broad(rng, at(), gain=float(rng.uniform(3, 8)))]))
    return out


def make_source(job):
    work, focus, index, split, seed, kind, recording, drum_kit = job
    rng = np.random.default_rng(seed)
    src = render_clean(work, focus, index, rng, kind, recording, drum_kit)
    finishing = mastering(rng, focus, kind)
    items = []
    for name, injections in variants(rng, split, kind, focus):
        path = src.replace(".src.wav", "." + name + ".wav")
        if injections:
            shaped = path + ".shaped.wav"
            inject(src, shaped, injections, rng)
            master(shaped, path, finishing)
            os.remove(shaped)
        else:
            master(src, path, finishing)
        origin = recording or drum_kit
        items.append({"path": os.path.relpath(path, os.path.dirname(work)), "focus": focus,
                      "source": os.path.basename(src).replace(".src.wav", "") + (
                          "/" + os.path.basename(origin) if origin else ""),
                      "split": split, "kind": kind, "variant": name, "injections": injections,
                      "mastering": finishing})
    os.remove(src)
    return items


def subset(items, count):
    """count items spread evenly over a sorted list (all of them when fewer)."""
    if count >= len(items):
        return list(items)
    return [items[int(i * len(items) / count)] for i in range(count)]


def jobs(work, scale=1.0):
    """Every source: (work, focus, index, split, seed, kind, recording, kit).
    Whole sources are held out: a held-out recording or drum kit is never
    trained on."""
    tracks = recordings.tracks(os.path.join(os.path.dirname(work), "decoded"))
    held_tracks = [t for i, t in enumerate(tracks) if i % 3 == 1][:TEST_TRACKS]
    train_tracks = [t for t in tracks if t not in held_tracks]
    all_kits = drums.kits()
    held_kits = [k for k in HELD_OUT_KITS if k in all_kits]
    # Kits whose instruments are read (those listing recorded layers) and hold a snare.
    train_kits = [k for k in all_kits if k not in held_kits and k not in HAND_KITS and drums.kit(k).get("snare")]

    def n(x):
        return max(1, int(round(x * scale)))

    out = []

    def add(focus, split, kind, recording=None, kit=None):
        f = FOCI.index(focus)
        index = len([j for j in out if j[1] == focus])
        out.append((work, focus, index, split, 1000 * f + index + 7, kind, recording, kit))

    # Whole mixes: the recordings, some generated mixes and noise beds.
    for t in subset(held_tracks, n(len(held_tracks))):
        add("Mix", "test", "recording", recording=t)
    for t in subset(train_tracks, n(len(train_tracks))):
        add("Mix", "train", "recording", recording=t)
    for i in range(n(GENERATED_MIXES)):
        add("Mix", "train", "music", kit=train_kits[i % len(train_kits)] if i % 2 else None)
    for _ in range(n(2)):
        add("Mix", "train", "noise")
    # Further excerpts of the training recordings come after every other
    # source, so that adding them leaves the earlier sources' seeds as they were.
    for _ in range(TRAIN_EXCERPTS - 1):
        for t in subset(train_tracks, n(len(train_tracks))):
            add("Mix", "train", "recording", recording=t)

    for focus in FOCI[1:]:
        train, test = PARTS[focus]
        drums_focus = focus in ("Snare", "Drum Bus")
        for i in range(n(test)):
            if drums_focus:
                add(focus, "test", "kit", kit=held_kits[i % len(held_kits)])
            else:
                add(focus, "test", "music")
        for i in range(n(train)):
            if i % 4 == 0:
                add(focus, "train", "noise")
            elif drums_focus and i % 4 != 2:
                kits = train_kits + ([SONIC_PI_KIT] if focus == "Snare" else HAND_KITS + [SONIC_PI_KIT])
                add(focus, "train", "kit", kit=kits[i % len(kits)])
            else:
                add(focus, "train", "music")
    # Some held-out snare grooves are too sparse for a listen (under 15 s of
    # the 22 above the listen gate), which would leave the Snare and Drum Bus
    # cells under 40 sources: a few more, added last so that every earlier
    # source keeps its seed.
    for i in range(n(EXTRA_SNARE_TESTS)):
        add("Snare", "test", "kit", kit=held_kits[(PARTS["Snare"][1] + i) % len(held_kits)])
    return out


def main():
    work = os.path.abspath(sys.argv[1])
    scale = float(sys.argv[2]) if len(sys.argv) > 2 else 1.0
    material = os.path.join(work, "material")
    os.makedirs(material, exist_ok=True)
    todo = [(material,) + j[1:] for j in jobs(material, scale)]
    manifest = []
    with concurrent.futures.ThreadPoolExecutor(JOBS) as pool:
        for items in pool.map(make_source, todo):
            manifest += items
    with open(os.path.join(work, "manifest.json"), "w") as f:
        json.dump(manifest, f, indent=1)
    counts = {}
    for m in manifest:
        key = (m["focus"], m["split"])
        files, sources = counts.get(key, (0, set()))
        sources.add(m["source"])
        counts[key] = (files + 1, sources)
    for (focus, split), (files, sources) in sorted(counts.items()):
        print("%-9s %-5s %4d files from %3d sources" % (focus, split, files, len(sources)))


if __name__ == "__main__":
    main()
