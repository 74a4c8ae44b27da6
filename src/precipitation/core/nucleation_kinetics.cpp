/*
 * Computes nucleation quantities for the classes of one time record and hands them back through
 * the caller's per-class arrays. Matrix diffusivities and mobilities are fetched before the walk;
 * the class states are then followed with a counter j that indexes those arrays. For each class
 * with a driving force, the working parameters feed crisph, whose radius and barrier combine with
 * the composition differences into attachment, incubation time and rate. The kinetic factor or the
 * mobility and diffusion matrices are left in the class record on the way. A failure returns at
 * once, so entries of classes not reached keep what they held on entry.
 */
#include "precipitation/core/nucleation_kinetics.hpp"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "diffusion/data/diffusion_data_lookup.hpp"
#include "precipitation/core/critical_nucleus.hpp"
#include "precipitation/core/driving_force_helpers.hpp"
#include "precipitation/core/element_utilities.hpp"
#include "precipitation/core/equilibrium_steps.hpp"
#include "precipitation/core/kinetic_data.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/run_services.hpp"
#include "precipitation/core/single_phase_states.hpp"
#include "precipitation/core/workspace_setup.hpp"
#include "rez/data/phase_queries.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"

namespace vn {
namespace {

constexpr i64 kCodeStability = 85;
constexpr i64 kGeneralGrowth = 5;

}  // namespace

double atoms_per_cell(i64 phase, Ws rez) {
  std::string name(10, ' ');
  gsphb(name, phase, rez);
  name.resize(10, ' ');
  const std::string_view trimmed = trim_blanks(name);
  // Adding on the left keeps a name shorter than three characters out of the loop; size() - 3
  // would wrap around as an unsigned number.
  for (std::size_t i = 0; i + 3 <= trimmed.size(); ++i) {
    const std::string_view window = trimmed.substr(i, 3);
    if (window == "BCC" || window == "bcc") return 2.0;
    if (window == "FCC" || window == "fcc") return 4.0;
  }
  return 2.0;
}

namespace {

// One-based and column-major: entry (1, 2) lies kDiffusionLead places after entry (1, 1).
double& entry(std::vector<double>& m, i64 a, i64 b) {
  return m[static_cast<std::size_t>((a - 1) + kDiffusionLead * (b - 1))];
}

}  // namespace

void nucleus_parameters(i64 state, i64 j, const double* parpre, double* parmat, double* par,
                        i64 dependent, const double* conx, Ws w) {
  const StateView s(w, state);
  for (i64 col = 1; col <= kParpreColumns; ++col)
    par[col - 1] = parpre[(j - 1) + 60 * (col - 1)];
  const i64 m = ClassView(w, s[pstate::kClass])[pclass::kGrowthModel];
  // parmat is shared by the classes of a walk, so its entries 4 and 5 still hold an earlier binary
  // class's values after this return; par 6 = 0 is what tells the two cases apart.
  if (m > 0) {
    par[5] = 0.0;
    return;
  }
  const PrecipitateView p(w, s[pstate::kPrecipitate]);
  par[5] = p[pprec::kBinaryPrecipitateFraction];
  // 3 - dependent picks the other element of a binary: dependent 2 reads conx[0]. It needs
  // dependent to be 1 or 2.
  parmat[3] = conx[(3 - dependent) - 1];
  parmat[4] = p[pprec::kBinaryMatrixFraction];
}

void ratenucl(i64 root, i64 first_state, i64 matrix, i64 matrix_set, const i64* /*idpre*/,
              const i64* /*ipcs*/, double* parmat, double* parpre, i64 dependent,
              const double* cond, const double* conx, const double* xnucl, i64 elements,
              double* gch, double* gstrain, double* rate, double* rc, double* tao, double* attach,
              double /*time*/, double* zel, Ws rova3, Ws scratch, Ws rez, Ws w) {
  std::vector<double> dij(kDiffusionLead * kDiffusionLead, 0.0);
  std::vector<double> dcij(kDiffusionLead * kDiffusionLead, 0.0);
  std::vector<double> chemmob(kDiffusionLead * kDiffusionLead, 0.0);
  std::array<double, kMaxDrivingElements + 1> mjj{};
  std::array<double, kMaxDrivingElements + 1> xmjj{};
  std::array<i64, kMaxDrivingElements> interstitials{};
  i64 nz = 0;
  fnumz(root, interstitials.data(), nz, w);
  const PrecipitationConditionView c = condition_of(root, w);
  const double t = cond[0];
  const double rt = kMolarGasConstant * t;

  // Volume of a unit cell, whose cube root is the lattice parameter. With 2 atoms and 7e-6 m3/mol,
  // a3 is 2.32e-29 m3 and a is 2.85e-10 m.
  const double a3 = atoms_per_cell(matrix, rez) * parmat[2] / kNucleationAvogadro;
  const double a = std::cbrt(a3);
  const double a4 = a * a * a * a;

  if (is_true(neednple(root, w))) {
    std::array<double, kMaxSiteFractions> y{};
    for (i64 i = 1; i <= kMaxSiteFractions; ++i) y[i - 1] = c[nth(pcond::kSavedSiteFractions, i)];
    singphas(matrix, matrix_set, y.data(), dependent, cond, conx, elements, rova3, scratch, rez);
  }
  if (!error_pending())
    matrix_diffusivities(root, matrix, matrix_set, elements, dependent, dij.data(), mjj.data(),
                         true, rova3, rez, w);
  if (error_pending()) {
    swarnmes("ERROR GETDC IN RATENUCL");
    return;
  }
  const i64 n = getnsize(root, w);
  if (n < 1) return;
  const bool user_binary = c[pcond::kBinaryPrefactor] != 0.0;
  const bool initial = is_true(haveini(root, w));

  i64 j = 0;
  for (const i64 state : chain<ClassState>(w, first_state)) {
    // The count bounds the walk even if the chain is longer, since j indexes the caller's arrays.
    if (++j > n) break;
    const StateView s(w, state);
    const ClassView k(w, s[pstate::kClass]);
    const PrecipitateView p(w, s[pstate::kPrecipitate]);
    const i64 m = k[pclass::kGrowthModel];
    std::array<double, 6> par{};
    nucleus_parameters(state, j, parpre, parmat, par.data(), dependent, conx, w);
    {
      std::string name(15, ' ');
      gsphb(name, p[pprec::kPhase], rez);
    }
    if (error_pending()) {
      swarnmes("ERROR GSPHB IN RATENUCL");
      return;
    }
    // Negative gch means a driving force. Without one the class is skipped with rate and time 0,
    // while rc, zel and attach stay as they were; a run with initial distributions carries on and
    // overwrites both zeros below.
    if (gch[j - 1] >= 0.0) {
      rate[j - 1] = 0.0;
      tao[j - 1] = 0.0;
      if (!initial) {
        write_list(output_unit(), {"   No driving force, ignored. "});
        continue;
      }
    }
    double gstar = 0.0;
    crisph(parmat, par.data(), cond, gch[j - 1], 0.0, 0, gstrain[j - 1], gstar, rc[j - 1],
           zel[j - 1], k[pclass::kWettingCosine], k[pclass::kAreaFactor], k[pclass::kSurfaceFactor],
           k[pclass::kVolumeFactor], state, w);
    if (error_pending()) {
      swarnmes("ERROR CRISPH IN RATENUCL");
      return;
    }
    if (!is_true(isbinary(s[pstate::kClass], w))) {
      i64 ldd = 0;
      if (!dfddph(matrix, ldd, rez)) {
        // Without diffusion data no rate can be had: the step ends on the
        // error rather than taking the classes not reached as computed.
        st2err(3411, "RATENUCL", "No diffusivity data for the matrix phase");
        return;
      }
    }

    // Composition differences between nucleus and matrix over the
    // mobilities, and the diagonal diffusivities.
    if (!user_binary) {
      for (i64 i = 1; i <= elements; ++i) xmjj[i - 1] = conx[i - 1] * mjj[i - 1];
    }
    const bool para = is_true(isparaeq(s[pstate::kClass], w));
    double s1 = 0.0;
    double s2 = 0.0;
    if (para) {
      for (i64 i = 0; i < nz; ++i) {
        const i64 e = interstitials[static_cast<std::size_t>(i)];
        const double d = nucleus_entry(xnucl, j, e) - conx[e - 1];
        s1 += d * d / xmjj[e - 1];
      }
    } else {
      i64 independent = 0;
      for (i64 e = 1; e <= elements; ++e) {
        const double d = nucleus_entry(xnucl, j, e) - conx[e - 1];
        s1 += d * d / xmjj[e - 1];
        // The dependent element counts in s1 but has no row in dij. With three elements and
        // dependent 2, elements 1 and 3 use diagonal entries 1 and 2.
        if (e == dependent) continue;
        ++independent;
        s2 += 1.0 / (entry(dij, independent, independent) * conx[e - 1]);
      }
    }
    if (m == kGeneralGrowth) {
      const double qf = state_value(kCodeStability, matrix, matrix_set, 0, rova3, rez);
      if (!error_pending() && qf < 0.0) swarnmes("Matrix Composition in Spinodal Zone!");
      std::vector<i64> is;
      for (i64 e = 1; e <= elements; ++e) {
        if (e != dependent) is.push_back(e);
      }
      const double factor = dijmod.mobility_factor == 0.0 ? 1.0 : dijmod.mobility_factor;
      if (!error_pending())
        getchmob(matrix, matrix_set, dependent, elements - 1, is.data(), chemmob.data(), factor,
                 rova3, rez);
      if (!error_pending())
        matrix_diffusivities(root, matrix, matrix_set, elements, dependent, dcij.data(),
                             mjj.data(), false, rova3, rez, w);
      if (error_pending()) return;
      for (i64 x = 1; x < elements; ++x) {
        for (i64 y = 1; y < elements; ++y) {
          // The stored rows are `elements` long although only elements - 1 entries are filled:
          // with three elements, x = 2, y = 1 goes to offset 3 and offset 2 is not written.
          const i64 offset = elements * (x - 1) + (y - 1);
          k[nth(pclass::kMobilityMatrix, offset + 1)] = entry(chemmob, x, y);
          k[nth(pclass::kDiffusionMatrix, offset + 1)] = entry(dcij, x, y);
        }
      }
    } else {
      // Stored before the division by RT below, so the record holds the sum without its
      // temperature factor.
      k[pclass::kInverseKineticFactor] = s1;
    }
    s1 /= rt;

    const double r = rc[j - 1];
    const double z = zel[j - 1];
    const double area = k[pclass::kSurfaceFactor] * r * r * calsfact(state, w);
    const double beta2 = area / (a4 * s1);
    // Paraequilibrium classes have no diagonal sum: they take the
    // attachment through the composition difference.
    const double beta1 = para ? beta2 : area / (a4 * s2);
    const i64 option = p[pprec::kAttachmentOption];
    double beta = 0.0;
    double tau = 0.0;
    // Option 1 takes the diagonal sum and a time linear in 1/z. Option 2 has the same attachment
    // but, for two elements, a time from diffusion over the critical radius; with more elements
    // tau stays 0. Other options use the composition-difference sum and 1/z squared.
    if (option == 1) {
      beta = beta1;
      tau = 1.0 / (2.0 * z * beta1);
    } else if (option == 2) {
      beta = beta1;
      if (elements == 2) {
        const double x0 = conx[(3 - dependent) - 1];
        const double xp = p[pprec::kBinaryPrecipitateFraction];
        const double xe = p[pprec::kBinaryMatrixFraction];
        const double wl = p[pprec::kIncubationFactor];
        tau = 0.5 * r * r * (xp - xe) / (x0 - xe) / entry(dij, 1, 1) * wl * wl;
      }
    } else {
      beta = beta2;
      tau = 1.0 / (2.0 * beta2 * z * z);
    }
    tao[j - 1] = tau;
    attach[j - 1] = beta;
    // The barrier is per nucleus, hence Boltzmann's constant here where the molar s1 was divided
    // by RT.
    rate[j - 1] = beta * z * std::exp(-gstar / (kBoltzmann * t));
  }
}

}  // namespace vn
