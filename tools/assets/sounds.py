"""Synthesised sound effects and music loops.

Everything is made here from sine, triangle and square waves and filtered
noise (Python's own arithmetic, a fixed random seed per sound), written as
WAV and encoded to MP3 or Ogg Vorbis with sox. Effects are mono and short;
the music tracks are short loops whose note tails wrap round to the start so
that they loop without a click.
"""

import math
import os
import random
import struct
import subprocess
import tempfile
import wave

RATE = 44100


def note(name):
    """Frequency of a note such as "C5", "F#4", "Bb3"."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[name[0]]
    rest = name[1:]
    if rest[0] in "#b":
        semis += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2 ** ((semis + 12 * (octave - 4)) / 12.0)


class Track:
    """A mono mix buffer; with loop set, sound past the end wraps round."""

    def __init__(self, seconds, loop=False):
        self.samples = [0.0] * int(seconds * RATE)
        self.loop = loop

    def add(self, start, values, gain=1.0):
        first = int(start * RATE)
        n = len(self.samples)
        for i, v in enumerate(values):
            j = first + i
            if j >= n:
                if not self.loop:
                    break
                j %= n
            self.samples[j] += v * gain

    def normalise(self, peak=0.89):
        top = max(1e-9, max(abs(v) for v in self.samples))
        scale = peak / top
        self.samples = [v * scale for v in self.samples]
        if not self.loop:
            fade = min(len(self.samples), int(0.004 * RATE))
            for i in range(fade):
                self.samples[-1 - i] *= i / float(fade)

    def wav_bytes(self):
        frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, v)) * 32767)) for v in self.samples)
        with tempfile.SpooledTemporaryFile() as raw:
            with wave.open(raw, "wb") as out:
                out.setnchannels(1)
                out.setsampwidth(2)
                out.setframerate(RATE)
                out.writeframes(frames)
            raw.seek(0)
            return raw.read()


# Voices -----------------------------------------------------------------

def envelope(i, n, attack, release, curve=1.0):
    t = i / float(RATE)
    level = 1.0
    if attack > 0 and t < attack:
        level = t / attack
    left = (n - i) / float(RATE)
    if release > 0 and left < release:
        level *= max(0.0, left / release) ** curve
    return level


def tone(freq, seconds, shape="sine", attack=0.005, decay=None, release=0.05, glide_to=None,
         vibrato=0.0, vibrato_rate=6.0, harmonics=None):
    """One voice. decay: time constant of an exponential fall (a pluck or a
    bell); glide_to: the frequency reached at the end (exponential slide)."""
    n = int(seconds * RATE)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / float(RATE)
        f = freq
        if glide_to:
            f = freq * (glide_to / freq) ** (i / float(n))
        if vibrato:
            f *= 1 + vibrato * math.sin(2 * math.pi * vibrato_rate * t)
        phase += f / RATE
        p = phase % 1.0
        if shape == "sine":
            v = math.sin(2 * math.pi * p)
        elif shape == "triangle":
            v = 4 * abs(p - 0.5) - 1
        elif shape == "square":
            v = 0.6 if p < 0.5 else -0.6
        elif shape == "saw":
            v = (2 * p - 1) * 0.6
        else:
            raise ValueError(shape)
        if harmonics:
            for k, amount in harmonics:
                v += amount * math.sin(2 * math.pi * p * k)
        level = envelope(i, n, attack, release)
        if decay:
            level *= math.exp(-t / decay)
        out[i] = v * level
    if shape in ("square", "saw"):
        # Soften the edges: raw square and saw waves buzz and overshoot once encoded.
        a = 1 - math.exp(-2 * math.pi * 5000.0 / RATE)
        low = 0.0
        for i, v in enumerate(out):
            low += a * (v - low)
            out[i] = low
    return out


def bell(freq, seconds=0.6, decay=0.18):
    return tone(freq, seconds, "sine", attack=0.002, decay=decay, release=0.05,
                harmonics=[(2.0, 0.35), (3.01, 0.15), (4.2, 0.08)])


def pluck(freq, seconds=0.3, decay=0.09):
    return tone(freq, seconds, "triangle", attack=0.003, decay=decay, release=0.03,
                harmonics=[(2, 0.2)])


def noise(seconds, seed, cutoff_from=4000.0, cutoff_to=None, attack=0.002, decay=None, release=0.05,
          highpass=0.0):
    """Noise through a one-pole low-pass whose cut-off may sweep."""
    rng = random.Random(seed)
    n = int(seconds * RATE)
    out = [0.0] * n
    low = 0.0
    prev_in = prev_out = 0.0
    for i in range(n):
        cutoff = cutoff_from
        if cutoff_to:
            cutoff = cutoff_from * (cutoff_to / cutoff_from) ** (i / float(n))
        a = 1 - math.exp(-2 * math.pi * cutoff / RATE)
        low += a * (rng.uniform(-1, 1) - low)
        v = low
        if highpass:
            hp = highpass * (prev_out + v - prev_in)
            prev_in, prev_out = v, hp
            v = hp
        level = envelope(i, n, attack, release)
        if decay:
            level *= math.exp(-i / float(RATE) / decay)
        out[i] = v * level * 2.5
    return out


def echo(values, delay=0.09, feedback=0.35, taps=4):
    d = int(delay * RATE)
    out = list(values) + [0.0] * (d * taps)
    for k in range(1, taps + 1):
        gain = feedback ** k
        for i, v in enumerate(values):
            out[i + d * k] += v * gain
    return out


def sparkle(track, start, seconds, seed, base=2000.0, count=8, gain=0.25):
    rng = random.Random(seed)
    for _ in range(count):
        t = start + rng.uniform(0, seconds)
        track.add(t, bell(base * rng.uniform(1.0, 2.2), 0.18, 0.05), gain)


# Effects ----------------------------------------------------------------

def chime_chord(freqs, spread=0.0, seconds=0.8, decay=0.25):
    track = Track(seconds + spread * len(freqs) + 0.1)
    for k, f in enumerate(freqs):
        track.add(spread * k, bell(f, seconds, decay), 0.5)
    return track


def clear_level(k):
    """Cascade step k (1 to 8): a pop and a chime a scale step higher each time."""
    scale = ["C5", "D5", "E5", "G5", "A5", "C6", "D6", "E6"]
    f = note(scale[k - 1])
    track = Track(0.45)
    track.add(0, tone(f * 0.5, 0.06, "sine", glide_to=f * 1.5, release=0.02), 0.5)
    track.add(0.02, bell(f, 0.4, 0.12), 0.6)
    track.add(0.02, bell(f * 1.5, 0.3, 0.08), 0.25)
    return track


def boom(seconds, seed, low=110.0, end=38.0, crunch=0.6):
    track = Track(seconds)
    track.add(0, tone(low, seconds, "sine", attack=0.002, glide_to=end, decay=seconds / 3), 1.0)
    track.add(0, noise(seconds, seed, 3000, 200, decay=seconds / 4), crunch)
    return track


def whoosh(seconds, seed, up=True, gain=1.0):
    track = Track(seconds)
    a, b = (400.0, 5000.0) if up else (5000.0, 400.0)
    values = noise(seconds, seed, a, b, attack=seconds * 0.4, release=seconds * 0.5)
    track.add(0, values, gain)
    return track


def effect_recipes():
    """file name -> function making its Track."""
    r = {}

    for k, name in enumerate(("C6", "E6", "G6"), 1):
        def star_count(name=name, k=k):
            t = Track(1.0)
            t.add(0, bell(note(name), 0.9, 0.3), 0.6)
            t.add(0, bell(note(name) * 2, 0.5, 0.12), 0.2)
            sparkle(t, 0.02, 0.4, 100 + k, base=3000, count=5 + k)
            return t
        r["Account_Star_%d.mp3" % k] = star_count

    for k, name in enumerate(("G5", "B5", "D6"), 1):
        def star_lit(name=name, k=k):
            t = Track(0.6)
            t.add(0, bell(note(name), 0.55, 0.16), 0.6)
            t.add(0.06, bell(note(name) * 1.5, 0.45, 0.12), 0.35)
            sparkle(t, 0.0, 0.25, 200 + k, base=3500, count=4)
            return t
        r["Game_Star_%d.mp3" % k] = star_lit

    r["BigBomb.mp3"] = lambda: boom(1.0, 3, 120, 32, 0.8)
    r["BlockBomb.mp3"] = lambda: boom(0.5, 4, 180, 60, 0.9)
    r["Bomb.mp3"] = lambda: boom(0.7, 5, 150, 45, 0.7)

    def bomb_3():
        t = Track(0.9)
        t.add(0, tone(300, 0.7, "saw", glide_to=1800, attack=0.02, release=0.2, vibrato=0.02,
                      vibrato_rate=18), 0.45)
        t.add(0, tone(450, 0.7, "sine", glide_to=2700, attack=0.02, release=0.2), 0.3)
        sparkle(t, 0.2, 0.6, 6, base=2500, count=12, gain=0.2)
        return t
    r["bomb_3.mp3"] = bomb_3

    def rainbow_shot():
        t = Track(0.5)
        t.add(0, tone(2400, 0.35, "square", glide_to=500, attack=0.002, release=0.1), 0.3)
        t.add(0, tone(3600, 0.3, "sine", glide_to=800, attack=0.002, release=0.1), 0.3)
        sparkle(t, 0.05, 0.3, 7, base=3000, count=5, gain=0.15)
        return t
    r["Bomb_RainbowShot.mp3"] = rainbow_shot

    def booster():
        t = whoosh(0.5, 8, True, 0.5)
        for k, name in enumerate(("E5", "A5", "C#6", "E6")):
            t.add(0.12 + 0.06 * k, bell(note(name), 0.3, 0.1), 0.35)
        return t
    r["Booster.mp3"] = booster

    def button():
        t = Track(0.1)
        t.add(0, tone(1200, 0.07, "sine", glide_to=700, attack=0.001, decay=0.02, release=0.01), 0.8)
        t.add(0, noise(0.02, 9, 6000, decay=0.005), 0.25)
        return t
    r["Button.mp3"] = button

    for k in range(1, 9):
        r["clear_lev%d.mp3" % k] = lambda k=k: clear_level(k)

    def clear_normal():
        t = Track(0.35)
        t.add(0, tone(300, 0.05, "sine", glide_to=900, release=0.02), 0.5)
        t.add(0.01, bell(note("A4"), 0.3, 0.08), 0.55)
        return t
    r["clear_normal.mp3"] = clear_normal

    def clear_rock():
        t = Track(0.45)
        t.add(0, noise(0.4, 10, 2500, 600, decay=0.08), 0.9)
        t.add(0, tone(90, 0.3, "sine", glide_to=50, decay=0.08), 0.7)
        rng = random.Random(11)
        for _ in range(5):
            t.add(rng.uniform(0.02, 0.2), noise(0.03, rng.randint(0, 999), 5000, decay=0.008), 0.4)
        return t
    r["Clear_Rock.mp3"] = clear_rock

    arps = {1: ("C5", "E5", "G5"), 2: ("D5", "F#5", "A5", "D6"), 3: ("E5", "G#5", "B5", "E6", "G#6")}
    for k, names in arps.items():
        def create(names=names, k=k):
            t = Track(0.3 + 0.07 * len(names) + 0.3)
            for j, name in enumerate(names):
                t.add(0.07 * j, pluck(note(name), 0.35, 0.1), 0.45)
                t.add(0.07 * j, bell(note(name) * 2, 0.25, 0.06), 0.15)
            sparkle(t, 0.05, 0.3, 20 + k, base=3000, count=3 + 2 * k, gain=0.18)
            return t
        r["create_%d.mp3" % k] = create

    def create_cream():
        t = Track(0.45)
        t.add(0, tone(220, 0.4, "sine", glide_to=440, vibrato=0.06, vibrato_rate=14, release=0.1), 0.6)
        t.add(0, noise(0.3, 23, 900, 300, attack=0.05, release=0.15), 0.2)
        return t
    r["CreateCream.mp3"] = create_cream

    def diamond_drop():
        t = Track(0.6)
        for j, name in enumerate(("E6", "B5", "G5", "E5")):
            t.add(0.06 * j, bell(note(name), 0.35, 0.1), 0.4)
        return t
    r["DiamondDrop.mp3"] = diamond_drop

    def drop():
        t = Track(0.12)
        t.add(0, tone(500, 0.08, "sine", glide_to=260, decay=0.02, release=0.02), 0.7)
        return t
    r["Drop.mp3"] = drop

    def eat_cream():
        t = Track(0.4)
        t.add(0, noise(0.35, 26, 500, 3000, attack=0.03, release=0.15), 0.6)
        t.add(0, tone(600, 0.3, "sine", glide_to=250, release=0.1), 0.3)
        return t
    r["EatCream.mp3"] = eat_cream

    def eat_hex():
        t = Track(0.3)
        rng = random.Random(27)
        for j in range(4):
            t.add(0.04 * j + rng.uniform(0, 0.01), noise(0.05, 270 + j, 4000, 1500, decay=0.015), 0.6)
        return t
    r["EatHex.mp3"] = eat_hex

    def excellent():
        t = Track(1.2)
        for j, name in enumerate(("C5", "E5", "G5", "C6")):
            t.add(0.09 * j, pluck(note(name), 0.6, 0.2), 0.4)
        for name in ("C5", "E5", "G5", "C6"):
            t.add(0.36, bell(note(name), 0.8, 0.3), 0.2)
        sparkle(t, 0.3, 0.6, 28, base=3000, count=10, gain=0.15)
        return t
    r["Excellent.mp3"] = excellent

    def failed():
        t = Track(1.6)
        for j, name in enumerate(("G4", "F#4", "F4")):
            t.add(0.3 * j, tone(note(name), 0.32, "saw", attack=0.02, release=0.1), 0.35)
        t.add(0.9, tone(note("E4"), 0.7, "saw", attack=0.02, release=0.3, vibrato=0.012, vibrato_rate=5), 0.35)
        t.add(0.9, tone(note("E3"), 0.7, "sine", attack=0.02, release=0.3), 0.4)
        return t
    r["GameFailed.ogg"] = failed

    def get_diamond():
        t = Track(0.6)
        for j, name in enumerate(("A5", "C#6", "E6", "A6")):
            t.add(0.05 * j, bell(note(name), 0.35, 0.1), 0.35)
        sparkle(t, 0.1, 0.3, 33, base=4000, count=6, gain=0.15)
        return t
    r["GetDiamond.ogg"] = get_diamond

    def jelly():
        t = Track(0.35)
        t.add(0, tone(330, 0.3, "sine", glide_to=260, vibrato=0.12, vibrato_rate=22, decay=0.1,
                      release=0.05), 0.8)
        return t
    r["Jelly.mp3"] = jelly

    def hilarity():
        t = Track(1.4)
        names = ["C5", "E5", "G5", "C6", "E6", "G6", "C7"]
        for j, name in enumerate(names):
            t.add(0.08 * j, pluck(note(name), 0.4, 0.12), 0.35)
        for name in ("C5", "G5", "C6", "E6"):
            t.add(0.6, bell(note(name), 0.8, 0.3), 0.2)
        sparkle(t, 0.3, 0.9, 35, base=3000, count=16, gain=0.15)
        return t
    r["Last_Hilarity.mp3"] = hilarity

    def last_moves():
        t = Track(0.7)
        for j in range(2):
            t.add(0.25 * j, tone(note("A5"), 0.1, "triangle", release=0.03, harmonics=[(2, 0.35), (3, 0.2)]), 0.35)
            t.add(0.25 * j + 0.11, tone(note("E5"), 0.1, "triangle", release=0.03, harmonics=[(2, 0.35), (3, 0.2)]), 0.35)
        return t
    r["Last_moves_5.mp3"] = last_moves

    def line_bomb():
        t = Track(0.6)
        t.add(0, noise(0.5, 37, 800, 8000, attack=0.005, decay=0.15), 0.7)
        t.add(0, tone(1500, 0.3, "saw", glide_to=200, release=0.1), 0.25)
        return t
    r["LineBomb.mp3"] = line_bomb

    def misoperation():
        t = Track(0.3)
        for j in range(2):
            t.add(0.12 * j, tone(150, 0.1, "triangle", release=0.02, harmonics=[(2, 0.5), (3, 0.3), (5, 0.15)]), 0.4)
        return t
    r["misoperation.mp3"] = misoperation

    r["Mission_Board_in.mp3"] = lambda: whoosh(0.35, 39, True)
    r["Mission_Board_out.mp3"] = lambda: whoosh(0.35, 40, False)

    def move():
        t = Track(0.18)
        t.add(0, noise(0.15, 41, 1500, 5000, attack=0.03, release=0.08), 0.5)
        t.add(0, tone(500, 0.1, "sine", glide_to=800, release=0.05), 0.2)
        return t
    r["move.mp3"] = move

    def open_comic():
        t = Track(0.6)
        t.add(0, noise(0.18, 42, 3000, 800, attack=0.01, release=0.1), 0.5)
        t.add(0.12, bell(note("G5"), 0.45, 0.15), 0.4)
        t.add(0.2, bell(note("D6"), 0.4, 0.12), 0.3)
        return t
    r["opencomic.ogg"] = open_comic

    def showtime():
        t = Track(1.4)
        for j, name in enumerate(("G4", "C5", "E5", "G5")):
            t.add(0.1 * j, tone(note(name), 0.15, "triangle", release=0.05, harmonics=[(2, 0.3), (3, 0.15)]), 0.3)
        for name in ("C5", "E5", "G5", "C6"):
            t.add(0.45, tone(note(name), 0.8, "saw", attack=0.01, release=0.4, vibrato=0.008), 0.15)
        sparkle(t, 0.45, 0.8, 43, base=3000, count=12, gain=0.15)
        return t
    r["Showtime.ogg"] = showtime

    def x_bomb():
        t = boom(0.8, 44, 140, 40, 0.5)
        t.add(0, noise(0.4, 440, 900, 9000, decay=0.12), 0.5)
        t.add(0.08, noise(0.4, 441, 900, 9000, decay=0.12), 0.4)
        return t
    r["XBomb.mp3"] = x_bomb
    return r


# Music ------------------------------------------------------------------

def _chord_notes(root, minor=False):
    third = 3 if minor else 4
    return [root, root * 2 ** (third / 12.0), root * 2 ** (7 / 12.0)]


def music(progression, bpm, bars, melody, seed, pad=False):
    """progression: (root note, minor) per bar; melody: (beat, note, beats)."""
    beat = 60.0 / bpm
    track = Track(bars * 4 * beat, loop=True)
    rng = random.Random(seed)
    for bar in range(bars):
        root, minor = progression[bar % len(progression)]
        start = bar * 4 * beat
        chord = _chord_notes(note(root), minor)
        # Bass on beats 1 and 3.
        for b in (0, 2):
            track.add(start + b * beat, tone(chord[0] / 2, beat * 1.6, "triangle", attack=0.01,
                                             decay=beat, release=0.1), 0.5)
        if pad:
            for f in chord:
                track.add(start, tone(f, 4 * beat, "sine", attack=0.4, release=0.6, vibrato=0.004), 0.12)
        # A plucked arpeggio in eighths.
        for e in range(8):
            f = chord[(e * 2 + e // 4) % 3] * 2
            track.add(start + e * beat / 2, pluck(f, beat, 0.12), 0.16 + 0.04 * rng.random())
        # Soft hat on the off-beats.
        for e in range(1, 8, 2):
            track.add(start + e * beat / 2, noise(0.04, seed * 100 + bar * 8 + e, 9000, decay=0.01,
                                                   highpass=0.9), 0.05)
    for at, name, length in melody:
        track.add(at * beat, tone(note(name), length * beat, "triangle", attack=0.01, decay=length * beat,
                                  release=0.08, harmonics=[(2, 0.15)]), 0.32)
    return track


def music_recipes():
    happy = [("C4", False), ("G3", False), ("A3", True), ("F3", False)]
    melody = []
    line = ["E5", "G5", "A5", "G5", "E5", "D5", "C5", "D5",
            "D5", "G5", "B5", "A5", "G5", "D5", "B4", "D5",
            "C5", "E5", "A5", "G5", "E5", "C5", "A4", "C5",
            "F5", "A5", "C6", "A5", "G5", "F5", "E5", "D5"]
    for i, name in enumerate(line * 2):
        if i % 8 in (3, 7) and i % 16 != 15:
            continue
        melody.append((i, name, 0.9))
    challenge = [("A3", True), ("F3", False), ("C4", False), ("G3", False)]
    c_line = ["A4", "C5", "E5", "A5", "G5", "E5", "C5", "E5", "F5", "A5", "C6", "A5", "G5", "E5",
              "D5", "B4"]
    c_melody = [(i * 2, name, 1.8) for i, name in enumerate(c_line)]
    calm = [("F3", False), ("C4", False), ("D4", True), ("A#3", False)]
    return {
        "GameMusic.mp3": lambda: music(happy, 116, 16, melody, 1),
        "challengeGame.ogg": lambda: music(challenge, 132, 8, c_melody, 2),
        "challengeUI.ogg": lambda: music(calm, 90, 8, [], 3, pad=True),
    }


def encode(track, target):
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        source = os.path.join(scratch, "sound.wav")
        with open(source, "wb") as out:
            out.write(track.wav_bytes())
        if target.endswith(".mp3"):
            compression = ["-C", "64"] if track.loop else ["-C", "48"]
            subprocess.run(["sox", source] + compression + [target], check=True, capture_output=True)
        else:
            # A fixed stream serial number keeps the file the same from run to run.
            subprocess.run(["oggenc", "-Q", "-q", "2", "-s", "1", "-o", target, source], check=True,
                           capture_output=True)
