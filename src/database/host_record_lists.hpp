// The database's definitions as plain linked lists for a host: one list per
// kind of record, read again from the current database file and the
// sequential and random parameter files its TYPE_DEFINITION records name.
// Nodes and texts are malloc'd blocks that the next call frees.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// One record's text after its keyword: length characters and a NUL byte
// (text null and length 0 when the record holds nothing).
struct TdbRecordNode {
  TdbRecordNode* next;
  i64 length;
  char* text;
};

// The thirteen lists, in this order.
struct TdbRecordRoot {
  TdbRecordNode* type_definition;
  TdbRecordNode* phase;
  TdbRecordNode* default_command;
  TdbRecordNode* case_block;
  TdbRecordNode* assessed;
  TdbRecordNode* constituent;
  TdbRecordNode* element;
  TdbRecordNode* species;
  TdbRecordNode* diffusion_parameter;
  TdbRecordNode* diffusion_command;
  TdbRecordNode* volume_parameter;
  TdbRecordNode* zerovolume_species_parameter;
  TdbRecordNode* zerovolume_element_parameter;
};

namespace get_tdb_data_t {
// The root of the last call; null before the first.
extern TdbRecordRoot* p_tdb_record;
}  // namespace get_tdb_data_t

// Frees the previous root and builds a new one from the current database
// file; root is null when none could be made.
void get_tdb_data(TdbRecordRoot*& root);
// Appends the records of the file open on the unit; mode 0 recognises the
// keywords, any other mode takes every record as a PARAMETER record.
void get_tdb_data_sub(i64 mode, i64 unit);
// Copies length characters of source into text (blank padded to its
// length, or to text_length when that is larger).
void load_string(std::string& text, const char* source, i64 length, i64 text_length);

void delete_type_definition_structure();
void delete_phase_structure();
void delete_default_command_structure();
void delete_case_structure();
void delete_assessed_structure();
void delete_constituent_structure();
void delete_element_structure();
void delete_species_structure();
void delete_diffusion_parameter_structure();
void delete_diffusion_command_structure();
void delete_volume_parameter_structure();
void delete_zerovolume_species_parameter_structure();
void delete_zerovolume_element_parameter_structure();

}  // namespace vn
