// The frame of the region listings (LIST_REGION, LIST_PROFILES) and of
// LIST_CONDITIONS: the output-file question, the list file with its
// header, the region question and the walk over the region chain records
// of the current cell.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// A region list routine: (line, position, region chain record, definition
// record (0 for the chain's closing record), diffusion, REZ, ROVA-3 and
// scratch ROVA-3 workspaces, first-call flag, unit, line length). The flag
// is -1 at the first call of a listing; the routine asks its questions
// while it is odd and then sets it to 0.
using RegionListRoutine = void (*)(std::string& line, i64& pos, i64 link, i64 definition, Ws iw,
                                   Ws rez, Ws rova3, Ws scratch, i64& first_call, i64 unit,
                                   i64 length);

// Lists the regions of `cell` (a cell record, 0 for none) through
// `routine`: "NO REGIONS" when the cell has none; "OUTPUT FILE " (default
// "SCREEN", extension "lis"); a file gets the header and is replaced; an
// open failure leaves "FILE SYSTEM ERROR" (routine "DLSTLL", code the I/O
// status). "NAME OF REGION " (default "ALL"): ALL hands every chain
// record, the closing one included, to the routine; a name the region and
// then its right-hand chain record. The file is closed at the end.
void dlstll(std::string& line, i64& pos, i64 cell, Ws iw, Ws rez, Ws rova3, Ws scratch,
            RegionListRoutine routine, i64 length);

// LIST_CONDITIONS: the output-file question and file of dlstll, then the
// global and boundary conditions. The routine is never called; no region
// check is made.
void liscon(std::string& line, i64& pos, i64 cell, Ws iw, Ws rez, Ws rova3, Ws scratch,
            RegionListRoutine routine, i64 length);

// The date and time a list file's header shows.
struct ListingTime {
  i64 year = 0, month = 1, day = 1, hour = 0, minute = 0;
};
using ListingClock = ListingTime (*)();
// Replaces the system clock that dlsthd reads (nullptr: the system clock
// again).
void set_listing_clock(ListingClock clock);

// The three header lines of a list file: a rule of 66 "=", " OUTPUT FROM
// <title>   <Month> dd, yyyy at hh:mm hr", the rule again.
void dlsthd(std::string_view title, i64 unit);

}  // namespace vn
