// The interpolation scheme's root beyond the entries of ips.hpp: the
// ROVA-3 words kept across a reinitialisation, further settings, queries
// of the branches and the release of the whole scheme.
#pragma once

#include "support/types.hpp"

namespace vn {

// fetch: copies ROVA-3 words 23 and 4 (integers) and 25 and 26 (reals)
// into the four variables; otherwise writes them back.
void init_top_cache_snl(bool fetch, i64& word_23, double& real_25, double& real_26, i64& word_4,
                        Ws rova3);
void set_force(Ws rez, Ws rova3, i64 on, i64& err);
// n slots per branch from now on; 1 or less means no fixed count.
void set_hardwired_nr_of_slots(i64 n);
void check_if_start_value_scheme_is_active(i64& active);

// Queries of one branch; err = 1 (outputs untouched) for an unknown one.
void query_number_of_variables(i64 branch, i64& n, i64& err);
void query_number_of_data_slots(i64 branch, i64& n, i64& err);
void query_length_of_hash(i64 branch, i64& n, i64& err);
void query_branch_properties(i64 branch, i64& t_condition, i64& t_constant, i64& p_condition,
                             i64& p_constant, i64* element_is_axis, i64& discretization,
                             i64& resolution, i64& nr_of_functions, i64* phase_status,
                             double& t_value, double& t_min, double& t_max, double& p_value,
                             double& p_min, double& p_max, double& memory_allowance,
                             double* phase_amount, double* x_min, double* x_max, i64& err);
// The texts of the branch's functions, 256 characters each.
void query_branch_functions(i64 branch, char* texts, i64& err);
void query_number_of_branches(i64& n);
void query_branch_numbers(i64* numbers);
void query_highest_branch_number(i64& n);
// counts[number] := values per grid point of each branch (1-based by
// branch number, zeros between); nothing written without branches.
void query_nr_of_function_values_per_branch(i64* counts);
// -12: decimal exponent of the smallest mole fraction of a grid.
i64 query_expsmall_log();
// Removes every branch and resets the root; the slot count setting and
// the start-value mode stay.
void clear_top(Ws rez, Ws rova3, i64& err);

}  // namespace vn
