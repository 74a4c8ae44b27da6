// The scheme's distribution entries, which do nothing in a single process,
// the layer's general data and two branch accessors kept with it.
#include "ips/distribution_layer.hpp"

#include "ips/scheme_records.hpp"

namespace vn {

namespace {

struct BasicData {
  std::int32_t rank = 0;
  std::int32_t processes = 0;
  std::int32_t count3 = 0;
  std::int32_t count4 = 0;
  std::int32_t initialised = 0;
};

BasicData& basic_data() {
  static BasicData data;
  return data;
}

}  // namespace

void init_top_runmpi() {}
void init_top_volken_runmpi() {}
void init_branch_runmpi() {}
void init_function_runmpi() {}
void init_function2_runmpi() {}
void clear_branch_runmpi() {}
void clear_top_runmpi() {}
void set_global_runmpi() {}
void set_force_runmpi() {}
void set_ref_state_runmpi() {}
void phase_addition_runmpi() {}
void ips_set_optimization_runmpi() {}
void set_length_of_hash_runmpi() {}
void set_nr_of_data_slots_runmpi() {}
void finalize_branch_runmpi() {}
void get_n_values_ext_runmpi() {}
void print_statistics_runmpi() {}
void rfil_runmpi() {}
void rfil_volken_runmpi() {}
void set_nel_nph_volken_runmpi() {}
void store_vok_zuvo_command() {}
void runmpi_check_branch_data() {}
void runmpi_check_branch_data2() {}
void runmpi_check_branch_data3() {}
void quit_wait_mode_runmpi() {}
void exit_runmpi() {}
void runmpi_slave() {}
void ini_volken_runmpi() {}

void runmpi_store_basic_data(std::int32_t rank, std::int32_t processes, std::int32_t count3,
                             std::int32_t count4) {
  BasicData& d = basic_data();
  d.rank = rank;
  d.processes = processes;
  d.count3 = count3;
  d.count4 = count4;
  d.initialised = -1;
}

void runmpi_get_basic_data(std::int32_t& rank, std::int32_t& processes, std::int32_t& count3,
                           std::int32_t& count4) {
  const BasicData& d = basic_data();
  rank = d.rank;
  processes = d.processes;
  count3 = d.count3;
  count4 = d.count4;
}

void runmpi_get_rank(std::int32_t& rank) { rank = basic_data().rank; }

void runmpi_check_if_init(std::int32_t& initialised) { initialised = basic_data().initialised; }

void get_number_of_data_slots(i64& number, i64 branch, i64& err) {
  const ips::Branch* b = ips::find_branch(branch);
  if (b == nullptr) {
    ips::ips_message("ERROR. WRONG BRANCH NUMBER.");
    err = 1;
    return;
  }
  number = b->nr_of_slots;
}

void set_length_of_hash(i64 length, i64 branch, i64& err) {
  ips::Branch* b = ips::find_branch(branch);
  if (b == nullptr) {
    ips::ips_message("ERROR. WRONG BRANCH NUMBER.");
    err = 1;
    return;
  }
  b->hash_length = length;
}

}  // namespace vn
