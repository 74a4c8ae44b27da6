// The commands that declare what the profile optimisation varies: the
// optimisation variables, the mobility parameters and profile displacements
// tied to them, and their listings.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// ENTER_OPTIMIZATION_VARIABLE.
void volken_enter_optimization_variable(std::string& line, i64& pos);
// SET_OPTIMIZATION_PARAMETER: a mobility parameter of the REZ workspace as
// an expression in T and the variables, or the displacement of a data set.
void volken_prof_set_optimization_parameter(std::string& line, i64& pos, Ws rez);
// LIST_OPTIMIZATION_VARIABLES with the solver's multipliers (the END-VALUE
// column) and without them.
void volken_list_optimization_variables(const double* x);
void volken_list_optimization_variables_no_x();
// LIST_OPTIMIZATION_PARAMETERS.
void volken_prof_list_parameter();
// CHECK_PARAMETER's test: leaves an error when the name does not decode,
// does not fit its phase or names no stored parameter (1234 "NO SUCH
// PARAMETER").
void volken_check_parameter(std::string_view name, Ws rez);
// LIST_PARAMETERS on the REZ workspace of the sub-monitor.
void volken_list_mobility_parameters();
// The REZ workspace that the listing help reads (set by the sub-monitor).
void set_profopt_rez_workspace(Ws rez);

}  // namespace vn
