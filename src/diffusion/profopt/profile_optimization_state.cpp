// The records of the profile optimisation and the set-up test of a
// diffusion workspace.
#include "diffusion/profopt/profile_optimization_state.hpp"

#include "diffusion/data/data.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

ProfileOptimization& state_storage() {
  static ProfileOptimization s;
  return s;
}

// The first record of the global function chain whose one-character name
// is `name` and whose first range is defined.
bool defined_function(std::string_view name, Ws iw) {
  // Only the first character of the stored name is compared. A record with the right name but no
  // first range does not end the search; a later one can still match.
  for (const i64 f : chain<DiffusionRecord>(iw, iw[dws::kFunctions])) {
    const std::string stored = loadc(1, iw.at(f + funcrec::kName));
    if (stored == name && FunctionView(iw, f)[funcrec::kFirstRange] != 0) return true;
  }
  return false;
}

}  // namespace

Ws ProfileOptimization::symbols() {
  // Set up once only, because the expression roots kept in the parameters refer to trees in this
  // store and a second winit would lose them. The vector is one word longer than the area handed
  // out.
  if (symbol_store.empty()) {
    symbol_store.assign(static_cast<std::size_t>(kProfoptSymbolWords) + 1, 0);
    winit(kProfoptSymbolWords, kProfoptSymbolHeader, Ws(symbol_store.data(), kProfoptSymbolWords));
  }
  return Ws(symbol_store.data(), kProfoptSymbolWords);
}

ProfileOptimization& profopt_state() { return state_storage(); }

// Replaces the whole object, so pointers to data sets and symbol areas obtained earlier must not
// be used afterwards.
void reset_profopt_state() { state_storage() = ProfileOptimization{}; }

const std::array<std::string, 4>& profopt_profile_types() {
  static const std::array<std::string, 4> types = {
      fixed_width("MOLE_FRACTION", 15), fixed_width("MOLE_PERCENT", 15),
      fixed_width("WEIGHT_FRACTION", 15), fixed_width("WEIGHT_PERCENT", 15)};
  return types;
}

i64 profopt_data_set_count() {
  i64 count = 0;
  for (const ProfoptSimulation& s : profopt_state().simulations) {
    count += static_cast<i64>(s.data_sets.size());
  }
  return count;
}

// Numbers run from 1 through the simulations in order: with two sets in the first and three in the
// second, number 4 is the second set of the second. The pointer holds only until the list it
// points into grows.
ProfoptDataSet* profopt_data_set(i64 set_number) {
  i64 k = 0;
  for (ProfoptSimulation& s : profopt_state().simulations) {
    for (ProfoptDataSet& d : s.data_sets) {
      if (++k == set_number) return &d;
    }
  }
  return nullptr;
}

bool has_setup(Ws iw) {
  const i64 main = iw[dws::kMainRecord];
  // Each link is tested before the record behind it is viewed, so the order of these steps
  // matters.
  if (main <= 0) return false;
  const MainView m(iw, main);
  // A heat-flux function can stand in for the temperature function only together with a positive
  // initial temperature.
  const bool temperature =
      defined_function("T", iw) || (defined_function("Q", iw) && m[mainrec::kInitialTemperature] > 0.0);
  if (!temperature || !defined_function("P", iw)) return false;
  const i64 step = m[mainrec::kCurrentTimeStep];
  if (step <= 0) return false;
  const i64 cell = TimeStepView(iw, step)[tsrec::kFirstCell];
  if (cell <= 0) return false;
  const i64 link = CellView(iw, cell)[cellrec::kFirstLink];
  if (link <= 0) return false;
  const i64 region = LinkView(iw, link)[linkrec::kRegion];
  if (region <= 0 || RegionView(iw, region)[regrec::kPoints] == 0) return false;
  const i64 phase = RegionView(iw, region)[regrec::kFirstPhase];
  if (phase <= 0) return false;
  const PhaseView p(iw, phase);
  return p[phrec::kPhase] != 0 && p[phrec::kSites] != 0;
}

bool profopt_plain_file_name(std::string_view name) {
  const std::string_view full = trim_blanks(name);
  const std::size_t slash = full.rfind('/');
  // Only the part after the last slash is tested: "/my data/fit" passes, while "/data/" has an
  // empty base name and fails.
  const std::string_view base = slash == std::string_view::npos ? full : full.substr(slash + 1);
  if (base.empty() || base.front() == '@') return false;
  return base.find_first_of(" ,;!") == std::string_view::npos;
}

}  // namespace vn
