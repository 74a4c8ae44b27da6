#include "zuvo/global/grid_energy_batch.hpp"

#include <algorithm>
#include <cstring>
#include <memory>

#include "bridge/bridge.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "support/error_state.hpp"

namespace vn::grid {

namespace {

// The most numbers one phase keeps (64 MiB): a larger grid is refreshed
// point by point.
constexpr std::size_t kMostNumbers = std::size_t{1} << 23;

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void give_up(GridEnergyBatch& b) {
  b.usable = false;
  b.numbers.clear();
  b.numbers.shrink_to_fit();
  b.atoms.clear();
  b.atoms.shrink_to_fit();
  b.fractions.clear();
  b.fractions.shrink_to_fit();
}

}  // namespace

void forget_energy_batch(phasegrid_t& pg) {
  if (pg.batch) give_up(*pg.batch);
}

void start_energy_batch(phasegrid_t& pg, Ws g) {
  if (!pg.batch) pg.batch = std::make_shared<GridEnergyBatch>();
  GridEnergyBatch& b = *pg.batch;
  b.usable = pg.sitefractions != nullptr;
  b.stride = 0;
  b.numbers.clear();
  b.atoms.assign(static_cast<std::size_t>(pg.noPoints), 0.0);
  b.points = pg.noPoints;
  b.rt_engine = gzrt(g);
  b.rt = native_gzrt(g);
  if (pg.sitefractions) {
    b.fractions = pg.sitefractions->y.v;
  } else {
    b.fractions.clear();
  }
  b.shape = SummationRecord{};
}

void keep_point_numbers(phasegrid_t& pg, i64 p, const SummationRecord& record, double atoms,
                        double energy, Ws g) {
  if (!pg.batch || !pg.batch->usable) return;
  GridEnergyBatch& b = *pg.batch;
  if (!record.usable || !(atoms > 0.0)) return give_up(b);
  if (b.stride == 0) {
    b.shape = record;
    b.stride = record.numbers_per_point();
    if (b.stride * static_cast<std::size_t>(b.points) > kMostNumbers) return give_up(b);
    b.numbers.assign(b.stride * static_cast<std::size_t>(b.points), 0.0);
  } else if (!record.same_shape(b.shape)) {
    return give_up(b);
  }
  b.atoms[static_cast<std::size_t>(p - 1)] = atoms;
  record.copy_numbers(b.numbers.data() + b.stride * static_cast<std::size_t>(p - 1));
  // The replay must give what the engine gave.
  const double replayed = batch_energy(b, record, p, b.rt_engine, b.rt, g);
  if (error_pending() || !same_bits(replayed, energy)) give_up(b);
}

void keep_formed_numbers(phasegrid_t& pg, i64 p, const double* numbers, double atoms) {
  if (!pg.batch || !pg.batch->usable) return;
  GridEnergyBatch& b = *pg.batch;
  if (b.stride == 0 || !(atoms > 0.0)) return give_up(b);
  const auto k = static_cast<std::size_t>(p - 1);
  b.atoms[k] = atoms;
  std::copy_n(numbers, b.stride, b.numbers.data() + b.stride * k);
}

bool energies_refresh_in_batch(const phasegrid_t& pg) {
  if (!pg.batch || !pg.batch->usable || !pg.sitefractions) return false;
  const GridEnergyBatch& b = *pg.batch;
  const std::vector<double>& y = pg.sitefractions->y.v;
  if (b.points != pg.noPoints || b.stride == 0 || b.fractions.size() != y.size() ||
      std::memcmp(b.fractions.data(), y.data(), y.size() * sizeof(double)) != 0) {
    return false;
  }
  for (i64 p = 1; p <= pg.noPoints; ++p) {
    if (!pg.invalid(p) && !(b.atoms[static_cast<std::size_t>(p - 1)] > 0.0)) return false;
  }
  return true;
}

double batch_energy(const GridEnergyBatch& batch, const SummationRecord& values, i64 p,
                    double rt_engine, double rt, Ws g) {
  const auto k = static_cast<std::size_t>(p - 1);
  const double* numbers = batch.numbers.data() + batch.stride * k;
  const double gibbs = replay_summation(values, numbers, g) * rt_engine;
  return gibbs / rt / batch.atoms[k];
}

}  // namespace vn::grid
