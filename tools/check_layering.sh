#!/bin/sh
# Prints every include in src/ that reaches from a folder into a folder above
# it, and exits non-zero when there is one. The order is that of
# VN_MODULE_FOLDERS in src/CMakeLists.txt, from the lowest folder to the
# highest (see docs/ARCHITECTURE.md). A file belongs to the deepest listed
# folder that holds it (src/diffusion/classic/x.cpp to diffusion/classic,
# src/diffusion/diffusion.hpp to diffusion), and so does an included header;
# a folder may include its own headers and those of the folders before it.
# A private header (the list below: headers that bring in an outside API's
# own headers and macros) may be included only inside its own folder.
cd "$(dirname "$0")/../src" || exit 2
exec python3 - <<'PY'
import os, re, sys

sys.path.insert(0, "../tools")
from source_folders import folder_of, include, listed, rank
# Xlib's headers and macros (None, True, Status ...) and the JDK's jni.h.
private = {"plot/x_window_layer.hpp", "bridge/jni_layer.hpp", "bridge/jni_utilities.hpp"}
status = 0
for root, _, files in os.walk("."):
    for name in sorted(files):
        if not name.endswith((".hpp", ".cpp", ".h", ".c")):
            continue
        path = os.path.normpath(os.path.join(root, name))
        own = folder_of(path)
        if own is None:
            continue
        text = open(path, encoding="utf-8", errors="replace").read()
        for match in include.finditer(text):
            target = match.group(1)
            if not os.path.exists(target):
                continue
            other = folder_of(target)
            line = text.count("\n", 0, match.start()) + 1
            if other is not None and rank[other] > rank[own]:
                print(f"{path}:{line}: {own} includes {target} ({other} is above it)")
                status = 1
            elif target in private and other != own:
                print(f"{path}:{line}: {own} includes {target} (private to {other})")
                status = 1
sys.exit(status)
PY
