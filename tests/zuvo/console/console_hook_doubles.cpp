// This program replaces the library's post-processor entry, its
// system-definition hook and its diagram-definition hook (the library's functions are interposable) by
// doubles that note each call. By default they change nothing and the
// post-processor returns 0 as after BACK, as the library's own do.
#include "zuvo/console/console_hook_doubles.hpp"

#include "rez/data/data.hpp"
#include "support/inert_entries.hpp"
#include "zuvo/console/console.hpp"

namespace vn {

namespace testing {

PostProcessorDouble& post_processor_double() {
  static PostProcessorDouble state;
  return state;
}

SystemDefinitionDouble& system_definition_double() {
  static SystemDefinitionDouble state;
  return state;
}

DiagramDefinitionDouble& diagram_definition_double() {
  static DiagramDefinitionDouble state;
  return state;
}

}  // namespace testing

void defdia(std::string& /*line*/, i64& /*pos*/, i64& diagram_kind, Ws, Ws, Ws) {
  const i64 request = testing::diagram_definition_double().request;
  if (request != 0) diagram_kind = request;
}

void lpostp(i64& module, Ws /*post*/, Ws /*further*/, Ws rova3, Ws /*store*/, Ws rez,
            i64& /*cp3pin*/, i64 stored_results) {
  testing::PostProcessorDouble& d = testing::post_processor_double();
  d.stored_results.push_back(stored_results);
  module = d.returned_module;
  if (d.while_inside) d.while_inside(rova3, rez);
}

void defsys(i64 kind, std::string_view /*file_type*/, Ws /*scratch*/, Ws /*rova3*/, Ws rez,
            Ws /*diffusion*/, i64 /*zero*/) {
  testing::SystemDefinitionDouble& d = testing::system_definition_double();
  d.codes.push_back(kind);
  if (d.changes_data) rez[rezh::kStamp] += 1;
}

}  // namespace vn
