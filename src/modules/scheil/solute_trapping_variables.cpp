/*
 * Keeps the trapping model's state at namespace scope, where the bridge and the step code read and
 * change the same variables between calls, so two runs cannot overlap. At the start of a run the
 * bridge fills the workspace copies and sets the liquid's phase index, then looks up its
 * composition set here, since the liquid store is built from both. When a step is repeated, the
 * first attempt's stores are snapshotted before they are cleared, and restored if the repetition
 * fails.
 */
#include "modules/scheil/solute_trapping_variables.hpp"

#include <algorithm>

#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace scheil_solute_trapping_variables {

std::vector<i64> iwse;
std::vector<i64> iwsg;
std::vector<i64> iwsw;

i64 numcomp = 0;
// The dependent component sits in the last slot, whatever its place in the caller's list: with
// three components and the first one dependent, the order becomes 2, 3, 1. The single-phase
// equilibria rely on this, setting fractions for the first n - 1 slots.
std::array<std::string, kMaxComponents> component;
std::array<double, kMaxComponents> composition{};
// The liquid a step starts from; a repetition copies it back into composition.
std::array<double, kMaxComponents> comp_tmp{};
std::array<double, kMaxComponents> comp_org{};

t_trap_store liquidph;
std::array<t_trap_store, kMaxSolids> solids;
i64 numocc = 0;

i64 numsolid = 0;
// Phase and composition set of each solid in use, up to numsolid. A slot here is not a slot in
// solids: findstid turns the pair into a 1-based index into that array.
std::array<std::array<i64, 2>, kMaxSolids> phstid{};
std::array<std::string, kMaxSolids> phasest;
std::array<i64, kMaxSolids> idstph{};

t_trap_store previous_liquid_stored;
std::array<t_trap_store, kMaxSolids> previous_solids_stored;
i64 previous_numsolid = 0;
std::array<std::array<i64, 2>, kMaxSolids> previous_phstid{};
std::array<std::string, kMaxSolids> previous_phasest;

i64 iliquid = 0;
i64 cs_liquid = 1;
i64 iprimary = -1;
i64 cs_primary = 1;
std::string nameprim(24, ' ');
bool hasprimy = false;

double systemp = 0.0;
double liquidus = 0.0;
// While firstprm holds, a step at or below this temperature takes the first trapped step, and a
// hotter one is handled as still above the dynamic liquidus.
double t_dyliq = 0.0;
double dtstep = 0.0;
double pressure = 0.0;

double valp = 0.0;
double liqamt = 0.0;
double solidamt = 0.0;
double frac_gm = 1.0;
double saved_frac_gm = 1.0;

double velocity = 0.0;

double hmliq = 0.0;
double vmliq = 0.0;
double hmsol = 0.0;
double vmsol = 0.0;

i64 neq = 0;
i64 lwa = 0;
i64 neq2 = 0;
i64 lwa2 = 0;

bool firstprm = false;
bool dynamic_liquidus_calculated = false;
bool passed_dynamic_liquidus = false;
bool firstsol = false;
bool firstsol_iterated_once = false;
i64 isscnsol_iterations = 0;
bool equilbrium_data_was_stored = false;
bool no_solids_have_formed_yet = false;
bool primary_phase_has_never_appeared = false;
bool solute_trapping_shut_down = false;
bool fatal_solute_trap_error = false;

i64 ifp = 0;

namespace {

constexpr std::size_t kMaxSpecies = 200;
constexpr std::size_t kMaxSublattices = 10;
constexpr double kPresentAmount = 1e-12;

// The elements of the system, counted as the primary-phase test means
// them: the vacancy counted or not, the electron never. They are walked in
// REZ (suspended ones left out) rather than taken from its element count,
// which does not say whether the vacancy and the electron are in it.
i64 system_elements(bool with_vacancy, Ws g) {
  const KeepPendingError keep;
  std::vector<std::string> names;
  i64 e = 0;
  for (ffel(e, g); e != kMissingInt; fnel(e, g)) {
    std::string name(2, ' ');
    gselb(name, e, g);
    if (error_pending()) {
      // Cleared so that one unreadable name drops that element from the count without ending the
      // walk.
      reserr();
      continue;
    }
    const std::string shown(trim_blanks(name));
    if (shown.empty() || shown == "/-" || (!with_vacancy && shown == "VA")) continue;
    if (std::find(names.begin(), names.end(), shown) == names.end()) names.push_back(shown);
  }
  return static_cast<i64>(names.size());
}

}  // namespace

void set_solidification_speed(double v) { velocity = v; }

// Compares counts, not identities. Sublattices holding species {1,2} and {1,3} list four entries
// but three distinct ones, so the phase passes in a system of three elements, vacancy included.
bool primary_candidate_has_all_elements(i64 phase, i64 set, bool novac, Ws g) {
  i64 nsub = 0;
  std::array<i64, kMaxSublattices> counts{};
  std::vector<i64> species(kMaxSpecies, 0);
  std::vector<double> fractions(kMaxSpecies, 0.0);
  std::array<double, kMaxSublattices> sites{};
  std::array<double, 3> sums{};
  i64 s = set;
  {
    const KeepPendingError keep;
    gsphs(phase, s, nsub, counts.data(), species.data(), fractions.data(), sites.data(),
          sums.data(), g);
    if (error_pending()) {
      reserr();
      return false;
    }
  }
  i64 listed = 0;
  for (i64 k = 0; k < std::min<i64>(nsub, kMaxSublattices); ++k) listed += counts[static_cast<std::size_t>(k)];
  listed = std::clamp<i64>(listed, 0, static_cast<i64>(kMaxSpecies));
  i64 count = listed;
  if (nsub > 1) {
    std::vector<i64> distinct(species.begin(), species.begin() + listed);
    std::sort(distinct.begin(), distinct.end());
    count = std::unique(distinct.begin(), distinct.end()) - distinct.begin();
  }
  if (count == system_elements(true, g)) return true;
  return novac && count == system_elements(false, g);
}

void set_solute_trapping_liquid_cs() {
  // Set first, so that each early return below leaves the default.
  cs_liquid = 1;
  // Word k of the copy is iwse[k - 1]; every word read must lie in it.
  const i64 size = static_cast<i64>(iwse.size());
  if (size < r3h::kCurrent) return;
  Ws w(iwse.data());
  const i64 eq = w[r3h::kCurrent];
  if (eq <= 0 || eq + eqw::kPhases > size) return;
  for (const i64 rec : chain_at_most(w, w[eq + eqw::kPhases], size)) {
    if (rec + zpw::kAmount > size) break;
    if (w[rec + zpw::kPhase] == iliquid && loadr(rec + zpw::kAmount, w) > kPresentAmount) {
      cs_liquid = w[rec + zpw::kSet];
      return;
    }
  }
}

void store_newset_iteration_results() {
  previous_liquid_stored = liquidph;
  previous_solids_stored = solids;
  previous_numsolid = numsolid;
  previous_phstid = phstid;
  previous_phasest = phasest;
}

// Leaves the snapshot intact and does not touch composition, which the caller takes from the
// restored liquid's last point.
void reset_newset_iteration_results() {
  liquidph = previous_liquid_stored;
  solids = previous_solids_stored;
  numsolid = previous_numsolid;
  phstid = previous_phstid;
  phasest = previous_phasest;
  // The temperature must follow the restored stores; with no stored point it stays as it is.
  const i64 last = std::min<i64>(liquidph.npoint, static_cast<i64>(liquidph.points.size()));
  if (last >= 1) systemp = liquidph.points[static_cast<std::size_t>(last - 1)].t;
}

}  // namespace scheil_solute_trapping_variables

}  // namespace vn
