// Where the console host finds the module help files and the bundled
// databases when the environment does not name their folders.
#pragma once

namespace vn_host {

// Sets VNPATH (the folder that holds data/vn_initd.tdb) and VN23A_HOME (the
// folder that holds help/) for the engine when they are not set. A
// VN..._HOME variable stands for VNPATH, as the engine reads it; otherwise
// the folders are sought, in this order, in the installed layout beside the
// program (<prefix>/share/vn for <prefix>/bin/vn), in the program's folder
// and the folders above it (a build inside the source tree), and last in
// the source tree the program was built from.
void locate_installation_folders();

}  // namespace vn_host
