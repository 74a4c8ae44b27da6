// ADVANCED_HOMOGENIZATION_OPTIONS: one of five advanced settings of the
// homogenization model per call: the lattice-fixed frame, flux balancing by
// the dependent element, a boundary condition of two types with one
// boundary closed, the dependent element's boundary conditions and the
// check of the set of phases.
#include <algorithm>
#include <array>

#include "database/database.hpp"
#include "diffusion/console/homogenization_commands.hpp"
#include "diffusion/console/phase_name_lookup.hpp"
#include "diffusion/console/settings_dialogue.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/homogenization/dependent_boundary.hpp"
#include "diffusion/homogenization/settings_records.hpp"
#include "rez/data/elements.hpp"
#include "rez/data/rez_workspace.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

// The longest names, such as DEPENDENT_ELEM_BALANCE_FLUXES, have exactly 29 characters; a longer
// one needs a larger width here.
constexpr std::size_t kOptionWidth = 29;
// Each value is the position of its name in kOptionNames counted from 1, because run switches on
// the position ncomp2 returns. Reordering one list without the other would start the wrong
// dialogue.
enum AdvancedOption : i64 {
  kLatticeFixedFrame = 1,
  kDependentBalancesFluxes = 2,
  kTwoBoundaryTypes = 3,
  kDependentElementCondition = 4,
  kPhaseSetCheck = 5,
};
constexpr std::array<const char*, 5> kOptionNames = {
    "SOLVE_IN_LATTICE_FIXED_FRAME", "DEPENDENT_ELEM_BALANCE_FLUXES",
    "USE_TWO_TYPES_OF_BOUNDARY_CON", "BC_FOR_DEPENDENT_ELEMENT", "CHECK_PHASE_SET"};

// The padded table is built on the first call and kept for the life of the program, so the
// returned pointer stays valid.
const std::string* option_table() {
  static const std::array<std::string, 5> table = [] {
    std::array<std::string, 5> t;
    for (std::size_t k = 0; k < t.size(); ++k) t[k] = fixed_width(kOptionNames[k], kOptionWidth);
    return t;
  }();
  return table.data();
}

// Word 475: which boundary is closed.
constexpr i64 kUpperClosed = 1;
// The numbering runs opposite to the choice list below: 1 closes the upper boundary here, but
// selects the lower condition there.
constexpr i64 kLowerClosed = 2;
// Entries of the boundary choice list.
constexpr i64 kLowerCondition = 1;
constexpr i64 kUpperCondition = 2;
// Upper limit on the entries phase_set_check writes to each of its two exclusion lists.
constexpr i64 kMostCheckedExclusions = 20;
constexpr i64 kSubstitutional = 1;

// Runs one dialogue per object. The views address records in the workspace, so each answer is
// stored as soon as it is assigned and serves as the default of a later call. The command state is
// held by reference and must outlive the object.
class AdvancedOptions {
 public:
  AdvancedOptions(HomogenizationCommandState& s, const HomSkeleton& h)
      : s_(s), options_(s.iw, h.system), utilities_(s.iw, h.utilities) {}

  void run();

 private:
  bool yes(std::string_view prompt, bool def) { return ask_yes(prompt, s_.line, s_.pos, def); }
  void lattice_fixed_frame();
  void dependent_balances_fluxes();
  void two_boundary_types();
  void dependent_element_condition();
  void phase_set_check();
  // The dependent substitutional element of the first phase of the current
  // time step's first region; 0 when there is none.
  bool has_dependent_element() const;
  // flag names the word of the utilities record that switches this side's condition on or off.
  bool dependent_side(i64 side, IntWord<HomUtilitiesSettings> flag);

  HomogenizationCommandState& s_;
  RecordView<HomSystemRecord> options_;
  RecordView<HomUtilitiesSettings> utilities_;
};

void AdvancedOptions::run() {
  settings_message("NOTE: THESE COMMANDS ONLY FOR HOMOGENIZATION MODEL");
  std::string answer(kOptionWidth + 40, ' ');
  gparc("Which option?", s_.line, s_.pos, 1, answer, " ", tophlp);
  if (error_pending()) return;
  const std::string_view word = trim_blanks(answer);
  // A question mark lists the options and ends the command without choosing one.
  if (!word.empty() && word.front() == '?') {
    std::string all = "*";
    i64 at = 0;
    nghelp(all, at, option_table(), static_cast<i64>(kOptionNames.size()));
    return;
  }
  // The options are matched as command names are, but an "@" word is an
  // unknown option here, never a shell command.
  i64 last = 0;
  const i64 n = static_cast<i64>(kOptionNames.size());
  const i64 option = ncomp2(to_upper(answer), option_table(), n, last);
  // A result from -n to -1 means several names match. With five options, -2 is ambiguous, while 0
  // or -6 goes on to the switch and is reported as unknown.
  if (option < 0 && option >= -n) {
    settings_message("Ambiguous command, use ? for listing");
    return;
  }
  switch (option) {
    case kLatticeFixedFrame:
      lattice_fixed_frame();
      return;
    case kDependentBalancesFluxes:
      dependent_balances_fluxes();
      return;
    case kTwoBoundaryTypes:
      two_boundary_types();
      return;
    case kDependentElementCondition:
      dependent_element_condition();
      return;
    case kPhaseSetCheck:
      phase_set_check();
      return;
    default:
      settings_message("No such command, use ? for listing");
  }
}

void AdvancedOptions::lattice_fixed_frame() {
  const bool def = options_[hsys::kLatticeFixed] == 1;
  settings_message("NOTE: THIS COMMAND ONLY FOR HOMOGENIZATION MODEL");
  settings_message("WARNING: THIS COMMAND WILL IRREVOCABLY SET ALL ELEMENTS AS SUBSTITUTIONAL");
  const bool on = yes("SOLVE IN THE LATTICE-FIXED FRAME OF REFERENCE ", def);
  const i64 data = lgwvok(s_.rez);
  if (on) {
    options_[hsys::kLatticeFixed] = 1;
    // Only the message depends on the old value; the model selection is set to 1 either way.
    if (s_.iw[dws::kModelSelection] == 0) {
      settings_message("INFO: ENABLING HOMOGENIZATION MODEL");
    }
    s_.iw[dws::kModelSelection] = 1;
    // The zero-volume flags are put aside while the frame is on; a second
    // yes finds word 16 at 0 and keeps what word 35 holds.
    if (data > 0 && s_.rez[data + ddr::kZeroVolumeSpecies] != 0) {
      options_[hsys::kSavedZeroVolume] = s_.rez[data + ddr::kZeroVolumeSpecies];
      s_.rez[data + ddr::kZeroVolumeSpecies] = 0;
    }
    return;
  }
  // Turning the frame off leaves the model selection as it is.
  options_[hsys::kLatticeFixed] = 0;
  // Zero means nothing was put aside. If the species word held 3, the first yes saves 3 and clears
  // the word, a second yes changes neither, and a no puts 3 back and empties the save.
  if (options_[hsys::kSavedZeroVolume] != 0) {
    if (data > 0) s_.rez[data + ddr::kZeroVolumeSpecies] = options_[hsys::kSavedZeroVolume];
    options_[hsys::kSavedZeroVolume] = 0;
  }
}

void AdvancedOptions::dependent_balances_fluxes() {
  // The word is stored inverted: 0 means the dependent element does balance the fluxes, so a
  // record still at 0 offers yes as the default.
  if (yes("DEPENDENT ELEMENT BALANCE THE FLUXES", utilities_[hutil::kDependentUnbalanced] == 0)) {
    utilities_[hutil::kDependentUnbalanced] = 0;
    settings_message("NOTE: THIS SETTING DOES NOT APPLY TO THE");
    settings_message("GAS TYPE OF BOUNDARY CONDITION");
  } else {
    utilities_[hutil::kDependentUnbalanced] = 1;
  }
}

// Follows the first record at each level from time step to element list. Each address is tested
// before use, since 0 means no record and would otherwise be used as an index into the workspace.
bool AdvancedOptions::has_dependent_element() const {
  const Ws iw = s_.iw;
  if (s_.time_step <= 0) return false;
  const i64 cell = iw[s_.time_step + tsrec::kFirstCell];
  if (cell <= 0) return false;
  const i64 link = iw[cell + cellrec::kFirstLink];
  if (link <= 0) return false;
  const i64 region = iw[link + linkrec::kRegion];
  if (region <= 0) return false;
  const i64 phase = iw[region + regrec::kFirstPhase];
  if (phase <= 0) return false;
  const i64 first = iw[phase + phrec::kElements];
  if (first <= 0) return false;
  i64 vacancy = 0;
  gsela("VA", vacancy, s_.rez);
  // A failed lookup of VA must not end the command, so the error is cleared and 0 stands for no
  // vacancy.
  if (error_pending()) {
    reserr();
    vacancy = 0;
  }
  for (const i64 e : chain<DiffusionRecord>(iw, first)) {
    const ElementView el(iw, e);
    // Role 0 marks a dependent element; it counts only if it is also substitutional and not the
    // vacancy.
    if (el[elrec::kRole] == 0 && el[elrec::kZeroVolume] == kSubstitutional &&
        el[elrec::kElement] != vacancy) {
      return true;
    }
  }
  return false;
}

// The setting is stored before the remaining checks are made, so every later exit on failure has
// to reset it to 0. Otherwise the feature would stay on without a filled list of choices.
void AdvancedOptions::two_boundary_types() {
  if (!yes("USE TWO TYPES OF BOUNDARY CONDITIONS ", utilities_[hutil::kTwoBoundaryTypes] > 0)) {
    utilities_[hutil::kTwoBoundaryTypes] = 0;
    return;
  }
  for (const char* text :
       {"NOTE: USE THIS FEATURE ONLY FOR SINGLE CELL,", "SINGLE REGION SIMULATIONS",
        "NOTE: THIS UTILITY REQUIRE THAT BOUNDARY CONDITIONS", "HAVE BEEN ENTERED FOR BOTH BOUNDARIES.",
        "DURING THE SIMULATION ONE BOUNDARY IS CLOSED.", "FOR EACH ELEMENT IT IS SELECTED IF",
        "THE LOWER OR UPPER TYPE OF BOUNDARY CONDITION", "SHOULD APPLY."}) {
    settings_message(text);
  }
  // previous carries the last answer forward as the next default. Closing the upper boundary makes
  // the lower condition the default for the first element; a no there makes the upper condition
  // the default for the second.
  bool previous = yes("CLOSE THE UPPER BOUNDARY ", true);
  if (previous) {
    utilities_[hutil::kTwoBoundaryTypes] = kUpperClosed;
    settings_message("UPPER BOUNDARY WILL BE CLOSED");
  } else {
    settings_message("LOWER BOUNDARY WILL BE CLOSED");
    utilities_[hutil::kTwoBoundaryTypes] = kLowerClosed;
  }
  const i64 n = nelnova(s_.rez);
  if (n == 0) {
    settings_message("NO ELEMENTS ENTERED");
    utilities_[hutil::kTwoBoundaryTypes] = 0;
    return;
  }
  // Taken once, and anew only when the system has more elements than the
  // kept list was taken for.
  if (utilities_[hutil::kBoundaryTypeOfElement] == 0 ||
      utilities_[hutil::kBoundaryTypeOfElementElements] < n) {
    i64 at = 0;
    // For 4 elements this takes 11 words, of which the loop below fills words 1 to 4.
    wtake(at, 2 * n + 3, s_.iw);
    if (at <= 0 || error_pending()) {
      utilities_[hutil::kTwoBoundaryTypes] = 0;
      return;
    }
    utilities_[hutil::kBoundaryTypeOfElement] = at;
    // The count is kept with the address so that a later call can tell whether the list is long
    // enough: one taken for 5 elements is reused for 4 but not for 6.
    utilities_[hutil::kBoundaryTypeOfElementElements] = n;
  }
  // On this exit the list stays allocated, and the next call reuses it.
  if (!has_dependent_element()) {
    settings_message("ERROR");
    utilities_[hutil::kTwoBoundaryTypes] = 0;
    return;
  }
  // One entry per element, entry i at the list's word i.
  const Ws per_element = s_.iw.part(utilities_[hutil::kBoundaryTypeOfElement], n);
  for (i64 i = 1; i <= n; ++i) {
    std::string name(24, ' ');
    gselb(name, i, s_.rez);
    previous = yes(concat({"FOR ", trim_blanks(name), ", USE LOWER BOUNDARY BC :"}), previous);
    // The prompt asks about the lower boundary, so yes stores 1 and no stores 2.
    per_element[i] = previous ? kLowerCondition : kUpperCondition;
  }
}

// One side of the dependent element's condition; false when its entry
// failed and the command ends.
bool AdvancedOptions::dependent_side(i64 side, IntWord<HomUtilitiesSettings> flag) {
  const std::string_view prompt = side == 1 ? "ENTER BC FOR DEPENDENT ELEMENT ON LOWER BOUNDARY "
                                            : "ENTER BC FOR DEPENDENT ELEMENT ON UPPER BOUNDARY ";
  if (!yes(prompt, utilities_[flag] == 1)) {
    utilities_[flag] = 0;
    return true;
  }
  // An element with its own boundary condition cannot also be the one that balances the fluxes, so
  // balancing is switched off first. The message appears only when this changes the setting.
  if (utilities_[hutil::kDependentUnbalanced] == 0) {
    settings_message("INFO: DEPENDENT ELEMENT WILL NOT BALANCE FLUXES");
    utilities_[hutil::kDependentUnbalanced] = 1;
  }
  utilities_[flag] = 1;
  i64 status = 0;
  enter_bc_for_dependent(s_.line, s_.pos, side, status, utilities_.address(), s_.cell, s_.iw,
                         s_.rez);
  // Status 0 is success; any other value takes the path that clears the flag again and tells the
  // caller to stop.
  if (status == 0) return true;
  utilities_[hutil::kDependentUnbalanced] = 0;
  utilities_[flag] = 0;
  return false;
}

void AdvancedOptions::dependent_element_condition() {
  // A failed entry for the lower side ends the command before the upper side is asked. The result
  // of the upper side is not needed, as nothing follows it.
  if (!dependent_side(1, hutil::kLowerDependentCondition)) return;
  dependent_side(2, hutil::kUpperDependentCondition);
}

void AdvancedOptions::phase_set_check() {
  // The default has to be read here, before the answers below overwrite the word.
  const bool def = options_[hsys::kPhaseSetCheck] > 0;
  // The exclusions and the minimization choice are cleared on every call, even when the check is
  // then declined, so earlier exclusions must be entered again.
  options_[hsys::kCheckExcludedCount] = 0;
  options_[hsys::kCheckGlobalMinimization] = 0;
  if (!yes("CHECK SET OF PHASES ENTERED INTO SIMULATION ", def)) {
    options_[hsys::kPhaseSetCheck] = 0;
    return;
  }
  settings_message("INFO: THIS FEATURE MAY NOT BE USED FOR MOVING BOUNDARY SIMULATIONS.");
  settings_message("DIFFERENT COMPOSITION SETSARE NOT CONSIDERED");
  // The value doubles as switch and interval: 0 is off, and 1 to 3 are the choices listed below. 1
  // is also what the default settings use.
  options_[hsys::kPhaseSetCheck] = 1;
  if (!yes("USE THIS FEATURE WITH DEFAULT SETTINGS? ", true)) {
    settings_message("OPTIONS FOR CHECK INTERVAL:");
    settings_message("1.BEGINNING AND END OF SIMULATION");
    settings_message("2.EVERY TIME RESULTS ARE SAVED");
    settings_message("3.AS #2, BUT TERMINATE SIMULATION IF NON-ENTERED PHASE BECOME STABLE");
    i64 interval = 1;
    gparid("CHOOSE OPTION 1-3 ", s_.line, s_.pos, interval, 1, filhlp);
    // An illegal choice ends the command with the check still on at interval 1, no exclusions and
    // global minimization off.
    if (interval < 1 || interval > 3) {
      settings_message("ILLEGAL CHOICE");
      return;
    }
    options_[hsys::kPhaseSetCheck] = interval;
  }
  // This and the exclusions are asked even after the default settings were accepted.
  options_[hsys::kCheckGlobalMinimization] =
      yes("PERFORM CHECK USING GLOBAL MINIMIZATION? ", false) ? 1 : 0;
  if (!yes("SHOULD ANY PHASE BE EXCLUDED FROM THE CHECK? ", false)) return;
  // The two lists run in parallel: entry k of both describes the same excluded phase.
  i64* phases = options_.words_from(hsys::kCheckExcludedPhases);
  i64* sets = options_.words_from(hsys::kCheckExcludedSets);
  for (i64 count = 0;;) {
    settings_message("ENTER PHASE NAME:");
    std::string answer(24, ' ');
    i64 phase = 0;
    i64 set = 0;
    dgtphn(s_.line, s_.pos, "", phase, set, answer, s_.rez);
    // A failed name ends the entry but keeps the phases already counted; the error is cleared so
    // that it does not outlast the command.
    if (error_pending()) {
      reserr();
      return;
    }
    phases[count] = phase;
    sets[count] = set;
    // The count is stored after each pair is written, so it agrees with the lists at every exit.
    // The first phase goes to index 0 and makes the count 1.
    options_[hsys::kCheckExcludedCount] = ++count;
    if (!yes("MORE PHASES TO EXCLUDE? ", false)) return;
    // Tested only when another phase is wanted: after the twentieth, at index 19, a yes stops here
    // before index 20 could be written.
    if (count == kMostCheckedExclusions) {
      settings_message("MAXIMUM 20 PHASES REACHED");
      return;
    }
  }
}

}  // namespace

void advanced_homogenization_options(HomogenizationCommandState& s) {
  // Both records must exist before the views are built on them; without either the command ends
  // silently.
  const HomSkeleton h = mrxini(false, s.iw);
  if (h.system <= 0 || h.utilities <= 0) return;
  AdvancedOptions(s, h).run();
}

}  // namespace vn
