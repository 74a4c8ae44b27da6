/*
 * Steps the temperature down through a solidification in which slow components stay in the solid
 * they entered, while fast ones spread over the phases. The main equilibrium holds the remaining
 * liquid; each phase that appears gets a slot and a phase equilibrium of its own. At one
 * temperature compute_main finds what the liquid forms, then finish_temperature adds this to the
 * slots, balances the fast components and makes the liquid left over the next main system. All
 * state lives in `st` between calls, so qbscq1 can hand control to its caller in the middle of a
 * temperature and resume there.
 */
#include "zuvo/stepmap/mixed_scheil_stepping.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "numerics/numerics.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/inert_entries.hpp"
#include "support/packed_text.hpp"
#include "support/questions.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "zuvo/stepmap/outside_services.hpp"
#include "zuvo/stepmap/result_store.hpp"
#include "zuvo/stepmap/stepping_mapping_blocks.hpp"
#include "zuvo/stepmap/stepping_start_points.hpp"
#include "zuvo/stepmap/store_lines.hpp"

namespace vn {

// Names of the fast components, filled by start_run. The solver's callback qbscq2 reads them from
// here, in the same order as its unknowns and as st.rws.
BscheicBlock bscheic;

namespace {

constexpr std::string_view kRoutine = "QBSCQ1";
constexpr i64 kFirstPhaseEquilibrium = 2001;
constexpr double kLargestSolidFraction = 0.02;
constexpr double kSmallestIncrement = 0.1;
constexpr double kLiquidUsedUp = 0.01;
// A run never takes more temperature steps than this.
constexpr i64 kMaxSteps = 1'000'000;

// A slot is made when a phase is first found stable and stays until the run ends, even if the
// phase disappears again.
struct Slot {
  i64 record = 0;       // phase record in the main equilibrium
  bool graphite = false;
  i64 equilibrium = 0;  // its phase equilibrium's number, 0 before it exists
  std::string name;     // "NAME#set"
};

// What a run keeps from call to call.
struct MixedScheilState {
  bool active = false;
  i64 main = 0;  // number of the main equilibrium
  // Slot 0 is treated as the liquid throughout; the others are solids.
  std::vector<Slot> slots;
  std::vector<std::string> components;
  std::vector<double> amounts;
  // `ansp` is what a phase holds after the fast components were balanced, `aiwsd` what it took in
  // the main equilibrium at the present temperature. Both grow together with `slots`.
  std::vector<std::vector<double>> ansp, aiwsd;  // [slot][component]
  std::vector<i64> fast;                         // component index of each fast component
  // `rws` is the total amount of each fast component, which must be conserved, and `alnc` its
  // common LNACR value; both run parallel to `fast`.
  std::vector<double> rws, alnc;
  i64 bcc1 = 0, fcc1 = 0, fcc2 = 0, hcp2 = 0;
  std::string liquid;
  // `axv1` is the present temperature and `inc` the present step, at most min(1, axinc0). `dh`
  // sums the heat, with `vhpt` and `vliq` as the liquid's molar enthalpy and amount from the step
  // before.
  double axv1 = 2273.15, p1 = 100000.0, axinc0 = 1.0, inc = 1.0, dh = 0.0, vhpt = 0.0, vliq = 0.0;
  double axis_min = 0.0;
  i64 idir = -1;
  // The number of stable phases when the last change was noted; compute_main compares with it to
  // detect the next change.
  i64 ioeqf = 0;
  // With 0, the phase equilibrium of BCC_A2#1 also keeps FCC_A1#1.
  i64 flag = 0;
  i64 created = 0;
  bool first = true;
  bool passed_minimum = false;
  // Remembers that the verbose bit was on, so that it can be set again when the run ends or fails
  // to start.
  bool bit2 = false;
};

MixedScheilState st;

std::string phase_name(Ws w, Ws g, i64 loc) {
  std::string name(30, ' ');
  qbphn1(w[loc + zpw::kPhase], w[loc + zpw::kSet], name, g);
  return std::string(trim_blanks(name));
}

double value_of(std::string_view name, Ws w, Ws g) {
  double v = 0.0;
  qgvalf(name, v, w, g);
  return v;
}

// One condition by command text ("*=NONE", "T=1234.5" ...).
void set_condition(std::string_view text, Ws w, Ws g) {
  std::string line = concat({" ", text, " "});
  i64 pos = 1;
  const AnswersFromLineOnly line_only;
  qbsetc(line, pos, 0, w, g);
}

// Conditions are given as command text, so the value passes through a written number of 12 digits
// unless the caller asks otherwise.
void set_value(std::string_view lhs, double value, Ws w, Ws g, i64 digits = 12) {
  std::string number(40, ' ');
  i64 pos = 1;
  wrinum(number, pos, digits, 0, value);
  if (error_pending()) return;
  set_condition(concat({lhs, trim_blanks(number)}), w, g);
}

// The current equilibrium computed; a failure is retried once, the first
// retry with option bit 9 cleared.
bool compute(Ws w, Ws g, bool clear_bit9) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    const i64 eq = iqpreq(w);
    if (eq == 0) return false;
    w[eq + eqw::kIterations] = 0;
    const bool bit9 =
        clear_bit9 && attempt == 1 && testb(rova3_option::kStepControl, &w[r3h::kOptions]);
    if (bit9) clrb(rova3_option::kStepControl, &w[r3h::kOptions]);
    i64 result = 0;
    qequil(0, result, w, g);
    // Set again whether or not the calculation succeeded, so the cleared option does not outlast
    // this attempt.
    if (bit9) setb(rova3_option::kStepControl, &w[r3h::kOptions]);
    if (!error_pending()) return true;
    // Only the first failure is cleared; after the second the error stays pending for the caller.
    if (attempt == 0) reserr();
  }
  return false;
}

void select(i64 number, Ws w) { qseleq(number, w); }

// The text of an active single-term condition's left-hand side.
bool has_active_condition(std::string_view lhs, Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  for (const i64 c : chain(w, w[eq + eqw::kConditions])) {
    if (w[c + cnw::kStatus] != 1) continue;
    std::string text(80, ' ');
    i64 pos = 1;
    qwcond(0, pos, text, c, w, g);
    // A condition that cannot be written as text is passed over and its error dropped; it simply
    // cannot match.
    if (error_pending()) {
      reserr();
      continue;
    }
    if (trim_blanks(text) == lhs) return true;
  }
  return false;
}

// A name pasted into a condition text must be a component of the system.
bool acceptable_component(std::string_view name, Ws w, Ws g) {
  // These characters are refused before the name is put into a command line, where they could
  // change how the text is read.
  if (name.empty() || name.front() == '@' || name.find_first_of(";! ") != std::string_view::npos) {
    st2err(1598, kRoutine, "Illegal component name");
    return false;
  }
  i64 component = 0;
  qgscma(name, component, w, g);
  return !error_pending();
}

// The components and their amounts: from the host, else those of the
// current equilibrium with their N(c).
bool take_components(Ws store, Ws w, Ws g) {
  std::vector<std::string> names(kMixedScheilMaxComponents, std::string(24, ' '));
  std::vector<double> amounts(kMixedScheilMaxComponents, 0.0);
  i64 count = -1;
  i64 unused = 0;
  getnel(names, amounts, count, unused, "N", store, w, g);
  st.components.clear();
  st.amounts.clear();
  // Must come before the copying below, since the two arrays have only kMixedScheilMaxComponents
  // entries.
  if (count > kMixedScheilMaxComponents) {
    st2err(1598, kRoutine, "Too many components");
    return false;
  }
  // A count of 0, or the -1 set above if it is left alone, means the host gave nothing, and the
  // equilibrium's own components are used.
  if (count > 0) {
    for (i64 k = 0; k < count; ++k) {
      const std::string name = to_upper(trim_blanks(names[static_cast<std::size_t>(k)]));
      if (!acceptable_component(name, w, g)) return false;
      st.components.push_back(name);
      st.amounts.push_back(amounts[static_cast<std::size_t>(k)]);
    }
    return true;
  }
  const i64 eq = iqpreq(w);
  for (const i64 c : chain(w, w[eq + eqw::kComponents])) {
    const i64 component = w[c + cmw::kElement];
    if (component <= 0 || !is_true(w[c + cmw::kStatus])) continue;
    if (static_cast<i64>(st.components.size()) >= kMixedScheilMaxComponents) {
      st2err(1598, kRoutine, "Too many components");
      return false;
    }
    std::string name;
    qgscmb(name, component, w, g);
    st.components.emplace_back(trim_blanks(name));
    st.amounts.push_back(value_of(concat({"N(", st.components.back(), ")"}), w, g));
    if (error_pending()) return false;
  }
  return true;
}

// The checks and the set-up of a new run, up to the first temperature.
bool start_run(i64 nfast, const std::string* fnames, i64 flag, Ws store, Ws w, Ws g) {
  st = MixedScheilState{};
  st.flag = flag;
  // Tested first because bscheic.names is indexed by k further down.
  if (nfast > kMixedScheilMaxFast) {
    st2err(1598, kRoutine, "Max 5 fast-diffusing components");
    return false;
  }
  if (w[r3h::kCurrent] == 0) {
    st2err(1598, kRoutine, "No present equilibrium?");
    return false;
  }
  qaxnum(w, g);
  if (error_pending()) return false;
  // An increment below 0.1 is replaced by 1; as steps are also capped at 1, an increment of 0.05
  // or 5 starts with 1 and one of 0.5 with 0.5.
  st.axinc0 = qaspax.increment(1) < kSmallestIncrement ? 1.0 : qaspax.increment(1);
  qaspax.increment(1) = kSmallestIncrement;
  st.bit2 = testb(SgteioBlock::kVerboseBit, sgteio.console_modes());
  if (st.bit2) clrb(SgteioBlock::kVerboseBit, sgteio.console_modes());
  std::vector<std::string> fast_names;
  for (i64 k = 0; k < nfast; ++k) {
    const std::string name = to_upper(trim_blanks(fnames[k]));
    if (!acceptable_component(name, w, g)) return false;
    // The amount of a fast component must have been fixed by the user as a mass or mole fraction.
    // This has to be checked now, because all conditions are removed later on.
    if (!has_active_condition(concat({"W(", name, ")"}), w, g) &&
        !has_active_condition(concat({"X(", name, ")"}), w, g)) {
      st2err(1690, kRoutine, "No condition on amount of fast-diffusing component");
      return false;
    }
    bscheic.names[static_cast<std::size_t>(k)] = name;
    fast_names.push_back(name);
  }
  const i64 eq = iqpreq(w);
  qsseql(2, 1, w, g);
  if (error_pending()) return false;
  qdtyp.kind = -100;
  if (w[eq + eqw::kAxes] > 0) w[w[eq + eqw::kAxes] + axl::kDiagramKind] = -100;
  if (!take_components(store, w, g)) return false;
  for (const std::string& name : fast_names) {
    const auto at = std::find(st.components.begin(), st.components.end(), name);
    if (at == st.components.end()) {
      st2err(1690, kRoutine, "No condition on amount of fast-diffusing component");
      return false;
    }
    const std::size_t k = static_cast<std::size_t>(at - st.components.begin());
    st.fast.push_back(static_cast<i64>(k));
    // The starting amount is the total that solve_fast has to conserve through the whole run.
    st.rws.push_back(st.amounts[k]);
  }
  st.alnc.assign(st.fast.size(), 0.0);
  // Read before "*=NONE" removes the conditions. The new set is T, P and one amount per component,
  // which is just enough to fix an equilibrium; T starts one degree higher.
  const double t = value_of("T", w, g);
  const double p = value_of("P", w, g);
  if (error_pending()) return false;
  set_condition("*=NONE", w, g);
  set_value("T=", t + 1.0, w, g);
  set_value("P=", p, w, g);
  for (std::size_t k = 0; k < st.components.size() && !error_pending(); ++k) {
    set_value(concat({"N(", st.components[k], ")="}), st.amounts[k], w, g);
  }
  if (error_pending() || !compute(w, g, false)) return false;
  i64 liquid = 0;
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    const std::string name = phase_name(w, g, loc);
    if (w[loc + zpw::kStatus] == 1) {
      if (liquid == 0 && name.find("LIQ") != std::string::npos) {
        liquid = loc;
        st.liquid = name;
      } else if (liquid != 0) {
        st2err(1598, kRoutine, "More than one phase stable at start");
        return false;
      }
    } else if (w[loc + zpw::kStatus] == 0) {
      // Records remembered for later: the second FCC and HCP sets get a fresh start constitution
      // at each calculation, and the first BCC and FCC sets matter to copy_records. One that is
      // not found stays 0 and is skipped.
      if (name == "BCC_A2#1") st.bcc1 = loc;
      if (name == "FCC_A1#1") st.fcc1 = loc;
      if (name == "FCC_A1#2") st.fcc2 = loc;
      if (name == "HCP_A3#2") st.hcp2 = loc;
    }
  }
  if (liquid == 0) {
    st2err(1598, kRoutine, "No phase \"LIQ\" stable at start");
    return false;
  }
  qsinit(store[2], store);
  if (qispax.count != 1) {
    st2err(kAxisMissing, kRoutine, "One axis must be defined");
    return false;
  }
  // Code 1 is the temperature, accepted with either sign.
  if (std::llabs(qispax.condition(1)) != 1) {
    st2err(1693, kRoutine, "Axis variable must be T");
    return false;
  }
  const i64 la = qispax.record(1);
  st.axv1 = t + 1.0;
  st.p1 = p;
  st.axis_min = loadr(la + axw::kMinimum, w);
  if (st.axv1 < st.axis_min) {
    st2err(1693, kRoutine, "Initial equilibrium outside axis limits");
    return false;
  }
  st.idir = -1;
  st.inc = std::min(1.0, st.axinc0);
  w[la + axw::kDirection] = -1;
  storr(la + axw::kValue, w, st.axv1);
  qstdel(3, -1, w);
  reserr();
  // Kept as a number, because other equilibria become current during the run and this one has to
  // be selected again.
  st.main = w[eq + eqw::kNumber];
  st.vhpt = value_of(concat({"HM(", st.liquid, ")"}), w, g);
  reserr();
  // Set last, so a run that failed anywhere above cannot be resumed.
  st.active = true;
  return true;
}

bool store_point(Ws store, Ws w, Ws g) {
  qbcqf(w, g);
  if (error_pending()) return false;
  qssave(output_unit(), 1, w, g, store);
  return !error_pending();
}

// The phase records of a new phase equilibrium take the status, amount
// and constitution of the main equilibrium's record of the slot's phase
// (and of FCC_A1#1 in the slot of BCC_A2#1 when allowed); every other
// record is suspended. Components and potentials get the main
// equilibrium's statuses.
bool copy_records(i64 main_eq, i64 new_eq, const Slot& slot, Ws w) {
  i64 a = w[main_eq + eqw::kPhases];
  i64 b = w[new_eq + eqw::kPhases];
  for (; a > 0 && b > 0; a = w[a], b = w[b]) {
    // The two lists must name the same phases in the same order. The first difference stops the
    // walk with records left over, which the test below turns into an error.
    if (w[a + zpw::kPhase] != w[b + zpw::kPhase] || w[a + zpw::kSet] != w[b + zpw::kSet] ||
        w[a + zpw::kFractions] != w[b + zpw::kFractions]) {
      break;
    }
    const bool keep = a == slot.record || (st.flag == 0 && slot.record == st.bcc1 && a == st.fcc1);
    if (keep) {
      w[b + zpw::kStatus] = w[a + zpw::kStatus];
      // Copies the words from the amount through the last site fraction, so the new equilibrium
      // starts from the constitution just found.
      for (i64 k = zpw::kAmount; k < zpw::kFirstFraction + w[a + zpw::kFractions]; ++k) w[b + k] = w[a + k];
    } else {
      w[b + zpw::kStatus] = kStatusSuspended;
    }
  }
  if (a > 0 || b > 0) {
    st2err(1598, kRoutine, "Internal error in new phase list");
    return false;
  }
  // By hand: the two equilibria's lists are walked side by side.
  for (i64 c = w[main_eq + eqw::kComponents], d = w[new_eq + eqw::kComponents]; c > 0 && d > 0;
       c = w[c], d = w[d]) {
    w[d + cmw::kStatus] = w[c + cmw::kStatus];
  }
  for (i64 p = w[main_eq + eqw::kPotentials], q = w[new_eq + eqw::kPotentials]; p > 0 && q > 0;
       p = w[p], q = w[q]) {
    w[q + ptw::kStatus] = w[p + ptw::kStatus];
  }
  return true;
}

// Every slot without an equilibrium gets one.
bool create_phase_equilibria(Ws w, Ws g) {
  for (Slot& slot : st.slots) {
    if (slot.equilibrium != 0) continue;
    if (st.created >= kMixedScheilMaxPhaseEquilibria) {
      st2err(1598, kRoutine, "Too many phase equilibria");
      return false;
    }
    // Numbers run upwards from 2001 and `created` starts at 0 in each run, so a later run comes
    // back to the same numbers.
    const i64 number = kFirstPhaseEquilibrium + st.created;
    select(st.main, w);
    const i64 main_eq = iqpreq(w);
    qneweq(2, number, w, g);
    // Code 1600 is not fatal: the equilibrium with this number is selected instead, and its
    // records are overwritten below.
    if (fel1.code == 1600) {
      reserr();
      select(number, w);
    }
    if (error_pending()) return false;
    ++st.created;
    slot.equilibrium = number;
    if (!copy_records(main_eq, iqpreq(w), slot, w)) return false;
    set_value("T=", st.axv1, w, g);
    set_value("P=", st.p1, w, g);
    if (error_pending()) return false;
  }
  return true;
}

// The amount conditions of each phase equilibrium and its calculation.
bool compute_phase_equilibria(Ws w, Ws g) {
  for (std::size_t s = 0; s < st.slots.size(); ++s) {
    const Slot& slot = st.slots[s];
    select(slot.equilibrium, w);
    set_value("T=", st.axv1, w, g);
    for (std::size_t c = 0; c < st.components.size() && !error_pending(); ++c) {
      const auto fast = std::find(st.fast.begin(), st.fast.end(), static_cast<i64>(c));
      // A fast component is fixed by its activity, so that all these phases share it. Graphite
      // takes no part in this and gets fixed amounts for all its components.
      if (fast != st.fast.end() && !slot.graphite) {
        set_value(concat({"LNACR(", st.components[c], ")="}),
                  st.alnc[static_cast<std::size_t>(fast - st.fast.begin())], w, g);
      } else {
        // The main equilibrium already contained the whole liquid, so slot 0 takes its new amount
        // alone. A solid adds to what it had: 0.10 from before and 0.02 formed now give 0.12.
        const double n = s == 0 ? st.aiwsd[0][c] : st.ansp[s][c] + st.aiwsd[s][c];
        set_value(concat({"N(", st.components[c], ")="}), n, w, g);
      }
    }
    if (error_pending() || !compute(w, g, false)) return false;
  }
  return true;
}

// Adapter between the solver's untyped arguments and qbscq2; the casts must follow the order in
// which solve_fast passes iwsd, rws, w and g.
void residual(i64 n, double* x, double* f, i64& /*flag*/, void* a1, void* a2, void* a3, void* a4,
              void*, void*, void*, void*, void*) {
  const Ws w(static_cast<i64*>(a3));
  const Ws g(static_cast<i64*>(a4));
  qbscq2(n, x, f, static_cast<const i64*>(a1), static_cast<const double*>(a2), w, g);
}

// The fast components' activities that conserve their amounts.
bool solve_fast(Ws w, Ws g) {
  const i64 n = static_cast<i64>(st.fast.size());
  if (n == 0) return true;
  // Layout that qbscq2 reads: the number of slots, the main equilibrium, then one equilibrium
  // number per slot, negative for graphite.
  std::vector<i64> iwsd = {static_cast<i64>(st.slots.size()), st.main};
  for (const Slot& slot : st.slots) iwsd.push_back(slot.graphite ? -slot.equilibrium : slot.equilibrium);
  std::vector<double> x = st.alnc;
  std::vector<double> f(static_cast<std::size_t>(n), 0.0);
  std::vector<double> ajinv(static_cast<std::size_t>(n * n), 0.0);
  std::vector<double> work(200 + static_cast<std::size_t>(2 * n * n + 5 * n), 0.0);
  double acc = 1e-15;
  // Finds the zeros of qbscq2's residuals starting from the present activities, with a difference
  // step of 1e-6 and at most 100 evaluations. st.alnc is replaced only after success.
  ns01ad(n, x.data(), f.data(), ajinv.data(), 1e-6, 100.0, acc, 100, -1, work.data(), residual,
         iwsd.data(), st.rws.data(), w.data(), g.data());
  if (ns01b.status != 0) {
    const i64 status = ns01b.status;
    reserr();
    st2err(status, "NS01AD", "Numerical error");
    return false;
  }
  st.alnc = x;
  return !error_pending();
}

// The stable phases of the main equilibrium at this temperature: their
// slots, names and the amounts they took up.
bool collect_stable(i64& nph, std::string* phnames, bool& new_slot, Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  nph = 0;
  new_slot = false;
  // Cleared for every slot, so a phase that is no longer stable adds nothing at this temperature.
  for (auto& row : st.aiwsd) std::fill(row.begin(), row.end(), 0.0);
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    const i64 status = w[loc + zpw::kStatus];
    if (status != 0 && status != 1) continue;
    const std::string name = phase_name(w, g, loc);
    const double dgm = value_of(concat({"DGM(", name, ")"}), w, g);
    const double np = value_of(concat({"NP(", name, ")"}), w, g);
    if (error_pending()) return false;
    // A phase counts only with a driving force of exactly 0 and a positive amount.
    if (dgm != 0.0 || np <= 0.0) continue;
    if (nph >= kMixedScheilMaxEquilibria) {
      st2err(1598, kRoutine, "Too many phase equilibria");
      return false;
    }
    if (phnames != nullptr) phnames[nph] = name;
    ++nph;
    auto slot = std::find_if(st.slots.begin(), st.slots.end(), [&](const Slot& s) { return s.record == loc; });
    if (slot == st.slots.end()) {
      if (static_cast<i64>(st.slots.size()) >= kMixedScheilMaxPhaseEquilibria) {
        st2err(1598, kRoutine, "Too many phase equilibria");
        return false;
      }
      st.slots.push_back(Slot{loc, name.substr(0, 8) == "GRAPHITE", 0, name});
      st.ansp.emplace_back(st.components.size(), 0.0);
      st.aiwsd.emplace_back(st.components.size(), 0.0);
      // push_back may move the vector's storage, so the iterator is taken anew.
      slot = st.slots.end() - 1;
      new_slot = true;
    }
    auto& row = st.aiwsd[static_cast<std::size_t>(slot - st.slots.begin())];
    for (std::size_t c = 0; c < st.components.size(); ++c) {
      row[c] = value_of(concat({"N(", name, ",", st.components[c], ")"}), w, g);
    }
    if (error_pending()) return false;
  }
  return true;
}

// One temperature up to the creation of new phase equilibria. Returns
// false at an error; returns with istep set when the caller gets control.
enum class StepEnd { kGoOn, kReturn, kError };

StepEnd compute_main(i64& istep, i64& nph, std::string* phnames, Ws store, Ws w, Ws g) {
  for (;;) {
    select(st.main, w);
    if (error_pending()) return StepEnd::kError;
    for (const char* set : {"FCC_A1#2", "HCP_A3#2"}) {
      const i64 rec = std::string_view(set) == "FCC_A1#2" ? st.fcc2 : st.hcp2;
      if (rec == 0) continue;
      std::string line = concat({"SET_START_CONSTITUTION  ", set, " *,,"});
      i64 pos = 0;
      qequic(line, pos, w, store, g, static_cast<i64>(line.size()));
      // A failure to set the start constitution is ignored, and the main equilibrium is selected
      // again before it is calculated.
      reserr();
      select(st.main, w);
    }
    for (int k = 0; k < 3; ++k) {
      if (!compute(w, g, true)) return StepEnd::kError;
    }
    const double n = value_of("N", w, g);
    // The part of the main system that is no longer liquid: N = 0.8 with 0.788 moles of liquid
    // gives 0.015, which is below the limit of 0.02.
    const double s = n > 0.0 ? 1.0 - value_of(concat({"NP(", st.liquid, ")"}), w, g) / n : 0.0;
    if (error_pending()) return StepEnd::kError;
    if (s <= kLargestSolidFraction) {
      // A small enough step brings back the full increment, which is then used for the next
      // temperature.
      st.inc = std::min(1.0, st.axinc0);
      break;
    }
    // At a step of 0.1 or less the result is taken whatever solidified; at the first temperature
    // there is no earlier one to go back to.
    if (st.inc <= kSmallestIncrement || st.first) break;
    // Retake the step with half the increment.
    const double previous = st.axv1 - st.idir * st.inc;
    // From 1501 with a step of 1 to 1500, the retakes lie at 1500.5, 1500.75, 1500.875 and
    // 1500.9375. The last step, 0.0625, is below 0.1 and ends the halving.
    st.inc *= 0.5;
    st.axv1 = previous + st.idir * st.inc;
    set_value("T=", st.axv1, w, g);
    if (error_pending()) return StepEnd::kError;
  }
  const double vhat = value_of("HM", w, g);
  // The enthalpy per mole now, less that of the liquid one step earlier, times the liquid there
  // was: -1000 at 0.5 moles adds -500. At the first temperature vliq is still 0, so nothing is
  // added.
  st.dh += (vhat - st.vhpt) * st.vliq;
  st.vhpt = value_of(concat({"HM(", st.liquid, ")"}), w, g);
  reserr();
  bool new_slot = false;
  if (!collect_stable(nph, phnames, new_slot, w, g)) return StepEnd::kError;
  for (std::size_t k = 0; k < st.fast.size(); ++k) {
    st.alnc[k] = value_of(concat({"LNACR(", st.components[static_cast<std::size_t>(st.fast[k])], ")"}), w, g);
  }
  if (error_pending() || !compute(w, g, false)) return StepEnd::kError;
  // When the phases change, the point is stored both before and after the qssave call with 0. At
  // the first temperature nothing precedes it, so only the second is stored.
  if (nph != st.ioeqf || new_slot) {
    if (!st.first && !store_point(store, w, g)) return StepEnd::kError;
    qssave(output_unit(), 0, w, g, store);
    if (error_pending() || !store_point(store, w, g)) return StepEnd::kError;
    st.first = false;
    st.ioeqf = nph;
    // A negative istep lets the run go through without stopping. Otherwise the caller gets control
    // here, and its next call with a positive istep goes on with finish_temperature, without
    // repeating this calculation.
    if (istep >= 0) {
      istep = nph;
      return StepEnd::kReturn;
    }
  } else if (!store_point(store, w, g)) {
    return StepEnd::kError;
  }
  st.first = false;
  return StepEnd::kGoOn;
}

// From the new phase equilibria to the next temperature. False when the
// run ends (istep 0 when the liquid is used up or the axis passed).
bool finish_temperature(i64& istep, bool& done, Ws w, Ws g) {
  done = false;
  if (!create_phase_equilibria(w, g) || !compute_phase_equilibria(w, g)) return false;
  // With the liquid as the only slot there is nothing to balance, and only its amount is needed.
  if (st.slots.size() > 1) {
    if (!solve_fast(w, g)) return false;
    st.vliq = 0.0;
    double solid = 0.0;
    for (std::size_t s = 0; s < st.slots.size(); ++s) {
      select(st.slots[s].equilibrium, w);
      for (std::size_t c = 0; c < st.components.size(); ++c) {
        // Read from the phase equilibria as the solver's last evaluation left them, so the fast
        // components are already redistributed. These amounts are the base for the next
        // temperature.
        st.ansp[s][c] = value_of(concat({"N(", st.components[c], ")"}), w, g);
        (s == 0 ? st.vliq : solid) += st.ansp[s][c];
      }
    }
    if (error_pending()) return false;
    output_line(list_directed({st.axv1, st.vliq, solid, st.dh}));
    if (st.vliq < kLiquidUsedUp) {
      istep = 0;
      done = true;
      return true;
    }
    select(st.main, w);
    for (std::size_t c = 0; c < st.components.size() && !error_pending(); ++c) {
      // From here on the liquid alone is the main system; the solids are kept only in their own
      // slots.
      set_value(concat({"N(", st.components[c], ")="}), st.ansp[0][c], w, g);
    }
    if (error_pending()) return false;
  } else {
    select(st.slots[0].equilibrium, w);
    st.vliq = value_of("N", w, g);
    if (error_pending()) return false;
  }
  st.axv1 += st.idir * st.inc;
  // The first time the limit is reached, the step is cut to end just above it, so one last
  // temperature is calculated: with a limit of 1000 and a step of 1, 1000.4 leads to 1000.000001.
  // The second time the run ends.
  if (st.axv1 <= st.axis_min) {
    if (st.passed_minimum) {
      done = true;
      return true;
    }
    st.passed_minimum = true;
    st.axv1 = st.axis_min + 1e-6 * st.inc;
  }
  select(st.main, w);
  const i64 la = qispax.record(1);
  storr(la + axw::kValue, w, st.axv1);
  qaxval(w, g);
  set_value("T=", st.axv1, w, g);
  // The slots must follow the main equilibrium to the new temperature. The last slot is left
  // current, and compute_main selects the main one again.
  for (const Slot& slot : st.slots) {
    select(slot.equilibrium, w);
    set_value("T=", st.axv1, w, g);
  }
  return !error_pending();
}

// The end of a run: the store written to the store file, then a pending
// error reported and set again for the caller.
void end_run(bool normal_end, Ws store, Ws w, Ws g) {
  i64 code = 0;
  std::string routine(6, ' ');
  std::string message(80, ' ');
  // The pending error is set aside and cleared, because the saving steps below go on only while no
  // error is pending.
  sg3err(code, routine, message);
  reserr();
  if (st.main > 0) {
    select(st.main, w);
    reserr();
  }
  if (istfil.in_use == 1) {
    const std::string name(trim_blanks(sstfil.current));
    fsopen(istfil.unit, name, istfil.file_type);
    if (!error_pending()) fsaddw(istfil.unit, 3, store);
    unit_close(istfil.unit);
    if (!error_pending()) {
      logtofileandfirelogevent(output_unit(), concat({"*** Buffer saved on file: ", name}));
      if (normal_end) {
        i64 dump = -1;
        qb1dmp(dump, w, w, g);
        if (dump > 0) {
          unit_write_line(dump, " CODE FINIS NO MORE");
          // The dump may go to the ordinary output unit, which has to stay open.
          if (dump != output_unit()) unit_close(dump);
        }
      }
    }
  }
  if (st.bit2) setb(SgteioBlock::kVerboseBit, sgteio.console_modes());
  st.active = false;
  if (code != 0) {
    // If saving failed, the run's error is not printed, but it still replaces the saving error for
    // the caller. Without an error of the run, the saving error stays pending.
    if (!error_pending()) {
      output_line(concat({" *** Error ", fmt_i(code, 5), " in ", trim_blanks(routine), ":"}));
      output_line(trim_blanks(message));
    }
    reserr();
    st2err(code, routine, trim_blanks(message));
  }
}

}  // namespace

// Residuals for solve_fast: puts the trial activities x on each phase equilibrium, recalculates it
// and sums the fast components. Amounts of 0.012 and 0.030 against a total of 0.040 give f =
// 0.002. It clears any earlier error first, and on a failure returns with the error pending and f
// not written.
void qbscq2(i64 n, const double* x, double* f, const i64* iwsd, const double* rws, Ws w, Ws g) {
  reserr();
  std::vector<double> sum(static_cast<std::size_t>(n), 0.0);
  for (i64 e = 0; e < iwsd[0]; ++e) {
    const i64 number = iwsd[2 + e];
    if (number < 0) continue;  // graphite takes no fast component
    qseleq(number, w);
    for (i64 k = 0; k < n && !error_pending(); ++k) {
      set_value(concat({"LNACR(", trim_blanks(bscheic.names[static_cast<std::size_t>(k)]), ")="}), x[k],
                w, g);
    }
    if (error_pending() || !compute(w, g, false)) return;
    for (i64 k = 0; k < n; ++k) {
      sum[static_cast<std::size_t>(k)] +=
          value_of(concat({"N(", trim_blanks(bscheic.names[static_cast<std::size_t>(k)]), ")"}), w, g);
    }
    if (error_pending()) return;
  }
  for (i64 k = 0; k < n; ++k) f[k] = sum[static_cast<std::size_t>(k)] - rws[k];
}

void qbscq1(i64& istep, i64 nfast, const std::string* fnames, i64 flag, i64& nph,
            std::string* phnames, Ws store, Ws w, Ws g) {
  nph = 0;
  bool resume = false;
  // istep of 0 or less always starts afresh and discards the state of a former run; a positive one
  // resumes only while a run is active.
  if (istep <= 0 || !st.active) {
    if (!start_run(nfast, fnames, flag, store, w, g)) {
      // end_run is not called for a run that never started, so the verbose bit is set again here.
      if (st.bit2) setb(SgteioBlock::kVerboseBit, sgteio.console_modes());
      st.active = false;
      return;
    }
  } else {
    resume = true;
  }
  bool done = false;
  for (i64 steps = 0; steps < kMaxSteps; ++steps) {
    if (!resume) {
      const StepEnd end = compute_main(istep, nph, phnames, store, w, g);
      if (end == StepEnd::kReturn) return;
      if (end == StepEnd::kError) break;
    }
    resume = false;
    // On an error `done` is still false, which end_run takes as a run without a normal end.
    if (!finish_temperature(istep, done, w, g) || done) break;
  }
  end_run(done, store, w, g);
}

}  // namespace vn
