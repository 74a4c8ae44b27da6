// The parts of adding a function to a branch beyond the entries of
// ips.hpp: the parser, the quantity table, the "HL" symbols and the
// state-variable codes of the values.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ips/scheme_records.hpp"
#include "support/types.hpp"

namespace vn {

// Parses the upper-case text of a new function record and fills its
// fields; err = 1 (message written) on failure.
void function_treatment(ips::Branch& branch, ips::FunctionDescription& function, Ws rez,
                        Ws rova3, i64& err);
// The quantity table: argument limits, argument types (entry 1 the
// one-argument form, 2-3 two arguments, 4-6 three) and the non-negative
// mark of a quantity name; err = 1 (message written) for a quantity that
// is refused or unknown.
void function_treatment_01(std::string_view quantity, bool& non_negative, i64& min_args,
                           i64& max_args, i64* arg_types, i64 n_args, i64& err);
// Enters the "HL" symbols of a derivative or ROVA-3 function; false when
// the symbol numbers would run past six digits (nothing entered) or an
// entry failed (reported and cleared, the other symbols still entered).
bool init_differential(Ws rez, Ws rova3, ips::FunctionDescription& function);
// The symbol index, or the state-variable code and index words, of each
// value of the function; err = 1 on a parse failure.
void get_function_indices(ips::FunctionDescription& function, Ws rez, Ws rova3, i64& err);
// The state-variable texts of part j (0 or 1) of a function: the stored
// quantity with its phase and element written out, phases outer and
// elements inner.
std::vector<std::string> part_combinations(const ips::FunctionDescription& function,
                                           std::size_t j);

}  // namespace vn
