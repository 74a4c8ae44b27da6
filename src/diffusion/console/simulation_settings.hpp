// The simulation settings of the main record.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// SET_SIMULATION_TIME: "END TIME FOR INTEGRATION ", "AUTOMATIC TIMESTEP
// CONTROL " (YES), the largest or the fixed timestep (default a tenth of
// the end time), "INITIAL TIMESTEP :" and, with automatic control,
// "SMALLEST ACCEPTABLE TIMESTEP :". Stores main-record words 2, 7, 8, 19
// and 54 together, once every answer is given: a failing question stores
// nothing, and so do an end time or a timestep that is not a positive
// number (error 1234, routine "DMNSST": "END TIME MUST BE POSITIVE",
// "TIMESTEPS MUST BE POSITIVE"), and so do steps with which a run cannot
// reach its end time (timestep_advance_fault).
void dmnsst(std::string& line, i64& pos, Ws iw);

// SET_ACCURACY: "MAX RELATIVE ERROR " and "MAX ABSOLUTE ERROR " into words
// 3 and 4, both or neither.
void dmnsa(std::string& line, i64& pos, Ws iw);

// SET_NUMERICAL_LIMITS: the nonlinear solver's sum of squares, number of
// calls ("AUTO" is 0), steps, the gridpoint removal number, the interface
// fraction, the flux scaling and the default driving force; stored only
// when every question succeeded.
void dmnsnl(std::string& line, i64& pos, Ws iw);

// SET_SIMULATION_CONDITION: solver print, flux correction, delta
// timesteps, interface check, the quantity varied at the interfaces (a
// change releases the saved starting values), automatic switching, saving
// (YES, NO or 0-999), degree of implicity, timestep change, forced
// starting values, stiffness matrix (NO forces implicity 1) and the
// residual of the dependent component. Errors carry "DMNSSC".
void dmnssc(std::string& line, i64& pos, Ws iw);

}  // namespace vn
