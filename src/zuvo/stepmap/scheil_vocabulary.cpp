/*
 * Translates between the names a user types for Scheil results and the symbol names that hold
 * them, and resets the accumulating symbols to zero. Typed names are matched against constant
 * tables, and phases and components are turned into fixed-position digit codes. The way back cuts
 * those digits out by position and asks the workspace for the names, so both directions must agree
 * on the code widths. Failures travel as the pending error: the helpers return false and the
 * callers leave at once, mostly with their output text untouched.
 */
#include "zuvo/stepmap/scheil_vocabulary.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/scheil_average_plot_data.hpp"

namespace vn {

namespace {

constexpr std::size_t kNameCopy = 512;
constexpr std::size_t kLabelLength = 80;

// Digits of a name read as an integer (1-based first and last character);
// false with the error set when they are no integer.
bool read_index(std::string_view name, std::size_t first, std::size_t last, i64& value) {
  value = 0;
  // Keeps substr within range and rejects a name that ends before its digits start. A name that
  // ends inside the range gives a shorter number.
  if (name.size() < first) {
    st2err(1031, "SCHEIL", "NO DIGITS IN THE NAME");
    return false;
  }
  // Positions are 1-based and inclusive. In "NS00501", 3 to 5 gives "005", so 5, and 6 to 7 gives
  // "01", so 1.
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
  // The phase index takes three digits, while the caller gives the range of the set: two digits in
  // the long code, one in the short. With first_set the name is that of set 1, but `set` still
  // returns the coded one.
  i64 phase = 0;
  if (!read_index(name, phase_from, phase_from + 2, phase)) return false;
  if (!read_index(name, set_from, set_to, set)) return false;
  out = scheil_phase_name(phase, first_set ? 1 : set, w, g);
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

// A string shorter than the prefix compares unequal, so no length test is needed before a call.
bool starts(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The table mark " *" into the caller's line at its position.
void mark_table(std::string& line, i64 pos) {
  // A negative position counts as 0, and a short line is filled with blanks up to the mark. Two
  // characters are overwritten, not inserted: position 5 changes line[5] and line[6]. The position
  // itself is not moved on.
  const std::size_t at = static_cast<std::size_t>(std::max<i64>(pos, 0));
  if (line.size() < at + 2) line.resize(at + 2, ' ');
  line[at] = ' ';
  line[at + 1] = '*';
}

// One transport property. The bare typed name gives `symbol` for the whole system, "(*)" gives
// `table`, and a phase in parentheses gives `symbol` followed by the phase code.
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

// One quantity per phase. NV( and VM( lead to the same symbol, so a name typed with VM( comes back
// from decode_scheil_variable_to_string with NV(.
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

// A name that must match as a whole. The lookup runs only for lengths 2 and 3, so a longer entry
// here would not be found until that test is widened.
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

std::string scheil_phase_code(i64 phase, i64 set) {
  std::string code;
  build_scheil_phase_code_string(phase, set, code);
  return code;
}

std::string scheil_element_code(i64 component) {
  std::string code;
  build_scheil_element_code_string(component, code);
  return code;
}

std::string scheil_phase_name(i64 phase, i64 set, Ws w, Ws g) {
  std::string text(64, ' ');
  i64 pos = 1;
  qphasw(phase, set, text, pos, w, g);
  std::string_view name = trim_blanks(text);
  // For an empty or blank text find_first_not_of gives npos, and the minimum then removes the
  // whole view, leaving an empty name.
  name.remove_prefix(std::min(name.size(), name.find_first_not_of(' ')));
  return std::string(name);
}

std::string scheil_short_phase_code(i64 phase, i64 set) {
  // Two 64-bit numbers need at most 20 characters each, so 48 holds both and the terminator. Phase
  // 5, set 1 gives "0051".
  char text[48];
  std::snprintf(text, sizeof text, "%03lld%lld", static_cast<long long>(phase),
                static_cast<long long>(set));
  return text;
}

// Finding no current equilibrium is not reported: the error is cleared and nothing is reset.
void scheil_zero_var(Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (error_pending()) {
    reserr();
    return;
  }
  // Tells whether the symbol exists, which the phase loop uses to skip the BS symbol of a phase
  // without an NS symbol.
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
    // Components whose name starts with VA are not counted. The loop below runs over codes 1 to
    // count, so it relies on them being numbered after the others.
    if (!starts(name, "VA")) ++count;
  }
  zero("NS");
  zero("BS");
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    const i64 phase = w[loc + zpw::kPhase];
    const i64 set = w[loc + zpw::kSet];
    const std::string code = scheil_phase_code(phase, set);
    if (zero(concat({"NS", code}))) zero(concat({"BS", code}));
    const std::string short_code = scheil_short_phase_code(phase, set);
    for (i64 c = 1; c <= count; ++c) zero(concat({"N", short_code, scheil_element_code(c)}));
  }
}

void scheil_translate_plot_variables(std::string& name, std::string& line, i64& pos,
                                     std::string& text, Ws w, Ws g) {
  // Blanked before the first test, so a name that leaves early has an empty axis text.
  copy_to_width(text, "");
  std::string_view given = trim_blanks(name);
  given.remove_prefix(std::min(given.size(), given.find_first_not_of(' ')));
  const std::string n = to_upper(given.substr(0, std::min(given.size(), kNameCopy)));
  const std::size_t open = n.find('(');
  const std::size_t close = n.find(')');
  // The text between the first "(" and the first ")". For "BS(FCC_A1)" these are at 2 and 9, so
  // six characters from index 3 give "FCC_A1". Without a closing parenthesis the content is empty.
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
  // These names pass through as typed, without an axis text and without an error.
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
    // On failure the name stays as typed and the error is left for the caller. On success, phase 5
    // with set 1 turns "BS(FCC_A1)" into "BS00501".
    if (!typed_phase(content, phase, set)) return;
    answer(concat({f.symbol, scheil_phase_code(phase, set)}), concat({f.before, content, f.after}), false);
    return;
  }
  // A bare family name such as "THCD" has four characters and is handled inside this branch.
  // Longer names starting with TH or EL go on to the family loop at the end.
  if (length < 5 || !(starts(n, "TH") || starts(n, "EL"))) {
    if (starts(n, "NN(")) {
      const std::size_t comma = n.find(',');
      if (content.find("*,") != std::string::npos) {
        std::string component = n.substr(comma + 1);
        // Drops the closing parenthesis: "NN(*,CU)" leaves "CU)" after the comma, then "CU". The
        // lookup only proves that the component exists, because this table symbol carries its
        // name, "NNCU", and not its code.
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
        // A single N here, against NN for the two tables. Phase 1, set 1 and component 2 give
        // "N001102", the seven characters that decode_scheil_variable_to_string takes apart again.
        answer(concat({"N", scheil_short_phase_code(phase, set), scheil_element_code(index)}),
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
      answer(concat({"XGAS", scheil_element_code(index)}),
             concat({"Composition of ", content, " in gas (mole fraction)"}), false);
    }
    return;
  }
  if (content.empty()) return;
  for (const Family& f : kFamilies) {
    // Compares the first four characters only; the phase comes from `content`, which was found by
    // its parentheses.
    if (n.substr(0, 4) != f.typed) continue;
    if (content == "*") {
      answer(f.table, f.table_text, true);
      return;
    }
    i64 phase = 0;
    i64 set = 0;
    if (!typed_phase(content, phase, set)) return;
    answer(concat({f.symbol, scheil_phase_code(phase, set)}), concat({f.phase_text, content, f.unit}),
           false);
    return;
  }
}

void scheil_translate_table_variables(std::string& name, std::string& line, i64& pos,
                                      std::string& text, Ws w, Ws g) {
  copy_to_width(text, "");
  const std::string upper = to_upper(trim_blanks(name));
  // Leaves before the name is changed, so "T" is not turned into the temperature symbol here as it
  // is for an axis.
  if (upper.size() == 1) return;
  // A name outside the vocabulary therefore comes back in upper case, unlike in the plot version.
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
      // Leaving here skips the final copy, so the caller's text keeps its old content when a code
      // cannot be read.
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
  // The coded forms are tested before the bare ones, and the label is then the phase name alone:
  // "NS00501" gives just the name of phase 5.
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
  // Keeps the width the caller gave each string. The leading NUL marks a part as empty, and it
  // stays in place for parts that are not filled in later.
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
    // Cuts a set suffix, so "FCC_A1#2" becomes "FCC_A1". Without a "#" the whole name is kept.
    phase_text = phase_text.substr(0, phase_text.find('#'));
    copy_to_width(phase, phase_text);
    if (!component_text.empty()) copy_to_width(component, component_text);
  };
  const auto one_of = [&](std::initializer_list<std::string_view> prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(), [&](std::string_view p) { return starts(n, p); });
  };
  // Comes first so that a bare "NS" or "BS" is reported with kind 0 and not searched for a phase
  // code. `set` is left as the caller passed it.
  if (n.size() == 2) {
    put_variable(n);
    kind = 0;
  } else if (one_of({"NHV", "NHR"}) || n == "NVA") {
    put_variable(n.substr(0, 3));
    kind = 0;
  } else if (n.size() > 2 && one_of({"BS", "DS", "NS"})) {
    put_variable(n.substr(0, 2));
    kind = 1;
    // The variable and kind are already written, so a code that cannot be read leaves them set
    // while the phase stays empty.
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
    // Kind 3 goes with a phase and a component, 1 with a phase alone and 0 with neither.
    kind = 3;
    if (!coded_phase(n, 2, 5, 5, phase_text, set, w, g, true)) return;
    if (!coded_component(n, 6, component_text, w, g)) return;
    put_parts();
  } else {
    put_variable(n);
  }
}

}  // namespace vn
