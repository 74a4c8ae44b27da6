// The name of a region that the simulation creates where an inactive
// phase appears.
//
// Not yet built in full: the number is one more than the entries of the
// cell's region order list.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// name := "R_", the number and the phase's name, cut to 24 characters;
// `number` receives the number used.
void dcrnrn(i64 cell_record, i64 phase, i64 set, std::string& name, i64& number, Ws iw, Ws rova3,
            Ws rez);

}  // namespace vn
