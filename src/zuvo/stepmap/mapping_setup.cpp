#include "zuvo/stepmap/mapping_setup.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rez/data/data.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/outside_services.hpp"
#include "support/packed_text.hpp"
#include "support/process_services.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "zuvo/stepmap/classic_tracer.hpp"
#include "zuvo/stepmap/mapping_calculation.hpp"
#include "zuvo/stepmap/mapping_messages.hpp"
#include "zuvo/stepmap/mapping_start_points.hpp"
#include "zuvo/stepmap/isopleth_tracer.hpp"
#include "zuvo/stepmap/stepping_mapping_blocks.hpp"
#include "zuvo/stepmap/store_lines.hpp"
#include "zuvo/stepmap/tie_line_tracer.hpp"

namespace vn {

namespace {

constexpr i64 kLastRestartCode = 99999;
constexpr i64 kClassicWorkReals = 500;
constexpr i64 kClassicWorkInts = 20;

// Variable codes of the automatic set-up.
constexpr i64 kCodeT = 1;
constexpr i64 kCodeP = 2;
constexpr i64 kCodeLnac = 7;
constexpr i64 kCodeN = 121;
constexpr i64 kCodeX = 102;

// The mode of the first call of the MAP under way, used on every restart.
i64 mapold = 0;
// Work arrays of the classic tracer, kept between the calls of one MAP.
double classic_reals[kClassicWorkReals] = {};
i64 classic_ints[kClassicWorkInts] = {};

// The number of composition sets of each phase when the MAP under way
// began.
std::vector<std::pair<i64, i64>> sets_before_map;

// The highest composition set of each phase that was stable in a point
// the MAP under way stored.
std::vector<std::pair<i64, i64>> sets_on_lines;

i64 highest_set_on_lines(i64 phase) {
  for (const auto& [p, set] : sets_on_lines) {
    if (p == phase) return set;
  }
  return 0;
}

// True when some equilibrium has a phase record of the phase's set `set`.
bool set_in_use(i64 phase, i64 set, Ws w) {
  // By hand: one step cap bounds both walks together.
  i64 guard = 0;
  for (i64 eq = w[r3h::kEquilibria]; eq > 0 && guard < w[2]; eq = w[eq], ++guard) {
    for (i64 loc = w[eq + eqw::kPhases]; loc > 0 && guard < w[2]; loc = w[loc], ++guard) {
      if (w[loc + zpw::kPhase] == phase && w[loc + zpw::kSet] == set) return true;
    }
  }
  return false;
}

// The sets that the last MAP's lines kept beyond the counts it began
// with (phase, count before), and the REZ stamp the system had when it
// ended: the next MAP deletes them first while the system is that one.
std::vector<std::pair<i64, i64>> sets_kept_by_last_map;
i64 stamp_after_last_map = 0;

// Deletes sets of the phases above the counts given, from the last, while
// no equilibrium keeps a phase record of the set and it lies above `kept`
// of the phase.
void delete_sets_above(const std::vector<std::pair<i64, i64>>& counts, Ws w, Ws g) {
  for (const auto& [phase, before] : counts) {
    // A disordered part loses its sets with its ordered phase.
    if (before < 1 || gstsph(24, phase, g)) continue;
    reserr();
    const i64 kept = std::max(before, highest_set_on_lines(phase));
    for (i64 n = nocs(phase, g); n > kept && !set_in_use(phase, n, w); n = nocs(phase, g)) {
      delcs(phase, g);
      if (error_pending() || nocs(phase, g) != n - 1) break;
    }
  }
  reserr();
}

void note_composition_sets(Ws w, Ws g) {
  sets_before_map.clear();
  sets_on_lines.clear();
  if (!sets_kept_by_last_map.empty() && g[rezh::kStamp] == stamp_after_last_map) {
    delete_sets_above(sets_kept_by_last_map, w, g);
  }
  sets_kept_by_last_map.clear();
  i64 phase = 0;
  for (ffph(phase, g); phase != kMissingInt && phase > 0; fnph(phase, g)) {
    sets_before_map.emplace_back(phase, nocs(phase, g));
  }
}

// At the end of a MAP: the composition sets that it created on its way are
// deleted again where no equilibrium keeps a phase record of them (the
// tie-line and isopleth tracers put the ROVA-3 workspace back as it was
// before the MAP), so that every MAP of a session starts from the same
// system instead of adding one more set each time. Sets that a line of
// the MAP shows stable stay until the next MAP begins, so that the tables
// and listings of the MAP's results can name them; the next MAP deletes
// them first (while no equilibrium uses them and the system is the same).
// Sets that an equilibrium still uses stay, and the next MAP uses them.
// Stored points that name a deleted set create it again when they are
// loaded. A pending error stays as it was.
void remove_sets_created_by_map(Ws w, Ws g) {
  const Fel1Block e1 = fel1;
  const Fel2Block e2 = fel2;
  const Fel3Block e3 = fel3;
  reserr();
  delete_sets_above(sets_before_map, w, g);
  for (const auto& [phase, before] : sets_before_map) {
    if (before >= 1 && nocs(phase, g) > before) sets_kept_by_last_map.emplace_back(phase, before);
  }
  reserr();
  stamp_after_last_map = g[rezh::kStamp];
  sets_before_map.clear();
  sets_on_lines.clear();
  if (e1.code != 0) {
    fel1 = e1;
    fel2 = e2;
    fel3 = e3;
  }
}

// Writes the workspaces as the first entries of a new store file, logs
// `line` with the file name and signals the host. mapkod word 2 := 1.
void write_workspaces(std::string_view line, i64 event, Ws mapkod, Ws w, Ws g) {
  if (!start_store_file(w, g)) return;
  map_log(concat({line, trim_blanks(sstfil.current)}));
  unit_flush(output_unit());
  map_event(event, "");
  mapkod[2] = 1;
}

// One call of the classic tracer with the code; the code it returns goes
// into words 1 and 4, a failure code becomes the error.
void classic(i64 code, Ws mapkod, Ws store, Ws w, Ws g) {
  setb(rova3_option::kGlobalOff, &w[r3h::kOptions]);
  qormal(code, kClassicWorkReals, classic_reals, classic_ints, store, w, g);
  clrb(rova3_option::kGlobalOff, &w[r3h::kOptions]);
  mapkod[1] = code;
  mapkod[4] = code;
  if (error_pending()) return;
  if (code >= 1000 || code < 0) st2err(std::llabs(code), "QORMAP", "FATAL ERROR DURING MAPPING");
}

// The restart road: the classic tracer, or one line of a new tracer.
void restart(Ws mapkod, Ws store, Ws w, Ws g) {
  if (mapold < 0 || mapkod[3] < 0) {
    classic(mapkod[4], mapkod, store, w, g);
    return;
  }
  if (qdtyp.kind == 1) {
    qmbipmap(mapkod, store, w, g);
  } else {
    qmbtipmap(mapkod, store, w, g);
  }
  if (mapkod[3] == 0) mapkod[1] = 0;
}

// Number of the set axes whose variable is an extensive or composition
// variable (codes 11 to 105).
i64 extensive_axes(Ws w) {
  i64 n = 0;
  for (i64 k = 1; k <= qispax.count; ++k) {
    const i64 code = w[qispax.record(k) + axw::kCode];
    if (code >= 11 && code <= 105) ++n;
  }
  return n;
}

// Decides whether the tie-lines lie in the plane of the axes (qdtyp.kind
// := 0) or not (1). False with error 1123 for an isopleth of other than
// two axes.
bool tie_line_test(Ws w, Ws g) {
  qaxnum(w, g);
  iqfri(w);
  if (error_pending()) return false;
  const i64 j = 1 + extensive_axes(w);
  const i64 h = qkod.free_potentials - qkod.potential_conditions - qkod.fixed_phases;
  qdtyp.kind = h <= j ? 0 : 1;
  if (qdtyp.kind == 1) {
    if (qispax.count != 2) {
      st2err(1123, "QMPSTE", "FOR ISOPLETS MAXIMUM TWO AXIS");
      return false;
    }
    map_log("TIE-LINES NOT IN THE PLANE OF CALCULATION");
  }
  const i64 lax = w[w[r3h::kCurrent] + eqw::kAxes];
  if (lax > 0) w[lax + axl::kDiagramKind] = qdtyp.kind;
  qdtyp.potential_axes = qispax.count - j + 1;
  return true;
}

// The first-call road of qmbmap up to the start points.
void first_call(Ws mapkod, Ws store, Ws w, Ws g) {
  mapold = mapkod[3];
  for (i64 k = 3; k <= kMapkodWords; ++k) mapkod[k] = 0;
  const i64 eq = w[r3h::kCurrent];
  const bool automatic = mapold >= 0 && w[r3h::kComponentCount] <= 2;
  if (w[eq + eqw::kConditions] <= 0 && !automatic) {
    st1err(1590, "QORMAP", "NO INITIAL EQUILIBRIUM");
    return;
  }
  qaxnum(w, g);
  if (error_pending()) return;
  if (qispax.count < 2 && !automatic) {
    st1err(1599, "QORMAP", "TWO AXIS MUST BE DEFIND");
    return;
  }
  if (mapkod[2] == 0) {
    forget_workspace_at_map_start();
    write_workspaces("INITIATED WORKSPACES ON FILE ", 300, mapkod, w, g);
    if (error_pending()) return;
  } else {
    // The file's first entry is the workspace of the command that started
    // it: the MAP keeps its own for the reload at its end.
    keep_workspace_at_map_start(w);
    if (error_pending()) return;
    mapkod[2] = 2;
  }
  if (qispax.count == 2 && mapold >= 0) {
    mapkod[5] = 15;
  } else {
    mapkod[5] = 0;
    mapkod[10] = 2;
    if (mapold < 0 || qispax.count >= 3) {
      mapkod[3] = -1;
      classic(0, mapkod, store, w, g);
      return;
    }
    const i64 dof = iqfri(w);
    if (error_pending()) return;
    if (dof < 0) {
      st2err(1312, "QMBMAP", "TOO MANY CONDITIONS");
      return;
    }
    if (dof > 0) {
      qmjcax1(mapkod, store, w, g);
    } else {
      qmjcax2(mapkod, store, w, g);
    }
    if (error_pending()) return;
    if (mapkod[2] == 0) {
      write_workspaces("SAVED WORKSPACES ON FILE ", 401, mapkod, w, g);
      if (error_pending()) return;
    } else {
      mapkod[2] = 2;
    }
    if (!tie_line_test(w, g)) return;
    if (qdtyp.kind == 1) {
      map_log(" >>> TIE-LINES NOT IN PLANE, USING OLD MAPPING ROUTINE");
      mapkod[3] = -2;
      mapkod[4] = 0;
      classic(0, mapkod, store, w, g);
      return;
    }
    mapkod[3] = 1;
  }
  qmbtipzpf(mapkod, store, w, g);
  if (error_pending()) return;
  restart(mapkod, store, w, g);
}

// Sets the condition "code(component) = value", one term of factor 1;
// active false enters it switched off.
void set_condition(i64 code, i64 component, double value, bool active, Ws w, Ws g) {
  const i64 indices[4] = {component, 0, 0, 0};
  const double one = 1.0;
  qscond(1, code, indices, &one, value, 0.0, active ? 0 : -1, -1, 0, w, g);
}

i64 condition_of(i64 code, i64 component, Ws w, Ws g) {
  const i64 indices[4] = {component, 0, 0, 0};
  const double one = 1.0;
  return iqfcon(1, code, indices, &one, w, g);
}

// The automatic axes of a system of `elements` elements in the first two
// axis records, the axis list created when the equilibrium has none.
void automatic_axes(i64 elements, Ws mapkod, Ws w, Ws g) {
  const i64 eq = w[r3h::kCurrent];
  ensure_axis_list(eq, w);
  if (error_pending()) return;
  struct Axis {
    i64 code, component;
    double lo, hi, step;
  };
  const Axis binary[2] = {{kCodeLnac, 2, -1000.0, 1000.0, 2.0}, {kCodeT, 0, 300.0, 4000.0, 25.0}};
  const Axis ternary[2] = {{kCodeLnac, 2, -1000.0, 1000.0, 2.0}, {kCodeLnac, 3, -100.0, 0.0, 2.0}};
  const Axis* axes = elements == 3 ? ternary : binary;
  for (i64 k = 1; k <= 2; ++k) {
    const Axis& a = axes[k - 1];
    const i64 la = axis_record(eq, k, w);
    if (la <= 0) return;
    const i64 lc = condition_of(a.code, a.component, w, g);
    w[la + axw::kCondition] = lc;
    w[la + axw::kCode] = a.code;
    // The axis starts at its condition's value, which setting the axis
    // values copies back.
    if (lc > 0 && w[lc + cnw::kValueWord] > 0) storr(la + axw::kValue, w, loadr(w[lc + cnw::kValueWord], w));
    storr(la + axw::kMinimum, w, a.lo);
    storr(la + axw::kMaximum, w, a.hi);
    storr(la + axw::kIncrement, w, a.step);
  }
  mapkod[2] = 0;
}

}  // namespace

void note_sets_of_stored_point(Ws w) {
  if (sets_before_map.empty()) return;
  const i64 eq = w[r3h::kCurrent];
  if (eq <= 0) return;
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    const i64 set = w[loc + zpw::kSet];
    const i64 status = w[loc + zpw::kStatus];
    // Stable with an amount, or fixed (a boundary, at amount 0).
    const bool stable = status >= kStatusFixed || (status == kStatusEntered && loadr(loc + zpw::kAmount, w) > 0.0);
    if (set < 2 || !stable) continue;
    const i64 phase = w[loc + zpw::kPhase];
    auto noted = std::find_if(sets_on_lines.begin(), sets_on_lines.end(),
                              [phase](const auto& entry) { return entry.first == phase; });
    if (noted == sets_on_lines.end()) {
      sets_on_lines.emplace_back(phase, set);
    } else {
      noted->second = std::max(noted->second, set);
    }
  }
}

void qormap(Ws mapkod, Ws store, Ws w, Ws g) {
  i64 start = 0;
  syscpu(0, start);
  mapkod[1] = 0;
  const i64 mode_word = w[r3h::kDrivingForces];
  do {
    qmbmap(mapkod, store, w, g);
  } while (!error_pending() && mapkod[1] > 0 && mapkod[1] <= kLastRestartCode);
  w[r3h::kDrivingForces] = mode_word;
  if (error_pending()) return;
  i64 end = 0;
  syscpu(0, end);
  map_log(concat({"CPU time for mapping", fmt_i(end - start, 8), " seconds"}));
  unit_flush(output_unit());
}

void qmbmap(Ws mapkod, Ws store, Ws w, Ws g) {
  // No function or parameter changes while a line is traced, so the
  // function values of one T and P serve every run there: the three runs
  // of a point, and the points and start equilibria that share a T.
  const TpValueMemory same_t_and_p;
  if (mapkod[1] <= 0) {
    note_composition_sets(w, g);
    first_call(mapkod, store, w, g);
  } else {
    restart(mapkod, store, w, g);
  }
  const bool finished = error_pending() || mapkod[1] <= 0 || mapkod[1] > kLastRestartCode;
  if (finished && !sets_before_map.empty()) remove_sets_created_by_map(w, g);
}

void qmjcax1(Ws mapkod, Ws /*store*/, Ws w, Ws g) {
  const i64 dof = iqfri(w);
  if (error_pending()) return;
  const i64 elements = system_elements(w);
  if (dof > 0 && elements > 0) {
    if (elements == 1) {
      st2err(1316, "QMJCAX", "MANUAL AXES REQUIRED FOR ONE COMPONENT SYSTEMS");
      return;
    }
    if (elements > 3) {
      st2err(1316, "QMJCAX", "MANUAL AXES REQUIRED FOR SYSTEMS WITH >3 COMPONENTS");
      return;
    }
    if (dof != 4) {
      st2err(1313, "QMJCAX", "PLEASE SET CONDITIONS OR AXIS FOR MAPPING MANUALLY");
      return;
    }
    struct Condition {
      i64 code, component;
      double value;
      bool active;
    };
    const Condition binary[] = {{kCodeT, 0, 1000.0, true},
                                {kCodeP, 0, 100000.0, true},
                                {kCodeN, 0, 1.0, true},
                                {kCodeLnac, 2, -5.0, true},
                                {kCodeX, 2, 0.0, false}};
    const Condition ternary[] = {{kCodeP, 0, 100000.0, true}, {kCodeN, 0, 1.0, true},
                                 {kCodeLnac, 2, -5.0, true},  {kCodeLnac, 3, -5.0, true},
                                 {kCodeX, 2, 0.0, false},     {kCodeX, 3, 0.0, false}};
    const bool three = elements == 3;
    const Condition* list = three ? ternary : binary;
    const i64 n = three ? 6 : 5;
    for (i64 k = 0; k < n; ++k) {
      set_condition(list[k].code, list[k].component, list[k].value, list[k].active, w, g);
      if (error_pending()) return;
    }
    mapkod[10] = 2;
    if (three) mapkod[9] = 3;
  }
  qaxnum(w, g);
  if (error_pending() || qispax.count >= 2) return;
  if (qispax.count == 1) {
    st2err(1313, "QMJCAX", "PLEASE SET CONDITIONS OR AXIS FOR MAPPING MANUALLY");
    return;
  }
  automatic_axes(elements, mapkod, w, g);
}

void qmjcax2(Ws /*mapkod*/, Ws /*store*/, Ws w, Ws g) {
  qaxnum(w, g);
  if (error_pending()) return;
  if (qispax.count == 0) {
    st2err(1321, "QMJCAX2", "NO AXIS SET");
  } else if (qispax.count == 1) {
    st2err(1313, "QMJCAX", "PLEASE SET CONDITIONS OR AXIS FOR MAPPING MANUALLY");
  }
}

bool start_store_file(Ws w, Ws g) {
  const i64 unit = istfil.unit;
  const std::string name(trim_blanks(sstfil.current));
  fsinit(unit, name, istfil.file_type);
  if (!error_pending()) fsopen(unit, name, istfil.file_type);
  if (!error_pending()) fsaddw(unit, 1, w);
  if (!error_pending()) fsaddw(unit, 2, g);
  if (!error_pending()) save_state_from_vez6(unit, 2);
  unit_close(unit);
  return !error_pending();
}

void pdebug(Ws w) {
  const auto yes = [](bool b) { return std::string(b ? "Yes" : "No "); };
  const i64* bits = &w[r3h::kOptions];
  const std::pair<std::string_view, std::string> lines[] = {
      {" debug output for testing calculation options ", ""},
      {" use global, MODGLO :", yes(roptim2.mode >= 0)},
      {" use global, IWSE :", yes(!testb(rova3_option::kGlobalOff, bits))},
      {"max number of gridpoints:", fmt_i(roptim1.grid_points, 10)},
      {"Force positive definite phase Hessian:", yes(testb(5, bits))},
      {"Control stepsize during minimization:", yes(testb(9, bits))},
      {"Global test intervall:", fmt_i(w[8], 10)},
      {"Add mesh of initial equilibria:", yes(!testb(13, bits))},
      {"Number of mesh along an axis:", fmt_i(iedens.interval, 10)},
      {" Use inside meshing points:", yes(testb(11, bits))},
  };
  for (const auto& [label, value] : lines) {
    std::string buffer = concat({label, " ", value});
    buffer.resize(512, ' ');
    map_event(402, buffer);
  }
}

}  // namespace vn
