#include "bridge/state_mirroring.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "bridge/java_side.hpp"
#include "bridge/run_modes.hpp"
#include "database/database.hpp"
#include "support/error_state.hpp"
#include "support/files.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

// Listing slices asked of the Java side, and the text of one slice.
constexpr i64 kListSlice = 500;
constexpr std::size_t kListText = 39501;

// Bytes of the serialised state that the Java side last handed over.
i64 kept_state_bytes = 0;

std::string_view trimmed(std::string_view s) { return trim_blanks(s); }

}  // namespace

bool java_is_tdb_file(std::string_view path) {
  const std::string p = to_upper(trim_blanks(path));
  return p.size() >= 4 && p.ends_with(".TDB");
}

void java_conditionally_select_vez6_database(std::string_view short_name, i64& kind,
                                             std::string_view copy, std::string_view file,
                                             std::string& code) {
  if (copy.starts_with("USER:")) {
    java_conditionally_load_vez6_user_database(file);
    return;
  }
  if (copy.starts_with("APP:")) {
    java_conditionally_append_vez6_user_database(file);
    return;
  }
  copy_to_width(code, tdbgcn(file));
  std::string folder(kFileNameWidth, ' ');
  get_database_directory(folder);
  // The code name carries no file kind of its own: kind 1 stays as it is.
  const bool standard =
      kind == 1 || api_java_is_standard_database_supported(trimmed(folder), trimmed(code));
  if (!short_name.starts_with("APP:")) {
    if (standard) java_conditionally_load_vez6_standard_database(folder, code);
    else java_conditionally_load_vez6_user_database(file);
  } else {
    if (standard) java_conditionally_append_vez6_standard_database(folder, code);
    else java_conditionally_append_vez6_user_database(file);
  }
}

void java_conditionally_load_vez6_user_database(std::string_view file) {
  if (should_call_java()) api_java_load_vez6_user_database(trimmed(file));
}

void java_conditionally_append_vez6_user_database(std::string_view file) {
  if (should_call_java()) api_java_append_vez6_user_database(trimmed(file));
}

void java_conditionally_load_vez6_standard_database(std::string_view folder,
                                                    std::string_view name) {
  if (should_call_java()) api_java_load_vez6_standard_database(trimmed(folder), trimmed(name));
}

void java_conditionally_append_vez6_standard_database(std::string_view folder,
                                                      std::string_view name) {
  if (should_call_java()) api_java_append_vez6_standard_database(trimmed(folder), trimmed(name));
}

void java_set_selections(Ws rez) {
  if (get_run_mode() == kRouteOwn && get_zuvo_run_mode() != 2) return;
  for (i64 k = 1; k <= tdbiii.elements; ++k) {
    java_set_element_selection_status(tdbnm1[k], logical_word(tdbpk2.element(k) > 0));
  }
  for (i64 j = 1; j <= tdbiii.species; ++j) {
    java_set_species_selection_status(tdbnm2[j], logical_word(tdbpk2.species(j) > 0));
  }
  const i64* species_marks = tdbpk2.species_marks.data();
  for (i64 i = 1; i <= tdbiii.phases; ++i) {
    const i64 mark = tdbpk1.phase(i);
    const std::string& name = tdbnm3[i];
    bool selected = mark > 0;
    if (selected && !tdbphf(mark, species_marks, tdbwrk.ws())) {
      // An ionic liquid may lack the cations of its first sublattice.
      selected = name.find(":Y") != std::string::npos && tdblytchk(mark, rez);
    }
    java_set_phase_selection_status(name, logical_word(selected));
  }
  java_set_constituent_status_vez6();
}

void java_set_element_selection_status(std::string_view name, i64 status) {
  if (should_call_java()) api_java_set_element_selection_status(trimmed(name), is_true(status));
}

void java_set_species_selection_status(std::string_view name, i64 status) {
  if (should_call_java()) api_java_set_species_selection_status(trimmed(name), is_true(status));
}

void java_set_phase_selection_status(std::string_view name, i64 status) {
  if (should_call_java()) api_java_set_phase_selection_status(trimmed(name), is_true(status));
}

void java_set_constituent_status_vez6() {
  Ws t = tdbwrk.ws();
  for (i64 i = 1; i <= tdbiii.phases; ++i) {
    const i64 rec = tdbpk1.phase(i);
    if (rec <= 0) continue;
    for (i64 s = 1; s <= t[rec + tdbphase::kSublattices]; ++s) {
      const i64 list = std::abs(t[rec + tdbphase::list_word(s)]);
      if (list == 0) continue;
      for (i64 k = 1; k <= t[list]; ++k) {
        i64 entry = t[list + k];
        const bool selected = entry > 0;
        const i64 species = kspabs(entry);
        if (species < 1 || species > kTdbMaxSpecies || tdbpk2.species(species) <= 0) {
          continue;
        }
        java_set_constituent_selection_status(tdbnm3[i], s, tdbnm2[species],
                                              logical_word(selected));
      }
    }
  }
}

void java_set_constituent_selection_status(std::string_view phase, i64 sublattice,
                                           std::string_view species, i64 status) {
  if (should_call_java()) {
    api_java_set_constituent_selection_status(trimmed(phase), sublattice, trimmed(species),
                                              is_true(status));
  }
}

void end_get_data() {
  if (should_call_java()) api_java_initialize_system();
}

void java_set_stable_element_reference(std::string_view element, std::string_view phase,
                                       double mass, double h298, double s298) {
  if (should_call_java()) {
    api_java_set_stable_element_reference(trimmed(element), trimmed(phase), mass, h298, s298);
  }
}

void java_set_ruride_v_parameter(i64 n, double value) {
  if (should_call_java() || running_vez6_with_no_database_loaded()) {
    api_java_rez_set_v_parameter(n, value);
  }
}

void java_list_data(i64 unit, std::string_view file, i64 flag, i64 count, const i64* options) {
  if (!should_call_java()) return;
  const bool own_file = unit != output_unit();
  if (own_file) {
    mlopen(unit, file, "TDB", 0, 0, 0);
    i64 code = 0;
    if (sg2err(code)) {
      st1err(code, "GSMON", "FILE SYSTEM ERROR");
      return;
    }
  }
  std::string text(kListText, ' ');
  i64 first = 0;
  i64 last = kListSlice;
  i64 total = 0;
  api_java_rez_list_data(options, count, is_true(flag), first, last, total, text);
  while (!error_pending()) {
    unit_write_line(unit, trim_blanks(text));
    if (last >= total) break;
    text.assign(kListText, ' ');
    first = last;
    last += kListSlice;
    api_java_rez_list_data(options, count, is_true(flag), first, last, total, text);
  }
  if (own_file) unit_close(unit);
}

void java_rez_reinitiate(double t, double p) {
  if (get_zuvo_run_mode() == 2 || get_preferred_run_mode() != 1) api_java_rez_reinitiate(t, p);
}

void java_invalidate_caches() {
  if (should_call_java()) api_java_invalidate_caches();
}

i64 java_prepare_exit() {
  api_java_prepare_exit();
  return 0;
}

i64 java_get_system_state(i64 flag) {
  kept_state_bytes = std::max<i64>(api_java_get_serialized_system_state(is_true(flag)), 0);
  return kept_state_bytes;
}

void java_copy_system_state(unsigned char* target, i64 bytes) {
  api_java_copy_system_state(target, std::clamp<i64>(bytes, 0, kept_state_bytes));
}

void java_set_system_state(const unsigned char* source, i64 bytes) {
  api_java_set_serialized_system_state(source, bytes);
}

}  // namespace vn
