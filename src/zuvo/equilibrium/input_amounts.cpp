#include "zuvo/equilibrium/input_amounts.hpp"

#include <array>
#include <cmath>

#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/component_names.hpp"
#include "zuvo/equilibrium/conditions.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/species_table.hpp"

namespace vn {

namespace {

constexpr std::size_t kQuantityLength = 70;
constexpr std::size_t kSpeciesLength = 24;
constexpr double kRemovedSum = 1.0e-10;
constexpr i64 kMolesCode = 101;
constexpr i64 kMassCode = 111;

char at(const std::string& text, i64 pos) { return text[static_cast<std::size_t>(pos - 1)]; }

// Adds to the N or B condition of one component; a sum near zero removes
// it.
void add_to_condition(i64 code, i64 component, double amount, Ws zw, Ws w) {
  const i64 indices[4] = {component, 0, 0, 0};
  const double one = 1.0;
  double present = 0.0;
  const i64 c = iqfcon(1, code, indices, &one, zw, w);
  if (c > 0 && zw[c + cnw::kStatus] != 0) present = loadr(zw[c + cnw::kValueWord], zw);
  const double sum = amount + present;
  qscond(1, code, indices, &one, sum, 0.0, std::fabs(sum) <= kRemovedSum ? -1 : 0, -1, 0, zw,
         w);
}

}  // namespace

void qbsia(std::string& line, i64& pos, i64& flag, Ws zw, Ws w) {
  // The quiet end of a failed question must not clear an earlier error.
  if (error_pending()) return;
  char letter = ' ';
  for (;;) {
    std::string quantity(kQuantityLength, ' ');
    gparc("Quantity: ", line, pos, '=', quantity, kMissingText, filhlp);
    if (error_pending()) {
      reserr();
      return;
    }
    capson(quantity);
    const char first = quantity[0];
    if (letter != ' ' && first != letter) {
      st2err(3223, "QBSIA", "MIXING \"N\" AND \"B\" ILLEGAL");
      return;
    }
    if (first != 'N' && first != 'B') {
      st2err(3222, "QBSIA", "ONLY \"N\" OR \"B\" LEGAL");
      return;
    }
    letter = first;
    const std::size_t close = quantity.find(')');
    if (quantity[1] != '(' || close == std::string::npos) {
      st2err(3224, "QBSIA", "SYNTAX ERROR");
      return;
    }
    const std::string name =
        fixed_width(std::string_view(quantity).substr(2, close - 2), kSpeciesLength);
    i64 species = 0;
    gsspa(trim_blanks(name), species, w);
    if (error_pending()) return;
    flag = 0;

    i64 n = 0;
    std::array<i64, kMaxSpeciesEntries> components{};
    std::array<double, kMaxSpeciesEntries> shares{};
    double atoms = 0.0;
    double charge = 0.0;
    qgsspz(species, n, components.data(), shares.data(), atoms, charge);
    if (letter == 'B') {
      // A species without mass (the vacancy) adds no mass to anything.
      const double mass = wspa(species, w);
      for (i64 k = 0; k < n; ++k) {
        const auto j = static_cast<std::size_t>(k);
        shares[j] = mass > 0.0 ? shares[j] * qwcma(components[j], zw, w) / mass : 0.0;
      }
    }

    double amount = 0.0;
    gparr("Amount: ", line, pos, amount, 0.0, filhlp);
    if (error_pending() || amount == 0.0) return;
    const i64 code = letter == 'N' ? kMolesCode : kMassCode;
    for (i64 k = 0; k < n; ++k) {
      const auto j = static_cast<std::size_t>(k);
      add_to_condition(code, components[j], amount * shares[j], zw, w);
      if (error_pending()) return;
    }

    i64 p = pos + 1;
    if (eolch(line, p)) return;
    pos = at(line, p) == ',' ? p : p - 1;
  }
}

}  // namespace vn
