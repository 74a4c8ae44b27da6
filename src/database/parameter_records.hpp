// The second reading of a database text after the selected phases were
// entered into the data model: PARAMETER records of those phases, the
// FUNCTION records they refer to (in as many passes as it takes) and TABLE
// records; parameters and functions still missing are completed from the
// database's random files.
#pragma once

#include <string>
#include <vector>

#include "support/types.hpp"

namespace vn {

// Bits of the missing-data word: unary G0, liquid G0, gas G0, binary L0.
namespace missing_data {
inline constexpr i64 kUnary = 1;
inline constexpr i64 kLiquid = 2;
inline constexpr i64 kGas = 3;
inline constexpr i64 kBinary = 8;
}  // namespace missing_data

// Reads the files of the file-type definitions that markers[k-1] marks
// (k-th definition of the chain), then reports undefined functions and
// errors with the closing warnings. Errors are reported and cleared.
void tdbppa(const std::vector<i64>& markers, Ws rez, Ws diffusion, Ws rova3);
// Completes from the random files of kind k (0 end-member parameters,
// 2 interaction parameters, 1 functions by name, -1 functions by record
// number); missing data set bits of `missing`. An illegal kind or an entry
// that is not a function sets error 1000 and abandons the file.
void tdbcrd(i64 kind, Ws rez, i64& missing);

}  // namespace vn
