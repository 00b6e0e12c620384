"""Writes the settings' defaults, units, groups and help as JSON, read from the runner's own usage
text (java -jar foamfreeze.jar --help on stdin), so the Python package repeats none of them."""
import json
import re
import sys

rows, group, inside = [], None, False
for line in sys.stdin.read().splitlines():
    if line.startswith("Settings ("):
        inside = True
        continue
    if not inside or not line.strip():
        continue
    if not line.startswith(" "):
        break
    if line.startswith("    "):
        key, unit, default, text = re.split(r"\s{2,}", line.strip(), maxsplit=3)
        rows.append({"key": key, "unit": "" if unit == "-" else unit, "default": default,
                     "group": group, "help": text})
    else:
        group = line.strip()
json.dump(rows, open(sys.argv[1], "w"), indent=1)
