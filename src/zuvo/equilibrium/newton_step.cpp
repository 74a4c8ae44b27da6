#include "zuvo/equilibrium/newton_step.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "rez/gibbs/getter_entries.hpp"
#include "rez/data/setter_entries.hpp"
#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/record_chain.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equation_system.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/iteration_blocks.hpp"
#include "zuvo/equilibrium/ideal_form.hpp"
#include "zuvo/equilibrium/loaded_record_steps.hpp"
#include "zuvo/equilibrium/iteration_phase_data.hpp"
#include "zuvo/equilibrium/phase_matrices.hpp"
#include "zuvo/equilibrium/packed_symmetric_solvers.hpp"
#include "zuvo/equilibrium/phase_structure.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/rova3_setup.hpp"
#include "zuvo/equilibrium/statuses.hpp"

namespace vn {

using iteration::phase_data;

namespace {

constexpr double kTinyFraction = 1.0e-14;  // the relative precision of allbl3
constexpr double kLargestChange = 1.0;
constexpr double kHugeNegative = -1.0e36;
constexpr double kSmallestSum = 1.0e-30;

// Damping of fraction changes near 0 and 1.
constexpr double kYSmall = 0.001;
constexpr double kYLarge = 0.99;
constexpr double kYSpeed = 0.9;
constexpr double kSmallCeiling = 0.00101;
constexpr double kOneGuard = 1.0e-15;
constexpr double kLargestStepChange = 0.06;

// Changes below this size are watched for oscillation.
constexpr double kWatchedChange = 1.0e-13;
constexpr i64 kWatchPlaces = 10;
// Repeated non-convergence of one small amount that is given up.
constexpr double kSmallAmount = 1.0e-8;
constexpr i64 kPatience = 6;
constexpr i64 kEarlyIterations = 6;

// Data the updates keep between calls and calculations.
struct StepMemory {
  i64 itmax = 0;
  i64 lokphsav = 0;
  double dtd = 0.0;   // last applied change of T or P (qnewva)
  double dtd1 = 0.0;  // the same for qnewva1
  i64 nosave = 0;
  std::array<i64, kWatchPlaces> watched_word{};
  std::array<double, kWatchPlaces> watched_change{};
};
StepMemory memory;

// The full structure of a phase record's set, every constituent counted,
// and for each of its constituents whether it counts in the equilibrium
// (newqspent): both read by load_full, once per record and pass, into the
// places below, or while a KeptFullStructures is open into the record's
// entry there, which later loads of the record give in place. The update
// writes its new fractions into the structure it was given (an entry it
// was given is forgotten right after).
PhaseStructure read_full;
std::vector<char> read_counted;
PhaseStructure* full_at = &read_full;
std::vector<char>* counted_at = &read_counted;
PhaseStructure& full() { return *full_at; }
const std::vector<char>& counted() { return *counted_at; }
// The record they were read for (0: none).
i64 full_loc = 0;

double accuracy(Ws w) { return loadr(r3h::kAccuracy, w); }

double phase_ymin(i64 loc, Ws w, Ws g) {
  double ymin = 0.0;
  qgetymin(w[loc + zpw::kPhase], ymin, w, g);
  return ymin;
}

// The smallest fraction of the record whose full structure load_full read
// last, as phase_ymin gave it to that record's step or update (full_ymin_loc
// 0: none since that read). A step or update that uses the structure as it
// is (the one-record iteration, whose conditions stay as they are) takes it
// again.
i64 full_ymin_loc = 0;
double full_ymin = 0.0;
// Set when load_full took the structure from a KeptFullStructures entry
// that holds the smallest fraction found with it.
bool full_ymin_kept = false;

void keep_ymin(i64 loc, double ymin);

double record_ymin(i64 loc, bool structure_as_it_is, Ws w, Ws g) {
  if ((structure_as_it_is || full_ymin_kept) && full_ymin_loc == loc) return full_ymin;
  full_ymin = phase_ymin(loc, w, g);
  full_ymin_loc = loc;
  keep_ymin(loc, full_ymin);
  return full_ymin;
}

// The full structures read while a KeptFullStructures is open: the first
// `used` entries are valid (loc 0: forgotten), later ones keep their
// storage.
struct KeptFull {
  i64 loc = 0;
  i64 eq = 0;
  PhaseStructure structure;
  std::vector<char> counted;
  // The smallest fraction of the record found with the structure: from the
  // step to the update neither the conditions nor the phase's model change.
  bool has_ymin = false;
  double ymin = 0.0;
};
struct KeptFulls {
  bool open = false;
  std::size_t used = 0;
  std::vector<KeptFull> kept;
};
KeptFulls kept_fulls;

// The entry that holds the structure load_full gave last (nullptr: none;
// no entry is added before the next load_full).
KeptFull* full_entry = nullptr;

KeptFull* kept_full_of(i64 eq, i64 loc) {
  for (std::size_t i = 0; i < kept_fulls.used; ++i) {
    KeptFull& k = kept_fulls.kept[i];
    if (k.loc == loc && k.eq == eq) return &k;
  }
  return nullptr;
}

// A new entry for the record, its structure still to be read into it.
KeptFull& new_entry(i64 eq, i64 loc) {
  KeptFulls& k = kept_fulls;
  if (k.used == k.kept.size()) k.kept.emplace_back();
  KeptFull& entry = k.kept[k.used++];
  entry.loc = loc;
  entry.eq = eq;
  entry.has_ymin = false;
  return entry;
}

// Keeps the smallest fraction found for the record load_full gave last
// with the structure kept for it.
void keep_ymin(i64 loc, double ymin) {
  if (!kept_fulls.open || full_loc != loc || full_entry == nullptr || full_entry->loc != loc) {
    return;
  }
  full_entry->has_ymin = true;
  full_entry->ymin = ymin;
}

// The record's set has new fractions: what was kept of it no longer holds.
void forget_full(i64 loc) {
  for (std::size_t i = 0; i < kept_fulls.used; ++i) {
    if (kept_fulls.kept[i].loc == loc) kept_fulls.kept[i].loc = 0;
  }
}

bool load_full(i64 eq, i64 loc, Ws w, Ws g) {
  full_loc = 0;
  full_ymin_loc = 0;
  full_ymin_kept = false;
  full_entry = nullptr;
  if (kept_fulls.open) {
    if (KeptFull* k = kept_full_of(eq, loc)) {
      full_entry = k;
      full_at = &k->structure;
      counted_at = &k->counted;
      full_loc = loc;
      if (k->has_ymin) {
        full_ymin_loc = loc;
        full_ymin = k->ymin;
        full_ymin_kept = true;
      }
      return true;
    }
  }
  // While the structures are kept they are read into a new entry (which
  // the update is given later), otherwise into places of their own.
  KeptFull* entry = kept_fulls.open ? &new_entry(eq, loc) : nullptr;
  full_at = entry != nullptr ? &entry->structure : &read_full;
  counted_at = entry != nullptr ? &entry->counted : &read_counted;
  PhaseStructure& s = *full_at;
  std::vector<char>& counts = *counted_at;
  // A held load that read the whole structure read what the loader would
  // read again: nothing changes a constitution while loads are held.
  if (const PhaseStructure* whole = iteration::held_whole_structure(loc)) {
    s = *whole;
  } else if (!load_phase_structure(w[loc + zpw::kPhase], w[loc + zpw::kSet], false, s, g)) {
    if (entry != nullptr) --kept_fulls.used;
    return false;
  }
  full_loc = loc;
  counts.resize(s.species.size());
  for (std::size_t k = 0; k < s.species.size(); ++k) {
    counts[k] = newqspent(s.species[k], eq, static_cast<i64>(k) + 1, loc, w) ? 1 : 0;
  }
  full_entry = entry;
  return true;
}

// Number of entered constituents of sublattice l (0-based) whose first
// constituent has the global place `place` (0-based).
i64 entered_in(i64 l, std::size_t place) {
  i64 count = 0;
  const i64 n = full().counts[static_cast<std::size_t>(l)];
  for (i64 c = 0; c < n; ++c) count += counted()[place + static_cast<std::size_t>(c)];
  return count;
}

// Calls f(global constituent number, place in dy) for each entered
// constituent of the sublattices with at least two entered ones (of the
// record load_full read last).
template <typename F>
void for_each_independent(F f) {
  std::size_t place = 0;
  i64 k = 0;
  for (i64 l = 0; l < full().nsub; ++l) {
    const i64 n = full().counts[static_cast<std::size_t>(l)];
    if (entered_in(l, place) >= 2) {
      for (i64 c = 0; c < n; ++c) {
        const std::size_t gk = place + static_cast<std::size_t>(c);
        if (counted()[gk] != 0) {
          f(static_cast<i64>(gk) + 1, ++k);
        }
      }
    }
    place += static_cast<std::size_t>(n);
  }
}

// Word of the site fraction of constituent g (from 1, every constituent of
// every sublattice counted) in a phase record.
i64 fraction_word(i64 loc, i64 constituent) { return loc + zpw::kFirstFraction - 1 + constituent; }
double fraction_of(i64 loc, i64 constituent, Ws w) {
  return loadr(fraction_word(loc, constituent), w);
}

void lower(double& step, double limit) { step = std::min(step, limit); }

// Damps the change d of a fraction y near 0 and near 1 (the step may be
// lowered instead). The update of phases outside the set divides by at
// least 0.001 near one and lowers the step for y above 0.001 near zero and
// y up to 0.99 near one.
double damp(double y, double d, double ymin, double& step, const Damping& how) {
  const bool outside_update = how.outside_update;
  if (y < kYSmall || (y + d < kYSmall && y < kYLarge)) {
    if (d > 0.0) {
      d = std::min(y * std::exp(std::min(d / y, kYSpeed)), how.ceiling) - y;
    } else if (d < 0.0) {
      const double e = qmjex(qmjdln(y, ymin) + std::max(d / y, -kYSpeed)) - y;
      if (outside_update ? y > kYSmall : y >= kYSmall) {
        lower(step, std::fabs(e / d));
      } else {
        d = e;
      }
    }
  }
  if (y > kYLarge || y + d > kYLarge) {
    const double u = 1.0 - y;
    const double divisor = outside_update && how.guarded_divisor ? std::max(kYSmall, u) : u;
    const double lnu = qmjdln(u, kOneGuard);
    if (d < 0.0) {
      const double e = (1.0 - qmjex(lnu - std::max(d / divisor, -kYSpeed))) - y;
      d = y + e >= kYLarge ? e : kYLarge - y;
    } else if (d > 0.0) {
      const double e = (1.0 - qmjex(lnu - std::min(d / divisor, kYSpeed))) - y;
      if (outside_update ? y <= kYLarge : y < kYLarge) {
        lower(step, std::fabs(e / d));
      } else {
        d = e;
      }
      d = std::max(d, 0.0);
    }
  }
  return d;
}

// The limits of the step that a (damped) change sets.
void limit_step(double y, double d, double ymin, double& step,
                double largest = kLargestStepChange) {
  if (std::fabs(d) > largest) lower(step, largest / std::fabs(d));
  if (y + d > 1.0 && std::fabs(d) > kOneGuard) lower(step, (1.0 - y) / d);
  if (y > ymin && y + d < 0.0) lower(step, y / (-d));
}

// Damps the changes of a record's independent fractions (stored back) and
// limits the step by them.
void damped_step_limit(i64 loc, i64 matrix, double ymin, const Damping& how,
                       double& step, Ws w) {
  for_each_independent([&](i64 gk, i64 k) {
    const double y = fraction_of(loc, gk, w);
    const double d = damp(y, loadr(matrix + k, w), ymin, step, how);
    storr(matrix + k, w, d);
    limit_step(y, d, ymin, step, how.largest);
  });
}

// Constitution changes of every phase (steps shared by both variants):
// dy into the matrix records. After each phase, limit(loc, matrix, ymin) limits the
// step.
// With `only` above 0 just that record, whatever its status, and with its
// driving force as the shift whatever its status; `loaded` says that the
// iteration's phase data already hold that record as it stands, `kept`
// that the full structure read for its last update still holds.
template <typename Limit>
void constitution_changes(i64 mode, Ws w, Ws g, Limit limit, i64 only = 0, bool loaded = false,
                          bool kept = false) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  const i64 word = mode == 0 ? ptw::kValue : ptw::kChange;
  double* a = qmatd.at(1);
  double* v = qmatd.at(kVectorPlaces + 1);
  const i64 tloc = iteration::tp_record(1, w);
  const i64 ploc = iteration::tp_record(2, w);
  if (error_pending()) return;
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    if (only > 0 && loc != only) continue;
    const i64 status = w[loc + zpw::kStatus];
    const i64 n = w[loc + zpw::kMatrixDimension];
    if ((only == 0 && status < kLowestWorkedStatus) || n == 0) continue;
    const i64 phase = w[loc + zpw::kPhase];
    const bool ideal = iteration::phase_bit(phase_bit::kIdeal, phase, g);
    const bool ideal_form = iteration::phase_in_ideal_form(phase, g);
    double shift = status < 1 || only > 0 ? loadr(loc + zpw::kDrivingForce, w) : 0.0;
    if (!(loaded && phase_data().loc == loc) && !iteration::load_phase(loc, w, g)) return;
    const auto& d = phase_data();
    const bool charged = d.charged;
    qasbny(mode, 1, loc, a, w, g);
    if (error_pending()) return;
    if (ideal && !charged) {
      std::size_t place = 0;
      for (i64 l = 0; l < d.s.nsub; ++l) {
        place += static_cast<std::size_t>(d.s.counts[static_cast<std::size_t>(l)]);
        if (l == 0 || place == 0) continue;
        shift += d.s.sites[static_cast<std::size_t>(l)] *
                 iteration::potential_sum(d.s.species[place - 1], word, w);
      }
    }
    for (i64 i = 0; i < n; ++i) a[i] -= shift;
    const i64 kind0 = iteration::vector_record(loc, 0, w);
    const i64 kind3 = iteration::vector_record(loc, 3, w);
    if (kind0 == 0 || kind3 == 0) {
      iteration::internal_stop("QDYCAL", "QDYCAL  FATAL ERROR");
      return;
    }
    const i64 matrix = w[loc + zpw::kMatrixRecord];
    if (matrix < 1) {
      st2err(1693, "QDYCAL", "NO CALCULATION MADE FOR A PHASE");
      return;
    }
    for (i64 i = 1; i <= n; ++i) v[i - 1] = mode == 0 ? iteration::vector_value(kind0, i, w) : 0.0;
    double* dy = qmatd.at(2 * kVectorPlaces + 1);
    const double* y = d.y.data() + 1;
    if (!ideal && !ideal_form) {
      // Each change the inverse's row times the potential sums, less the
      // gradient's product.
      qmatmu_kept(n, dy, matrix + 1 + n, w, a);
      for (i64 i = 0; i < n; ++i) dy[i] -= v[i];
    } else if (!charged) {
      const double ymin = phase_ymin(loc, w, g);
      for (i64 i = 0; i < n; ++i) {
        // An ideal phase's vectors are per site of the sublattice (see
        // qeical): so are its potential sums here.
        const double ai = ideal ? a[i] / d.sites[static_cast<std::size_t>(i + 1)] : a[i];
        if (y[i] >= kTinyFraction) {
          dy[i] = ai * y[i] - v[i];
          continue;
        }
        const double yy = std::max(y[i], 1.0e-36);
        const double t = std::log(yy) + ai - v[i] / yy;
        dy[i] = t <= 0.0 ? std::exp(t) - y[i] : (mode == 0 ? accuracy(w) : ymin);
      }
    } else {
      double s1 = 0.0;
      double s2 = 0.0;
      for (i64 i = 0; i < n; ++i) {
        s1 += a[i] * y[i];
        s2 += (d.z[static_cast<std::size_t>(i + 1)] - d.zbar) * a[i] * y[i];
      }
      s2 /= d.z2bar - d.zbar * d.zbar;
      for (i64 i = 0; i < n; ++i) {
        const double zi = d.z[static_cast<std::size_t>(i + 1)] - d.zbar;
        double change = ((a[i] - s1) - zi * s2) * y[i] - v[i];
        if (y[i] < kTinyFraction) {
          if (y[i] <= 0.0) {
            change = 0.0;
          } else {
            change = change <= 100.0 * y[i] ? y[i] * (std::exp(change / y[i]) - 1.0) : 1.0e6 * y[i];
          }
        }
        dy[i] = change;
      }
    }
    if (iteration::t_free()) {
      const i64 kind1 = iteration::vector_record(loc, 1, w);
      const double dt = loadr(tloc + ptw::kChange, w);
      for (i64 i = 1; kind1 > 0 && i <= n; ++i) dy[i - 1] -= dt * iteration::vector_value(kind1, i, w);
    }
    if (iteration::p_free()) {
      const i64 kind2 = iteration::vector_record(loc, 2, w);
      const double dp = loadr(ploc + ptw::kChange, w);
      for (i64 i = 1; kind2 > 0 && i <= n; ++i) dy[i - 1] -= dp * iteration::vector_value(kind2, i, w);
    }
    for (i64 i = 1; i <= n; ++i) storr(matrix + i, w, dy[i - 1]);
    const bool as_it_is = kept && full_loc == loc;
    if (!as_it_is && !load_full(eq, loc, w, g)) return;
    limit(loc, matrix, record_ymin(loc, as_it_is, w, g));
    if (error_pending()) return;
  }
}

// Marks a quantity that has not converged in the convergence word: 0 for a
// phase in the set, the record of a phase outside it while the word is
// positive; a negative word is left alone.
void not_converged(i64 loc, bool in_set, Ws w) {
  i64& word = w[r3h::kDrivingForces];
  if (in_set) {
    if (word >= 0) word = 0;
  } else if (word > 0) {
    word = loc;
  }
}

// A fraction change below 1E-13 that has not converged counts unless the
// watch table shows it changing sign (an oscillation at the noise level).
bool watched_counts(i64 word, double d) {
  StepMemory& m = memory;
  for (i64 k = 0; k < m.nosave; ++k) {
    if (m.watched_word[static_cast<std::size_t>(k)] != word) continue;
    const double before = m.watched_change[static_cast<std::size_t>(k)];
    m.watched_change[static_cast<std::size_t>(k)] = d;
    return before * d > 0.0;
  }
  const i64 k = m.nosave < kWatchPlaces ? m.nosave++ : kWatchPlaces - 1;
  m.watched_word[static_cast<std::size_t>(k)] = word;
  m.watched_change[static_cast<std::size_t>(k)] = d;
  return true;
}

struct UpdateOptions {
  bool step_control = false;  // qnewva1
  bool debug = false;
  // One record on its own: every unconverged fraction counts and marks the
  // convergence word 0; its own damping outside the set.
  bool single = false;
  Damping outside{kSmallCeiling, true, true, kLargestStepChange};
  // The record's full structure, read by its constitution step, still
  // holds its constitution: it is used as it is.
  bool loaded = false;
};

// New fractions of one phase record: the damped changes applied with the
// step, renormalised per sublattice and handed to the Gibbs energy system.
// False when the update must end (an error left set).
bool update_fractions(i64 eq, i64 loc, i64 apply, double step, const UpdateOptions& o, i64& count,
                      double& largest, Ws w, Ws g) {
  const i64 status = w[loc + zpw::kStatus];
  const i64 phase = w[loc + zpw::kPhase];
  const bool aqueous =
      w[loc + zpw::kSublattices] == 2 && iteration::phase_bit(phase_bit::kAqueous, phase, g);
  const bool as_it_is = o.loaded && full_loc == loc;
  if (!as_it_is && !load_full(eq, loc, w, g)) return false;
  const double acc = accuracy(w);
  const double ymin = record_ymin(loc, as_it_is, w, g);
  const i64 matrix = w[loc + zpw::kMatrixRecord];
  const bool in_set = status >= 1;
  // Phases outside the set damp their own changes with a step of their own.
  if (o.step_control && !in_set && apply != 0 && matrix > 0) {
    step = 1.0;
    for_each_independent([&](i64 gk, i64 k) {
      const double y = fraction_of(loc, gk, w);
      const double d = damp(y, loadr(matrix + k, w), ymin, step, o.outside);
      storr(matrix + k, w, d);
      limit_step(y, d, ymin, step, o.outside.largest);
    });
  }
  std::size_t place = 0;
  i64 k = 0;
  for (i64 l = 0; l < full().nsub; ++l) {
    const i64 n = full().counts[static_cast<std::size_t>(l)];
    if (entered_in(l, place) < 2) {
      place += static_cast<std::size_t>(n);
      continue;
    }
    double sum = 0.0;
    for (i64 c = 0; c < n; ++c) {
      const std::size_t gk = place + static_cast<std::size_t>(c);
      const i64 number = static_cast<i64>(gk) + 1;
      if (counted()[gk] == 0) continue;
      ++k;
      const double y = fraction_of(loc, number, w);
      double d = apply != 0 && matrix > 0 ? loadr(matrix + k, w) : 0.0;
      d = std::min(d, kLargestChange);
      if (d <= kHugeNegative) d = -1.0;
      if (ymin < y + step * d && std::fabs(d) >= acc * y) {
        const bool counts =
            !o.step_control || o.single || std::fabs(d) >= kWatchedChange ||
            watched_counts(fraction_word(loc, number), d);
        if (counts) {
          ++count;
          not_converged(loc, in_set || o.single, w);
          if (o.debug) write_list(output_unit(), {"QNEWVA 1: ", loc, number, y, d});
        }
      }
      const double y_new = std::max(ymin, y + step * d);
      largest = std::max(largest, std::fabs(d));
      storr(fraction_word(loc, number), w, y_new);
      sum += y_new;
    }
    for (i64 c = 0; c < n; ++c) {
      const std::size_t gk = place + static_cast<std::size_t>(c);
      const i64 number = static_cast<i64>(gk) + 1;
      double y = fraction_of(loc, number, w);
      if (counted()[gk] == 0) {
        if (y > 0.0) y = 0.0;
      } else if (aqueous) {
        if (iteration::is_vacancy(full().species[gk])) y = y + 1.0 - sum;
        y = std::max(y, ymin);
      } else {
        y = std::max(y / std::max(sum, kSmallestSum), ymin);
      }
      storr(fraction_word(loc, number), w, y);
      full().fractions[gk] = y;
    }
    place += static_cast<std::size_t>(n);
  }
  i64 set = w[loc + zpw::kSet];
  forget_full(loc);
  gspyf(phase, set, full().fractions.data(), g);
  if (error_pending()) {
    if (o.step_control) return false;
    reserr();
  }
  return true;
}

// New T and P (when free) from their solved changes.
void update_tp(i64 eq, double step, double& dtd, i64& count, bool debug, Ws w, Ws g) {
  const double acc = accuracy(w);
  bool changed = false;
  for (i64 kind = 1; kind <= 2; ++kind) {
    i64 p = 0;
    qpfind(p, kind, 0, w);
    if (error_pending()) return;
    if (w[p + ptw::kStatus] != 0) continue;
    const double x = loadr(p + ptw::kValue, w);
    double dx = loadr(p + ptw::kChange, w);
    if (std::fabs(dx) >= acc * std::max(acc, std::fabs(x))) {
      ++count;
      not_converged(0, true, w);
      if (debug) write_list(output_unit(), {"QNEWVA 3: ", kind, x, dx});
    }
    // A change that reverses the previous one is held back.
    if (dtd * dx < 0.0 && std::fabs(dtd) < std::fabs(step * dx)) dx = -0.99 * dtd / step;
    double change = std::min(1.0, 100.0 * step) * dx;
    dtd = change;
    if (kind == 1 && std::fabs(change) > 0.5 * x) change = std::copysign(0.5 * x, change);
    if (dx >= 0.0 && change > x) {
      change = std::max(x, 10.0);
    } else if (dx < 0.0 && std::fabs(change) > 0.2 * x) {
      change = -0.1 * x;
    }
    const double updated = x + change;
    storr(p + ptw::kValue, w, updated < 0.0 ? 1.0 : updated);
    changed = true;
  }
  if (!changed) return;
  qtpini(eq, w, g);
  if (error_pending()) return;
  qiniid(w, g);
}

void update(i64& count, i64& apply, double step, const UpdateOptions& options, Ws w, Ws g) {
  UpdateOptions o = options;
  StepMemory& m = memory;
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  if (o.step_control) {
    if (count == -1) m.nosave = 0;
    if (apply > 10) apply = 1;
    qinvr2b.level = 0.0;
  } else if (apply >= 2) {
    o.debug = true;
    apply = 1;
  }
  if (w[eq + eqw::kIterations] < kEarlyIterations) m.itmax = 0;
  count = 0;
  if (w[r3h::kDrivingForces] >= 0) w[r3h::kDrivingForces] = 1;
  const double acc = accuracy(w);
  double total = 0.0;
  gettotalamount(total, w);
  double largest = 0.0;
  i64 noted = 0;
  double noted_amount = 0.0;
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    const i64 status = w[loc + zpw::kStatus];
    if (status <= kStatusSuspended) {
      storr(loc + zpw::kAmount, w, 0.0);
      continue;
    }
    if (w[loc + zpw::kMatrixDimension] != 0) {
      if (!update_fractions(eq, loc, apply, step, o, count, largest, w, g)) return;
    }
    if (status == kStatusEntered) {
      const double a = loadr(loc + zpw::kAmount, w);
      const double da = apply != 0 ? loadr(loc + zpw::kAmountChange, w) : 0.0;
      if (std::fabs(a) > kTinyFraction && std::fabs(da) >= std::fabs(total) * acc) {
        ++count;
        not_converged(loc, true, w);
        noted = loc;
        noted_amount = a;
        if (o.debug) write_list(output_unit(), {"QNEWVA", 2, loc, a, da});
      }
      storr(loc + zpw::kAmount, w, std::max(0.0, a + step * da));
    } else if (status <= 0) {
      storr(loc + zpw::kAmount, w, 0.0);
    }
  }
  if (o.step_control) {
    qinvr2b.level = largest;
  } else if (noted != 0) {
    if (noted != m.lokphsav) {
      m.lokphsav = noted;
      m.itmax = 0;
    } else {
      if (o.debug) write_list(output_unit(), {"QNEWVA 4:", noted, noted_amount, m.itmax});
      if (count == 1 && noted_amount < kSmallAmount) {
        if (++m.itmax > kPatience) {
          count = 0;
          storr(noted + zpw::kAmount, w, 0.0);
        }
      } else {
        m.itmax = 0;
      }
    }
  }
  if (apply != 0) update_tp(eq, step, o.step_control ? m.dtd1 : m.dtd, count, o.debug, w, g);
}

}  // namespace

void qasbny(i64 mode, i64 which, i64 loc, double* out, Ws w, Ws g) {
  if (phase_data().loc != loc && !iteration::load_phase(loc, w, g)) return;
  const auto& d = phase_data();
  const i64 word = mode == 0 ? ptw::kValue : ptw::kChange;
  const PhaseStructure& s = d.s;
  std::size_t place = 0;
  i64 k = 0;
  for (i64 l = 0; l < s.nsub; ++l) {
    const i64 n = s.counts[static_cast<std::size_t>(l)];
    const double sites = s.sites[static_cast<std::size_t>(l)];
    for (i64 c = 0; c < n; ++c, ++place) {
      if (which == 1 && n < 2) continue;
      out[k++] = sites * iteration::potential_sum(s.species[place], word, w);
    }
  }
  if (which != 1 || !iteration::phase_bit(phase_bit::kIonicLiquid, w[loc + zpw::kPhase], g)) return;
  // Site numbers that follow the constitution: their derivatives times the
  // potential sums of each sublattice's constituents.
  const bool charged = d.charged;
  const i64 nsub = w[loc + zpw::kSublattices];
  const i64 data = iteration::site_number_data(loc, d.n + (charged ? 1 : 0), w);
  for (i64 i = 1; i <= k; ++i) {
    place = 0;
    for (i64 t = 1; t <= s.nsub; ++t) {
      const i64 n = s.counts[static_cast<std::size_t>(t - 1)];
      double sum = 0.0;
      for (i64 c = 0; c < n; ++c, ++place) {
        sum += s.fractions[place] * iteration::potential_sum(s.species[place], word, w);
      }
      if (t <= nsub) out[i - 1] += loadr(data + (i - 1) * nsub + t - 1, w) * sum;
    }
  }
}

void qdycal(i64 mode, double& step, Ws w, Ws g) {
  constitution_changes(mode, w, g, [&](i64 loc, i64 matrix, double ymin) {
    for_each_independent([&](i64 gk, i64 k) {
      const double y = fraction_of(loc, gk, w);
      const double d = loadr(matrix + k, w);
      if (y > ymin && y + d < 0.0) lower(step, -y / d);
    });
  });
}

void qdycal1(i64 mode, double& step, Ws w, Ws g) {
  constitution_changes(mode, w, g, [&](i64 loc, i64 matrix, double ymin) {
    if (w[loc + zpw::kStatus] <= 0) return;
    damped_step_limit(loc, matrix, ymin, Damping{}, step, w);
  });
}

void qdncal(i64& phase, double& step, Ws w) { amount_limit(phase, step, 0.9999, w); }

void amount_limit(i64& phase, double& step, double ratio, Ws w) {
  phase = 0;
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  double total = 0.0;
  gettotalamount(total, w);
  const double tol = 10.0 * accuracy(w) * total;
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    if (w[loc + zpw::kStatus] != kStatusEntered) continue;
    const double a = loadr(loc + zpw::kAmount, w);
    const double da = loadr(loc + zpw::kAmountChange, w);
    if (std::fabs(da) <= tol || a + da > -tol) continue;
    const double t = std::fabs((a + tol) / da);
    if (t / step < ratio) {
      step = t;
      phase = loc;
    }
  }
}

void qnewva(i64& count, i64& apply, double step, Ws w, Ws g) {
  update(count, apply, step, UpdateOptions{false, false}, w, g);
}

void qnewva1(i64& count, i64& apply, double step, Ws w, Ws g) {
  update(count, apply, step, UpdateOptions{true, false}, w, g);
}

void reset_newton_step_memory() { memory = StepMemory{}; }

KeptFullStructures::KeptFullStructures() {
  kept_fulls.open = true;
  kept_fulls.used = 0;
  full_entry = nullptr;
}

KeptFullStructures::~KeptFullStructures() {
  kept_fulls.open = false;
  kept_fulls.used = 0;
  full_entry = nullptr;
  full_ymin_kept = false;
}

namespace {

void constitution_change_of(i64 loc, i64 mode, double& step, const Damping* how, Ws w, Ws g,
                            bool loaded, bool kept = false) {
  constitution_changes(
      mode, w, g,
      [&](i64 rec, i64 matrix, double ymin) {
        if (how != nullptr) {
          damped_step_limit(rec, matrix, ymin, *how, step, w);
          return;
        }
        for_each_independent([&](i64 gk, i64 k) {
          const double y = fraction_of(rec, gk, w);
          const double d = loadr(matrix + k, w);
          if (y > ymin && y + d < 0.0) lower(step, -y / d);
        });
      },
      loc, loaded, kept);
}

void constitution_update_of(i64 loc, i64& count, i64 apply, double step, bool step_control,
                            const Damping& outside, Ws w, Ws g, bool loaded) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  if (step_control) qinvr2b.level = 0.0;
  count = 0;
  if (w[r3h::kDrivingForces] >= 0) w[r3h::kDrivingForces] = 1;
  if (loc <= 0 || w[loc + zpw::kMatrixDimension] == 0) return;
  UpdateOptions o;
  o.step_control = step_control;
  o.single = step_control;
  o.outside = outside;
  o.loaded = loaded;
  double largest = 0.0;
  update_fractions(eq, loc, apply, step, o, count, largest, w, g);
  if (step_control) qinvr2b.level = largest;
}

}  // namespace

void record_constitution_change(i64 loc, i64 mode, double& step, const Damping* how, Ws w,
                                Ws g) {
  constitution_change_of(loc, mode, step, how, w, g, false);
}

void record_constitution_change_loaded(i64 loc, i64 mode, double& step, const Damping* how, Ws w,
                                       Ws g, bool structure_kept) {
  constitution_change_of(loc, mode, step, how, w, g, true, structure_kept);
}

void record_constitution_update(i64 loc, i64& count, i64 apply, double step, bool step_control,
                                const Damping& outside, Ws w, Ws g) {
  constitution_update_of(loc, count, apply, step, step_control, outside, w, g, false);
}

void record_constitution_update_loaded(i64 loc, i64& count, i64 apply, double step,
                                       bool step_control, const Damping& outside, Ws w, Ws g) {
  constitution_update_of(loc, count, apply, step, step_control, outside, w, g, true);
}

void update_free_tp(double step, i64& count, bool step_control, Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  update_tp(eq, step, step_control ? memory.dtd1 : memory.dtd, count, false, w, g);
}

}  // namespace vn
