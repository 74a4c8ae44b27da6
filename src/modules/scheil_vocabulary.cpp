#include "modules/scheil_vocabulary.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <set>

#include "modules/scheil/scheil_average_plot_data.hpp"
#include "modules/scheil/scheil_support_modules.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/console/symbol_entry.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

constexpr std::size_t kSymbolLine = 512;
constexpr std::size_t kNameCopy = 512;
constexpr std::size_t kLabelLength = 80;
constexpr i64 kRealDigits = 8;
// ENTER_SYMBOL's modes: put on the list of symbols to evaluate without
// evaluating now, or evaluate now (tables).
constexpr i64 kListed = 2;
constexpr i64 kEvaluated = 0;

std::string phase_code(i64 phase, i64 set) {
  std::string code;
  build_scheil_phase_code_string(phase, set, code);
  return code;
}

std::string element_code(i64 component) {
  std::string code;
  build_scheil_element_code_string(component, code);
  return code;
}

// The phase record's name as ROVA-3 writes it ("#n" for phases of several
// sets); empty with the error set when the writer fails.
std::string phase_name(i64 phase, i64 set, Ws w, Ws g) {
  std::string text(64, ' ');
  i64 pos = 1;
  qphasw(phase, set, text, pos, w, g);
  std::string_view name = trim_blanks(text);
  name.remove_prefix(std::min(name.size(), name.find_first_not_of(' ')));
  return std::string(name);
}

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

// Digits of a name read as an integer (1-based first and last character);
// false with the error set when they are no integer.
bool read_index(std::string_view name, std::size_t first, std::size_t last, i64& value) {
  value = 0;
  if (name.size() < first) {
    st2err(1031, "SCHEIL", "NO DIGITS IN THE NAME");
    return false;
  }
  const std::string digits(name.substr(first - 1, last - first + 1));
  i64 pos = 1;
  getint(digits, pos, value);
  return !error_pending();
}

// The phase record named by the digits of a name, written by qphasw;
// `first_set` writes composition set 1 instead of the coded one.
bool coded_phase(std::string_view name, std::size_t phase_from, std::size_t set_from,
                 std::size_t set_to, std::string& out, i64& set, Ws w, Ws g,
                 bool first_set = false) {
  i64 phase = 0;
  if (!read_index(name, phase_from, phase_from + 2, phase)) return false;
  if (!read_index(name, set_from, set_to, set)) return false;
  out = phase_name(phase, first_set ? 1 : set, w, g);
  return !error_pending();
}

bool coded_component(std::string_view name, std::size_t from, std::string& out, Ws w, Ws g) {
  i64 component = 0;
  if (!read_index(name, from, from + 1, component)) return false;
  std::string text(24, ' ');
  qgscmb(text, component, w, g);
  if (error_pending()) return false;
  out = std::string(trim_blanks(text));
  return true;
}

bool starts(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The table mark " *" into the caller's line at its position.
void mark_table(std::string& line, i64 pos) {
  const std::size_t at = static_cast<std::size_t>(std::max<i64>(pos, 0));
  if (line.size() < at + 2) line.resize(at + 2, ' ');
  line[at] = ' ';
  line[at + 1] = '*';
}

struct Family {
  std::string_view typed;   // first four characters typed
  std::string_view symbol;  // symbol prefix
  std::string_view table;
  std::string_view system_text;
  std::string_view table_text;
  std::string_view phase_text;  // "<family> of " ... then the unit
  std::string_view unit;
};
constexpr std::array<Family, 5> kFamilies = {{
    {"THCD", "THC", "THCTAB", "Thermal conductivity of System [W/(mK)]",
     "Thermal conductivity [W/(mK)]", "Thermal conductivity of ", " [W/(mK)]"},
    {"THRS", "THR", "THRTAB", "Thermal resistivity of System [mK/W]", "Thermal resistivity [mK/W]",
     "Thermal resistivity of ", " [mK/W]"},
    {"THDF", "THD", "THDTAB", "Thermal diffusivity of System [m2/s]", "Thermal diffusivity [m2/s]",
     "Thermal diffusivity of ", " [m2/s]"},
    {"ELRS", "ELR", "ELRTAB", "Electric resistivity of System [Ohmm]", "Electric resistivity [Ohmm]",
     "Electric resistivity of ", " [Ohmm]"},
    {"ELCD", "ELC", "ELCTAB", "Electric conductivity of System [S/m]", "Electric conductivity [S/m]",
     "Electric conductivity of ", " [S/m]"},
}};

struct Fraction {
  std::string_view typed;  // "NS(" ...
  std::string_view symbol;
  std::string_view table;
  std::string_view table_text;
  std::string_view before;
  std::string_view after;
};
constexpr std::array<Fraction, 5> kFractions = {{
    {"NS(", "NS", "NSTAB", "Mole fraction of phase(s)", "Mole fraction of ", ""},
    {"BS(", "BS", "BSTAB", "Mass fraction of phase(s)", "Mass fraction of ", ""},
    {"DS(", "DS", "DSTAB", "Density of phase(s) [g/cm3]", "Density of ", " [g/cm3]"},
    {"NV(", "NVA", "NVATAB", "Molar volume of phase(s) [m3/mol]", "Molar volume of ", " [m3/mol]"},
    {"VM(", "NVA", "NVATAB", "Molar volume of phase(s) [m3/mol]", "Molar volume of ", " [m3/mol]"},
}};

struct Plain {
  std::string_view typed;
  std::string_view symbol;
  std::string_view text;
  bool table;
};
constexpr std::array<Plain, 17> kPlainNames = {{
    {"BG", "BG", "Mass fraction of gas", false},
    {"BH", "BLATH", "Heat and latent heat [J/g]", true},
    {"BL", "BL", "Mass fraction of liquid", false},
    {"BS", "BS", "Mass fraction of solid", false},
    {"BT", "BT", "Apparent volumetric TEC [1/K]", false},
    {"CP", "CP", "Apparent heat capacity [J/mol/K]", false},
    {"DS", "DS", "Density [g/cm3]", false},
    {"NG", "NG", "Mole fraction of gas", false},
    {"NH", "LATH", "Heat and latent heat [J/mol]", true},
    {"NL", "NL", "Mole fraction of liquid", false},
    {"NS", "NS", "Mole fraction of solid", false},
    {"NV", "NVA", "Molar volume [m3/mol]", false},
    {"VM", "NVA", "Molar volume [m3/mol]", false},
    {"BCP", "BCP", "Apparent heat capacity [J/g/K]", false},
    {"DHV", "DHV", "Evaporation enthalpy [J/mol]", false},
    {"DGV", "DGV", "Driving force for evaporation [J/mol]", false},
    {"MMG", "MMG", "Molar mass of gas [g/mol]", false},
}};

}  // namespace

std::string scheil_short_phase_code(i64 phase, i64 set) {
  char text[48];
  std::snprintf(text, sizeof text, "%03lld%lld", static_cast<long long>(phase),
                static_cast<long long>(set));
  return text;
}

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
    names[r] = phase_name(phases[r], sets[r], w, g);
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
    const std::string code = phase_code(phases[r], sets[r]);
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
  const std::string liquid_name = phase_name(liquid, 1, w, g);
  if (error_pending()) {
    i64 code = 0;
    sg1err(code);
    return;
  }
  if (!var("NHR", concat({"NHR+NL*(HM-HM(", liquid_name, "))"}))) return;
  if (!var("NS", "1E-30")) return;
  for (std::size_t r = 0; r < records; ++r) {
    if (kinds[r] != Kind::solid) continue;
    const std::string name = concat({"NS", phase_code(phases[r], sets[r])});
    if (!var(name, concat({name, "+NP(", names[r], ")"}))) return;
  }
  const std::string solid_np = sum(Kind::solid, "NP");
  const std::string solid_bp = sum(Kind::solid, "BP");
  if (!solid_np.empty() && !var("NS", concat({"NS+", solid_np}))) return;
  if (!var("BS", "1E-30")) return;
  for (std::size_t r = 0; r < records; ++r) {
    if (kinds[r] != Kind::solid) continue;
    const std::string name = concat({"BS", phase_code(phases[r], sets[r])});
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
    const std::string name = concat({"XGAS", element_code(static_cast<i64>(c + 1))});
    if (!var(name, "1E-30")) return;
    xgas.push_back(name);
  }
  if (!table("XGASTAB", xgas)) return;
  if (omit_distribution) return;
  // 16.-18. The distribution of each component over the phase records.
  const auto distribution = [&](std::size_t r, std::size_t c) {
    return concat({"N", scheil_short_phase_code(phases[r], sets[r]),
                   element_code(static_cast<i64>(c + 1))});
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

void scheil_zero_var(Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (error_pending()) {
    reserr();
    return;
  }
  const auto zero = [&](std::string_view name) {
    const i64 s = iqcons(name, w);
    if (s > 0) storr(s + syw::kValue, w, 0.0);
    return s > 0;
  };
  i64 count = 0;
  for (i64 c = 1; c <= w[r3h::kComponentCount]; ++c) {
    std::string name(24, ' ');
    qgscmb(name, c, w, g);
    if (error_pending()) {
      reserr();
      break;
    }
    if (!starts(name, "VA")) ++count;
  }
  zero("NS");
  zero("BS");
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    const i64 phase = w[loc + zpw::kPhase];
    const i64 set = w[loc + zpw::kSet];
    const std::string code = phase_code(phase, set);
    if (zero(concat({"NS", code}))) zero(concat({"BS", code}));
    const std::string short_code = scheil_short_phase_code(phase, set);
    for (i64 c = 1; c <= count; ++c) zero(concat({"N", short_code, element_code(c)}));
  }
}

void scheil_translate_plot_variables(std::string& name, std::string& line, i64& pos,
                                     std::string& text, Ws w, Ws g) {
  copy_to_width(text, "");
  std::string_view given = trim_blanks(name);
  given.remove_prefix(std::min(given.size(), given.find_first_not_of(' ')));
  const std::string n = to_upper(given.substr(0, std::min(given.size(), kNameCopy)));
  const std::size_t open = n.find('(');
  const std::size_t close = n.find(')');
  const std::string content = open != std::string::npos && close != std::string::npos && close > open
                                  ? n.substr(open + 1, close - open - 1)
                                  : std::string();
  const std::size_t length = n.size();
  const auto answer = [&](std::string_view symbol, std::string_view axis_text, bool is_table) {
    name = std::string(symbol);
    copy_to_width(text, axis_text);
    if (is_table) mark_table(line, pos);
  };
  // The phase typed inside the parentheses: its index and set.
  const auto typed_phase = [&](std::string_view phase_text, i64& phase, i64& set) {
    qpname(phase_text, phase, set, w, g);
    return !error_pending();
  };
  const auto typed_component = [&](std::string_view component_text, i64& component) {
    qgscma(component_text, component, w, g);
    return !error_pending();
  };

  if (n == "T") {
    answer("TEMPERATURE_CELSIUS", "TEMPERATURE_CELSIUS", false);
    return;
  }
  if (length == 2 || length == 3) {
    for (const Plain& p : kPlainNames) {
      if (n == p.typed) {
        answer(p.symbol, p.text, p.table);
        return;
      }
    }
  }
  if (length > 2 && (starts(n, "W(") || starts(n, "X(") || starts(n, "Y("))) return;
  if (length < 4) return;
  for (const Fraction& f : kFractions) {
    if (!starts(n, f.typed)) continue;
    if (content == "*") {
      answer(f.table, f.table_text, true);
      return;
    }
    i64 phase = 0;
    i64 set = 0;
    if (!typed_phase(content, phase, set)) return;
    answer(concat({f.symbol, phase_code(phase, set)}), concat({f.before, content, f.after}), false);
    return;
  }
  if (length < 5 || !(starts(n, "TH") || starts(n, "EL"))) {
    if (starts(n, "NN(")) {
      const std::size_t comma = n.find(',');
      if (content.find("*,") != std::string::npos) {
        std::string component = n.substr(comma + 1);
        if (!component.empty()) component.pop_back();
        i64 index = 0;
        if (!typed_component(component, index)) return;
        answer(concat({"NN", component}), concat({"Distribution of ", component}), true);
      } else if (content.find(",*") != std::string::npos) {
        const std::string phase_text = content.substr(0, content.find(','));
        i64 phase = 0;
        i64 set = 0;
        if (!typed_phase(phase_text, phase, set)) return;
        answer(concat({"NN", scheil_short_phase_code(phase, set)}),
               concat({"Distribution in ", phase_text}), true);
      } else if (comma != std::string::npos && comma + 1 >= 7) {
        const std::string phase_text = content.substr(0, content.find(','));
        const std::string component = content.substr(content.find(',') + 1);
        i64 phase = 0;
        i64 set = 0;
        i64 index = 0;
        if (!typed_phase(phase_text, phase, set) || !typed_component(component, index)) return;
        answer(concat({"N", scheil_short_phase_code(phase, set), element_code(index)}),
               concat({"Distribution of ", component, " in ", phase_text}), false);
      }
      return;
    }
    for (const Family& f : kFamilies) {
      if (n == f.typed) {
        answer(f.symbol, f.system_text, false);
        return;
      }
    }
    if (starts(n, "XGAS(")) {
      if (content == "*") {
        answer("XGASTAB", "Composition of gas (mole fraction)", true);
        return;
      }
      i64 index = 0;
      if (!typed_component(content, index)) return;
      answer(concat({"XGAS", element_code(index)}),
             concat({"Composition of ", content, " in gas (mole fraction)"}), false);
    }
    return;
  }
  if (content.empty()) return;
  for (const Family& f : kFamilies) {
    if (n.substr(0, 4) != f.typed) continue;
    if (content == "*") {
      answer(f.table, f.table_text, true);
      return;
    }
    i64 phase = 0;
    i64 set = 0;
    if (!typed_phase(content, phase, set)) return;
    answer(concat({f.symbol, phase_code(phase, set)}), concat({f.phase_text, content, f.unit}),
           false);
    return;
  }
}

void scheil_translate_table_variables(std::string& name, std::string& line, i64& pos,
                                      std::string& text, Ws w, Ws g) {
  copy_to_width(text, "");
  const std::string upper = to_upper(trim_blanks(name));
  if (upper.size() == 1) return;
  name = upper;
  scheil_translate_plot_variables(name, line, pos, text, w, g);
}

void decode_scheil_variable_to_string(std::string_view name, std::string& text, Ws w, Ws g) {
  const std::string n(trim_blanks(name));
  std::string out = n;
  std::string phase;
  std::string element;
  i64 set = 0;
  if (starts(n, "BS") || starts(n, "DS") || starts(n, "NS")) {
    out = n.substr(0, 2);
    if (n.size() > 2) {
      if (!coded_phase(n, 3, 6, 7, phase, set, w, g)) return;
      out += concat({"(", phase, ")"});
    }
  } else if (starts(n, "NVA") || starts(n, "THC") || starts(n, "THR") || starts(n, "THD") ||
             starts(n, "ELC") || starts(n, "ELR")) {
    const std::string prefix = n.substr(0, 3);
    out = prefix == "NVA" ? "NV" : prefix == "THC" ? "THCD" : prefix == "THR" ? "THRS"
        : prefix == "THD" ? "THDF" : prefix == "ELC" ? "ELCD" : "ELRS";
    if (n.size() > 3) {
      if (!coded_phase(n, 4, 7, 8, phase, set, w, g)) return;
      out += concat({"(", phase, ")"});
    }
  } else if (n.size() == 7 && starts(n, "N")) {
    if (!coded_phase(n, 2, 5, 5, phase, set, w, g)) return;
    if (!coded_component(n, 6, element, w, g)) return;
    out = concat({"NN(", phase, ",", element.substr(0, 2), ")"});
  } else if (starts(n, "XGAS")) {
    if (!coded_component(n, 5, element, w, g)) return;
    out = concat({"XGAS(", element.substr(0, 2), ")"});
  }
  copy_to_width(text, out);
}

void scheil_get_label(std::string_view name, std::string& label, Ws w, Ws g) {
  const std::string n(trim_blanks(name));
  std::string out = n;
  std::string phase;
  std::string component;
  i64 set = 0;
  const auto one_of = [&](std::initializer_list<std::string_view> prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(), [&](std::string_view p) { return starts(n, p); });
  };
  if (n.size() > 2 && one_of({"BL", "BS", "DS", "NS"})) {
    if (!coded_phase(n, 3, 6, 7, phase, set, w, g)) return;
    out = phase;
  } else if (n.size() >= 4 && one_of({"ELC", "ELR", "NVA", "THC", "THD", "THR"})) {
    if (!coded_phase(n, 4, 7, 8, phase, set, w, g)) return;
    out = phase;
  } else if (one_of({"BHR", "BHV", "NHR", "NHV", "NVA"})) {
    out = n.substr(0, 3);
  } else if (one_of({"NS", "NL"})) {
    out = n.substr(0, 2);
  } else if (starts(n, "N")) {
    if (!coded_phase(n, 2, 5, 5, phase, set, w, g)) return;
    if (!coded_component(n, 6, component, w, g)) return;
    out = concat({phase, ",", component});
  }
  copy_to_width(label, std::string_view(out).substr(0, std::min(out.size(), kLabelLength)));
}

void scheil_write_state_variable_info(std::string_view name, i64& kind, std::string& variable,
                                      std::string& phase, i64& set, std::string& component, Ws w,
                                      Ws g) {
  for (std::string* t : {&variable, &phase, &component}) {
    std::fill(t->begin(), t->end(), ' ');
    if (!t->empty()) (*t)[0] = '\0';
  }
  const std::string n(trim_blanks(name));
  const auto put_variable = [&](std::string_view v) {
    std::string text(v);
    text += '\0';
    copy_to_width(variable, text);
  };
  std::string phase_text;
  std::string component_text;
  const auto put_parts = [&] {
    phase_text = phase_text.substr(0, phase_text.find('#'));
    copy_to_width(phase, phase_text);
    if (!component_text.empty()) copy_to_width(component, component_text);
  };
  const auto one_of = [&](std::initializer_list<std::string_view> prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(), [&](std::string_view p) { return starts(n, p); });
  };
  if (n.size() == 2) {
    put_variable(n);
    kind = 0;
  } else if (one_of({"NHV", "NHR"}) || n == "NVA") {
    put_variable(n.substr(0, 3));
    kind = 0;
  } else if (n.size() > 2 && one_of({"BS", "DS", "NS"})) {
    put_variable(n.substr(0, 2));
    kind = 1;
    if (!coded_phase(n, 3, 6, 7, phase_text, set, w, g, true)) return;
    put_parts();
  } else if (n.size() >= 4 && one_of({"THR", "THC", "THD", "ELR", "ELC", "NVA"})) {
    const std::string prefix = n.substr(0, 3);
    put_variable(prefix == "THR" ? "THRS" : prefix == "THC" ? "THCD" : prefix == "THD" ? "THDF"
                 : prefix == "ELR" ? "ELRS" : prefix == "ELC" ? "ELCD" : "NV");
    kind = 1;
    if (!coded_phase(n, 4, 7, 8, phase_text, set, w, g, true)) return;
    put_parts();
  } else if (starts(n, "N")) {
    put_variable("NN");
    kind = 3;
    if (!coded_phase(n, 2, 5, 5, phase_text, set, w, g, true)) return;
    if (!coded_component(n, 6, component_text, w, g)) return;
    put_parts();
  } else {
    put_variable(n);
  }
}

}  // namespace vn
