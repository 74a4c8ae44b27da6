#include "diffusion/console/workspace_files.hpp"

#include <vector>

#include "database/database.hpp"
#include "diffusion/console/workspace_file_reading.hpp"
#include "diffusion/data/data.hpp"
#include "diffusion/homogenization/settings_records.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/save_files.hpp"

namespace vn {

namespace {

constexpr std::size_t kNameChars = 256;
constexpr i64 kRezList = 1;
constexpr i64 kRezStateList = 2;
constexpr i64 kDiffusionList = 3;
constexpr i64 kRova3List = 4;
constexpr i64 kScratchList = 5;
// Store-file state after SAVE_WORKSPACES: the file holds the full set, so
// the saves of a run append the diffusion workspace only.
constexpr i64 kFullSetSaved = 5;

void message(std::string_view text) { logtofileandfirelogevent(output_unit(), std::string(text)); }

// The name up to its first NUL, blank padded to the store-file width.
std::string cut_at_nul(std::string_view name) {
  return fixed_width(name.substr(0, std::min(name.find('\0'), name.size())), kNameChars);
}

std::string expanded(std::string_view name) {
  std::string full = cut_at_nul(name);
  fxdflt(full, "VOK");
  return fixed_width(trim_blanks(full), kNameChars);
}

// What the file on `name` holds: nothing of a diffusion set-up (or no
// readable save file at all), one diffusion workspace, or the time steps
// of a run after it. Reading changes nothing in the file.
enum class StoreContent { none, set_up, time_steps };

StoreContent store_content(i64 unit, std::string_view name, i64 capacity) {
  StoreContent content = StoreContent::none;
  fsopen(unit, name, kStoreFileType);
  if (!error_pending() && fsfile.first_entry(kDiffusionList) != 0) {
    std::vector<i64> copy;
    i64 used = 0;
    if (read_first_entry_in_use(unit, kDiffusionList, capacity, copy, used)) {
      content = fsfile.next_entry() != 0 ? StoreContent::time_steps : StoreContent::set_up;
    }
  }
  // A file that cannot be opened or read is no error here: it is made
  // afresh.
  reserr();
  unit_close(unit);
  return content;
}

// The overwrite question for a file that holds something; true when the
// save may go on. The question's own failure stays pending.
bool may_overwrite(StoreContent content, bool quiet, std::string& line, i64& pos) {
  if (content == StoreContent::none) return true;
  std::string answer(8, ' ');
  if (content == StoreContent::time_steps) {
    if (!quiet) {
      const i64 out = output_unit();
      unit_write_line(out, "");
      unit_write_line(out, " This file contains results from a previous SIMULATE_REACTION command.");
      unit_write_line(out, " The SAVE command will save the current status of the program but destroy ");
      unit_write_line(out, " the results from the previous simulation.");
      unit_write_line(out, "");
    }
    gparcd("Proceed with SAVE ", line, pos, 1, answer, "N", filhlp);
  } else {
    gparcd("Overwrite current file content ", line, pos, 1, answer, "N", filhlp);
  }
  if (error_pending()) return false;
  const char first = trim_blanks(answer).empty() ? ' ' : trim_blanks(answer).front();
  if (first == 'Y' || first == 'y') return true;
  message(" *** Nothing saved ***");
  return false;
}

// The file made afresh with the five lists; false with the error set.
bool write_store(i64 unit, std::string_view name, Ws rez, Ws rova3, Ws scratch, Ws iw) {
  fsinit(unit, name, kStoreFileType);
  if (!error_pending()) fsopen(unit, name, kStoreFileType);
  if (!error_pending()) fsaddw(unit, kRezList, rez);
  if (!error_pending()) save_state_from_vez6(unit, kRezStateList);
  if (!error_pending()) fsaddw(unit, kDiffusionList, iw);
  if (!error_pending()) fsaddw(unit, kRova3List, rova3);
  if (!error_pending()) fsaddw(unit, kScratchList, scratch);
  unit_close(unit);
  return !error_pending();
}

// After a read with the homogenization model selected: a system record
// that keeps the lattice fixed with saved zero-volume species no longer
// marks the REZ data's zero-volume species.
void clear_zero_volume_mark(Ws iw, Ws rez) {
  if (iw[dws::kModelSelection] != 1 || iw[dws::kHomogenization] <= 0) return;
  const i64 system = RecordView<HomRootRecord>(iw, iw[dws::kHomogenization])[hroot::kSystemRecord];
  if (system <= 0) return;
  const RecordView<HomSystemRecord> s(iw, system);
  if (s[hsys::kLatticeFixed] != 1 || s[hsys::kSavedZeroVolume] == 0) return;
  const i64 header = lgwvok(rez);
  if (header > 0) rez[header + ddr::kZeroVolumeSpecies] = 0;
}

}  // namespace

void dmnsw(std::string& line, i64& pos, Ws rez, Ws rova3, Ws scratch, Ws iw) {
  const i64 m = iw[dws::kMainRecord];
  if (m <= 0) {
    st2err(1234, "DMNSW", "NO MAIN RECORD");
    return;
  }
  const MainView main(iw, m);
  std::string answer(kNameChars, ' ');
  gparwd("File name :", line, pos, 1, answer, trim_blanks(cut_at_nul(vokfil.store_file)), "VOK", 0,
         filhlp);
  if (error_pending()) return;
  // The store file's readers (the post-processor, the time-step
  // commands) open it by the name in vokfil: it is kept expanded.
  const std::string name = expanded(answer);
  if (error_pending()) return;
  vokfil.store_file = name;
  main.set_text(mainrec::kStoreFileName, name);

  const bool quiet = main[mainrec::kQuiet] != 0;
  const std::string file(trim_blanks(name));
  const StoreContent content = store_content(vokfil.unit, file, iw[freelist::kWorkspaceSize]);
  if (!may_overwrite(content, quiet, line, pos)) return;
  if (!write_store(vokfil.unit, file, rez, rova3, scratch, iw)) return;
  main[mainrec::kStoreFileState] = kFullSetSaved;
}

void dmnrw(i64& lts, i64& cell_record, std::string& line, i64& pos, std::string& buffer,
           i64& cell, Ws rez, Ws rova3, Ws scratch, Ws iw) {
  vokfil.store_file = cut_at_nul(vokfil.store_file);
  // The store file of before stays the store file until a read succeeds:
  // the stored steps of a refused file are never read as the session's.
  const std::string kept = vokfil.store_file;
  std::string answer(kNameChars, ' ');
  gparfd("File name :", line, pos, 1, answer, trim_blanks(vokfil.store_file), "VOK", 0, filhlp);
  if (error_pending()) return;
  vokfil.store_file = expanded(answer);
  if (error_pending()) {
    vokfil.store_file = kept;
    return;
  }

  const i64 before = iw[dws::kMainRecord];
  const i64 quiet = before > 0 ? MainView(iw, before)[mainrec::kQuiet] : 0;
  dredaw(line, pos, vokfil.unit, vokfil.store_file, buffer, iw, rova3, scratch, rez);
  if (error_pending()) {
    vokfil.store_file = kept;
    return;
  }
  const i64 m = iw[dws::kMainRecord];
  if (m <= 0) {
    lts = 0;
    cell_record = 0;
    cell = 0;
    return;
  }
  const MainView main(iw, m);
  main[mainrec::kQuiet] = quiet;
  // A workspace of another version that the user did not take leaves the
  // name "NONE" and the main record of an empty workspace.
  if (trim_blanks(vokfil.store_file) != "NONE") {
    main.set_text(mainrec::kStoreFileName, expanded(vokfil.store_file));
  }

  lts = main[mainrec::kCurrentTimeStep];
  if (lts != 0) {
    cell_record = TimeStepView(iw, lts)[tsrec::kFirstCell];
    cell = 1;
  } else {
    // The cell record of before belongs to the workspace just replaced.
    cell_record = 0;
    cell = 0;
  }
  if (quiet != 0) return;
  message("OK");
  clear_zero_volume_mark(iw, rez);
}

}  // namespace vn
