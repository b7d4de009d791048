#!/usr/bin/env python3
"""Fails when an include runs against the layers of src/.

  dbase <- core <- gui <- tool, app          (an arrow points from what is included)
  inside core: data <- util <- online <- journal <- print <- statement <- years <- bankimport <- office

A file may include its own layer and area, and anything before them; core never includes gui,
tool, app or the test support; gui never includes tool or app; dbase includes nothing of ours."""
import pathlib
import re
import sys

CORE_ORDER = ["data", "util", "online", "journal", "print", "statement", "years", "bankimport", "office"]
LAYERS = ["dbase", "core", "gui", "tool", "app"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def rank(path):
    """(layer index, core area index or None) of a path written from src/."""
    parts = path.split("/")
    if parts[0] not in LAYERS:
        return None
    layer = LAYERS.index(parts[0])
    area = CORE_ORDER.index(parts[1]) if parts[0] == "core" and parts[1] in CORE_ORDER else None
    return layer, area


def violations(src):
    found = []
    for file in sorted(src.rglob("*")):
        if file.suffix not in (".h", ".cpp", ".in") or not file.is_file():
            continue
        own_path = file.relative_to(src).as_posix()
        own = rank(own_path)
        if own is None:
            continue
        for number, line in enumerate(file.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            if target.startswith("support/"):
                # Sample data and fixtures are for the screenshot programs only.
                if not own_path.startswith("app/shots/"):
                    found.append(f"{own_path}:{number}: {target}: test support outside app/shots")
                continue
            other = rank(target)
            if other is None:
                continue
            wrong = other[0] > own[0]
            if own[0] == other[0] == LAYERS.index("core"):
                wrong = other[1] is None or own[1] is None or other[1] > own[1]
            if own[0] == LAYERS.index("tool") and other[0] == LAYERS.index("app"):
                wrong = True
            if wrong:
                found.append(f"{own_path}:{number}: includes {target} against the layer order")
    return found


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent / "src")
    found = violations(src)
    for line in found:
        print(line)
    if found:
        print(f"check-layers: {len(found)} include(s) against the layer order", file=sys.stderr)
        return 1
    print("check-layers: every include follows the layer order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
