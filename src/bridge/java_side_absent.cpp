// The Java side as it stands while no Java virtual machine is reachable:
// the database-support queries answer false, the serialised state is empty,
// dropping caches and the exit notice do nothing, and every other call
// fails as a wrapper method that cannot be found would: the look-up line on
// standard output and error 404 of routine "Java". Outputs keep their
// values.

#include <cstdio>
#include <string>

#include "bridge/java_side.hpp"
#include "support/error_state.hpp"

namespace vn {

namespace {

// Reports one failed look-up in two places, standard output and the error state, with the same
// index in both. For kGetResults, which is 21, both texts contain "index 21 failed". It returns
// normally, so a caller learns of the failure from the error state and not from a result.
void method_missing(int index) {
  std::printf("ERROR! Lookup of wrapper method with index %d failed \n", index);
  // Without the flush the line could sit in the buffer when output goes to a file or pipe, and
  // appear after later messages written by other means.
  std::fflush(stdout);
  st2err(404, "Java",
         "Lookup of wrapper method with index " + std::to_string(index) + " failed");
}

}  // namespace

using namespace java_method;

// These nine properties share index 21 because they are all read from the one buffer of
// getResults; the index in the message therefore does not tell which property was asked for. The
// routines here are also defined in java_side_jni.cpp, so a program can link one of the two files
// but not both.
void api_java_gmc(i64, i64, double&) { method_missing(kGetResults); }
void api_java_smc(i64, i64, double&) { method_missing(kGetResults); }
void api_java_hmc(i64, i64, double&) { method_missing(kGetResults); }
void api_java_vmc(i64, i64, double&) { method_missing(kGetResults); }
void api_java_cpc(i64, i64, double&) { method_missing(kGetResults); }
void api_java_dgmc(i64, i64, const i64*, double&) { method_missing(kGetResults); }
void api_java_d2gmc(i64, i64, const i64*, double&) { method_missing(kGetResults); }
void api_java_dsmc(i64, i64, const i64*, double&) { method_missing(kGetResults); }
void api_java_dvmc(i64, i64, const i64*, double&) { method_missing(kGetResults); }
void api_java_rsi(double&) { method_missing(kRsi); }
// Names the gas constant's method, index 37, and not kGzrt: the product of R and T is formed on
// the engine's side from the gas constant, so that is the look-up that would fail.
void api_java_gzrt(double&) { method_missing(kRsi); }
void api_java_kzgmc1(i64, i64, double&) { method_missing(kKzgmc1); }
void api_java_vcbc(i64, i64, double&) { method_missing(kVcbc); }
void api_java_vexc(i64, i64, double&) { method_missing(kVexc); }
void api_java_get_stability(i64, i64, double&) { method_missing(kGetStability); }
// The message carries index 22, the general property query, as this routine has no index of its
// own.
void api_java_gzaddp(i64, i64, std::string_view, double&) { method_missing(kGetPropertyValue); }
void api_java_get_derived_property_value(i64, i64, std::string_view, double&) {
  method_missing(kGetDerivedPropertyValue);
}
void api_java_g3pc(i64, const i64*, double*) { method_missing(kG3pc); }
void api_java_gzcref(i64, const i64*, i64, double*) {
  method_missing(kGetReferenceStateValues);
}
// The name is neither blanked nor resized, so the caller sees whatever it held before.
void api_java_gsphb(i64, std::string&) { method_missing(kGsphb); }

void api_java_gspyf(i64, i64, const double*, i64) { method_missing(kGspyf); }
void api_java_gzswy(i64, i64) { method_missing(kGzswy); }
void api_java_gzswy2(i64, i64, i64) { method_missing(kGzswy2); }
void api_java_puttp(double, double) { method_missing(kPuttp); }
void api_java_set_species(std::string_view, std::string_view) { method_missing(kSetSpecies); }

void api_java_qequil() { method_missing(kQequil); }
void api_java_qthiss() { method_missing(kQthiss); }
void api_java_qmjbsvx2() { method_missing(kQmjbsvx2); }
void api_java_qphsts() { method_missing(kQphsts); }
void api_java_qwcstr() { method_missing(kQwcstr); }
void api_java_qwpsts() { method_missing(kQwpsts); }
void api_java_qwssts() { method_missing(kQwssts); }
void api_java_qbsetc(std::string_view) { method_missing(kQbsetc); }
void api_java_define_components(std::string_view) { method_missing(kDefineComponents); }

// False is an ordinary answer here: nothing is printed and no error is set, so a caller can ask
// before it decides how to load a database.
bool api_java_is_standard_database_supported(std::string_view, std::string_view) { return false; }
bool api_java_is_user_database_supported(std::string_view) { return false; }
// Loading or appending, unlike the query above, is a request that cannot be met, so it sets the
// error.
void api_java_load_vez6_standard_database(std::string_view, std::string_view) {
  method_missing(kLoadStandardDatabase);
}
void api_java_append_vez6_standard_database(std::string_view, std::string_view) {
  method_missing(kAppendStandardDatabase);
}
void api_java_load_vez6_user_database(std::string_view) { method_missing(kLoadUserDatabase); }
void api_java_append_vez6_user_database(std::string_view) { method_missing(kAppendUserDatabase); }
void api_java_set_element_selection_status(std::string_view, bool) {
  method_missing(kSetElementSelectionStatus);
}
void api_java_set_species_selection_status(std::string_view, bool) {
  method_missing(kSetSpeciesSelectionStatus);
}
void api_java_set_phase_selection_status(std::string_view, bool) {
  method_missing(kSetPhaseSelectionStatus);
}
void api_java_set_constituent_selection_status(std::string_view, i64, std::string_view, bool) {
  method_missing(kSetConstituentSelectionStatus);
}
void api_java_set_stable_element_reference(std::string_view, std::string_view, double, double,
                                           double) {
  method_missing(kSetStableElementReference);
}
void api_java_set_phase(std::string_view, std::string_view) { method_missing(kSetPhase); }
void api_java_rename_phase(std::string_view, std::string_view) { method_missing(kRenamePhase); }
void api_java_amend_phase_description(std::string_view, std::string_view) {
  method_missing(kAmendPhaseDescription);
}
void api_java_set_parameter(std::string_view) { method_missing(kSetParameter); }
void api_java_set_symbol(std::string_view) { method_missing(kSetSymbol); }
void api_java_rez_reinitiate(double, double) { method_missing(kReinitiate); }
void api_java_rez_set_v_parameter(i64, double) { method_missing(kSetVParameter); }
// Both total and text stay as they were; a caller that loops until total is reached has to give it
// a value first and look at the error state.
void api_java_rez_list_data(const i64*, i64, bool, i64, i64, i64&, std::string&) {
  method_missing(kListData);
}

// The wrapper is told that a system was read only after its caches are
// dropped; there are none here.
void api_java_initialize_system() { method_missing(kNotifyWrapper); }
void api_java_invalidate_caches() {}
// The exit notice goes only to a wrapper that was reached before.
void api_java_prepare_exit() {}
// Zero bytes is a valid answer meaning that there is no state, and it sets no error, so a caller
// can save a system without special treatment.
i64 api_java_get_serialized_system_state(bool) { return 0; }
// Matches the byte count of 0 above: whatever count is passed, target is not written.
void api_java_copy_system_state(unsigned char*, i64) {}
// Handing in a state is an error, even an empty one, because silently dropping it would look like
// a successful load.
void api_java_set_serialized_system_state(const unsigned char*, i64) {
  method_missing(kSetSerializedSystemState);
}

}  // namespace vn
