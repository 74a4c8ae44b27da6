#!/bin/sh
# Checks the calls between the folders of src/ as the linker sees them: the
# symbols that each folder's object library defines and the ones it uses
# (nm on the object files of a build, names as c++filt prints them). A folder may call its own routines
# and those of the folders below it, in the order of VN_MODULE_FOLDERS in
# src/CMakeLists.txt (see docs/ARCHITECTURE.md). Every call up the order
# must stand in tools/link_graph_allowed.txt, under the folder pair it
# crosses and with the reason it is there; the check fails on a call up
# that the list does not hold, and on a listed call that no longer happens,
# so that the list only shrinks. It also prints the groups of top-level
# folders that call each other in a circle.
#   check_link_graph.sh [<build>/src/CMakeFiles]
# Without an argument it reads build/test/src/CMakeFiles of the source tree
# and says so when there is no build there yet.
top=$(cd "$(dirname "$0")/.." && pwd) || exit 2
objects=${1:-$top/build/test/src/CMakeFiles}
if [ $# -eq 0 ] && [ ! -d "$objects" ]; then
  echo "check_link_graph.sh: no build in $objects yet (it reads the object files of a build)"
  exit 0
fi
exec python3 - "$top" "$objects" <<'PY'
import collections, glob, os, re, subprocess, sys

top, objects = sys.argv[1], sys.argv[2]
cmake = open(os.path.join(top, "src", "CMakeLists.txt")).read()
order = re.search(r"set\(VN_MODULE_FOLDERS(.*?)\)", cmake, re.S).group(1).split()
rank = {folder: i for i, folder in enumerate(order)}
if not os.path.isdir(objects):
    sys.exit("check_link_graph.sh: no object files in " + objects)

# Strong definitions (text, data, bss, read-only) and undefined uses per
# folder; weak and inline definitions stand in many folders and are not
# a call into any one of them.
defined = {}
used = collections.defaultdict(set)
for folder in order:
    library = os.path.join(objects, "vn_" + folder.replace("/", "_") + ".dir")
    # An object whose source is gone is left over from an earlier build of
    # the tree; it is no longer part of the library.
    files = sorted(f for f in glob.glob(os.path.join(library, "**", "*.o"), recursive=True)
                   if os.path.exists(os.path.join(top, "src", os.path.relpath(f, library)[:-2])))
    if not files:
        continue
    listing = subprocess.run(["nm", "-P"] + files, capture_output=True, text=True,
                             check=True).stdout
    for line in listing.splitlines():
        fields = line.split()
        if len(fields) < 2 or line.endswith(":"):
            continue
        name, kind = fields[0], fields[1]
        if kind in "TDBR":
            defined.setdefault(name, folder)
        elif kind == "U":
            used[folder].add(name)
if not defined:
    sys.exit("check_link_graph.sh: no object files in " + objects)

upward = collections.defaultdict(set)
edges = collections.defaultdict(set)
for folder, names in used.items():
    for name in names:
        owner = defined.get(name)
        if owner is None or owner == folder:
            continue
        edges[folder.split("/")[0]].add(owner.split("/")[0])
        if rank[owner] > rank[folder]:
            upward[(folder, owner)].add(name)

# The list and the messages name symbols as c++filt reads them.
mangled = sorted({name for names in upward.values() for name in names})
readable = dict(zip(mangled, subprocess.run(["c++filt"], input="\n".join(mangled) + "\n",
                                            capture_output=True, text=True,
                                            check=True).stdout.splitlines()))
upward = {key: {readable[name] for name in names} for key, names in upward.items()}

# The allow-list: a line "user -> owner: reason" opens a folder pair, the
# indented lines under it name the symbols (as c++filt prints them).
allowed = collections.defaultdict(set)
reasons = {}
pair = None
listed = os.path.join(top, "tools", "link_graph_allowed.txt")
for number, line in enumerate(open(listed), 1):
    text = line.rstrip("\n")
    if not text.strip() or text.lstrip().startswith("#"):
        continue
    if not text[0].isspace():
        head = re.fullmatch(r"(\S+) -> (\S+): (.+)", text)
        if head is None or head.group(1) not in rank or head.group(2) not in rank:
            sys.exit(f"{listed}:{number}: not 'user -> owner: reason' of two folders: {text}")
        pair = (head.group(1), head.group(2))
        reasons[pair] = head.group(3)
    elif pair is None:
        sys.exit(f"{listed}:{number}: a symbol before its folder pair")
    else:
        allowed[pair].add(text.strip())

status = 0
for key in sorted(upward, key=lambda k: (rank[k[0]], rank[k[1]])):
    for name in sorted(upward[key] - allowed.get(key, set())):
        print(f"call up the layers: {key[0]} -> {key[1]}: {name}")
        status = 1
for key in sorted(allowed, key=lambda k: (rank[k[0]], rank[k[1]])):
    for name in sorted(allowed[key] - upward.get(key, set())):
        print(f"no longer called, remove it from the allow-list: {key[0]} -> {key[1]}: {name}")
        status = 1
for key in sorted(set(reasons) - set(upward), key=lambda k: (rank[k[0]], rank[k[1]])):
    if not allowed.get(key):
        print(f"no calls left, remove the pair from the allow-list: {key[0]} -> {key[1]}")
        status = 1

# Top-level folders that call each other in a circle (strongly connected
# groups of the call graph between them).
index, low, stack, on_stack, groups = {}, {}, [], set(), []
def visit(v):
    index[v] = low[v] = len(index)
    stack.append(v)
    on_stack.add(v)
    for w in sorted(edges.get(v, ())):
        if w not in index:
            visit(w)
            low[v] = min(low[v], low[w])
        elif w in on_stack:
            low[v] = min(low[v], index[w])
    if low[v] == index[v]:
        group = []
        while True:
            w = stack.pop()
            on_stack.discard(w)
            group.append(w)
            if w == v:
                break
        if len(group) > 1:
            groups.append(sorted(group, key=lambda f: min(rank[o] for o in order
                                                          if o.split("/")[0] == f)))
for v in sorted(edges):
    if v not in index:
        visit(v)
for group in groups:
    print("top-level folders calling each other in a circle: " + " ".join(group))

calls = sum(len(v) for v in upward.values())
print(f"{calls} calls up the layers in {len(upward)} folder pairs; "
      f"the allow-list holds {len(reasons)} pairs")
sys.exit(status)
PY
