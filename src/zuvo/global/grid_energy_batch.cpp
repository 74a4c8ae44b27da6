#include "zuvo/global/grid_energy_batch.hpp"

#include <algorithm>
#include <cstdint>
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

// Work arrays of the batch, kept from call to call so that a refresh
// allocates only while the grids grow: one point's numbers, and per point
// of a grid whether it is left out, its G/RT per formula unit and whether
// that failed.
struct BatchWork {
  std::vector<double> column;
  std::vector<std::uint8_t> skip;
  std::vector<double> replayed;
  std::vector<std::uint8_t> failed;
};

BatchWork& work() {
  static BatchWork w;
  return w;
}

// Point p's numbers (from 1) written to or read from their places.
void put_column(GridEnergyBatch& b, i64 p, const double* numbers) {
  const auto points = static_cast<std::size_t>(b.points);
  double* to = b.numbers.data() + static_cast<std::size_t>(p - 1);
  for (std::size_t i = 0; i < b.stride; ++i) to[i * points] = numbers[i];
}

const double* column_of(const GridEnergyBatch& b, i64 p) {
  const auto points = static_cast<std::size_t>(b.points);
  std::vector<double>& column = work().column;
  column.resize(b.stride);
  const double* from = b.numbers.data() + static_cast<std::size_t>(p - 1);
  for (std::size_t i = 0; i < b.stride; ++i) column[i] = from[i * points];
  return column.data();
}

// G per mole of atoms over RT from G/RT per formula unit as the replay
// gives it.
double energy_from(double replayed, double atoms, double rt_engine, double rt) {
  const double gibbs = replayed * rt_engine;
  return gibbs / rt / atoms;
}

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
  std::vector<double>& column = work().column;
  column.resize(b.stride);
  record.copy_numbers(column.data());
  put_column(b, p, column.data());
  // The replay must give what the engine gave.
  const double replayed =
      energy_from(replay_summation(record, column.data(), g), atoms, b.rt_engine, b.rt);
  if (error_pending() || !same_bits(replayed, energy)) give_up(b);
}

void keep_formed_numbers(phasegrid_t& pg, i64 p, const double* numbers, double atoms) {
  if (!pg.batch || !pg.batch->usable) return;
  GridEnergyBatch& b = *pg.batch;
  if (b.stride == 0 || !(atoms > 0.0)) return give_up(b);
  b.atoms[static_cast<std::size_t>(p - 1)] = atoms;
  put_column(b, p, numbers);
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
  const double replayed = replay_summation(values, column_of(batch, p), g);
  return energy_from(replayed, batch.atoms[static_cast<std::size_t>(p - 1)], rt_engine, rt);
}

namespace {

// batch_energies; a point whose replay fails keeps its numbers unless
// `forget_failed`.
void replay_batch(phasegrid_t& pg, const SummationRecord& values, i64 first, double rt_engine,
                  double rt, bool forget_failed, Ws g) {
  GridEnergyBatch& b = *pg.batch;
  const auto points = static_cast<std::size_t>(b.points);
  BatchWork& w = work();
  w.skip.assign(points, 1);
  i64 last = 0;
  for (i64 p = first + 1; p <= pg.noPoints; ++p) {
    if (pg.invalid(p)) continue;
    w.skip[static_cast<std::size_t>(p - 1)] = 0;
    last = p;
  }
  if (last == 0) return;
  w.replayed.resize(points);
  w.failed.resize(points);
  replay_summations(values, b.numbers.data(), points, w.skip.data(), w.replayed.data(),
                    w.failed.data(), g);
  for (i64 p = first + 1; p <= last; ++p) {
    const auto k = static_cast<std::size_t>(p - 1);
    if (w.skip[k] != 0) continue;
    if (w.failed[k] != 0) {
      if (forget_failed) b.atoms[k] = 0.0;
      continue;
    }
    pg.energies[k] = energy_from(w.replayed[k], b.atoms[k], rt_engine, rt);
    pg.set_flags(p, false, false);
  }
  // Without a magnetic addition the sums did not go through the result
  // arrays: they are left as the last point's replay leaves them.
  if (values.magnetic <= 0) {
    batch_energy(b, values, last, rt_engine, rt, g);
    if (error_pending()) reserr();
  }
}

}  // namespace

void batch_energies(phasegrid_t& pg, const SummationRecord& values, i64 first, double rt_engine,
                    double rt, Ws g) {
  replay_batch(pg, values, first, rt_engine, rt, false, g);
}

void formed_energies(phasegrid_t& pg, const SummationRecord& values, i64 first, bool all_formed,
                     double rt_engine, double rt, Ws g) {
  if (!pg.batch || !pg.batch->usable) return;
  if (all_formed) return replay_batch(pg, values, first, rt_engine, rt, true, g);
  GridEnergyBatch& b = *pg.batch;
  for (i64 p = first + 1; p <= pg.noPoints; ++p) {
    const auto k = static_cast<std::size_t>(p - 1);
    if (pg.invalid(p) || !(b.atoms[k] > 0.0)) continue;
    const double energy = batch_energy(b, values, p, rt_engine, rt, g);
    if (error_pending()) {
      reserr();
      b.atoms[k] = 0.0;
      continue;
    }
    pg.energies[k] = energy;
    pg.set_flags(p, false, false);
  }
}

}  // namespace vn::grid
