// ROVA-3 requests of the grid changes at phase appearances.
#include "diffusion/homogenization/grid_equilibria.hpp"

#include <algorithm>

#include "diffusion/data/time_functions.hpp"
#include "diffusion/homogenization/ghost_phase.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "ips/outside_services.hpp"
#include "support/support.hpp"
#include "zuvo/console/rova3_monitor.hpp"

namespace vn {

namespace {

constexpr std::size_t kCommandWidth = 128;

// The k-th (0-based) record of a chain linked through word 1.
i64 nth(Ws iw, i64 first, i64 k) {
  for (const i64 at : chain<LinkedThrough<1>>(iw, first)) {
    if (k-- == 0) return at;
  }
  return 0;
}

}  // namespace

void hom_rova3_command(std::string_view text, Ws rova3, Ws scratch, Ws rez) {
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
    if (trim_blanks(std::string_view(name).substr(0, name.find('#'))) == kGhostPhaseName) ghost = j;
  }
  return ghost;
}

double hom_volume_temperature(Ws iw, i64 root_at, i64 v) {
  const RecordView<HomRootRecord> root(iw, root_at);
  const RecordView<HomSystemRecord> system(iw, root[hroot::kSystemRecord]);
  if (root[hroot::kNonIsothermal] == 0) return system[hsys::kTemperature];
  const double time = RecordView<HomCellSetRecord>(iw, root[hroot::kCellSet])[hcellset::kTime];
  i64 ierr = 0;
  return dctemp(time, RecordView<HomVolumeRecord>(iw, v)[hvol::kMidpoint], ierr, iw);
}

double hom_set_amount_conditions(Ws iw, i64 system, const double* amounts, Ws rova3, Ws rez) {
  const i64 nel = RecordView<HomSystemRecord>(iw, system)[hsys::kElements];
  double sum = 0.0;
  for (i64 i = 0; i < nel; ++i) sum += amounts[i];
  for (i64 i = 0; i < nel; ++i)
    dscond(concat({"N(", hom_element_name(iw, system, i), ")"}), amounts[i] / sum, rova3, rez);
  return sum;
}

}  // namespace vn
