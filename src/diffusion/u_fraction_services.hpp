// Services of the diffusion module for turning u-fractions into site
// fractions: ROVA-3 conditions, the species of a phase's sublattices and
// the phase's component lists. Minimal forms until the diffusion module is
// part of the build: the components are the phase's elements (the vacancy
// and the electron left out); those of the first sublattice are
// substitutional and the last of them is the dependent one.
#pragma once

#include <string>
#include <vector>

#include "ips/outside_services.hpp"
#include "support/types.hpp"

namespace vn {

// Component lists of a phase (element indices).
struct PhaseComponents {
  std::vector<i64> independent;
  std::vector<i64> substitutional;
  std::vector<i64> dependent;
};

// dscond, the ROVA-3 condition "text=value" (the scratch workspace as the
// console's store), is declared in ips/outside_services.hpp.
// Refreshes the phase's y-to-u data (nothing is cached here).
void updy2u(i64 phase, Ws diffusion, Ws rez);
// The species, in species order, that occur in the phase only on
// sublattices where they are the sole constituent; the vacancy left out.
std::vector<i64> dclssp(i64 phase, Ws rez);
// The phase's component lists.
PhaseComponents crlcmp(i64 phase, Ws rez);
// 1-based position of the element among the independent components; 0
// when absent.
i64 ixccmp(i64 element, const PhaseComponents& components);
// The element name of a component.
std::string dcmb2(i64 element, Ws rez);

}  // namespace vn
