/*
 * Builds the interface solver's matrix in dij by one of two routes and derives two numbers from
 * its diagonal: the velocity scale s and tkdratio.ratio. qdij2 gets whole matrices from getdijda
 * and getchmob, while qdij evaluates one DC variable and reads the matrices this leaves in dcdd,
 * or fills only a diagonal for solute-only data. In both, s comes from the diffusion coefficients
 * even when mobilities are returned, except on the solute-only route, where it comes from the
 * diagonal stored. Failures are left as a pending error, so callers must test it before using dij
 * or s.
 */
#include "precipitation/core/diffusion_matrix.hpp"

#include <array>
#include <cmath>
#include <string>

#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/phase_definition.hpp"
#include "diffusion/data/species_mobility.hpp"
#include "precipitation/core/interface_solver_state.hpp"
#include "precipitation/core/kinetic_data.hpp"
#include "rez/data/elements.hpp"
#include "rez/data/species.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/equilibrium/outside_services.hpp"
#include "diffusion/data/kinetic_variable_names.hpp"
#include "diffusion/data/kinetic_variable_values.hpp"

namespace vn {

TkdratioBlock tkdratio;

namespace {

constexpr i64 kNoDiffusivity = 3401;
constexpr std::string_view kNoDiffusivityText = "FAILED TO GET DIFFUSIVITY DATA";
constexpr std::string_view kNoDataText = "No diffusivity data for the matrix phase. Stop!";

using Dinter = std::array<double, kDiffusionLead * kDiffusionLead>;

// Indices count from 1. With the leading dimension of 30, entry (2,2) lies at offset 31.
double& entry(double* dij, i64 i, i64 k) { return dij[(i - 1) + kInterfaceLead * (k - 1)]; }

// Largest |diagonal| (from 0) and smallest |diagonal| below 1 (from 1).
struct DiagonalScan {
  double largest = 0.0;
  // Starting from 1 keeps the divisor of the ratio at 1 or below: a diagonal of 2 and 4 gives 0.1
  // * 4 / 1 = 0.4, and one of 3e-14 and 5e-15 gives 0.6.
  double smallest = 1.0;
};
DiagonalScan scan_diagonal(const double* dij, i64 m) {
  DiagonalScan d;
  for (i64 k = 1; k <= m; ++k) {
    // One column and one row further at each k, hence the stride of lead + 1.
    const double a = std::abs(dij[(k - 1) * (kInterfaceLead + 1)]);
    if (a > d.largest) d.largest = a;
    if (a < d.smallest) d.smallest = a;
  }
  return d;
}

// The data routines and the solver use separate leading dimensions, so the block is moved entry by
// entry; words of dij outside m x m stay as they were.
void copy_block(const Dinter& from, i64 m, double* dij) {
  for (i64 k = 1; k <= m; ++k) {
    for (i64 i = 1; i <= m; ++i) entry(dij, i, k) = from[(i - 1) + kDiffusionLead * (k - 1)];
  }
}

// The velocity scale of a diagonal; false with the error set when the
// diagonal has no non-zero entry (the scale would be 0 and every velocity
// made from it a division by zero).
bool velocity_scale(const DiagonalScan& d, std::string_view routine, double& s) {
  if (d.largest == 0.0) {
    st2err(kNoDiffusivity, routine, kNoDiffusivityText);
    return false;
  }
  // Truncation is towards zero, so a small value is scaled up and a large one down: 3e-14 has
  // logarithm -13.5 and gives 1e-13, while 2000 gives 1000.
  s = std::pow(10.0, std::trunc(std::log10(d.largest)));
  return true;
}

std::string main2dll_name(i64 e) {
  // A number outside the table gives an empty name instead of a read past its end.
  if (e < 1 || e > kMain2dllNames) return std::string();
  return std::string(trim_blanks(main2dll.names[static_cast<std::size_t>(e - 1)]));
}

}  // namespace

// The fraction is dropped before the bit test: 1.0 and 3.0 are true, 0.5 and 2.0 false.
bool composition_form(double flag) { return (static_cast<i64>(flag) & 1) != 0; }

void qdij2(i64 phase, i64 set, i64 dependent, i64 m, const i64* independent, const double* /*x*/,
           double* dij, double multiplier, double composition_flag, double /*fixed*/, Ws rova3, Ws rez,
           double& s) {
  tkdratio.potential_form = logical_word(!composition_form(composition_flag));
  const double c = multiplier == 0.0 ? 1.0 : multiplier;
  // m must lie between 1 and kDiffusionLead, the side of the local matrix. The potential-form flag
  // has already been set when a call is refused.
  if (m < 1 || m >= kDiffusionLead + 1) {
    st2err(kNoDiffusivity, "QDIJ2", kNoDiffusivityText);
    return;
  }
  Dinter dinter{};
  getdijda(phase, set, dependent, m, independent, dinter.data(), c, rova3, rez);
  if (error_pending()) return;
  copy_block(dinter, m, dij);
  DiagonalScan d = scan_diagonal(dij, m);
  // Must precede the mobility block, which overwrites both dij and d; s has to come from the
  // diffusion coefficients.
  if (!velocity_scale(d, "QDIJ2", s)) return;
  if (tkdratio.potential_form != kFalse) {
    dinter.fill(0.0);
    getchmob(phase, set, dependent, m, independent, dinter.data(), c, rova3, rez);
    if (error_pending()) return;
    copy_block(dinter, m, dij);
    d = scan_diagonal(dij, m);
  }
  tkdratio.ratio = 0.1 * d.largest / d.smallest;
}

void qdij(i64 phase, i64 set, i64 dependent, i64 m, const i64* independent, const double* /*x*/,
          double* dij, double& multiplier, double composition_flag, double fixed, Ws rova3, Ws rez,
          double& s) {
  tkdratio.potential_form = logical_word(!composition_form(composition_flag));
  if (multiplier == 0.0) multiplier = 1.0;
  if (m < 1 || m >= kDiffusionLead + 1) {
    st2err(kNoDiffusivity, "QDIJ", kNoDiffusivityText);
    return;
  }
  i64 ldd = 0;
  if (!dfddph(phase, ldd, rez)) {
    // The host's process goes on: the caller gets the error instead.
    reserr();
    write_list(output_unit(), {kNoDataText});
    st2err(kNoDiffusivity, "QDIJ", kNoDataText);
    return;
  }
  const i64 kind = igpmod(phase, rez);
  // Set before the routes part, so it describes the phase of this call on either one.
  tkdratio.solute_only = logical_word(kind == 1 || kind == 2 || kind == 4);
  const bool composition = composition_form(composition_flag);
  // Replaces whatever error is pending with the one code and text that callers of this routine
  // see.
  const auto fail = [] {
    reserr();
    st2err(kNoDiffusivity, "QDIJ", kNoDiffusivityText);
  };
  if (tkdratio.solute_only != kFalse) {
    // Only the diagonal: tracer diffusivities (composition form) or
    // mobilities of the independent elements.
    for (i64 k = 1; k <= m; ++k) {
      for (i64 i = 1; i <= m; ++i) entry(dij, i, k) = 0.0;
      std::array<i64, indy::kWords> index{};
      index[indy::kPhase - 1] = phase;
      index[indy::kSet - 1] = set;
      i64 species = 0;
      gsspa(main2dll_name(independent[k - 1]), species, rez);
      if (error_pending()) return fail();
      index[indy::kSpecies - 1] = species;
      double value = 0.0;
      if (composition) {
        dtracd(value, index.data(), rova3, rez);
      } else {
        dmobil(value, index.data(), rova3, rez);
      }
      // Refusing a zero also keeps the smallest diagonal entry above 0 for the ratio below.
      if (error_pending() || value == 0.0) return fail();
      entry(dij, k, k) = multiplier * value;
    }
    const DiagonalScan d = scan_diagonal(dij, m);
    if (!velocity_scale(d, "QDIJ", s)) return;
    tkdratio.ratio = 0.1 * d.largest / d.smallest;
    return;
  }
  // The evaluation of one diffusion coefficient leaves the phase's
  // matrices in dcdd.
  const i64 first = dependent == 1 ? 2 : 1;
  const std::string variable =
      concat({"DC(", trim_blanks(main2dll.phase), ",", main2dll_name(first), ",", main2dll_name(first), ",",
              main2dll_name(dependent), ")"});
  i64 pos = 0;
  i64 code = 0;
  std::array<i64, 10> indices{};
  qexfnd(variable, pos, code, indices.data(), rova3, rez);
  // The value itself is not used; the evaluation is made for the matrices it leaves in dcdd.
  double value = 0.0;
  if (!error_pending()) qexcal(code, indices.data(), value, rova3, rez);
  if (error_pending()) return fail();
  for (i64 k = 1; k <= m; ++k) {
    for (i64 i = 1; i <= m; ++i) {
      // A reference, so a fixed coefficient is also written into dcdd itself. The multiplier is
      // applied only to the copy in dij.
      double& d = dcdd_at(dcddw::kFlux, independent[i - 1], independent[k - 1]);
      if (fixed != 0.0) d = fixed;
      entry(dij, i, k) = multiplier * d;
    }
  }
  const DiagonalScan d = scan_diagonal(dij, m);
  if (!velocity_scale(d, "QDIJ", s)) return;
  if (composition) {
    tkdratio.ratio = 0.1 * d.largest / d.smallest;
    return;
  }
  for (i64 k = 1; k <= m; ++k) {
    for (i64 i = 1; i <= m; ++i) {
      const double v = dcdd_at(dcddw::kLMatrix, independent[i - 1], independent[k - 1]);
      // Any zero is refused here, off the diagonal too, whereas the diffusion matrix above needs
      // only one non-zero diagonal entry.
      if (v == 0.0) return fail();
      entry(dij, i, k) = multiplier * v;
    }
  }
  const DiagonalScan l = scan_diagonal(dij, m);
  tkdratio.ratio = 0.1 * l.largest / l.smallest;
}

void pjac() {}

}  // namespace vn
