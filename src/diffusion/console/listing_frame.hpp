// The frame of the region listings: where they go and which regions of
// the current cell they cover, and the header of a list file.
//
// Not yet built in full: the header is one line with the product label,
// the date and the time.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// A listing of one region: command line and position, region link and
// region definition record, the diffusion, REZ and ROVA-3 workspaces,
// the ask flag (set on the first call; the routine clears it), the list
// unit and the line length.
using RegionListing = void (*)(std::string& line, i64& pos, i64 link, i64 definition, Ws iw,
                               Ws rez, Ws rova3, bool& ask, i64 unit, i64 length);

// Writes the listing header with the product label, the date and the
// time on `unit`.
void dlsthd(std::string_view label, i64 unit);

// "OUTPUT FILE " (default SCREEN, file type "lis") and "NAME OF REGION "
// (default ALL); calls `listing` once per chosen region of the current
// cell, the first call with the ask flag set, and closes the list file.
void dlstll(RegionListing listing, std::string& line, i64& pos, i64 cell_record, Ws iw, Ws rez,
            Ws rova3, i64 length);

}  // namespace vn
