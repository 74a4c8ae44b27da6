// Fills the table of the Java side's services that the folders below the
// bridge call (support/java_side_hooks.hpp) when the library loads.
#include "bridge/bridge.hpp"
#include "bridge/consistency_checks.hpp"
#include "bridge/database_text_mirroring.hpp"
#include "bridge/java_side.hpp"
#include "bridge/state_mirroring.hpp"
#include "support/java_side_hooks.hpp"

namespace vn {

namespace {

bool register_java_side() {
  JavaSideHooks& h = java_side_hooks;
  h.java_prepare_exit = java_prepare_exit;

  h.java_invalidate_caches = java_invalidate_caches;
  h.java_set_element_selection_status = java_set_element_selection_status;
  h.java_set_phase_selection_status = java_set_phase_selection_status;
  h.java_set_species_selection_status = java_set_species_selection_status;
  h.java_set_stable_element_reference = java_set_stable_element_reference;
  h.rez_consistency = rez_consistency;

  h.java_is_tdb_file = java_is_tdb_file;
  h.api_java_is_standard_database_supported = api_java_is_standard_database_supported;
  h.api_java_is_user_database_supported = api_java_is_user_database_supported;

  h.java_set_phase = java_set_phase;
  h.java_set_parameter = java_set_parameter;
  h.java_set_symbol = java_set_symbol;
  h.java_rename_phase = java_rename_phase;
  h.amend_phase_description = amend_phase_description;
  h.java_list_data = java_list_data;
  h.java_rez_reinitiate = java_rez_reinitiate;
  h.api_java_get_selectable_property = api_java_get_selectable_property;

  h.api_java_gspyf = api_java_gspyf;
  h.api_java_gzswy = api_java_gzswy;
  h.api_java_gzswy2 = api_java_gzswy2;
  h.api_java_puttp = api_java_puttp;
  h.api_java_set_species = api_java_set_species;
  h.api_java_rsi = api_java_rsi;

  h.api_java_gmc = api_java_gmc;
  h.api_java_smc = api_java_smc;
  h.api_java_hmc = api_java_hmc;
  h.api_java_vmc = api_java_vmc;
  h.api_java_cpc = api_java_cpc;
  h.api_java_kzgmc1 = api_java_kzgmc1;
  h.api_java_vcbc = api_java_vcbc;
  h.api_java_vexc = api_java_vexc;
  h.api_java_get_stability = api_java_get_stability;
  h.api_java_dgmc = api_java_dgmc;
  h.api_java_d2gmc = api_java_d2gmc;
  h.api_java_dsmc = api_java_dsmc;
  h.api_java_dvmc = api_java_dvmc;
  h.api_java_gzaddp = api_java_gzaddp;
  h.api_java_get_derived_property_value = api_java_get_derived_property_value;
  h.api_java_gzrt = api_java_gzrt;
  h.api_java_g3pc = api_java_g3pc;
  h.api_java_gzcref = api_java_gzcref;
  return true;
}

}  // namespace

const bool java_side_registered = register_java_side();

}  // namespace vn
