#include "zuvo/equilibrium/equation_system.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "bridge/bridge.hpp"
#include "database/zero_fraction_constituents.hpp"
#include "rez/gibbs/getter_entries.hpp"
#include "rez/data/setter_entries.hpp"
#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "rez/data/data.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/record_chain.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/current_rt.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/iteration_blocks.hpp"
#include "zuvo/equilibrium/ideal_form.hpp"
#include "zuvo/equilibrium/iteration_phase_data.hpp"
#include "zuvo/equilibrium/linear_rank_solvers.hpp"
#include "zuvo/equilibrium/phase_derivatives.hpp"
#include "zuvo/equilibrium/potential_directions.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/rova3_setup.hpp"
#include "zuvo/equilibrium/standard_iteration.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"

namespace vn {

using iteration::phase_data;

namespace {

// Pivot lists of the solver, kept between calls.
std::array<i64, kSystemDimension> pivot_rows{};
std::array<i64, kSystemDimension> pivot_columns{};

double& cell(i64 row, i64 column) { return qmat[(column - 1) * kSystemDimension + row]; }
double& rhs(i64 row) { return qmat[kSystemRhsFirst - 1 + row]; }

i64 t_column() { return iqmat[kTColumnWord]; }
i64 p_column() { return iqmat[kPColumnWord]; }
i64 component_column(i64 c) {
  return c >= 1 && c <= kMaxComponentColumn ? iqmat[kPotentialColumnBase + c] : 0;
}

// Smallest pivot, over the first, of a system that may leave potentials
// free: the free directions of the phases give pivots at rounding level.
constexpr double kNearlySingular = 1.0e-9;
// Largest change of a row, over the largest element of the system, that a
// unit step along a free direction may make.
constexpr double kFreeResidual = 1.0e-6;

void no_such_potential(std::string_view text) { st2err(1606, "QEQEQU", text); }
void singular_system() { st2err(1699, "QEQEQU", "EQUILIBRIA MATRIX SINGULAR"); }

// Adds factor times the stoichiometric factor of each element (index
// above 0) of the species to the element's column of the row; false with
// the error set when an element has no column.
bool add_species(i64 row, i64 species, double factor, std::string_view missing) {
  const iteration::SpeciesFormula f = iteration::formula_of(species);
  for (i64 e = 0; e < f.n; ++e) {
    const auto k = static_cast<std::size_t>(e);
    if (f.elements[k] <= 0) continue;
    const i64 col = component_column(f.elements[k]);
    if (col == 0) {
      no_such_potential(missing);
      return false;
    }
    cell(row, col) += factor * f.factors[k];
  }
  return true;
}

i64 count_status(i64 eq, Ws w, bool only_variable) {
  i64 count = 0;
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    const i64 status = w[loc + zpw::kStatus];
    if (only_variable ? status == kStatusEntered : status > 0) ++count;
  }
  return count;
}

// Position of a phase with variable amount among those of the list (its
// amount column follows the potential columns).
i64 running_number(i64 eq, i64 loc, Ws w) {
  i64 k = 0;
  for (const i64 r : chain(w, w[eq + eqw::kPhases])) {
    if (w[r + zpw::kStatus] == kStatusEntered) ++k;
    if (r == loc) break;
  }
  return k;
}

// The end-member values (value and its T and P derivatives) that a
// potential condition relative to a reference brings: the value over RT to
// the right-hand side (when value_term: mode 0), the derivatives into the T
// and P columns.
template <typename Getter>
bool add_reference(bool value_term, i64 row, double a, double rt, Getter get) {
  double v = 0.0;
  if (value_term) {
    if (!get(0, v)) return false;
    rhs(row) += a * v / rt;
  }
  if (t_column() != 0) {
    if (!get(1, v)) return false;
    cell(row, t_column()) -= a * v / rt;
  }
  if (p_column() != 0) {
    if (!get(2, v)) return false;
    cell(row, p_column()) -= a * v / rt;
  }
  return true;
}

// Sets qcphst, qcppnt and qcpval for the phase record (its structure is in
// phase_data).
void describe_phase(i64 mode, i64 loc, Ws w, Ws g) {
  const i64 phase = w[loc + zpw::kPhase];
  qcphst.ideal = iteration::phase_bit(phase_bit::kIdeal, phase, g);
  qcphst.ideal_form = iteration::phase_in_ideal_form(phase, g);
  qcphst.charged = phase_data().charged;
  qcphst.ionic_liquid = iteration::phase_bit(phase_bit::kIonicLiquid, phase, g);
  auto data = [&](i64 kind) {
    const i64 v = iteration::vector_record(loc, kind, w);
    return v > 0 ? v + 3 : 0;
  };
  qcppnt.values_first = mode == 0 ? data(0) : 0;
  qcppnt.t_derivatives_first = iteration::t_free() ? data(1) : 0;
  qcppnt.p_derivatives_first = iteration::p_free() ? data(2) : 0;
  qcppnt.inverse_first = 0;
  if (!qcphst.ideal && !qcphst.ideal_form) {
    qcppnt.inverse_first = w[loc + zpw::kMatrixRecord] + 1 + w[loc + zpw::kMatrixDimension];
  } else if (qcphst.charged) {
    const auto& d = phase_data();
    qcpval.charge_spread = 1.0 / (d.z2bar - d.zbar * d.zbar);
  }
}

// The rows of one term of a condition on a normalised quantity (code 10 and
// above): the phases it concerns, the changes of their fractions, of T and
// P and of their amounts.
bool add_extensive_term(i64 mode, i64 row, i64 eq, i64 code, const i64* words, double a,
                        double q, i64 nfree, Ws w, Ws g) {
  const i64 c = std::abs(code);
  const bool reference = code < 0;
  const i64 family = c == 10 ? 0 : c / 10;
  const i64 digit = c == 10 ? 5 : c % 10;
  double norm = 1.0;
  if (!unnormalised_digit(digit)) qvnorm(digit, words, norm, w, g);
  if (error_pending()) return false;
  // The normalisers of the other digits have no fraction derivative (qnoder
  // gives 0 for them).
  const bool normaliser_varies = (digit >= 2 && digit <= 4) || (digit >= 6 && digit <= 8);
  const bool one_phase = digit > 4 || (family >= 14 && family <= 16);
  i64 first = w[eq + eqw::kPhases];
  if (one_phase) {
    qffind(first, words[0], words[1], w);
    if (error_pending()) return false;
  }
  for (const i64 loc : chain(w, first)) {
    const i64 status = w[loc + zpw::kStatus];
    if (!one_phase && status <= 0) continue;
    const double weight = one_phase ? 1.0 : loadr(loc + zpw::kAmount, w);
    const i64 idx[4] = {w[loc + zpw::kPhase], w[loc + zpw::kSet], one_phase ? words[2] : words[0],
                        one_phase ? words[3] : words[1]};
    if (!iteration::load_phase(loc, w, g)) return false;
    describe_phase(mode, loc, w, g);
    if (error_pending()) return false;
    const auto& d = phase_data();
    for (i64 i = 1; i <= d.n; ++i) {
      const auto ii = static_cast<std::size_t>(i);
      if (!(d.y[ii] > 0.0)) continue;
      double dq = 0.0;
      double dm = 0.0;
      qvader(reference, i, loc, family, idx, d.sublattice[ii], d.species[ii], dq, w, g);
      if (error_pending()) return false;
      if (normaliser_varies) {
        qnoder(i, loc, digit, idx, d.sublattice[ii], d.species[ii], dm, w, g);
        if (error_pending()) return false;
      }
      double e = dq - q * dm;
      if (norm != 0.0) e = weight * a * e / norm;
      if (e != 0.0) {
        qdyequ(mode, row, i, eq, loc, e, w, g);
        if (error_pending()) return false;
      }
    }
    for (i64 which = 1; which <= 2; ++which) {
      const i64 col = which == 1 ? t_column() : p_column();
      if (col == 0) continue;
      double dt = 0.0;
      double dn = 0.0;
      qtpder(reference, which, family, idx, dt, w, g);
      if (error_pending()) return false;
      qnodtp(which, digit, idx, dn, w, g);
      if (error_pending()) return false;
      cell(row, col) += norm != 0.0 ? weight * a * (dt - q * dn) / norm : dt;
    }
    if (digit > 4 && digit != 9) break;
    if (status == kStatusEntered) {
      double p = 0.0;
      qvapha(reference, family, idx, p, w, g);
      if (error_pending()) return false;
      double nn = 0.0;
      if (digit >= 2 && digit <= 4) {
        qvnorm(digit + 4, idx, nn, w, g);
        if (error_pending()) return false;
      }
      const i64 k = running_number(eq, loc, w);
      cell(row, nfree + k) += norm != 0.0 ? (p - q * nn) * a / norm : p;
    }
    if ((family >= 14 && family <= 16) || digit == 9) break;
  }
  return true;
}

// The row of one active condition.
bool add_condition(i64 mode, i64 row, i64 eq, i64 cond, i64 nfree, const EquationSystemForm& form,
                   double rt, Ws w, Ws g) {
  const i64 code = w[cond + cnw::kCode];
  const i64 c = std::abs(code);
  const bool reference = code < 0;
  double v = loadr(w[cond + cnw::kValueWord], w);
  double f = 1.0;
  if (c == 4 || c == 8) {
    if (v > 0.0) {
      f = 1.0 / v;
      v = std::log(v);
    } else {
      v = 0.0;
    }
  } else if (c == 5 || c == 9) {
    v /= rt;
    f = 1.0 / rt;
  }
  if (mode != 0 && t_column() != 0 && (c == 3 || c == 4 || c == 7 || c == 8)) {
    double tp[2] = {0.0, 0.0};
    gettp(tp, g);
    cell(row, t_column()) -= v / tp[0];
  }
  storr(cond + cnw::kCurrentValue, w, 0.0);
  rhs(row) = mode == 0 ? v : (mode == cond ? f : 0.0);
  for (const i64 t : chain(w, w[cond + cnw::kTerms])) {
    const double a = loadr(t + cnw::kTermFactor, w);
    const i64 words[4] = {w[t + cnw::kTermIndices], w[t + cnw::kTermIndices + 1],
                          w[t + cnw::kTermIndices + 2], w[t + cnw::kTermIndices + 3]};
    if (c >= 3 && c <= 5) {
      if (!add_species(row, words[0], a, "QEQEQU, NO SUCH POTENTIAL 2")) return false;
      const bool ok = add_reference(mode == 0 && form.species_value, row, a, rt,
                                    [&](i64 order, double& value) {
        qresp(order, words, value, w, g);
        return !error_pending();
      });
      if (!ok) return false;
    } else if (c >= 7 && c <= 9) {
      const i64 col = component_column(words[0]);
      if (col == 0) {
        no_such_potential("QEQEQU, NO SUCH POTENTIAL 1");
        return false;
      }
      cell(row, col) += a;
      if (reference) {
        const bool ok = add_reference(mode == 0, row, a, rt, [&](i64 order, double& value) {
          qrecm(3, order, words[0], value, w, g);
          return !error_pending();
        });
        if (!ok) return false;
      }
    } else if (c == 1 || c == 2) {
      const i64 col = c == 1 ? t_column() : p_column();
      if (col == 0) {
        no_such_potential(c == 1 ? "QEQEQU, NO SUCH POTENTIAL 3" : "QEQEQU, NO SUCH POTENTIAL 4");
        return false;
      }
      cell(row, col) += a;
    } else if (c == 6) {
      no_such_potential("FATAL ERROR IN QEQEQU, NO SUCH POTENTIAL");
      return false;
    }
    double q = 0.0;
    qvacal(0, code, words, q, w, g);
    if (error_pending()) return false;
    if (mode == 0) storr(cond + cnw::kCurrentValue, w, loadr(cond + cnw::kCurrentValue, w) + a * q);
    if (c >= 10 && !add_extensive_term(mode, row, eq, code, words, a, q, nfree, w, g)) {
      return false;
    }
  }
  if (mode == 0 && c >= 10) rhs(row) -= loadr(cond + cnw::kCurrentValue, w);
  return true;
}

}  // namespace

void qcomix(Ws w, Ws /*g*/) {
  std::fill(&iqmat[kPotentialColumnBase + 1], &iqmat[kPotentialUnknownsWord] + 1, i64{0});
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  i64 count = 0;
  for (const i64 p : chain(w, w[eq + eqw::kPotentials])) {
    const i64 kind = w[p + ptw::kKind];
    const bool free = w[p + ptw::kStatus] == 0;
    if (kind == 1 || kind == 2) {
      iqmat[kind == 1 ? kTColumnWord : kPColumnWord] = free ? ++count : 0;
    } else if (kind == 7 && free && w[p + ptw::kComponent] > 0) {
      const i64 c = w[p + ptw::kComponent];
      if (c > kMaxComponentColumn) {
        iteration::internal_stop("QCOMIX", "**** FATAL ERROR IN QCOMIX, TO HIGH ELEMENT NO.");
        return;
      }
      iqmat[kPotentialColumnBase + c] = ++count;
    }
    iqmat[kPotentialUnknownsWord] = count;
  }
}

void qiniid(Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  const double rt = qrt(g);
  i64 tloc = 0;
  i64 ploc = 0;
  qpfind(tloc, 1, 0, w);
  qpfind(ploc, 2, 0, w);
  if (error_pending()) return;
  const bool t_free = w[tloc + ptw::kStatus] == 0;
  const bool p_free = w[ploc + ptw::kStatus] == 0;
  double* values = qmatd.at(1);
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    if (w[loc + zpw::kStatus] < kLowestWorkedStatus || w[loc + zpw::kMatrixDimension] <= 0) {
      continue;
    }
    const i64 phase = w[loc + zpw::kPhase];
    if (!iteration::phase_bit(phase_bit::kIdeal, phase, g)) continue;
    if (!iteration::load_phase(loc, w, g)) return;
    const i64 n = std::min(phase_data().n, w[loc + zpw::kMatrixDimension]);
    for (i64 i = 1; i <= n; ++i) {
      double v[6] = {};
      g3pc(phase, phase_data().species[static_cast<std::size_t>(i)], v, g);
      if (error_pending()) return;
      values[i - 1] = v[0] / rt;
      values[kVectorPlaces + i - 1] = -v[1] / rt;
      values[2 * kVectorPlaces + i - 1] = v[2] / rt;
    }
    const i64 ends = iteration::vector_record(loc, -1, w);
    if (ends > 0) iteration::store_vector(ends, n, values, w);
    const i64 entropies = iteration::vector_record(loc, -2, w);
    if (t_free && entropies > 0) iteration::store_vector(entropies, n, values + kVectorPlaces, w);
    const i64 volumes = iteration::vector_record(loc, -3, w);
    if (p_free && volumes > 0) iteration::store_vector(volumes, n, values + 2 * kVectorPlaces, w);
  }
}

namespace {

// The row of the phase record's Gibbs energy, with R*T at the current
// temperature.
void add_phase_row(i64 mode, i64 loc, i64 row, double rt, Ws w, Ws g) {
  const i64 phase = w[loc + zpw::kPhase];
  const i64 set = w[loc + zpw::kSet];
  if (mode == 0) rhs(row) += loadr(loc + zpw::kGibbsEnergy, w);
  const iteration::HeldPhaseValues* held = iteration::held_phase_values(loc);
  if (t_column() != 0) {
    double s = 0.0;
    if (held != nullptr && held->has_entropy) {
      s = held->entropy;
    } else {
      smc(phase, set, s, g);
      if (error_pending()) return;
    }
    cell(row, t_column()) += s / rt;
  }
  if (p_column() != 0) {
    double v = 0.0;
    if (held != nullptr && held->has_volume) {
      v = held->volume;
    } else {
      vmc(phase, set, v, g);
      if (error_pending()) return;
    }
    cell(row, p_column()) -= v / rt;
  }
  if (!iteration::load_phase(loc, w, g)) return;
  const PhaseStructure& s = phase_data().s;
  std::size_t k = 0;
  for (i64 l = 0; l < s.nsub; ++l) {
    const double sites = s.sites[static_cast<std::size_t>(l)];
    for (i64 c = 0; c < s.counts[static_cast<std::size_t>(l)]; ++c, ++k) {
      const double y = s.fractions[k];
      if (!(y > allbl3.relative_precision)) continue;
      if (!add_species(row, s.species[k], sites * y, "QEQEQU, NO SUCH POTENTIAL 2")) return;
    }
  }
}

}  // namespace

void qgmequ(i64 mode, i64 /*eq*/, i64 loc, i64 row, Ws w, Ws g) {
  add_phase_row(mode, loc, row, qrt(g), w, g);
}

void qdyequ(i64 /*mode*/, i64 row, i64 fraction, i64 /*eq*/, i64 loc, double coefficient, Ws w,
            Ws g) {
  if (phase_data().loc != loc && !iteration::load_phase(loc, w, g)) return;
  const auto& d = phase_data();
  const i64 i = fraction;
  const double e = coefficient;
  const auto ii = static_cast<std::size_t>(i);
  if (qcppnt.values_first > 0) rhs(row) += e * loadr(qcppnt.values_first + i - 1, w);
  if (qcppnt.t_derivatives_first > 0 && t_column() != 0)
    cell(row, t_column()) -= e * loadr(qcppnt.t_derivatives_first + i - 1, w);
  if (qcppnt.p_derivatives_first > 0 && p_column() != 0)
    cell(row, p_column()) -= e * loadr(qcppnt.p_derivatives_first + i - 1, w);
  const bool general = !qcphst.ideal && !qcphst.ideal_form;
  if (!qcphst.ideal || qcphst.charged) {
    const bool variable_sites = qcphst.ionic_liquid && general;
    const i64 nsub = variable_sites ? w[loc + zpw::kSublattices] : 0;
    const i64 site_data =
        variable_sites ? iteration::site_number_data(loc, d.n + (qcphst.charged ? 1 : 0), w) : 0;
    for (i64 j = 1; j <= d.n; ++j) {
      const auto jj = static_cast<std::size_t>(j);
      double wij = 0.0;
      if (general) {
        wij = loadr(qcppnt.inverse_first + iqind(i, j) - 1, w);
      } else {
        double h = 1.0;
        if (qcphst.charged) h += (d.z[ii] - d.zbar) * qcpval.charge_spread * (d.z[jj] - d.zbar);
        wij = j == i ? (1.0 - h * d.y[jj]) * d.y[ii] : -h * d.y[jj] * d.y[ii];
      }
      if (!iteration::is_vacancy(d.species[jj]) &&
          !add_species(row, d.species[jj], e * d.sites[jj] * wij, "QEQEQU, NO SUCH POTENTIAL 2")) {
        return;
      }
      if (!variable_sites) continue;
      std::size_t place = 0;
      for (i64 t = 1; t <= nsub; ++t) {
        const i64 count = t <= d.s.nsub ? d.s.counts[static_cast<std::size_t>(t - 1)] : 0;
        const double dv = loadr(site_data + (j - 1) * nsub + (t - 1), w);
        for (i64 c = 0; c < count; ++c, ++place) {
          if (dv == 0.0 || iteration::is_vacancy(d.s.species[place])) continue;
          if (!add_species(row, d.s.species[place], e * d.s.fractions[place] * wij * dv,
                           "QEQEQU, NO SUCH POTENTIAL 2")) {
            return;
          }
        }
      }
    }
    return;
  }
  // Ideal phase without a charge constraint.
  const double wi = d.y[ii] * e;
  if (!iteration::is_vacancy(d.species[ii]) &&
      !add_species(row, d.species[ii], wi, "QEQEQU, NO SUCH POTENTIAL 2")) {
    return;
  }
  std::size_t place = 0;
  for (i64 l = 0; l < d.s.nsub; ++l) {
    const i64 count = d.s.counts[static_cast<std::size_t>(l)];
    place += static_cast<std::size_t>(count);
    if (l == 0 || count == 0) continue;
    const i64 last = d.s.species[place - 1];
    if (!iteration::is_vacancy(last) &&
        !add_species(row, last, wi, "QEQEQU, NO SUCH POTENTIAL 2")) {
      return;
    }
  }
}

namespace {

// The system as formed, before the elimination overwrites it: rows x rows
// column by column, then the right-hand side (kept for a second solve).
std::vector<double> formed;

void keep_formed(i64 rows) {
  const auto n = static_cast<std::size_t>(rows);
  formed.resize(n * n + n);
  for (i64 k = 1; k <= rows; ++k) {
    for (i64 r = 1; r <= rows; ++r) formed[static_cast<std::size_t>((k - 1) * rows + (r - 1))] = cell(r, k);
  }
  for (i64 r = 1; r <= rows; ++r) formed[n * n + static_cast<std::size_t>(r - 1)] = rhs(r);
}

// Where the phases in the set leave a combination of the potentials free
// (every phase on one plane of compositions), no row depends on it: the
// elimination meets a pivot at rounding level, and the solution drifts
// along it by the rounding of the rows over that pivot (potentials
// of 1E9 J/mol, growing from step to step), which spoils every fraction
// change formed from them. The system as formed is then solved again in
// the least-squares sense with one more row per free direction, which
// sets the potentials along it to 0: the potentials of least size that
// the phases allow (in derivative mode: no change along it). Not the
// values before the step: the start values can lie far out along such a
// direction (the lowest hyperplane of the grid meets an artificial member
// of 1E8 there). What the conditions ask across the phases' plane (their
// rounding) is left as a residual. The solution of the elimination stays
// when the phases fix every potential or the system is singular in other
// unknowns too.
void pin_free_potentials(i64 eq, i64 rows, Ws w, Ws g) {
  std::vector<i64> components;
  std::vector<i64> columns;
  for (const i64 p : chain(w, w[eq + eqw::kPotentials])) {
    if (w[p + ptw::kStatus] != 0 || w[p + ptw::kKind] != 7) continue;
    const i64 col = component_column(w[p + ptw::kComponent]);
    if (col == 0) continue;
    components.push_back(w[p + ptw::kComponent]);
    columns.push_back(col);
  }
  std::vector<i64> phases;
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    if (w[loc + zpw::kStatus] > 0) phases.push_back(loc);
  }
  const auto n = static_cast<std::size_t>(rows);
  // Only the directions along which the rows as formed are free (to the
  // rounding of the constitutions' charges): where the listed compositions
  // of a phase miss some it can take, a direction it fixes stays unpinned.
  double scale = 0.0;
  for (std::size_t k = 0; k < n * n; ++k) scale = std::max(scale, std::fabs(formed[k]));
  std::vector<std::vector<double>> free;
  for (std::vector<double>& d : free_potential_directions(eq, components, phases, w, g)) {
    double most = 0.0;
    for (std::size_t r = 0; r < n; ++r) {
      double sum = 0.0;
      for (std::size_t k = 0; k < columns.size(); ++k) {
        sum += formed[static_cast<std::size_t>(columns[k] - 1) * n + r] * d[k];
      }
      most = std::max(most, std::fabs(sum));
    }
    if (most <= kFreeResidual * scale) free.push_back(std::move(d));
  }
  if (free.empty()) return;
  RealMatrix a;
  a.rows = rows + static_cast<i64>(free.size());
  a.cols = rows;
  a.a.assign(static_cast<std::size_t>(a.rows * a.cols), 0.0);
  std::vector<double> b(static_cast<std::size_t>(a.rows), 0.0);
  for (i64 k = 1; k <= rows; ++k) {
    for (i64 r = 1; r <= rows; ++r) a(r, k) = formed[static_cast<std::size_t>((k - 1) * rows + (r - 1))];
  }
  for (std::size_t r = 0; r < n; ++r) b[r] = formed[n * n + r];
  for (std::size_t d = 0; d < free.size(); ++d) {
    const i64 r = rows + static_cast<i64>(d) + 1;
    for (std::size_t k = 0; k < columns.size(); ++k) a(r, columns[k]) = free[d][k];
  }
  std::vector<double> x;
  i64 rank = 0;
  i64 info = 0;
  run_dgelsd(a, b, x, rank, info, -1.0);
  if (info != 0 || rank < rows) return;
  for (i64 k = 1; k <= rows; ++k) rhs(k) = x[static_cast<std::size_t>(k - 1)];
}

}  // namespace

void qeqequ(i64 mode, i64& flag, Ws w, Ws g) { solve_equation_system(mode, flag, {}, w, g); }

void solve_equation_system(i64 mode, i64& flag, const EquationSystemForm& form, Ws w, Ws g) {
  flag = 0;
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  const i64 nfree = iqmat[kPotentialUnknownsWord];
  // Rows are counted first so that no row ever lies beyond the storage.
  i64 rows = count_status(eq, w, false);
  for (const i64 c : chain(w, w[eq + eqw::kConditions])) {
    if (w[c + cnw::kStatus] == 1) ++rows;
  }
  const i64 unknowns = nfree + count_status(eq, w, true);
  if (rows > kSystemDimension || unknowns > kSystemDimension) {
    if (form.silent_singular) {
      singular_system();
    } else {
      st1err(kTooManyPhases, "QEQEQU", "TOO MANY PHASES ARE TAKING PART IN EQUILIBRIA");
    }
    return;
  }
  const i64 n = std::min(kSystemDimension, std::max({w[eq + eqw::kFreePotentials] +
                                                         w[eq + eqw::kStablePhases],
                                                     rows, unknowns}));
  for (i64 k = 1; k <= n; ++k) {
    for (i64 r = 1; r <= n; ++r) cell(r, k) = 0.0;
    rhs(k) = 0.0;
  }
  // The rows read the amounts of the same phases many times over.
  const PhaseStructureMemory structures;
  // No row changes the temperature: R*T is formed once for all of them.
  const double rt = qrt(g);
  i64 row = 0;
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    if (w[loc + zpw::kStatus] <= 0) continue;
    add_phase_row(mode, loc, ++row, rt, w, g);
    if (error_pending()) return;
  }
  for (const i64 c : chain(w, w[eq + eqw::kConditions])) {
    if (w[c + cnw::kStatus] != 1) continue;
    if (!add_condition(mode, ++row, eq, c, nfree, form, rt, w, g)) return;
  }
  keep_formed(row);
  i64 rank = 0;
  double smallest_pivot = 1.0;
  qlineq(qmat.at(1), kSystemDimension, row, qmat.at(kSystemRhsFirst), pivot_rows.data(),
         pivot_columns.data(), 0.0, kUndeterminedUnknown, rank, &smallest_pivot);
  if (error_pending()) return;
  if (form.silent_singular && rank < row) {
    singular_system();
    return;
  }
  // A system without a pivot for some unknown keeps the marks: a compound
  // alone at its composition, whose potentials then keep the elimination's
  // values, from which the stepping finds the phases that take over.
  if (rank == row && smallest_pivot < kNearlySingular) {
    pin_free_potentials(eq, row, w, g);
    if (error_pending()) return;
  }
  for (const i64 p : chain(w, w[eq + eqw::kPotentials])) {
    if (w[p + ptw::kStatus] != 0) continue;
    const i64 kind = w[p + ptw::kKind];
    const i64 col = kind == 1   ? t_column()
                    : kind == 2 ? p_column()
                    : kind == 7 ? component_column(w[p + ptw::kComponent])
                                : 0;
    if (col == 0) continue;
    const double x = rhs(col);
    storr(p + (mode == 0 && kind == 7 ? ptw::kValue : ptw::kChange), w, x);
  }
  i64 k = 0;
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    if (w[loc + zpw::kStatus] != kStatusEntered) continue;
    storr(loc + zpw::kAmountChange, w, rhs(nfree + ++k));
  }
}

}  // namespace vn
