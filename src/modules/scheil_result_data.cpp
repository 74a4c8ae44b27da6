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

namespace scheil_average_plot_data {

bool is_variable_in_scheil_dictionary(const std::string& /*name*/) { return false; }

i64 get_number_of_scheil_data_points() { return 0; }

void get_scheil_average_data_for_table(std::vector<double>& data,
                                       const std::vector<std::string>& /*columns*/) {
  data.clear();
}

}  // namespace scheil_average_plot_data

}  // namespace vn
