// The phases stable at the end of the last Scheil run, with their
// composition sets: kept for the table writer, the post-processor and the
// hosts, and carried in the ROVA-3 workspace as a data block of type 7.
#pragma once

#include <vector>

#include "support/types.hpp"

namespace vn {

namespace scheil_final_phases {
void set_final_stable_phases(i64 n, const i64* phases, const i64* sets);
i64 get_number_of_final_phases();
// Copies of the entries; an empty array and error 7897 (7898), reported at
// once, before any run.
std::vector<i64> get_final_stable_phases();
std::vector<i64> get_final_composition_sets();
void write_final_phases_to_zuvo_workspace(Ws w);
void read_final_phases_from_zuvo_workspace(Ws w);
}  // namespace scheil_final_phases

}  // namespace vn
