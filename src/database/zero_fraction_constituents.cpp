/*
 * Tests which constituents of a charged phase can hold a small positive fraction while the
 * sublattice sums and the charge balance stay satisfied, and removes those that cannot. The
 * balances form one augmented matrix, which is solved by least squares and then extended by one
 * row for every constituent that comes out small. The last accepted solution decides the removals.
 * Names are collected before the first deletion, and each constituent is rejected in the database
 * tables before its workspace record goes. The on/off setting is one shared flag, read at the
 * start of each run.
 */
#include "database/zero_fraction_constituents.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "database/database_tables.hpp"
#include "database/selection.hpp"
#include "database/sublattice_constituents.hpp"
#include "numerics/lapack.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/gibbs/models.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/packed_text.hpp"
#include "support/run_modes.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

bool suspend_setting = true;

// A probed constituent is held at 1e-4, while only a value below 1e-10 counts as zero. The gap
// keeps a constituent that accepted the probe from being removed, even with the 1e-10 slack a
// solution is allowed.
constexpr double kProbe = 1e-4;
constexpr double kZero = 1e-10;
constexpr double kTolerance = 1e-10;
constexpr i64 kMaxConstituents = 5000;

// The structure of the phase (composition set 1) with the charges.
struct PhaseStructure {
  i64 nsub = 0;
  i64 counts[kMaxSublattices] = {};
  // Species, fractions and charges run through the sublattices in order: with counts 2 and 3 the
  // second sublattice holds offsets 2 to 4.
  std::vector<i64> species = std::vector<i64>(kMaxConstituents, 0);
  std::vector<double> fractions = std::vector<double>(kMaxConstituents, 0.0);
  std::vector<double> charges = std::vector<double>(kMaxConstituents, 0.0);
  double sites[kMaxSublattices] = {};
  double sums[3] = {};

  bool load(i64 phase, Ws w) {
    i64 set = 1;
    gsphq(phase, set, nsub, counts, species.data(), fractions.data(), sites, charges.data(), sums,
          w);
    return !error_pending();
  }
  i64 total() const {
    i64 c = 0;
    for (i64 s = 0; s < nsub; ++s) c += counts[s];
    return c;
  }
};

// One solve: x from M and b; false when dgelsd fails or x is no solution.
bool solve(const RealMatrix& m, const std::vector<double>& b, std::vector<double>& z) {
  i64 rank = 0;
  i64 info = 0;
  run_dgelsd(m, b, z, rank, info);
  return info == 0 && is_solution(m, z, b, kTolerance);
}

// A constituent to remove, named before any is removed.
struct Removal {
  std::string phase;
  i64 sublattice = 0;
  i64 species = 0;
  std::string name;
};

}  // namespace

namespace tdb_settings {
bool is_suspend_zero_site_fraction_constituents() { return suspend_setting; }
void set_suspend_zero_site_fraction_constituents(bool suspend) { suspend_setting = suspend; }
}  // namespace tdb_settings

void suspend_zero_site_fraction_constituents_at_phase(i64 phase_record, Ws w) {
  suspend_zero_site_fraction_constituents_in_phase_in_rez(w[phase_record + phw::kIndex], w);
}

void suspend_zero_site_fraction_constituents_in_phase_in_rez(i64 phase, Ws w) {
  if (!tdb_settings::is_suspend_zero_site_fraction_constituents()) return;
  if (!phase_may_be_charged(phase, w) || !is_entered(phase, w)) return;
  RealMatrix a;
  build_augmented_constraint_rez(phase, a, w);
  if (error_pending()) {
    reserr();
    return;
  }
  // No rows means that a sublattice has no constituent; a failed load has already left through the
  // error branch.
  if (a.rows == 0) return;
  const i64 c = a.cols - 1;
  // Columns are stored one after another, so the first rows * c values are the coefficients and
  // the rest is the right-hand side: 1 for each sublattice, 0 for the charge.
  RealMatrix m{a.rows, c, std::vector<double>(a.a.begin(), a.a.begin() + a.rows * c)};
  std::vector<double> b(a.a.begin() + a.rows * c, a.a.end());
  std::vector<double> x;
  i64 rank = 0;
  i64 info = 0;
  run_dgelsd(m, b, x, rank, info);
  if (info != 0) {
    reserr();
    return;
  }
  std::vector<double> z;
  bool probed = false;
  for (i64 j = 1; j <= c; ++j) {
    // Only constituents below the probe value in the minimum-norm solution are tested. With one
    // sublattice holding a species of charge 2 and a neutral one, that solution is (0, 1): the
    // first is probed, 1e-4 breaks the charge balance, 0 is accepted, and the species is removed
    // further down.
    if (!(x[static_cast<std::size_t>(j - 1)] < kProbe)) continue;
    probed = true;
    // The new row stays for the later probes, so each solution must also honour the values fixed
    // before it. The matrix and the right-hand side have to grow together.
    reallocate_matrix(m, 1, 0);
    for (i64 k = 1; k <= c; ++k) m(m.rows, k) = k == j ? 1.0 : 0.0;
    reallocate_vector(b, 1);
    b.back() = kProbe;
    if (solve(m, b, z)) continue;
    // The constituent cannot take the probe value: is it forced to zero?
    b.back() = 0.0;
    if (solve(m, b, z)) continue;
    // Neither value fits, so the phase is left as it was; nothing has been removed at this point.
    reserr();
    return;
  }
  // Without a probe z is still empty, and the loop below would index into it.
  if (!probed) return;

  std::vector<Removal> removals;
  std::string phase_name(24, ' ');
  gsphb(phase_name, phase, w);
  // The numbers j belong to the phase before any removal: once constituent 2 is deleted, the
  // former 3 would be counted as 2. An error here leaves with the phase unchanged.
  for (i64 j = 1; j <= c; ++j) {
    if (!(z[static_cast<std::size_t>(j - 1)] < kZero)) continue;
    Removal r;
    r.phase = phase_name;
    r.name = std::string(24, ' ');
    constituent_name_rez(phase, j, r.sublattice, r.name, w);
    if (error_pending()) return;
    gsspa(trim_blanks(r.name), r.species, w);
    if (error_pending()) return;
    removals.push_back(r);
  }
  for (const Removal& r : removals) {
    tdb_reject_constituent(r.phase, r.sublattice, r.name);
    // A phase entered without a database has nothing to mark in the
    // database tables; that must not stop its entry.
    if (error_pending() && same_text(fel2.name, "TDBR_C")) reserr();
    // The species index identifies the record, not its position, so earlier deletions do not
    // disturb later ones.
    rez_delete_constituent(phase, r.sublattice, r.species, w);
    if (error_pending()) return;
  }
}

// dgelsd overwrites the matrix and the right-hand side, hence the copies. x is filled even when
// info is not 0, so a caller must test info before using it.
void run_dgelsd(const RealMatrix& a, const std::vector<double>& b, std::vector<double>& x,
                i64& rank, i64& info, double rcond) {
  const int m = static_cast<int>(a.rows);
  const int n = static_cast<int>(a.cols);
  // The right-hand side array also returns the solution, so it needs room for the larger of m and
  // n.
  const int ldb = std::max({m, n, 1});
  const int nrhs = 1;
  const int lda = std::max(m, 1);
  std::vector<double> copy = a.a;
  std::vector<double> rhs(static_cast<std::size_t>(ldb), 0.0);
  std::copy(b.begin(), b.begin() + std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(b.size()), ldb),
            rhs.begin());
  std::vector<double> s(static_cast<std::size_t>(std::max(std::min(m, n), 1)), 0.0);
  int r = 0;
  int status = 0;
  double query = 0.0;
  int iquery = 0;
  // A length of -1 makes the first call return only the workspace sizes; the second call does the
  // solving.
  int lwork = -1;
  dgelsd_(&m, &n, &nrhs, copy.data(), &lda, rhs.data(), &ldb, s.data(), &rcond, &r, &query,
          &lwork, &iquery, &status);
  if (status == 0) {
    lwork = std::max(1, static_cast<int>(query));
    std::vector<double> work(static_cast<std::size_t>(lwork), 0.0);
    std::vector<int> iwork(static_cast<std::size_t>(std::max(1, iquery)), 0);
    dgelsd_(&m, &n, &nrhs, copy.data(), &lda, rhs.data(), &ldb, s.data(), &rcond, &r,
            work.data(), &lwork, iwork.data(), &status);
  }
  x.assign(rhs.begin(), rhs.begin() + n);
  rank = r;
  info = status;
}

bool is_solution(const RealMatrix& a, const std::vector<double>& z, const std::vector<double>& b,
                 double tol) {
  for (i64 i = 1; i <= a.rows; ++i) {
    double r = -b[static_cast<std::size_t>(i - 1)];
    for (i64 j = 1; j <= a.cols; ++j) r += a(i, j) * z[static_cast<std::size_t>(j - 1)];
    // Written as a negated comparison so that a NaN residual is refused too.
    if (!(std::fabs(r) <= tol)) return false;
  }
  for (const double v : z) {
    if (v > 1.0 + tol || v < -tol) return false;
  }
  return true;
}

void reallocate_vector(std::vector<double>& v, i64 n) {
  v.resize(v.size() + static_cast<std::size_t>(std::max<i64>(n, 0)), 0.0);
}

void reallocate_matrix(RealMatrix& m, i64 rows, i64 cols) {
  // The row count is the stride between columns, so added rows move the old elements: entry (1, 2)
  // lies at offset 2 with two rows and at offset 3 with three.
  RealMatrix grown{m.rows + rows, m.cols + cols, {}};
  grown.a.assign(static_cast<std::size_t>(grown.rows * grown.cols), 0.0);
  for (i64 j = 1; j <= m.cols; ++j) {
    for (i64 i = 1; i <= m.rows; ++i) grown(i, j) = m(i, j);
  }
  m = std::move(grown);
}

void build_augmented_constraint_rez(i64 phase, RealMatrix& a, Ws w) {
  // Emptied first, so that each early return hands back a 0 x 0 matrix.
  a = RealMatrix{};
  PhaseStructure p;
  if (!p.load(phase, w)) return;
  for (i64 s = 0; s < p.nsub; ++s) {
    if (p.counts[s] == 0) return;
  }
  const i64 c = p.total();
  // One row a sublattice and a last one for the charge; the extra column is the right-hand side.
  // Two sublattices with 2 and 1 constituents give a 3 x 4 matrix.
  a.rows = p.nsub + 1;
  a.cols = c + 1;
  a.a.assign(static_cast<std::size_t>(a.rows * a.cols), 0.0);
  i64 j = 0;
  for (i64 s = 1; s <= p.nsub; ++s) {
    a(s, c + 1) = 1.0;
    for (i64 k = 0; k < p.counts[s - 1]; ++k) {
      ++j;
      a(s, j) = 1.0;
      a(p.nsub + 1, j) = p.charges[static_cast<std::size_t>(j - 1)] * p.sites[s - 1];
    }
  }
}

void constituent_name_rez(i64 phase, i64 k, i64& sublattice, std::string& name, Ws w) {
  PhaseStructure p;
  if (!p.load(phase, w)) return;
  sublattice = 0;
  i64 end = 0;
  for (i64 s = 1; s <= p.nsub; ++s) {
    // With counts 2 and 3, k = 4 passes the first end, 2, and stops at the second, 5, in
    // sublattice 2. k must lie between 1 and the total count.
    end += p.counts[s - 1];
    if (k <= end) {
      sublattice = s;
      break;
    }
  }
  gsspb(name, p.species[static_cast<std::size_t>(k - 1)], w);
}

void rez_delete_constituent(i64 phase, i64 sublattice, i64 species, Ws w) {
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, w);
  if (error_pending()) return;
  const i64 sub = w[rec + phw::kSublattices];
  if (sublattice < 1 || sublattice > w[sub]) return;
  i64 link = sub + sublw::first_constituent(sublattice);  // the word that points at the record
  // Walked with the word that points at each record, to unlink the one found.
  for (i64 con = w[link]; con > 0; link = con, con = w[con]) {
    // The constituent points at a species record, which holds the index to compare. A species that
    // is not in the list changes nothing and sets no error.
    if (w[w[con + conw::kSpecies] + speciesw::kIndex] != species) continue;
    w[link] = w[con];
    // The record length grows with the number of composition sets. It is released only after the
    // unlinking, so the list does not lead to released words.
    wrels(con, 4 + w[rec + phw::kSets], w);
    if (!error_pending()) w[sub + sublw::constituent_count(sublattice)] -= 1;
    return;
  }
}

void tdb_reject_constituent(std::string_view phase, i64 sublattice, std::string_view constituent) {
  const std::string name = to_upper(fixed_width(phase, 25));
  const i64 k = ncompf(name, tdbnm3.data(), tdbiii.phases, kTdbNameWidth);
  if (k == 0) {
    st2err(2000, "TDBR_C", "NO SUCH PHASE " + name);
    return;
  }
  if (k < 0) {
    st2err(2000, "TDBR_C", "PHASE NAME NOT UNIQUE " + name);
    return;
  }
  const i64 species = ncompf(to_upper(constituent), tdbnm2.data(), tdbiii.species, kTdbNameWidth);
  if (species <= 0) {
    st2err(2000, "TDBR_C", "NO SUCH SPECIES");
    return;
  }
  const i64 rec = std::abs(tdbpk1.phase(k));
  if (rec == 0 || sublattice < 1 || sublattice > tdbwrk[rec + tdbphase::kSublattices]) return;
  i64& pointer = tdbwrk[rec + tdbphase::list_word(sublattice)];
  // The signs of the list pointer and of its entries carry marks, so the magnitude is the address.
  const i64 list = std::abs(pointer);
  if (list == 0) return;
  for (i64 j = 1; j <= tdbwrk[list]; ++j) {
    i64 entry = tdbwrk[list + j];
    if (kspabs(entry) != species) continue;
    // Taking the magnitude before negating keeps an already rejected entry negative, so a second
    // rejection does not undo the first.
    tdbwrk[list + j] = -std::abs(tdbwrk[list + j]);
    pointer = -list;
    if (is_console()) {
      std::string line = std::string(trim_blanks(tdbnm2[species])) + " IN " +
                         std::string(trim_blanks(tdbnm3[k])) + " SUBLATTICE " + fmt_i(sublattice, 3) +
                         " REJECTED";
      if (line.size() > 80) line.resize(80);
      log_string(line);
    }
    return;
  }
}

bool is_entered(i64 phase, Ws w) {
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, w);
  // An error of the look-up gives false and stays set for the caller.
  if (error_pending() || rec <= 0) return false;
  return !testb(phase_bit::kSuspended, w.at(rec + phw::kBits));
}

i64 phase_index_from_loc(i64 record, Ws w) { return w[record + 2]; }
i64 get_number_site_fractions(i64 record, Ws w) { return w[record + 6]; }

void log_string(std::string_view text) {
  logtofileandfirelogevent(output_unit(), std::string(text));
}

}  // namespace vn
