// The state of the profile optimisation: the simulations that an
// evaluation re-runs, their measured data sets, the optimisation variables
// and the parameters tied to them. The records are kept for the life of the
// library, so that every entry of the sub-monitor finds those of the
// entries before it; none is ever removed.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kProfoptErrorCode = 1234;
inline constexpr const char* kProfoptRoutine = "vokprf";
inline constexpr std::size_t kProfoptNameWidth = 512;
inline constexpr std::size_t kProfoptVariableWidth = 8;
inline constexpr i64 kProfoptSymbolWords = 2000;
inline constexpr i64 kProfoptSymbolHeader = 20;

// One measured profile (a data set) of a simulation.
struct ProfoptDataSet {
  i64 npts = 0;
  i64 distance_unit = 1;   // 1..4, position in the distance-unit table
  i64 profile_type = 1;    // 1..4, position in the profile-type table
  i64 distance_column = 1;
  i64 profile_column = 2;
  std::vector<double> distance;  // metres, in file order
  std::vector<double> profile;   // as read, in the unit of profile_type
  i64 element = 0;               // REZ element index
  std::string file_name;
};

// One simulation that every evaluation re-runs.
struct ProfoptSimulation {
  std::string store_file;
  double end_time = 0.0;
  i64 record_number = 0;
  std::vector<ProfoptDataSet> data_sets;
};

struct ProfoptVariable {
  std::string name;  // upper case, at most 8 characters
  double start_value = 0.0;
  double current_value = kMissingReal;
  i64 index = 0;
};

// A symbol of a parameter's expression: "T" is symbol 1, the variable at
// position k symbol k + 1.
struct ProfoptSymbol {
  std::string name;
  i64 symbol_index = 0;
  i64 length = 0;
};

struct ProfoptParameter {
  i64 set_number = 0;  // 0 a mobility parameter, k the displacement of data set k
  std::string name;
  std::string variable_name;
  i64 variable_index = 0;
  i64 symbol_count = 0;
  std::vector<ProfoptSymbol> symbols;  // longest names first
  i64 expression = 0;                  // root of the tree in the symbol store
  // False for a mobility parameter whose formula names no variable: the
  // fit cannot change it.
  bool holds_variable = true;
};

struct ProfoptSolverSettings {
  i64 maxfun = 500;
  double dmax = 100.0;
  double dstep = 0.0001;
  double acc = 1e-12;
  i64 iprint = 1;
};

// A simulated profile of one region: grid coordinates and the elements'
// mole fractions, row j = grid point j.
struct ProfoptProfile {
  std::vector<double> grid;
  std::vector<double> fractions;  // npts x elements
  i64 npts = 0;
  i64 elements = 0;
  bool allocated() const { return !grid.empty(); }
  void release() { grid.clear(); fractions.clear(); }
};

struct ProfileOptimization {
  std::vector<ProfoptSimulation> simulations;
  std::vector<ProfoptVariable> variables;
  std::vector<ProfoptParameter> parameters;
  std::string orgname;
  std::string tmpstrfil = "PROF_OPT";
  std::string expfil = "EXP_OPT";
  bool switch_models = true;
  i64 no_questions = 1;
  std::vector<i64> symbol_store;  // the expression trees, never re-initialised
  ProfoptProfile initial;
  ProfoptProfile current;
  ProfoptSolverSettings solver;
  Ws symbols();
};

ProfileOptimization& profopt_state();
// Back to the state of a library just loaded (for tests).
void reset_profopt_state();

// The profile-type keywords, 15 characters each.
const std::array<std::string, 4>& profopt_profile_types();

// The number of data sets of all simulations, and the data set of a set
// number (nullptr when none has it).
i64 profopt_data_set_count();
ProfoptDataSet* profopt_data_set(i64 set_number);

// True when the diffusion workspace holds a simulation that can be run.
bool has_setup(Ws iw);

// A store-file name that may go into a command line of the post-processor:
// its base name holds no blank, ",", ";", "!" and does not begin with "@".
bool profopt_plain_file_name(std::string_view name);

}  // namespace vn
