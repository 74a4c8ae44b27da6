// A host computes the equilibrium of a phase that splits into six
// composition sets: ALPHA of nine elements with ternary terms only, on the
// face of six of its one-major constitutions, where the search used to run
// out of sets. Hand values from the file's parameters.
#include <cstdio>
#include <string>
#include <vector>

#include "host_session_fixture.hpp"
#include "zuvo/nine_ternary_fixture.hpp"

namespace vn::testing {
namespace {

using namespace nine_ternary;

class HostManySets : public HostSession {
 protected:
  static double value(const std::string& name, std::int64_t& code) {
    double v = 0.0;
    code = ::cfgetv(name.data(), &v, text_len(name));
    return v;
  }
};

TEST_F(HostManySets, ComputeFindsTheSixSets) {
  const std::filesystem::path file = folder_ / "nine.tdb";
  std::ofstream(file) << database();
  read_system(file.string(), "A B C D E F G H I");
  const OneMajor m = one_major();
  double t = kT, p = 101325.0, n = 1.0;
  ASSERT_EQ(::cfscnd("T", &t, 1) + ::cfscnd("P", &p, 1) + ::cfscnd("N", &n, 1), 0);
  for (int i = 0; i < kElements - 1; ++i) {
    const std::string name = std::string("X(") + kNames[i] + ")";
    double x = face_fraction(i, m);
    ASSERT_EQ(::cfscnd(name.data(), &x, text_len(name)), 0) << name;
  }
  ASSERT_EQ(::cfce(), 0) << message();
  std::int64_t code = -1;
  EXPECT_NEAR(value("GM", code), m.g, 1e-6 * kGasConstant * kT);
  EXPECT_EQ(code, 0);
  // Six sets of 1/6 mol, one for each of A..F; a further set holds nothing.
  std::vector<double> amounts;
  double idle = 0.0;
  for (int s = 1; s <= 9; ++s) {
    const double np = value("NP(ALPHA#" + std::to_string(s) + ")", code);
    if (code != 0) continue;  // a set the calculation did not create
    if (np > 1e-5) {
      amounts.push_back(np);
    } else {
      idle += np;
    }
  }
  EXPECT_LE(idle, 1e-5);
  ASSERT_EQ(amounts.size(), 6u);
  for (const double np : amounts) EXPECT_NEAR(np, 1.0 / 6, 1e-6);
}

}  // namespace
}  // namespace vn::testing
