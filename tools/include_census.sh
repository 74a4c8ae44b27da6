#!/bin/sh
# Counts the includes in src/ that cross from one folder into another (the
# folders of VN_MODULE_FOLDERS in src/CMakeLists.txt, a file belonging to
# the deepest listed folder that holds it, as for check_layering.sh), by
# the folder included and by what is included: the folder's public header
# (named after it), its outside_services header, or another of its headers.
# It checks nothing; docs/ARCHITECTURE.md states the include rule that
# these numbers describe.
cd "$(dirname "$0")/../src" || exit 2
exec python3 - <<'PY'
import collections, os, re, sys

sys.path.insert(0, "../tools")
from source_folders import folder_of, include, listed, rank
counts = collections.defaultdict(collections.Counter)
for root, _, files in os.walk("."):
    for name in files:
        if not name.endswith((".hpp", ".cpp", ".h", ".c")):
            continue
        path = os.path.normpath(os.path.join(root, name))
        own = folder_of(path)
        if own is None:
            continue
        for target in include.findall(open(path, encoding="utf-8", errors="replace").read()):
            other = folder_of(target)
            if not os.path.exists(target) or other is None or other == own:
                continue
            if target == other + "/" + other.split("/")[-1] + ".hpp":
                kind = "public"
            elif os.path.basename(target).endswith("outside_services.hpp"):
                kind = "outside"
            else:
                kind = "other"
            counts[other][kind] += 1

total = collections.Counter()
print(f"{'folder included':28s} {'public':>7s} {'outside':>8s} {'other':>7s}")
for folder in listed:
    c = counts.get(folder)
    if c:
        total.update(c)
        print(f"{folder:28s} {c['public']:7d} {c['outside']:8d} {c['other']:7d}")
print(f"{'all':28s} {total['public']:7d} {total['outside']:8d} {total['other']:7d}")
PY
