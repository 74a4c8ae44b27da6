// The central-atom model: preparing a one-sublattice oxide phase for it and
// its contribution to the Gibbs energy engine's result arrays.

#include "rez/gibbs/central_atom_model.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "rez/data/data.hpp"
#include "rez/data/packed_index.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"

namespace vn {

CamttBlock camtt;

namespace {

// The oxides the model accepts; position + 1 is the model constituent
// number.
constexpr std::array<std::string_view, kCentralAtomOxides> kOxides = {
    "SIO2", "TIO2", "TI2O3", "CR2O3", "AL2O3", "FE2O3", "CRO", "FEO", "MNO", "MGO", "CAO"};

constexpr std::size_t kSpeciesNameLength = 24;
// Second derivatives have room for the pairs of this many constituents.
constexpr i64 kMaxPairConstituents = 200;
// Fractions below this are taken at this value, so that the logarithm and
// the second derivative stay finite for a constituent that is absent.
constexpr double kSmallestFraction = 1.0e-30;

// Model constituent number of a species name (24 characters), 0 when the
// model does not know it.
i64 oxide_number(std::string_view name) {
  for (std::size_t i = 0; i < kOxides.size(); ++i) {
    if (name == fixed_width(kOxides[i], kSpeciesNameLength)) return static_cast<i64>(i) + 1;
  }
  return 0;
}

}  // namespace

void gscmc(i64 code, i64 rec, Ws w) {
  if (code != kCentralAtomModelCode) return;
  const i64 sub = w[rec + phw::kSublattices];
  if (w[sub] != 1) {
    st2err(7001, "GSXMC", "Only substitutional sites in external phase");
    return;
  }
  for (i64 k = 1; k <= camtt.model_constituent.size(); ++k) camtt.model_constituent[k] = 0;
  i64 k = 0;
  for (const i64 con : chain(w, w[sub + sublw::first_constituent(1)])) {
    const i64 number = oxide_number(loadc(kSpeciesNameLength, w.at(w[con + conw::kSpecies])));
    // The model's list has 11 names and a species occurs once in a list,
    // so a phase with more constituents than camtt holds has an unknown one.
    if (number == 0 || k == camtt.model_constituent.size()) {
      st2err(7002, "GSXMC", "Unkown constituent for CAM model");
      return;
    }
    camtt.model_constituent[++k] = number;
  }
  clrb(1, w.at(rec + phw::kBits));
  setb(kCentralAtomBit, w.at(rec + phw::kBits));
}

void gsxmc(i64 rec, i64 set, const GzfastBlock& fast, Ws w) {
  double tp[2] = {0.0, 0.0};
  gettp(tp, w);
  const double t = tp[0];
  const i64 sub = w[rec + phw::kSublattices];
  if (w[sub] != 1) {
    st2err(7001, "GSXMC", "Too many sublattices in external phase");
    return;
  }
  if (set < 1) set = 1;
  if (set > w[rec + phw::kSets]) {
    st2err(1110, "GSXMC", "ILLEGAL COMPOSITION SET NUMBER");
    return;
  }
  // The constituents in the engine's numbering: list order, suspended
  // species left out.
  i64 n = 0;
  for (const i64 con : chain(w, w[sub + sublw::first_constituent(1)])) {
    if (constitution::listed(w, con)) ++n;
  }
  if (n > kMaxPairConstituents) {
    st2err(1142, "GSXMC", "TOO MANY CONSTITUENTS");
    return;
  }

  const bool values_only = is_true(fast.values_only);
  const bool set_up = testb(kCentralAtomBit, w.at(rec + phw::kBits));
  // Slot 1 holds G and its derivatives divided by R*T. With
  // G = R*T * sum(y ln y):
  //   G/RT = sum(y ln y),  (dG/dT)/RT = sum(y ln y)/T,  d2G/dT2 = 0,
  //   (dG/dy_i)/RT = 1 + ln y_i,  (d2G/dy_i dT)/RT = (1 + ln y_i)/T,
  //   (d2G/dy_i dy_j)/RT = 1/y_i for i = j, 0 otherwise.
  double total = 0.0;
  i64 k = 0;
  for (const i64 con : chain(w, w[sub + sublw::first_constituent(1)])) {
    if (!constitution::listed(w, con)) continue;
    ++k;
    double dy = 0.0;
    double d2y = 0.0;
    if (set_up) {
      const double y = std::max(constitution::fraction(w, con, set), kSmallestFraction);
      const double ln_y = std::log(y);
      total += y * ln_y;
      dy = 1.0 + ln_y;
      d2y = 1.0 / y;
    }
    if (set_up && values_only) continue;
    gsq1(k, 1, 1) = dy;
    gsq1(k, 1, 2) = dy / t;
    gsq1(k, 1, 3) = 0.0;
    if (values_only) continue;
    for (i64 i = 1; i < k; ++i) gsq2(iqind(i, k), 1) = 0.0;
    gsq2(iqind(k, k), 1) = d2y;
  }
  gsq0(1, 1) = total;
  gsq0(1, 2) = total / t;
  for (i64 d = 3; d <= 6; ++d) gsq0(1, d) = 0.0;
}

}  // namespace vn
