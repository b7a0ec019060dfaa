#!/bin/sh
# The road-piece generator: a source row's template is copied under the piece's "Triggers",
# renamed, placed and given its field values; a row outside its piece, or naming a template
# that does not exist, is refused with the piece and row named.
set -eu
gen="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat > "$work/source.json" <<'JSON'
{"track": {"width": 8, "wallThickness": 0.5, "wallHeight": 3, "floorThickness": 0.2,
           "groundLayer": 11, "wallLayer": 12, "floorColor": [0.1, 0.2, 0.3, 1],
           "wallColor": [0.9, 0.5, 0.2, 1]},
 "pieces": [{"name": "Test01", "length": 20, "triggers": [
   {"template": "Objects/Gem", "name": "Tile1", "position": [1, 0, 5],
    "fields": {"MeshRenderer": {"mesh": "Other"}}}]}]}
JSON
python3 "$gen" --source "$work/source.json" --out "$work/out"
python3 - "$work/out/Test01.json" <<'PY'
import json, sys
piece = json.load(open(sys.argv[1]))
floor = next(c for c in piece["children"] if c["name"] == "Floor")
box = floor["components"][0]["fields"]
assert floor["layer"] == 11 and box["center"][2] - box["size"][2] / 2 == 0 and box["size"][2] == 20
drawn = next(c for c in floor["components"] if c["type"] == "MeshRenderer")["fields"]
assert drawn["material"]["color"] == [0.1, 0.2, 0.3, 1], drawn
triggers = next(c for c in piece["children"] if c["name"] == "Triggers")["children"]
assert [t["name"] for t in triggers] == ["Tile1"], triggers
assert triggers[0]["position"] == [1, 0, 5]
renderer = next(c for c in triggers[0]["components"] if c["type"] == "MeshRenderer")
assert renderer["fields"]["mesh"] == "Other"
PY
python3 "$gen" --source "$work/source.json" --out "$work/out" --check
sed 's/\[1, 0, 5\]/[1, 0, 25]/' "$work/source.json" > "$work/outside.json"
if python3 "$gen" --source "$work/outside.json" --out "$work/out2" 2> "$work/err"; then exit 1; fi
grep -q "piece Test01, row 0: z 25 lies outside the piece" "$work/err"
sed 's|Objects/Gem|Track/NoSuchThing|' "$work/source.json" > "$work/missing.json"
if python3 "$gen" --source "$work/missing.json" --out "$work/out3" 2> "$work/err"; then exit 1; fi
grep -q 'template "Track/NoSuchThing" does not exist' "$work/err"
