// Doubles in front of the storing of a homogenization cell, of the
// interface-state update after a step and of the region-deletion check:
// while armed, every store is recorded (the time and the moles of each
// element summed over the cell's finite volumes), a chosen store or update
// fails and a chosen deletion check asks to delete a region; unarmed, the
// library's own routines answer.
#pragma once

#include <vector>

#include "support/types.hpp"

namespace vn::testing {

struct StoredStep {
  double time = 0.0;
  std::vector<double> moles;  // per element, over all volumes of the cell
};

struct StoredSteps {
  bool armed = false;
  i64 fail_store = 0;  // 1-based store number that fails with error 1
  std::vector<StoredStep> steps;
  // Interface-state updates after a step, and the one (1-based) that fails.
  i64 interface_updates = 0;
  i64 fail_interface_update = 0;
  // Region-deletion checks, and the one (1-based) that asks for a deletion.
  i64 deletion_checks = 0;
  i64 deletion_asked_at = 0;
};
extern StoredSteps stored_steps;

}  // namespace vn::testing
