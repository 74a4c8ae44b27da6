// The species that fix a phase's stoichiometry: those found only on
// sublattices where they are the sole constituent, the vacancy of the
// diffusion data left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "diffusion/diffusion.hpp"
#include "rez/phase_fixture.hpp"

namespace vn::testing {
namespace {

using SublatticeSpecies = PhaseTest;

TEST_F(SublatticeSpecies, OnlySoleConstituentsInSpeciesOrder) {
  for (const char* e : {"FE", "NI", "C"}) element(e);
  // The vacancy species as the diffusion data name it.
  w[lgwvok(w) + ddr::kVacancySpecies] = species_index("VA");
  auto species_of = [&](const std::vector<std::string>& names) {
    std::vector<i64> out;
    for (const auto& n : names) {
      i64 index = 0;
      gsspax(n, index, w);
      EXPECT_EQ(code(), 0) << n;
      out.push_back(index);
    }
    return out;
  };
  struct Case {
    const char* name;
    std::vector<double> sites;
    const char* constituents;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"MIXED", {1, 1}, "FE NI ; C VA", {}},
      {"CARBIDE", {3, 1}, "FE NI ; C", {"C"}},
      // Listed in species order, not in sublattice order.
      {"FIXED", {1, 1}, "NI ; C", {"C", "NI"}},
      // C also shares a sublattice: it does not fix the stoichiometry.
      {"SHARED", {1, 1, 1}, "FE NI ; C ; C VA", {}},
      {"EMPTY", {1, 1}, "FE NI ; VA", {}},
  };
  for (const Case& c : cases) {
    phase(c.name, "", c.sites, c.constituents);
    std::vector<i64> expected = species_of(c.expected);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dclssp(index_of(c.name), w), expected) << c.name;
  }
}

}  // namespace
}  // namespace vn::testing
