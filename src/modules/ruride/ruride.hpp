// The assessment module RURIDE: optimising variables V1 to V100 of the REZ
// data fitted by least squares to experiments compiled into ROVA-3
// workspaces (experiment blocks) of a store file.
//
// RURIDE workspace (words from 1; words 1 and 2 the workspace manager's):
// header words below, the variable table and the symbol table (101 words
// each: word P+i the record of Vi, 0 when undefined / the index of the REZ
// symbol of Vi), variable records of 14 words (status bits 1 optimising,
// 2 upper bound, 3 lower bound; reals: value, start value, scaling factor,
// upper bound (+1e-36 none), lower bound (-1e-36 none), relative standard
// deviation at 2, 4, 6, 8, 10, 12), the correlation record (its size 2a+1
// in its first word, the packed lower triangle of a = N(N+1)/2 values
// behind it) and the chain of external-parameter connections.
//
// The store file is a workspace save file of type 6, extension "PAR":
// list 1 the experiment blocks, list 2 the REZ workspace (with the Java
// side's state), list 3 the RURIDE workspace.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "numerics/least_squares.hpp"
#include "support/types.hpp"
#include "zuvo/console/console_state.hpp"
#include "zuvo/console/outside_services.hpp"

namespace vn {

// The calculations on the compiled equilibria that the optimiser runs and
// the equilibrium console reaches through its outside services
// (registered in experiments.cpp).
// Copies the values of the optimising variables of the assessment
// workspace into the symbols that import them, and makes the variables
// that symbols export fixed at the symbols' values.
void qexter(Ws rova3, Ws assessment);
// Calculates equilibrium record `eq` in the alternate mode: each fixed
// phase on its own at the experimental conditions. n is 1 on entry (a
// failing phase is then an error; another value sets the weight to zero
// instead) and the number of residuals on return, 0 when the equilibrium
// is to be calculated normally. `residuals` holds 10 reals. Errors 1550 to
// 1555 (routine EQALT).
void eqalt(i64 eq, i64& n, double* residuals, Ws rova3, Ws rez);
// The experiments of the current equilibrium. Mode 1 stores the calculated
// values and the squared uncertainties as variances; mode 2 adds the effect
// of a condition moved by `step` with the uncertainty `condition_uncertainty`
// to the variances; mode 3 appends the weighted residuals to f. counters:
// residuals, fulfilled inequalities, equality experiments; sums: the sum of
// squares and its part from equality experiments.
void qexpcl(i64 mode, double condition_uncertainty, double step, i64* counters, double* sums,
            double* f, Ws rova3, Ws rez);

// Header words of the RURIDE workspace.
namespace rph {
inline constexpr i64 kReserved = 35;
inline constexpr i64 kOptimized = 3;        // N of the last optimisation; 0: no statistics
inline constexpr i64 kVariables = 4;        // variable table
inline constexpr i64 kSymbols = 5;          // symbol table
inline constexpr i64 kIterations = 6;       // evaluations of the last optimisation minus 1
inline constexpr i64 kCorrelation = 7;      // correlation record, 0 none
inline constexpr i64 kSaveMode = 8;         // 0 minimum save
inline constexpr i64 kListIncrement = 9;
inline constexpr i64 kOptions = 10;         // option bits 1-6
inline constexpr i64 kResiduals = 11;       // M
inline constexpr i64 kNotEquality = 12;     // M - equality experiments
inline constexpr i64 kUnfulfilled = 13;     // M - equalities - fulfilled inequalities
inline constexpr i64 kStatus = 14;          // termination status
inline constexpr i64 kMaxfun = 15;
inline constexpr i64 kAccFactor = 16;       // real
inline constexpr i64 kStep = 18;            // real, H
inline constexpr i64 kDmax = 20;            // real
inline constexpr i64 kBoundError = 22;      // real
inline constexpr i64 kConditionStep = 24;   // real
inline constexpr i64 kInitialSum = 26;      // real
inline constexpr i64 kFinalSum = 28;        // real
inline constexpr i64 kInequalitySum = 30;   // real
inline constexpr i64 kRange = 32;           // non-zero: 100 variables, 0: 50
inline constexpr i64 kAlternate = 33;
inline constexpr i64 kFailed = 34;
inline constexpr i64 kConnections = 36;
}  // namespace rph

// Option bits of header word kOptions: what the listings show (the sum of
// squares also at every list increment of the optimisation) and whether the
// standard deviations are scaled by the reduced sum of squares.
namespace ruride_option {
inline constexpr i64 kListSumOfSquares = 1;
inline constexpr i64 kListScaledVariables = 2;
inline constexpr i64 kListWeightedResiduals = 3;
inline constexpr i64 kListAllParameters = 4;
inline constexpr i64 kListCorrelation = 5;
inline constexpr i64 kRelativeDeviations = 6;
}  // namespace ruride_option

// Variable record.
namespace rpv {
inline constexpr i64 kSize = 14;
inline constexpr i64 kBits = 1;
inline constexpr i64 kValue = 2;
inline constexpr i64 kStart = 4;
inline constexpr i64 kScale = 6;
inline constexpr i64 kMax = 8;
inline constexpr i64 kMin = 10;
inline constexpr i64 kDeviation = 12;
inline constexpr i64 kOptimizingBit = 1;
inline constexpr i64 kMaxBit = 2;
inline constexpr i64 kMinBit = 3;
}  // namespace rpv

// External-parameter connection record (chain at header word 36, linked
// through word 0).
namespace rcnw {
inline constexpr i64 kVariable = 1;  // the number of the connected optimizing variable
inline constexpr i64 kLength = 2;    // the number of characters of the external name
inline constexpr i64 kName = 3;      // the external name, packed
}  // namespace rcnw

inline constexpr double kNoMax = 1.0e-36;
inline constexpr double kNoMin = -1.0e-36;
inline constexpr i64 kMaxVariables = 100;
inline constexpr i64 kMaxResiduals = 2000;
inline constexpr i64 kOptimizerWorkWords = 50'000;
inline constexpr i64 kRurideStoreFileType = 6;
inline constexpr i64 kBlockList = 1;
inline constexpr i64 kRezList = 2;
inline constexpr i64 kRurideList = 3;
// The unit of the graphics-data file of the experiment compiler.
inline constexpr i64 kRurideGraphicsUnit = 43;

// Five 512-character fields: 1 the experiment file, 2 its list file, 3 the
// store file, 4 the help file of the experiment editor.
struct Qparr1Block {
  std::array<std::string, 5> field;
  Qparr1Block();
};
extern Qparr1Block qparr1;
// The module's settings. Its routines take them as words (word 3 the
// store-file unit), and so the layout is held.
struct Qparr2Block {
  i64 compiler_input_unit = 0;
  i64 compiler_list_unit = 0;  // 0: no listing
  i64 store_unit = 0;
  i64 unused_word = 0;
  i64 store_file_set = 0;   // 1 after SET_STORE_FILE or CREATE_NEW_STORE_FILE
  i64 initialisations = 0;  // of the workspaces
  i64 store_file_type = kRurideStoreFileType;
  i64 monitor_entries = 0;
  i64 unused_tail[2] = {};
  // The block as the words the module's routines take.
  Ws words() { return Ws(reinterpret_cast<i64*>(this), 10); }
};
static_assert(sizeof(Qparr2Block) == 10 * sizeof(i64));
static_assert(offsetof(Qparr2Block, store_unit) == 2 * sizeof(i64));
extern Qparr2Block qparr2;
// Optimiser state shared by the driver and the residual function.
struct Qva05aBlock {
  double sum = 0.0;           // S of the current evaluation
  double equality_sum = 0.0;  // its part from equality experiments
  i64 mode = 0;               // 1 first, 0 minimiser's, 2 final evaluation
  i64 n = 0;
  i64 m = 0;
  i64 fulfilled = 0;
  i64 equalities = 0;
  i64 blocks = 0;
  i64 ruride_entry = 0;
  i64 rez_entry = 0;
  i64 block_entry = 0;
  i64 failed = 0;
  i64 evaluations = 0;
};
extern Qva05aBlock qva05a;

// The variable range of the workspace: 100, or 50 for an old workspace.
i64 variable_range(Ws r);
// The name of variable i ("V1 " to "V99", "V00" for the hundredth).
std::string qovar1(i64 i);

// Workspace and store file.
void qpinit(i64 n, Ws ruride, Ws rez);
// CREATE_NEW_STORE_FILE with the name (extension "PAR").
void create_store_file(std::string_view name, Ws ruride, Ws rez);
// SET_STORE_FILE: opens the store file and reads the REZ and RURIDE
// workspaces from it.
void open_store_file(std::string_view name, Ws ruride, Ws rez);
// READ_RURIDE_WORKSPACES.
void read_store_workspaces(Ws ruride, Ws rez);
// Reads the first entry of a list of the store file into the workspace
// through a checked copy: 1691 "NO WORKSPACE ON FILE" (routine QOPTIM)
// when the list has none; the workspace is unchanged on any error.
bool load_store_entry(i64 list, Ws target);
// The RURIDE (list 3) and REZ (list 2) workspaces of the store file, both
// read and checked before either replaces the live one.
bool load_store_workspaces(Ws ruride, Ws rez);
// Reads the first (`first`) or the next experiment block of the store file
// open on the unit into the ROVA-3 workspace through a checked copy: false without an error
// when no block is left, false with 1640 "FILE SYSTEM ERROR" (routine
// QPARRM) when the block's records or experiments do not lie inside it, the
// workspace then unchanged. `entry`, when given, receives the block's entry.
bool load_experiment_block(i64 unit, bool first, Ws rova3, i64* entry = nullptr);
// The experiments of the current equilibrium as before a calculation: the
// variance of each is the square of its own uncertainty; the calculated
// values stay.
void uncertainty_variances(Ws w);
// Whether the experiments and condition uncertainties of every
// equilibrium of a ROVA-3 workspace (its words 1..used in use, its record
// lists already found sound) refer to words inside it.
bool experiments_fit(Ws w, i64 used);
// SAVE_RURIDE_WORKSPACES.
void save_store_workspaces(Ws ruride, Ws rez);

// Variables.
void qpvval(i64 i, double& value, Ws r);
void qpvafx(i64 i, double value, Ws r);
void qpvadl(i64 i, Ws r);
void qpvava(i64 i, const double* values, Ws r);
void qpvold(i64 mode, Ws r);
void qpeval(Ws r, Ws rez);
void qentsl(bool& changed, Ws r, Ws rez);
void update_all_v_parameters_in_vez6(Ws r);
void qqxx(std::string_view name, i64 mode, double& value);
void qsetpc(std::string& line, i64& pos, Ws r);
void qopen(std::string& line, i64& pos, i64& unit, i64 output_unit);
// Degrees of freedom of the last optimisation.
i64 degrees_of_freedom(Ws r);
// SET_OPTIMIZING_CONDITION.
void set_optimizing_condition(std::string& line, i64& pos, Ws r);
// SET_EXTERNAL_PARAMETER.
void set_external_parameter(std::string& line, i64& pos, Ws r);

// Listings.
void qplocd(i64 unit, Ws r);
void qplprs(i64 unit, Ws r);
void qplaov(i64 unit, Ws r);
void qplcor(i64 unit, const double* correlation, Ws r);
void qplres(i64 unit, Ws settings, i64 mode, Ws rova3, Ws r, Ws rez);

// Experiments and alternate mode (qexter, qexpcl and eqalt are declared
// in zuvo/console/outside_services.hpp).

// Optimiser.
void qoptim(Ws settings, i64& resume, Ws rova3, Ws r, Ws rez);
void parfun(i64 m, i64& n, double* f, double* x, Ws settings, Ws rova3, Ws r, Ws rez);
void qptran(i64 mode, i64& count, double* values, Ws r);
void qcovar(i64 m, i64 n, const double* x, double* w, double* std_dev, i64& offset, i64& end,
            bool& singular);
void qpscor(i64 n, const double* packed, Ws r);

// Console: the interactive monitor and the command-line entry.
void qparrm(i64& module, const std::string* names, i64 count, Ws rova3, Ws r, Ws rez, Ws post,
            Ws further, Ws store);
void parmon(std::string& line, i64& pos, Ws rova3, Ws r, Ws rez);

}  // namespace vn
