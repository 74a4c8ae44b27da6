/*
 * Writes the current equilibrium as labelled text lines to the dump unit, and keeps the item set,
 * unit and running sums between calls. Both entries pass an integer code to one dispatcher, which
 * changes the settings, writes a record or writes an end-of-series marker. A record goes from the
 * temperature header through the component potentials to the stable composition sets, and values
 * are fetched by building a state variable name such as "X(FCC#1,CR)" and evaluating it. The
 * solidification terms depend on the previous record, so records must be written in calculation
 * order.
 */
#include "zuvo/console/point_dump.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/files.hpp"
#include "support/fortran_format.hpp"
#include "support/inert_entries.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/liquid_reference.hpp"

namespace vn {

PointDumpState& point_dump_state() {
  static PointDumpState state;
  return state;
}

namespace {

constexpr i64 kMarkerCode = 100;
constexpr i64 kMarkerAndRecordCode = 103;
// Fractions at or below this size are left out of item sets 3 and 4.
constexpr double kSmallestFraction = 1.0e-20;

// Other codes, such as 0 or -3, can be stored in the state but fail this test, which leaves the
// dump inactive.
bool writes_records(i64 code) { return code >= 1 && code <= 4; }

// A name without its trailing blanks; a blank name keeps one character.
std::string shown(std::string_view name) {
  const std::string_view t = trim_blanks(name);
  return t.empty() ? std::string(" ") : std::string(t);
}

void item_line(i64 unit, std::string_view name, double value) {
  unit_write_line(unit, concat({" ", name, " ", fmt_e(value, 12, 5, 1)}));
}

double value_of(std::string_view name, Ws w, Ws g) {
  double value = 0.0;
  qgval(name, value, w, g);
  return value;
}

// A value from the host's hook. The hook may leave it alone (the engine's
// own hook does), and then it is 0, never what an earlier item left.
double hook_value(std::string_view name, Ws w, Ws g) {
  double value = 0.0;
  // The hook also receives the after-marker flag, so the flag must stay set until the whole record
  // has been written.
  getval(fixed_width(name, 60), value, point_dump_state().after_mark, w, g);
  return value;
}

// The components of the current equilibrium, the vacancy left out.
std::vector<std::string> component_names(Ws w, Ws g) {
  std::vector<std::string> names;
  const i64 eq = iqpreq(w);
  // Without a current equilibrium the list stays empty, and the record then has no component
  // lines.
  if (eq <= 0) return names;
  for (const i64 c : chain(w, w[eq + eqw::kComponents])) {
    const i64 number = w[c + cmw::kElement];
    if (number <= 0) continue;
    std::string name(24, ' ');
    qgscmb(name, number, w, g);
    std::string s = shown(name);
    if (s != "VA") names.push_back(std::move(s));
  }
  return names;
}

// The constituents of the first sublattice of a gas set with their site
// fractions.
void gas_lines(i64 unit, i64 phase, i64 set, std::string_view set_name, Ws g) {
  PhaseStructure s;
  if (!load_phase_structure(phase, set, false, s, g)) return;
  // The species and fractions of the first sublattice come first in their arrays, so its count
  // alone bounds the loop.
  for (i64 k = 0; k < s.counts[0]; ++k) {
    std::string species(24, ' ');
    gsspb(species, s.species[static_cast<std::size_t>(k)], g);
    unit_write_line(unit, concat({" Y(", set_name, ",", shown(species), ") ",
                                  fmt_e(s.fractions[static_cast<std::size_t>(k)], 15, 8, 1)}));
  }
}

// The lines of one stable composition set; `running` is the number of
// non-liquid sets walked so far, this one included.
void set_lines(i64 unit, i64 m, i64 phase, i64 set, bool liquid, i64 running,
               const std::vector<std::string>& components, Ws w, Ws g) {
  std::string phase_name(24, ' ');
  gsphb(phase_name, phase, g);
  const std::string name =
      concat({shown(phase_name), "#", std::string(1, static_cast<char>('0' + set % 10))});
  if (m <= 3) {
    const std::string np = concat({"NP(", name, ")"});
    item_line(unit, np, value_of(np, w, g));
    if (m == 3) {
      const std::string bpw = concat({"BPW(", name, ")"});
      item_line(unit, bpw, value_of(bpw, w, g));
    }
  } else if (!liquid) {
    // Item set 4 asks the hook by running number but labels the line by phase: with running 2, the
    // value of "NS2" is written as "NS(BCC#1)".
    std::string number(4, ' ');
    intcha(number, running);
    const std::string varn(trim_blanks(number));
    item_line(unit, concat({"NS(", name, ")"}), hook_value(concat({"NS", varn}), w, g));
    item_line(unit, concat({"BS(", name, ")"}), hook_value(concat({"BS", varn}), w, g));
  }
  for (const std::string& c : components) {
    const std::string x = concat({"X(", name, ",", c, ")"});
    const std::string wf = concat({"W(", name, ",", c, ")"});
    if (m == 1) {
      item_line(unit, wf, value_of(wf, w, g));
    } else if (m == 2) {
      item_line(unit, x, value_of(x, w, g));
    } else {
      // Item sets 3 and 4 give both mole and mass fractions. The size test uses the absolute
      // value, so a negative fraction of larger size is still written.
      for (const std::string* item : {&x, &wf}) {
        const double v = value_of(*item, w, g);
        if (std::fabs(v) > kSmallestFraction) item_line(unit, *item, v);
      }
    }
  }
  if (m == 2 && name == "GAS#1") gas_lines(unit, phase, set, name, g);
}

// The solidification quantities that close a record of item set 4.
void solidification_lines(i64 unit, Ws w, Ws g) {
  PointDumpState& st = point_dump_state();
  // The enthalpy difference is weighted by the liquid amount of the previous record, so this must
  // run before "NL" is read below. From a fresh start with weight 1, a difference of -200 gives
  // -200; if "NL" is then 0.75, a next difference of -100 gives -275. The first record after a
  // short marker adds nothing.
  if (st.after_mark == 0)
    st.enthalpy_sum += (value_of("HM", w, g) - qhliq.molar_enthalpy) * st.liquid_moles;
  item_line(unit, fixed_width("DNDH", 8), st.enthalpy_sum);
  // Unlike the molar term, this one is not accumulated: it covers the latest step alone and is 0
  // after a short marker.
  const double mass_term =
      st.after_mark == 0 ? (value_of("HW", w, g) - qhliq.mass_enthalpy) * st.liquid_mass : 0.0;
  item_line(unit, fixed_width("BNDH", 8), mass_term);
  const double nl = hook_value("NL", w, g);
  item_line(unit, fixed_width("NL", 6), nl);
  st.liquid_moles = nl;
  const double bl = hook_value("BL", w, g);
  item_line(unit, fixed_width("BL", 6), bl);
  st.liquid_mass = bl;
  item_line(unit, fixed_width("NS", 6), hook_value("NS", w, g));
  item_line(unit, fixed_width("BS", 6), hook_value("BS", w, g));
}

// One record of the current equilibrium with item set m; the header
// carries `header_code`.
void write_record(i64 m, i64 header_code, Ws w, Ws g) {
  PointDumpState& st = point_dump_state();
  const i64 unit = st.unit;
  // Until a unit has been set, nothing is written and the after-marker flag is kept.
  if (unit <= 0) return;
  double tp[2] = {};
  gettp(tp, g);
  unit_write_line(unit, concat({" CODE ", fmt_i(header_code, 7), " T ", fmt_e(tp[0], 15, 8, 1)}));
  const std::vector<std::string> components = component_names(w, g);
  if (m != 4) {
    const char* prefix = m == 3 ? "MUR(" : "MU(";
    for (const std::string& c : components) {
      const std::string item = concat({prefix, c, ")"});
      item_line(unit, item, value_of(item, w, g));
    }
  }
  i64 running = 0;
  i64 phase = 0;
  for (ffph(phase, g); phase != kMissingInt && phase > 0; fnph(phase, g)) {
    std::string phase_name(24, ' ');
    gsphb(phase_name, phase, g);
    const bool liquid = trim_blanks(phase_name).starts_with("LIQ");
    i64 set = 0;
    for (ffcs(set, phase, g); set != kMissingInt && set > 0; fncs(set, phase, g)) {
      // Counted before the stability test, so unstable sets use up numbers too: if FCC#1 is
      // unstable and BCC#1 follows it, BCC#1 gets number 2.
      if (!liquid) ++running;
      i64 loc = 0;
      qffind(loc, phase, set, w);
      if (loc <= 0) {
        // A set that is not found in the equilibrium is skipped, and its error is cleared so that
        // it does not disturb the rest of the record.
        reserr();
        continue;
      }
      if (w[loc + zpw::kStatus] <= 0) continue;
      set_lines(unit, m, phase, set, liquid, running, components, w, g);
    }
  }
  if (m == 4) solidification_lines(unit, w, g);
  // Cleared last, since the hook calls and the solidification terms above still read it.
  st.after_mark = 0;
  unit_write_line(unit, " NO MORE");
}

void long_marker(Ws w, Ws g) {
  const i64 unit = point_dump_state().unit;
  if (unit <= 0) return;
  unit_write_line(unit, " CODE 100");
  qwacnd(unit, w, g);
  unit_write_line(unit, " NO MORE");
}

void end_of_series(Ws w, Ws g) {
  PointDumpState& st = point_dump_state();
  // Item set 3 closes a series with the long marker and leaves the after-marker flag alone; the
  // other active sets write the short one and raise it.
  if (st.code == 3) {
    long_marker(w, g);
  } else if (writes_records(st.code)) {
    if (st.unit > 0) {
      unit_write_line(st.unit, " CODE 100");
      unit_write_line(st.unit, " NO MORE");
    }
    st.after_mark = 1;
  }
}

// The body that both entries share; `name` is set only for the console's.
void dump(i64& code, const std::string_view* name, Ws w, Ws g) {
  PointDumpState& st = point_dump_state();
  if (code == -2) {
    st.code = 0;
  } else if (code == -1) {
    code = st.unit;
  } else if (code == 0) {
    if (!writes_records(st.code)) return;
    // Hands the active item set back to the caller, who passed 0; with an inactive dump the code
    // stays 0.
    code = st.code;
    write_record(st.code, st.code, w, g);
  } else if (code == kMarkerCode) {
    end_of_series(w, g);
  } else if (code == kMarkerAndRecordCode) {
    long_marker(w, g);
    // Item set 3 is written whatever set is active, while the header carries the stored code. The
    // stored code is not tested, so this also writes after the dump was switched off, as the unit
    // is kept.
    write_record(3, st.code, w, g);
    code = 3;
  } else if (code > 4) {
    // Codes 100 and 103 are above 4 as well, so their branches must come before this one.
    st2err(4433, "QB1DMP", "SETTING ILLEGAL DUMP CODE");
  } else {
    st.code = code;
    // Without a name the item set changes and the records stay on the unit already in use.
    if (name == nullptr) return;
    if (name->empty() || name->front() == ' ') {
      st.unit = output_unit();
      return;
    }
    st.unit = sgteio.list();
    mlopen(st.unit, trim_blanks(*name), "CDA", 0, 0, 0);
    // Moves the list unit on so that the next file opened through it does not land on the dump's
    // unit.
    sgteio.list() += 1;
  }
}

}  // namespace

void qb2dmp(i64& code, std::string_view name, Ws /*scratch*/, Ws w, Ws g) {
  PointDumpState& st = point_dump_state();
  st.enthalpy_sum = 0.0;
  st.liquid_moles = 1.0;
  st.liquid_mass = 1.0;
  dump(code, &name, w, g);
}

// Leaves the solidification sums as they are, which lets them run on from point to point along a
// series.
void qb1dmp(i64& code, Ws /*scratch*/, Ws w, Ws g) { dump(code, nullptr, w, g); }

void qbsdmp() {}

}  // namespace vn
