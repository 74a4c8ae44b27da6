// The start-value scheme: each of a caller's numbered points keeps the
// converged state of its last calculation (phase amounts, driving forces,
// constitutions and potentials) and starts its next calculation from it.
#pragma once

#include "ips/scheme_records.hpp"
#include "support/types.hpp"

namespace vn {

// Stores ROVA-3's current equilibrium into the record. err = 0 first; no
// phase record above SUSPENDED: "error. no entered phases in branch",
// err = 1, the record as it was.
void get_start_values_from_zuvo(ips::StartValueRecord& record, Ws rez, Ws rova3, i64& err);

// Writes a valid record back into ROVA-3's current equilibrium. Both flags
// = 0 first. When the first phase record above SUSPENDED is not the
// record's first phase, err_silent = 1 and nothing changes; when ROVA-3's
// records run out before the record's, "error. mismatch in phase
// records." and both flags = 1.
void set_start_values_in_zuvo(const ips::StartValueRecord& record, Ws rez, Ws rova3,
                              i64& err_silent, i64& err);

// Checks a point number against the branch's table, which doubles (every
// stored state lost) when the number lies in the next table's range;
// err = 1 (message written) below 1 or beyond twice the table.
void check_start_value_table(ips::Branch& branch, i64 point, i64& err);

}  // namespace vn
