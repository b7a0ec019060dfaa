#!/usr/bin/env python3
"""Builds the road-piece templates (assets/Resources/Track/Road/*.json) from one source.

The source (assets/TrackSource/road_pieces.json) gives the track's cross-section once and, per
piece, its name, its length along z and the track objects on it as rows:

    {"template": "Track/Items/Gem", "name": "Gem1", "position": [x, y, z],
     "fields": {"<component type>": {"<field>": value}}}

A row's template (a template file below assets/TrackSource, where the track objects' templates
live as generator input, or else below assets/Resources) is copied into the piece under its
"Triggers" child, renamed and placed as the row says; "fields" overrides field values of the
copied root's components. A reference inside a template to its own objects is written "./path"
(below the template's root) and becomes "Triggers/<row name>/path" in the piece, since
references are resolved below the piece's root; a row links to another row as
"Triggers/<other row name>". A piece runs from z = 0 to z = its length: the floor on the ground
layer, a side wall on the side-wall layer at each edge, each drawn in the source's "floorColor"
and "wallColor".

    gen_track_pieces.py            writes the templates
    gen_track_pieces.py --check    exits 1, naming the files, when a written template differs
    --source FILE, --out FOLDER    another source, and the folder the pieces go to
"""

import copy
import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from content_loop import check_parser, write_or_check  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
SOURCE = ROOT / "assets/TrackSource/road_pieces.json"
RESOURCES = ROOT / "assets/Resources"
OUT_FOLDER = "Track/Road"


class SourceError(Exception):
    pass


def box(name, layer, center, size, mesh, color):
    """A box collider, drawn in `color` as its own shape (`mesh` names no primitive)."""
    renderer = {"mesh": mesh, "material": {"shader": "Qx/Scenery", "color": color}}
    return {
        "name": name,
        "layer": layer,
        "components": [
            {"type": "BoxCollider", "fields": {"center": center, "size": size}},
            {"type": "MeshRenderer", "fields": renderer},
        ],
    }


def rebase_references(value, prefix):
    """Rewrites every "./path" text in the copied template to a path below the piece's root."""
    if isinstance(value, dict):
        return {k: rebase_references(v, prefix) for k, v in value.items()}
    if isinstance(value, list):
        return [rebase_references(v, prefix) for v in value]
    if isinstance(value, str) and value.startswith("./"):
        return prefix + value[2:]
    return value


def trigger_object(row, where):
    template = row.get("template")
    if not isinstance(template, str) or not template:
        raise SourceError(f"{where}: a row needs a \"template\" path")
    path = SOURCE.parent / (template + ".json")
    if not path.is_file():
        path = RESOURCES / (template + ".json")
    if not path.is_file():
        raise SourceError(f"{where}: template \"{template}\" does not exist")
    obj = json.loads(path.read_text(encoding="utf-8"))
    obj = copy.deepcopy(obj)
    obj["name"] = row.get("name", obj.get("name", ""))
    obj = rebase_references(obj, "Triggers/" + obj["name"] + "/")
    position = row.get("position")
    if not (isinstance(position, list) and len(position) == 3):
        raise SourceError(f"{where}: \"position\" must be [x, y, z]")
    obj["position"] = position
    for key in ("rotation", "scale", "active"):
        if key in row:
            obj[key] = row[key]
    for type_name, fields in row.get("fields", {}).items():
        matching = [c for c in obj.get("components", []) if c.get("type") == type_name]
        if not matching:
            raise SourceError(f"{where}: template \"{template}\" has no component {type_name}")
        matching[0].setdefault("fields", {}).update(fields)
    return obj


def build_piece(piece, track, index):
    where = f"piece {index}"
    name = piece.get("name")
    length = piece.get("length")
    if not isinstance(name, str) or not name:
        raise SourceError(f"{where}: a piece needs a \"name\"")
    where = f"piece {name}"
    if not isinstance(length, int) or length <= 0:
        raise SourceError(f"{where}: \"length\" must be a whole number above 0")
    half = track["width"] / 2
    wall = track["wallThickness"]
    height = track["wallHeight"]
    floor = track["floorThickness"]
    triggers = []
    for i, row in enumerate(piece.get("triggers", [])):
        obj = trigger_object(row, f"{where}, row {i}")
        z = obj["position"][2]
        if not 0 <= z <= length:
            raise SourceError(f"{where}, row {i}: z {z} lies outside the piece (0..{length})")
        triggers.append(obj)
    children = [
        box("Floor", track["groundLayer"], [0, -floor / 2, length / 2], [track["width"], floor, length],
            "RoadFloor", track["floorColor"]),
        box("WallLeft", track["wallLayer"], [-half - wall / 2, height / 2, length / 2], [wall, height, length],
            "RoadWall", track["wallColor"]),
        box("WallRight", track["wallLayer"], [half + wall / 2, height / 2, length / 2], [wall, height, length],
            "RoadWall", track["wallColor"]),
        {"name": "Triggers", "children": triggers},
    ]
    return name, {"name": name, "children": children}


def build_all(source_path):
    try:
        source = json.loads(source_path.read_text(encoding="utf-8"))
    except (OSError, ValueError) as error:
        raise SourceError(f"{source_path}: {error}")
    track = source.get("track", {})
    for key in ("width", "wallThickness", "wallHeight", "floorThickness", "groundLayer", "wallLayer"):
        if not isinstance(track.get(key), (int, float)):
            raise SourceError(f"track: \"{key}\" must be a number")
    out = {}
    for index, piece in enumerate(source.get("pieces", [])):
        name, obj = build_piece(piece, track, index)
        if name in out:
            raise SourceError(f"piece {name}: given twice")
        out[name] = json.dumps(obj, indent=2) + "\n"
    return out


def main():
    parser = check_parser(__doc__.splitlines()[0])
    parser.add_argument("--source", type=pathlib.Path, default=SOURCE, help="the source file")
    parser.add_argument("--out", type=pathlib.Path, default=RESOURCES / OUT_FOLDER,
                        help="the folder of the pieces")
    args = parser.parse_args()
    try:
        pieces = build_all(args.source)
    except SourceError as error:
        print(f"gen_track_pieces: {error}", file=sys.stderr)
        return 1
    files = {name + ".json": text for name, text in pieces.items()}
    return write_or_check("gen_track_pieces", args.out, files, owned=["*.json"], check=args.check)


if __name__ == "__main__":
    sys.exit(main())
