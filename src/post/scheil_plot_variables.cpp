/*
 * Prints the help table of plot variables from a fixed list of name and description pairs. The
 * column width is measured from the list on each call, so a new entry needs no change to the
 * layout code. Nothing is read or kept between calls, and the output unit is flushed at the end.
 */
#include "post/scheil_plot_variables.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "support/support.hpp"

namespace vn {

namespace {

// The rows are printed in this order. The size is written out: a larger number than there are rows
// would leave empty pairs, printed as a lone dash.
constexpr std::array<std::pair<std::string_view, std::string_view>, 24> kVariables = {{
    {"T", "Temperature in Celsius"},
    {"NL/BL", "Mole/mass fraction of liquid"},
    {"NS/BS", "Mole/mass fraction of all solid phases"},
    {"NS(ph)/BS(ph)", "Mole/mass fraction of a solid phase"},
    {"W(ph,el)", "Weight fraction of an element in a phase"},
    {"X(ph,el)", "Mole fraction of an element in a phase"},
    {"Y(ph,el)", "Site fraction of an element in a phase"},
    {"NN(ph,el)", "Distribution of an element in a phase"},
    {"NH/BH", "Heat release and Latent heat per mole/gram"},
    {"CP/BCP", "Apparent heat capacity per mole/gram"},
    {"NV/NV(ph)", "Molar volume of the system or a phase"},
    {"DS/DS(ph)", "Average density of the system or a phase"},
    {"BT", "Apparent volumetric TEC of the system"},
    {"DVIS(ph)", "Dynamic viscosity of a phase"},
    {"KVIS(ph)", "Kinematic viscosity of a phase"},
    {"SURF(ph)", "Surface tension of a liquid phase"},
    {"ELRS/ELRS(ph)", "Electrical resistivity of the system or a phase"},
    {"ELCD/ELCD(ph)", "Electrical conductivity of the system or a phase"},
    {"THCD/THCD(ph)", "Thermal conductivity of the system or a phase"},
    {"THRS/THRS(ph)", "Thermal resistivity of the system or a phase"},
    {"THDF/THDF(ph)", "Thermal diffusivity of the system or a phase"},
    {"DGV", "Driving force for evaporation"},
    {"DHV", "Evaporation enthalpy"},
    {"MMG", "Molar mass of gas"},
}};

}  // namespace

void scheil_plot_info(std::string_view /*prompt*/, std::string& /*rest*/) {
  // The longest names, such as "ELRS/ELRS(ph)", have 13 characters. As width is the maximum over
  // the same list, the subtraction in row cannot wrap below zero.
  std::size_t width = 0;
  for (const auto& [name, text] : kVariables) width = std::max(width, name.size());
  const auto row = [width](std::string_view name, std::string_view text) {
    return concat({" ", std::string(width - name.size(), ' '), name, " - ", text});
  };
  const i64 out = output_unit();
  // With width 13 the rule is 66 characters, a blank and 65 dots. The 3 is for " - " and the 50
  // for the description; the longest description has 48.
  std::string dots(width + 3 + 50, '.');
  dots[0] = ' ';
  unit_write_line(out, dots);
  unit_write_line(out, " The following axis variables are available");
  unit_write_line(out, " ");
  for (const auto& [name, text] : kVariables) unit_write_line(out, row(name, text));
  unit_write_line(out, " ");
  unit_write_line(out, " \"el\" and \"ph\" are name of element and phase, respectively");
  unit_write_line(out, " \"*\" can be used as a wild character for \"el\" and \"ph\"");
  unit_write_line(out, " ");
  unit_write_line(out, dots);
  unit_flush(out);
}

}  // namespace vn
