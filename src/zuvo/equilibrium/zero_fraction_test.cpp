/*
 * Finds the constituents of a charged phase whose fractions the site and charge balances hold at
 * zero, and suspends them in the phase record. The balances become rows of a linear system, solved
 * once by least squares; constituents that come out small are then probed one after another with
 * an added row that fixes the fraction. Added rows stay in the system, so the result for one
 * constituent binds the later ones. A failed build, solve or name look-up clears the error and
 * ends the work before anything has been suspended.
 */
#include "zuvo/equilibrium/zero_fraction_test.hpp"

#include <string>
#include <vector>

#include "database/database.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/phase_features.hpp"
#include "zuvo/equilibrium/phase_structure.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"

namespace vn::suspend_constituents {

namespace {

constexpr double kProbe = 1.0e-4;
// Far below kProbe, so a fraction fixed at 1E-4 can't be mistaken for one fixed at 0 when the last
// solution is read.
constexpr double kZero = 1.0e-10;
constexpr double kTolerance = 1.0e-10;

// A growing system of equations kept row by row.
struct System {
  i64 columns = 0;
  std::vector<std::vector<double>> rows;
  std::vector<double> rhs;

  // Solves in the minimum-norm least-squares sense; true when dgelsd
  // succeeded and the solution satisfies the equations within bounds.
  bool solve(std::vector<double>& y, bool check) const {
    RealMatrix a;
    a.rows = static_cast<i64>(rows.size());
    a.cols = columns;
    a.a.assign(static_cast<std::size_t>(a.rows * a.cols), 0.0);
    for (i64 i = 1; i <= a.rows; ++i) {
      for (i64 j = 1; j <= columns; ++j) {
        a(i, j) = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
      }
    }
    i64 rank = 0;
    i64 info = 0;
    run_dgelsd(a, rhs, y, rank, info);
    if (info != 0) return false;
    // Least squares gives an answer even for equations that contradict each other, so only this
    // check tells whether they are really met. It reads a and rhs after the solve, so both must
    // still hold the equations then.
    return !check || is_solution(a, y, rhs, kTolerance);
  }
};

struct Rejected {
  i64 sublattice = 0;
  std::string name;
};

}  // namespace

// The first rows say that the fractions of a sublattice sum to 1, the last that the charges sum to
// 0. Counts 2 and 1 give 3 rows and 4 columns. An early return leaves the matrix empty and both
// sizes 0, which the caller tests.
void build_augmented_constraint_zuvo(i64 loc, std::vector<double>& matrix, i64& rows,
                                     i64& columns, Ws w, Ws g) {
  matrix.clear();
  rows = 0;
  columns = 0;
  PhaseStructure s;
  qgetkp(loc, s, w, g);
  if (error_pending()) return;
  for (i64 l = 0; l < s.nsub; ++l) {
    if (s.counts[static_cast<std::size_t>(l)] <= 0) return;
  }
  // A charge list that is too short is replaced by zeros as a whole, not padded.
  if (s.charges.size() < s.species.size()) s.charges.assign(s.species.size(), 0.0);
  const i64 n = static_cast<i64>(s.species.size());
  rows = s.nsub + 1;
  columns = n + 1;
  matrix.assign(static_cast<std::size_t>(rows * columns), 0.0);
  const auto at = [&](i64 i, i64 j) -> double& {
    return matrix[static_cast<std::size_t>((i - 1) + (j - 1) * rows)];
  };
  i64 c = 0;
  for (i64 l = 1; l <= s.nsub; ++l) {
    const double sites = s.sites[static_cast<std::size_t>(l - 1)];
    for (i64 k = 0; k < s.counts[static_cast<std::size_t>(l - 1)]; ++k) {
      ++c;
      at(l, c) = 1.0;
      // A site fraction counts once per site: charge 3 on 2 sites gives the coefficient 6.
      at(rows, c) = s.charges[static_cast<std::size_t>(c - 1)] * sites;
    }
    at(l, columns) = 1.0;
  }
  at(rows, columns) = 0.0;
}

void constituent_name_zuvo(i64 loc, i64 c, i64& sublattice, std::string& name, Ws w, Ws g) {
  PhaseStructure s;
  qgetkp(loc, s, w, g);
  if (error_pending()) return;
  i64 last = 0;
  for (i64 l = 1; l <= s.nsub; ++l) {
    last += s.counts[static_cast<std::size_t>(l - 1)];
    // The first running total that reaches c names the sublattice: with counts 2 and 3, c = 4
    // passes 2, meets 5 and gives 2. A c beyond the last total leaves both results as they were.
    if (c <= last) {
      sublattice = l;
      if (name.size() < 24) name.resize(24, ' ');
      gsspb(name, s.species[static_cast<std::size_t>(c - 1)], g);
      return;
    }
  }
}

void log_suspend_constituent(std::string_view constituent, std::string_view phase,
                             i64 sublattice) {
  if (!is_console()) return;
  std::string line(1, ' ');
  line.append(trim_blanks(constituent));
  line.append(" IN ");
  line.append(trim_blanks(phase));
  line.append(" SUBLATTICE ");
  line.append(fmt_i(sublattice, 3));
  line.append(" REJECTED");
  logtofileandfirelogevent(output_unit(), line);
}

void suspend_zero_site_fraction_constituents_in_phase_in_zuvo(i64 loc, Ws w, Ws g) {
  if (error_pending()) return;
  const i64 phase = w[loc + zpw::kPhase];
  if (!phase_may_be_charged(phase, g)) return;
  std::vector<double> matrix;
  i64 rows = 0;
  i64 columns = 0;
  build_augmented_constraint_zuvo(loc, matrix, rows, columns, w, g);
  if (error_pending()) {
    reserr();
    return;
  }
  if (matrix.empty()) return;
  System system;
  system.columns = columns - 1;
  for (i64 i = 0; i < rows; ++i) {
    std::vector<double> row(static_cast<std::size_t>(system.columns));
    for (i64 j = 0; j < system.columns; ++j) {
      row[static_cast<std::size_t>(j)] = matrix[static_cast<std::size_t>(i + j * rows)];
    }
    system.rows.push_back(std::move(row));
    system.rhs.push_back(matrix[static_cast<std::size_t>(i + system.columns * rows)]);
  }
  std::vector<double> first;
  if (!system.solve(first, false)) {
    reserr();
    return;
  }
  std::vector<double> latest;
  bool probed = false;
  for (i64 c = 0; c < system.columns; ++c) {
    if (!(first[static_cast<std::size_t>(c)] < kProbe)) continue;
    probed = true;
    std::vector<double> row(static_cast<std::size_t>(system.columns), 0.0);
    row[static_cast<std::size_t>(c)] = 1.0;
    system.rows.push_back(std::move(row));
    system.rhs.push_back(kProbe);
    // When 1E-4 doesn't fit the equations, the same row is turned into a demand for 0. If the
    // charge row reads 2 y = 0, a fraction of 1E-4 leaves 2E-4 over, so only 0 fits.
    if (system.solve(latest, true)) continue;
    system.rhs.back() = 0.0;
    if (!system.solve(latest, true)) {
      reserr();
      return;
    }
  }
  if (!probed) return;
  // Names first: each suspension renumbers the counting constituents.
  std::vector<Rejected> rejected;
  for (i64 c = 0; c < system.columns; ++c) {
    // latest comes from the last probe and so obeys the rows of all the earlier ones. Negative
    // fractions count as zero too.
    if (!(latest[static_cast<std::size_t>(c)] < kZero)) continue;
    Rejected r;
    r.name.assign(24, ' ');
    constituent_name_zuvo(loc, c + 1, r.sublattice, r.name, w, g);
    if (error_pending()) {
      reserr();
      return;
    }
    rejected.push_back(r);
  }
  std::string phase_name(24, ' ');
  gsphb(phase_name, phase, g);
  for (const Rejected& r : rejected) {
    i64 species = 0;
    gsspa(trim_blanks(r.name), species, g);
    if (error_pending()) {
      reserr();
      // One constituent that fails is passed over without a console line; the others are still
      // tried.
      continue;
    }
    zuvo_suspend_constituent(species, r.sublattice, loc, w, g);
    if (error_pending()) {
      reserr();
      continue;
    }
    log_suspend_constituent(r.name, phase_name, r.sublattice);
  }
  reserr();
}

}  // namespace vn::suspend_constituents
