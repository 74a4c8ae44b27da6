/*
 * Runs the listing commands around a body that does the actual printing: it asks where the output
 * goes, opens and heads a list file, calls the body and closes the file again. dlstll hands the
 * regions of a cell to a routine given by its caller, while liscon prints the conditions. Both go
 * through the same opening and closing helpers, where unit 0 means that the command must stop and
 * the output unit means the screen. The date and time of the header come from a replaceable clock,
 * the one piece of state kept here between calls.
 */
#include "diffusion/console/listing_frame.hpp"

#include <array>
#include <cerrno>

#include "database/database.hpp"
#include "diffusion/console/condition_listing.hpp"
#include "diffusion/data/data.hpp"
#include "numerics/solver_status.hpp"
#include "rez/data/iterators.hpp"
#include "rez/data/species.hpp"
#include "support/counted_array.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

constexpr std::size_t kFileNameWidth = 256;
constexpr std::size_t kRegionNameWidth = 24;
constexpr std::string_view kTitle = "VOLKEN";

constexpr std::array<std::string_view, 12> kMonths = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// Returns a reference to the one stored clock, so set_listing_clock can assign through it. A null
// clock, the initial state, makes dlsthd use the system time.
ListingClock& clock_hook() {
  static ListingClock clock = nullptr;
  return clock;
}

ListingTime system_time() {
  ListingTime t;
  i64 second = 0;
  sysdat(t.year, t.month, t.day);
  systim(t.hour, t.minute, second);
  return t;
}

void message(std::string_view text) {
  logtofileandfirelogevent(output_unit(), concat({" ", text}));
}

// The output-file question and, for a file, its opening and header. The
// listing's unit, or 0 when the command ends here (its error set).
i64 open_listing(std::string& line, i64& pos) {
  std::string answer(kFileNameWidth, ' ');
  gparsd("OUTPUT FILE ", line, pos, 1, answer, "SCREEN", "lis", 0, filhlp);
  if (error_pending()) return 0;
  // Four letters in either case decide, so any answer beginning with SCRE selects the screen. The
  // screen gets no header.
  if (to_upper(answer.substr(0, 4)) == "SCRE") return output_unit();
  const i64 unit = sgteio.list();
  if (!unit_open(unit, std::string(trim_blanks(answer)), UnitAccess::write)) {
    // errno can be zero when the open fails without a system error; 1 then takes its place so that
    // the reported code is never zero.
    st2err(errno != 0 ? errno : 1, "DLSTLL", "FILE SYSTEM ERROR");
    return 0;
  }
  dlsthd(kTitle, unit);
  return unit;
}

void close_listing(i64 unit) {
  // The screen unit is shared with the rest of the program and must stay open.
  if (unit != output_unit()) unit_close(unit);
}

// Which species are zero-volume, one line each (debugging).
void zero_volume_lines(i64 unit, Ws rez) {
  const i64 header = lgwvok(rez);
  if (header <= 0) {
    message(" LGWVOK(IWSG) = 0");
    return;
  }
  const i64 flags = rez[header + ddr::kZeroVolumeSpecies];
  if (flags <= 0) {
    message(" LZV = 0");
    return;
  }
  const CountedInts zero_volume(rez, flags + sizedlist::kCount);
  i64 s = 0;
  for (ffsp(s, rez); s != kMissingInt; fnsp(s, rez)) {
    std::string name(kRegionNameWidth, ' ');
    gsspb(name, s, rez);
    // The flags cover species 1 to count. The count is tested first, so a species numbered beyond
    // it is never looked up and is listed as not zero-volume.
    const bool zero = s <= zero_volume.count() && zero_volume[s] == 1;
    unit_write_line(unit, concat({"SPECIES :", trim_blanks(name), "\tis  ",
                                  zero ? "zero-volume" : "not zero-volume"}));
  }
}

}  // namespace

void set_listing_clock(ListingClock clock) { clock_hook() = clock; }

void dlsthd(std::string_view title, i64 unit) {
  const std::string rule = concat({" ", std::string(66, '=')});
  unit_write_line(unit, rule);
  const ListingTime t = clock_hook() != nullptr ? clock_hook()() : system_time();
  // Months count from 1 and the table from 0, so month 3 reads entry 2, March. A month outside 1
  // to 12 gives an empty name instead of a read past the table.
  const std::string_view month =
      t.month >= 1 && t.month <= 12 ? kMonths[static_cast<std::size_t>(t.month - 1)] : "";
  unit_write_line(unit, concat({"       OUTPUT FROM ", trim_blanks(title), "   ", month, " ",
                                fmt_i(t.day, 2), ", ", fmt_i(t.year, 4), " at ",
                                fmt_i(t.hour, 2), ":", fmt_i(t.minute, 2, 2), " hr"}));
  unit_write_line(unit, rule);
}

void dlstll(std::string& line, i64& pos, i64 cell, Ws iw, Ws rez, Ws rova3, Ws scratch,
            RegionListRoutine routine, i64 length) {
  // Tested before the file question, so a cell without regions never creates a list file. The cell
  // must be tested first, because the link is read relative to it.
  if (cell == 0 || iw[cell + cellrec::kFirstLink] == 0) {
    message("NO REGIONS");
    return;
  }
  const i64 unit = open_listing(line, pos);
  if (unit == 0) return;
  std::string name(kRegionNameWidth, ' ');
  gparcd("NAME OF REGION ", line, pos, 1, name, "ALL", filhlp);
  // From here on each path must reach close_listing; errors therefore skip the listing instead of
  // returning.
  if (!error_pending()) {
    name = to_upper(name);
    // One variable serves all the calls of a command; it must not be set again inside the loop.
    i64 first_call = -1;
    bool listed = true;
    if (trim_blanks(name) == "ALL") {
      // The next link is read after the routine returns, so the routine must leave the link record
      // in place.
      for (i64 link = iw[cell + cellrec::kFirstLink]; link != 0;
           link = iw[link + linkrec::kNext]) {
        routine(line, pos, link, iw[link + linkrec::kRegion], iw, rez, rova3, scratch,
                first_call, unit, length);
        if (error_pending()) {
          listed = false;
          break;
        }
      }
    } else {
      i64 link = 0;
      i64 definition = 0;
      drfind(link, definition, name, cell, iw);
      if (error_pending()) {
        listed = false;
      } else {
        routine(line, pos, link, definition, iw, rez, rova3, scratch, first_call, unit, length);
        // A named region is followed by a second call with the next link and definition 0. The
        // routine must accept that, and also a link of 0 when the named region is the last in the
        // chain.
        routine(line, pos, iw[link + linkrec::kNext], 0, iw, rez, rova3, scratch, first_call,
                unit, length);
      }
    }
    if (listed && vokdbg.level != 0) zero_volume_lines(unit, rez);
  }
  close_listing(unit);
}

// Takes the same arguments as dlstll but uses only the line, the position and two workspaces; no
// cell is needed.
void liscon(std::string& line, i64& pos, i64 /*cell*/, Ws iw, Ws rez, Ws /*rova3*/,
            Ws /*scratch*/, RegionListRoutine /*routine*/, i64 /*length*/) {
  const i64 unit = open_listing(line, pos);
  if (unit == 0) return;
  list_conditions(unit, iw, rez);
  close_listing(unit);
}

}  // namespace vn
