#!/usr/bin/env python3
"""Renders the game's sound clips (assets/Sounds/*.wav and the catalogue clips.json) from one
source of synthesis descriptions (assets/SoundSource/clips.json).

A clip is a sum of layers over its "length" in seconds. A layer is an oscillator ("sine",
"triangle", "square", "saw") whose pitch glides exponentially from freq[0] to freq[1] Hz, or
"noise" (a seeded generator through a one-pole low-pass at "cutoff" Hz), starting at "start",
lasting "dur", shaped by "env" = [attack, decay, sustain level, release] (seconds, seconds,
0..1, seconds), scaled by "gain"; "vibrato" = [rate Hz, depth Hz] and "tremolo" = [rate Hz,
depth 0..1] modulate it. A "music" clip is written as notes instead: a "melody" and a "bass"
(one note a beat, or two beats for the bass, at "tempo" beats a minute) and a "pad" of chords
(four beats each). Every clip is normalised to the source's "targetRmsDb" (RMS over the clip,
dB below full scale) unless its peak would pass -1 dBFS, so all sound equally loud and none
clips; one-shots get 3 ms fades at both ends, looping clips ("loop": true) none, so they join.

The output is 16-bit mono PCM WAV at "sampleRate". The rendering uses only integer noise and
double arithmetic, so it is the same on every run.

    gen_sounds.py            writes the clips and the catalogue
    gen_sounds.py --check    exits 1, naming the files, when a written file differs from its
                             source or is no longer in it, or when a clip is clipped, too loud or quiet, or does not join
    --source FILE, --out FOLDER    another source, and the folder the clips go to
"""

import io
import json
import math
import pathlib
import struct
import sys
import wave

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from content_loop import check_parser, write_or_check  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
SOURCE = ROOT / "assets/SoundSource/clips.json"
OUT = ROOT / "assets/Sounds"

PEAK_LIMIT = 10 ** (-1.0 / 20)  # -1 dBFS
LOUDNESS_TOLERANCE_DB = 3.0
EDGE_FADE = 0.003
NOTE_INDEX = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


class SourceError(Exception):
    pass


def note_freq(note):
    """Equal-tempered frequency of a note such as "A4", "C#5" or "Bb3"."""
    try:
        semitone = NOTE_INDEX[note[0]]
        rest = note[1:]
        if rest[:1] == "#":
            semitone, rest = semitone + 1, rest[1:]
        elif rest[:1] == "b":
            semitone, rest = semitone - 1, rest[1:]
        octave = int(rest)
    except (KeyError, ValueError, IndexError):
        raise SourceError(f"note {note!r} is not a note name with an octave")
    midi = 12 * (octave + 1) + semitone
    return 440.0 * 2 ** ((midi - 69) / 12)


def waveform(kind, phase):
    """One sample of a unit oscillator at `phase` (cycles)."""
    frac = phase - math.floor(phase)
    if kind == "sine":
        return math.sin(2 * math.pi * frac)
    if kind == "triangle":
        return 4 * frac - 1 if frac < 0.5 else 3 - 4 * frac
    if kind == "square":
        return 1.0 if frac < 0.5 else -1.0
    if kind == "saw":
        return 2 * frac - 1
    raise SourceError(f"unknown wave {kind!r}")


def envelope(t, dur, env):
    attack, decay, sustain, release = env
    if t < 0 or t >= dur:
        return 0.0
    if attack > 0 and t < attack:
        level = t / attack
    elif decay > 0 and t < attack + decay:
        level = 1 - (1 - sustain) * (t - attack) / decay
    else:
        level = sustain
    if release > 0 and t > dur - release:
        level *= max(0.0, (dur - t) / release)
    return level


def render_layer(out, rate, layer, where):
    kind = layer.get("wave")
    start = float(layer.get("start", 0))
    dur = float(layer.get("dur", 0))
    env = layer.get("env", [0, 0, 1, 0])
    gain = float(layer.get("gain", 1))
    if dur <= 0 or len(env) != 4:
        raise SourceError(f"{where}: needs a positive \"dur\" and \"env\" of four numbers")
    first = int(round(start * rate))
    count = int(round(dur * rate))
    if first < 0 or first + count > len(out) + 1:
        raise SourceError(f"{where}: runs past the clip's length")
    count = min(count, len(out) - first)
    vib_rate, vib_depth = layer.get("vibrato", [0, 0])
    trem_rate, trem_depth = layer.get("tremolo", [0, 0])
    if kind == "noise":
        seed = int(layer.get("seed", 1)) & 0xFFFFFFFF
        cutoff = float(layer.get("cutoff", rate / 2))
        alpha = 1 - math.exp(-2 * math.pi * cutoff / rate)
        state, low = seed or 1, 0.0
        for i in range(count):
            state = (state * 1664525 + 1013904223) & 0xFFFFFFFF
            white = state / 2147483648.0 - 1
            low += alpha * (white - low)
            t = i / rate
            trem = 1 - trem_depth * 0.5 * (1 - math.cos(2 * math.pi * trem_rate * t))
            out[first + i] += gain * envelope(t, dur, env) * trem * low * 2
        return
    f0, f1 = (float(f) for f in layer.get("freq", [0, 0]))
    if f0 <= 0 or f1 <= 0:
        raise SourceError(f"{where}: needs \"freq\" [from, to] in Hz")
    phase = 0.0
    ratio = math.log(f1 / f0)
    for i in range(count):
        t = i / rate
        freq = f0 * math.exp(ratio * t / dur) + vib_depth * math.sin(2 * math.pi * vib_rate * t)
        trem = 1 - trem_depth * 0.5 * (1 - math.cos(2 * math.pi * trem_rate * t))
        out[first + i] += gain * envelope(t, dur, env) * trem * waveform(kind, phase)
        phase += freq / rate


def music_layers(clip, where):
    """The notes of a music clip as plain layers."""
    beat = 60.0 / float(clip.get("tempo", 120))
    layers = []
    for part, beats in (("melody", 1), ("bass", 2)):
        spec = clip.get(part)
        if spec is None:
            continue
        for i, note in enumerate(spec.get("notes", [])):
            f = note_freq(note)
            layers.append({"wave": spec["wave"], "freq": [f, f], "start": i * beats * beat,
                           "dur": beats * beat, "env": spec["env"], "gain": spec["gain"]})
    pad = clip.get("pad")
    if pad is not None:
        for i, chord in enumerate(pad.get("chords", [])):
            for note in chord:
                f = note_freq(note)
                layers.append({"wave": pad["wave"], "freq": [f, f], "start": i * 4 * beat,
                               "dur": 4 * beat, "env": pad["env"], "gain": pad["gain"]})
    if not layers:
        raise SourceError(f"{where}: a music clip needs notes")
    return layers


def rms(samples):
    return math.sqrt(sum(s * s for s in samples) / len(samples)) if samples else 0.0


def render_clip(clip, rate, target_db):
    name = clip.get("name")
    where = f"clip {name!r}"
    length = float(clip.get("length", 0))
    if not isinstance(name, str) or not name or length <= 0:
        raise SourceError(f"{where}: needs a \"name\" and a positive \"length\"")
    out = [0.0] * int(round(length * rate))
    layers = music_layers(clip, where) if clip.get("music") else clip.get("layers", [])
    if not layers:
        raise SourceError(f"{where}: has no layers")
    for i, layer in enumerate(layers):
        render_layer(out, rate, layer, f"{where} layer {i}")
    loudness = rms(out)
    peak = max(abs(s) for s in out)
    if loudness <= 0:
        raise SourceError(f"{where}: is silent")
    gain = min(10 ** (target_db / 20) / loudness, PEAK_LIMIT / peak)
    out = [s * gain for s in out]
    if not clip.get("loop"):
        fade = max(1, int(EDGE_FADE * rate))
        for i in range(min(fade, len(out))):
            out[i] *= i / fade
            out[-1 - i] *= i / fade
    return [max(-32767, min(32767, int(round(s * 32767)))) for s in out]


def wav_bytes(samples, rate):
    buffer = io.BytesIO()
    with wave.open(buffer, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(struct.pack(f"<{len(samples)}h", *samples))
    return buffer.getvalue()


def quality_faults(name, samples, rate, target_db, loop):
    """What is wrong with a rendered clip as a listener would hear it."""
    faults = []
    values = [s / 32767 for s in samples]
    peak = max(abs(v) for v in values)
    if peak > PEAK_LIMIT + 1e-4:
        faults.append(f"{name}: peak {20 * math.log10(peak):.1f} dBFS is above -1 dBFS")
    level = 20 * math.log10(max(rms(values), 1e-9))
    if abs(level - target_db) > LOUDNESS_TOLERANCE_DB:
        faults.append(f"{name}: loudness {level:.1f} dB is not within "
                      f"{LOUDNESS_TOLERANCE_DB} dB of {target_db} dB")
    if loop:
        # Played on past its end, the clip's first two samples must carry on its last two in
        # value and slope about as smoothly as any neighbouring samples inside it do.
        bend = max(abs(values[i + 1] - 2 * values[i] + values[i - 1])
                   for i in range(1, len(values) - 1))
        jump = abs(values[0] - 2 * values[-1] + values[-2])
        slope = abs((values[1] - values[0]) - (values[-1] - values[-2]))
        if max(jump, slope) > 2 * bend + 1e-4:
            faults.append(f"{name}: the loop's end does not join its start")
    elif abs(values[0]) > 0.01 or abs(values[-1]) > 0.01:
        faults.append(f"{name}: does not start and end near silence")
    if len(samples) > 5 * rate + 1 and not loop:
        faults.append(f"{name}: a one-shot longer than 5 s")
    return faults


def build(source_path):
    """{file name: bytes} of every output, and the quality faults found."""
    try:
        source = json.loads(source_path.read_text(encoding="utf-8"))
    except (OSError, json.JSONDecodeError) as e:
        raise SourceError(f"{source_path}: {e}")
    rate = int(source.get("sampleRate", 22050))
    target_db = float(source.get("targetRmsDb", -18))
    files, catalogue, faults, seen = {}, [], [], set()
    for clip in source.get("clips", []):
        samples = render_clip(clip, rate, target_db)
        name = clip["name"]
        if name in seen:
            raise SourceError(f"clip {name!r} is described twice")
        seen.add(name)
        file_name = name + ".wav"
        files[file_name] = wav_bytes(samples, rate)
        catalogue.append({"name": name, "length": round(len(samples) / rate, 6),
                          "file": file_name})
        faults += quality_faults(name, samples, rate, target_db, bool(clip.get("loop")))
    text = "{\n  \"clips\": [\n" + ",\n".join(
        "    " + json.dumps(entry) for entry in catalogue) + "\n  ]\n}\n"
    files["clips.json"] = text.encode("utf-8")
    return files, faults


def main():
    parser = check_parser(__doc__.splitlines()[0])
    parser.add_argument("--source", type=pathlib.Path, default=SOURCE, help="the source file")
    parser.add_argument("--out", type=pathlib.Path, default=OUT, help="the folder of the clips")
    args = parser.parse_args()
    try:
        files, faults = build(args.source)
    except SourceError as e:
        print(f"gen_sounds: {e}", file=sys.stderr)
        return 1
    for fault in faults:
        print(f"gen_sounds: {fault}", file=sys.stderr)
    # A faulty clip is never written; --check still names what is out of date.
    if faults and not args.check:
        return 1
    status = write_or_check("gen_sounds", args.out, files, owned=["*.wav", "clips.json"],
                            check=args.check)
    return 1 if faults else status


if __name__ == "__main__":
    sys.exit(main())
