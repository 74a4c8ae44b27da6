// The isopleth tracer as a policy of the line tracer: tie-lines out of the
// plane of the axes, so that a phase may also leave a line (its node is
// located like that of a phase that appears), the composition table may be
// too small for the system, and the first step must bring the start phase
// in from zero amount.
#include "zuvo/stepmap/isopleth_tracer.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/isopleth_nodes.hpp"
#include "zuvo/stepmap/isopleth_tracer_state.hpp"
#include "zuvo/stepmap/line_tracer.hpp"
#include "zuvo/stepmap/line_tracer_services.hpp"
#include "zuvo/stepmap/mapping_start_points.hpp"
#include "zuvo/stepmap/mapping_calculation.hpp"
#include "zuvo/stepmap/mapping_step_helpers.hpp"
#include "zuvo/stepmap/new_phase_on_line.hpp"
#include "zuvo/stepmap/result_store.hpp"
#include "zuvo/stepmap/tie_line_nodes.hpp"

namespace vn {

namespace {

constexpr double kTinyAmount = 1e-20;
constexpr i64 kAmountCode = 141;
// Error of a ROVA-3 workspace on the store file that is not the live
// workspace's size.
constexpr i64 kWorkspaceMisfit = 1680;
// Error of qxcal when the phases or elements of the system do not fit the
// composition table.
constexpr i64 kTableTooSmall = 99998;

struct IsoplethPolicy {
  using State = IsoplethTracerState;
  using Run = IsoRun;
  static State& state() { return isopleth_tracer_state(); }
  static constexpr const char* kAbortName = "QMBIPMAP";
  static constexpr const char* kRoutine = "QMBIPM";
  // The slow-step count runs on from line to line until slow progress is
  // judged, which clears it.
  static constexpr bool kSlowCountPerLine = false;
  static constexpr bool kSlowCountClearedAtAbort = true;
  // An axis answer of 0 keeps the step axis.
  static constexpr bool kAxisCodeZeroKeepsAxis = true;
  // A switch at the first point retries without calculating.
  static constexpr bool kSwitchCalculatesFirst = false;
  // A start point that cannot be stored ends its line.
  static constexpr LineLabel kStartSaveFailed = LineLabel::DeleteStart;

  static void start_map(Run&) {}
  static void set_amounts(Ws w, Ws g) { qsetamount2(w, g); }

  // The lines of the calls before go to the store file.
  static std::optional<LineLabel> before_line(Run& r) {
    if (istfil.in_use >= 1 && r.s.line > 1 && !move_lines_to_store_file(r.store, r.w, r.g)) return LineLabel::Return;
    return std::nullopt;
  }

  // A phase left the line: its node is located on the line.
  static std::optional<LineLabel> phase_gone(Run& r) {
    IsoplethTracerState& s = r.s;
    if (const auto go = line_tracer::Tracer<IsoplethPolicy>::composition_tests(r)) return go;
    i64 code = 0;
    qtipnps2(s.igone, s.lwatch, s.newyy.empty() ? nullptr : s.newyy.data(), s.lstart, code, s.noeq,
             s.idir, s.step, s.iax, s.axval.data(), s.bxval.data(), s.cxval.data(), r.store, r.w, r.g);
    if (error_pending()) return LineLabel::Finish;
    if (const auto go = node_search_answer(code)) return go;
    // The node's own calculation left no phase that wants to appear.
    s.newph = 0;
    return std::nullopt;
  }

  static LineLabel table_error(bool) { return iso_table_error(); }

  static void axis_limit(i64& limax, Run& r) { qaxlim2(limax, r.w, r.g); }
  static void limit_node(i64& limax, i64& code, Run& r) {
    qlnode2(limax, r.s.nodest, r.s.idir, r.s.newphl.words(), code, r.store, r.w, r.g);
  }
  static bool at_node(const State& s) { return s.newph != 0 || s.igone != 0; }
  static void locate_node(i64& code, Run& r) {
    i64 ieq = 0;
    qipnode(r.s.nodest, r.s.newph, r.s.igone, r.s.iax, r.s.line, ieq, r.s.idir, r.s.newphl.words(),
            code, r.store, r.w, r.g);
  }

  static std::optional<LineLabel> before_limits(Run&) { return std::nullopt; }
  static std::optional<LineLabel> before_global_test(Run&) { return std::nullopt; }

  // The first step must move the start phase in from zero amount.
  static std::optional<LineLabel> before_store(Run& r) {
    IsoplethTracerState& s = r.s;
    Ws w = r.w;
    if (s.lstart <= 0 || s.noeq != 1 || w[s.lstart + zpw::kStatus] != 1) return std::nullopt;
    if (loadr(s.lstart + zpw::kAmount, w) == 0.0) storr(s.lstart + zpw::kAmount, w, kTinyAmount);
    double deriv = 0.0;
    qdph(deriv, kAmountCode, s.lstart, s.iax, w, r.g);
    reserr();
    if (!(static_cast<double>(s.idir) * deriv < 0.0)) return std::nullopt;
    if (s.mdebug == 1) {
      std::string name;
      qphname(name, 0, s.lstart, w, r.g);
      reserr();
      output_line(concat({"WRONG NP(", trim_blanks(name), ") DERIVIATIVE,", " SWITCHING DIRECTION"}));
    }
    return LineLabel::Failed;
  }

  // Single calculations, again while qbscs turns a proposed phase into a
  // second set of a stable one.
  static bool calculate_moved(Run& r) {
    bool ok = single_calculation(r.s.newph, r.s.igone, r.w, r.g);
    for (i64 k = 0; ok && r.s.newph != 0 && k < line_tracer::kMostAxisChanges; ++k) {
      i64 checked = r.s.newph;
      qbscs(checked, r.w, r.g);
      if (error_pending() || checked != 0) break;
      ok = single_calculation(r.s.newph, r.s.igone, r.w, r.g);
    }
    return ok;
  }

  // The ROVA-3 workspace of the store file's first entry, read into a
  // scratch copy and taken over only when it is a workspace of the live
  // one's size.
  static bool reload_map_start(Ws w, Ws) {
    const i64 unit = istfil.unit;
    std::vector<i64> scratch(&w[1], &w[1] + w[2]);
    fsopen(unit, trim_blanks(sstfil.current), istfil.file_type);
    i64 mode = 0;
    i64 entry = 0;
    i64 flag = 0;
    if (!error_pending()) fsread(unit, 1, mode, entry, flag, w[2], Ws(scratch.data()));
    unit_close(unit);
    if (error_pending()) return false;
    if (mode < 0 || scratch.size() < 2 || scratch[1] != w[2]) {
      st2err(kWorkspaceMisfit, kRoutine, "WORKSPACE ON FILE DOES NOT FIT");
      return false;
    }
    std::copy(scratch.begin(), scratch.end(), &w[1]);
    return true;
  }

  static LineLabel new_sets(Run& r) { return iso_new_sets(r); }
  static LineLabel not_global(Run& r) { return iso_not_global(r); }
  static LineLabel behind(Run& r) { return iso_too_late(r); }
  static LineLabel phase_search(Run& r) { return iso_phase_search(r); }
};

}  // namespace

IsoplethTracerState& isopleth_tracer_state() {
  static IsoplethTracerState state;
  return state;
}

LineLabel iso_table_error() {
  i64 code = 0;
  sg2err(code);
  if (code == kTableTooSmall) return LineLabel::Finish;
  reserr();
  return LineLabel::DeleteStart;
}

void qmbipmap(Ws mapkod, Ws store, Ws w, Ws g) { line_tracer::Tracer<IsoplethPolicy>::call(mapkod, store, w, g); }

}  // namespace vn
