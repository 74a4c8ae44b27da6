// OXIDATION_MODEL: the developer mode of the homogenization solver and the
// solver settings that go with it. The questions keep a fixed order, which
// command lines and macro files rely on; the group on starting values of
// the equilibrium calculations is disabled, but its questions are still
// asked in full and their answers dropped. Every default is a constant,
// never the stored setting.
#include "diffusion/console/late_commands.hpp"
#include "diffusion/console/phase_name_lookup.hpp"
#include "diffusion/console/settings_dialogue.hpp"
#include "diffusion/homogenization/settings_records.hpp"
#include "rez/data/rez_workspace.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

// The short rule closes the command's heading; the longer one frames the groups on grid adjustment
// and starting values.
constexpr const char* kShortRule = "---------------------------";
constexpr const char* kRule = "----------------------------";

// Each kept answer goes into its record as soon as it is read, so a question that fails later
// leaves the earlier answers stored. The helpers return false to end the command, which callers
// pass on at once; the answer itself comes back through the reference argument.
class OxidationDialogue {
 public:
  // The positions in `h` must be above zero, which oxidation_model checks before it builds the
  // dialogue.
  OxidationDialogue(HomogenizationCommandState& s, const HomSkeleton& h)
      : s_(s), root_(s.iw, h.root), options_(s.iw, h.system), grid_(s.iw, h.grid) {}

  void run();

 private:
  // The yes/no question; false when it failed (the command then ends).
  bool yes_no(std::string_view prompt, bool default_yes, bool& yes) {
    yes = ask_yes(prompt, s_.line, s_.pos, default_yes);
    return !error_pending();
  }
  bool real(std::string_view prompt, double def, double& value) {
    gparrd(prompt, s_.line, s_.pos, value, def, filhlp);
    return !error_pending();
  }
  bool integer(std::string_view prompt, i64 def, i64& value) {
    gparid(prompt, s_.line, s_.pos, value, def, filhlp);
    return !error_pending();
  }
  // Asks for a phase and drops it, keeping only success or failure. dgtphn pads the answer to the
  // length it arrives with, so the string comes in 24 blanks wide.
  bool phase() {
    i64 phase = 0;
    i64 set = 0;
    std::string answer(24, ' ');
    dgtphn(s_.line, s_.pos, " ", phase, set, answer, s_.rez);
    return !error_pending();
  }
  bool grid_adjustment();
  bool starting_values();
  bool miscibility_gaps();
  bool composition_limits();

  HomogenizationCommandState& s_;
  RecordView<HomRootRecord> root_;
  RecordView<HomSystemRecord> options_;
  RecordView<HomGridSettings> grid_;
};

void OxidationDialogue::run() {
  settings_message("OXIDATION_MODEL");
  settings_message("WARNING - UNDER DEVELOPMENT");
  settings_message(kShortRule);
  bool yes = false;
  if (!yes_no("USE OXIDATION MODEL ", true, yes)) return;
  // The mode is held twice, in the common flag and in the root record, and both are set together.
  // A no ends the command just below and leaves the other settings as they stand.
  hldevmodecommon.on = yes ? kTrue : kFalse;
  root_[hroot::kOxidation] = yes ? 1 : 0;
  if (!yes) return;
  if (!yes_no("USE MOLAR VOLUME DATA AND SOLVE IN LATTICE-FIXED ", true, yes)) return;
  options_[hsys::kLatticeFixed] = yes ? 1 : 0;
  if (!yes_no("AMEND MOBILITIES IN FLUX EXPRESSION ", true, yes)) return;
  grid_[hgrid::kAmendMobilities] = yes ? 1 : 0;
  // False means a failed question, not a no: grid_adjustment returns true when the user declines.
  if (!grid_adjustment()) return;
  double value = 0.0;
  if (!real("JACOBIAN PERTURBATION PARAMETER ", 1.0E-5, value)) return;
  grid_[hgrid::kPerturbation] = value;
  if (!yes_no("SKIP SAVING TO WORKSPACE ", false, yes)) return;
  root_[hroot::kSkipSaving] = yes ? 1 : 0;
  if (!yes_no("COMPUTE STARTING VALUES FOR EQUIL CALC ", true, yes)) return;
  settings_message("THIS HAS BEEN DISABLED");
  // The answer is not stored; it only decides whether the group is asked, and so how many further
  // answers a macro file must supply.
  if (yes && !starting_values()) return;
  if (!yes_no("USE EULER FORWARD BELOW CRITICAL DT? ", false, yes)) return;
  grid_[hgrid::kEulerBelowCritical] = yes ? 1 : 0;
  // After a no the critical timestep keeps its stored value, since only the flag is written.
  if (yes) {
    if (!real("ENTER CRITICAL DT ", 1.0E-10, value)) return;
    grid_[hgrid::kCriticalTimestep] = value;
  }
  if (!yes_no("DISALLOW USE OF GLOBAL MINIMIZATION", false, yes)) return;
  grid_[hgrid::kNoGlobalMinimization] = yes ? 1 : 0;
  if (!yes_no("EVALUATE JACOBIAN EVERY ITERATION", false, yes)) return;
  grid_[hgrid::kJacobianEveryIteration] = yes ? 1 : 0;
}

// The flag is written first; the five numbers are asked, and overwritten, only after a yes.
bool OxidationDialogue::grid_adjustment() {
  bool yes = false;
  if (!yes_no("USE COMPOSITION BASED GRID ADJUSTMENT ", true, yes)) return false;
  grid_[hgrid::kCompositionGrid] = yes ? 1 : 0;
  if (!yes) return true;
  settings_message(kRule);
  settings_message("SETTINGS FOR GRID ADJUSTMENT");
  struct Question {
    const char* prompt;
    double def;
    RealWord<HomGridSettings> word;
  };
  // Pairs each prompt with its default and the word that takes the answer, in the order asked. A
  // failure at the third question leaves the first two words already changed.
  for (const Question& q : {Question{"DZMIN AT DX/DZ=0", 0.0, hgrid::kDzMin},
                            Question{"DZMAX AT DX/DZ=0", 1.0, hgrid::kDzMax},
                            Question{"DDZ/D(DX/DZ)", 0.0, hgrid::kDzSlope},
                            Question{"(DX/DZ)MAX", 1.0, hgrid::kDxDzMax},
                            Question{"SURFACE GRID REFINEMENT", 1.0, hgrid::kSurfaceRefinement}}) {
    double value = 0.0;
    if (!real(q.prompt, q.def, value)) return false;
    grid_[q.word] = value;
  }
  settings_message(kRule);
  return true;
}

// The disabled group: every answer is read and dropped.
bool OxidationDialogue::starting_values() {
  settings_message(kRule);
  settings_message("SETTINGS FOR STARTING VALUES");
  i64 count = 0;
  double value = 0.0;
  bool yes = false;
  if (!integer("MAX NR OF POINTS PER PHASE ", 500000, count)) return false;
  if (!real("YMIN ", 1.0E-12, value)) return false;
  if (!real("GEOMETRIC FACTOR FOR SITE FRACTION SPACING ", 1.2, value)) return false;
  if (!yes_no("PHASE WITH MISCIBILITY GAP? ", false, yes)) return false;
  if (yes && !miscibility_gaps()) return false;
  if (!yes_no("LIMITS ON PHASE COMPOSITION? ", false, yes)) return false;
  if (yes && !composition_limits()) return false;
  if (!yes_no("USE STARTING VALUES AS EQUILIBRIA? ", false, yes)) return false;
  settings_message(kRule);
  return true;
}

// With fewer than two elements there is no fraction to ask for, as the last one is left out; the
// false then ends the whole command, not just this group.
bool OxidationDialogue::miscibility_gaps() {
  const i64 elements = nelnova(s_.rez);
  if (elements < 2) return false;
  for (const char* text :
       {"TO CORRELATE A COMPOSITION WITH A", "COMPOSITION SET,",
        "ENTER IDEAL COMPOSITIONS IN MOLE FRACTION", "FOR ALL BUT THE LAST OF THE COMPONENTS",
        "(IN ALPHABETICAL ORDER)"}) {
    settings_message(text);
  }
  bool another = true;
  while (another) {
    if (!phase()) return false;
    i64 sets = 0;
    if (!integer("NR OF COMPOSITION SETS? ", 2, sets)) return false;
    // Asks elements - 1 fractions for each set: three elements and two sets give four questions. A
    // set count of zero or less asks none.
    for (i64 k = 1; k <= sets; ++k) {
      logtofileandfirelogevent(output_unit(), list_directed({"FOR COMP SET #", k}));
      for (i64 e = 1; e < elements; ++e) {
        double fraction = 0.0;
        if (!real("ENTER MOLE FRACTION ", 0.0, fraction)) return false;
      }
    }
    if (!yes_no("ANOTHER PHASE WITH MISCIBILITY GAP? ", false, another)) return false;
  }
  return true;
}

bool OxidationDialogue::composition_limits() {
  for (const char* text :
       {"THESE LIMITS ASSIST CALCULATION OF", "STARTING VALUES THOUGH NOT STRICTLY", "NECESSARY.",
        "CONSTITUENT NUMBERS ARE COUNTED FROM THE", "FIRST SUBLATTICE. IN ALPHABETICAL ORDER",
        "ON EACH SUBLATTTICE. ALL CONSTITUENTS", "COUNT. LIMITS ARE ENTERED ON SITE FRACTIONS.",
        "LIMITS APPLY TO ALL COMPOSITION SETS"}) {
    settings_message(text);
  }
  bool another = true;
  while (another) {
    if (!phase()) return false;
    i64 constituent = 0;
    if (!integer("CONSTITUENT NR ", 0, constituent)) return false;
    bool upper = false;
    if (!yes_no("AN UPPER LIMIT (YMAX)? ", true, upper)) return false;
    double limit = 0.0;
    // The conditional runs just one of the two questions, the upper limit with default 0.01 or the
    // lower with 0.99, and tests its failure in the same place.
    if (upper ? !real("ENTER THE UPPER LIMIT (YMAX) ", 0.01, limit)
              : !real("ENTER THE LOWER LIMIT (YMIN) ", 0.99, limit)) {
      return false;
    }
    if (!yes_no("ANOTHER LIMIT ON PHASE COMPOSITION? ", false, another)) return false;
  }
  return true;
}

}  // namespace

void oxidation_model(HomogenizationCommandState& s) {
  const HomSkeleton h = mrxini(false, s.iw);
  // Without all three records the command ends before its first question, and no view is built on
  // a position of zero.
  if (h.root <= 0 || h.system <= 0 || h.grid <= 0) return;
  // Input that ends inside the dialogue leaves the developer mode as the
  // workspace keeps it (the workspace itself is put back by the caller).
  const i64 mode = hldevmodecommon.on;
  OxidationDialogue(s, h).run();
  // Only the end of input puts the flag back; after other failures the flag keeps what the first
  // question set.
  if (input_ended()) hldevmodecommon.on = mode;
}

}  // namespace vn
