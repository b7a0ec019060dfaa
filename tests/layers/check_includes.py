#!/usr/bin/env python3
"""Holds the include order of the source tree: between the libraries, and between the layers
inside play/. A file may include headers of its own library (or layer) and of those below it,
never of one above. Prints every include that breaks the order and exits 1; 0 when none does.

    check_includes.py ROOT       checks the tree at ROOT
    check_includes.py --self-test  checks that a wrong include in a small tree is found
"""
import pathlib
import re
import sys
import tempfile

# What each library may include besides itself (already closed under "below").
BELOW = {
    "engine": set(),
    "protocol": {"engine"},
    "core": {"engine"},
    "data": {"core", "engine", "protocol"},
    "platform": {"core", "engine", "protocol"},
    "play": {"platform", "data", "core", "engine", "protocol"},
    "screens": {"play", "platform", "data", "core", "engine", "protocol"},
    "net": {"platform", "data", "core", "engine", "protocol"},
    "display": {"engine"},
    "app": {"screens", "play", "platform", "data", "core", "engine", "protocol", "net", "display"},
}

# play/ from the bottom: a layer may include its own and lower layers. Files directly in play/
# are the registration of every component (top), but for the two kind headers (bottom).
PLAY_LAYERS = [
    {"state_machine", "timeline", "camera_rig", "battle", "color_type.h", "game_entity_type.h"},
    {"triggers"},
    {"characters"},
    {"finish", "cameras"},
    {"level"},
    {"play_components.h", "play_components.cpp", "track_components.h", "track_components.cpp"},
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SOURCES = (".h", ".cpp")


def play_layer(rest):
    """The layer of a path inside play/ (its folder, or its name when it lies in play/)."""
    key = rest.split("/", 1)[0]
    for rank, names in enumerate(PLAY_LAYERS):
        if key in names:
            return rank
    return None


def faults(root):
    root = pathlib.Path(root)
    found = []
    for library in sorted(BELOW):
        for path in sorted((root / library).rglob("*")):
            if path.suffix not in SOURCES or not path.is_file():
                continue
            own = path.relative_to(root).as_posix()
            if library == "play" and play_layer(own.split("/", 1)[1]) is None:
                found.append(f"{own}: lies in no layer of play/")
                continue
            for target in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
                other = target.split("/", 1)[0]
                if "/" not in target or other not in BELOW or other == library:
                    if library == "play" and other == "play":
                        found += play_fault(own, target)
                    continue
                if other not in BELOW[library]:
                    found.append(f"{own}: includes {target}: {library} may not include {other}")
    return found


def play_fault(own, target):
    mine = play_layer(own.split("/", 1)[1])
    theirs = play_layer(target.split("/", 1)[1])
    if theirs is None:
        return [f"{own}: includes {target}, which lies in no layer of play/"]
    if theirs > mine:
        return [f"{own}: includes {target}: play layer {mine} may not include layer {theirs}"]
    return []


def self_test():
    cases = [
        # (files, faults expected)
        ({"play/characters/a.h": '#include "play/timeline/b.h"\n', "play/timeline/b.h": ""}, 0),
        ({"play/characters/a.h": '#include "play/level/b.h"\n', "play/level/b.h": ""}, 1),
        ({"play/triggers/a.cpp": '#include "play/characters/b.h"\n', "play/characters/b.h": ""}, 1),
        ({"play/stray/a.h": ""}, 1),
        ({"core/a.h": '#include "play/level/b.h"\n', "play/level/b.h": ""}, 1),
        ({"screens/a.cpp": '#include "net/b.h"\n', "net/b.h": ""}, 1),
        ({"net/a.cpp": '#include "screens/b.h"\n', "screens/b.h": ""}, 1),
        ({"platform/a.cpp": '#include "data/b.h"\n', "data/b.h": ""}, 1),
        ({"app/a.cpp": '#include "net/b.h"\n#include "screens/c.h"\n', "net/b.h": "",
          "screens/c.h": ""}, 0),
    ]
    bad = 0
    for files, expected in cases:
        with tempfile.TemporaryDirectory() as tmp:
            for name, text in files.items():
                path = pathlib.Path(tmp, name)
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text, encoding="utf-8")
            got = faults(tmp)
            if len(got) != expected:
                bad += 1
                print(f"self-test: {sorted(files)}: expected {expected} fault(s), got {got}")
    return 1 if bad else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    found = faults(argv[1])
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
