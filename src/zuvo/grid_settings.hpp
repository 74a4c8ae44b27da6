// Settings of the global minimisation's grid of phase constitutions.
#pragma once

#include "support/outside_services.hpp"
#include "support/types.hpp"

namespace vn {

// Word 1 the grid option, word 2 the grid points per phase, word 3 the count
// of changes of the thermodynamic system (the data model raises it so that
// the grid is rebuilt before its next use).
struct Roptim1Block : WordBlock<3> {
  Roptim1Block() {
    w[0] = 0;
    w[1] = 2000;
    w[2] = 1;
  }
};
extern Roptim1Block roptim1;

}  // namespace vn

namespace vn {

// Global-minimisation settings: word 1 the mode (0 or above global
// minimisation in force, negative off; initially 1, the settings store 0 or
// -2). The block `roptim2` itself is declared in
// support/outside_services.hpp (included above), since the user settings
// write it.
using Roptim2Block = WordBlock<4>;

}  // namespace vn
