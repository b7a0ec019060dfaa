#!/usr/bin/env python3
"""Writes the reward and shop screens' content from one source.

Reads the shop rows of assets/StreamingAssets/Config/GameInfo.json and writes under
assets/Resources/:
  Windows/GoldFlyWindow.json        the coin burst: COINS coins on a ring, the gem counter
  Windows/LotteryDrawWindow.json    the chest draw: CHESTS chests, three keys, the buttons
  Windows/GetItemWindow.json        the item-unlock window
  Windows/ShopWindow.json           the shop: three tabs and their pages, the cell template
  Windows/<name>.json               the plain windows of PLAIN_WINDOWS: a panel and nothing else
  Facade/Heads/<cap id>.json        one cap per cap item, with its anchor "Guadian"
  Facade/Skins/<skin id>_<c>.png    one texture per skin (the shop's and the persons') and
                                    colour (0 green, 1 yellow, 2 red)
  Facade/Weapons/<kind>/<id>.json   one model per further weapon item and level kind: the first
                                    weapon's hand-made model, in the item's own body colour

Run it after changing the shop rows or this script:  tools/screengen/make_screen_content.py
Check that the files are up to date:  tools/screengen/make_screen_content.py --check
The windows' sprites and the item icons are drawn from their SVG sources by
tools/artgen/make_atlases.py, which takes each item's colour from colour_of.
"""

import hashlib
import json
import math
import pathlib
import struct
import sys
import zlib

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from content_loop import check_parser, write_or_check  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
CONFIG = ROOT / "assets/StreamingAssets/Config/GameInfo.json"
RESOURCES = ROOT / "assets/Resources"

GEM_ID = 100000002
# The three colours of the road (0 green, 1 yellow, 2 red), as the gates show them.
COLOURS = {0: (60, 200, 70), 1: (235, 215, 40), 2: (255, 115, 0)}
PERSON_SKIN = 130000000  # the skin of the persons on the road
WEAPON_KINDS = ("Normal", "Bigboss", "Box")
# Files only this script writes; the first weapon's models are made by hand.
OWNED = ["Facade/Heads/*.json", "Facade/Skins/*.png"]

def png(width, height, cells):
    """A PNG of `width` x `height` RGBA pixels: the background transparent, each cell
    (x, y, w, h, (r, g, b)) filled with its colour."""
    rows = [bytearray(width * 4) for _ in range(height)]
    for x, y, w, h, (r, g, b) in cells:
        for row in rows[y:y + h]:
            row[x * 4:(x + w) * 4] = bytes((r, g, b, 255)) * w
    raw = b"".join(b"\x00" + bytes(row) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def colour_of(text):
    """A stable, fairly bright colour for a name."""
    digest = hashlib.md5(text.encode()).digest()
    return tuple(60 + digest[i] % 180 for i in range(3))


def dump(document):
    """JSON with two-space indents; a component, a short object and an array of numbers each on
    one line."""

    def one_line(value):
        if isinstance(value, dict):
            return "type" in value or ("children" not in value and len(json.dumps(value)) < 90)
        if isinstance(value, list):
            return all(isinstance(v, (int, float)) for v in value)
        return True

    def render(value, indent):
        if one_line(value):
            return json.dumps(value)
        pad = "  " * (indent + 1)
        if isinstance(value, dict):
            items = [pad + json.dumps(k) + ": " + render(v, indent + 1) for k, v in value.items()]
            return "{\n" + ",\n".join(items) + "\n" + "  " * indent + "}"
        items = [pad + render(v, indent + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + "  " * indent + "]"

    return (render(document, 0) + "\n").encode()


def cap(item_id):
    """A cap in the item's colour: a flattened dome with a brim reaching forward, small enough to
    leave the road ahead of the player in view."""
    r, g, b = colour_of("cap %d" % item_id)
    colour = [round(r / 255, 3), round(g / 255, 3), round(b / 255, 3), 1]

    def part(name, mesh, position, scale):
        return {"name": name, "position": position, "scale": scale, "components": [
            {"type": "MeshRenderer", "fields": {"mesh": mesh, "material": {
                "shader": "Qx/Character", "color": colour}}}]}

    return dump({
        "name": str(item_id),
        "children": [
            {"name": "Guadian", "position": [0, -0.1, 0]},
            part("Crown", "CapSphere", [0, 0.02, 0], [0.62, 0.34, 0.62]),
            part("Brim", "CapCylinder", [0, -0.06, 0.18], [0.66, 0.04, 0.5]),
        ],
    })


def skin(item_id, colour):
    """A skin's texture in one colour: the road's colour, mixed with the skin's own for a skin
    from the shop, so the colour a character carries always shows."""
    tint = COLOURS[colour]
    if item_id != PERSON_SKIN:
        base = colour_of("skin %d" % item_id)
        tint = tuple((a + 2 * b) // 3 for a, b in zip(base, tint))
    return png(64, 64, [(0, 0, 64, 64, tint)])


def weapon(base_text, item_id):
    """The first weapon's model under the item's name, its body in the item's own colour."""
    document = json.loads(base_text)
    document["name"] = str(item_id)
    tint = [round(c / 255, 3) for c in colour_of("weapon %d" % item_id)] + [1]
    for child in document.get("children", []):
        for component in child.get("components", []):
            colours = component.get("fields", {}).get("material", {}).get("colors", {})
            if "_BaseColor" in colours:
                colours["_BaseColor"] = tint
    return dump(document)


COINS = 10  # coins of the coin burst
COIN_RING = 130  # radius of the spots the coins burst out to
CHESTS = 9  # chests of the chest draw, laid out three a row
CHEST_CELL = (220, 200)


def obj(name, position=None, components=(), children=(), active=True):
    """One object of a template."""
    o = {"name": name}
    if not active:
        o["active"] = False
    if position is not None:
        o["position"] = [round(v, 2) for v in position]
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def sprite(atlas_name, name, width, height, depth=1, **fields):
    return {"type": "Sprite", "fields": dict(atlas=atlas_name, spriteName=name, width=width,
                                             height=height, depth=depth, **fields)}


def label(width, height, depth=3, **fields):
    return {"type": "Label", "fields": dict(width=width, height=height, depth=depth, **fields)}


def localize(key):
    return {"type": "Localize", "fields": {"key": key}}


def touch(size=None):
    return {"type": "WidgetCollider", "fields": {"size": size} if size else {}}


def button(name, position, sprite_name, size, children=(), active=True):
    return obj(name, position, [sprite("Reward", sprite_name, size[0], size[1], 2), touch()],
               children, active)


def caption(key, position=(0, 0, 0)):
    return obj("Caption", position, [label(220, 60), localize(key)])


def gold_fly_window():
    """The coin burst: a touch catcher over the whole screen, the gem counter top left and the
    coins around GoldPos."""
    coins = []
    for i in range(COINS):
        angle = 2 * math.pi * i / COINS
        coins.append(obj("Coin%d" % i, (COIN_RING * math.cos(angle), COIN_RING * math.sin(angle), 0),
                         [sprite("Reward", "coin", 48, 48, 5), {"type": "GoldFlyItem", "fields": {}}]))
    return dump(obj("GoldFlyWindow", components=[
        {"type": "Panel", "fields": {"depth": 350}}, {"type": "QxGoldFlyWindow", "fields": {}}],
        children=[
            obj("Blocker", components=[
                sprite("Reward", "panel", 4000, 4000, 0, color=[0, 0, 0, 0]), touch()]),
            obj("GemItem", (-200, 560, 0), [{"type": "GemItem", "fields": {}}], [
                obj("Icon", (-80, 0, 0), [sprite("Items", str(GEM_ID), 60, 60, 2)]),
                obj("GemLabel", (40, 0, 0), [label(200, 50, font_size=36)]),
            ]),
            obj("GoldPos", children=coins),
        ]))


def chest(i):
    column, row = i % 3, i // 3
    return obj("Chest%d" % i, (column * CHEST_CELL[0], -row * CHEST_CELL[1], 0),
               [{"type": "LotteryDrawItem", "fields": {}}, touch([180, 160, 0])], [
                   obj("LockGo", components=[sprite("Reward", "chest_lock", 160, 140, 2)]),
                   obj("UnLockGo", active=False,
                       components=[sprite("Reward", "chest_open", 160, 140, 2)]),
                   obj("IconSprite", active=False,
                       components=[sprite("Items", str(GEM_ID), 96, 96, 3)]),
                   obj("GoldTag", (0, -60, 0), active=False,
                       components=[sprite("Reward", "gem_tag", 120, 44, 4)],
                       children=[obj("GoldLabel", components=[label(110, 40, 5)])]),
               ])


def lottery_draw_window():
    """The chest draw: the target on top, the three keys, the chests three a row (a grid lays
    out any count), then the claim or more-keys buttons in the same place."""
    width = CHEST_CELL[0] * 2
    return dump(obj("LotteryDrawWindow", components=[
        {"type": "Panel", "fields": {"depth": 100}}, {"type": "QxLotteryDrawWindow", "fields": {}}],
        children=[
            obj("Background", components=[sprite("Reward", "panel", 720, 1280, 0)]),
            obj("Title", (0, 560, 0), [label(600, 70, font_size=44), localize("LOTTERY_TITLE")]),
            obj("Target", (0, 430, 0), children=[
                obj("TargetIcon", components=[sprite("Items", str(GEM_ID), 128, 128, 2)]),
                obj("GoldTag", (0, -80, 0), [sprite("Reward", "gem_tag", 120, 44, 3)],
                    [obj("TargetGoldLabel", components=[label(110, 40, 4)])]),
            ]),
            obj("Keys", (0, 290, 0), children=[
                obj("Key%d" % i, ((i - 1) * 110, 0, 0),
                    [sprite("Reward", "common_31", 96, 96, 2)]) for i in range(3)]),
            obj("Chests", (-width / 2, 130, 0), [
                {"type": "Grid", "fields": {"cell_width": CHEST_CELL[0],
                                            "cell_height": CHEST_CELL[1], "max_per_line": 3}}],
                [chest(i) for i in range(CHESTS)]),
            obj("ClaimBtns", (0, -500, 0), active=False, children=[
                button("ClaimBtn", (-150, 0, 0), "button_green", (240, 90), [
                    caption("CLAIM", (0, 22, 0)),
                    obj("ClaimLabel", (0, -18, 0), [label(200, 40)])]),
                button("DoubleClaimBtn", (150, 0, 0), "button_yellow", (240, 90), [
                    caption("CLAIM_DOUBLE", (0, 22, 0)),
                    obj("DoubleClaimLabel", (0, -18, 0), [label(200, 40)])]),
            ]),
            obj("AddKeyBtns", (0, -500, 0), active=False, children=[
                button("AddKeyBtn", (0, 50, 0), "button_yellow", (240, 90),
                       [caption("MORE_KEYS")]),
                button("NoBtn", (0, -60, 0), "button_grey", (240, 90), [caption("NO_THANKS")]),
            ]),
        ]))


def get_item_window():
    """The item-unlock window: the item, take it after an advertisement or leave it."""
    return dump(obj("GetItemWindow", components=[
        {"type": "Panel", "fields": {"depth": 100}}, {"type": "QxGetItemWindow", "fields": {}}],
        children=[
            obj("Background", components=[sprite("Reward", "panel", 720, 1280, 0)]),
            obj("Title", (0, 360, 0), [label(600, 70, font_size=44), localize("GET_ITEM_TITLE")]),
            obj("ItemIcon", (0, 150, 0), [sprite("Items", str(GEM_ID), 128, 128, 2,
                                                m_isAutoSnap=True)]),
            button("GetBtn", (0, -150, 0), "button_yellow", (240, 90), [caption("GET_FREE")]),
            button("LooseBtn", (0, -280, 0), "button_grey", (240, 90), [caption("LEAVE_IT")]),
        ]))


SHOP_PAGES = [("SkinPage", 2, "SHOP_SKIN"), ("WeaponPage", 1, "SHOP_WEAPON"),
              ("CapPage", 3, "SHOP_CAP")]  # (name, item kind, label) in tab order
SHOP_CELL = (220, 260)


def shop_page(i, name, kind, key):
    return obj(name, ((i - 1) * 220, 0, 0),
               [{"type": "ShopPage", "fields": {"PageType": kind}}, touch([200, 80, 0])], [
                   obj("Select", components=[sprite("Reward", "tab_select", 200, 80, 2)]),
                   obj("UnSelect", active=False,
                       components=[sprite("Reward", "tab_unselect", 200, 80, 2)]),
                   obj("PageLabel", components=[label(190, 60), localize(key)]),
               ])


def shop_body(name, grid, active):
    return obj(name, active=active, children=[
        obj(grid, (-SHOP_CELL[0], 250, 0), [{"type": "Grid", "fields": {
            "cell_width": SHOP_CELL[0], "cell_height": SHOP_CELL[1], "max_per_line": 3}}])])


def shop_item_slot():
    """The cell template: hidden; the shop clones it into the grids."""
    return obj("ItemSlot", active=False, components=[{"type": "ShopItemSlot", "fields": {}}],
               children=[
                   obj("Background", components=[sprite("Reward", "cell", 200, 240, 2)]),
                   obj("IconSprite", (0, 30, 0), [sprite("Items", str(GEM_ID), 128, 128, 3)]),
                   obj("Lock", (0, 30, 0), [sprite("Reward", "lock", 64, 64, 4)]),
                   obj("UnLock", children=[
                       button("PurchaseBtn", (0, -85, 0), "button_green", (180, 60), [
                           obj("PurchaseLabel", components=[label(170, 50, 4)])]),
                       button("BoughtBtn", (0, -85, 0), "button_yellow", (180, 60),
                              [caption("EQUIP")], active=False),
                       obj("EquipedBtn", (0, -85, 0), [sprite("Reward", "equipped", 180, 60, 2)],
                           [caption("EQUIPPED")], active=False),
                   ]),
               ])


def shop_window():
    """The shop: a touch catcher over the whole screen, then the sliding panel with the tabs,
    their pages, the cell template, the close button and the advertisement offer."""
    return dump(obj("ShopWindow", components=[
        {"type": "Panel", "fields": {"depth": 200}}, {"type": "QxShopWindow", "fields": {}}],
        children=[
            obj("Blocker", components=[
                sprite("Reward", "panel", 4000, 4000, 0, color=[0, 0, 0, 0.6]), touch()]),
            obj("BodyGo", children=[
                obj("Background", components=[sprite("Reward", "panel", 700, 1160, 1)]),
                button("CloseBtn", (300, 540, 0), "button_grey", (80, 80), [
                    obj("Caption", components=[label(60, 60, text="X")])]),
                obj("Pages", (0, 440, 0),
                    children=[shop_page(i, *page) for i, page in enumerate(SHOP_PAGES)]),
                shop_body("SkinBody", "SkinGrid", True),
                shop_body("WeaponBody", "WeaponGrid", False),
                shop_body("CapBody", "CapGrid", False),
                shop_item_slot(),
                button("AdBtn", (0, -480, 0), "button_yellow", (300, 90), [
                    caption("SHOP_FREE_GEMS", (0, 22, 0)),
                    obj("GemLabel", (0, -18, 0), [label(200, 40)])]),
            ]),
        ]))


# Windows of the window table whose template holds no window of its own: opening one shows this
# plain panel (the window manager gives it a bare window component).
PLAIN_WINDOWS = ["ChattingWindow", "CharacterWindow", "BackpackWindow", "TaskWindow",
                 "MailBoxWindow", "ActivityWindow", "RankingWindow"]


def plain_window(name):
    return dump(obj(name, components=[{"type": "Panel", "fields": {"depth": 100}}], children=[
        obj("Body", components=[sprite("Reward", "panel", 600, 400, 1)]),
    ]))


def content():
    config = json.loads(CONFIG.read_text())
    rows = config.get("mShopItemInfoList", [])
    ids = {kind: [r["mItemId"] for r in rows if r.get("mItemType") == kind]
           for kind in ("Skin", "Weapon", "Cap")}
    files = {
        "Windows/GoldFlyWindow.json": gold_fly_window(),
        "Windows/LotteryDrawWindow.json": lottery_draw_window(),
        "Windows/GetItemWindow.json": get_item_window(),
        "Windows/ShopWindow.json": shop_window(),
    }
    for name in PLAIN_WINDOWS:
        files["Windows/%s.json" % name] = plain_window(name)
    for item_id in ids["Cap"]:
        files["Facade/Heads/%d.json" % item_id] = cap(item_id)
    for item_id in ids["Skin"]:
        for colour in COLOURS:
            files["Facade/Skins/%d_%d.png" % (item_id, colour)] = skin(item_id, colour)
    for colour in COLOURS:
        files["Facade/Skins/%d_%d.png" % (PERSON_SKIN, colour)] = skin(PERSON_SKIN, colour)
    if ids["Weapon"]:
        first = ids["Weapon"][0]
        for kind in WEAPON_KINDS:
            base = RESOURCES / ("Facade/Weapons/%s/%d.json" % (kind, first))
            if not base.exists():
                continue  # the first weapon's model comes with level play
            for item_id in ids["Weapon"][1:]:
                files["Facade/Weapons/%s/%d.json" % (kind, item_id)] = weapon(base.read_text(),
                                                                              item_id)
    return files


def main(make=None, owned=None):
    """Writes (or with --check only compares) the files `make()` returns, paths below
    RESOURCES, and the files it owns (`owned` globs) that it no longer gives; `make` and
    `owned` default to this script's."""
    args = check_parser(__doc__.splitlines()[0]).parse_args()
    tool = pathlib.Path(sys.argv[0]).stem
    return write_or_check(tool, RESOURCES, (make or content)(),
                          owned=OWNED if owned is None else owned, check=args.check)


if __name__ == "__main__":
    sys.exit(main())
