// The default settings of a set-up: the condition record, the start state
// and every precipitate and class record, then the component statuses.
#pragma once

#include "support/types.hpp"

namespace vn {

// COMMON dtcontrol: the step limits of the running simulation, word 1 the
// largest step (0: none) and word 2 the smallest step, s; words 3 and 4
// two further bounds from the accuracy setting; word 5 a floor (1e-100)
// that the drivers set.
struct DtcontrolBlock {
  double largest_step = 0.0;  // 0: none
  double smallest_step = 0.0;
  double accuracy_bound_coarse = 0.0;  // 10^(21-h) for accuracy setting 2h
  double accuracy_bound_fine = 0.0;    // 10^(12-h)
  double floor = 0.0;
};
extern DtcontrolBlock dtcontrol;

// Writes the defaults, sets the component statuses (inisim) and then the
// start state's matrix molar volume, 7e-6 m3/mol. A class-state chain
// shorter than the number of precipitates writes "ERROR IN SETDEF, LPLPOI
// EQUAL TO ZERO" and stops before the precipitate and class defaults.
void setdef(i64 root, Ws rova3, Ws scratch, Ws rez, Ws w);
// Class word 155 := value (interface mobility) in each class of the
// precipitate.
void setdepbm(i64 precipitate, double value, Ws w);
// Class word 16 := 0 (smallest radius kept) in each class of the
// precipitate.
void setdmor(i64 precipitate, Ws w);
// Resets the run counters and accumulated values of the set-up named by
// workspace word 4.
void inidat(Ws w);

}  // namespace vn
