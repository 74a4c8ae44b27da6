// The calls to the Java side: one routine per service of the Java wrapper,
// named api_java_ and the service. Each converts its arguments, calls the
// wrapper method of the given index and copies the results back; a failure
// becomes the error state and leaves the outputs as they were. Without a
// Java virtual machine handed in (set_JVM, bridge/java_vm.hpp) the
// database-support queries answer false, the serialised state is empty and
// every other call fails with the look-up line on standard output and error
// 404 of routine "Java".
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"
#include "database/outside_services.hpp"

namespace vn {

// Indices of the static methods of the Java wrapper class.
namespace java_method {
inline constexpr int kNotifyWrapper = 0;
inline constexpr int kIsStandardDatabaseSupported = 1;
inline constexpr int kLoadStandardDatabase = 2;
inline constexpr int kAppendStandardDatabase = 3;
inline constexpr int kIsUserDatabaseSupported = 4;
inline constexpr int kLoadUserDatabase = 5;
inline constexpr int kAppendUserDatabase = 6;
inline constexpr int kSetElementSelectionStatus = 7;
inline constexpr int kSetSpeciesSelectionStatus = 8;
inline constexpr int kSetPhaseSelectionStatus = 9;
inline constexpr int kSetConstituentSelectionStatus = 10;
inline constexpr int kDefineComponents = 11;
inline constexpr int kSetSpecies = 12;
inline constexpr int kSetPhase = 13;
inline constexpr int kRenamePhase = 14;
inline constexpr int kAmendPhaseDescription = 15;
inline constexpr int kSetParameter = 16;
inline constexpr int kSetSymbol = 17;
inline constexpr int kReinitiate = 18;
inline constexpr int kSetVParameter = 19;
inline constexpr int kListData = 20;
inline constexpr int kGetResults = 21;
inline constexpr int kGetPropertyValue = 22;
inline constexpr int kGetDerivedPropertyValue = 23;
inline constexpr int kGetNoOfSelectedConstituents = 24;
inline constexpr int kGetStability = 25;
inline constexpr int kSetStableElementReference = 26;
inline constexpr int kGetSerializedSystemState = 27;
inline constexpr int kSetSerializedSystemState = 28;
inline constexpr int kGetReferenceStateValues = 29;
inline constexpr int kG3pc = 30;
inline constexpr int kGsphb = 31;
inline constexpr int kGspyf = 32;
inline constexpr int kGzrt = 33;
inline constexpr int kGzswy = 34;
inline constexpr int kGzswy2 = 35;
inline constexpr int kPuttp = 36;
inline constexpr int kRsi = 37;
inline constexpr int kKzgmc1 = 38;
inline constexpr int kVcbc = 39;
inline constexpr int kVexc = 40;
inline constexpr int kQphsts = 41;
inline constexpr int kQbsetc = 42;
inline constexpr int kQequil = 43;
inline constexpr int kQthiss = 44;
inline constexpr int kQmjbsvx2 = 45;
inline constexpr int kQwcstr = 46;
inline constexpr int kQwpsts = 47;
inline constexpr int kQwssts = 48;
}  // namespace java_method

// Properties of a phase and composition set from the Java side's result
// buffer (J/mol): G; S = -dG/dT; H = G - T dG/dT; V = dG/dP;
// Cp = -T d2G/dT2; derivatives by the constituent of (kd[0], kd[1]) and,
// for d2gmc, (kd[2], kd[3]); dsmc the negated mixed derivative by T, dvmc
// the mixed derivative by P.
void api_java_gmc(i64 phase, i64 set, double& value);
void api_java_smc(i64 phase, i64 set, double& value);
void api_java_hmc(i64 phase, i64 set, double& value);
void api_java_vmc(i64 phase, i64 set, double& value);
void api_java_cpc(i64 phase, i64 set, double& value);
void api_java_dgmc(i64 phase, i64 set, const i64* kd, double& value);
void api_java_d2gmc(i64 phase, i64 set, const i64* kd, double& value);
void api_java_dsmc(i64 phase, i64 set, const i64* kd, double& value);
void api_java_dvmc(i64 phase, i64 set, const i64* kd, double& value);
// The gas constant (asked once, then cached) and R times the cached T.
void api_java_rsi(double& value);
void api_java_gzrt(double& value);
void api_java_kzgmc1(i64 phase, i64 set, double& value);
void api_java_vcbc(i64 phase, i64 set, double& value);
void api_java_vexc(i64 phase, i64 set, double& value);
void api_java_get_stability(i64 phase, i64 set, double& value);
void api_java_gzaddp(i64 phase, i64 set, std::string_view name, double& value);
void api_java_get_derived_property_value(i64 phase, i64 set, std::string_view name,
                                         double& value);
// The number of constituents the Java side has selected in phase; -1 when
// the call failed.
void api_java_get_no_of_selected_constituents(i64 phase, i64& n);
// The parameter property types the Java side can select (33), and row n of
// them (from 0): its code and its name, NUL padded to name.size().
i64 api_java_get_no_of_selectable_properties();
void api_java_get_selectable_property(i64 n, i64& code, std::string& name);
// Six values of the end member of phase that holds species end[0].
void api_java_g3pc(i64 phase, const i64* end, double* values);
// Six reference-state values of the end member of the species per
// sublattice, as the Java side returns them (the entry gzcref scales them).
void api_java_gzcref(i64 phase, const i64* species, i64 count, double* values);
// The Java side's name of the phase, blank padded to name.size().
void api_java_gsphb(i64 phase, std::string& name);

// Setters.
void api_java_gspyf(i64 phase, i64 set, const double* y, i64 n);
void api_java_gzswy(i64 phase, i64 set);
void api_java_gzswy2(i64 phase, i64 set1, i64 set2);
void api_java_puttp(double t, double p);
void api_java_set_species(std::string_view name, std::string_view stoichiometry);

// Equilibrium module.
void api_java_qequil();
void api_java_qthiss();
void api_java_qmjbsvx2();
void api_java_qphsts();
void api_java_qwcstr();
void api_java_qwpsts();
void api_java_qwssts();
void api_java_qbsetc(std::string_view condition);
void api_java_define_components(std::string_view text);

// Databases, selections and data. Whether the Java side supports a
// standard database or a user database.
bool api_java_is_standard_database_supported(std::string_view folder, std::string_view name);
bool api_java_is_user_database_supported(std::string_view path);
void api_java_load_vez6_standard_database(std::string_view folder, std::string_view name);
void api_java_append_vez6_standard_database(std::string_view folder, std::string_view name);
void api_java_load_vez6_user_database(std::string_view path);
void api_java_append_vez6_user_database(std::string_view path);
void api_java_set_element_selection_status(std::string_view name, bool selected);
void api_java_set_species_selection_status(std::string_view name, bool selected);
void api_java_set_phase_selection_status(std::string_view name, bool selected);
void api_java_set_constituent_selection_status(std::string_view phase, i64 sublattice,
                                               std::string_view species, bool selected);
void api_java_set_stable_element_reference(std::string_view element, std::string_view phase,
                                           double mass, double h298, double s298);
void api_java_set_phase(std::string_view phase_text, std::string_view constituent_text);
void api_java_rename_phase(std::string_view old_name, std::string_view new_name);
void api_java_amend_phase_description(std::string_view name, std::string_view text);
void api_java_set_parameter(std::string_view text);
void api_java_set_symbol(std::string_view text);
void api_java_rez_reinitiate(double t, double p);
void api_java_rez_set_v_parameter(i64 n, double value);
// One slice [first, last) of the listing: its text (blank padded to
// text.size()) and the total length of the listing.
void api_java_rez_list_data(const i64* options, i64 count, bool flag, i64 first, i64 last,
                            i64& total, std::string& text);

// Tells the wrapper that a system was read (0) or that the process ends (1).
void notify_wrapper(i64 code);
// Call counters of the wrapper methods, for hosts: all set to 0; written on
// standard output as "================", "No of method calls:", one
// "name: count" line per method and "================".
void reset_no_of_wrapper_method_calls();
void print_no_of_wrapper_method_calls();

// Session: drop caches and tell the wrapper that a system was read; drop
// caches; notice of the end of the process.
void api_java_initialize_system();
void api_java_invalidate_caches();
void api_java_prepare_exit();
// The serialised state of the Java side: its byte count (kept in the
// layer; 0 on failure), copying at most that many bytes out, loading one.
i64 api_java_get_serialized_system_state(bool flag);
void api_java_copy_system_state(unsigned char* target, i64 bytes);
void api_java_set_serialized_system_state(const unsigned char* source, i64 bytes);

}  // namespace vn
