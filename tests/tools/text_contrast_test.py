"""No shipped sprite is left at the widget's white default (it names an atlas or sets its
colour), and every shipped label is readable on what it is drawn over: the nearest object above it that
draws a sprite must name a sprite of an atlas or set its own colour (a widget left at its white
default is a white box), and where that background is opaque the label's colour and the
background's mean colour differ by a contrast ratio of at least 4.5:1.

    text_contrast_test.py RESOURCES_FOLDER
"""

import json
import pathlib
import struct
import sys
import zlib

MIN_CONTRAST = 4.5


def decode_png(data):
    """The (width, height, rows of RGBA bytes) of an 8-bit RGB or RGBA, non-interlaced PNG."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour_type, _, _, interlace = header
    assert depth == 8 and colour_type in (2, 6) and interlace == 0, header
    channels = 4 if colour_type == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, i = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = previous[x]
            c = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line if channels == 4 else
                    bytearray(b"".join(bytes(line[x:x + 3]) + b"\xff" for x in range(0, stride, 3))))
        previous = line
    return width, height, rows


class Atlases:
    def __init__(self, resources):
        self.resources = resources
        self.sprites, self.images, self.means = {}, {}, {}
        for path in sorted((resources / "Atlases").glob("*.atlas")):
            document = json.loads(path.read_text())
            for sprite in document.get("sprites", []):
                self.sprites[(document["name"], sprite["name"])] = (document.get("texture"), sprite)

    def mean(self, atlas, name):
        """The mean colour (0..1) of the sprite's mostly opaque pixels, or None."""
        key = (atlas, name)
        if key not in self.sprites:
            return None
        if key not in self.means:
            texture, s = self.sprites[key]
            if texture not in self.images:
                self.images[texture] = decode_png((self.resources / (texture + ".png")).read_bytes())
            _, _, rows = self.images[texture]
            total, n = [0, 0, 0], 0
            for y in range(s.get("y", 0), s.get("y", 0) + s["height"]):
                row = rows[y]
                for x in range(s.get("x", 0), s.get("x", 0) + s["width"]):
                    if row[4 * x + 3] > 128:
                        n += 1
                        for k in range(3):
                            total[k] += row[4 * x + k]
            self.means[key] = [t / n / 255 for t in total] if n else None
        return self.means[key]


def luminance(rgb):
    def channel(c):
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(c) for c in rgb[:3])
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def fields(obj, kind):
    for component in obj.get("components", []):
        if component.get("type") == kind:
            return component.get("fields", {})
    return None


BACKDROPS = ("Background", "Bg", "Mask")  # a childless sprite drawn behind its later siblings


def under(backgrounds, at):
    """The nearest background whose rectangle holds the point `at`."""
    for sprite, where, centre in reversed(backgrounds):
        if (abs(at[0] - centre[0]) <= sprite.get("width", 0) / 2 and
                abs(at[1] - centre[1]) <= sprite.get("height", 0) / 2):
            return sprite, where
    return None


def check(path, obj, backgrounds, atlases, faults, trail, at=(0, 0)):
    trail = trail + [obj.get("name", "")]
    position = obj.get("position", [0, 0, 0])
    at = (at[0] + position[0], at[1] + position[1])
    sprite = fields(obj, "Sprite")
    if sprite is not None:
        backgrounds = backgrounds + [(sprite, "/".join(trail), at)]
    label = fields(obj, "Label")
    background = under(backgrounds, at) if label is not None else None
    if background is not None:
        sprite, where = background
        colour = sprite.get("color")
        mean = atlases.mean(sprite.get("atlas"), sprite.get("spriteName"))
        if mean is None and (colour is None or colour[:3] == [1, 1, 1]):
            faults.append(f"{path}: {'/'.join(trail)} lies on {where}, a white box "
                          "(no atlas sprite, no colour)")
        else:
            tint = (colour or [1, 1, 1, 1]) + [1] * (4 - len(colour or [1, 1, 1, 1]))
            back = [m * t for m, t in zip(mean or [1, 1, 1], tint)]
            text = label.get("color", [1, 1, 1, 1])
            if tint[3] >= 0.9 and contrast(back, text) < MIN_CONTRAST:
                faults.append(f"{path}: {'/'.join(trail)} on {where}: contrast "
                              f"{contrast(back, text):.2f} is below {MIN_CONTRAST}")
    siblings = backgrounds
    for child in obj.get("children", []):
        check(path, child, siblings, atlases, faults, trail, at)
        backdrop = fields(child, "Sprite")
        if backdrop is not None and not child.get("children") and child.get("name") in BACKDROPS:
            offset = child.get("position", [0, 0, 0])
            siblings = siblings + [(backdrop, "/".join(trail + [child["name"]]),
                                    (at[0] + offset[0], at[1] + offset[1]))]


def main():
    resources = pathlib.Path(sys.argv[1])
    atlases = Atlases(resources)
    faults = []
    for path in sorted(resources.rglob("*.json")):
        if "Data" in path.relative_to(resources).parts:
            continue
        document = json.loads(path.read_text())
        if isinstance(document, dict) and "components" in json.dumps(document)[:100000]:
            check(path.relative_to(resources), document, [], atlases, faults, [])
    # No sprite at all is left at the white default: it names an atlas, or sets its colour.
    for path in sorted(resources.rglob("*.json")):
        if "Data" in path.relative_to(resources).parts:
            continue
        document = json.loads(path.read_text())
        stack = [(document, document.get("name", "") if isinstance(document, dict) else "")]
        while stack:
            obj, where = stack.pop()
            if not isinstance(obj, dict):
                continue
            sprite = fields(obj, "Sprite")
            if sprite is not None and sprite.get("atlas") is None and "color" not in sprite:
                faults.append(f"{path.relative_to(resources)}: {where} is a white box "
                              "(no atlas, no colour)")
            stack.extend((c, where + "/" + c.get("name", "")) for c in obj.get("children", []))
    for fault in faults:
        print(fault)
    # The check itself: a white box and dark text on a dark panel are both caught.
    probe = []
    check("probe", {"name": "B", "components": [{"type": "Sprite", "fields": {}}],
                    "children": [{"name": "L", "components": [{"type": "Label", "fields": {}}]}]},
          [], atlases, probe, [])
    check("probe", {"name": "P", "components": [{"type": "Sprite", "fields": {"color": [0.1, 0.1, 0.1, 1]}}],
                    "children": [{"name": "L", "components": [{"type": "Label", "fields": {"color": [0.2, 0.2, 0.2, 1]}}]}]},
          [], atlases, probe, [])
    assert len(probe) == 2, probe
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
