#include "zuvo/global/grid_properties.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "rez/gibbs/models.hpp"
#include "zuvo/global/grid_points.hpp"
#include "rez/data/data.hpp"
#include "rez/data/phase_element_map.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "rez/gibbs/term_table.hpp"
#include "zuvo/global/grid_energy_batch.hpp"

namespace vn::grid {

namespace {

constexpr i64 kMostLimits = 50;
constexpr double kLargestCharge = 1.0e-10;
constexpr double kTemperatureTolerance = 1.0e-8;
constexpr double kPressureTolerance = 1.0e-3;

// Fraction limits of the phase's elements.
struct Limits {
  i64 n = 0;
  i64 elements[kMostLimits] = {};
  double low[kMostLimits] = {};
  double high[kMostLimits] = {};
};

// The phase's site fractions, kept across the point loops; reused so that
// a refresh of the energies allocates nothing once the grid is built.
std::vector<double>& saved_fractions() {
  static std::vector<double> y;
  return y;
}

std::string name_of(const phasegrid_t& pg) { return std::string(trim_blanks(pg.phaseName)); }

// The equilibrium's structure of the phase must still be the one the
// points were made for; a difference is reported with the prefix.
bool same_structure(const phasegrid_t& pg, const char* prefix, Ws w, Ws g) {
  i64 nsubl = 0;
  std::vector<i64> ncl;
  phasestructurepoly(nsubl, ncl, pg.phaseIndex, w, g);
  const sitefractions_t& sf = *pg.sitefractions;
  if (nsubl != sf.nsubl) {
    write_list(kStdoutUnit, {std::string(prefix) + "Expected NL=", nsubl, " found ", sf.nsubl,
                             name_of(pg)});
    return false;
  }
  for (i64 s = 0; s < nsubl; ++s) {
    const auto k = static_cast<std::size_t>(s);
    if (ncl[k] != sf.ncl[k]) {
      write_list(kStdoutUnit, {std::string(prefix) + "Expected NCL(i)=", ncl[k], " found ",
                               sf.ncl[k], name_of(pg)});
      return false;
    }
  }
  return true;
}

// The phase's fraction limits; false (reported) when there are too many.
bool read_limits(const phasegrid_t& pg, const char* prefix, Limits& lim, Ws g) {
  gsecl(pg.phaseIndex, lim.n, lim.elements, lim.low, lim.high, g);
  if (lim.n > kMostLimits) {
    write_list(kStdoutUnit, {std::string(prefix) + "Too many limits in phase:", name_of(pg),
                             lim.n, kMostLimits});
    return false;
  }
  return true;
}

// Saves composition set 1's site fractions of the phase.
bool save_fractions(i64 phase, i64 columns, Ws g) {
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, g);
  if (error_pending()) return false;
  std::vector<double>& y = saved_fractions();
  const auto need =
      static_cast<std::size_t>(std::max(constitution::constituent_count(g, rec), columns) + 1);
  if (y.size() < need) y.resize(need);
  i64 count = 0;
  gsphgy(phase, 1, count, y.data(), g);
  return !error_pending();
}

// The structure check, the limits and the saved fractions that come before
// a loop over the points; false when the loop must not run.
bool ready_for_points(const phasegrid_t& pg, const char* prefix, Limits& lim, Ws w, Ws g) {
  if (!pg.sitefractions) return false;
  if (!same_structure(pg, prefix, w, g) || error_pending()) return false;
  if (!read_limits(pg, prefix, lim, g) || error_pending()) return false;
  return save_fractions(pg.phaseIndex, pg.sitefractions->y.rows, g);
}

void restore_fractions(i64 phase, Ws g) {
  i64 set = 1;
  gspyf(phase, set, saved_fractions().data(), g);
}

// A point's atoms per formula unit count when above 0 and at least minatoms.
bool enough_atoms(double atoms, double minatoms) { return !(minatoms > atoms || atoms <= 0.0); }

// Sets the constitution y into set 1; false on error or when its atoms
// per formula unit (atoms) are not enough.
bool set_constitution(i64 phase, const double* y, double& atoms, double minatoms, Ws g) {
  i64 set = 1;
  // Two amounts per formula unit, and for an ionic two-sublattice liquid
  // its two site numbers behind them.
  double amounts[4] = {0.0, 0.0, 0.0, 0.0};
  gspyfg(phase, set, y, amounts, g);
  if (error_pending()) return false;
  atoms = amounts[1];
  return enough_atoms(atoms, minatoms);
}

// G per mole of atoms over RT of the constitution y of set 1; false on
// error. atoms := moles of atoms per formula unit.
bool energy_of(i64 phase, const double* y, double& energy, double& atoms, double minatoms, Ws g) {
  if (!set_constitution(phase, y, atoms, minatoms, g)) return false;
  double gibbs = 0.0;
  kzgmc1(phase, 1, gibbs, g);
  if (error_pending()) return false;
  energy = gibbs / native_gzrt(g) / atoms;
  return true;
}

// The phase's first grid from its term table: every point's energy formed
// from the numbers the table gives for its fractions and the function
// values of the first point's calculation, as the refresh forms them from
// kept numbers.
struct TableEnergy {
  TermTable table;
  SummationRecord shape;       // the first point's record
  std::vector<double> numbers;  // one point's
  double rt_engine = 0.0;
  double rt = 0.0;
  // When not null, the fractions are read from the point and its atoms
  // from this map, without setting them.
  const PhaseElementMap* direct = nullptr;
};

TableEnergy& table_energy() {
  static TableEnergy t;
  return t;
}

// Whether setting the fractions y passes the check of a sublattice with one
// constituent for certain: its fraction is 1.
bool single_constituents_whole(const PhaseElementMap& map, const double* y) {
  i64 begin = 0;
  for (const i64 end : map.sublattice_end) {
    if (end - begin == 1 && y[begin] != 1.0) return false;
    begin = end;
  }
  return true;
}

// The table's numbers of the constitution y into t.numbers: the fractions
// set first, or, with a direct map and nothing for the setting to refuse,
// read from y as they are; false on error or too few atoms.
bool numbers_from_table(i64 phase, const double* y, double& atoms, double minatoms, TableEnergy& t,
                        Ws g) {
  if (t.direct != nullptr && single_constituents_whole(*t.direct, y)) {
    atoms = atoms_from_map(*t.direct, y);
    if (!enough_atoms(atoms, minatoms)) return false;
    t.table.form_numbers_from(y, t.numbers.data());
  } else {
    if (!set_constitution(phase, y, atoms, minatoms, g)) return false;
    t.table.form_numbers(g, t.numbers.data());
  }
  return true;
}

// energy_of from the table: its numbers, then their replay.
bool energy_from_table(i64 phase, const double* y, double& energy, double& atoms, double minatoms,
                       TableEnergy& t, Ws g) {
  if (!numbers_from_table(phase, y, atoms, minatoms, t, g)) return false;
  const double gibbs = replay_summation(t.shape, t.numbers.data(), g) * t.rt_engine;
  if (error_pending()) return false;
  energy = gibbs / t.rt / atoms;
  return true;
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Builds the table from `record`, the engine's record of the point whose
// fractions are still set and whose energy it gave: the table serves only
// when it forms that point's numbers and energy to the last bit.
bool table_serves(TableEnergy& t, const SummationRecord& record, double energy, double atoms,
                  Ws g) {
  t.direct = nullptr;
  if (!t.table.build(record)) return false;
  const std::size_t n = t.table.numbers_per_point();
  std::vector<double> engine(n);
  record.copy_numbers(engine.data());
  t.numbers.assign(n, 0.0);
  t.table.form_numbers(g, t.numbers.data());
  if (std::memcmp(engine.data(), t.numbers.data(), n * sizeof(double)) != 0) return false;
  t.shape = record;
  t.rt_engine = gzrt(g);
  t.rt = native_gzrt(g);
  const double gibbs = replay_summation(t.shape, t.numbers.data(), g) * t.rt_engine;
  if (error_pending()) {
    reserr();
    return false;
  }
  return same_bits(gibbs / t.rt / atoms, energy);
}

// Lets the table read the fractions from each point through `map` when
// setting them does nothing else the table needs (no disordered part's
// fractions, no charge) and the first point y, whose numbers the table
// holds, gets the same numbers and atoms that way.
void read_directly(TableEnergy& t, const PhaseElementMap& map, const double* y, double atoms) {
  t.direct = nullptr;
  if (map.charged || map.disordered_part || static_cast<i64>(map.words.size()) != map.places ||
      !t.table.bind_fractions(map.words)) {
    return;
  }
  if (!same_bits(atoms_from_map(map, y), atoms)) return;
  std::vector<double> direct(t.numbers.size());
  t.table.form_numbers_from(y, direct.data());
  if (std::memcmp(direct.data(), t.numbers.data(), direct.size() * sizeof(double)) != 0) return;
  t.direct = &map;
}

// The element map of the phase whose points are being computed; reused
// from phase to phase so that it allocates only while it grows.
PhaseElementMap& element_map() {
  static PhaseElementMap map;
  return map;
}

// The engine's record of the calculation of one point, reused from point
// to point.
SummationRecord& point_record() {
  static SummationRecord r;
  return r;
}

// What energy_of gave for a point.
struct PointEnergy {
  double energy = 0.0;
  double atoms = 0.0;
};

// Energy, mole fractions, limits and charge of one point; `map` (when not
// null) gives the mole fractions without reading the phase structure again,
// `table` (when not null) the energy without the engine.
void update_point(phasegrid_t& pg, i64 point, i64 phase, const double* y, i64 nlimits,
                  const i64* elements, const double* low, const double* high,
                  const PhaseElementMap* map, TableEnergy* table, PointEnergy& made, Ws g) {
  const auto fail = [&pg, point] { pg.set_flags(point, true, false); };
  double energy = 0.0;
  double atoms = 0.0;
  const bool energy_made = table != nullptr
                               ? energy_from_table(phase, y, energy, atoms, pg.minatoms, *table, g)
                               : energy_of(phase, y, energy, atoms, pg.minatoms, g);
  if (!energy_made) return fail();
  made = PointEnergy{energy, atoms};
  double* x = pg.molefractions.column(point);
  const i64 nel = std::min<i64>(pg.molefractions.rows, kMaxElementIndex);
  if (map != nullptr) {
    mole_fractions_from_map(*map, y, nel, x);
  } else {
    // gsgxf writes up to the largest element index it meets; the column
    // holds the elements without the vacancy.
    std::array<double, kMaxElementIndex + 1> all{};
    gsgxf(phase, 1, all.data(), g);
    if (error_pending()) return fail();
    std::copy_n(all.begin(), nel, x);
  }
  for (i64 k = 0; k < nlimits; ++k) {
    const i64 e = elements[k];
    const double v = e >= 1 && e <= nel ? x[e - 1] : 0.0;
    if (v < low[k] || v > high[k]) return fail();
  }
  pg.energies[static_cast<std::size_t>(point - 1)] = energy;
  i64 set = 1;
  double charge = 0.0;
  native_gsphc(phase, set, charge, g);
  if (error_pending() || std::abs(charge) > kLargestCharge) return fail();
  pg.set_flags(point, false, false);
}

// The energies of every valid point after a change of T or P from the
// grid's batch: the first valid point through the engine, the others from
// their numbers and the function values of its calculation. False when the
// batch does not serve (nothing but the first point written then).
bool refresh_in_batch(phasegrid_t& pg, Ws g) {
  if (!energies_refresh_in_batch(pg)) return false;
  i64 first = 0;
  for (i64 p = 1; p <= pg.noPoints && first == 0; ++p) {
    if (!pg.invalid(p)) first = p;
  }
  if (first == 0) return true;
  SummationRecord& fresh = point_record();
  record_next_calculation(&fresh);
  double energy = 0.0;
  double atoms = 0.0;
  const bool made =
      energy_of(pg.phaseIndex, pg.sitefractions->y.column(first), energy, atoms, 0.0, g);
  record_next_calculation(nullptr);
  if (error_pending()) {
    reserr();
    return false;
  }
  const GridEnergyBatch& batch = *pg.batch;
  if (!made || !fresh.usable || !fresh.same_shape(batch.shape)) return false;
  const double rt_engine = gzrt(g);
  const double rt = native_gzrt(g);
  const double replayed = batch_energy(batch, fresh, first, rt_engine, rt, g);
  if (error_pending()) {
    reserr();
    return false;
  }
  if (!same_bits(replayed, energy)) return false;
  pg.energies[static_cast<std::size_t>(first - 1)] = energy;
  pg.set_flags(first, false, false);
  batch_energies(pg, fresh, first, rt_engine, rt, g);
  return true;
}

}  // namespace

void updategridpointatindexproperties(phasegrid_t& pg, i64 point, i64 phase, const double* y,
                                      i64 nlimits, const i64* elements, const double* low,
                                      const double* high, Ws g) {
  PointEnergy made;
  update_point(pg, point, phase, y, nlimits, elements, low, high, nullptr, nullptr, made, g);
}

void computeenergyandmolefraction(phasegrid_t& pg, Ws w, Ws g) {
  const i64 phase = pg.phaseIndex;
  double amin = 0.0;
  native_gspham(phase, amin, g);
  if (error_pending()) return;
  pg.minatoms = 0.5 * amin;
  Limits lim;
  if (!ready_for_points(pg, "ZIZI: ", lim, w, g)) return;
  // The phase structure is read once for all points.
  PhaseElementMap& map = element_map();
  const PhaseElementMap* known = read_phase_element_map(phase, map, g) ? &map : nullptr;
  // Only the constitution changes from point to point.
  const TpValueMemory same_t_and_p;
  // The batch is made by the first refresh, so that a grid that is only
  // used at one T costs nothing for it.
  forget_energy_batch(pg);
  // The first point whose energy is made goes through the engine, which
  // tells the table; the others take it when it serves.
  TableEnergy& t = table_energy();
  bool tried = false;
  TableEnergy* table = nullptr;
  SummationRecord& record = point_record();
  for (i64 p = 1; p <= pg.noPoints; ++p) {
    PointEnergy made;
    const double* y = pg.sitefractions->y.column(p);
    if (!tried) {
      record_next_calculation(&record);
      update_point(pg, p, phase, y, lim.n, lim.elements, lim.low, lim.high, known, nullptr, made,
                   g);
      record_next_calculation(nullptr);
      if (!error_pending() && made.atoms > 0.0) {
        tried = true;
        if (table_serves(t, record, made.energy, made.atoms, g)) {
          table = &t;
          if (known != nullptr) read_directly(t, *known, y, made.atoms);
        }
      }
    } else {
      update_point(pg, p, phase, y, lim.n, lim.elements, lim.low, lim.high, known, table, made, g);
    }
    if (error_pending()) {
      reserr();
      pg.set_flags(p, true, false);
    }
  }
  restore_fractions(phase, g);
}

void updategridpointenergy(phasegrid_t& pg, i64 point, Ws g) {
  double energy = 0.0;
  double atoms = 0.0;
  if (!energy_of(pg.phaseIndex, pg.sitefractions->y.column(point), energy, atoms, 0.0, g)) return;
  pg.energies[static_cast<std::size_t>(point - 1)] = energy;
  pg.set_flags(point, false, false);
}

// The engine's calculation of the last valid point again, its result
// dropped: what the last calculation of a point-by-point loop leaves (the
// constitution set, the result arrays, the stability value).
void last_point_again(phasegrid_t& pg, Ws g) {
  i64 last = 0;
  for (i64 p = pg.noPoints; p >= 1 && last == 0; --p) {
    if (!pg.invalid(p)) last = p;
  }
  if (last == 0) return;
  double energy = 0.0;
  double atoms = 0.0;
  energy_of(pg.phaseIndex, pg.sitefractions->y.column(last), energy, atoms, 0.0, g);
  if (error_pending()) reserr();
}

void computeenergy(phasegrid_t& pg, Ws w, Ws g) {
  Limits lim;
  if (!ready_for_points(pg, "CE: ", lim, w, g)) return;
  // Only the constitution changes from point to point.
  const TpValueMemory same_t_and_p;
  // No point's stability value is read, and a calculation that forms one
  // cannot be replayed: the test is off while the points are made, and
  // the last point is calculated again with it on, as the engine would
  // have left it after a loop over the points.
  double stability = 0.0;
  const bool testing = native_gstabt(stability, g);
  if (testing) gstabb(g);
  if (!refresh_in_batch(pg, g)) {
    // Point by point, keeping the numbers for the next refresh: the first
    // valid point through the engine, which tells the table, the others
    // from the table when it serves.
    start_energy_batch(pg, g);
    SummationRecord& record = point_record();
    TableEnergy& t = table_energy();
    TableEnergy* table = nullptr;
    bool tried = false;
    // Once the table serves and the batch holds the first point's numbers,
    // the later points are only formed and kept: their energies then come
    // from one replay of the batch, as the next refresh would make them,
    // and not from one replay a point. `first` is the point the engine
    // made; `all_formed` whether every later valid point was formed.
    bool in_batch = false;
    bool all_formed = true;
    i64 first = 0;
    // A point's energy is taken when it was made without an error (which
    // is cleared and leaves the point as it was).
    const auto taken = [&pg](i64 p, bool made, double energy) {
      if (error_pending()) {
        reserr();
        return false;
      }
      if (!made) return false;
      pg.energies[static_cast<std::size_t>(p - 1)] = energy;
      pg.set_flags(p, false, false);
      return true;
    };
    for (i64 p = 1; p <= pg.noPoints; ++p) {
      if (pg.invalid(p)) continue;
      double energy = 0.0;
      double atoms = 0.0;
      if (in_batch) {
        const bool formed =
            numbers_from_table(pg.phaseIndex, pg.sitefractions->y.column(p), atoms, 0.0, *table, g);
        if (error_pending()) {
          reserr();
          all_formed = false;
        } else if (formed) {
          keep_formed_numbers(pg, p, table->numbers.data(), atoms);
        } else {
          all_formed = false;
        }
        continue;
      }
      if (table != nullptr) {
        const bool formed = energy_from_table(pg.phaseIndex, pg.sitefractions->y.column(p), energy,
                                              atoms, 0.0, *table, g);
        if (taken(p, formed, energy)) keep_formed_numbers(pg, p, table->numbers.data(), atoms);
        continue;
      }
      record_next_calculation(&record);
      const bool made =
          energy_of(pg.phaseIndex, pg.sitefractions->y.column(p), energy, atoms, 0.0, g);
      record_next_calculation(nullptr);
      if (!taken(p, made, energy)) continue;
      keep_point_numbers(pg, p, record, atoms, energy, g);
      if (!tried) {
        tried = true;
        if (table_serves(t, record, energy, atoms, g)) {
          table = &t;
          first = p;
          in_batch = pg.batch && pg.batch->usable && pg.batch->stride > 0;
        }
      }
    }
    if (in_batch) formed_energies(pg, record, first, all_formed, t.rt_engine, t.rt, g);
  }
  if (testing) {
    gstaba(g);
    last_point_again(pg, g);
  }
  restore_fractions(pg.phaseIndex, g);
}

bool isdifferent(double a, double b, double tolerance) { return std::abs(a - b) > tolerance; }

bool phasegridpointsvalidfast(const phasegrid_t& pg, Ws g) {
  i64 flag = 0;
  return pg.mnrgpt == roptim1.grid_points && pg.noch == roptim1.system_changes && pg.gesstamp == kgsame(flag, g);
}

bool phasegridpointsvalid(i64 phase, i64 ndiv, const phasegrid_t& pg, Ws w, Ws g) {
  if (!pg.sitefractions) return false;
  // Points made while the system had another number of elements (another
  // database read, elements added or removed) have mole-fraction columns
  // of the wrong length.
  if (pg.molefractions.rows != nelnova(g)) return false;
  const sitefractions_t& sf = *pg.sitefractions;
  i64 nsubl = 0;
  std::vector<i64> ncl;
  phasestructurepoly(nsubl, ncl, phase, w, g);
  if (sf.nsubl != nsubl || sf.ndiv != ndiv) return false;
  if (static_cast<i64>(sf.ncl.size()) < nsubl) return false;
  for (i64 s = 0; s < nsubl; ++s) {
    if (sf.ncl[static_cast<std::size_t>(s)] != ncl[static_cast<std::size_t>(s)]) return false;
  }
  return pg.suspended && is_same_suspended_constituents(phase, *pg.suspended, w, g);
}

bool gridenergiesvalid(const phasegrid_t& pg, Ws g) {
  double tp[2] = {0.0, 0.0};
  gettp(tp, g);
  i64 flag = 0;
  return !isdifferent(tp[0], pg.temperature, kTemperatureTolerance) &&
         !isdifferent(tp[1], pg.pressure, kPressureTolerance) && pg.gesstamp == kgsame(flag, g);
}

void makephasegridvalid(phasegrid_t* pg, Ws g) {
  if (pg == nullptr) return;
  double tp[2] = {0.0, 0.0};
  gettp(tp, g);
  pg->temperature = tp[0];
  pg->pressure = tp[1];
  pg->stic = roptim1.grid_option;
  pg->mnrgpt = roptim1.grid_points;
  pg->noch = roptim1.system_changes;
  i64 flag = 0;
  pg->gesstamp = kgsame(flag, g);
}

}  // namespace vn::grid
