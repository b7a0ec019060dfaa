#!/bin/sh
# The sound generator: a described clip becomes a 16-bit mono WAV of its length at the source's
# loudness, without clipping, silent at its ends; --check names a file that differs from its
# source or is no longer in it; a clip that cannot reach the loudness without clipping, or a
# loop that does not join, is refused by name.
set -eu
gen="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat > "$work/source.json" <<'JSON'
{"sampleRate": 8000, "targetRmsDb": -18,
 "clips": [{"name": "beep", "length": 0.5, "layers": [
   {"wave": "square", "freq": [400, 800], "start": 0.1, "dur": 0.3, "env": [0.01, 0.1, 0.5, 0.1], "gain": 3}]},
   {"name": "hum", "length": 1, "loop": true, "layers": [
   {"wave": "sine", "freq": [100, 100], "start": 0, "dur": 1, "env": [0, 0, 1, 0], "gain": 1}]}]}
JSON
python3 "$gen" --source "$work/source.json" --out "$work/out"
python3 - "$work/out" <<'PY'
import json, math, struct, sys, wave
out = sys.argv[1]
catalogue = json.load(open(out + "/clips.json"))["clips"]
assert [c["name"] for c in catalogue] == ["beep", "hum"], catalogue
assert catalogue[0] == {"name": "beep", "length": 0.5, "file": "beep.wav"}, catalogue[0]
with wave.open(out + "/beep.wav") as w:
    assert (w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes()) == (1, 2, 8000, 4000)
    s = struct.unpack("<4000h", w.readframes(4000))
rms = math.sqrt(sum(v * v for v in s) / len(s)) / 32767
assert abs(20 * math.log10(rms) + 18) < 0.1, rms
assert max(abs(v) for v in s) < 32767 * 10 ** (-1 / 20) + 1
assert all(v == 0 for v in s[:790]), "silent before its start"
assert s[-1] == 0 and any(abs(v) > 3000 for v in s[800:3200])
PY
python3 "$gen" --source "$work/source.json" --out "$work/out" --check
printf 'x' >> "$work/out/beep.wav"
if python3 "$gen" --source "$work/source.json" --out "$work/out" --check 2> "$work/err"; then exit 1; fi
grep -q "beep.wav (differs)" "$work/err"
# A clip the source no longer describes is named, and removed by a writing run.
python3 "$gen" --source "$work/source.json" --out "$work/out"
printf 'x' > "$work/out/old.wav"
if python3 "$gen" --source "$work/source.json" --out "$work/out" --check 2> "$work/err"; then exit 1; fi
grep -q "old.wav (not in the source)" "$work/err"
python3 "$gen" --source "$work/source.json" --out "$work/out"
test ! -e "$work/out/old.wav"
# One spike in a long silence cannot be as loud as the rest without passing -1 dBFS.
sed 's/"start": 0.1, "dur": 0.3/"start": 0.1, "dur": 0.002/' "$work/source.json" > "$work/spike.json"
if python3 "$gen" --source "$work/spike.json" --out "$work/out2" 2> "$work/err"; then exit 1; fi
grep -q "beep: loudness" "$work/err"
# 100.5 Hz over one second ends half a cycle off: the loop would click.
sed 's/\[100, 100\]/[100.5, 100.5]/' "$work/source.json" > "$work/seam.json"
if python3 "$gen" --source "$work/seam.json" --out "$work/out3" 2> "$work/err"; then exit 1; fi
grep -q "hum: the loop's end does not join its start" "$work/err"
