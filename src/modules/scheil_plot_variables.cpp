// The names of Scheil plot variables as the post-processor meets them.
// Until the Scheil module defines its plot variables there are none to
// rewrite: a name keeps its text and has no axis text of its own.
#include "modules/modules.hpp"
#include "support/text.hpp"

namespace vn {

void scheil_get_label(std::string_view name, std::string& label, Ws /*rova3*/, Ws /*rez*/) {
  copy_to_width(label, name);
}

void scheil_plot_info(std::string_view /*prompt*/, std::string& /*rest*/) {}

void scheil_translate_plot_variables(std::string& /*variable*/, std::string& /*line*/,
                                     i64& /*pos*/, std::string& axis_text, Ws /*rova3*/,
                                     Ws /*rez*/) {
  copy_to_width(axis_text, "");
}

}  // namespace vn
