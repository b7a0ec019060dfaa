"""The generators' shared loop: --check names a differing, a missing and an owned file the
source no longer gives and changes nothing; writing brings the folder in line with the source
and leaves files it does not own alone."""

import io
import pathlib
import sys
import tempfile

sys.path.insert(0, sys.argv[1])
from content_loop import write_or_check  # noqa: E402

with tempfile.TemporaryDirectory() as work:
    folder = pathlib.Path(work)
    (folder / "Out").mkdir()
    (folder / "Out/same.json").write_text("same\n")
    (folder / "Out/changed.json").write_text("old\n")
    (folder / "Out/gone.json").write_text("gone\n")
    (folder / "Out/hand.txt").write_text("made by hand\n")
    files = {"Out/same.json": "same\n", "Out/changed.json": "new\n", "Out/new.json": b"new\n"}

    report = io.StringIO()
    assert write_or_check("t", folder, files, owned=["Out/*.json"], check=True, out=report) == 1
    text = report.getvalue()
    for line in ("Out/changed.json (differs)", "Out/new.json (missing)",
                 "Out/gone.json (not in the source)"):
        assert line in text, text
    assert "same.json" not in text and "hand.txt" not in text, text
    assert (folder / "Out/changed.json").read_text() == "old\n"
    assert (folder / "Out/gone.json").is_file() and not (folder / "Out/new.json").exists()

    assert write_or_check("t", folder, files, owned=["Out/*.json"], out=io.StringIO()) == 0
    assert (folder / "Out/changed.json").read_text() == "new\n"
    assert (folder / "Out/new.json").read_text() == "new\n"
    assert not (folder / "Out/gone.json").exists()
    assert (folder / "Out/hand.txt").is_file()

    report = io.StringIO()
    assert write_or_check("t", folder, files, owned=["Out/*.json"], check=True, out=report) == 0
    assert report.getvalue() == "", report.getvalue()
