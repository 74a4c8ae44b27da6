/*
 * Defines functions under the library's own names, so that calls from the mapping code arrive here
 * first. Each wrapper looks up the next definition of its name on its first call, keeps it in a
 * static pointer, and then either forwards to it or answers from the shared TracerProbe. Tests
 * fill that probe before a run and read its records afterwards. The switch `on` governs the line
 * tracers and the codes of initial equilibria; the other wrappers have switches or hooks of their
 * own.
 */
#include "zuvo/stepmap/tracer_probe.hpp"

#include "common/test_helpers.hpp"
#include "zuvo/stepmap/stepmap_fixture.hpp"

namespace vn {

namespace testing {
// One probe serves the whole process, and nothing here resets it: scripts, hooks and records last
// from one test to the next unless the test clears them.
TracerProbe& tracer_probe() {
  static TracerProbe probe;
  return probe;
}
}  // namespace testing

namespace {

using LineTracer = void (*)(Ws, Ws, Ws, Ws);

// A new tracer that finishes the MAP at once.
void record_line_tracer(const char* name, Ws mapkod) {
  // The code is recorded before the next line clears it. The classic bit stays false here, since
  // only qormal reads that option.
  testing::tracer_probe().calls.push_back({name, mapkod[1], false});
  mapkod[1] = 0;
  mapkod[3] = 0;
}

}  // namespace

void qmbtipmap(Ws mapkod, Ws store, Ws w, Ws g) {
  // The string is the mangled name of this signature, so a changed parameter type needs a changed
  // string. Calling qmbtipmap by name instead of through the pointer would come back to this
  // wrapper.
  static const LineTracer engine = testing::next_definition<LineTracer>("_ZN2vn9qmbtipmapENS_2WsES0_S0_S0_");
  if (!testing::tracer_probe().on) return engine(mapkod, store, w, g);
  record_line_tracer("tie-line", mapkod);
}

void qmbipmap(Ws mapkod, Ws store, Ws w, Ws g) {
  static const LineTracer engine = testing::next_definition<LineTracer>("_ZN2vn8qmbipmapENS_2WsES0_S0_S0_");
  if (!testing::tracer_probe().on) return engine(mapkod, store, w, g);
  record_line_tracer("isopleth", mapkod);
}

void qormal(i64& code, i64 size, double* cav, i64* npr, Ws store, Ws w, Ws g) {
  using Fn = void (*)(i64&, i64, double*, i64*, Ws, Ws, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn6qormalERllPdPlNS_2WsES3_S3_");
  testing::TracerProbe& probe = testing::tracer_probe();
  if (!probe.on) return engine(code, size, cav, npr, store, w, g);
  // The incoming code and option bit 6 are saved first, because code is overwritten with the
  // answer below.
  probe.calls.push_back({"classic", code, testb(6, &w[r3h::kOptions])});
  const std::size_t n = probe.calls.size();
  // The index is the length of the shared call list, to which the other two tracers also add.
  // After one tie-line call, the first classic call is answered with classic_codes[1].
  code = n <= probe.classic_codes.size() ? probe.classic_codes[n - 1] : 0;
}

void qmbtipnav(i64& code, double& step, i64 npts, i64 iax, double fact, i64 idir, double* a, Ws w,
               Ws g) {
  using Fn = void (*)(i64&, double&, i64, i64, double, i64, double*, Ws, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn9qmbtipnavERlRdlldlPdNS_2WsES3_");
  testing::TracerProbe& probe = testing::tracer_probe();
  // Recorded before the engine runs, so a step that fails there is listed too. This depends on
  // record_steps alone, not on `on`.
  if (probe.record_steps) probe.steps.push_back({iax, idir, fact, npts});
  engine(code, step, npts, iax, fact, idir, a, w, g);
}

bool confirmed_calculation(bool optimise_sets, bool short_run, i64& add, i64& remove, Ws w, Ws g) {
  using Fn = bool (*)(bool, bool, i64&, i64&, Ws, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn21confirmed_calculationEbbRlS0_NS_2WsES1_");
  const testing::TracerProbe& probe = testing::tracer_probe();
  if (!probe.scripted_search) return engine(optimise_sets, short_run, add, remove, w, g);
  // Nothing is calculated: the workspace stays as it was, and the caller sees success with a phase
  // to add and none to remove.
  add = probe.scripted_add;
  remove = 0;
  return true;
}

void qbscs(i64& lrec, Ws w, Ws g) {
  using Fn = void (*)(i64&, Ws, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn5qbscsERlNS_2WsES1_");
  // Scripted, this does nothing and leaves lrec as the caller set it, which is how the check keeps
  // the phase.
  if (!testing::tracer_probe().scripted_search) engine(lrec, w, g);
}

void qmpwldf(i64& iph, Ws w, Ws g) {
  using Fn = void (*)(i64&, Ws, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn7qmpwldfERlNS_2WsES1_");
  testing::TracerProbe& probe = testing::tracer_probe();
  if (!probe.scripted_search) return engine(iph, w, g);
  // Each call uses up one entry: with willing = {5, 7} the answers are 5, 7 and then 0. A new
  // script needs willing_used set back to 0.
  iph = probe.willing_used < probe.willing.size() ? probe.willing[probe.willing_used++] : 0;
}

bool tracer_calculation(i64& add, i64& remove, Ws w, Ws g) {
  using Fn = bool (*)(i64&, i64&, Ws, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn18tracer_calculationERlS0_NS_2WsES1_");
  const bool ok = engine(add, remove, w, g);
  const testing::TracerProbe& probe = testing::tracer_probe();
  // The hook also runs when the calculation failed. It can change add, but the result returned is
  // the engine's.
  if (probe.tracer_add) probe.tracer_add(add);
  return ok;
}

void qtipnps(i64& newph, i64& lwatch, const double* newyy, i64 lstart, i64& code, i64 npts,
             i64 idir, i64 unused, double step, i64 iax, double* a, const double* b,
             const double* c, Ws store, Ws w, Ws g) {
  using Fn = void (*)(i64&, i64&, const double*, i64, i64&, i64, i64, i64, double, i64, double*,
                      const double*, const double*, Ws, Ws, Ws);
  static const Fn engine =
      testing::next_definition<Fn>("_ZN2vn7qtipnpsERlS0_PKdlS0_llldlPdS2_S2_NS_2WsES4_S4_");
  const testing::TracerProbe& probe = testing::tracer_probe();
  // Only the step after point behind_after is scripted; the steps before and after it get the real
  // node search.
  if (probe.behind_phase == 0 || npts != probe.behind_after) {
    return engine(newph, lwatch, newyy, lstart, code, npts, idir, unused, step, iax, a, b, c, store, w, g);
  }
  // Stored points are counted from 1, so behind_at = 2 reads eqv[1]. It must be at least 1
  // whenever behind_phase is set, as 0 would index outside the points.
  const auto& at = tie_line_tracer_state().eqv[static_cast<std::size_t>(probe.behind_at - 1)];
  a[0] = at[0];
  a[1] = at[1];
  newph = probe.behind_phase;
  code = 660;
}

void qbstbw(i64 mode, i64& iout, Ws w, Ws g) {
  using Fn = void (*)(i64, i64&, Ws, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn6qbstbwElRlNS_2WsES1_");
  testing::TracerProbe& probe = testing::tracer_probe();
  // Noted ahead of the scripted spinodal, so a check that ends in that error is listed as well.
  if (probe.record_stability_checks && mode == 2) probe.stability_checks.push_back(mapmod.equilibria_count);
  if (probe.spinodal_at != 0 && tie_line_tracer_state().noeq == probe.spinodal_at) {
    st2err(1625, "QBSTBW", "SCRIPTED SPINODAL");
    return;
  }
  engine(mode, iout, w, g);
}

void qthiss(i64 interval, i64& counter, i64& flag, i64& add, i64& remove, Ws zw, Ws w) {
  using Fn = void (*)(i64, i64&, i64&, i64&, i64&, Ws, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn6qthissElRlS0_S0_S0_NS_2WsES1_");
  testing::TracerProbe& probe = testing::tracer_probe();
  // The hooks are tried in a fixed order: scripted_iteration, then iteration, then
  // fail_calculation. The first two replace the engine entirely, so add and remove are zeroed here
  // in its place, and after_iteration is not called for them.
  if (probe.scripted_iteration) {
    add = 0;
    remove = 0;
    if (!probe.scripted_iteration(add, remove)) st2err(1611, "QTHISS", "SCRIPTED FAILURE");
    return;
  }
  if (probe.iteration) {
    add = 0;
    remove = 0;
    return probe.iteration();
  }
  if (probe.fail_calculation && probe.fail_calculation()) {
    st2err(1611, "QTHISS", "SCRIPTED FAILURE");
    return;
  }
  engine(interval, counter, flag, add, remove, zw, w);
  // Skipped when an error is pending, so the hook never sees the proposals of a failed iteration.
  if (probe.after_iteration && !error_pending()) probe.after_iteration(add, remove);
}

void qdph(double& deriv, i64 code, i64 phaserec, i64 axis, Ws w, Ws g) {
  using Fn = void (*)(double&, i64, i64, i64, Ws, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn4qdphERdlllNS_2WsES1_");
  testing::TracerProbe& probe = testing::tracer_probe();
  // There is no switch for this record: it grows with each call, scripted or not, so a test that
  // counts derivatives has to clear it first.
  probe.derivatives.push_back({code, phaserec, axis});
  if (probe.derivative) return probe.derivative(deriv);
  engine(deriv, code, phaserec, axis, w, g);
}

void qpmass(i64 mode, i64 component, i64 phase, i64 set, double& value, Ws w, Ws g) {
  using Fn = void (*)(i64, i64, i64, i64, double&, Ws, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn6qpmassEllllRdNS_2WsES1_");
  engine(mode, component, phase, set, value, w, g);
  const testing::TracerProbe& probe = testing::tracer_probe();
  // The engine has already written value, so the hook can adjust the real number or replace it.
  if (probe.moles && !error_pending()) probe.moles(value);
}

i64 iqphfix(const i64* kod, Ws w, Ws g) {
  using Fn = i64 (*)(const i64*, Ws, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn7iqphfixEPKlNS_2WsES2_");
  const testing::TracerProbe& probe = testing::tracer_probe();
  // A scripted count takes the place of the engine's, and kod is then not looked at.
  return probe.phase_rule ? probe.phase_rule() : engine(kod, w, g);
}

void qvacal(i64 mode, i64 code, const i64* indices, double& value, Ws w, Ws g) {
  using Fn = void (*)(i64, i64, const i64*, double&, Ws, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn6qvacalEllPKlRdNS_2WsES3_");
  engine(mode, code, indices, value, w, g);
  // The state-variable code of the element activities.
  constexpr i64 lnac_code = 7;
  const testing::TracerProbe& probe = testing::tracer_probe();
  // Other state variables pass through unchanged. The hook gets the first index, the element, and
  // may alter the value in place.
  if (probe.lnac && code == lnac_code && !error_pending()) probe.lnac(indices[0], value);
}

void qipnode(i64 nodest, i64 newph, i64 igone, i64 iax, i64& line, i64& ieq, i64 idir, i64* newphl,
             i64& code, Ws store, Ws w, Ws g) {
  using Fn = void (*)(i64, i64, i64, i64, i64&, i64&, i64, i64*, i64&, Ws, Ws, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn7qipnodeEllllRlS0_lPlS0_NS_2WsES2_S2_");
  testing::TracerProbe& probe = testing::tracer_probe();
  if (!probe.isopleth_node) return engine(nodest, newph, igone, iax, line, ieq, idir, newphl, code, store, w, g);
  // Only newph is recorded and only code is set; line, ieq and newphl keep what the caller passed
  // in.
  probe.isopleth_nodes.push_back(newph);
  code = probe.isopleth_node();
}

void qsseql(i64 list, i64 direction, Ws w, Ws g) {
  using Fn = void (*)(i64, i64, Ws, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn6qsseqlEllNS_2WsES0_");
  testing::TracerProbe& probe = testing::tracer_probe();
  // The error is raised before the engine is reached, so nothing is stored for that start point.
  // Other lists are stored as usual.
  if (list == 3 && probe.fail_start_point_store) {
    ++probe.failed_stores;
    st2err(1, "QSSEQL", "STORE FULL");
    return;
  }
  engine(list, direction, w, g);
  // Only codes whose store succeeded are listed.
  if (list == 3 && probe.record_start_codes && !error_pending()) probe.start_codes.push_back(direction);
}

i64 iqfri(Ws w) {
  using Fn = i64 (*)(Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn5iqfriENS_2WsE");
  const i64 dof = engine(w);
  const testing::TracerProbe& probe = testing::tracer_probe();
  // The result was taken before the hook runs, so changed counts affect later readers but not the
  // number returned here.
  if (probe.after_counts) probe.after_counts();
  return dof;
}

void qbseql(i64 list, i64 direction, Ws w, Ws g) {
  using Fn = void (*)(i64, i64, Ws, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn6qbseqlEllNS_2WsES0_");
  testing::TracerProbe& probe = testing::tracer_probe();
  // Unlike the start codes in qsseql, these are noted before the engine runs, whether or not it
  // then succeeds.
  if (probe.on && list == 2) probe.initial_codes.push_back(direction);
  engine(list, direction, w, g);
}

}  // namespace vn
