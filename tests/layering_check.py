#!/usr/bin/env python3
"""Every include under src/ points down or within its own folder: the two
programs on top, then the statement's lines, the log's grammar and the
platform. Lists each include that points up or sideways; exit 1 if any."""
import pathlib
import re
import sys

# What each folder may include besides itself.
ALLOWED = {
    "platform": set(),
    "log": {"platform"},
    "statement": {"log", "platform"},
    "kostbuch": {"statement", "log", "platform"},
    "report": {"statement", "log", "platform"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/')

src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
wrong = []
folders = sorted(p.name for p in src.iterdir() if p.is_dir())
for folder in folders:
    if folder not in ALLOWED:
        wrong.append(f"{folder}/: a folder without a place in the layers")
        continue
    for path in sorted((src / folder).rglob("*")):
        if path.suffix not in (".h", ".cc"):
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if m and m.group(1) in ALLOWED and m.group(1) != folder and m.group(1) not in ALLOWED[folder]:
                wrong.append(f"{path.relative_to(src)}:{number}: includes {m.group(1)}/")
for entry in wrong:
    print(entry)
print(f"{len(folders)} folders checked, {len(wrong)} wrong includes")
sys.exit(1 if wrong else 0)
