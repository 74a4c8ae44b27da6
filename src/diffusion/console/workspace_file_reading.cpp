#include "diffusion/console/workspace_file_reading.hpp"

#include <algorithm>
#include <vector>

#include "database/diffusion_data_check.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "database/record_kinds.hpp"
#include "diffusion/data/store_entry_check.hpp"
#include "diffusion/data/workspace_save.hpp"
#include "diffusion/interface/reference_states.hpp"
#include "rez/data/loaded_workspace.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/species.hpp"
#include "rez/data/workspace_files.hpp"
#include "support/free_words.hpp"
#include "support/support.hpp"
#include "zuvo/console/rova3_monitor.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/rova3_setup.hpp"
#include "zuvo/equilibrium/saved_workspace_checks.hpp"
#include "zuvo/equilibrium/save_files.hpp"
#include "zuvo/equilibrium/species_table.hpp"
#include "zuvo/stepmap/result_store.hpp"

namespace vn {

namespace {

constexpr i64 kRezList = 1;
constexpr i64 kRezStateList = 2;
constexpr i64 kDiffusionList = 3;
constexpr i64 kRova3List = 4;
constexpr i64 kScratchList = 5;
constexpr i64 kLongestRova3Line = 512;

// The first entry of a list, read and checked for a workspace of the
// receiver's size; false with the reader's error set. The copy holds the
// saved words only (`used` of them): the receiver's words behind them are
// cleared when it is taken over, so that a read costs what the saved
// workspace holds, not the receiver's declared size.
bool first_entry(i64 unit, i64 list, Ws receiver, std::vector<i64>& copy, i64& used) {
  const i64 capacity = receiver[2];
  used = 0;
  if (capacity < 100) {
    st2err(1644, "FSREAD", "TOO LARGE WORKSPACE");
    return false;
  }
  if (!read_first_entry_in_use(unit, list, capacity, copy, used)) {
    if (!error_pending()) st2err(1642, "FSREAD", "NO SUCH WORKSPACE LIST");
    return false;
  }
  return true;
}

// The four workspaces of a file, read and checked before any of them
// replaces a live one.
struct SavedSetUp {
  std::vector<i64> rez, diffusion, rova3, scratch;
  i64 rez_used = 0, diffusion_used = 0, rova3_used = 0, scratch_used = 0;

  bool read(i64 unit, Ws rez_ws, Ws diffusion_ws, Ws rova3_ws, Ws scratch_ws) {
    return first_entry(unit, kRezList, rez_ws, rez, rez_used) &&
           first_entry(unit, kDiffusionList, diffusion_ws, diffusion, diffusion_used) &&
           first_entry(unit, kRova3List, rova3_ws, rova3, rova3_used) &&
           first_entry(unit, kScratchList, scratch_ws, scratch, scratch_used);
  }
  // The REZ data with their mobilities and volumes, the equilibria and the
  // scratch result store, each by the check of its own readers; the scratch
  // store is checked at the size it will have, its words behind the saved
  // ones free.
  bool others_fit(Ws scratch_ws) {
    if (!rez_workspace_fits(Ws(rez.data()), rez_used) ||
        !diffusion_data_fits(Ws(rez.data()), rez_used) ||
        !rova3_fits_rez(Ws(rova3.data()), rova3_used, Ws(rez.data()))) {
      return false;
    }
    std::vector<i64> store(static_cast<std::size_t>(scratch_ws[freelist::kWorkspaceSize]), 0);
    std::copy_n(scratch.begin(), std::min(scratch.size(), store.size()), store.begin());
    return store_chains_fit(Ws(store.data()));
  }
  bool diffusion_fits() const {
    return diffusion_store_entry_fits(Ws(const_cast<i64*>(diffusion.data())),
                                      static_cast<i64>(diffusion.size()));
  }
};

// The copy replaces the receiver word for word, the head of its free list
// (word 1) included: a receiver that kept its own head, after a run took
// and released records in it, would walk the stored words from an address
// that is no free area there. The receiver keeps its size (word 2), which
// the check of the copy has already set to it, and its words behind the
// copy's, free space, are cleared.
void take_over(const std::vector<i64>& copy, Ws receiver) {
  const i64 size = receiver[freelist::kWorkspaceSize];
  const i64 n = std::min<i64>(static_cast<i64>(copy.size()), size);
  std::copy(copy.begin(), copy.begin() + n, receiver.at(1));
  receiver[freelist::kWorkspaceSize] = size;
  clear_free_words(receiver, n + 1, size);
}

void rova3_line(std::string_view text, Ws rova3, Ws scratch, Ws rez) {
  std::string line = fixed_width(text, kLongestRova3Line);
  i64 pos = 0;
  qequic(line, pos, rova3, scratch, rez, kLongestRova3Line);
  reserr();
}

void report_and_clear() {
  i64 code = 0;
  if (sg1err(code)) reserr();
}

// A name pasted into a command line must be that one item.
bool plain_item(std::string_view name) {
  return !name.empty() && name.find_first_of(";!") == std::string_view::npos &&
         name.front() != '@';
}

std::string number_text(double value) {
  std::string text(40, ' ');
  i64 pos = 1;
  wrinum(text, pos, 12, 0, value);
  return text.substr(0, static_cast<std::size_t>(std::max<i64>(pos - 1, 0)));
}

void set_reference_states(Ws diffusion, Ws rova3, Ws scratch, Ws rez) {
  const i64 size = diffusion[freelist::kWorkspaceSize];
  i64 walked = 0;
  for (const i64 r : chain<LinkedThrough<refrec::kNext>>(diffusion, diffusion[dws::kReferenceStates])) {
    if (r + refrec::kWords > size || ++walked > size) break;
    std::string species(24, ' '), phase(24, ' ');
    gsspb(species, diffusion[r + refrec::kSpecies], rez);
    gsphb(phase, diffusion[r + refrec::kPhase], rez);
    if (error_pending()) {
      report_and_clear();
      continue;
    }
    const std::string sp(trim_blanks(species)), ph(trim_blanks(phase));
    if (!plain_item(sp) || !plain_item(ph)) {
      st1err(1234, "DREDAW", "ILLEGAL NAME IN REFERENCE STATE");
      reserr();
      continue;
    }
    const double t = loadr1(diffusion[r + refrec::kTemperature]);
    const double p = loadr1(diffusion[r + refrec::kPressure]);
    const bool no_t = t == kMissingReal || (t > -1.0 && t < 0.0);
    const std::string line =
        concat({"SET-REFERENCE-STATE ", sp, " ", ph, " ", no_t ? "*" : number_text(t), " ",
                p == kMissingReal ? "*" : number_text(p), " ;!"});
    std::string text = fixed_width(line, kLongestRova3Line);
    i64 pos = 0;
    qequic(text, pos, rova3, scratch, rez, kLongestRova3Line);
    report_and_clear();
  }
}

}  // namespace

bool other_workspace_version(i64 unit, std::string_view name, Ws diffusion) {
  unit_close(unit);
  fsopen(unit, name, kStoreFileType);
  std::vector<i64> copy;
  i64 used = 0;
  const bool read = !error_pending() && first_entry(unit, kDiffusionList, diffusion, copy, used);
  unit_close(unit);
  // A file that cannot be read is refused by the read itself.
  reserr();
  if (!read || copy[dws::kVersion - 1] == dws::kVersionValue) return false;
  st2err(1234, "DREDAW", "WRONG VERSION OF WORKSPACE");
  return true;
}

void dredaw(std::string& line, i64& pos, i64 unit, std::string& name, std::string& buffer,
            Ws diffusion, Ws rova3, Ws scratch, Ws rez) {
  (void)buffer;
  unit_close(unit);
  fsopen(unit, trim_blanks(name), kStoreFileType);
  if (error_pending()) {
    unit_close(unit);
    return;
  }
  // Every part is read and checked before any workspace is replaced: a
  // damaged file leaves all four as they were.
  SavedSetUp saved;
  const bool read = saved.read(unit, rez, diffusion, rova3, scratch);
  const i64 version = read ? saved.diffusion[dws::kVersion - 1] : 0;
  if (read && (!saved.others_fit(scratch) ||
               (version == dws::kVersionValue && !saved.diffusion_fits()))) {
    st2err(1640, "FSREAD", "FILE SYSTEM ERROR");
  }
  if (!read || error_pending()) {
    unit_close(unit);
    return;
  }
  if (version != dws::kVersionValue) {
    st1err(1234, "DREDAW", "WRONG VERSION OF WORKSPACE");
    output_line(concat({"  WORKSPACE VERSION ", fmt_i(version, 2), "  VOLKEN VERSION ",
                        fmt_i(dws::kVersionValue, 2)}));
    reserr();
    std::string answer(8, ' ');
    gparc("CONTINUE ANYWAY ", line, pos, 1, answer, "NO", filhlp);
    const bool go_on = !error_pending() && to_upper(trim_blanks(answer)).starts_with("Y");
    if (!go_on) {
      // The REZ data of the file are taken, the diffusion set-up is not.
      take_over(saved.rez, rez);
      rez_workspace_was_loaded(unit, kRezStateList, rez);
      const i64 size = diffusion[freelist::kWorkspaceSize];
      std::fill(diffusion.at(1), diffusion.at(size + 1), 0);
      dpfini(size, diffusion);
      copy_to_width(name, "NONE");
      unit_close(unit);
      return;
    }
    // Data of another version are used as read only when they can be
    // walked.
    if (!saved.diffusion_fits()) {
      st2err(1640, "FSREAD", "FILE SYSTEM ERROR");
      unit_close(unit);
      return;
    }
  }
  take_over(saved.rez, rez);
  rez_workspace_was_loaded(unit, kRezStateList, rez);
  if (error_pending()) {
    unit_close(unit);
    return;
  }
  take_over(saved.diffusion, diffusion);
  rova3_line("!", rova3, scratch, rez);
  take_over(saved.rova3, rova3);
  take_over(saved.scratch, scratch);
  qinit(rova3[freelist::kWorkspaceSize], rova3);
  if (!error_pending()) qcinit(rova3, rez);
  if (!error_pending()) qptini(rova3, rez);
  if (!error_pending()) qspini(rova3, rez);
  report_and_clear();
  for (std::string_view text : {"DEFINE_COMP,,,,,,,,,,,,,,,,,,,,;!", "REINITIATE_MODULE;!",
                                "SELECT-EQ 1;!"}) {
    rova3_line(text, rova3, scratch, rez);
  }
  unit_close(unit);
  set_reference_states(diffusion, rova3, scratch, rez);
}

}  // namespace vn
