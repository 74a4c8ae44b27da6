// Services of the Scheil module (defined in modules/) that the
// post-processor calls for the axes of a Scheil result, and the test of a
// stoichiometric phase of the diffusion data (diffusion/). They are declared
// here, once, so that no post file includes a header of a folder above
// it; modules/modules.hpp includes this header.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "post/diffusion_outside_services.hpp"
#include "support/types.hpp"

namespace vn {

// The display label of a variable or symbol name of a Scheil result in
// `label`: a name that codes a phase (and a component) by numbers becomes
// the phase name with its composition set (and the component); any other
// name is copied unchanged.
void scheil_get_label(std::string_view name, std::string& label, Ws rova3, Ws rez);
// Of the diffusion data (defined in diffusion/): true when every
// sublattice of the phase holds one constituent, and when the phase cannot
// be looked up.
bool dcipis(i64 iph, Ws iw);
// The help of the axis question in Scheil mode: the Scheil plot variables
// on the output unit.
void scheil_plot_info(std::string_view prompt, std::string& rest);
// Rewrites a Scheil plot-variable name (`variable`, in and out) into a
// ROVA-3 expression and returns its axis text (128 characters, blank when
// there is none). `line` and `pos` are the command line being read.
void scheil_translate_plot_variables(std::string& variable, std::string& line, i64& pos,
                                     std::string& axis_text, Ws rova3, Ws rez);

// The averaged data of the last Scheil run (modules/scheil/) beyond what
// zuvo/stepmap/outside_services.hpp declares: one key's value at a
// temperature or at a data point (from 1), and the columns of a table.
namespace scheil_average_plot_data {
double get_scheil_average_value_for_key_at_temperature(std::string_view key, double t);
double get_scheil_average_value_for_key_at_temperature_index(std::string_view key, i64 index);
void get_scheil_average_data_for_key(std::vector<double>& result, std::string_view key);
// `count` rows of P values, one row per comma-separated key of `columns`.
void get_scheil_average_data_for_table(std::vector<double>& result, std::string_view columns,
                                       i64 count);
}  // namespace scheil_average_plot_data

}  // namespace vn
