#!/usr/bin/env python3
"""Builds the UI atlases (assets/Resources/Atlases/<name>.atlas and .png) from SVG sources.

Each folder below assets/Art is one atlas; each SVG file in it is one sprite, named as the file
and as large as the SVG's width and height. The item icons (atlas Items) are made from one
template per item kind (Skin.svg, Weapon.svg, Cap.svg) for every shop row of the configuration
source, "#BODY" in the template becoming the item's own colour, and Gem.svg for the gem.
The sprites are placed in rows with a gap, drawn into one SVG and rasterised by rsvg-convert
(librsvg2-bin).

    make_atlases.py            writes the atlases
    make_atlases.py --check    exits 1, naming the files, when a written atlas differs
"""

import json
import pathlib
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

HERE = pathlib.Path(__file__).resolve()
sys.path.insert(0, str(HERE.parents[1]))
sys.path.insert(0, str(HERE.parents[1] / "screengen"))
from content_loop import check_parser, write_or_check  # noqa: E402
from make_screen_content import GEM_ID, colour_of, dump  # noqa: E402

ROOT = HERE.parents[2]
ART = ROOT / "assets/Art"
CONFIG = ROOT / "assets/StreamingAssets/Config/GameInfo.json"
RESOURCES = ROOT / "assets/Resources"
GAP = 2  # transparent pixels around each sprite, so neighbours never bleed in
ROW_WIDTH = 1024
SVG_NS = "http://www.w3.org/2000/svg"
ITEM_KINDS = {"Skin": "skin", "Weapon": "weapon", "Cap": "cap"}  # template, colour seed


class ArtError(Exception):
    pass


def read_svg(path, body=None):
    """(width, height, the SVG's inner markup and viewBox) of one source file."""
    text = path.read_text(encoding="utf-8")
    if body is not None:
        text = text.replace("#BODY", body)
    try:
        root = ElementTree.fromstring(text)
    except ElementTree.ParseError as error:
        raise ArtError(f"{path}: {error}")
    if root.tag != "{%s}svg" % SVG_NS:
        raise ArtError(f"{path}: the root is not an <svg> element")
    try:
        width, height = int(root.get("width")), int(root.get("height"))
    except (TypeError, ValueError):
        raise ArtError(f"{path}: width and height must be whole pixels")
    view_box = root.get("viewBox", f"0 0 {width} {height}")
    inner = re.sub(r"^\s*<svg[^>]*>|</svg>\s*$", "", text.strip())
    return width, height, view_box, inner


def sprites_of(folder, config):
    """[(name, width, height, viewBox, markup)] of one atlas folder, in name order."""
    if folder.name != "Items":
        return [(p.stem, *read_svg(p)) for p in sorted(folder.glob("*.svg"))]
    rows = config.get("mShopItemInfoList", [])
    out = []
    for row in rows:
        kind = row.get("mItemType")
        if kind not in ITEM_KINDS:
            raise ArtError(f"shop row {row.get('mItemId')}: no icon template for \"{kind}\"")
        rgb = colour_of("%s %d" % (ITEM_KINDS[kind], row["mItemId"]))
        body = "#%02x%02x%02x" % rgb
        out.append((str(row["mItemId"]), *read_svg(folder / (kind + ".svg"), body)))
    out.append((str(GEM_ID), *read_svg(folder / "Gem.svg")))
    return out


def pack(sprites):
    """Places the sprites left to right in rows; returns the atlas entries and the size."""
    entries = []
    x = y = row_height = 0
    for name, w, h, *_ in sprites:
        if x + w + 2 * GAP > ROW_WIDTH and x > 0:
            x, y, row_height = 0, y + row_height, 0
        entries.append({"name": name, "x": x + GAP, "y": y + GAP, "width": w, "height": h})
        x += w + 2 * GAP
        row_height = max(row_height, h + 2 * GAP)
    width = max(e["x"] + e["width"] + GAP for e in entries)
    return entries, width, y + row_height


def rasterise(svg_text, name):
    try:
        done = subprocess.run(["rsvg-convert", "--format=png"], input=svg_text.encode(),
                              capture_output=True, check=False)
    except FileNotFoundError:
        raise ArtError("rsvg-convert is not installed (Debian package librsvg2-bin)")
    if done.returncode != 0:
        raise ArtError(f"atlas {name}: rsvg-convert failed: {done.stderr.decode().strip()}")
    return done.stdout


def atlas(name, sprites):
    entries, width, height = pack(sprites)
    parts = [f'<svg xmlns="{SVG_NS}" width="{width}" height="{height}" '
             f'viewBox="0 0 {width} {height}">']
    for entry, (_, w, h, view_box, inner) in zip(entries, sprites):
        parts.append(f'<svg x="{entry["x"]}" y="{entry["y"]}" width="{w}" height="{h}" '
                     f'viewBox="{view_box}">{inner}</svg>')
    parts.append("</svg>\n")
    document = {"name": name, "kind": "asset", "texture": "Atlases/" + name,
                "shader": "UI/Transparent Colored", "sprites": entries}
    return {
        f"Atlases/{name}.atlas": dump(document),
        f"Atlases/{name}.png": rasterise("\n".join(parts), name),
    }


def content():
    config = json.loads(CONFIG.read_text(encoding="utf-8"))
    files = {}
    for folder in sorted(p for p in ART.iterdir() if p.is_dir()):
        sprites = sprites_of(folder, config)
        if not sprites:
            raise ArtError(f"{folder}: no SVG files")
        files.update(atlas(folder.name, sprites))
    return files


def main():
    args = check_parser(__doc__.splitlines()[0]).parse_args()
    try:
        files = content()
    except ArtError as error:
        print(f"make_atlases: {error}", file=sys.stderr)
        return 1
    return write_or_check("make_atlases", RESOURCES, files,
                          owned=["Atlases/*.atlas", "Atlases/*.png"], check=args.check)


if __name__ == "__main__":
    sys.exit(main())
