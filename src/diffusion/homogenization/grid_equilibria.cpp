// ROVA-3 requests of the grid changes at phase appearances.
#include "diffusion/homogenization/grid_equilibria.hpp"

#include <algorithm>

#include "diffusion/data/time_functions.hpp"
#include "diffusion/homogenization/branch_definition.hpp"
#include "diffusion/homogenization/ghost_phase.hpp"
#include "diffusion/homogenization/grid_change_support.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "support/support.hpp"
#include "zuvo/console/rova3_monitor.hpp"
#include "zuvo/equilibrium/condition_by_name.hpp"

namespace vn {

namespace {

// Turns the run's records into the names, conditions and settings that ROVA-3 and the branch
// set-up take. Elements and pairs are addressed by 0-based position: names are found by walking
// the record chains, phase indices and composition sets by offset into arrays. The condition
// setter builds on the element names and the ghost search on the pair names. hom_phase_set_branch
// gathers the interpolation settings into local arrays and makes one set-up call with them.
constexpr std::size_t kCommandWidth = 128;

// The k-th (0-based) record of a chain linked through word 1.
i64 nth(Ws iw, i64 first, i64 k) {
  // k counts down to the wanted record. A negative k or one past the end of the chain gives 0,
  // which the name functions hand on to a record view unchecked, so their index must be in range.
  for (const i64 at : chain<LinkedThrough<1>>(iw, first)) {
    if (k-- == 0) return at;
  }
  return 0;
}

}  // namespace

void hom_rova3_command(std::string_view text, Ws rova3, Ws scratch, Ws rez) {
  // The buffer is one character longer than the text once the text reaches 128: 20 characters give
  // 128, 128 give 129.
  std::string line = fixed_width(text, std::max(kCommandWidth, text.size() + 1));
  i64 pos = 0;
  qequic(line, pos, rova3, scratch, rez, static_cast<i64>(line.size()));
}

std::string hom_element_name(Ws iw, i64 system, i64 e) {
  const i64 first = RecordView<HomSystemRecord>(iw, system)[hsys::kFirstElement];
  const i64 at = nth(iw, first, e);
  return std::string(trim_blanks(RecordView<HomElementRecord>(iw, at).text(helem::kName)));
}

std::string hom_pair_name(Ws iw, i64 system, i64 j) {
  const i64 first = RecordView<HomSystemRecord>(iw, system)[hsys::kFirstPhase];
  const i64 at = nth(iw, first, j);
  return std::string(trim_blanks(RecordView<HomPhaseRecord>(iw, at).text(hphase::kPairName)));
}

i64 hom_pair_phase(Ws iw, i64 system, i64 j) {
  return iw[RecordView<HomSystemRecord>(iw, system)[hsys::kPhaseIndices] + j];
}
i64 hom_pair_set(Ws iw, i64 system, i64 j) {
  return iw[RecordView<HomSystemRecord>(iw, system)[hsys::kPhaseSets] + j];
}

i64 hom_ghost_pair(Ws iw, i64 system) {
  const i64 nph = RecordView<HomSystemRecord>(iw, system)[hsys::kPairs];
  i64 ghost = -1;
  for (i64 j = 0; j < nph; ++j) {
    const std::string name = hom_pair_name(iw, system, j);
    // Without a "#" find returns npos and substr keeps the whole name. "ZZVOLKEN_GHOST#2" is cut
    // to its first 14 characters and matches. The loop goes on after a match, so a later pair
    // replaces an earlier one.
    if (trim_blanks(std::string_view(name).substr(0, name.find('#'))) == kGhostPhaseName) ghost = j;
  }
  return ghost;
}

double hom_volume_temperature(Ws iw, i64 root_at, i64 v, double time) {
  const RecordView<HomRootRecord> root(iw, root_at);
  // In this case neither v nor time is looked at.
  if (root[hroot::kNonIsothermal] != 1)
    return RecordView<HomSystemRecord>(iw, root[hroot::kSystemRecord])[hsys::kTemperature];
  i64 ierr = 0;
  return dctemp(time, RecordView<HomVolumeRecord>(iw, v)[hvol::kMidpoint], ierr, iw);
}

double hom_volume_temperature(Ws iw, i64 root_at, i64 v) {
  const RecordView<HomRootRecord> root(iw, root_at);
  return hom_volume_temperature(iw, root_at, v, RecordView<HomCellSetRecord>(iw, root[hroot::kCellSet])[hcellset::kTime]);
}

double hom_set_amount_conditions(Ws iw, i64 system, const double* amounts, Ws rova3, Ws rez) {
  const i64 nel = RecordView<HomSystemRecord>(iw, system)[hsys::kElements];
  double sum = 0.0;
  // The sum must be complete before the first condition is set. Amounts 2, 3 and 5 give N values
  // 0.2, 0.3 and 0.5, a system of one mole, and the returned 10 lets the caller scale results
  // back.
  for (i64 i = 0; i < nel; ++i) sum += amounts[i];
  for (i64 i = 0; i < nel; ++i)
    dscond(concat({"N(", hom_element_name(iw, system, i), ")"}), amounts[i] / sum, rova3, rez);
  return sum;
}

i64 hom_phase_set_branch(i64 root_at, const std::vector<i64>& set, i64 kind, i64 own_points,
                         double temperature, Ws iw, Ws rova3, Ws scratch, Ws rez, i64& branch) {
  using Reals = std::vector<double>;
  const RecordView<HomRootRecord> root(iw, root_at);
  const RecordView<HomSystemRecord> system(iw, root[hroot::kSystemRecord]);
  const RecordView<HomInterpolationSettings> interp(iw, root[hroot::kInterpolationSettings]);
  const i64 nel = system[hsys::kElements];
  const i64 nph = system[hsys::kPairs];
  const i64 disc = interp[hinterp::kDiscretization];
  const bool numbered_points = disc == 2;
  // The set-up numbers the discretizations differently from the settings record: 1 becomes 2, 2
  // becomes 3, and anything else becomes 1.
  const i64 disc_code = disc == 1 ? 2 : (numbered_points ? 3 : 1);
  std::vector<i64> element_axes(static_cast<std::size_t>(std::max<i64>(nel, 1)), kFalse);
  // A run without the array of independent elements gets false for every element.
  for (i64 i = 0; i < nel; ++i)
    element_axes[i] = logical_word(interp[hinterp::kIndependentElements] > 0 &&
                                   iw[interp[hinterp::kIndependentElements] + i] == 1);
  const auto reals_of = [&](i64 link, i64 n) {
    // A missing array is replaced by zeros with at least one entry, so the set-up still receives a
    // usable pointer.
    return link > 0 ? hom_load_reals(iw, link, n) : Reals(static_cast<std::size_t>(std::max<i64>(n, 1)), 0.0);
  };
  const Reals x_min = reals_of(interp[hinterp::kLowerLimits], nel);
  const Reals x_max = reals_of(interp[hinterp::kUpperLimits], nel);
  const Reals pair_values = reals_of(interp[hinterp::kPairValues], nph);
  std::vector<i64> status(static_cast<std::size_t>(std::max<i64>(nph, 1)), 2);
  // The set's 0 and 1 flags become the status codes 2 for a pair left out and 1 for a pair taken
  // in.
  for (i64 j = 0; j < nph; ++j) status[j] = set[j] == 1 ? 1 : 2;
  // With numbered grid points the step count is the subregion's own number of points, or 1 for a
  // union of sets, which has no numbering of its own. Otherwise the run's step setting applies.
  const i64 steps = numbered_points ? (kind == -1 ? own_points : 1) : i64(interp[hinterp::kSteps]);
  i64 failed = 0;
  mrxinit_branch(iw, rez, rova3, scratch, root_at, logical_word(interp[hinterp::kBranchFlag4] == 1),
                 logical_word(interp[hinterp::kConstantTemperature] == 1),
                 logical_word(interp[hinterp::kBranchFlag6] == 1),
                 logical_word(interp[hinterp::kConstantPressure] == 1), kind, element_axes.data(),
                 disc_code, steps, root[hroot::kNonIsothermal], system[hsys::kLatticeFixed],
                 status.data(), temperature, interp[hinterp::kLowestTemperature],
                 interp[hinterp::kHighestTemperature], system[hsys::kPressure],
                 interp[hinterp::kLowestPressure], interp[hinterp::kHighestPressure],
                 interp[hinterp::kMemoryFraction], pair_values.data(), x_min.data(), x_max.data(),
                 branch, failed);
  return failed;
}

}  // namespace vn
