/*
 * Keeps the interface's table of conditions and input amounts in step with the ROVA-3 equilibrium.
 * A new condition runs through kzfvarn, which turns aliases into table names, kzvfind, which finds
 * the code and index words, and qsutr, which converts user units; the result goes into a kzb1 slot
 * and to qscond. Input amounts take a second path, from kzseti to qbsia, with their own list in
 * kzc34 and count in kzc2. The tables are addressed by the number npreq returns, which is 0 when
 * it fails, so callers test for an error before using it.
 */
#include "api/interface_conditions.hpp"

#include <cmath>
#include <cstdlib>

#include "api/interface_state.hpp"
#include "api/interface_system.hpp"
#include "api/interface_units_files.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "support/common_text.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "diffusion/data/kinetic_variable_names.hpp"

namespace vn {

namespace {

constexpr std::size_t kNameWidth = 16;
constexpr i64 kVariableNameWidth = 8;

// The name in a 16-character upper-case buffer, "%" blanked; true when a
// "%" was there.
bool upper_name(std::string_view name, std::string& out) {
  out = to_upper(name.substr(0, std::min(name.size(), kNameWidth)));
  out.resize(kNameWidth, ' ');
  bool percent = false;
  for (char& c : out) {
    if (c == '%') {
      c = ' ';
      percent = true;
    }
  }
  return percent;
}

bool begins(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }


// Sets (value_source 0) or removes (-1) the one-term condition.
void set_condition(i64 code, const std::array<i64, 4>& indices, double value, i64 value_source,
                   Ws rez, Ws rova3) {
  // One term with factor 1, so the condition is the plain variable. A removal passes value_source
  // -1 and leaves a suspended component suspended.
  const double factor = 1.0;
  qscond(1, code, indices.data(), &factor, value, 0.0, value_source, -1, 0, rova3, rez);
  // A condition on a suspended component's amount brings it back, as the
  // condition command does.
  if (value_source >= 0 && !error_pending())
    unsuspend_component_in_condition(code, indices.data(), rova3, rez);
}

}  // namespace

// A condition holds a number: NaN or an infinity would be stored as one and
// then never met by a calculation.
bool finite_condition_value(double value, std::string_view routine) {
  if (std::isfinite(value)) return true;
  if (!error_pending()) st2err(7021, routine, "Condition value is not a finite number");
  return false;
}

i64 npreq(Ws /*rez*/, Ws rova3) {
  const i64 eq = rova3[r3h::kCurrent];
  if (eq == 0) {
    st2err(2000, "NPREQ", "NO EQUILIBRIUM ESTABLISHED");
    return 0;
  }
  const i64 number = rova3[eq + eqw::kNumber];
  // The interface's tables hold equilibria 1..100.
  if (number < 1 || number > kKzEquilibria) {
    st2err(2001, "NPREQ", "EQUILIBRIUM NUMBER BEYOND THE INTERFACE TABLES");
    return 0;
  }
  return number;
}

// Turns a name and two interface indices into the signed code and the index words a condition is
// stored with. index1 counts phases in kz2, index2 components or constituents; 0 or below means
// not given.
void kzvfind(std::string_view name, i64 index1, i64 index2, i64& code, i64& no_index,
             std::array<i64, 4>& indices, Ws rez, Ws rova3) {
  indices.fill(0);
  no_index = 0;
  {
    // An external (kinetic) variable first; its failure is not the caller's.
    i64 pos = 1;
    i64 found = 0;
    std::array<i64, 4> words{};
    qexfnd(trim_blanks(name), pos, found, words.data(), rova3, rez);
    if (!error_pending() && found != 0) {
      code = found;
      indices = words;
      return;
    }
    // This clears an error that was pending on entry too, which is why kzfvarn returns on any
    // error before calling here.
    reserr();
  }
  // The same name may stand in the table with different numbers of indices, so both must match: X
  // with (-1, 2) looks for one index, X with (1, 2) for two.
  const i64 given = (index1 > 0 && index2 > 0) ? 2 : ((index1 > 0 || index2 > 0) ? 1 : 0);
  std::string key(trim_blanks(name));
  bool reference = false;
  // The suffix R asks for the reference-state form and comes back as a negative code: MUR is
  // looked up as MU and its code negated.
  if (!key.empty() && static_cast<i64>(key.size()) <= kVariableNameWidth && key.back() == 'R') {
    key.pop_back();
    reference = true;
  }
  key.resize(static_cast<std::size_t>(kStateVariableNameLength), ' ');
  i64 slot = 0;
  for (i64 s = 1; s <= kStateVariableSlots && slot == 0; ++s) {
    if (qvari1[s] == key && qvari2.indices(qvari2.kind(s)) == given) slot = s;
  }
  if (slot == 0) {
    st2err(1661, "KZVFIND", "NO SUCH STATE VARIABLE");
    return;
  }
  code = std::abs(qvari2.code(slot));
  if (reference) code = -code;
  const i64 kind = qvari2.kind(slot);
  no_index = kind == 0 ? 1 : 0;
  auto phase_of = [&](i64 index) {
    if (index < 1 || index > kz2().count) {
      st2err(7000, "KZVFIND", "No phase with this index");
      return false;
    }
    return true;
  };
  auto component_of = [&](i64 index) {
    if (index < 1 || index > ncm(rova3)) {
      st2err(7000, "KZVFIND", "NO SUCH COMPONENT INDEX");
      return false;
    }
    return true;
  };
  // The kind fixes both the indices required and the layout of the words. Phases go in as phase
  // and set from kz2, components as their own index; kind 0 falls to the default with all words
  // zero.
  switch (kind) {
    case 1:
      if (!phase_of(index1)) return;
      indices[0] = kz2().phase(index1);
      indices[1] = kz2().set(index1);
      return;
    case 2:
      if (!component_of(index2)) return;
      indices[0] = index2;
      return;
    case 3:
      if (!phase_of(index1) || !component_of(index2)) return;
      indices[0] = kz2().phase(index1);
      indices[1] = kz2().set(index1);
      indices[2] = index2;
      return;
    case 4:
    case 5: {
      std::string constituent(kNameWidth * 2, ' ');
      kzgpcn(index1, index2, constituent, rez, rova3);
      if (error_pending()) return;
      const i64 phase = kz2().phase(index1);
      const i64 set = kz2().set(index1);
      i64 sublattice = 0;
      i64 species = 0;
      qyname(trim_blanks(constituent), phase, set, sublattice, species, rova3, rez);
      if (error_pending()) return;
      if (kind == 4) {
        indices = {phase, set, sublattice, species};
        return;
      }
      i64 end_member = 0;
      double ratio = 0.0;
      gzfref(phase, species, end_member, ratio, true, false, false, rez);
      if (error_pending()) return;
      // Kind 5 puts the species first and ends with the end member from gzfref, unlike the phase,
      // set, sublattice, species of kind 4.
      indices = {species, phase, set, end_member};
      return;
    }
    default:
      return;
  }
}

// Rewrites an upper-case name to the form kzvfind knows and passes it back in `name`, because
// kzsetc converts units by the new name. A part after a dot is read into `by` as the derivative's
// denominator.
void kzfvarn(std::string& name, i64& index1, i64 index2, i64& code,
             std::array<i64, 4>& indices, KzDerivative& by, Ws rez, Ws rova3) {
  std::string n(trim_blanks(name));
  if (n == "M") {
    n = "B";
  } else if (n == "MP") {
    n = "BP";
  } else if (begins(n, "ACC") || begins(n, "MUC")) {
    // Drops the third letter: ACC becomes AC and MUCR becomes MUR.
    n[2] = ' ';
    n.erase(2, 1);
  } else if (n == "DG") {
    n = "DGM";
  } else if (n == "MU" && index1 > 0) {
    // A phase index with MU or AC names the reference phase. kzsetr changes the component's
    // reference state in the workspace, with no fixed temperature (-1.0) and a pressure of 100000,
    // and the change outlasts this call; index1 then becomes 0 so that the component is the one
    // index left.
    kzsetr(index2, index1, -1.0, 100000.0, rez, rova3);
    n = "MUR";
    index1 = 0;
  } else if (n == "AC" && index1 > 0) {
    kzsetr(index2, index1, -1.0, 100000.0, rez, rova3);
    n = "ACR";
    index1 = 0;
  } else if (begins(n, "CP")) {
    // Heat capacity is the temperature derivative of enthalpy; the code below splits this into HM
    // and T.
    n = "HM.T";
  }
  if (error_pending()) return;
  by = KzDerivative{};
  const std::size_t dot = n.find('.');
  std::string plain = n.substr(0, dot);
  if (dot != std::string::npos) {
    std::string denominator = n.substr(dot + 1) + " ";
    qbdsv(denominator, by.terms, by.code, by.indices.data(), by.factors.data(), rova3, rez);
    if (error_pending()) return;
  }
  i64 no_index = 0;
  kzvfind(plain, index1, index2, code, no_index, indices, rez, rova3);
  name = n;
}

// Mode 0 goes from user to internal units, 1 back; another mode changes nothing.
void qvaltr(double& value, double factor, i64 mode) {
  if (mode == 0) value *= factor;
  if (mode == 1) value /= factor;
}

void qvaltr1(double& value, std::string_view unit, i64 mode) {
  const std::string u = to_upper(trim_blanks(unit));
  // At mode 0, 25 C becomes 298.15 and 212 F about 373.15. A unit other than C and F is left as it
  // is, so K passes unchanged.
  if (u == "C") {
    value += mode == 0 ? 273.15 : -273.15;
  } else if (u == "F") {
    value = mode == 0 ? 0.55555556 * value + 255.37 : 1.8 * value - 459.67;
  }
}

void qsutr(std::string_view name, double& value, i64 direction) {
  std::string n = to_upper(trim_blanks(name));
  n = n.substr(0, n.find('('));
  const VsuBlock& units = vsu();
  constexpr std::size_t kPressure = 0, kEnergy = 1, kMass = 2, kVolume = 3;
  if (n == "T") {
    qvaltr1(value, csu().name[0], direction);
    return;
  }
  if (n == "P") {
    qvaltr(value, units.factor[kPressure], direction);
    return;
  }
  // The head letters pick the factor, MU counting as an energy. Names with none of these heads,
  // such as X or N, are not scaled by this step.
  if (begins(n, "MU") || begins(n, "G") || begins(n, "H") || begins(n, "S") || begins(n, "C")) {
    qvaltr(value, units.factor[kEnergy], direction);
  } else if (begins(n, "V")) {
    qvaltr(value, units.factor[kVolume], direction);
  } else if (begins(n, "B")) {
    qvaltr(value, units.factor[kMass], direction);
  }
  // A value per mass or per volume: per user unit is the internal value
  // times the factor, so the conversion runs opposite to the direction.
  const auto at = [&](std::size_t k) { return n.size() > k ? n[k] : ' '; };
  const i64 inverse = direction == 0 ? 1 : 0;
  // With an energy factor of 1 and a mass factor of 0.001, a user value HW=2 becomes 2 / 0.001 =
  // 2000 internally.
  if (at(1) == 'W' || at(2) == 'W') {
    qvaltr(value, units.factor[kMass], inverse);
  } else if (at(1) == 'V' || at(2) == 'V') {
    qvaltr(value, units.factor[kVolume], inverse);
  }
}

void kzsetc(std::string_view name, i64 index1, i64 index2, double value, i64& number, Ws rez,
            Ws rova3) {
  if (!finite_condition_value(value, "KZSETC")) return;
  const i64 eq = npreq(rez, rova3);
  if (error_pending()) return;
  i64 free_slot = 0;
  // Looked for first but used only when no slot already holds this condition; 0 means the table is
  // full, which still permits a replacement.
  for (i64 s = 1; s <= kKzConditionSlots && free_slot == 0; ++s) {
    if (kzb1().code(eq, s) == 0) free_slot = s;
  }
  std::string n;
  const bool percent = upper_name(name, n);
  if (n[0] == 'I') {
    if (free_slot == 0) {
      number = kKzConditionSlots + 1;
      st1err(7020, "KZSETC", "Too many conditions");
      return;
    }
    kzseti(n, index1, index2, value, number, rez, rova3);
    return;
  }
  i64 code = 0;
  std::array<i64, 4> indices{};
  KzDerivative by;
  kzfvarn(n, index1, index2, code, indices, by, rez, rova3);
  if (error_pending()) return;
  // The same condition set before replaces its value, wherever its slot.
  i64 slot = 0;
  for (i64 s = 1; s <= kKzConditionSlots && slot == 0; ++s) {
    const Kzb1Slot& used = kzb1().slot(eq, s);
    if (used.code != 0 && used.code == code && used.indices == indices) slot = s;
  }
  if (slot == 0) slot = free_slot;
  if (slot == 0) {
    number = kKzConditionSlots + 1;
    st1err(7020, "KZSETC", "Too many conditions");
    return;
  }
  number = slot;
  double internal = value;
  qsutr(n, internal, 0);
  // The slot keeps the internal value, after units and percent: "X%" with 12 is stored as 0.12.
  // kzrestc relies on this and sets the value without converting.
  if (percent) internal *= 0.01;
  Kzb1Slot& entry = kzb1().slot(eq, slot);
  entry.code = code;
  entry.indices = indices;
  entry.value = internal;
  set_condition(code, indices, internal, 0, rez, rova3);
}

bool finite_conditions(std::string_view routine, Ws rova3) {
  const i64 eq = rova3[r3h::kCurrent];
  if (eq <= 0) return true;
  for (const i64 c : chain(rova3, rova3[eq + eqw::kConditions])) {
    // Inactive conditions are passed over, and so are those whose value word points away from the
    // condition's own value cell, as their number is not held there.
    if (rova3[c + cnw::kStatus] == 0 || rova3[c + cnw::kValueWord] != c + cnw::kValue) continue;
    if (!finite_condition_value(loadr(c + cnw::kValue, rova3), routine)) return false;
  }
  return true;
}

namespace {

// Frees a used slot and sets its ROVA-3 condition to none.
void remove_slot(i64 eq, i64 number, Ws rez, Ws rova3) {
  Kzb1Slot& entry = kzb1().slot(eq, number);
  // The code is read before the slot is cleared, because qscond needs it to name the condition
  // being removed.
  const i64 code = entry.code;
  entry.code = 0;
  set_condition(code, entry.indices, 0.0, -1, rez, rova3);
}

}  // namespace

void kzremc(i64 number, Ws rez, Ws rova3) {
  const i64 eq = npreq(rez, rova3);
  if (error_pending()) return;
  // Once there are input amounts, `number` refers to their list and not to the condition slots.
  if (kzc2()[eq] > 0) {
    kzremi(number, rez, rova3);
    return;
  }
  if (number < 1 || number > kKzConditionSlots || kzb1().code(eq, number) == 0) {
    st2err(7022, "KZREMC", "No such condition");
    return;
  }
  remove_slot(eq, number, rez, rova3);
}

// The slots only: input amounts stay.
void kzremac(Ws rez, Ws rova3) {
  const i64 eq = npreq(rez, rova3);
  if (error_pending()) return;
  for (i64 s = 1; s <= kKzConditionSlots; ++s) {
    if (kzb1().code(eq, s) == 0) continue;
    remove_slot(eq, s, rez, rova3);
    i64 code = 0;
    if (sg1err(code)) return;
  }
}

void kzgncon(i64& count, Ws rez, Ws rova3) {
  count = 0;
  const i64 eq = npreq(rez, rova3);
  if (error_pending()) return;
  // A removal can leave gaps, so the used slots are counted: slots 1 and 3 in use give 2.
  for (i64 s = 1; s <= kKzConditionSlots; ++s) {
    if (kzb1().code(eq, s) != 0) ++count;
  }
}

namespace {

// Runs "text=amount" through SET_INPUT_AMOUNTS; the amount is the caller's,
// converted by the quantity.
void input_amount_line(const std::string& text, double amount, Ws rez, Ws rova3) {
  double internal = amount;
  qsutr(text, internal, 0);
  std::string line = concat({trim_blanks(text), "="});
  // The position counts from 1 and points behind the equals sign: "N(H2O)=" has 7 characters, so
  // the number starts at 8. The 40 blanks added next are room for wrinum.
  i64 pos = static_cast<i64>(line.size()) + 1;
  line.resize(line.size() + 40, ' ');
  wrinum(line, pos, 6, 0, internal);
  if (error_pending()) return;
  i64 at = 0;
  i64 flag = 1;
  AnswersFromLineOnly line_only;
  qbsia(line, at, flag, rova3, rez);
}

}  // namespace

void kzseti(std::string_view name, i64 index1, i64 index2, double value, i64& number, Ws rez,
            Ws rova3) {
  if (!finite_condition_value(value, "KZSETI")) return;
  const i64 eq = npreq(rez, rova3);
  if (error_pending()) return;
  const std::string n(trim_blanks(to_upper(name)));
  std::string letter;
  if (n == "IN") letter.assign(1, 'N');
  if (n == "IM") letter.assign(1, 'B');
  if (letter.empty()) {
    st2err(1022, "KZSETI", "Wrong state variable");
    return;
  }
  if (kzc2()[eq] >= kKzInputAmounts) {
    st2err(1023, "KZSETI", "Too many input amounts");
    return;
  }
  std::string constituent(kNameWidth * 2, ' ');
  kzgpcn(index1, index2, constituent, rez, rova3);
  if (error_pending()) return;
  // The species amount: a sublattice mark names no other species.
  std::string species(trim_blanks(constituent));
  species = species.substr(0, species.find('#'));
  const std::string text = concat({letter, "(", species, ")"});
  input_amount_line(text, value, rez, rova3);
  if (error_pending()) return;
  // Listed only after the amount went in without an error, so a refused amount takes no place in
  // the list.
  const i64 k = ++kzc2()[eq];
  KzInputAmount& entry = kzc34().entry(eq, k);
  entry.text = text;
  entry.text.resize(static_cast<std::size_t>(kKzInputTextWidth), ' ');
  // Kept in the caller's unit, since kzremi sends it through input_amount_line, which converts
  // again.
  entry.amount = value;
  number = k;
}

void kzremi(i64 number, Ws rez, Ws rova3) {
  const i64 eq = npreq(rez, rova3);
  if (error_pending()) return;
  const i64 count = kzc2()[eq];
  if (number < 1 || number > count) {
    st2err(1021, "KZREMI", "WRONG CONDITION NUMBER");
    return;
  }
  const KzInputAmount entry = kzc34().entry(eq, number);
  // Removal enters the same amount with its sign reversed: 2.5 entered earlier is taken back by
  // -2.5.
  input_amount_line(std::string(trim_blanks(entry.text)), -entry.amount, rez, rova3);
  if (error_pending()) return;
  // Closing the gap renumbers the later entries: after removing 1 of 3, the former 2 and 3 are 1
  // and 2.
  for (i64 k = number; k < count; ++k) kzc34().entry(eq, k) = kzc34().entry(eq, k + 1);
  kzc34().entry(eq, count) = KzInputAmount{};
  --kzc2()[eq];
}

void kzscurc(Ws rez, Ws rova3) {
  const i64 eq = npreq(rez, rova3);
  if (error_pending()) return;
  // There is one save area for all equilibria, so a second save replaces the first. Input amounts
  // are not part of it.
  for (i64 s = 1; s <= kKzConditionSlots; ++s)
    kzb2()[static_cast<std::size_t>(s - 1)] = kzb1().slot(eq, s);
}

void kzrestc(Ws rez, Ws rova3) {
  const i64 eq = npreq(rez, rova3);
  if (error_pending()) return;
  for (i64 s = 1; s <= kKzConditionSlots; ++s) {
    const Kzb1Slot& saved = kzb2()[static_cast<std::size_t>(s - 1)];
    kzb1().slot(eq, s) = saved;
    if (saved.code == 0) continue;
    set_condition(saved.code, saved.indices, saved.value, 0, rez, rova3);
    i64 code = 0;
    if (sg1err(code)) return;
  }
}

// Has qwcond write the nth condition as text and takes that apart at the equals sign; without one,
// `value` keeps what the caller put there.
void qgcnd(i64 n, std::string& text, double& value, Ws rova3, Ws rez) {
  i64 record = 0;
  qcfind(record, n, rova3);
  if (error_pending()) return;
  copy_to_width(text, "");
  qtext().clear();
  i64 pos = 1;
  qwcond(1, pos, qtext().text, record, rova3, rez);
  if (error_pending()) return;
  const std::string& line = qtext().text;
  const std::size_t eq = line.find('=');
  const std::string left = line.substr(0, eq);
  copy_to_width(text, left.substr(0, std::min<std::size_t>(left.size(), 60)));
  if (eq == std::string::npos) return;
  // `eq` counts from 0 and `at` from 1, so adding 2 lands just behind the sign: in "T=1273.15" eq
  // is 1 and at is 3.
  i64 at = static_cast<i64>(eq) + 2;
  double read = 0.0;
  getrel(line, at, read);
  if (error_pending()) return;
  qsutr(left, read, 1);
  value = read;
}

void kzgcdn(i64& number, std::string_view text, Ws rova3, Ws /*unused*/, Ws rez) {
  const std::string wanted(trim_blanks(to_upper(text)));
  // The text decides the comparison: with an equals sign the value must match as qwcond writes it,
  // without one the variable alone.
  const bool with_value = wanted.find('=') != std::string::npos;
  i64 count = 0;
  qgcdn(count, rova3, rez);
  if (error_pending()) return;
  for (i64 n = 1; n <= count; ++n) {
    i64 record = 0;
    qcfind(record, n, rova3);
    if (error_pending()) return;
    std::string written(60, ' ');
    i64 pos = 1;
    qwcond(with_value ? 1 : 0, pos, written, record, rova3, rez);
    if (error_pending()) return;
    if (trim_blanks(written) == wanted) {
      number = n;
      return;
    }
  }
  st2err(2000, "KZGCDN", "NO SUCH CONDITION");
}

void kzsnl(i64 iterations, double accuracy, double smallest, std::string_view approximate,
           Ws /*rez*/, Ws rova3) {
  rova3[r3h::kMaxIterations] = iterations;
  storr(r3h::kAccuracy, rova3, accuracy);
  storr(r3h::kSmallestFraction, rova3, smallest);
  const std::string answer(trim_blanks(to_upper(approximate)));
  // 0 for an answer beginning with Y, -1 otherwise, a blank answer included.
  rova3[r3h::kDrivingForces] = !answer.empty() && answer[0] == 'Y' ? 0 : -1;
}

void kzsncv(Ws /*rez*/, Ws /*rova3*/) { st2err(7003, "KZSNCV", "Not implemented yet"); }

void kzsetr(i64 component, i64 phase, double temperature, double pressure, Ws rez, Ws rova3) {
  if (component < 1 || component > ncm(rova3)) {
    unit_write_line(output_unit(),
                    concat({" NO SUCH COMPONENT INDEX ", std::to_string(component)}));
    return;
  }
  if (phase < 1 || phase > kz2().count) {
    unit_write_line(output_unit(), concat({" NO SUCH PHASE INDEX ", std::to_string(phase)}));
    return;
  }
  // Zero or a negative number means not given; kzfvarn uses this by passing -1.0 for the
  // temperature.
  const double t = temperature > 0.0 ? temperature : kMissingReal;
  const double p = pressure > 0.0 ? pressure : kMissingReal;
  qsetre(component, kz2().phase(phase), t, p, rova3, rez);
}

}  // namespace vn
