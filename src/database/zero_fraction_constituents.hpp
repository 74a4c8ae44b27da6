// Suspension of the constituents whose site fraction must be zero for a
// phase to be electrically neutral, asked for by the data model when the
// constituents of a phase have been entered. The constituents are found by
// least squares over the site and charge balances, deleted from the REZ
// phase and rejected in the database tables.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/types.hpp"

namespace vn {

namespace tdb_settings {
// Whether zero-fraction constituents of charged phases are suspended
// (initially true).
bool is_suspend_zero_site_fraction_constituents();
void set_suspend_zero_site_fraction_constituents(bool suspend);
}  // namespace tdb_settings

// A real matrix held column by column (rows x cols).
struct RealMatrix {
  i64 rows = 0;
  i64 cols = 0;
  std::vector<double> a;
  double& operator()(i64 i, i64 j) { return a[static_cast<std::size_t>((j - 1) * rows + (i - 1))]; }
  double operator()(i64 i, i64 j) const {
    return a[static_cast<std::size_t>((j - 1) * rows + (i - 1))];
  }
};

// Phase index. Errors of the least squares are cleared; errors of the
// deletion stay set.
void suspend_zero_site_fraction_constituents_in_phase_in_rez(i64 phase, Ws w);
// The same for the phase of a phase record pointer: the entry that the
// data model reaches when a phase has been entered.
void suspend_zero_site_fraction_constituents_at_phase(i64 phase_record, Ws w);

// Minimum-norm solution of min ||A x - b|| (one right-hand side); x gets
// A's column count of values. Singular values below rcond times the
// largest count as zero (a negative rcond: below the machine precision).
void run_dgelsd(const RealMatrix& a, const std::vector<double>& b, std::vector<double>& x,
                i64& rank, i64& info, double rcond = 1e-10);
// True when |A z - b| <= tol everywhere and -tol <= z <= 1 + tol.
bool is_solution(const RealMatrix& a, const std::vector<double>& z, const std::vector<double>& b,
                 double tol);
// Grow by n elements / by rows and columns, old elements kept in place.
void reallocate_vector(std::vector<double>& v, i64 n);
void reallocate_matrix(RealMatrix& m, i64 rows, i64 cols);

// The site balances and the charge balance of the phase as an augmented
// matrix; left empty (0 x 0) when some sublattice has no constituent.
void build_augmented_constraint_rez(i64 phase, RealMatrix& a, Ws w);
// Sublattice and species name of the k-th constituent of the phase.
void constituent_name_rez(i64 phase, i64 k, i64& sublattice, std::string& name, Ws w);
// Unlinks the constituent of that species from the sublattice and releases
// its record.
void rez_delete_constituent(i64 phase, i64 sublattice, i64 species, Ws w);
// Rejects the constituent in the database tables (error 2000, "TDBR_C").
void tdb_reject_constituent(std::string_view phase, i64 sublattice, std::string_view constituent);
// The phase exists and is not suspended.
bool is_entered(i64 phase, Ws w);
// Words 2 and 6 of a ROVA-3 phase record.
i64 phase_index_from_loc(i64 record, Ws w);
i64 get_number_site_fractions(i64 record, Ws w);
// Writes the text as a message line on the output unit.
void log_string(std::string_view text);

}  // namespace vn
