// Measured composition profiles: READ_PROFILE, the EXP file through which
// a data set is drawn beside its simulated profile, the simulated profile
// of a time step and the Matano plane of a profile.
#pragma once

#include <string>
#include <vector>

#include "diffusion/profopt/profile_optimization_state.hpp"
#include "support/types.hpp"

namespace vn {

// The unit on which profile files and the EXP file are opened.
inline constexpr i64 kProfoptFileUnit = 751;

// READ_PROFILE: appends one data set to a simulation record.
void volken_prof_read_profile(std::string& line, i64& pos, Ws rez);
// Help of the "SIMULATION RECORD" question.
void list_simulation_records();
// Writes the EXP file of data set `set_number`, each distance shifted by
// `displacement`; x holds the solver's multipliers of the variables.
void volken_prof_make_expfile(const double* x, double displacement, i64 set_number,
                              bool front_end);
// Reads the user's store file back and keeps the profile of its first time
// step in the initial profile.
void volken_save_initial_profile(Ws rez, Ws rova3, Ws scratch, Ws iw);
// Keeps the profile of a time step in the current profile; `elements`
// receives the number of elements without the vacancy.
void volken_save_current_profile(i64 time_step, i64& elements, Ws rez, Ws iw);
// The Matano plane of one element in one region (the missing-value marker
// when the region cannot give one).
void volken_calc_matano_interface(double& position, i64 definition, i64 element, Ws iw, Ws rez);
// The plane that balances the current profile against the initial one.
double volken_calc_matano_interfaces(i64 element, Ws iw);

// The grid of a region definition and the mole or mass fraction of an
// element at each grid point (mass when `mass`); false when the region has
// no grid or no phase.
bool profopt_region_fractions(i64 definition, i64 element, bool mass, std::vector<double>& grid,
                              std::vector<double>& values, Ws iw, Ws rez);

}  // namespace vn
