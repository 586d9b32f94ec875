#!/usr/bin/env python3
"""Synthesises the game's sound effects and its music loop into assets/Sound from code alone:
oscillators, envelopes, noise through simple filters and a short chord progression. Every sound is
made here, so the files are reproducible and owe nothing to anyone.

    tools/gen_sounds.py            write every sound (the music is encoded to Ogg Vorbis with sox)
    tools/gen_sounds.py --check    measure the written files with sox: peak, DC offset, length

Mono, 16-bit, 22050 Hz. Effects are normalised to -3 dBFS peak, the music to -6 dBFS."""
import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "assets", "Sound")
TAU = 2.0 * math.pi

EFFECT_PEAK_DB = -3.0
MUSIC_PEAK_DB = -6.0


def db(value):
    return 10 ** (value / 20.0)


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def note(name):
    """'A4' -> Hz (equal temperament, A4 = 440)."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    return 440.0 * 2 ** ((semis + 12 * (int(rest) - 4)) / 12.0)


def adsr(n, attack, decay, sustain, release):
    """An envelope of n samples; times in seconds, the release ends the sound."""
    a, d, r = int(attack * RATE), int(decay * RATE), int(release * RATE)
    out = []
    for i in range(n):
        if i < a:
            v = i / max(a, 1)
        elif i < a + d:
            v = 1.0 - (1.0 - sustain) * (i - a) / max(d, 1)
        else:
            v = sustain
        left = n - i
        if left < r:
            v *= left / max(r, 1)
        out.append(v)
    return out


def exp_decay(n, attack, tau):
    """A quick linear attack, then an exponential fall with time constant tau seconds."""
    a = max(int(attack * RATE), 1)
    return [(i / a) if i < a else math.exp(-(i - a) / (tau * RATE)) for i in range(n)]


def osc(freqs, shape="sine", phase=0.0):
    """One oscillator following a list of per-sample frequencies."""
    out = []
    p = phase
    for f in freqs:
        if shape == "sine":
            v = math.sin(TAU * p)
        elif shape == "triangle":
            v = 4.0 * abs(p - math.floor(p + 0.5)) - 1.0
        else:  # a square softened by its own low-pass below
            v = 1.0 if (p % 1.0) < 0.5 else -1.0
        out.append(v)
        p += f / RATE
    return out


def tone(freq, seconds, shape="sine"):
    return osc([freq] * int(round(seconds * RATE)), shape)


def sweep(f0, f1, seconds, curve=1.0):
    n = int(round(seconds * RATE))
    return [f0 * (f1 / f0) ** ((i / max(n - 1, 1)) ** curve) for i in range(n)]


def noise(seconds, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(int(round(seconds * RATE)))]


def lowpass(x, cutoff):
    """One-pole low-pass; cutoff in Hz (a number or a per-sample list)."""
    out, y = [], 0.0
    for i, v in enumerate(x):
        c = cutoff[i] if isinstance(cutoff, list) else cutoff
        k = 1.0 - math.exp(-TAU * c / RATE)
        y += k * (v - y)
        out.append(y)
    return out


def bandpass(x, centre, q=2.0):
    """State-variable band-pass; centre in Hz (a number or a per-sample list)."""
    out, low, band = [], 0.0, 0.0
    damp = 1.0 / q
    for i, v in enumerate(x):
        c = centre[i] if isinstance(centre, list) else centre
        f = 2.0 * math.sin(math.pi * min(c, RATE / 6.0) / RATE)
        low += f * band
        high = v - low - damp * band
        band += f * high
        out.append(band)
    return out


def mul(a, b):
    return [x * y for x, y in zip(a, b)]


def mix(*layers):
    """Sums (signal, gain, offset seconds) layers into one buffer long enough for all."""
    n = max(int(round(off * RATE)) + len(s) for s, _, off in layers)
    out = [0.0] * n
    for s, g, off in layers:
        start = int(round(off * RATE))
        for i, v in enumerate(s):
            out[start + i] += v * g
    return out


def finish(x, seconds, peak_db, fade=0.004):
    """Trims or pads to the intended length, removes DC, fades both ends (no clicks) and
    normalises the peak."""
    n = int(round(seconds * RATE))
    x = (x + [0.0] * n)[:n]
    f = max(int(fade * RATE), 1)
    window = [min(1.0, i / f, (n - 1 - i) / f) for i in range(n)]
    x = [v * w for v, w in zip(x, window)]
    # The DC goes in the window's own shape, so the ends stay at zero and the mean is exactly zero.
    offset = sum(x) / sum(window)
    x = [v - offset * w for v, w in zip(x, window)]
    top = max(abs(v) for v in x) or 1.0
    gain = db(peak_db) / top
    return [v * gain for v in x]


def write_wav(path, x):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, v)) * 32767))) for v in x))


# ---- the effects -------------------------------------------------------------------------------

def coin(rng):
    # A soft two-partial ding, a second one a fifth up just after: pleasant at a kill a second.
    def ding(f):
        n = int(0.2 * RATE)
        env = exp_decay(n, 0.002, 0.05)
        return mul(mix((tone(f, 0.2), 1.0, 0), (tone(f * 2.76, 0.2), 0.25, 0)), env)
    return mix((ding(note("E6")), 0.8, 0.0), (ding(note("B6")), 0.6, 0.05))


def swing(rng):
    n = noise(0.18, rng)
    centre = sweep(600.0, 2600.0, 0.18, 0.7)
    return mul(bandpass(n, centre, 1.5), adsr(len(n), 0.05, 0.06, 0.6, 0.08))


def hit(rng):
    body = mul(osc(sweep(180.0, 60.0, 0.12)), exp_decay(int(0.12 * RATE), 0.001, 0.035))
    click = mul(lowpass(noise(0.03, rng), 3000.0), exp_decay(int(0.03 * RATE), 0.0005, 0.006))
    return mix((body, 1.0, 0), (click, 0.6, 0))


def hurt(rng):
    body = mul(osc(sweep(140.0, 70.0, 0.16), "triangle"), exp_decay(int(0.16 * RATE), 0.002, 0.05))
    grit = mul(lowpass(noise(0.16, rng), 900.0), exp_decay(int(0.16 * RATE), 0.002, 0.04))
    return mix((body, 1.0, 0), (grit, 0.8, 0))


def portal_rise(rng):
    seconds = 0.7
    n = int(seconds * RATE)
    freqs = sweep(110.0, 440.0, seconds, 0.8)
    buzz = lowpass(osc(freqs, "square"), sweep(400.0, 2400.0, seconds))
    shimmer = mul(bandpass(noise(seconds, rng), sweep(1500.0, 5000.0, seconds), 4.0), adsr(n, 0.3, 0.2, 0.7, 0.2))
    return mul(mix((buzz, 0.6, 0), (shimmer, 0.8, 0)), adsr(n, 0.08, 0.3, 0.8, 0.25))


def merge_whoosh(rng):
    seconds = 0.5
    n = int(seconds * RATE)
    centre = [300.0 + 2200.0 * math.sin(math.pi * i / n) ** 2 for i in range(n)]
    return mul(bandpass(noise(seconds, rng), centre, 1.2), adsr(n, 0.2, 0.1, 0.8, 0.2))


def merge_pop(rng):
    body = mul(osc(sweep(900.0, 300.0, 0.15, 0.5)), exp_decay(int(0.15 * RATE), 0.001, 0.03))
    sparkle = mul(tone(note("G6"), 0.15, "triangle"), exp_decay(int(0.15 * RATE), 0.01, 0.04))
    return mix((body, 1.0, 0), (sparkle, 0.35, 0.02))


def purchase(rng):
    # Two bright notes up a fourth, a touch of noise for the till.
    def chime(f, length):
        n = int(length * RATE)
        return mul(mix((tone(f, length, "triangle"), 1.0, 0), (tone(f * 2.0, length), 0.3, 0)),
                   exp_decay(n, 0.002, 0.08))
    rattle = mul(bandpass(noise(0.08, rng), 4000.0, 3.0), exp_decay(int(0.08 * RATE), 0.001, 0.02))
    return mix((chime(note("A5"), 0.2), 0.8, 0), (chime(note("D6"), 0.25), 0.8, 0.08), (rattle, 0.4, 0))


def window_pop(rng):
    body = mul(osc(sweep(350.0, 700.0, 0.1, 0.6)), exp_decay(int(0.1 * RATE), 0.002, 0.025))
    return body


def fly_reward(rng):
    # A rising sparkle: a quick arpeggio of bell tones over a little shimmer.
    notes = ["C6", "E6", "G6", "C7"]
    layers = []
    for i, name in enumerate(notes):
        n = int(0.3 * RATE)
        bell = mul(mix((tone(note(name), 0.3), 1.0, 0), (tone(note(name) * 3.0, 0.3), 0.15, 0)),
                   exp_decay(n, 0.002, 0.08))
        layers.append((bell, 0.6, i * 0.08))
    n = int(0.6 * RATE)
    layers.append((mul(bandpass(noise(0.6, rng), 6000.0, 3.0), adsr(n, 0.1, 0.2, 0.5, 0.2)), 0.25, 0))
    return mix(*layers)


def level_up(rng):
    # The fanfare: C E G up the triad, then the full chord held and let ring.
    layers = []
    for i, name in enumerate(["C5", "E5", "G5"]):
        n = int(0.18 * RATE)
        layers.append((mul(lowpass(tone(note(name), 0.18, "square"), 2500.0), adsr(n, 0.005, 0.05, 0.7, 0.04)),
                       0.35, i * 0.14))
    hold = 1.1
    n = int(hold * RATE)
    env = adsr(n, 0.01, 0.25, 0.55, 0.5)
    for name, g in (("C5", 0.3), ("E5", 0.25), ("G5", 0.25), ("C6", 0.3)):
        layers.append((mul(lowpass(tone(note(name), hold, "square"), 2000.0), env), g, 0.42))
    layers.append((mul(tone(note("C3"), hold, "triangle"), env), 0.5, 0.42))
    return mix(*layers)


# ---- the music ---------------------------------------------------------------------------------

BEAT = 0.75  # 80 beats a minute
PROGRESSION = [  # one chord a bar of four beats: C, A minor, F, G
    ("C3", ["C4", "E4", "G4"], ["C5", "E5", "G5", "E5"]),
    ("A2", ["A3", "C4", "E4"], ["A4", "C5", "E5", "C5"]),
    ("F2", ["F3", "A3", "C4"], ["F4", "A4", "C5", "A4"]),
    ("G2", ["G3", "B3", "D4"], ["G4", "B4", "D5", "B4"]),
]
MUSIC_SECONDS = BEAT * 4 * len(PROGRESSION)


def music(rng):
    """A calm loop: soft pads, a plucked arpeggio in eighths and a round bass. Whatever rings past
    the end wraps to the start, so the loop has no seam."""
    n = int(round(MUSIC_SECONDS * RATE))
    out = [0.0] * n

    def add(signal, gain, at):
        start = int(round(at * RATE))
        for i, v in enumerate(signal):
            out[(start + i) % n] += v * gain

    bar = BEAT * 4
    for b, (bass, pad, arp) in enumerate(PROGRESSION):
        t0 = b * bar
        pad_len = bar + 0.6
        env = adsr(int(pad_len * RATE), 0.6, 0.4, 0.8, 0.8)
        for name in pad:
            f = note(name)
            voice = mix((tone(f, pad_len, "triangle"), 0.6, 0), (tone(f * 1.004, pad_len), 0.4, 0))
            add(mul(lowpass(voice, 1200.0), env), 0.16, t0)
        bass_len = bar * 0.95
        add(mul(tone(note(bass), bass_len), adsr(int(bass_len * RATE), 0.02, 0.3, 0.6, 0.4)), 0.35, t0)
        for step in range(8):
            name = arp[step % 4]
            length = 0.6
            pluck = mul(mix((tone(note(name), length), 1.0, 0), (tone(note(name) * 2.0, length), 0.2, 0)),
                        exp_decay(int(length * RATE), 0.003, 0.18))
            add(pluck, 0.14 + 0.02 * rng.random(), t0 + step * BEAT / 2)
    return out


# name -> (maker, intended seconds, peak dBFS, what it is for)
SOUNDS = {
    "coin": (coin, 0.25, EFFECT_PEAK_DB, "a kill's pay and flying coins"),
    "swing": (swing, 0.18, EFFECT_PEAK_DB, "the hero's swing"),
    "hit": (hit, 0.12, EFFECT_PEAK_DB, "a blow landing on an enemy"),
    "hurt": (hurt, 0.16, EFFECT_PEAK_DB, "a blow landing on the hero"),
    "portal_rise": (portal_rise, 0.7, EFFECT_PEAK_DB, "a new portal rising"),
    "merge_whoosh": (merge_whoosh, 0.5, EFFECT_PEAK_DB, "portals flying together"),
    "merge_pop": (merge_pop, 0.15, EFFECT_PEAK_DB, "the merged portal landing"),
    "purchase": (purchase, 0.35, EFFECT_PEAK_DB, "gold or gems spent"),
    "window_pop": (window_pop, 0.1, EFFECT_PEAK_DB, "a window opening"),
    "fly_reward": (fly_reward, 0.6, EFFECT_PEAK_DB, "the flying reward appearing"),
    "level_up": (level_up, 1.6, EFFECT_PEAK_DB, "the world levelling up"),
    "music_calm": (music, MUSIC_SECONDS, MUSIC_PEAK_DB, "the music loop"),
}


def generate():
    os.makedirs(OUT, exist_ok=True)
    for name, (maker, seconds, peak, _) in SOUNDS.items():
        rng = random.Random(name)  # each sound its own fixed noise
        x = finish(maker(rng), seconds, peak, fade=0.004 if name != "music_calm" else 0.0005)
        if name == "music_calm":
            with tempfile.TemporaryDirectory() as tmp:
                wav = os.path.join(tmp, name + ".wav")
                write_wav(wav, x)
                subprocess.run(["sox", "-R", wav, "-C", "2", os.path.join(OUT, name + ".ogg")], check=True)
        else:
            write_wav(os.path.join(OUT, name + ".wav"), x)
        print(f"{name}: {seconds:.3f} s")


def stats(path):
    """sox's own measurement of a file: {'Pk lev dB': ..., 'DC offset': ..., 'Length s': ...}."""
    result = subprocess.run(["sox", path, "-n", "stats"], capture_output=True, text=True, check=True)
    found = {}
    for line in result.stderr.splitlines():
        parts = line.rsplit(None, 1)
        if len(parts) == 2:
            try:
                found[parts[0].strip()] = float(parts[1])
            except ValueError:
                pass
    return found


def check():
    failed = False
    print(f"{'sound':14} {'length s':>9} {'peak dBFS':>10} {'RMS dBFS':>9} {'DC offset':>10}")
    for name, (_, seconds, peak, _) in SOUNDS.items():
        ext = ".ogg" if name == "music_calm" else ".wav"
        path = os.path.join(OUT, name + ext)
        s = stats(path)
        length, pk, rms, dc = s["Length s"], s["Pk lev dB"], s["RMS lev dB"], s["DC offset"]
        print(f"{name:14} {length:9.3f} {pk:10.2f} {rms:9.2f} {dc:10.5f}")
        problems = []
        if pk > -1.0:
            problems.append(f"peak {pk} dBFS is too close to clipping")
        if abs(dc) > 0.002:
            problems.append(f"DC offset {dc}")
        if abs(length - seconds) > 0.01:
            problems.append(f"length {length} s, meant {seconds} s")
        for p in problems:
            print(f"  {name}: {p}")
        failed = failed or bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    if "--check" in sys.argv[1:]:
        sys.exit(check())
    generate()
    sys.exit(check())
