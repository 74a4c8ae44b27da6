/*
 * Reads the text of the current database file and sorts its records by keyword into linked lists
 * that hang on one root. get_tdb_data releases the previous lists, reads the main file through
 * read_file and get_tdb_data_sub, then follows the files named in TYPE_DEFINITION records. The
 * root p_tdb_record is shared by these steps and must exist before anything is appended. Nodes and
 * texts come from malloc, so they are released with std::free and not with delete.
 */
#include "database/host_record_lists.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "database/database_directory.hpp"
#include "database/database_opening.hpp"
#include "database/database_tables.hpp"
#include "database/record_reader.hpp"
#include "support/command_matching.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/files.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

namespace get_tdb_data_t {
// Null before the first get_tdb_data. The caller is handed this same block, so the next
// get_tdb_data call makes the caller's pointer invalid.
TdbRecordRoot* p_tdb_record = nullptr;
}  // namespace get_tdb_data_t

namespace {

using get_tdb_data_t::p_tdb_record;

constexpr i64 kItemLimit = 255;
constexpr std::size_t kCaseTypeWidth = 80;
// Dependent files read by one call; a file that names itself again would
// otherwise be read without end.
constexpr i64 kMaxDependentFiles = 200;

// The values are the places, counted from 1, of the words in keywords(), because ncomp3 returns
// that place: PHASE is the second word and kPhase is 2. A new keyword has to go into both at the
// same place, and the last one sets kKeywordCount.
enum Keyword : i64 {
  kDefaultCommand = 1,
  kPhase,
  kTypeDefinition,
  kCase,
  kAssessedSystems,
  kConstituent,
  kElement,
  kSpecies,
  kParameter,
  kDiffusion,
  kZeroVolumeSpecies,
  kZeroVolumeElement,
  kKeywordCount = kZeroVolumeElement
};

const std::array<std::string, kKeywordCount>& keywords() {
  static const std::array<std::string, kKeywordCount> table = [] {
    const char* words[] = {"DEFAULT_COMMAND", "PHASE", "TYPE_DEFINITION", "CASE",
                           "ASSESSED_SYSTEMS", "CONSTITUENT", "ELEMENT", "SPECIES", "PARAMETER",
                           "DIFFUSION", "ZEROVOLUME_SPECIES", "ZEROVOLUME_ELEMENT"};
    std::array<std::string, kKeywordCount> t;
    for (std::size_t k = 0; k < t.size(); ++k) t[k] = fixed_width(words[k], 28);
    return t;
  }();
  return table;
}

char* copy_text(std::string_view text) {
  char* block = static_cast<char*>(std::malloc(text.size() + 1));
  if (block == nullptr) return nullptr;
  std::memcpy(block, text.data(), text.size());
  block[text.size()] = '\0';
  return block;
}

// The old text is released first, so the new one must not point into it. An empty text or a failed
// allocation leaves a null text with length 0.
void set_text(TdbRecordNode* node, std::string_view text) {
  std::free(node->text);
  node->text = nullptr;
  node->length = 0;
  if (text.empty()) return;
  node->text = copy_text(text);
  if (node->text != nullptr) node->length = static_cast<i64>(text.size());
}

// Appends a node with the text at the end of the list.
TdbRecordNode* append(TdbRecordNode*& head, std::string_view text) {
  auto* node = static_cast<TdbRecordNode*>(std::malloc(sizeof(TdbRecordNode)));
  if (node == nullptr) {
    st2err(1000, "GETTDB", "NO MEMORY FOR THE RECORD LISTS");
    return nullptr;
  }
  // malloc leaves the fields undefined and set_text frees the old text, so they are set before it
  // is called.
  node->next = nullptr;
  node->length = 0;
  node->text = nullptr;
  set_text(node, text);
  // Adding at the end keeps the records in file order and lets dependent_files meet nodes added
  // while it walks the list.
  TdbRecordNode** link = &head;
  while (*link != nullptr) link = &(*link)->next;
  *link = node;
  return node;
}

void free_list(TdbRecordNode*& head) {
  while (head != nullptr) {
    TdbRecordNode* next = head->next;
    std::free(head->text);
    std::free(head);
    head = next;
  }
}

std::string_view strip(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return trim_blanks(text.substr(first));
}

// The record's text from `from` up to the reader's end position.
std::string_view record_text(std::string_view record, i64 from, i64 end) {
  const auto size = static_cast<i64>(record.size());
  // Positions outside the record give an empty text: with 10 characters, from 12 and end 5, both
  // bounds become 10.
  const i64 a = std::clamp<i64>(from, 0, size);
  const i64 b = std::clamp<i64>(end, a, size);
  return strip(record.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a)));
}

// False when the reader gives the end position -4, which both reading loops take as the end of the
// file.
bool read_record(i64 unit, std::string& record, i64& end) {
  // The reader counts every line in tdblno itself.
  i64 record_lines = 0;
  read_record_into_blanks(unit, record, record_lines, end, 0);
  return end != -4;
}

// Reads on to ENDCASE or the end of the file, so that records inside the block are not filed under
// their own keywords. Without a node the records are still consumed, which keeps the reader in
// step.
void case_block(i64 unit, std::string& record, std::string_view type_text) {
  const std::string type(type_text.substr(0, std::min(type_text.size(), kCaseTypeWidth)));
  TdbRecordNode* node = append(p_tdb_record->case_block, type);
  for (;;) {
    i64 end = 0;
    if (!read_record(unit, record, end)) return;
    if (error_pending()) reserr();
    const std::string_view text = record_text(record, 0, end);
    if (text.empty()) continue;
    if (to_upper(text.substr(0, std::min<std::size_t>(7, text.size()))) == "ENDCASE") return;
    if (node != nullptr) set_text(node, type + " " + std::string(text));
  }
}

// Splits the text at blanks, one node an item: "FE-C FE-CR" gives two. A remainder of a single
// character ends the loop without a node.
void assessed_items(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t first = text.find_first_not_of(' ', at);
    if (first == std::string_view::npos || text.size() - first < 2) return;
    const std::size_t last = std::min(text.find(' ', first), text.size());
    append(p_tdb_record->assessed, text.substr(first, last - first));
    at = last;
  }
}

bool has_phase_field(std::string_view field) {
  for (const TdbRecordNode* node = p_tdb_record->diffusion_parameter; node != nullptr; node = node->next) {
    if (node->text != nullptr && std::string_view(node->text, static_cast<std::size_t>(node->length)) == field) {
      return true;
    }
  }
  return false;
}

// The field between the bracket and the next comma is tested first. MQ(FCC_A1&FE,FE;0) has an "&"
// there, so FCC_A1&FE is stored, once however often it occurs. V0(FCC_A1,FE;0) has none, but its
// identifier holds V0, so the whole text goes to the volume list. G(LIQUID,FE;0) is dropped.
void parameter(std::string_view text) {
  const std::size_t open = text.find('(');
  if (open == std::string_view::npos) return;
  const std::size_t comma = text.find(',', open);
  if (comma == std::string_view::npos) return;
  const std::string field = to_upper(strip(text.substr(open + 1, comma - open - 1)));
  const std::string identifier = to_upper(text.substr(0, open));
  if (field.find('&') != std::string::npos) {
    if (!has_phase_field(field)) append(p_tdb_record->diffusion_parameter, field);
  } else if (identifier.find("V0") != std::string::npos || identifier.find("VA") != std::string::npos) {
    append(p_tdb_record->volume_parameter, text);
  }
}

// Returned by reference so that append can set an empty head. CASE, ASSESSED_SYSTEMS and PARAMETER
// must not come here, as the default would file them with the zero-volume elements.
TdbRecordNode*& list_of(i64 keyword) {
  switch (keyword) {
    case kDefaultCommand: return p_tdb_record->default_command;
    case kPhase: return p_tdb_record->phase;
    case kTypeDefinition: return p_tdb_record->type_definition;
    case kConstituent: return p_tdb_record->constituent;
    case kElement: return p_tdb_record->element;
    case kSpecies: return p_tdb_record->species;
    case kDiffusion: return p_tdb_record->diffusion_command;
    case kZeroVolumeSpecies: return p_tdb_record->zerovolume_species_parameter;
    default: return p_tdb_record->zerovolume_element_parameter;
  }
}

// Opens the file on the unit and reads it in the mode; false when it could
// not be opened (the error cleared).
bool read_file(std::string_view name, i64 unit, i64 mode) {
  tdblno.lines = 0;
  mlopen(unit, name, "TDB", 5, 1, 0);
  if (error_pending()) {
    reserr();
    return false;
  }
  get_tdb_data_sub(mode, unit);
  unit_close(unit);
  return true;
}

// The sequential and random parameter files named by TYPE_DEFINITION
// records (those of dependent files included).
void dependent_files(i64 unit) {
  i64 files = 0;
  // Files read in this loop append their own TYPE_DEFINITION records to the same list, so the loop
  // reaches them too; the count of files ends a cycle.
  for (const TdbRecordNode* node = p_tdb_record->type_definition; node != nullptr; node = node->next) {
    if (node->text == nullptr) continue;
    std::string text;
    load_string(text, node->text, node->length, 256);
    i64 pos = 0;
    std::string first(256, ' ');
    std::string second(256, ' ');
    std::string file(256, ' ');
    getext(text, pos, 1, first, " ");
    if (pos > kItemLimit) continue;
    getext(text, pos, 1, second, " ");
    if (pos > kItemLimit) continue;
    const std::string_view rest = text.size() > static_cast<std::size_t>(pos)
                                      ? strip(std::string_view(text).substr(static_cast<std::size_t>(pos)))
                                      : std::string_view();
    // A star stands where no file is named: in "% SEQ *" the rest is a single character and the
    // record is passed over.
    if (rest.size() < 2 || rest.find('*') != std::string_view::npos) continue;
    getext(text, pos, 1, file, " ");
    reserr();
    const std::string kind(trim_blanks(strip(second)));
    const std::string name(strip(file));
    if (name.empty()) continue;
    i64 mode = -1;
    if (kind == "USE" || kind == "SEQ") mode = 0;
    if (kind.size() == 4 && kind.starts_with("RND")) mode = 1;
    if (mode < 0) continue;
    if (++files > kMaxDependentFiles) {
      st2err(1000, "GETTDB", "TOO MANY DEPENDENT FILES");
      return;
    }
    // One unit serves all files, since read_file closes it before the next is opened. A file that
    // does not open is passed over.
    read_file(find_dependent_file(name), unit, mode);
  }
}

}  // namespace

void load_string(std::string& text, const char* source, i64 length, i64 text_length) {
  // The result is at least text_length long and does not cut the source: 3 characters with 256 are
  // followed by 253 blanks, and 300 stay 300. A negative length counts as 0, and a null source
  // leaves blanks.
  const std::size_t n = static_cast<std::size_t>(std::max<i64>(length, 0));
  text.assign(std::max<std::size_t>(n, static_cast<std::size_t>(std::max<i64>(text_length, 0))), ' ');
  if (source != nullptr) std::memcpy(text.data(), source, n);
}

void get_tdb_data_sub(i64 mode, i64 unit) {
  if (p_tdb_record == nullptr) return;
  std::string record(static_cast<std::size_t>(kTdbRecordLength), ' ');
  for (;;) {
    i64 end = 0;
    if (!read_record(unit, record, end)) return;
    if (error_pending()) {
      reserr();
      continue;
    }
    // In this mode the whole record is passed on without a keyword match, so a stored volume text
    // keeps whatever stands before its identifier.
    if (mode != 0) {
      parameter(record_text(record, 0, end));
      continue;
    }
    i64 pos = 0;
    // ncomp3 leaves pos behind the keyword, where the record's text begins: "PHASE LIQUID % 1 1"
    // gives keyword 2 and the text "LIQUID % 1 1". A record that matches no keyword is dropped.
    const i64 keyword = ncomp3(record, keywords().data(), kKeywordCount, pos);
    if (keyword <= 0) {
      reserr();
      continue;
    }
    const std::string_view text = record_text(record, pos, end);
    switch (keyword) {
      case kCase:
        case_block(unit, record, text);
        break;
      case kAssessedSystems:
        assessed_items(text);
        break;
      case kParameter:
        parameter(text);
        break;
      default:
        append(list_of(keyword), text);
        break;
    }
    if (error_pending()) return;
  }
}

void get_tdb_data(TdbRecordRoot*& root) {
  root = nullptr;
  if (p_tdb_record != nullptr) {
    // The lists go before the root, because each delete function reaches its list through
    // p_tdb_record.
    delete_type_definition_structure();
    delete_phase_structure();
    delete_default_command_structure();
    delete_case_structure();
    delete_assessed_structure();
    delete_constituent_structure();
    delete_element_structure();
    delete_species_structure();
    delete_diffusion_parameter_structure();
    delete_diffusion_command_structure();
    delete_volume_parameter_structure();
    delete_zerovolume_species_parameter_structure();
    delete_zerovolume_element_parameter_structure();
    std::free(p_tdb_record);
    p_tdb_record = nullptr;
  }
  // calloc leaves the list heads null, which append and free_list take as empty lists.
  p_tdb_record = static_cast<TdbRecordRoot*>(std::calloc(1, sizeof(TdbRecordRoot)));
  if (p_tdb_record == nullptr) return;
  const i64 unit = sgteio.list() + 3;
  if (!read_file(trim_blanks(tdb001.file), unit, 0)) {
    st2err(1000, "GETTDB", "NO DATABASE FILE TO READ");
  } else {
    dependent_files(unit);
  }
  root = p_tdb_record;
}

// Each of these functions empties one list and leaves the root in place, so they may be called in
// any order, more than once, or before the first reading.
void delete_type_definition_structure() { if (p_tdb_record) free_list(p_tdb_record->type_definition); }
void delete_phase_structure() { if (p_tdb_record) free_list(p_tdb_record->phase); }
void delete_default_command_structure() { if (p_tdb_record) free_list(p_tdb_record->default_command); }
void delete_case_structure() { if (p_tdb_record) free_list(p_tdb_record->case_block); }
void delete_assessed_structure() { if (p_tdb_record) free_list(p_tdb_record->assessed); }
void delete_constituent_structure() { if (p_tdb_record) free_list(p_tdb_record->constituent); }
void delete_element_structure() { if (p_tdb_record) free_list(p_tdb_record->element); }
void delete_species_structure() { if (p_tdb_record) free_list(p_tdb_record->species); }
void delete_diffusion_parameter_structure() { if (p_tdb_record) free_list(p_tdb_record->diffusion_parameter); }
void delete_diffusion_command_structure() { if (p_tdb_record) free_list(p_tdb_record->diffusion_command); }
void delete_volume_parameter_structure() { if (p_tdb_record) free_list(p_tdb_record->volume_parameter); }
void delete_zerovolume_species_parameter_structure() {
  if (p_tdb_record) free_list(p_tdb_record->zerovolume_species_parameter);
}
void delete_zerovolume_element_parameter_structure() {
  if (p_tdb_record) free_list(p_tdb_record->zerovolume_element_parameter);
}

}  // namespace vn
