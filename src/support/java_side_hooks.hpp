// The Java side's services that the folders below the Java bridge call:
// its notices of changed data, its questions about databases, and its
// bodies of the run-mode entries. The bridge fills the table when the
// library loads (bridge/java_side_registration.cpp); callers call through
// it. Until then every member does the neutral thing: nothing is sent,
// a question answers false or 0, an output argument keeps its value.
#pragma once

#include <string>
#include <string_view>

#include "support/hook_members.hpp"
#include "support/types.hpp"

namespace vn {

struct JavaSideHooks {
  using sv = std::string_view;

  // Engine exit (support): the notice that the engine is about to end;
  // 0 while the Java side was never reached.
  i64 (*java_prepare_exit)() = [] { return i64{0}; };

  // Data model (rez/data): dropped caches, selections, stable element
  // references and the check that both systems hold the same data.
  void (*java_invalidate_caches)() = [] {};
  void (*java_set_element_selection_status)(sv name, i64 status) = [](sv, i64) {};
  void (*java_set_phase_selection_status)(sv name, i64 status) = [](sv, i64) {};
  void (*java_set_species_selection_status)(sv name, i64 status) = [](sv, i64) {};
  void (*java_set_stable_element_reference)(sv element, sv phase, double mass, double h298,
                                            double s298) = [](sv, sv, double, double, double) {};
  void (*rez_consistency)(Ws w) = [](Ws) {};

  // Databases (database): whether the Java side reads the file, supports a
  // standard database (folder, short name) or a user database (path).
  bool (*java_is_tdb_file)(sv path) = [](sv) { return false; };
  bool (*api_java_is_standard_database_supported)(sv folder, sv name) = [](sv, sv) {
    return false;
  };
  bool (*api_java_is_user_database_supported)(sv path) = [](sv) { return false; };

  // The REZ console (rez/console): data entered or amended there, the
  // listing, a reinitialisation and the selectable parameter properties.
  void (*java_set_phase)(sv name, Ws w) = [](sv, Ws) {};
  void (*java_set_parameter)(sv line, Ws w) = [](sv, Ws) {};
  void (*java_set_symbol)(sv name, Ws w) = [](sv, Ws) {};
  void (*java_rename_phase)(sv old_name, sv new_name) = [](sv, sv) {};
  void (*amend_phase_description)(sv name, sv text) = [](sv, sv) {};
  void (*java_list_data)(i64 unit, sv file, i64 flag, i64 count, const i64* options) =
      [](i64, sv, i64, i64, const i64*) {};
  void (*java_rez_reinitiate)(double t, double p) = [](double, double) {};
  void (*api_java_get_selectable_property)(i64 n, i64& code, std::string& name) =
      [](i64, i64&, std::string&) {};

  // Bodies of the setter entries (rez/data).
  void (*api_java_gspyf)(i64 phase, i64 set, const double* y, i64 n) =
      [](i64, i64, const double*, i64) {};
  void (*api_java_gzswy)(i64 phase, i64 set) = [](i64, i64) {};
  void (*api_java_gzswy2)(i64 phase, i64 set1, i64 set2) = [](i64, i64, i64) {};
  void (*api_java_puttp)(double t, double p) = [](double, double) {};
  void (*api_java_set_species)(sv name, sv stoichiometry) = [](sv, sv) {};
  void (*api_java_rsi)(double& value) = [](double&) {};

  // Bodies of the getter entries (rez/gibbs).
  using PhaseValue = void (*)(i64 phase, i64 set, double& value);
  using PhaseDerivative = void (*)(i64 phase, i64 set, const i64* kd, double& value);
  using NamedValue = void (*)(i64 phase, i64 set, sv name, double& value);
  PhaseValue api_java_gmc = [](i64, i64, double&) {};
  PhaseValue api_java_smc = [](i64, i64, double&) {};
  PhaseValue api_java_hmc = [](i64, i64, double&) {};
  PhaseValue api_java_vmc = [](i64, i64, double&) {};
  PhaseValue api_java_cpc = [](i64, i64, double&) {};
  PhaseValue api_java_kzgmc1 = [](i64, i64, double&) {};
  PhaseValue api_java_vcbc = [](i64, i64, double&) {};
  PhaseValue api_java_vexc = [](i64, i64, double&) {};
  PhaseValue api_java_get_stability = [](i64, i64, double&) {};
  PhaseDerivative api_java_dgmc = [](i64, i64, const i64*, double&) {};
  PhaseDerivative api_java_d2gmc = [](i64, i64, const i64*, double&) {};
  PhaseDerivative api_java_dsmc = [](i64, i64, const i64*, double&) {};
  PhaseDerivative api_java_dvmc = [](i64, i64, const i64*, double&) {};
  NamedValue api_java_gzaddp = [](i64, i64, sv, double&) {};
  NamedValue api_java_get_derived_property_value = [](i64, i64, sv, double&) {};
  void (*api_java_gzrt)(double& value) = [](double&) {};
  void (*api_java_g3pc)(i64 phase, const i64* end, double* values) =
      [](i64, const i64*, double*) {};
  void (*api_java_gzcref)(i64 phase, const i64* species, i64 count, double* values) =
      [](i64, const i64*, i64, double*) {};
};
extern JavaSideHooks java_side_hooks;

// The members by name, for the check of the hook list (tools/hooks_allowed.txt).
inline constexpr HookMember<JavaSideHooks> java_side_hook_members[] = {
    hook_member<&JavaSideHooks::java_prepare_exit>("java_prepare_exit"),
    hook_member<&JavaSideHooks::java_invalidate_caches>("java_invalidate_caches"),
    hook_member<&JavaSideHooks::java_set_element_selection_status>(
        "java_set_element_selection_status"),
    hook_member<&JavaSideHooks::java_set_phase_selection_status>("java_set_phase_selection_status"),
    hook_member<&JavaSideHooks::java_set_species_selection_status>(
        "java_set_species_selection_status"),
    hook_member<&JavaSideHooks::java_set_stable_element_reference>(
        "java_set_stable_element_reference"),
    hook_member<&JavaSideHooks::rez_consistency>("rez_consistency"),
    hook_member<&JavaSideHooks::java_is_tdb_file>("java_is_tdb_file"),
    hook_member<&JavaSideHooks::api_java_is_standard_database_supported>(
        "api_java_is_standard_database_supported"),
    hook_member<&JavaSideHooks::api_java_is_user_database_supported>(
        "api_java_is_user_database_supported"),
    hook_member<&JavaSideHooks::java_set_phase>("java_set_phase"),
    hook_member<&JavaSideHooks::java_set_parameter>("java_set_parameter"),
    hook_member<&JavaSideHooks::java_set_symbol>("java_set_symbol"),
    hook_member<&JavaSideHooks::java_rename_phase>("java_rename_phase"),
    hook_member<&JavaSideHooks::amend_phase_description>("amend_phase_description"),
    hook_member<&JavaSideHooks::java_list_data>("java_list_data"),
    hook_member<&JavaSideHooks::java_rez_reinitiate>("java_rez_reinitiate"),
    hook_member<&JavaSideHooks::api_java_get_selectable_property>(
        "api_java_get_selectable_property"),
    hook_member<&JavaSideHooks::api_java_gspyf>("api_java_gspyf"),
    hook_member<&JavaSideHooks::api_java_gzswy>("api_java_gzswy"),
    hook_member<&JavaSideHooks::api_java_gzswy2>("api_java_gzswy2"),
    hook_member<&JavaSideHooks::api_java_puttp>("api_java_puttp"),
    hook_member<&JavaSideHooks::api_java_set_species>("api_java_set_species"),
    hook_member<&JavaSideHooks::api_java_rsi>("api_java_rsi"),
    hook_member<&JavaSideHooks::api_java_gmc>("api_java_gmc"),
    hook_member<&JavaSideHooks::api_java_smc>("api_java_smc"),
    hook_member<&JavaSideHooks::api_java_hmc>("api_java_hmc"),
    hook_member<&JavaSideHooks::api_java_vmc>("api_java_vmc"),
    hook_member<&JavaSideHooks::api_java_cpc>("api_java_cpc"),
    hook_member<&JavaSideHooks::api_java_kzgmc1>("api_java_kzgmc1"),
    hook_member<&JavaSideHooks::api_java_vcbc>("api_java_vcbc"),
    hook_member<&JavaSideHooks::api_java_vexc>("api_java_vexc"),
    hook_member<&JavaSideHooks::api_java_get_stability>("api_java_get_stability"),
    hook_member<&JavaSideHooks::api_java_dgmc>("api_java_dgmc"),
    hook_member<&JavaSideHooks::api_java_d2gmc>("api_java_d2gmc"),
    hook_member<&JavaSideHooks::api_java_dsmc>("api_java_dsmc"),
    hook_member<&JavaSideHooks::api_java_dvmc>("api_java_dvmc"),
    hook_member<&JavaSideHooks::api_java_gzaddp>("api_java_gzaddp"),
    hook_member<&JavaSideHooks::api_java_get_derived_property_value>(
        "api_java_get_derived_property_value"),
    hook_member<&JavaSideHooks::api_java_gzrt>("api_java_gzrt"),
    hook_member<&JavaSideHooks::api_java_g3pc>("api_java_g3pc"),
    hook_member<&JavaSideHooks::api_java_gzcref>("api_java_gzcref"),
};
static_assert(names_every_member(java_side_hook_members));

}  // namespace vn
