// A double in front of the interpolation scheme's get_value: while armed it
// answers an ideal solution in the order of a branch's functions (see
// scheme_lookup_double.cpp); unarmed, the scheme itself answers.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "support/types.hpp"

namespace vn::testing {

struct IdealBranch {
  bool armed = false;
  i64 n = 0, m = 0;
  // Per phase: whether the branch holds its mobilities.
  std::vector<int> mobilities;
  // Mobility of element k in phase p: prefactor(k, p) exp(-q(k, p) / (R T)).
  std::vector<double> prefactor, activation;
  // Phase compositions X(k, p) (n m); empty: the point's composition in
  // every phase.
  std::vector<double> phase_x;
  std::vector<double> npm;
  std::vector<double> vpm;  // empty: no VPM block
  bool dmu_dt = false;
  bool dfdn = false;
  // When not 0, only this branch answers the phase-content derivatives.
  i64 dfdn_branch = 0;
  bool contribution = false;
  double contribution_value = 0.0;
  // Per branch: added to the n potentials of its look-ups.
  std::map<i64, std::vector<double>> mu_offset;
  // Values replaced after building (0-based position in the values).
  std::map<i64, double> replaced;
  // Calls that fail (1-based call number), and a test of its own that
  // fails a call when it answers true.
  i64 fail_call = 0;
  std::function<bool()> fail_if;
  i64 calls = 0;
  i64 hint_out = 0;

  double mobility(i64 k, i64 p, double t) const;
  double mu(double x, double t) const;
  std::vector<double> values(const double* point, i64 branch = 0) const;
};

extern IdealBranch ideal_branch;

}  // namespace vn::testing
