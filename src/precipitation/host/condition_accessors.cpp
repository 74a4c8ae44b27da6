// Settings accessors of the condition record, the start state and the
// element list, addressed through the root record.
#include <string>

#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/results.hpp"
#include "precipitation/core/simulation_defaults.hpp"
#include "precipitation/host/host.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

// The view writes through to the workspace, so smpind, smcind and gmpind all work on the start
// time record, not on the one of the newest state that gctime reads.
TimeView start_of(i64 root, Ws w) { return TimeView(w, RootView(w, root)[proot::kStartTime]); }

// The element records in chain order, at most NEL of them, with a message
// on the output unit when NEL is 0.
template <class Each>
void each_element(i64 root, Ws w, std::string_view routine, Each each) {
  // Only a count of exactly 0 is reported; a negative one passes this test and the loop then stops
  // before its first call.
  const i64 nel = element_count(root, w);
  if (nel == 0) {
    write_list(output_unit(), {concat({"ERROR IN ", routine, ", NUMBER OF ELEMENTS NOT DEFINED"})});
    return;
  }
  i64 i = 0;
  for (const i64 e : chain<PrecipitationElementRecord>(w, RootView(w, root)[proot::kFirstElement])) {
    // The count is raised before the test, so `each` receives positions from 1, and NEL bounds the
    // walk even on a longer chain. With NEL 3 and five chained records, positions 1, 2 and 3 are
    // visited and the fourth record ends the loop. A shorter chain ends it early without a
    // message.
    if (++i > nel) break;
    each(i, PrecipitationElementView(w, e));
  }
}

}  // namespace

double gitime(i64 root, Ws w) { return condition_of(root, w)[pcond::kStartTime]; }
double gftime(i64 root, Ws w) { return condition_of(root, w)[pcond::kEndTime]; }
double gtempk(i64 root, Ws w) { return condition_of(root, w)[pcond::kTemperature]; }
double gpre(i64 root, Ws w) { return condition_of(root, w)[pcond::kPressure]; }
double gsize(i64 root, Ws w) { return condition_of(root, w)[pcond::kSystemSize]; }
i64 gidepc(i64 root, Ws w) { return condition_of(root, w)[pcond::kDependent]; }
void stypec(i64 root, i64 type, Ws w) { condition_of(root, w)[pcond::kSimulationType] = type; }
void smcin2(i64 root, i64 set, Ws w) { condition_of(root, w)[pcond::kSecondMatrixSet] = set; }
void savmgs(i64 root, double size, Ws w) { condition_of(root, w)[pcond::kGrainSize] = size; }
void sinv(i64 root, double value, Ws w) { condition_of(root, w)[pcond::kSinvValue] = value; }
// The step shares one condition word with gidt below; moving it to another word means changing
// both.
void sidt(i64 root, double step, Ws w) { condition_of(root, w)[pcond::kParticleVolume] = step; }
double gidt(i64 root, Ws w) { return condition_of(root, w)[pcond::kParticleVolume]; }
void sctol(i64 root, double tolerance, Ws w) { condition_of(root, w)[pcond::kTolerance] = tolerance; }
void sitime(i64 root, double t, Ws w) { condition_of(root, w)[pcond::kStartTime] = t; }
void sftime(i64 root, double t, Ws w) { condition_of(root, w)[pcond::kEndTime] = t; }
void stempk(i64 root, double t, Ws w) { condition_of(root, w)[pcond::kTemperature] = t; }
void spre(i64 root, double p, Ws w) { condition_of(root, w)[pcond::kPressure] = p; }

// Goes from the newest class state to the time record that owns it. The state's address is not
// tested, so a newest state must already be set.
double gctime(i64 root, Ws w) {
  const i64 state = condition_of(root, w)[pcond::kNewestState];
  return TimeView(w, StateView(w, state)[pstate::kTimeRecord])[ptime::kTime];
}

double gstime(i64 /*root*/, i64 precipitate, Ws w) {
  // This test comes before tkread, so w is left untouched when no file has been written.
  if (tkwfil.written != 1) return 0.0;
  i64 mode = 0;
  i64 entry = 0;
  tkread(mode, w, entry);
  if (mode != 1) return 0.0;
  // From here on the addresses are looked up in the image just read, so `precipitate` must be a
  // record address valid in that image. The caller's earlier workspace contents are not restored
  // on return.
  const i64 first_class = PrecipitateView(w, precipitate)[pprec::kFirstClass];
  if (first_class <= 0) return 0.0;
  i64 state = ClassView(w, first_class)[pclass::kStartState];
  // An image that does not begin the file holds the state's newer copy.
  if (entry > 2 && state > 0) state = StateView(w, state)[pstate::kNewerCopy];
  // Catches both a class without a start state and a start state whose newer copy is 0.
  if (state <= 0) return 0.0;
  return TimeView(w, StateView(w, state)[pstate::kTimeRecord])[ptime::kTime];
}

// This tolerance lives in the settings record and is separate from the condition record's word
// that sctol sets.
void sitol(i64 root, double value, Ws w) {
  RecordView<SettingsRecord>(w, RootView(w, root)[proot::kSettings])[psettings::kTolerance] = value;
}
double gitol(i64 root, Ws w) {
  return RecordView<SettingsRecord>(w, RootView(w, root)[proot::kSettings])[psettings::kTolerance];
}

// `elements` must hold an entry for each record visited, up to NEL; position i from 1 maps to
// index i - 1.
void selind(i64 root, const i64* elements, Ws w) {
  each_element(root, w, "SELIND",
               [&](i64 i, const PrecipitationElementView& e) { e[pelem::kElement] = elements[i - 1]; });
}

void gelind(i64 root, i64* elements, Ws w) {
  each_element(root, w, "GELIND",
               [&](i64 i, const PrecipitationElementView& e) { elements[i - 1] = e[pelem::kElement]; });
}

void gizve(i64 root, i64& n, i64* elements, Ws w) {
  n = 0;
  const i64 nel = element_count(root, w);
  // Unlike each_element, this also reports a negative count; n is already 0 by then.
  if (nel <= 0) {
    write_list(output_unit(), {"ERROR IN GIZVE, NUMBER OF COMPONENTS NOT VALID"});
    return;
  }
  i64 e = RootView(w, root)[proot::kFirstElement];
  for (i64 i = 1; i <= nel; ++i) {
    // A chain shorter than NEL stops here, and the indices gathered so far stay in `elements`,
    // counted by n.
    if (e <= 0) {
      write_list(output_unit(), {"ERROR IN GIZVE,LELPOI EQUAL TO ZERO"});
      return;
    }
    const PrecipitationElementView v(w, e);
    // Matches are packed from the front: for elements 5, 7, 9 with flags 0, 1, 1 the result is 7,
    // 9 and n = 2. The array needs room for up to NEL entries.
    if (v[pelem::kZeroVolume] == 1) elements[n++] = v[pelem::kElement];
    e = v[pelem::kNext];
  }
}

// The two matrix phases are kept in different records: entry 0 goes to the start time record,
// entry 1 to the condition record. Both arrays must have two entries.
void smpind(i64 root, const i64* phases, const i64* sets, Ws w) {
  const TimeView start = start_of(root, w);
  start[ptime::kMatrixPhase] = phases[0];
  start[ptime::kMatrixSet] = sets[0];
  const PrecipitationConditionView c = condition_of(root, w);
  c[pcond::kSecondMatrixPhase] = phases[1];
  c[pcond::kSecondMatrixSet] = sets[1];
}

void smpind_singl_mat(i64 root, i64 phase, i64 set, Ws w) {
  const i64 phases[] = {phase, 0};
  const i64 sets[] = {set, 0};
  smpind(root, phases, sets, w);
}

void smcind(i64 root, i64 set, Ws w) { start_of(root, w)[ptime::kMatrixSet] = set; }
i64 gmpind(i64 root, Ws w) { return start_of(root, w)[ptime::kMatrixPhase]; }

void gamc(i64 /*root*/, i64 time_record, double* x, Ws w) {
  // The count comes from the root in the workspace's root word, not from the argument, so the time
  // record should belong to that set-up.
  const i64 nel = element_count(w[kRootWord], w);
  const TimeView t(w, time_record);
  for (i64 i = 1; i <= nel; ++i) x[i - 1] = t[nth(ptime::kMatrixComposition, i)];
}

void ssize(i64 root, double s, Ws w) { condition_of(root, w)[pcond::kSystemSize] = s; }

void savc(i64 root, const double* u, Ws w) {
  const i64 nel = element_count(root, w);
  if (nel == 0) {
    write_list(output_unit(), {"ERROR IN SAVC, NUMBER OF ELEMENT NOT SET IN LEI"});
    return;
  }
  const PrecipitationConditionView c = condition_of(root, w);
  for (i64 i = 1; i <= nel; ++i) c[nth(pcond::kAlloyComposition, i)] = u[i - 1];
}

// The bounds go into the shared dtcontrol block, not into the set-up of `root`, so a later call
// for another root replaces them.
void setac(i64 root, i64 key, double value, Ws w) {
  if (key == 1) dtcontrol.accuracy_bound_fine = value;
  if (key == 2) dtcontrol.accuracy_bound_coarse = value;
  condition_of(root, w)[pcond::kAccuracy] = 0;
}

}  // namespace vn
