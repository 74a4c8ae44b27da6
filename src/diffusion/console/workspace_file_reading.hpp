// READ_WORKSPACES and the post-processor's start: a diffusion set-up taken
// back from the first entry of a workspace file (type 27) into the REZ,
// diffusion, ROVA-3 and scratch workspaces, then ROVA-3 made usable again
// by its set-up routines and command lines and the reference states set.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// The file is opened on `unit`. Every list the set-up needs (1, 3, 4 and
// 5) is read into a checked scratch copy before any workspace is
// replaced, so a file that lacks one, or does not fit, leaves all four as
// they were with the reader's error set. A workspace of another version:
// 1234 "WRONG VERSION OF WORKSPACE" (DREDAW, written at once) and "CONTINUE
// ANYWAY "; no: an empty diffusion workspace and `name` "NONE". A stored
// name that could change the command line it is pasted into (";", "!" or
// a leading "@") is refused with 1234 "ILLEGAL NAME IN REFERENCE STATE"
// (DREDAW, reported) and that reference state skipped.
void dredaw(std::string& line, i64& pos, i64 unit, std::string& name, std::string& buffer,
            Ws diffusion, Ws rova3, Ws scratch, Ws rez);

// For a caller that cannot answer "CONTINUE ANYWAY " (a host): true, with
// 1234 "WRONG VERSION OF WORKSPACE" (DREDAW) set, when the diffusion
// workspace of the file `name` is of another version than this one; the
// file is read on `unit` into a copy of the size of `diffusion` and
// nothing else changes. A file that cannot be read gives false without
// an error, for dredaw to refuse it.
bool other_workspace_version(i64 unit, std::string_view name, Ws diffusion);

}  // namespace vn
