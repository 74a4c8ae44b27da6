/*
 * Turns component fractions into element fractions, and supplies the component mole fractions of
 * the current result. For the conversion rc2a walks the component list through
 * each_component_stoichiometry, adds up the share of each element and normalises the sums. It
 * writes to x only after its checks have passed, so after an error x still holds the component
 * fractions.
 */
#include "zuvo/global/component_element_fractions.hpp"

#include <array>
#include <string>

#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global_minimiser_glue.hpp"

namespace vn {

namespace {

// State-variable code of the mole fraction of a component.
constexpr i64 kCodeX = 102;

void conversion_failed() {
  st2err(2141, "QMJBSV2", "Problem converting component to atomic fractions");
}

}  // namespace

i64 indexed_elements(Ws g) {
  i64 n = nelnova(g);
  if (n < 1 || error_pending()) return n;
  std::string name(2, ' ');
  gselb(name, n, g);
  if (error_pending()) {
    // The look-up serves only as a test of the highest index, so its error is cleared, unlike one
    // from nelnova.
    reserr();
    --n;
  }
  return n;
}

void iselementsuspended(i64& flag, i64 element, Ws w) {
  flag = kFalse;
  const i64 eq = iqpreq(w);
  if (eq <= 0) return;
  for (const i64 c : chain(w, w[eq + eqw::kComponents])) {
    if (w[c + cmw::kElement] == element) {
      flag = logical_word(w[c + cmw::kStatus] == 0);
      return;
    }
  }
}

void qbzmbv2(i64& ne, double* x, Ws w, Ws g) {
  ne = indexed_elements(g);
  for (i64 i = 1; i <= ne; ++i) {
    const i64 indices[4] = {i, 0, 0, 0};
    qvacal(0, kCodeX, indices, x[i - 1], w, g);
  }
}

i64 each_component_stoichiometry(
    const std::function<bool(i64, i64, const i64*, const double*)>& visit, Ws w, Ws g) {
  i64 count = 0;
  for (const i64 r : chain(w, w[r3h::kComponentDefinitions])) {
    const i64 c = w[r + cdw::kElement];
    if (c < 1) continue;
    // A component beyond the elements that the fractions hold (a damaged
    // workspace read from a file) cannot be converted.
    if (c > kGlobalMaxElements) {
      conversion_failed();
      return -1;
    }
    // Entries numbered below 1 were passed over above and don't count, which matters to the
    // comparison with the component count in rc2a.
    ++count;
    i64 n = 0;
    std::array<i64, kMaxSpeciesElements> elements{};
    std::array<double, kMaxSpeciesElements> factors{};
    double atoms = 0.0;
    double charge = 0.0;
    gssps(w[r + cdw::kSpecies], n, elements.data(), factors.data(), atoms, charge, g);
    // A visitor that stops for a reason of its own must set the error itself, as rc2a does; the
    // caller sees only -1.
    if (error_pending() || !visit(c, n, elements.data(), factors.data())) return -1;
  }
  return count;
}

void rc2a(double* x, Ws w, Ws g) {
  std::array<double, kGlobalMaxElements> sums{};
  const i64 count = each_component_stoichiometry(
      [&](i64 c, i64 n, const i64* elements, const double* factors) {
        for (i64 k = 0; k < n; ++k) {
          const i64 e = elements[k];
          if (e < 1 || e > kGlobalMaxElements) {
            conversion_failed();
            return false;
          }
          sums[static_cast<std::size_t>(e - 1)] += x[c - 1] * factors[k];
        }
        return true;
      },
      w, g);
  if (count < 0) return;
  const i64 nc = w[r3h::kComponentCount];
  if (count != nc) {
    st2err(2141, "QMJBSV2", "Number of components inconsistent");
    return;
  }
  // Keeps the loops below inside sums.
  if (nc > kGlobalMaxElements) return conversion_failed();
  double s = 0.0;
  for (i64 e = 0; e < nc; ++e) s += sums[static_cast<std::size_t>(e)];
  // Fractions that sum to 1 over species of positive stoichiometry never
  // give 0; anything else cannot be normalised.
  if (!(s > 0.0)) return conversion_failed();
  // Take x = 0.6, 0.4, the first component holding 2 of element 1 and 3 of element 2, the second 1
  // of element 2. The sums are 1.2 and 2.2, s is 3.4, and x becomes 0.353, 0.647.
  for (i64 e = 0; e < nc; ++e) x[e] = sums[static_cast<std::size_t>(e)] / s;
}

}  // namespace vn
