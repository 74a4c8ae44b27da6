// A double in front of the storing of a homogenization cell: while armed it
// records, for every store, the time and the moles of each element summed
// over the cell's finite volumes, and can fail a chosen store; unarmed, the
// library's own routine stores.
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
};
extern StoredSteps stored_steps;

}  // namespace vn::testing
