// The amount symbols that diagrams of solidification read (NL, BL, NS, BS,
// HS, RHN, RHB, DELH, BDELH, HM0) given fixed values before stored points
// are evaluated.
#include <string>

#include "post/curve_extraction.hpp"
#include "rez/data/data.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

constexpr i64 kVariableKind = 2;
constexpr i64 kHiddenVariableKind = 102;

std::string name_of(i64 symbol, Ws w) {
  std::string name(80, ' ');
  i64 pos = 1;
  qconsw(symbol, name, pos, w);
  return std::string(trim_blanks(name));
}

bool starts(const std::string& name, std::string_view prefix) { return name.rfind(prefix, 0) == 0; }

// The first phase, in phase order, whose name holds one of the markers,
// tried marker by marker; blank when none does.
std::string liquid_phase(Ws rez) {
  const i64 count = rez[rezh::kPhaseCount];
  for (std::string_view marker : {"LIQUID", "LIQ", "MELT"}) {
    for (i64 k = 1; k <= count; ++k) {
      std::string name(24, ' ');
      gsphb(name, k, rez);
      if (error_pending()) {
        reserr();
        continue;
      }
      const std::string n(trim_blanks(name));
      if (n.find(marker) != std::string::npos) return n;
    }
  }
  return {};
}

}  // namespace

void p3zsv(Ws rova3, Ws rez) {
  const bool scheil = testb(rova3_option::kScheilResult, rova3.at(r3h::kOptions));
  if (scheil) {
    for (const i64 s : chain(rova3, rova3[r3h::kSymbols])) {
      const i64 kind = rova3[s + syw::kKind];
      if (kind != kVariableKind && kind != kHiddenVariableKind) continue;
      const std::string name = name_of(s, rova3);
      if (name.size() < 2) continue;
      double value = 0.0;
      if (starts(name, "N") || starts(name, "BS") || starts(name, "HS") || starts(name, "RHN") ||
          starts(name, "RHB"))
        value = 1e-30;
      else if (starts(name, "BL"))
        value = 1.0;
      else
        continue;
      storr(s + syw::kValue, rova3, value);
    }
    return;
  }
  const std::string liquid = liquid_phase(rez);
  if (liquid.empty()) return;
  double hm = 0.0;
  if (!error_pending()) {
    qgval(concat({"HM(", liquid, ")"}), hm, rova3, rez);
    if (error_pending()) reserr();
  }
  for (const i64 s : chain(rova3, rova3[r3h::kSymbols])) {
    if (rova3[s + syw::kKind] != kHiddenVariableKind) continue;
    const std::string name = name_of(s, rova3);
    if (name.size() < 2) continue;
    double value = 0.0;
    if (starts(name, "NS") || starts(name, "BS") || starts(name, "DELH") || starts(name, "BDELH"))
      value = 1e-30;
    else if (starts(name, "NL") || starts(name, "BL"))
      value = 1.0;
    else if (starts(name, "HM0"))
      value = hm;
    else
      continue;
    storr(s + syw::kValue, rova3, value);
  }
}

}  // namespace vn
