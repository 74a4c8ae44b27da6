/*
 * Lets a host read and change phases, species, components, reference states and conditions of the
 * current equilibrium. Readers look up the current equilibrium in the ROVA-3 workspace, walk one
 * of its record chains and turn status words or record numbers into text, with names coming from
 * the REZ workspace. Changes are mostly composed as one command line for cfp3c or cfp3ct, while
 * cfdefc and cfscnd pass their line straight to the routine that interprets it. All of them share
 * the pending error: a step that can fail is followed by a check, and the outcome is usually
 * handed back through host::result().
 */
#include "api/host_equilibrium_setup.hpp"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "api/host_conventions.hpp"
#include "api/host_start_up.hpp"
#include "rez/data/data.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/console/console.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

// Returned when the name is known but the current equilibrium holds no record for it; it is a
// return value only, and no error is made pending with it.
constexpr i64 kNoRecord = 1234;
constexpr std::size_t kNameWidth = 24;
constexpr std::size_t kStatusWidth = 32;
constexpr std::size_t kLine = 80;
constexpr std::size_t kComponentLine = 512;
constexpr std::size_t kDefinedNameWidth = 32;
constexpr std::size_t kConditionWidth = 256;
// A charge takes one of these places too.
constexpr i64 kFormulaEntries = 10;
// Given by cflcnd alone, in place of an error code.
constexpr i64 kNoEquilibrium = -1;

Ws rova3() { return host::rova3(); }
Ws rez() { return host::rez(); }

// The phase and composition set a host's name stands for, and the
// current equilibrium; false with the error pending when either fails.
struct PhaseInEquilibrium {
  i64 phase = 0;
  // Stays 1 when the name carries no set number.
  i64 set = 1;
  i64 equilibrium = 0;
};
// Splits an optional "#" and set number from the name: "FCC#2" has its "#" at index 3, so the set
// becomes 2 and the name is cut back to "FCC" before the look-up.
bool resolve_phase(std::string_view text, PhaseInEquilibrium& p) {
  // The cut to 24 characters comes before the search for "#", so a set number counts only if it
  // lies within them.
  std::string name = host::at_least_one(text.substr(0, std::min(text.size(), kNameWidth)));
  const std::size_t hash = name.find('#');
  // A "#" with nothing after it is no set number: it stays part of the name and the set remains 1.
  if (hash != std::string::npos && hash + 1 < name.size()) {
    i64 pos = 1;
    getint(std::string_view(name).substr(hash + 1), pos, p.set);
    if (error_pending()) return false;
    // At least one character is kept, so "#2" looks up "#" rather than an empty name.
    name.resize(std::max<std::size_t>(hash, 1));
  }
  gspha(name, p.phase, rez());
  if (error_pending()) return false;
  p.equilibrium = iqpreq(rova3());
  return !error_pending();
}

// The phase record of the phase and set in the equilibrium, 0 for none.
i64 phase_record(const PhaseInEquilibrium& p) {
  const Ws w = rova3();
  for (const i64 r : chain(w, w[p.equilibrium + eqw::kPhases])) {
    if (w[r + zpw::kPhase] == p.phase && w[r + zpw::kSet] == p.set) return r;
  }
  return 0;
}

// The status word's name for a host.
std::string_view phase_status_name(i64 word) {
  // The tests run upwards, so their order matters: -3 and below is suspended, -2 and -1 dormant, 0
  // and 1 entered, 2 and above fixed.
  if (word < -2) return "SUSPENDED";
  if (word < 0) return "DORMANT";
  if (word <= 1) return "ENTERED";
  return "FIXED";
}

// The current equilibrium; without one the default components are
// defined and it is looked up again (0 and the error pending when there
// is still none). The callers set an earlier pending error aside first
// (host::EarlierError), so that only this look-up's own failure counts.
i64 equilibrium_with_fallback() {
  const i64 eq = iqpreq(rova3());
  if (!error_pending()) return eq;
  // The first failure is cleared so that an error found by the callers afterwards stems from the
  // command or the second look-up.
  reserr();
  cfp3c("def-comp,,,,,,,,,,,,,,");
  return iqpreq(rova3());
}

// Upper case is needed by cfspst, which compares the start of the word with "ENT" and "FIX".
std::string status_word(std::string_view status) {
  const std::string_view g = host::given(status);
  return to_upper(g.substr(0, std::min(g.size(), kStatusWidth)));
}

// Calls f with each component's record address and element number until f returns false. An error
// left pending by f also ends the walk, before the next record is touched.
template <class F>
void each_component(i64 eq, F f) {
  const Ws w = rova3();
  for (const i64 r : chain(w, w[eq + eqw::kComponents])) {
    if (error_pending()) break;
    if (!f(r, w[r + cmw::kElement])) return;
  }
}

// Conditions with status 0 are passed over. The text is written before f is called, so a condition
// that fails to write ends the walk without reaching f.
template <class F>
void each_set_condition(i64 eq, F f) {
  const Ws w = rova3();
  for (const i64 r : chain(w, w[eq + eqw::kConditions])) {
    if (w[r + cnw::kStatus] == 0) continue;
    std::string text(kConditionWidth, ' ');
    i64 pos = 1;
    qwcond(1, pos, text, r, rova3(), rez());
    if (error_pending()) return;
    f(text);
  }
}

// A component name written into a text of `width` characters.
std::string component_name(i64 number, std::size_t width) {
  std::string name(width, ' ');
  qgscmb(name, number, rova3(), rez());
  return name;
}

}  // namespace

i64 cfgpst(std::string_view phase, std::string& status) {
  // Reset first, so that no early return leaves an old status with the host.
  host::put(status, "", false);
  PhaseInEquilibrium p;
  if (!resolve_phase(phase, p)) return host::result();
  const i64 r = phase_record(p);
  if (r == 0) return kNoRecord;
  host::put(status, phase_status_name(rova3()[r + zpw::kStatus]), true);
  return 0;
}

i64 cfgetphaseaddition(std::string_view phase, double& value) {
  value = 0.0;
  PhaseInEquilibrium p;
  if (!resolve_phase(phase, p)) return host::result();
  const i64 r = phase_record(p);
  if (r == 0) return kNoRecord;
  value = loadr(r + zpw::kAdditionConstant, rova3());
  return 0;
}

i64 cfspst(std::string_view phase, std::string_view status, double amount) {
  const std::string name = host::at_least_one(phase);
  const std::string word = status_word(status);
  if (!host::one_item(name, "CFSPST") || !host::one_item(word, "CFSPST")) return host::result();
  std::string line = concat({rova3_command::kChangeStatus, " PHASE ", name, "=", word});
  // Only entered and fixed phases carry an amount; for other status words the argument is ignored.
  if (word.starts_with("ENT") || word.starts_with("FIX")) {
    const std::string value = host::number(amount, 7);
    if (error_pending()) return host::result();
    line += concat({" ", value});
  }
  // Padded to 80 characters but never cut, since a long name and amount may exceed that.
  return cfp3c(fixed_width(line, std::max(kLine, line.size())));
}

// The result of the command is not passed on: 0 comes back for a refused name and after the
// command, and only a failure to write the number is returned.
i64 cfspad(std::string_view phase, double value) {
  const std::string name = host::at_least_one(phase);
  if (!host::one_item(name, "CFSPAD")) return 0;
  std::string number(40, ' ');
  i64 pos = 1;
  qrealw(0, value, 8, number, pos);
  if (error_pending()) return host::result();
  cfp3c(concat({"SPECIAL_OPTION SET_PHASE_ADDITION ", name, " ", trim_blanks(number)}));
  return 0;
}

i64 cfgns(i64& count) {
  count = nsp(rez());
  return host::result();
}

i64 cfgsi(i64 species, std::string& name, std::string& formula) {
  host::put(name, "", false);
  host::put(formula, "", false);
  std::string text(kNameWidth, ' ');
  gsspb(text, species, rez());
  if (error_pending()) return host::result();
  host::put(name, host::given(text), true);
  // The number of elements first: the formula has room for 10 entries.
  i64 record = 0;
  ixind(species, rezh::kSpeciesTable, record, rez());
  if (error_pending()) return host::result();
  // The count is read from the species record before gssps fills the arrays, because they are
  // sized from it and from the limit of 10.
  const i64 elements = std::max<i64>(rez()[record + speciesw::kElementCount], 0);
  if (elements > kFormulaEntries) {
    st2err(1000, "CFGSI", "TOO MANY ENTRIES IN SPECIES FORMULA");
    return host::result();
  }
  // One element more than needed keeps the array from being empty for a species without elements;
  // the factors always have room for the charge at index n.
  std::vector<i64> numbers(static_cast<std::size_t>(elements) + 1);
  std::vector<double> factors(static_cast<std::size_t>(kFormulaEntries) + 1);
  i64 n = 0;
  double atoms = 0.0;
  double charge = 0.0;
  gssps(species, n, numbers.data(), factors.data(), atoms, charge, rez());
  if (error_pending()) return host::result();
  std::vector<std::string> names;
  for (i64 k = 0; k < n; ++k) {
    std::string element(2, ' ');
    gselb(element, numbers[static_cast<std::size_t>(k)], rez());
    if (error_pending()) return host::result();
    names.push_back(element);
  }
  // The charge becomes one more entry, its sign in the name and its size in the factor: -2 gives
  // "/-" with 2. Ten elements and a charge make 11 entries and are refused, nine and a charge just
  // fit.
  if (charge != 0.0) {
    if (n + 1 > kFormulaEntries) {
      st2err(1000, "CFGSI", "TOO MANY ENTRIES IN SPECIES FORMULA");
      return host::result();
    }
    names.emplace_back(charge < 0.0 ? "/-" : "/+");
    factors[static_cast<std::size_t>(n)] = std::abs(charge);
    ++n;
  }
  std::string written(1, ' ');
  i64 pos = 1;
  gswsp(written, pos, n, names.data(), factors.data());
  if (error_pending()) return host::result();
  host::put(formula, host::given(written), true);
  return 0;
}

i64 cfliss(TextList names, i64& count) {
  count = 0;
  i64 species = 0;
  for (ffsp(species, rez()); species != kMissingInt && !error_pending(); fnsp(species, rez())) {
    std::string name(kNameWidth, ' ');
    gsspb(name, species, rez());
    if (error_pending()) break;
    // The count moves only after the name was written, so it equals the number of entries handed
    // over even when an error ends the loop.
    host::put_entry(names, ++count, name);
  }
  return host::result();
}

i64 cfgsst(std::string_view species, std::string& status) {
  host::put(status, "", false);
  i64 index = 0;
  gsspa(host::at_least_one(species), index, rez());
  if (error_pending()) return host::result();
  const i64 eq = iqpreq(rova3());
  if (error_pending()) return host::result();
  const Ws w = rova3();
  for (const i64 r : chain(w, w[eq + eqw::kSpecies])) {
    if (w[r + spw::kSpecies] != index) continue;
    const i64 word = w[r + spw::kStatus];
    // Any other status word leaves the text blank, yet the call still returns 0 because the record
    // exists.
    if (word == 0 || word == 1) host::put(status, word == 0 ? "SUSPENDED" : "ENTERED", true);
    return 0;
  }
  return kNoRecord;
}

// Unlike in cflisc, the code comes back with its sign reversed.
i64 cfncomps(i64& count) {
  count = 0;
  // This object lives until the function returns, so each host::result() below is evaluated before
  // its destructor runs.
  const host::EarlierError earlier;
  const i64 eq = equilibrium_with_fallback();
  if (error_pending()) return -host::result();
  each_component(eq, [&](i64, i64 number) {
    // The name is thrown away; the call is made for the error it may raise, which ends the walk.
    // The component that failed is still counted here, whereas cflisc leaves it out.
    component_name(number, kNameWidth);
    ++count;
    return true;
  });
  return -host::result();
}

i64 cflisc(TextList names, i64& count) {
  count = 0;
  const host::EarlierError earlier;
  const i64 eq = equilibrium_with_fallback();
  if (error_pending()) return host::result();
  each_component(eq, [&](i64, i64 number) {
    const std::string name = component_name(number, kNameWidth);
    if (error_pending()) return false;
    host::put_entry(names, ++count, name);
    return true;
  });
  return host::result();
}

// Looks only at the equilibrium as it stands; default components are not defined when there is
// none.
i64 cfgcst(std::string_view component, std::string& status) {
  host::put(status, "", false);
  const i64 eq = iqpreq(rova3());
  if (error_pending()) return host::result();
  const std::string wanted = host::at_least_one(component);
  bool found = false;
  each_component(eq, [&](i64 r, i64 number) {
    const std::string name = component_name(number, kLine);
    // A different name continues the walk, a pending error stops it; the comparison is exact, with
    // no change of case here.
    if (error_pending() || host::given(name) != wanted) return !error_pending();
    found = true;
    const i64 word = rova3()[r + cmw::kStatus];
    if (word == 0 || word == 1) host::put(status, word == 0 ? "SUSPENDED" : "ENTERED", true);
    return false;
  });
  if (error_pending()) return host::result();
  return found ? 0 : kNoRecord;
}

i64 cfscst(std::string_view component, std::string_view status) {
  const std::string name = host::at_least_one(component);
  const std::string word = status_word(status);
  if (!host::one_item(name, "CFSCST") || !host::one_item(word, "CFSCST")) return host::result();
  return cfp3c(
      fixed_width(concat({rova3_command::kChangeStatus, " COMPONENT ", name, "=", word}), kLine));
}

// Every name is checked before the line is used, so one refused entry means that no component is
// defined.
i64 cfdefc(TextList names, i64 count) {
  std::string line = "DEFINE_COMPONENTS";
  for (i64 k = 1; k <= count; ++k) {
    const std::string entry = names.get(k);
    std::string_view name = std::string_view(entry).substr(0, std::min(entry.size(), kDefinedNameWidth));
    const std::size_t nul = name.find('\0');
    // An entry ends at its first NUL, unless that is its first character; without a usable NUL,
    // host::given settles where it ends.
    name = nul != std::string_view::npos && nul > 0 ? name.substr(0, nul) : host::given(name);
    const std::string item = host::at_least_one(name);
    if (!host::one_item(item, "CFDEFC")) return host::result();
    line += concat({" ", item});
  }
  // The extra character guarantees a blank after the last name, however long the line is.
  line = fixed_width(line, std::max(kComponentLine, line.size() + 1));
  i64 pos = 0;
  qequic(line, pos, rova3(), host::scratch(), rez(), static_cast<i64>(line.size()));
  return host::result();
}

i64 cfgcmp(std::string& names) {
  const Ws w = rova3();
  std::string text;
  for (const i64 r : chain(w, w[r3h::kComponentDefinitions])) {
    // Definitions without a positive element number are left out; the remaining names are joined
    // by single blanks.
    if (w[r + cdw::kElement] <= 0) continue;
    std::string name(kNameWidth, ' ');
    gsspb(name, w[r + cdw::kSpecies], rez());
    if (!text.empty()) text += ' ';
    text += host::given(name);
  }
  host::put(names, text, true);
  return 0;
}

i64 cfsref(std::string_view component, std::string_view phase, double temperature,
           double pressure) {
  const std::string name = host::at_least_one(component);
  const std::string reference = host::at_least_one(phase);
  if (!host::one_item(name, "CFSREF") || !host::one_item(reference, "CFSREF")) {
    return host::result();
  }
  std::string line = concat({"SET_REFERENCE_STATE ", name, " ", reference, " "});
  // A negative temperature is the host's way to ask for "*" in place of a value.
  line += temperature < 0.0 ? std::string("*") : host::number(temperature, 7);
  line += concat({" ", host::number(pressure, 7)});
  // One check covers both numbers, before anything is sent.
  if (error_pending()) return host::result();
  return cfp3c(fixed_width(line, std::max(kLine, line.size())));
}

i64 cfnconds(i64& count) {
  count = 0;
  const host::EarlierError earlier;
  const i64 eq = equilibrium_with_fallback();
  if (error_pending()) return host::result();
  // Counts after the text was written, as cflcnd does, so both give the same number for the same
  // conditions.
  each_set_condition(eq, [&](const std::string&) { ++count; });
  return host::result();
}

i64 cflcnd(TextList texts, i64& count) {
  count = 0;
  const host::EarlierError earlier;
  const i64 eq = equilibrium_with_fallback();
  if (error_pending()) {
    // Having no equilibrium is not left as an error here: it is cleared and reported as -1 with a
    // count of 0, while cfnconds leaves it pending.
    reserr();
    return kNoEquilibrium;
  }
  each_set_condition(eq, [&](const std::string& text) { host::put_entry(texts, ++count, text); });
  return host::result();
}

// The value travels as a number beside the text, so it is not rounded by being written into the
// line.
i64 cfscnd(std::string_view expression, double value) {
  const std::string text = host::at_least_one(expression);
  std::string line = fixed_width(text, std::max(kLine, text.size()));
  i64 pos = 0;
  qbstcr(line, pos, 1, value, rova3(), rez());
  return host::result();
}

i64 cfdcnd(std::string_view variable) {
  const std::string name = host::at_least_one(variable);
  if (!host::one_variable(name, "CFDCND")) return 0;
  // A condition is removed by setting it to NONE, so "T" sends "set-condition T=NONE". The
  // command's result is not returned.
  cfp3ct(concat({"set-condition ", name, "=NONE"}));
  return 0;
}

}  // namespace vn
