// Entry points of a distribution of the scheme's work over several
// processes. This engine runs the scheme in one process: every entry
// returns at once, and the layer's general data say rank 0, not
// initialised, until a host stores other values.
#pragma once

#include <cstdint>

#include "support/types.hpp"

namespace vn {

void init_top_runmpi();
void init_top_volken_runmpi();
void init_branch_runmpi();
void init_function_runmpi();
void init_function2_runmpi();
void clear_branch_runmpi();
void clear_top_runmpi();
void set_global_runmpi();
void set_force_runmpi();
void set_ref_state_runmpi();
void phase_addition_runmpi();
void ips_set_optimization_runmpi();
void set_length_of_hash_runmpi();
void set_nr_of_data_slots_runmpi();
void finalize_branch_runmpi();
void get_n_values_ext_runmpi();
void print_statistics_runmpi();
void rfil_runmpi();
void rfil_volken_runmpi();
void set_nel_nph_volken_runmpi();
void store_vok_zuvo_command();
void runmpi_check_branch_data();
void runmpi_check_branch_data2();
void runmpi_check_branch_data3();
void quit_wait_mode_runmpi();
void exit_runmpi();
void runmpi_slave();
void ini_volken_runmpi();

// The layer's general data: rank, number of processes and two further
// counts; storing them marks the layer initialised.
void runmpi_store_basic_data(std::int32_t rank, std::int32_t processes, std::int32_t count3,
                             std::int32_t count4);
void runmpi_get_basic_data(std::int32_t& rank, std::int32_t& processes, std::int32_t& count3,
                           std::int32_t& count4);
void runmpi_get_rank(std::int32_t& rank);
void runmpi_check_if_init(std::int32_t& initialised);

// Number of data slots of a branch, and the length its hash table will
// have; "ERROR. WRONG BRANCH NUMBER." and err = 1 for an unknown branch.
void get_number_of_data_slots(i64& number, i64 branch, i64& err);
void set_length_of_hash(i64 length, i64 branch, i64& err);

}  // namespace vn
