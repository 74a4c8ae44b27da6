#include "diffusion/data/workspace_save.hpp"

#include <string>

#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "plot/diffusion_store_file.hpp"
#include "support/error_state.hpp"
#include "support/files.hpp"
#include "support/fortran_format.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/save_files.hpp"

namespace vn {

namespace {

constexpr i64 kNameChars = 256;

// State 5 marks a full save in progress.
constexpr i64 kFullSaveNext = 1;
constexpr i64 kFullSaveRunning = 5;

void say(bool quiet, std::string_view text) {
  if (!quiet) output_line(text);
}

std::string time_text(i64 lts, Ws iw) {
  return fmt_g(lts > 0 ? TimeStepView(iw, lts)[tsrec::kTime] : 0.0, 16, 8);
}

// The store file's full name. A blank name becomes "STRFIL" in the
// process's private folder, recorded in the main record for later saves
// and for the readers of the file.
std::string store_file_name(i64 m, Ws iw) {
  std::string name = loadc(kNameChars, iw.at(m + mainrec::kStoreFileName));
  if (!trim_blanks(name).empty()) {
    name = fixed_width(name, kNameChars);
    fxdflt(name, "VOK");
    return std::string(trim_blanks(name));
  }
  std::string folder = private_temp_folder();
  if (folder.empty()) {
    std::string tmp(kNameChars, ' ');
    get_temp_path(tmp);
    folder = std::string(trim_blanks(tmp));
  }
  name = fixed_width(folder + "STRFIL", kNameChars);
  fxdflt(name, "VOK");
  storc(kNameChars, iw.at(m + mainrec::kStoreFileName), fixed_width(name, kNameChars));
  return std::string(trim_blanks(name));
}

// Writes the workspaces by the store-file state; false with the error set
// when a file call failed.
bool save(i64 m, Ws iw, Ws p3, Ws ws2, Ws rez) {
  const std::string name = store_file_name(m, iw);
  vokfil.store_file = fixed_width(name, kNameChars);
  const i64 unit = vokfil.unit;
  i64 code = 0;
  i64& state = MainView(iw, m)[mainrec::kStoreFileState];
  if (state < 0) return true;
  if (state == 0) {
    fsinit(unit, name, kStoreFileType);
    if (sg1err(code)) return false;
    state = kFullSaveNext;
  }
  fsopen(unit, name, kStoreFileType);
  if (sg1err(code)) {
    unit_close(unit);
    return false;
  }
  if (state == kFullSaveNext) {
    state = kFullSaveRunning;
    fsaddw(unit, 1, rez);
    if (!error_pending()) save_state_from_vez6(unit, 1);
    if (!error_pending()) fsaddw(unit, 3, iw);
    if (!error_pending()) fsaddw(unit, 4, p3);
    if (!error_pending()) fsaddw(unit, 5, ws2);
    // A failed full save is tried again in full next time, so that the
    // store always holds the REZ and ROVA-3 workspaces.
    state = kFullSaveNext;
  } else {
    fsaddw(unit, 3, iw);
    sg1err(code);
  }
  unit_close(unit);
  return !error_pending();
}

void save_and_reclaim(bool always, Ws iw, Ws p3, Ws ws2, Ws rez) {
  ++vokfil.saves;
  dclorn(iw);
  if (error_pending()) return;
  const i64 m = iw[dws::kMainRecord];
  if (m <= 0) {
    st2err(1234, "DASVWS", "NO MAIN RECORD");
    return;
  }
  const bool quiet = MainView(iw, m)[mainrec::kQuiet] != 0;
  say(quiet, " MUST SAVE WORKSPACE ON FILE");
  const i64 rule = MainView(iw, m)[mainrec::kSaveWorkspace];
  if (rule > 0 || (always && rule == 0)) {
    if (!save(m, iw, p3, ws2, rez)) return;
    say(quiet, " WORKSPACE SAVED ON FILE");
  }
  say(quiet, " RECLAIMING WORKSPACE ");

  const i64 previous = MainView(iw, m)[mainrec::kPreviousTimeStep];
  const i64 current = MainView(iw, m)[mainrec::kCurrentTimeStep];
  i64 lts = iw[dws::kFirstTimeStep];
  // Without a previous step the deletion stops at the current one.
  while (lts > 0 && lts != previous && lts != current) {
    const i64 next = TimeStepView(iw, lts).next();
    say(quiet, " DELETING TIME-RECORD FOR TIME " + time_text(lts, iw));
    iw[dws::kFirstTimeStep] = next;
    delets(lts, iw, rez);
    if (error_pending()) return;
    lts = next;
  }
  output_line("");
  say(quiet, " KEEPING TIME-RECORD FOR TIME " + time_text(previous, iw));
  say(quiet, " AND FOR TIME                 " + time_text(current, iw));
  iw[dws::kFirstTimeStep] = lts;
  say(quiet, " WORKSPACE RECLAIMED ");
}

}  // namespace

void dasvws(Ws iw, Ws p3, Ws ws2, Ws rez) { save_and_reclaim(true, iw, p3, ws2, rez); }

void dsavws(Ws iw, Ws p3, Ws ws2, Ws rez) { save_and_reclaim(false, iw, p3, ws2, rez); }

void dclorn(Ws iw) {
  if (iw[dws::kRegionNames] != 0 || iw[dws::kFirstTimeStep] <= 0) return;
  i64 link = dws::kRegionNames;
  for (const i64 cell :
       chain<DiffusionRecord>(iw, TimeStepView(iw, iw[dws::kFirstTimeStep])[tsrec::kFirstCell])) {
    for (const i64 rl : chain<DiffusionRecord>(iw, CellView(iw, cell)[cellrec::kFirstLink])) {
      const i64 region = LinkView(iw, rl)[linkrec::kRegion];
      if (region <= 0) continue;
      i64 entry = 0;
      dtake(entry, regionname::kWords, iw);
      if (entry <= 0) return;
      iw[link] = entry;
      link = entry + regionname::kNext;
      iw[entry + regionname::kCell] = CellView(iw, cell)[cellrec::kNumber];
      RegionNameView(iw, entry).set_text(regionname::kName,
                                         RegionView(iw, region).text(regrec::kName));
    }
  }
}

}  // namespace vn
