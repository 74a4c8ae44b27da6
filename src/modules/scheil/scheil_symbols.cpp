#include "modules/scheil/scheil_symbols.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <set>

#include "modules/scheil/scheil_support_modules.hpp"
#include "support/support.hpp"
#include "zuvo/console/symbol_entry.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/scheil_vocabulary.hpp"

namespace vn {

namespace {

constexpr std::size_t kSymbolLine = 512;
constexpr i64 kRealDigits = 8;
// ENTER_SYMBOL's modes: put on the list of symbols to evaluate without
// evaluating now, or evaluate now (tables).
constexpr i64 kListed = 2;
constexpr i64 kEvaluated = 0;

std::string real_text(double value) {
  std::string text(40, ' ');
  i64 pos = 1;
  qrealw(0, value, kRealDigits, text, pos);
  std::string_view t = trim_blanks(text);
  t.remove_prefix(std::min(t.size(), t.find_first_not_of(' ')));
  return std::string(t);
}

// Names joined with a separator.
std::string joined(const std::vector<std::string>& names, std::string_view separator) {
  std::string out;
  for (const std::string& n : names) {
    if (!out.empty()) out += separator;
    out += n;
  }
  return out;
}

// The names one definition run has entered so far.
using EnteredNames = std::set<std::string, std::less<>>;

// A symbol that an earlier run left in the workspace under a name this run
// is about to enter: unlinked, with the current equilibrium's entries that
// evaluate it, so that the new definition is not refused as a constant,
// function or table already entered.
void forget_earlier_symbol(std::string_view name, Ws w) {
  const i64 s = std::abs(iqcons(name, w));
  if (s == 0) return;
  qdlsym(name, w);
  const i64 eq = w[r3h::kCurrent];
  if (eq <= 0) return;
  for (i64 link = eq + eqw::kEvaluations; w[link] > 0;) {
    const i64 e = w[link];
    if (w[e + evw::kSymbol] == s) {
      w[link] = w[e];
    } else {
      link = e;
    }
  }
}

// One definition handed to ENTER_SYMBOL; false (the error reported once
// and left set) when it is refused. The first definition of a name in a
// run replaces a symbol of that name from an earlier run; later ones in the
// same run redefine the run's own variable, as the definitions intend.
bool enter(std::string_view text, i64 mode, EnteredNames& entered, Ws w, Ws g, bool tested = true) {
  const std::size_t equals = text.find('=');
  const std::size_t blank = text.find_last_of(' ', equals);
  if (equals != std::string_view::npos && blank != std::string_view::npos) {
    const std::string_view name = text.substr(blank + 1, equals - blank - 1);
    if (entered.insert(std::string(name)).second) forget_earlier_symbol(name, w);
  }
  std::string line = fixed_width(text, std::max(kSymbolLine, text.size() + 1));
  i64 pos = 0;
  qbensy(line, pos, mode, w, g);
  if (!tested || !error_pending()) return true;
  i64 code = 0;
  sg1err(code);
  return false;
}

}  // namespace

void scheil_define_symbols(i64 liquid, const std::vector<i64>& phases,
                           const std::vector<i64>& sets, const std::vector<std::string>& components,
                           double hm0, double hw0, double tm0, double b0,
                           const std::vector<double>& n0, bool omit_distribution, Ws w, Ws g) {
  const i64 gas = scheil_gas::get_gas_phase_index();
  EnteredNames entered;
  const std::size_t records = std::min(phases.size(), sets.size());
  enum class Kind { liquid, gas, solid };
  std::vector<Kind> kinds(records);
  std::vector<std::string> names(records);
  for (std::size_t r = 0; r < records; ++r) {
    kinds[r] = phases[r] == liquid ? Kind::liquid : phases[r] == gas ? Kind::gas : Kind::solid;
    names[r] = scheil_phase_name(phases[r], sets[r], w, g);
    if (error_pending()) {
      i64 code = 0;
      sg1err(code);
      return;
    }
  }
  // The sum of a quantity over the records of one kind: "NP(A)+NP(B)".
  const auto sum = [&](Kind kind, std::string_view quantity) {
    std::vector<std::string> terms;
    for (std::size_t r = 0; r < records; ++r) {
      if (kinds[r] == kind) terms.push_back(concat({quantity, "(", names[r], ")"}));
    }
    return joined(terms, "+");
  };
  const auto var = [&](std::string_view name, std::string_view definition) {
    return enter(concat({" VAR ", name, "=", definition, ";!"}), kListed, entered, w, g);
  };
  const auto func = [&](std::string_view name, std::string_view definition) {
    return enter(concat({" FUNC ", name, "=", definition, ";!"}), kListed, entered, w, g);
  };
  const auto table = [&](std::string_view name, const std::vector<std::string>& columns) {
    // A table without columns is refused by ENTER_SYMBOL: left out.
    if (columns.empty()) return true;
    return enter(concat({" TAB ", name, "=", joined(columns, ","), ";!"}), kEvaluated, entered, w, g);
  };

  // 1. Starting values.
  const std::pair<std::string_view, double> starts_at[] = {
      {"HM0", hm0}, {"HW0", hw0}, {"TM0", tm0}, {"B0", b0}};
  for (const auto& [name, value] : starts_at) {
    if (!enter(concat({" CONST ", name, "=", real_text(value)}), kListed, entered, w, g)) return;
  }
  for (std::size_t c = 0; c < components.size(); ++c) {
    const double value = c < n0.size() ? n0[c] : 0.0;
    if (!enter(concat({" CONST N0", components[c], "=", real_text(value)}), kListed, entered, w, g)) return;
  }
  // 2.-4. Placeholders of the averaged heat capacity and expansion; the
  // liquid and gas fractions.
  if (!func("BCP", "") || !func("BT", "")) return;
  const std::string liquid_np = sum(Kind::liquid, "NP");
  const std::string liquid_bp = sum(Kind::liquid, "BP");
  if (!liquid_np.empty()) {
    if (!var("NL", liquid_np) || !func("FNL", liquid_np) ||
        !func("BL", concat({"(", liquid_bp, ")/B0"}))) {
      return;
    }
  }
  const std::string gas_np = sum(Kind::gas, "NP");
  const std::string gas_bp = sum(Kind::gas, "BP");
  if (!func("NG", gas_np.empty() ? "0.0" : gas_np)) return;
  if (!func("BG", gas_bp.empty() ? std::string("0.0") : concat({"(", gas_bp, ")/B0"}))) return;
  // 5. Densities per phase record.
  for (std::size_t r = 0; r < records; ++r) {
    if (!func(concat({"DS", scheil_short_phase_code(phases[r], sets[r])}), "1")) return;
  }
  // 6.-8. Heat, the per-record solid fractions and properties, their
  // tables.
  if (!var("NHR", "0")) return;
  constexpr std::array<std::string_view, 7> kProperties = {"DS",  "ELR", "ELC", "THC",
                                                           "THR", "THD", "NVA"};
  std::vector<std::string> ns_columns;
  std::vector<std::string> bs_columns;
  std::array<std::vector<std::string>, kProperties.size()> property_columns;
  for (std::size_t r = 0; r < records; ++r) {
    const std::string code = scheil_phase_code(phases[r], sets[r]);
    if (kinds[r] == Kind::solid) {
      if (!var(concat({"NS", code}), "1E-30") || !var(concat({"BS", code}), "1E-30")) return;
      ns_columns.push_back(concat({"NS", code}));
      bs_columns.push_back(concat({"BS", code}));
    }
    for (std::size_t k = 0; k < kProperties.size(); ++k) {
      const std::string name = concat({kProperties[k], code});
      if (!var(name, "2")) return;
      property_columns[k].push_back(name);
    }
  }
  if (!table("NSTAB", ns_columns) || !table("BSTAB", bs_columns)) return;
  for (std::size_t k = 0; k < kProperties.size(); ++k) {
    if (!table(concat({kProperties[k], "TAB"}), property_columns[k])) return;
  }
  // 9.-11. The accumulating heat and solid fractions.
  const std::string liquid_name = scheil_phase_name(liquid, 1, w, g);
  if (error_pending()) {
    i64 code = 0;
    sg1err(code);
    return;
  }
  if (!var("NHR", concat({"NHR+NL*(HM-HM(", liquid_name, "))"}))) return;
  if (!var("NS", "1E-30")) return;
  for (std::size_t r = 0; r < records; ++r) {
    if (kinds[r] != Kind::solid) continue;
    const std::string name = concat({"NS", scheil_phase_code(phases[r], sets[r])});
    if (!var(name, concat({name, "+NP(", names[r], ")"}))) return;
  }
  const std::string solid_np = sum(Kind::solid, "NP");
  const std::string solid_bp = sum(Kind::solid, "BP");
  if (!solid_np.empty() && !var("NS", concat({"NS+", solid_np}))) return;
  if (!var("BS", "1E-30")) return;
  for (std::size_t r = 0; r < records; ++r) {
    if (kinds[r] != Kind::solid) continue;
    const std::string name = concat({"BS", scheil_phase_code(phases[r], sets[r])});
    enter(concat({" VAR ", name, "=", name, "+BP(", names[r], ")/B0;!"}), kListed, entered, w, g, false);
  }
  // 12.-13. System placeholders, the mass fraction of solid, heat tables.
  if (!enter(" FUNCTION NHV=6;!", kListed, entered, w, g) || !var("NVA", "6") || !var("THC", "1E-30") ||
      !var("ELR", "1E-30")) {
    return;
  }
  if (!solid_bp.empty() && !var("BS", concat({"BS+(", solid_bp, ")/B0"}))) return;
  if (error_pending()) {
    i64 code = 0;
    sg1err(code);
    return;
  }
  if (!var("BHR", "NHR/B0") || !func("BHV", "6") || !var("THR", "1") || !var("THD", "1") ||
      !var("ELC", "1") || !var("DS", "1E-6") || !var("CP", "") ||
      !table("LATH", {"NHV", "NHR"}) || !table("BLATH", {"BHV", "BHR"}) ||
      !var("MMG", "1e-12") || !var("DHV", "1e-12") || !var("DGV", "1e-12")) {
    return;
  }
  // 14. Gas composition.
  std::vector<std::string> xgas;
  for (std::size_t c = 0; c < components.size(); ++c) {
    const std::string name = concat({"XGAS", scheil_element_code(static_cast<i64>(c + 1))});
    if (!var(name, "1E-30")) return;
    xgas.push_back(name);
  }
  if (!table("XGASTAB", xgas)) return;
  if (omit_distribution) return;
  // 16.-18. The distribution of each component over the phase records.
  const auto distribution = [&](std::size_t r, std::size_t c) {
    return concat({"N", scheil_short_phase_code(phases[r], sets[r]),
                   scheil_element_code(static_cast<i64>(c + 1))});
  };
  for (std::size_t r = 0; r < records; ++r) {
    if (kinds[r] == Kind::liquid) continue;
    for (std::size_t c = 0; c < components.size(); ++c) {
      if (!var(distribution(r, c), "0")) return;
    }
  }
  for (std::size_t r = 0; r < records; ++r) {
    for (std::size_t c = 0; c < components.size(); ++c) {
      const std::string d = distribution(r, c);
      const std::string amount =
          concat({"N(", names[r], ",", components[c], ")/N0", components[c]});
      if (!var(d, kinds[r] == Kind::solid ? concat({d, "+", amount}) : amount)) return;
    }
  }
  for (std::size_t c = 0; c < components.size(); ++c) {
    std::vector<std::string> columns;
    for (std::size_t r = 0; r < records; ++r) columns.push_back(distribution(r, c));
    if (!table(concat({"NN", components[c]}), columns)) return;
  }
  for (std::size_t r = 0; r < records; ++r) {
    std::vector<std::string> columns;
    for (std::size_t c = 0; c < components.size(); ++c) columns.push_back(distribution(r, c));
    if (!table(concat({"NN", scheil_short_phase_code(phases[r], sets[r])}), columns)) return;
  }
}

}  // namespace vn
