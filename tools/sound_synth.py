#!/usr/bin/env python3
"""Synthesises the game's sound effects, loops and music as 16-bit mono WAV.

Usage: sound_synth.py RECIPE OUT.wav [RATE]

Pure standard library and deterministic: every random source is seeded from the recipe name,
so the same recipe always gives the same bytes. Loops are built from whole periods (tones on
multiples of 1/length, noise filtered circularly) so they repeat without a click.
"""
import math
import random
import struct
import sys
import wave
import zlib

TAU = 2 * math.pi


class Synth:
    def __init__(self, name, rate):
        self.rate = rate
        self.rng = random.Random(zlib.crc32(name.encode()))

    def buffer(self, seconds):
        return [0.0] * int(round(seconds * self.rate))

    def noise(self, n):
        r = self.rng
        return [r.uniform(-1.0, 1.0) for _ in range(n)]

    def lowpass(self, x, hz, circular=False):
        """One-pole low-pass; circular runs twice so the result is periodic."""
        a = 1.0 - math.exp(-TAU * hz / self.rate)
        y = 0.0
        out = [0.0] * len(x)
        for _ in range(2 if circular else 1):
            for i, v in enumerate(x):
                y += a * (v - y)
                out[i] = y
        return out

    def highpass(self, x, hz, circular=False):
        low = self.lowpass(x, hz, circular)
        return [v - l for v, l in zip(x, low)]

    def add(self, dst, src, at=0.0, gain=1.0):
        start = int(round(at * self.rate))
        for i, v in enumerate(src):
            j = start + i
            if 0 <= j < len(dst):
                dst[j] += gain * v

    def tone(self, seconds, hz, wave_shape="sine", attack=0.005, decay=None, sweep_to=None):
        """A tone with a short attack and an exponential (decay = time constant) or linear end."""
        n = int(round(seconds * self.rate))
        out = [0.0] * n
        phase = 0.0
        for i in range(n):
            t = i / self.rate
            f = hz if sweep_to is None else hz + (sweep_to - hz) * (t / seconds)
            phase += f / self.rate
            p = phase % 1.0
            if wave_shape == "sine":
                v = math.sin(TAU * p)
            elif wave_shape == "square":
                v = 0.6 if p < 0.5 else -0.6
            elif wave_shape == "saw":
                v = 2.0 * p - 1.0
            else:  # soft: sine with two overtones
                v = math.sin(TAU * p) + 0.3 * math.sin(2 * TAU * p) + 0.12 * math.sin(3 * TAU * p)
            env = min(1.0, t / attack) if attack > 0 else 1.0
            env *= math.exp(-t / decay) if decay else max(0.0, 1.0 - t / seconds) ** 0.5
            env *= min(1.0, (n - i) / (0.005 * self.rate))  # short release: no click at the end
            out[i] = v * env
        return out


# ---- one-shot effects -------------------------------------------------------------------

def click(s):
    out = s.buffer(0.06)
    s.add(out, s.tone(0.05, 2400, decay=0.008, attack=0.0005), gain=0.7)
    burst = s.highpass(s.noise(int(0.004 * s.rate)), 1500)
    s.add(out, [v * (1 - i / len(burst)) for i, v in enumerate(burst)], gain=0.8)
    return out


def typing(s):
    out = s.buffer(0.7)
    t = 0.0
    while t < 0.62:
        key = s.highpass(s.noise(int(0.012 * s.rate)), 2000)
        key = [v * math.exp(-i / (0.002 * s.rate)) for i, v in enumerate(key)]
        s.add(out, key, at=t, gain=s.rng.uniform(0.6, 1.0))
        s.add(out, s.tone(0.02, s.rng.uniform(1700, 2300), decay=0.004), at=t, gain=0.3)
        t += s.rng.uniform(0.07, 0.13)
    return out


def explosion(s):
    n = int(2.2 * s.rate)
    rumble = s.lowpass(s.lowpass(s.noise(n), 400), 900)
    crack = s.highpass(s.noise(int(0.15 * s.rate)), 800)
    out = [v * 3.0 * math.exp(-(i / s.rate) / 0.5) for i, v in enumerate(rumble)]
    s.add(out, [v * math.exp(-(i / s.rate) / 0.03) for i, v in enumerate(crack)], gain=0.8)
    s.add(out, s.tone(1.2, 70, sweep_to=28, decay=0.35, attack=0.002), gain=0.9)
    return out


def splash(s):
    n = int(1.3 * s.rate)
    body = s.highpass(s.lowpass(s.noise(n), 3500), 300)
    out = [v * min(1.0, i / (0.02 * s.rate)) * math.exp(-(i / s.rate) / 0.3) for i, v in enumerate(body)]
    for _ in range(9):  # droplets
        at = s.rng.uniform(0.15, 0.9)
        f = s.rng.uniform(900, 1800)
        s.add(out, s.tone(0.08, f, sweep_to=f * 1.6, decay=0.02), at=at, gain=0.25)
    return out


def coin(s):
    out = s.buffer(0.45)
    s.add(out, s.tone(0.09, 988, "square", attack=0.002, decay=0.2), gain=0.5)
    s.add(out, s.tone(0.36, 1319, "square", attack=0.002, decay=0.12), at=0.08, gain=0.5)
    return out


def star(s):
    out = s.buffer(1.0)
    for k, f in enumerate((1047, 1319, 1568, 2093)):
        s.add(out, s.tone(0.7, f, "soft", decay=0.18), at=0.07 * k, gain=0.35)
    for _ in range(14):  # sparkle
        s.add(out, s.tone(0.05, s.rng.uniform(3000, 5000), decay=0.01), at=s.rng.uniform(0.05, 0.7), gain=0.12)
    return out


def gear(s, f_from, f_to):
    n = int(1.0 * s.rate)
    out = s.buffer(1.15)
    whine = s.tone(1.0, f_from, "saw", attack=0.05, sweep_to=f_to, decay=None)
    grit = s.lowpass(s.noise(n), 1200)
    motor = [0.35 * w + 0.25 * g for w, g in zip(whine, grit)]
    motor = s.lowpass(motor, 1800)
    s.add(out, [v * min(1.0, (n - i) / (0.04 * s.rate)) for i, v in enumerate(motor)])
    thunk = s.lowpass(s.noise(int(0.12 * s.rate)), 500)
    s.add(out, [v * 2.5 * math.exp(-(i / s.rate) / 0.03) for i, v in enumerate(thunk)], at=0.98)
    s.add(out, s.tone(0.15, 90, decay=0.04), at=0.98, gain=0.6)
    return out


def gear_up(s):
    return gear(s, 170, 260)


def gear_down(s):
    return gear(s, 260, 170)


def brake(s):
    n = int(1.1 * s.rate)
    hiss = s.highpass(s.lowpass(s.noise(n), 6000), 900)
    out = [v * min(1.0, i / (0.03 * s.rate)) * math.exp(-(i / s.rate) / 0.45) for i, v in enumerate(hiss)]
    squeal = s.buffer(1.1)
    for i in range(len(squeal)):
        t = i / s.rate
        f = 2150 + 60 * math.sin(TAU * 7 * t)
        squeal[i] = math.sin(TAU * f * t) * min(1.0, t / 0.08) * math.exp(-t / 0.35)
    s.add(out, squeal, gain=0.3)
    return out


# ---- seamless loops ---------------------------------------------------------------------

def periodic_tone(s, n, hz, shape_harmonics, gain=1.0):
    """Sum of harmonics of HZ; HZ must be a multiple of rate / n for a clean loop."""
    out = [0.0] * n
    for k, a in shape_harmonics:
        w = TAU * hz * k / s.rate
        for i in range(n):
            out[i] += gain * a * math.sin(w * i)
    return out


def engine(s):
    seconds = 2.0
    n = int(seconds * s.rate)
    base = 55.0  # multiples of 0.5 Hz repeat every 2 s
    out = periodic_tone(s, n, base, [(1, 1.0), (2, 0.6), (3, 0.45), (4, 0.3), (6, 0.18), (8, 0.1)])
    prop = 27.5  # propeller beat
    for i in range(n):
        out[i] *= 0.75 + 0.25 * math.sin(TAU * prop * i / s.rate)
    rumble = s.lowpass(s.noise(n), 700, circular=True)
    return [o + 1.2 * r for o, r in zip(out, rumble)]


def fly(s):
    seconds = 3.0
    n = int(seconds * s.rate)
    air = s.highpass(s.lowpass(s.noise(n), 2500, circular=True), 200, circular=True)
    drone = periodic_tone(s, n, 110.0, [(1, 0.5), (2, 0.35), (3, 0.2)])
    swell = [0.8 + 0.2 * math.sin(TAU * i / n) for i in range(n)]
    return [(a * 1.5 + d) * w for a, d, w in zip(air, drone, swell)]


def wind(s):
    seconds = 4.0
    n = int(seconds * s.rate)
    air = s.lowpass(s.highpass(s.noise(n), 150, circular=True), 1200, circular=True)
    gust = [0.7 + 0.3 * math.sin(TAU * 2 * i / n) for i in range(n)]
    return [a * g for a, g in zip(air, gust)]


def alarm(s):
    seconds = 1.0
    n = int(seconds * s.rate)
    out = [0.0] * n
    for start in (0.0, 0.3):  # two beeps a second
        m = int(0.2 * s.rate)
        j0 = int(start * s.rate)
        for i in range(m):
            t = i / s.rate
            env = min(1.0, t / 0.005, (m - i) / (0.005 * s.rate))
            out[j0 + i] += env * (math.sin(TAU * 880 * t) + 0.3 * math.sin(TAU * 1760 * t))
    return out


def waves(s):
    seconds = 8.0
    n = int(seconds * s.rate)
    surf = s.lowpass(s.highpass(s.noise(n), 120, circular=True), 900, circular=True)
    out = []
    for i, v in enumerate(surf):
        p = i / n  # two waves per loop, each a slow rise and a longer fall
        swell = 0.25 + 0.75 * (0.5 - 0.5 * math.cos(TAU * 2 * p)) ** 2
        out.append(v * swell)
    return out


# ---- music ------------------------------------------------------------------------------

def note_hz(midi):
    return 440.0 * 2 ** ((midi - 69) / 12)


def song(s, bpm, key, progression, feel, melody=None):
    """Eight bars over `progression` (chord roots in semitones above `key`, minor chords as
    negative offsets' absolute value with a flag) in the given feel: pad, bass, arpeggio and a
    melody picked from the chord's tones by the recipe's own seeded generator."""
    beat = 60.0 / bpm
    bars = []
    for root, minor in progression * (8 // len(progression)):
        third = 3 if minor else 4
        base = key + root
        bars.append((base - 12, (base, base + third, base + 7)))
    length = len(bars) * 4 * beat
    out = s.buffer(length + 2.0)  # notes ring past the end; folded back below
    steps = feel.get("steps", 4)
    if melody is None:
        melody = []
        for _, chord in bars:
            for k in range(steps):
                if s.rng.random() < feel.get("rest", 0.2):
                    melody.append(None)
                else:
                    tones = [m + 12 for m in chord] + [chord[0] + 24]
                    melody.append(s.rng.choice(tones) + (s.rng.choice([0, 2, -1]) if k % 2 else 0))
    for b, (bass, chord) in enumerate(bars):
        t0 = b * 4 * beat
        for k in range(feel.get("bass_hits", 1)):
            span = 4 * beat / feel.get("bass_hits", 1)
            s.add(out, s.tone(span, note_hz(bass), "soft", attack=0.02, decay=feel.get("bass_decay", 1.2)),
                  at=t0 + k * span, gain=0.33)
        for m in chord:  # pad
            s.add(out, s.tone(4 * beat - 0.05, note_hz(m), "sine", attack=feel.get("pad_attack", 0.4), decay=None),
                  at=t0, gain=feel.get("pad", 0.08))
        arp = feel.get("arp", 8)
        for k in range(arp):
            m = chord[k % 3] + (12 if k >= arp // 2 else 0)
            s.add(out, s.tone(beat, note_hz(m), feel.get("arp_wave", "soft"), attack=0.003, decay=0.16),
                  at=t0 + k * 4 * beat / arp, gain=feel.get("arp_gain", 0.09))
        for k in range(steps):
            m = melody[(b * steps + k) % len(melody)]
            if m is not None:
                s.add(out, s.tone(4 * beat / steps * 0.95, note_hz(m), "soft", attack=0.01, decay=0.35),
                      at=t0 + k * 4 * beat / steps, gain=0.15)
    # Fold what rings past the end back onto the start, so the loop joins smoothly.
    n = int(round(length * s.rate))
    for i in range(n, len(out)):
        out[i - n] += out[i]
    return out[:n]


def music(s):
    """The menu's theme: eight bars at 96 bpm over C, A minor, F, G."""
    melody = [76, 74, 72, 74, 76, 76, 76, None, 74, 74, 76, 74, 72, None, 67, None,
              69, 72, 74, 72, 69, None, 67, 69, 71, 74, 72, 71, 67, None, None, None]
    return song(s, 96, 60, [(0, False), (-3, True), (-7, False), (-5, False)], {}, melody)


# The missions' loops: (bpm, key, progression, feel) — a bright island tune, a slow sunset, a
# driving valley run, a country farm tune, a sparse mountain air, a dark dusk theme.
MISSION_SONGS = {
    "mission_1": (104, 65, [(0, False), (7, False), (9, True), (5, False)], dict(arp=8)),
    "mission_2": (84, 62, [(5, False), (0, False), (9, True), (7, False)], dict(arp=4, pad=0.1, rest=0.35)),
    "mission_3": (132, 57, [(0, True), (8, False), (3, False), (10, False)],
                  dict(arp=16, arp_wave="square", arp_gain=0.05, bass_hits=4, bass_decay=0.2, steps=8, rest=0.3)),
    "mission_4": (112, 67, [(0, False), (5, False), (0, False), (7, False)], dict(arp=8, bass_hits=2, bass_decay=0.4)),
    "mission_5": (90, 64, [(0, True), (5, True), (8, False), (7, True)],
                  dict(arp=4, pad=0.11, pad_attack=0.8, rest=0.45)),
    "mission_6": (76, 60, [(0, True), (8, False), (3, False), (10, False)],
                  dict(arp=6, pad=0.12, pad_attack=0.9, rest=0.4)),
}


def mission_song(name):
    return lambda s: song(s, *MISSION_SONGS[name])


# ---- ambience ---------------------------------------------------------------------------

def breeze(s):
    """Inland air: a soft, slowly swelling wind with a bird calling now and then."""
    seconds = 8.0
    n = int(seconds * s.rate)
    air = s.lowpass(s.highpass(s.noise(n), 90, circular=True), 700, circular=True)
    out = [a * (0.55 + 0.45 * (0.5 - 0.5 * math.cos(TAU * i / n))) for i, a in enumerate(air)]
    for at in (1.3, 1.55, 5.2):  # chirps
        s.add(out, s.tone(0.12, 2600, "sine", attack=0.01, decay=0.05, sweep_to=3400), at=at, gain=0.25)
    return out


def sea(s):
    """By the sea: the surf of `waves` with a gull's cry."""
    out = waves(s)
    for at, f in ((2.0, 1500), (2.35, 1350), (6.1, 1600)):
        s.add(out, s.tone(0.3, f, "soft", attack=0.03, decay=0.12, sweep_to=f * 0.7), at=at, gain=0.12)
    return out


EFFECTS = {
    "click": click, "typing": typing, "explosion": explosion, "splash": splash, "coin": coin,
    "star": star, "gear_up": gear_up, "gear_down": gear_down, "brake": brake,
    "engine": engine, "fly": fly, "wind": wind, "alarm": alarm, "waves": waves, "music": music,
    "breeze": breeze, "sea": sea,
}
EFFECTS.update({name: mission_song(name) for name in MISSION_SONGS})


def write_wav(path, samples, rate):
    peak = max(1e-9, max(abs(v) for v in samples))
    scale = 0.89 * 32767 / peak  # about -1 dB; sox levels again afterwards
    frames = b"".join(struct.pack("<h", int(round(v * scale))) for v in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(frames)


def main(argv):
    if len(argv) not in (3, 4) or argv[1] not in EFFECTS:
        sys.stderr.write("usage: sound_synth.py RECIPE OUT.wav [RATE]\nrecipes: %s\n" % " ".join(sorted(EFFECTS)))
        return 2
    rate = int(argv[3]) if len(argv) == 4 else 22050
    samples = EFFECTS[argv[1]](Synth(argv[1], rate))
    write_wav(argv[2], samples, rate)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
