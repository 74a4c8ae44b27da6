/*
 * Stands in for the Java side: the api_java_ routines write a call line into the one shared
 * RecordingJavaSide and answer from the values a test stored there. A getter must call record()
 * before answer(), because answer() finds its value by reading the method name back out of the
 * last call line. Arguments that would not fit well in a line go into the separate vectors, in the
 * order in which the calls arrive. The helpers live in an unnamed namespace inside vn::testing and
 * are drawn into vn by using-declarations. Nothing here clears the record; that is left to reset()
 * and to the tests.
 */
#include "recording_java_side.hpp"

#include <algorithm>
#include <string>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"

namespace vn::testing {

// One object for the whole program, built at the first call. reset() assigns over it in place, so
// references to it stay valid, but iterators and references into its vectors do not.
RecordingJavaSide& java_side() {
  static RecordingJavaSide side;
  return side;
}

namespace {

// Without arguments the line is the bare name with no trailing blank, so a test can compare it
// with "QEQUIL"; with them it reads like "GMC 3 1". An empty argument text gives the bare name
// too.
void record(std::string_view name, std::string_view args = {}) {
  java_side().calls.push_back(args.empty() ? std::string(name) : concat({name, " ", args}));
}
// The numbers are not padded, so a test can build the expected line with std::to_string.
std::string pair(i64 a, i64 b) { return std::to_string(a) + " " + std::to_string(b); }
// The value chosen for the method of the last call, else the common one.
double answer() {
  const RecordingJavaSide& side = java_side();
  // Needs at least one recorded call: back() on an empty vector is undefined.
  const std::string& last = side.calls.back();
  // The key is the text before the first blank, so "GMC 3 1" looks up "GMC". For "RSI" find()
  // gives npos and substr() then takes the whole line.
  const auto it = side.value_of.find(last.substr(0, last.find(' ')));
  return it == side.value_of.end() ? side.value : it->second;
}

}  // namespace

}  // namespace vn::testing

namespace vn {

using testing::answer;
using testing::java_side;
using testing::pair;
using testing::record;

// The keys for value_of are the recorded names, here "GMC", and not the names of the C++ routines.
void api_java_gmc(i64 p, i64 s, double& v) { record("GMC", pair(p, s)); v = answer(); }
void api_java_smc(i64 p, i64 s, double& v) { record("SMC", pair(p, s)); v = answer(); }
void api_java_hmc(i64 p, i64 s, double& v) { record("HMC", pair(p, s)); v = answer(); }
void api_java_vmc(i64 p, i64 s, double& v) { record("VMC", pair(p, s)); v = answer(); }
void api_java_cpc(i64 p, i64 s, double& v) { record("CPC", pair(p, s)); v = answer(); }
// The index list of a derivative is neither read nor recorded, so the call line cannot tell two
// derivatives of the same phase apart.
void api_java_dgmc(i64 p, i64 s, const i64*, double& v) { record("DGMC", pair(p, s)); v = answer(); }
void api_java_d2gmc(i64 p, i64 s, const i64*, double& v) { record("D2GMC", pair(p, s)); v = answer(); }
void api_java_dsmc(i64 p, i64 s, const i64*, double& v) { record("DSMC", pair(p, s)); v = answer(); }
void api_java_dvmc(i64 p, i64 s, const i64*, double& v) { record("DVMC", pair(p, s)); v = answer(); }
void api_java_rsi(double& v) { record("RSI"); v = answer(); }
void api_java_gzrt(double& v) { record("GZRT"); v = answer(); }
void api_java_kzgmc1(i64 p, i64 s, double& v) { record("KZGMC1", pair(p, s)); v = answer(); }
void api_java_vcbc(i64 p, i64 s, double& v) { record("VCBC", pair(p, s)); v = answer(); }
void api_java_vexc(i64 p, i64 s, double& v) { record("VEXC", pair(p, s)); v = answer(); }
void api_java_get_stability(i64 p, i64 s, double& v) { record("getStability", pair(p, s)); v = answer(); }
// Recorded as getPropertyValue, so an answer stored in value_of under GZADDP would not be found.
void api_java_gzaddp(i64 p, i64 s, std::string_view n, double& v) {
  record("getPropertyValue", concat({pair(p, s), " ", n})); v = answer();
}
void api_java_get_derived_property_value(i64 p, i64 s, std::string_view n, double& v) {
  record("getDerivedPropertyValue", concat({pair(p, s), " ", n})); v = answer();
}
// Only the first end-member index is read. Six values are written, so v must have room for six.
void api_java_g3pc(i64 p, const i64* end, double* v) {
  record("G3PC", pair(p, end[0]));
  std::copy(java_side().six.begin(), java_side().six.end(), v);
}
// n appears in the call line but does not limit the copy: six values are written whatever it is.
void api_java_gzcref(i64 p, const i64*, i64 n, double* v) {
  record("getReferenceStateValues", pair(p, n));
  std::copy(java_side().six.begin(), java_side().six.end(), v);
}
void api_java_gsphb(i64 p, std::string& name) {
  record("GSPHB", std::to_string(p));
  const auto it = java_side().names.find(p);
  if (it == java_side().names.end()) {
    // A phase index without an entry in names raises error 4321 and leaves the caller's string as
    // it was. Tests use this to play a phase that the Java side lacks.
    st2err(4321, "GSPHB", "NO SUCH PHASE");
    return;
  }
  copy_to_width(name, it->second);
}

void api_java_gspyf(i64 p, i64 s, const double* y, i64 n) {
  record("GSPYF", pair(p, s));
  // The values are copied, since the caller's array may change or go away before the test looks.
  // With n = 0 an empty list is still added, so the count of lists matches the count of calls.
  java_side().lists.emplace_back(y, y + n);
}
void api_java_gzswy(i64 p, i64 s) { record("GZSWY", pair(p, s)); }
void api_java_gzswy2(i64 p, i64 s, i64 t) { record("GZSWY2", pair(p, s) + " " + std::to_string(t)); }
void api_java_puttp(double t, double p) {
  record("PUTTP");
  java_side().tp.push_back({t, p, rez508.tp[0]});
}
void api_java_set_species(std::string_view n, std::string_view f) {
  record("setSpecies", concat({n, " ", f}));
}

void api_java_qequil() { record("QEQUIL"); }
void api_java_qthiss() { record("QTHISS"); }
void api_java_qmjbsvx2() { record("QMJBSVx2"); }
void api_java_qphsts() { record("QPHSTS"); }
void api_java_qwcstr() { record("QWCSTR"); }
void api_java_qwpsts() { record("QWPSTS"); }
void api_java_qwssts() { record("QWSSTS"); }
// The condition is kept in texts as well, where a test can compare it exactly, blanks included,
// without the method name in front.
void api_java_qbsetc(std::string_view c) { record("QBSETC", c); java_side().texts.emplace_back(c); }
void api_java_define_components(std::string_view t) { record("defineComponents", t); }

// Says no for every database and offers no way to choose otherwise. The load and append routines
// below do not depend on this answer and record their calls regardless.
bool api_java_is_standard_database_supported(std::string_view f, std::string_view n) {
  record("isStandardDatabaseSupported", concat({f, " ", n}));
  return false;
}
bool api_java_is_user_database_supported(std::string_view p) {
  record("isUserDatabaseSupported", p);
  return false;
}
void api_java_load_vez6_standard_database(std::string_view f, std::string_view n) {
  record("loadStandardDatabase", concat({f, " ", n}));
}
void api_java_append_vez6_standard_database(std::string_view f, std::string_view n) {
  record("appendStandardDatabase", concat({f, " ", n}));
}
void api_java_load_vez6_user_database(std::string_view p) { record("loadUserDatabase", p); }
void api_java_append_vez6_user_database(std::string_view p) { record("appendUserDatabase", p); }
// The flag becomes the last word of the line, as in "FE T" or "FE F".
void api_java_set_element_selection_status(std::string_view n, bool s) {
  record("setElementSelectionStatus", concat({n, s ? " T" : " F"}));
}
void api_java_set_species_selection_status(std::string_view n, bool s) {
  record("setSpeciesSelectionStatus", concat({n, s ? " T" : " F"}));
}
void api_java_set_phase_selection_status(std::string_view n, bool s) {
  record("setPhaseSelectionStatus", concat({n, s ? " T" : " F"}));
}
void api_java_set_constituent_selection_status(std::string_view p, i64 l, std::string_view s,
                                               bool f) {
  record("setConstituentSelectionStatus", concat({p, " ", std::to_string(l), " ", s, f ? " T" : " F"}));
}
// The three numbers are dropped, so a test can check the element and phase here but not the
// values.
void api_java_set_stable_element_reference(std::string_view e, std::string_view p, double, double,
                                           double) {
  record("setStableElementReference", concat({e, " ", p}));
}
// Adds two texts per call, the phase text first, so after two phases the entries are 0 and 1 for
// the first and 2 and 3 for the second.
void api_java_set_phase(std::string_view a, std::string_view b) {
  record("setPhase");
  java_side().texts.emplace_back(a);
  java_side().texts.emplace_back(b);
}
void api_java_rename_phase(std::string_view a, std::string_view b) {
  record("renamePhase", concat({a, " ", b}));
}
void api_java_amend_phase_description(std::string_view a, std::string_view b) {
  record("amendPhaseDescription", concat({a, " ", b}));
}
void api_java_set_parameter(std::string_view t) { record("setParameter"); java_side().texts.emplace_back(t); }
void api_java_set_symbol(std::string_view t) { record("setSymbol"); java_side().texts.emplace_back(t); }
void api_java_rez_reinitiate(double, double) { record("reinitiate"); }
void api_java_rez_set_v_parameter(i64 n, double) { record("setVParameter", std::to_string(n)); }
// total is the length the test chose, not the length of the text returned, which lets a test make
// the caller ask for several slices. The text carries the start of its slice, "SLICE 500" for
// first = 500, so the printed output shows the order.
void api_java_rez_list_data(const i64*, i64, bool, i64 first, i64 last, i64& total,
                            std::string& text) {
  record("listData");
  java_side().slices.emplace_back(first, last);
  total = java_side().list_total;
  copy_to_width(text, "SLICE " + std::to_string(first));
}

void api_java_initialize_system() { record("initialize_system"); }
void api_java_invalidate_caches() { record("invalidate_caches"); }
void api_java_prepare_exit() { record("prepare_exit"); }
i64 api_java_get_serialized_system_state(bool) {
  record("getSerializedSystemState");
  return java_side().state_bytes;
}
// Only the byte count is kept: the buffer is not written, and no line is added to calls.
void api_java_copy_system_state(unsigned char*, i64 n) { java_side().copied.push_back(n); }
void api_java_set_serialized_system_state(const unsigned char*, i64 n) {
  record("setSerializedSystemState", std::to_string(n));
}

}  // namespace vn
