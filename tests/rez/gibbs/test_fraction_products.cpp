// The product of site fractions and its fraction derivatives as the
// parameter summation leaves it after the last term it formed, against the
// product rule applied in the test factor by factor (each factor a fraction,
// or a sum of fractions, with gradient 1 for each of its constituents):
// the same operations in the same order, so equal bit for bit. The table
// holds products of one-constituent factors (end member and interaction),
// and a wildcard factor of two constituents.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "rez/gibbs_fixture.hpp"

namespace vn::testing {
namespace {

// A factor: the constituents (sublattice, species) whose fractions it sums.
using Factor = std::vector<std::pair<i64, std::string>>;

struct Case {
  std::string name;
  std::vector<std::string> end_member;  // "*" for any constituent
  std::string interaction;              // on sublattice 1 ("" for none)
  std::vector<Factor> factors;          // in the order the summation takes them
};

// The product rule of p := p * y, y depending with gradient 1 on g.
struct Product {
  double p = 1.0;
  std::vector<i64> touched;
  std::map<i64, double> d1;
  std::map<std::pair<i64, i64>, double> d2;

  static std::pair<i64, i64> key(i64 k, i64 l) { return {std::min(k, l), std::max(k, l)}; }
  bool in(const std::vector<i64>& g, i64 k) const {
    return std::find(g.begin(), g.end(), k) != g.end();
  }
  void multiply(double y, const std::vector<i64>& g) {
    const std::size_t old = touched.size();
    for (const i64 k : g) {
      if (!in(touched, k)) touched.push_back(k);
    }
    const std::size_t m = touched.size();
    for (std::size_t a = old; a < m; ++a) d1[touched[a]] = 0.0;
    for (std::size_t a = 0; a < m; ++a) {
      const i64 k = touched[a];
      const double dk = d1[k];
      for (std::size_t b = a; b < m; ++b) {
        const i64 l = touched[b];
        double& h = d2[key(k, l)];
        if (b >= old) h = 0.0;
        h = y * h + (in(g, l) ? dk : 0.0) + (in(g, k) ? d1[l] : 0.0);
      }
    }
    for (const i64 k : touched) d1[k] = y * d1[k] + (in(g, k) ? p : 0.0);
    p = p * y;
  }
};

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class FractionProducts : public GibbsTest {};

TEST_F(FractionProducts, EqualTheProductRuleBitForBit) {
  const std::vector<Case> cases = {
      {"one constituent a sublattice", {"FE", "CR", "CO"}, "", {{{1, "FE"}}, {{2, "CR"}}, {{3, "CO"}}}},
      {"an interaction new to the product",
       {"FE", "CR", "CO"},
       "NI",
       {{{1, "FE"}}, {{2, "CR"}}, {{3, "CO"}}, {{1, "NI"}}}},
      {"a wildcard of two constituents", {"*", "CR", "CO"}, "", {{{1, "FE"}, {1, "NI"}}, {{2, "CR"}}, {{3, "CO"}}}},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = numbered("PRD", ++number);
    const i64 rec = phase_rec(name, {1.0, 2.0, 1.0}, "FE NI ; CR CO ; FE CO");
    ASSERT_EQ(code(), 0) << message();
    if (c.interaction.empty()) {
      param("G", name, c.end_member, {}, {}, {"-3000+T"});
    } else {
      param("L", name, c.end_member, {1}, {c.interaction}, {"-7000+2*T", "1500"});
    }
    fractions(rec, {0.3, 0.7, 0.45, 0.55, 0.15, 0.85});
    ASSERT_TRUE(calculate(rec));

    Product expected;
    for (const Factor& f : c.factors) {
      double y = 0.0;
      std::vector<i64> g;
      for (const auto& [s, species] : f) {
        const i64 con = constituent(rec, s, species);
        y += fraction(con);
        g.push_back(w[con + 2]);
      }
      if (f.size() == 1) y = fraction(constituent(rec, f[0].first, f[0].second));
      expected.multiply(y, g);
    }
    EXPECT_TRUE(same_bits(gsq3.p(), expected.p)) << gsq3.p() << " " << expected.p;
    for (const i64 k : expected.touched) {
      EXPECT_TRUE(same_bits(gsq3.d1(k), expected.d1[k])) << "d/dy" << k;
      for (const i64 l : expected.touched) {
        if (l < k) continue;
        EXPECT_TRUE(same_bits(gsq3.d2(result_pair(k, l)), expected.d2[Product::key(k, l)]))
            << "d2/dy" << k << "dy" << l;
      }
    }
  }
}

}  // namespace
}  // namespace vn::testing
