#include "modules/scheil_result_data.hpp"

namespace vn {

namespace {

constexpr std::size_t kTitleWidth = 20;

}  // namespace

std::string scheil_translate_plot_variables(const std::string& name) { return name; }

void decode_scheil_variable_to_string(const std::string& name, std::string& title) {
  title = name.substr(0, std::min(name.size(), kTitleWidth));
  title.resize(kTitleWidth, ' ');
}

}  // namespace vn
