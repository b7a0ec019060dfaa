"""The write-or-check loop that every content generator in tools/ ends with.

A generator computes the whole of its output as {path below the output folder: bytes or text}
and names, as glob patterns below the same folder, the files it owns. The loop then either
writes what differs (and removes owned files the source no longer gives) or, with --check,
writes nothing and exits 1 naming every file that differs, is missing or is no longer in the
source.
"""

import argparse
import pathlib
import sys


def check_parser(description):
    """An argument parser with the one option every generator has: --check."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--check", action="store_true",
                        help="write nothing; exit 1 naming the files that are out of date")
    return parser


def _as_bytes(data):
    return data.encode("utf-8") if isinstance(data, str) else data


def write_or_check(tool, folder, files, owned=(), check=False, out=sys.stderr):
    """Brings `folder` in line with `files` ({relative path: bytes or str}); `owned` globs name
    the files below `folder` that the generator alone writes, so one of them that `files` lacks
    is no longer in the source. Returns the exit status: 1 when `check` found anything out of
    date, else 0."""
    folder = pathlib.Path(folder)
    stale = []
    for path, data in sorted(files.items()):
        target = folder / path
        data = _as_bytes(data)
        if target.is_file() and target.read_bytes() == data:
            continue
        stale.append((path, "missing" if not target.is_file() else "differs"))
        if not check:
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_bytes(data)
    wanted = {pathlib.PurePosixPath(p) for p in files}
    for pattern in owned:
        for target in sorted(folder.glob(pattern)):
            relative = pathlib.PurePosixPath(target.relative_to(folder).as_posix())
            if target.is_file() and relative not in wanted:
                stale.append((str(relative), "not in the source"))
                if not check:
                    target.unlink()
    if not stale:
        return 0
    verb = "out of date" if check else "brought up to date"
    print(f"{tool}: {verb} ({folder}):", file=out)
    for path, why in stale:
        print(f"  {path} ({why})", file=out)
    return 1 if check else 0
