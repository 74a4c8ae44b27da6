/*
 * Reads the store file entry by entry into a scratch copy and walks the time steps of each, to
 * list them, collect their times or stop at a chosen one. The walk behind the listings and dlstt2
 * replaces the live workspace with the last entry read, but only when no error is pending at the
 * end. stored_times makes a similar pass and leaves the live workspace alone. Each pass closes the
 * store unit before opening it and again when done.
 */
#include "diffusion/console/time_step_listing.hpp"

#include <algorithm>
#include <vector>

#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/store_entry_check.hpp"
#include "diffusion/data/workspace_save.hpp"
#include "plot/diffusion_store_file.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/save_file_entries.hpp"
#include "zuvo/equilibrium/save_files.hpp"

namespace vn {

namespace {

constexpr i64 kStoreList = 3;
// More entries than any store file holds: the walk's bound.
constexpr i64 kMostEntries = 1'000'000;
constexpr std::string_view kRule = "--------------------------------------------";
constexpr std::string_view kBanner = " ** I N T E G R A T I O NT I M E   S T E P S **";
constexpr i64 kIntegrationStep = 8;

// Fixed notation from 0.1 up to 1e9, exponent notation otherwise, in 18
// columns with 9 significant digits.
std::string time_field(double t) { return fmt_g(t, 18, 9); }

// The second number is the integration step kept in the record; a homogenization word other than 1
// is listed as the classic model.
void write_time_step_line(i64 number, i64 ts, Ws w) {
  const std::string_view model =
      w[ts + tsrec::kHomogenization] == 1 ? "Homogenization model" : "Classic model";
  unit_write_line(output_unit(),
                  concat({"   ", fmt_i(number, 5), fmt_i(w[ts + kIntegrationStep], 5), "   ",
                          time_field(loadr(ts + tsrec::kTime, w)), " ", model}));
}

void listing(Ws iw, bool closing_line) {
  const i64 unit = vokfil.unit;
  // The file is opened and closed once as a trial, so that an open error comes before the banner
  // is written; the walk opens it again itself.
  unit_close(unit);
  fsopen(unit, trim_blanks(vokfil.store_file), kStoreFileType);
  unit_close(unit);
  if (error_pending()) return;
  logtofileandfirelogevent(output_unit(), std::string(kBanner));
  walk_store_file(iw, 0, nullptr, true);
  if (!closing_line || error_pending()) return;
  const i64 main = iw[dws::kMainRecord];
  // The closing line is left out when the main record asks for quiet. Main record and current step
  // are looked up after the walk, since the walk has replaced the workspace.
  if (main <= 0 || iw[main + mainrec::kQuiet] != 0) return;
  const i64 current = iw[main + mainrec::kCurrentTimeStep];
  if (current <= 0) return;
  output_line("");
  output_line(concat({" TIMESTEP AT ", time_field(loadr(current + tsrec::kTime, iw)), " SELECTED "}));
  output_line("");
}

}  // namespace

StoreFileWalk walk_store_file(Ws iw, i64 stop_at, std::vector<double>* times,
                              bool write_lines) {
  StoreFileWalk walk;
  const i64 unit = vokfil.unit;
  unit_close(unit);
  fsopen(unit, trim_blanks(vokfil.store_file), kStoreFileType);
  if (error_pending()) {
    unit_close(unit);
    return walk;
  }
  walk.opened = true;
  vokfil.read_position = 0;
  // Each entry is read into a scratch copy of its saved words and checked
  // before its links are followed; the live workspace takes the last copy
  // over only when the whole walk has read sound entries.
  const i64 size = iw[freelist::kWorkspaceSize];
  std::vector<i64> copy;
  // False means either the end of the list, with no error set, or a failed read or check, with the
  // error pending; the loop tells them apart by the pending error. The mode starts at 0 and is
  // carried from one read to the next.
  const auto read = [&](i64& mode, i64& flag) {
    i64 used = 0;
    const bool ok = read_entry_in_use(unit, kStoreList, mode, flag, size, copy, used);
    if (ok && !diffusion_store_entry_fits(Ws(copy.data()), static_cast<i64>(copy.size()))) {
      st2err(1640, "FSREAD", "FILE SYSTEM ERROR");
    }
    return ok && !error_pending();
  };
  i64 entries = 0;
  bool read_any = false;
  i64 mode = 0;
  for (i64 guard = 0; guard < kMostEntries && !walk.stopped; ++guard) {
    i64 flag = 0;
    if (!read(mode, flag)) {
      if (error_pending()) break;
      if (entries == 1) {
        // A single entry is read once more, so the workspace holds it as
        // stored.
        mode = 0;
        read(mode, flag);
      }
      break;
    }
    read_any = true;
    ++entries;
    // A flagged entry counts in the entry number, but its time steps are neither numbered nor
    // listed.
    if (flag != 0) continue;
    const Ws w(copy.data());
    if (write_lines) unit_write_line(output_unit(), concat({" ", fmt_i(entries, 4), " ", kRule}));
    const i64 main = w[dws::kMainRecord];
    for (const i64 ts : chain<DiffusionRecord>(w, w[dws::kFirstTimeStep])) {
      // The count runs on over the entries: after an entry with three time steps, the next one
      // starts at 4.
      ++walk.time_steps;
      if (write_lines) write_time_step_line(walk.time_steps, ts, w);
      if (times != nullptr) times->push_back(loadr(ts + tsrec::kTime, w));
      // The mark is set in the scratch copy and reaches the live workspace with it, which makes
      // the last step visited the current one.
      if (main > 0) w[main + mainrec::kCurrentTimeStep] = ts;
      // The count is at least 1 here, so a stop_at of 0 never matches and the whole file is
      // walked.
      if (walk.time_steps == stop_at) {
        walk.stopped = true;
        break;
      }
    }
  }
  if (!error_pending()) vokfil.read_position = walk.stopped ? 1 : -1;
  unit_close(unit);
  // After an error the count and times are dropped, so a caller gets no partial result, though
  // lines already written stay out.
  if (error_pending()) {
    walk.time_steps = 0;
    walk.stopped = false;
    if (times != nullptr) times->clear();
  } else if (read_any) {
    const std::size_t held = std::min(copy.size(), static_cast<std::size_t>(size));
    std::copy(copy.begin(), copy.begin() + static_cast<std::ptrdiff_t>(held), iw.at(1));
    // Words behind the copy are cleared so that nothing of the earlier workspace remains there.
    std::fill(iw.at(static_cast<i64>(held) + 1), iw.at(size + 1), 0);
  }
  return walk;
}

// On an error the walk has emptied the list, so the count is 0 and the caller's array is not
// written.
void dlstt2(i64& count, double* times, Ws iw) {
  count = 0;
  std::vector<double> found;
  walk_store_file(iw, 0, &found);
  count = static_cast<i64>(found.size());
  for (std::size_t k = 0; k < found.size(); ++k) times[k] = found[k];
}

// An error ends the loop and stays pending, but the times gathered before it are kept, unlike in
// walk_store_file.
void stored_times(std::vector<double>& times) {
  times.clear();
  const i64 unit = vokfil.unit;
  unit_close(unit);
  fsopen(unit, trim_blanks(vokfil.store_file), kStoreFileType);
  std::vector<i64> copy;
  i64 mode = 0;
  for (i64 entry = 0; entry < kMostEntries && !error_pending(); ++entry) {
    i64 flag = 0;
    i64 used = 0;
    if (!read_entry_in_use(unit, kStoreList, mode, flag, dws::kWords, copy, used)) break;
    const Ws w(copy.data());
    if (!diffusion_store_entry_fits(w, static_cast<i64>(copy.size()))) {
      st2err(1640, "FSREAD", "FILE SYSTEM ERROR");
      break;
    }
    if (flag != 0) continue;
    for (const i64 ts : chain<DiffusionRecord>(w, w[dws::kFirstTimeStep]))
      times.push_back(loadr(ts + tsrec::kTime, w));
  }
  unit_close(unit);
}

void dlstts(Ws iw) { listing(iw, true); }

// The same listing without the closing line on the selected time step.
void dlstt1(Ws iw) { listing(iw, false); }

}  // namespace vn
