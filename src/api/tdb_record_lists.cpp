// C-linkage entries of the database record lists for hosts.
#include "database/host_record_lists.hpp"

extern "C" {

// The list is built into a local pointer, so the routine runs even when root is null, and the
// host's pointer is written once, after it returns. If the routine leaves the local untouched, the
// host gets null and not its old value.
void get_tdb_data(vn::TdbRecordRoot** root) {
  vn::TdbRecordRoot* made = nullptr;
  vn::get_tdb_data(made);
  if (root != nullptr) *root = made;
}

// These functions take no argument, so they cannot set to null a root that the host kept from
// get_tdb_data.
void delete_type_definition_structure() { vn::delete_type_definition_structure(); }
void delete_phase_structure() { vn::delete_phase_structure(); }
void delete_default_command_structure() { vn::delete_default_command_structure(); }
void delete_case_structure() { vn::delete_case_structure(); }
void delete_assessed_structure() { vn::delete_assessed_structure(); }
void delete_constituent_structure() { vn::delete_constituent_structure(); }
void delete_element_structure() { vn::delete_element_structure(); }
void delete_species_structure() { vn::delete_species_structure(); }
void delete_diffusion_parameter_structure() { vn::delete_diffusion_parameter_structure(); }
void delete_diffusion_command_structure() { vn::delete_diffusion_command_structure(); }
void delete_volume_parameter_structure() { vn::delete_volume_parameter_structure(); }
void delete_zerovolume_species_parameter_structure() {
  vn::delete_zerovolume_species_parameter_structure();
}
void delete_zerovolume_element_parameter_structure() {
  vn::delete_zerovolume_element_parameter_structure();
}

}  // extern "C"
