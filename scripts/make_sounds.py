#!/usr/bin/env python3
"""Synthesises the game's sounds and its music loop and writes them as WAV
files (16-bit mono): the effects at 22050 Hz, the music at 11025 Hz, which
is plenty for a soft loop and keeps it small.

Only the standard library. Every sound is a sum of a few partials with short
envelopes, plus a touch of filtered noise for the knocks. The noise comes
from a fixed seed, so running the script again writes the same bytes. The
game lists the same names in services/sound.h; a test checks that the two
agree.

    scripts/make_sounds.py [OUT_DIR]     (default: assets/sounds)
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050
MUSIC_RATE = 11025


# ------------------------------------------------------------------ output

def write_wav(path, samples, rate=RATE, peak=0.7):
    """samples: floats; scaled so the loudest is `peak` of full scale."""
    top = max(1e-9, max(abs(s) for s in samples))
    gain = peak / top
    frames = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s * gain)) * 32767)))
                      for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(frames)


# ---------------------------------------------------------------- building

def silence(seconds, rate=RATE):
    return [0.0] * int(seconds * rate)


def mix_into(buf, start_s, part, gain=1.0, rate=RATE, wrap=False):
    """Adds `part` into `buf` from `start_s`; with wrap, the tail goes round
    to the start (for seamless loops)."""
    i0 = int(start_s * rate)
    n = len(buf)
    for k, v in enumerate(part):
        i = i0 + k
        if i >= n:
            if not wrap:
                break
            i %= n
        buf[i] += v * gain


def tone(freq, seconds, decay, partials=((1.0, 1.0),), attack=0.002, rate=RATE,
         glide_to=None):
    """A struck tone: partials given as (frequency ratio, amplitude), each
    decaying exponentially with time constant `decay` divided by its ratio,
    so the higher ones die first. `glide_to` sweeps the pitch (log) over the
    sound."""
    n = int(seconds * rate)
    out = []
    phases = [0.0] * len(partials)
    for i in range(n):
        t = i / rate
        f = freq if glide_to is None else freq * (glide_to / freq) ** (t / seconds)
        env = min(1.0, t / attack) if attack > 0 else 1.0
        s = 0.0
        for p, (ratio, amp) in enumerate(partials):
            phases[p] += 2 * math.pi * f * ratio / rate
            s += amp * math.sin(phases[p]) * math.exp(-t * ratio / decay)
        # a short release at the very end keeps the last sample at zero
        tail = min(1.0, (n - i) / (0.004 * rate))
        out.append(s * env * tail)
    return out


def noise_burst(seconds, decay, cutoff, seed, rate=RATE):
    """Low-passed noise with an exponential decay: the click of a knock."""
    rnd = random.Random(seed)
    n = int(seconds * rate)
    a = math.exp(-2 * math.pi * cutoff / rate)
    y = 0.0
    out = []
    for i in range(n):
        y = (1 - a) * rnd.uniform(-1, 1) + a * y
        out.append(y * math.exp(-(i / rate) / decay))
    return out


def add(*parts):
    n = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(n)]


def scale(part, g):
    return [v * g for v in part]


def note(name):
    """'C5' -> Hz (A4 = 440)."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2 ** ((semis + 12 * (octave - 4)) / 12)


BELL = ((1.0, 1.0), (2.0, 0.35), (2.76, 0.25), (5.4, 0.08))
WOOD = ((1.0, 1.0), (2.32, 0.5), (4.25, 0.2))
SOFT = ((1.0, 1.0), (2.0, 0.2), (3.0, 0.06))


# ------------------------------------------------------------------ sounds

def lift():
    # a soft upward pop
    return add(tone(520, 0.09, 0.035, SOFT, attack=0.003, glide_to=880),
               scale(noise_burst(0.02, 0.004, 3000, 1), 0.25))


def drop():
    # a quick downward swish
    return add(tone(760, 0.11, 0.05, SOFT, attack=0.004, glide_to=430),
               scale(noise_burst(0.06, 0.02, 1800, 2), 0.12))


def land_hoop():
    # hoop on hoop: a hollow wooden clack
    return add(tone(1180, 0.14, 0.035, WOOD, attack=0.0005),
               scale(noise_burst(0.03, 0.004, 5000, 3), 0.5))


def land_floor():
    # hoop on the post's floor: a lower knock
    return add(tone(330, 0.2, 0.06, WOOD, attack=0.0008),
               scale(noise_burst(0.04, 0.006, 1500, 4), 0.6))


def sorted_post():
    # a post full of one colour: two bell notes
    buf = silence(0.75)
    mix_into(buf, 0.0, tone(note("G5"), 0.6, 0.25, BELL))
    mix_into(buf, 0.09, tone(note("D6"), 0.65, 0.28, BELL), 0.9)
    return buf


def complete():
    # the level is solved: a rising arpeggio that rings out as a chord
    buf = silence(1.7)
    for k, (n, at) in enumerate((("C5", 0.0), ("E5", 0.1), ("G5", 0.2), ("C6", 0.3))):
        mix_into(buf, at, tone(note(n), 1.7 - at, 0.5, BELL), 0.8 if k < 3 else 1.0)
    mix_into(buf, 0.3, tone(note("E6"), 1.3, 0.35, BELL), 0.35)
    return buf


def gem():
    # one gem reaches the counter; the game raises the pitch as they come in
    return tone(note("E6"), 0.09, 0.03, ((1.0, 1.0), (3.0, 0.15)), attack=0.001)


def button():
    # a soft tap
    return add(tone(900, 0.045, 0.012, ((1.0, 1.0), (2.5, 0.3)), attack=0.0005),
               scale(noise_burst(0.01, 0.002, 6000, 5), 0.2))


def roll():
    # one step of the store's roll: a light wooden tick
    return tone(1560, 0.05, 0.012, WOOD, attack=0.0005)


def prize():
    # the roll stops on the prize: a quick sparkle up, then a ring
    buf = silence(1.1)
    for k, n in enumerate(("G5", "B5", "D6", "G6")):
        mix_into(buf, k * 0.06, tone(note(n), 1.1 - k * 0.06, 0.3, BELL), 0.7)
    mix_into(buf, 0.26, tone(note("B6"), 0.8, 0.25, BELL), 0.35)
    return buf


def reward():
    # a rewarded video pays: two bright coin notes
    buf = silence(0.6)
    mix_into(buf, 0.0, tone(note("B5"), 0.2, 0.08, ((1.0, 1.0), (3.0, 0.3), (5.0, 0.1))), 0.8)
    mix_into(buf, 0.08, tone(note("E6"), 0.52, 0.2, ((1.0, 1.0), (3.0, 0.3), (5.0, 0.1))))
    return buf


def undo():
    # a move taken back: a short falling blip
    return tone(700, 0.16, 0.07, SOFT, attack=0.003, glide_to=360)


def hint():
    # a hint shows: a soft rising pair of notes
    buf = silence(0.5)
    mix_into(buf, 0.0, tone(note("A5"), 0.3, 0.12, BELL), 0.7)
    mix_into(buf, 0.1, tone(note("E6"), 0.4, 0.15, BELL), 0.7)
    return buf


def refuse():
    # something the game will not do (a full post, a locked skin): a dull,
    # short double knock, lower than any other sound
    buf = silence(0.22)
    mix_into(buf, 0.0, tone(240, 0.08, 0.03, SOFT, attack=0.002, glide_to=200), 0.9)
    mix_into(buf, 0.09, tone(200, 0.11, 0.04, SOFT, attack=0.002, glide_to=160), 0.8)
    return buf


# ------------------------------------------------------------------- music

def music():
    """Four bars at 100 beats a minute (C, Am, F, G): a soft pad and a
    marimba-like line of eighths, rendered round a ring so that the loop's
    end runs into its start without a seam."""
    rate = MUSIC_RATE
    beat = 60 / 100
    bar = 4 * beat
    buf = [0.0] * int(4 * bar * rate)
    chords = [("C3", "E4", "G4", "C5"), ("A2", "E4", "A4", "C5"),
              ("F2", "F4", "A4", "C5"), ("G2", "D4", "G4", "B4")]
    line = [(0, 1, 2, 3, 2, 1, 2, 3), (0, 1, 2, 3, 2, 3, 2, 1),
            (0, 1, 2, 3, 2, 1, 2, 3), (0, 1, 2, 3, 3, 2, 1, 2)]
    for b, chord in enumerate(chords):
        t0 = b * bar
        # pad: slow swell and fade over the bar, slightly detuned pairs
        for n in chord[1:]:
            f = note(n)
            pad = []
            for i in range(int(bar * 1.25 * rate)):
                t = i / rate
                env = math.sin(math.pi * min(1.0, t / (bar * 1.25))) ** 2
                pad.append(env * (math.sin(2 * math.pi * f * t) + math.sin(2 * math.pi * f * 1.003 * t)) * 0.5)
            mix_into(buf, t0 - bar * 0.125, pad, 0.09, rate, wrap=True)
        # bass: one soft note a bar
        mix_into(buf, t0, tone(note(chord[0]), bar, 0.9, SOFT, attack=0.02, rate=rate), 0.35, rate, wrap=True)
        # marimba line, an octave above the chord tones
        for k, idx in enumerate(line[b]):
            f = note(chord[1 + idx % 3]) * (2 if idx == 3 else 1) * 2
            mix_into(buf, t0 + k * beat / 2, tone(f, 0.6, 0.16, ((1.0, 1.0), (4.0, 0.12)), attack=0.002, rate=rate),
                     0.22 if k % 2 == 0 else 0.16, rate, wrap=True)
    return buf


SOUNDS = {
    "lift": lift,
    "drop": drop,
    "land_hoop": land_hoop,
    "land_floor": land_floor,
    "sorted": sorted_post,
    "complete": complete,
    "gem": gem,
    "button": button,
    "roll": roll,
    "prize": prize,
    "reward": reward,
    "undo": undo,
    "hint": hint,
    "refuse": refuse,
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "sounds")
    os.makedirs(out, exist_ok=True)
    for name, make in SOUNDS.items():
        write_wav(os.path.join(out, name + ".wav"), make())
    write_wav(os.path.join(out, "music.wav"), music(), MUSIC_RATE, peak=0.5)
    print("wrote %d sounds and the music to %s" % (len(SOUNDS), os.path.normpath(out)))


if __name__ == "__main__":
    main()
