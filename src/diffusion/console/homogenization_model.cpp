// HOMOGENIZATION_MODEL: switches the homogenization model on or off and sets
// its ideal flux contribution, interpolation scheme, global minimization and
// grid parameters; ENTER_HOMOGENIZATION_FUNCTION: the function that combines
// the phases' transport properties and the phases it needs.
#include <array>

#include "diffusion/console/homogenization_commands.hpp"
#include "diffusion/console/phase_name_lookup.hpp"
#include "diffusion/console/settings_dialogue.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/homogenization/settings_records.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

const std::string kHyphens(43, '-');

constexpr double kDefaultGeometricCoefficient = 0.98;
// Negative, which by the wording of the prompt means that no fixed width is used.
constexpr double kDefaultInterfaceWidth = -1.0;
constexpr double kDefaultGridFineness = 1.0;
constexpr double kDefaultWidthFraction = 0.005;
constexpr double kLargestWidthFraction = 0.1;

// Discretisation codes of the homogenization model.
constexpr i64 kLinear = 0;
// These codes are stored in the settings record, so changing a number changes the meaning of
// settings already there. kLinear is 0 here but 1 in grid_types.cpp; the unnamed namespaces keep
// the two apart.
constexpr i64 kLogarithmic = 1;
constexpr i64 kStartingValues = 2;

// The interpolation scheme's questions (steps, discretisation, memory);
// false when the step question failed and the command ends.
bool interpolation_settings(HomogenizationCommandState& s, const RecordView<HomRootRecord>& root,
                            const RecordView<HomInterpolationSettings>& interp) {
  settings_message(kHyphens);
  settings_message("INTERPOLATION SCHEME SETTINGS:");
  i64 steps = 0;
  gparid("ENTER NUMBER OF STEPS BETWEEN XMIN AND XMAX ", s.line, s.pos, steps,
         interp[hinterp::kSteps], filhlp);
  if (error_pending()) return false;
  // A count below 1 switches the scheme off but does not end the dialogue: the discretisation and
  // memory questions still follow and take their answers from the line.
  if (steps < 1) {
    settings_message("ERROR. MUST BE > 0");
    settings_message("INTERPOLATION SCHEME DISABLED");
    root[hroot::kUseInterpolation] = 0;
  }
  interp[hinterp::kSteps] = steps;

  std::string answer(3, ' ');
  gparcd("LINEAR OR LOGARITHMIC DISCRETISATION ", s.line, s.pos, 1, answer,
         interp[hinterp::kDiscretization] == kLogarithmic ? "LOG" : "LIN", filhlp);
  if (input_ended()) return false;
  answer = to_upper(fixed_width(answer, 3));
  // Three letters are compared, and whatever is neither LIN nor STA counts as logarithmic.
  i64 code = kLogarithmic;
  if (answer == "LIN") code = kLinear;
  if (answer == "STA") code = kStartingValues;
  interp[hinterp::kDiscretization] = code;
  settings_message(code == kStartingValues ? "STARTING VALUES WILL BE USED"
                   : code == kLogarithmic  ? "DISCRETISATION SET AS LOGARITHMIC"
                                           : "DISCRETISATION SET AS LINEAR");

  if (!ask_memory_fraction(s, root, interp)) return false;
  settings_message(kHyphens);
  return true;
}

// A real question whose answer is stored when `valid`, else `fallback` is
// stored (with "INVALID CHOICE"); a fallback below -1e300 keeps the word.
// False when the input ended.
template <class Kind>
bool checked_real(HomogenizationCommandState& s, std::string_view prompt,
                  const RecordView<Kind>& rec, RealWord<Kind> word, bool (*valid)(double),
                  const double* fallback) {
  // The stored word is offered as the default, so accepting it keeps the setting as long as it
  // passes the test. The test is a plain function pointer, which means that the lambdas handed in
  // must not capture anything.
  double value = 0.0;
  gparrd(prompt, s.line, s.pos, value, rec[word], filhlp);
  if (input_ended()) return false;
  if (valid(value)) {
    rec[word] = value;
    return true;
  }
  settings_message("INVALID CHOICE");
  // A null fallback leaves the stored value as it was. The result is still true after a refused
  // value, so the dialogue goes on with its next question.
  if (fallback != nullptr) rec[word] = *fallback;
  return true;
}

// Each answer is stored as soon as it is given, so later questions work on a record that is
// already partly changed. When the input ends midway the function just returns;
// run_homogenization_command holds the guard that puts the workspace back.
void grid_parameters(HomogenizationCommandState& s, const RecordView<HomGridSettings>& grid) {
  settings_message(kHyphens);
  settings_message("GRID PARAMETER SETTINGS:");
  if (!checked_real(s, "GEOMETRICAL COEFFICIENT (0+ -> 1) ", grid, hgrid::kGeometricCoefficient,
                    [](double v) { return v > 0.0 && v <= 1.0; },
                    &kDefaultGeometricCoefficient)) {
    return;
  }
  double width = 0.0;
  gparrd("FIXED INTERFACE WIDTH (<0 DISABLES) ", s.line, s.pos, width,
         grid[hgrid::kInterfaceWidth], filhlp);
  if (input_ended()) return;
  // Stored without a range check because negative values have a meaning of their own.
  grid[hgrid::kInterfaceWidth] = width;
  double fineness = 0.0;
  gparrd("GRID FINENESS AWAY FROM INTERFACE ", s.line, s.pos, fineness,
         grid[hgrid::kGridFineness], filhlp);
  if (input_ended()) return;
  grid[hgrid::kGridFineness] = fineness;
  if (!checked_real(s, "INTERFACE WIDTH FRACTION (0+ -> 0.1) ", grid,
                    hgrid::kInterfaceWidthFraction,
                    [](double v) { return v > 0.0 && v <= kLargestWidthFraction; },
                    &kDefaultWidthFraction)) {
    return;
  }
  i64 critical = 0;
  gparid("CONSECUTIVE CRITICAL DT TO DELETE REGION ", s.line, s.pos, critical,
         grid[hgrid::kCriticalSteps], filhlp);
  if (input_ended()) return;
  // A count below 1 keeps the previous setting; unlike the coefficient and the width fraction,
  // this question has no default to fall back on.
  if (critical >= 1) {
    grid[hgrid::kCriticalSteps] = critical;
  } else {
    settings_message("INVALID CHOICE");
  }
  if (!checked_real(s, "MAX GRID SPACING PARAMETER (>=1) ", grid, hgrid::kMaxSpacing,
                    [](double v) { return v >= 1.0; }, nullptr)) {
    return;
  }
  settings_message(kHyphens);
}

// The line written when a function is chosen: two texts joined directly.
struct FunctionLine {
  const char* first;
  const char* second;
};
// These texts end in a blank because the second part is appended without a separator. The
// labyrinth entries do it the other way round and begin their second part with the blank.
constexpr const char* kHashinShtrikman = "SELECTED FUNCTION IS HASHIN-SHTRIKMAN BOUND: ";
constexpr const char* kUpperWiener = "SELECTED FUNCTION IS UPPER WIENER BOUND ";
constexpr const char* kLowerWiener = "SELECTED FUNCTION IS LOWER WIENER BOUND ";
constexpr std::array<FunctionLine, 15> kFunctionLines = {{
    {kHashinShtrikman, "GENERAL LOWER"},
    {kHashinShtrikman, "GENERAL UPPER"},
    {kHashinShtrikman, "PRESCRIBED MATRIX PHASE"},
    {kHashinShtrikman, "MAJORITY PHASE AS MATRIX PHASE"},
    {kUpperWiener, "(RULE-OF-MIXTURES)"},
    {kLowerWiener, "(INVERSE-RULE-OF-MIXTURES)"},
    {"SELECTED FUNCTION IS LABYRINTH FACTOR f", " WITH PRESCRIBED MATRIX PHASE"},
    {"SELECTED FUNCTION IS LABYRINTH FACTOR f**2", " WITH PRESCRIBED MATRIX PHASE"},
    {kHashinShtrikman, "GENERAL LOWER WITH EXCLUDED PHASE(S)"},
    {kHashinShtrikman, "GENERAL UPPER WITH EXCLUDED PHASE(S)"},
    {kHashinShtrikman, "PRESCRIBED MATRIX PHASE WITH EXCLUDED PHASE(S)"},
    {kHashinShtrikman, "MAJORITY PHASE AS MATRIX PHASE WITH EXCLUDED PHASE(S)"},
    {kUpperWiener, "(RULE-OF-MIXTURES) WITH EXCLUDED PHASE(S)"},
    {kLowerWiener, "(INVERSE-RULE-OF-MIXTURES) WITH EXCLUDED PHASE(S)"},
    {"SELECTED FUNCTION IS INTERPOLATION ", "ON LOGARITHM OF TRANSPORT PROPERTIES"},
}};

// Has to equal the number of entries in kFunctionLines: a choice from 1 to this number is used,
// less 1, as the index into that table.
constexpr i64 kFunctions = 15;
constexpr i64 kFractionExponentFunction = 15;
// The record holds 60 excluded phases (words 6 to 125).
constexpr i64 kMostExcludedPhases = 60;

// The numbers follow the order of kFunctionLines: 3, 7, 8 and 11 are the entries with a prescribed
// matrix phase, and 9 to 14 those with excluded phases. Function 11 is in both groups and asks for
// the matrix phase first.
bool needs_matrix(i64 f) { return f == 3 || f == 7 || f == 8 || f == 11; }
bool needs_excluded(i64 f) { return f >= 9 && f <= 14; }

// The phase question without a default; false (error set) when it failed.
bool ask_phase(HomogenizationCommandState& s, i64& phase, i64& set) {
  std::string answer(24, ' ');
  phase = 0;
  set = 0;
  dgtphn(s.line, s.pos, "", phase, set, answer, s.rez);
  return !error_pending();
}

// Choosing a function implies using the model. If it is already on, nothing is changed or written.
void switch_on_if_off(Ws iw) {
  if (iw[dws::kModelSelection] != 0) return;
  iw[dws::kModelSelection] = 1;
  settings_message("INFO: ENABLING HOMOGENIZATION MODEL");
}

}  // namespace

bool ask_memory_fraction(HomogenizationCommandState& s, const RecordView<HomRootRecord>& root,
                         const RecordView<HomInterpolationSettings>& interp) {
  // The free memory is shown to help with the answer; what is stored is the fraction, not an
  // amount in megabytes.
  i64 free_mb = 0;
  kzgfmm(free_mb);
  settings_message(concat({"FREE PHYSICAL MEMORY (MB) : ", std::to_string(free_mb)}));
  double fraction = 0.0;
  gparrd("FRACTION OF FREE PHYSICAL MEMORY TO BE USED ", s.line, s.pos, fraction,
         interp[hinterp::kMemoryFraction], filhlp);
  if (input_ended()) return false;
  // Zero or less clears the use flag but still returns true, since false is kept for ended input
  // and would make interpolation_settings, and with it the model dialogue, stop.
  if (fraction <= 0.0) {
    settings_message("INVALID CHOICE");
    settings_message("INTERPOLATION SCHEME DISABLED");
    root[hroot::kUseInterpolation] = 0;
  }
  interp[hinterp::kMemoryFraction] = fraction;
  return true;
}

void homogenization_model(HomogenizationCommandState& s) {
  // The records are located anew on each call and the views below are built from these positions;
  // without a root record there is nothing to set and the command ends silently.
  const HomSkeleton h = mrxini(false, s.iw);
  if (h.root <= 0) return;
  const RecordView<HomRootRecord> root(s.iw, h.root);
  const RecordView<HomGridSettings> grid(s.iw, h.grid);
  const RecordView<HomInterpolationSettings> interp(s.iw, h.interpolation);
  const RecordView<HomSystemRecord> options(s.iw, h.system);

  const bool enable = ask_yes("ENABLE HOMOGENIZATION MODEL", s.line, s.pos,
                              s.iw[dws::kModelSelection] != 0);
  if (error_pending()) return;
  if (!enable) {
    // Switching off touches this one word. The other settings stay in their records and are
    // offered as defaults when the model is enabled again.
    s.iw[dws::kModelSelection] = 0;
    settings_message("HOMOGENIZATION DISABLED");
    return;
  }
  s.iw[dws::kModelSelection] = 1;
  settings_message("INFO: HOMOGENIZATION MODEL ENABLED");

  // From here on an error of a question is left for the monitor, but input
  // that ended abandons the dialogue (the caller puts the workspace back).
  const bool defaults = ask_yes("USE DEFAULT SETTINGS ", s.line, s.pos, true);
  if (input_ended()) return;
  if (defaults) {
    // Passing true asks mrxini for the default settings, and the command ends here, so none of the
    // detailed questions below is put.
    mrxini(true, s.iw);
    return;
  }

  const bool ideal = ask_yes("ADD IDEAL FLUX CONTRIBUTION ", s.line, s.pos,
                             grid[hgrid::kIdealFlux] != 0);
  if (input_ended()) return;
  grid[hgrid::kIdealFlux] = ideal ? 1 : 0;
  if (ideal) {
    double epsilon = 0.0;
    gparrd("FRACTIONAL IDEAL CONTRIBUTION (0->1) ", s.line, s.pos, epsilon,
           grid[hgrid::kIdealFraction], filhlp);
    if (input_ended()) return;
    // Both ends are allowed: 0 and 1 are accepted, while 1.2 switches the contribution off again.
    if (epsilon < 0.0 || epsilon > 1.0) {
      settings_message("INVALID CHOICE, 0<=EPSILON<=1");
      settings_message("IDEAL CONTRIBUTION DISABLED");
      grid[hgrid::kIdealFlux] = 0;
    }
    grid[hgrid::kIdealFraction] = epsilon;
  }

  const bool scheme = ask_yes("USE INTERPOLATION SCHEME ", s.line, s.pos,
                              root[hroot::kUseInterpolation] != 0);
  if (input_ended()) return;
  // Must be stored before the scheme's own questions, because these may set it back to 0.
  // Answering yes and then giving 0 steps writes 1 here and 0 in interpolation_settings; in the
  // reverse order the scheme would end up enabled.
  root[hroot::kUseInterpolation] = scheme ? 1 : 0;
  if (scheme && !interpolation_settings(s, root, interp)) return;

  const bool global =
      ask_yes("USE GLOBAL MINIMIZATION ", s.line, s.pos, options[hsys::kGlobalMinimization] != 0);
  if (input_ended()) return;
  options[hsys::kGlobalMinimization] = global ? 1 : 0;
  // Read and kept for the command lines written for this dialogue; it
  // changes no setting.
  ask_yes("REFRESH JACOBIAN EVERY ITERATION ", s.line, s.pos, false);
  if (input_ended()) return;

  const bool default_grid = ask_yes("DEFAULT GRID PARAMETER VALUES ", s.line, s.pos, true);
  if (input_ended()) return;
  if (default_grid) {
    // Four words are reset. The number of critical steps and the maximum spacing, which
    // grid_parameters also asks for, keep their stored values.
    grid[hgrid::kGeometricCoefficient] = kDefaultGeometricCoefficient;
    grid[hgrid::kInterfaceWidth] = kDefaultInterfaceWidth;
    grid[hgrid::kGridFineness] = kDefaultGridFineness;
    grid[hgrid::kInterfaceWidthFraction] = kDefaultWidthFraction;
    return;
  }
  grid_parameters(s, grid);
}

void homogenization_function(HomogenizationCommandState& s) {
  const HomSkeleton h = mrxini(false, s.iw);
  if (h.root <= 0) return;
  const RecordView<HomFunctionRecord> fn(s.iw, h.function);
  switch_on_if_off(s.iw);
  // Function and matrix phase are reset before the question, so a function that needs no matrix
  // phase does not inherit one from an earlier choice.
  fn[hfunc::kFunction] = hfunc::kDefaultFunction;
  fn[hfunc::kMatrixPhase] = 0;
  fn[hfunc::kMatrixSet] = 0;

  i64 choice = hfunc::kDefaultFunction;
  gparid("ENTER HOMOGENIZATION FUNCTION #", s.line, s.pos, choice, hfunc::kDefaultFunction,
         filhlp);
  fn[hfunc::kFunction] = choice;
  if (error_pending()) return;
  if (choice < 1 || choice > kFunctions) {
    settings_message("INVALID CHOICE. DEFAULT FUNCTION#5 SELECTED");
    fn[hfunc::kFunction] = hfunc::kDefaultFunction;
    return;
  }
  // The range check above has to come first, as operator[] of the array does not test its index.
  const FunctionLine& text = kFunctionLines[static_cast<std::size_t>(choice - 1)];
  settings_message(concat({text.first, text.second}));

  if (choice == kFractionExponentFunction) {
    i64 exponent = 1;
    gparid("ENTER FRACTION EXPONENT ", s.line, s.pos, exponent, 1, filhlp);
    // For this function the matrix phase word holds the fraction exponent, not a phase number.
    // Code that reads the word must look at the function number first.
    fn[hfunc::kMatrixPhase] = exponent;
    return;
  }
  i64 phase = 0;
  i64 set = 0;
  if (needs_matrix(choice)) {
    if (!ask_phase(s, phase, set)) return;
    fn[hfunc::kMatrixPhase] = phase;
    fn[hfunc::kMatrixSet] = set;
  }
  if (!needs_excluded(choice)) return;

  fn[hfunc::kExcludedGiven] = 1;
  fn[hfunc::kExcludedCount] = 0;
  settings_message("ENTER EXCLUDED PHASE(S):");
  // Phase and set lie side by side: the pair with index count, from 0, takes words 2 * count and 2
  // * count + 1. Sixty pairs fill the 120 words from 6 to 125.
  i64* pairs = fn.words_from(hfunc::kExcludedPairs);
  for (i64 count = 0;;) {
    if (!ask_phase(s, phase, set)) return;
    pairs[2 * count] = phase;
    pairs[2 * count + 1] = set;
    // The count is raised after both words of the pair are written, so if a later phase question
    // fails it still covers complete pairs.
    fn[hfunc::kExcludedCount] = ++count;
    if (!ask_yes("MORE PHASES TO EXCLUDE :", s.line, s.pos, false)) return;
    // Tested after the increment and before the next pair is written. With 60 pairs stored the
    // last index used was 59, and another round would write past the end of the record.
    if (count == kMostExcludedPhases) {
      settings_message("MAXIMUM 60 PHASES REACHED");
      return;
    }
  }
}

}  // namespace vn
