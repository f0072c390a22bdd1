#!/usr/bin/env python3
"""Writes the two music recipes, assets/sounds/music_menu.synth.json and music_level.synth.json.

Both are four-bar loops synthesised by the game at load ("atLoad"): a soft pad of held chords (the top
note twice, a little apart in pitch, so it breathes), a plucked bass, a bell melody on the minor
pentatonic with a shimmer over it (the melody two octaves up, half a beat late, on a glassy bell,
and a light twinkle of the chords two octaves up: quiet, so the loop has air above 2 kHz) and, in the level's loop, a quiet arpeggio, a
soft kick and a shaker. Notes that ring past the loop's end come round at its start, so the loop has
no seam.

  python3 tools/sounds/make_music.py      # then keltrona check, and listen: gen-sounds DIR --all
"""

import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
NAMES = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def hz(note):
    """'A4' -> 440.0, 'C#3', 'Bb2'."""
    name, rest = note[0], note[1:]
    step = NAMES[name]
    if rest.startswith("#"):
        step, rest = step + 1, rest[1:]
    elif rest.startswith("b"):
        step, rest = step - 1, rest[1:]
    octave = int(rest)
    return round(440.0 * 2.0 ** ((step + 12 * (octave - 4)) / 12.0), 3)


def notes(events):
    return [[round(t, 4), hz(n)] for t, n in events]


def pad(chords, bar, gain, attack, release):
    """Each chord held for its bar; the top note by two voices 0.7 Hz apart, so the chord breathes."""
    layers = []
    for detune in (0.0, 0.7):
        events = [[round(i * bar, 4), round(hz(n) + detune, 3)] for i, chord in enumerate(chords)
                  for n in (chord if detune == 0.0 else chord[-1:])]
        layers.append({"wave": "sine", "gain": gain, "harmonics": [1.0, 0.3, 0.12, 0.05], "notes": events,
                       "envelope": {"attack": attack, "hold": round(bar - attack, 4), "decay": release, "shape": "linear"}})
    return layers


def bass(events, gain):
    return {"wave": "sine", "gain": gain, "harmonics": [1.0, 0.55, 0.25, 0.1], "notes": notes(events),
            "envelope": {"attack": 0.008, "hold": 0.12, "decay": 0.55}}


def bell(events, gain, decay):
    return {"wave": "sine", "gain": gain, "harmonics": [1.0, 0.0, 0.22, 0.0, 0.06], "notes": notes(events),
            "envelope": {"attack": 0.006, "hold": 0.02, "decay": decay}}


def shimmer(events, delay, gain, decay):
    """The melody two octaves up and a little late, on a glassy bell: a music box's sparkle over the tune."""
    up = [(t + delay, n[:-1] + str(int(n[-1]) + 2)) for t, n in events]
    return {"wave": "sine", "gain": gain, "harmonics": [1.0, 0.0, 0.18], "notes": notes(up),
            "envelope": {"attack": 0.002, "hold": 0.01, "decay": decay}}


def twinkle(chords, bar, step, gain):
    """Each chord's tones two octaves up on a light, quick bell, one each `step`: a music box's glint."""
    events = []
    per_bar = int(round(bar / step))
    for i, chord in enumerate(chords):
        tones = [n[:-1] + str(int(n[-1]) + 2) for n in chord[:3]]
        for k in range(per_bar):
            events.append((i * bar + k * step, tones[[0, 2, 1, 2][k % 4]]))
    return {"wave": "sine", "gain": gain, "harmonics": [1.0, 0.0, 0.25], "notes": notes(events),
            "envelope": {"attack": 0.002, "hold": 0.0, "decay": 0.22}}


def level():
    beat = 0.6  # 100 beats a minute
    bar = 4 * beat
    chords = [["A3", "C4", "E4"], ["F3", "A3", "C4"], ["C4", "E4", "G4"], ["G3", "B3", "D4"]]
    roots = [("A2", "E2"), ("F2", "C3"), ("C3", "G2"), ("G2", "D3")]
    bass_events = []
    for i, (root, fifth) in enumerate(roots):
        at = i * bar
        bass_events += [(at, root), (at + 1.5 * beat, root), (at + 2 * beat, fifth), (at + 3.5 * beat, root)]
    arp_events = []
    for i, chord in enumerate(chords):
        tones = [chord[0][:-1] + str(int(chord[0][-1]) + 1), chord[1][:-1] + str(int(chord[1][-1]) + 1),
                 chord[2][:-1] + str(int(chord[2][-1]) + 1)]
        for k in range(8):
            arp_events.append((i * bar + k * beat / 2, tones[[0, 1, 2, 1][k % 4]]))
    melody = [
        (0.0, "E5"), (2 * beat, "D5"), (3 * beat, "C5"),
        (bar, "A4"), (bar + 1.5 * beat, "C5"), (bar + 2 * beat, "D5"),
        (2 * bar, "E5"), (2 * bar + beat, "G5"), (2 * bar + 2 * beat, "E5"), (2 * bar + 3 * beat, "D5"),
        (3 * bar, "D5"), (3 * bar + 1.5 * beat, "B4"), (3 * bar + 2 * beat, "G4"),
    ]
    layers = pad(chords, bar, 0.16, 0.35, 0.9)
    layers.append(bass(bass_events, 0.55))
    layers.append(bell(melody, 0.3, 1.1))
    layers.append(shimmer(melody, beat / 2, 0.14, 0.7))
    layers.append(twinkle(chords, bar, beat / 2, 0.08))
    layers.append({"wave": "sine", "gain": 0.07, "harmonics": [1.0, 0.15], "notes": notes(arp_events),
                   "envelope": {"attack": 0.004, "hold": 0.0, "decay": 0.28}})
    for i in range(4):  # a soft kick on beats 1 and 3
        for b in (0, 2):
            layers.append({"wave": "sine", "start": round(i * bar + b * beat, 4), "gain": 0.5,
                           "frequency": [[0.0, 120.0], [0.09, 48.0]], "envelope": {"attack": 0.003, "decay": 0.22}})
    for k in range(32):  # a shaker on the eighths, leaning on the off-beats
        layers.append({"wave": "noise", "start": round(k * beat / 2, 4), "gain": 0.05 if k % 2 else 0.025,
                       "envelope": {"attack": 0.004, "decay": 0.07},
                       "filter": {"type": "highpass", "frequency": 6500, "q": 0.8}})
    return {"sampleRate": 22050, "peak": 0.5, "seed": 4, "loop": round(4 * bar, 4), "atLoad": True, "layers": layers}


def menu():
    beat = 0.625  # 96 beats a minute
    bar = 4 * beat
    chords = [["C4", "E4", "G4", "B4"], ["A3", "C4", "E4", "G4"], ["F3", "A3", "C4", "E4"], ["G3", "B3", "D4", "F4"]]
    roots = ["C3", "A2", "F2", "G2"]
    bass_events = []
    for i, root in enumerate(roots):
        bass_events += [(i * bar, root), (i * bar + 2.5 * beat, root)]
    melody = [
        (0.0, "G5"), (1.5 * beat, "E5"), (2 * beat, "D5"),
        (bar, "C5"), (bar + 2 * beat, "E5"),
        (2 * bar, "A5"), (2 * bar + 1.5 * beat, "G5"), (2 * bar + 2 * beat, "E5"),
        (3 * bar, "D5"), (3 * bar + 2 * beat, "G4"),
    ]
    layers = pad(chords, bar, 0.14, 0.6, 1.2)
    layers.append(bass(bass_events, 0.45))
    layers.append(bell(melody, 0.26, 1.6))
    layers.append(shimmer(melody, beat / 2, 0.11, 0.9))
    layers.append(twinkle(chords, bar, beat, 0.045))
    return {"sampleRate": 22050, "peak": 0.5, "seed": 3, "loop": round(4 * bar, 4), "atLoad": True, "layers": layers}


def main():
    for name, recipe in (("music_menu", menu()), ("music_level", level())):
        path = os.path.join(ROOT, "assets", "sounds", name + ".synth.json")
        with open(path, "w") as f:
            json.dump(recipe, f, indent=1)
            f.write("\n")
        print("wrote", path)


if __name__ == "__main__":
    main()
