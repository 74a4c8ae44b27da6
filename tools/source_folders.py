# The module folders of src/ in their layer order (VN_MODULE_FOLDERS in
# src/CMakeLists.txt) and the folder a file belongs to: the deepest listed
# folder that holds it. Shared by the include checks in tools/; run from src/.
import os, re

cmake = open("CMakeLists.txt").read()
listed = re.search(r"set\(VN_MODULE_FOLDERS(.*?)\)", cmake, re.S).group(1).split()
rank = {folder: i for i, folder in enumerate(listed)}


def folder_of(path):
    parts = os.path.dirname(path).split("/")
    while parts:
        name = "/".join(parts)
        if name in rank:
            return name
        parts.pop()
    return None


include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
