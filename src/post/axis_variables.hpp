// The variables of the diagram axes: SET_DIAGRAM_AXIS, the default axes
// derived from the last calculation, the interstitial search of a
// paraequilibrium step, the refusal of variables that the built-in Gibbs
// energy system cannot deliver, the component count and
// LIST_PLOT_SETTINGS.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// SET_DIAGRAM_AXIS after the axis letter: reads the variable from the line
// at pos and fills the axis record at `axis_record` (axis 1 X, 2 Y, 3 Z).
// `answer` is the answer buffer; texts[0] returns the description,
// texts[1] the automatic axis text, texts[2] and texts[3] are scratch (256
// characters each). Errors are left set.
void lp3sda(std::string& line, i64& pos, std::string& answer, i64 axis_record, i64 axis,
            std::string* texts, i64& curves_ready, Ws post, Ws rez, Ws rova3);
// The default axes of the current calculation: two SET_DIAGRAM_AXIS
// commands of 48 characters (blank when no default applies) and the x and
// y ranges (the real missing value where none is known). Also fills the
// monitor's texts of the first three axis conditions.
void lp3dsa(std::string& x_command, std::string& y_command, Ws rez, Ws rova3, double& x_min,
            double& x_max, double& y_min, double& y_max);
// The interstitial element of the system: "C", else "N"; else " NO
// INTERSTITIALS FOUND" (1234, LP3SIE) is reported and the name is blank.
void lp3sie(std::string& name, Ws rez);
// The number of components of the current equilibrium (0 without one).
i64 iqncm(Ws rova3);
// False, with error 1789 reported, for the state variable SURF (code 325),
// which the built-in Gibbs energy system does not deliver.
bool is_axis_variable_supported_in_duz5(std::string_view name, i64 code);
// The u-fraction denominator list (header word 21) for n components,
// filled with -1: taken on first use, and taken again when it holds fewer
// than n entries. Returns its location (0 when the workspace is full).
i64 take_ufraction_list(Ws post, i64 n);
// The u-fraction denominator list (header word 21) for n components,
// filled with -1: taken on first use, and taken again when it holds fewer
// than n entries. Returns its location (0 when the workspace is full).
i64 take_ufraction_list(Ws post, i64 n);
// The u-fraction denominator of the axis record at `axis_record` from the
// question "COMPONENTS IN DENOMINATOR :" (default: every component): the
// components named, each once. An empty answer gives 1234 "NO COMPOMENTS"
// (LPOSTP), an unknown component its error reported at once; both switch
// the axis off and give false.
bool read_ufraction_denominator(std::string& line, i64& pos, Ws post, i64 axis_record,
                                Ws rova3, Ws rez);
// LIST_PLOT_SETTINGS on the output unit; `letters` names the axes ("XYZ").
void lp3lps(std::string* texts, std::string_view letters, Ws post, Ws rez);

}  // namespace vn
