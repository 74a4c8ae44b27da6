// The cluster variation method: the tables of the cluster species, the
// random state of the disordered and the ordered form against the ideal
// mixing of the points, their derivatives against central differences,
// and the refused data.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "rez/gibbs_fixture.hpp"

namespace vn::testing {
namespace {

// Builds phases whose constituents are whole clusters of atoms and holds their cluster entropy to
// known results. Fractions made from chosen point fractions must give back the ideal mixing, a sum
// of xlogx terms. The builders return a phase record; g_of sets fractions on it, calculates and
// reads the value, and check_derivatives repeats that at shifted fractions. Results lie in shared
// engine blocks that the next calculation overwrites, so they must be copied or checked first.
double xlogx(double v) { return v * std::log(v); }

// Holds the phase builders and the derivative check. Its two state fields change what sixteen,
// g_of and check_derivatives do, so the order of calls within a test matters.
class ClusterVariation : public GibbsTest {
 protected:
  // A one-sublattice CVM phase of the listed constituents (bit 28, and 27
  // for the ordered form).
  i64 cvm_phase(const std::string& name, const std::string& constituents, bool ordered) {
    const i64 rec = phase_rec(name, {1.0}, constituents);
    clrb(1, w.at(rec + phw::kBits));
    setb(28, w.at(rec + phw::kBits));
    if (ordered) setb(27, w.at(rec + phw::kBits));
    return rec;
  }
  // The binary cluster species of FE and NI: FE, NI, T1 = FE0.75NI0.25,
  // T2 = FE0.5NI0.5, T3 = FE0.25NI0.75 (the phase's order).
  i64 five_species() {
    species_of("T1", {"FE", "NI"}, {0.75, 0.25});
    species_of("T2", {"FE", "NI"}, {0.5, 0.5});
    species_of("T3", {"FE", "NI"}, {0.25, 0.75});
    const i64 rec = cvm_phase("CVM", "FE NI T1 T2 T3", false);
    // Tests pass fractions and expected tables by position, so another constituent order would
    // pair them with the wrong species.
    EXPECT_EQ(names(rec, 1), (std::vector<std::string>{"FE", "NI", "T1", "T2", "T3"}));
    return rec;
  }
  // The 16 configurations C01 .. C16 of the ordered form.
  i64 sixteen(const std::string& name, int count) {
    std::string list;
    for (int k = 1; k <= count; ++k) {
      const std::string s = numbered(k < 10 ? "C0" : "C", k);
      // Species entered by an earlier call are skipped: after a call with 15, one with 17 enters
      // just C16 and C17. The factor k gives them distinct formulas, unrelated to the
      // configurations they stand for.
      if (k > entered_) species_of(s, {"FE"}, {static_cast<double>(k)});
      list += s + " ";
    }
    if (count > entered_) entered_ = count;
    return cvm_phase(name, list, true);
  }
  int entered_ = 0;
  // Set once the phase has a linked disordered part; the checks that hold for a bare entropy are
  // then skipped.
  bool linked_ = false;
  double g_of(i64 rec, const std::vector<double>& y) {
    fractions(rec, y);
    // gzdis1 gets the same y before the calculation, so that the disordered part follows the
    // shifted fractions.
    if (linked_) {
      gzdis1(rec, 1, static_cast<i64>(y.size()), y.data(), w);
      EXPECT_EQ(code(), 0) << message();
    }
    calculate(rec);
    return gsq0(1, 1);
  }
  // Derivatives against central differences along y_i - y_j (the
  // disordered form needs fraction sums of one).
  void check_derivatives(i64 rec, const std::vector<double>& y, bool single) {
    const std::size_t n = y.size();
    g_of(rec, y);
    // An entropy alone (no parameters) has slot 2 = value / T.
    const double t = temperature();
    if (!linked_) {
      EXPECT_NEAR(gsq0(1, 2), gsq0(1, 1) / t, 1e-15);
    }
    // Copied before the shifted calculations overwrite the engine's arrays. d2 packs the symmetric
    // matrix, 15 entries for five constituents; slot 0 stays unused because the indices start at
    // 1.
    std::vector<double> d1(n + 1);
    std::vector<double> d2(n * (n + 1) / 2 + 1);
    for (std::size_t k = 1; k <= n; ++k) {
      d1[k] = gsq1(static_cast<i64>(k), 1, 1);
      if (!linked_) {
        EXPECT_NEAR(gsq1(static_cast<i64>(k), 1, 2), d1[k] / t, 1e-15);
      }
    }
    for (std::size_t b = 1; b < d2.size(); ++b) d2[b] = gsq2(static_cast<i64>(b), 1);
    auto h2 = [&](std::size_t i, std::size_t j) {
      return d2[static_cast<std::size_t>(pair(static_cast<i64>(i), static_cast<i64>(j)))];
    };
    const double h = 1e-6;
    for (std::size_t i = 1; i <= n; ++i) {
      // With single set, j takes the one value 0, meaning no partner, and y_i moves alone.
      // Otherwise y_j loses what y_i gains and the sum is kept.
      for (std::size_t j = single ? 0 : i + 1; j <= (single ? 0 : n); ++j) {
        std::vector<double> up = y;
        std::vector<double> down = y;
        up[i - 1] += h;
        down[i - 1] -= h;
        if (j > 0) {
          up[j - 1] -= h;
          down[j - 1] += h;
        }
        const double gu = g_of(rec, up);
        std::vector<double> du(n + 1);
        for (std::size_t k = 1; k <= n; ++k) du[k] = gsq1(static_cast<i64>(k), 1, 1);
        const double gd = g_of(rec, down);
        std::vector<double> dd(n + 1);
        for (std::size_t k = 1; k <= n; ++k) dd[k] = gsq1(static_cast<i64>(k), 1, 1);
        const double first = j > 0 ? d1[i] - d1[j] : d1[i];
        EXPECT_NEAR(first, (gu - gd) / (2.0 * h), 1e-6) << i << " " << j;
        if (j > 0) {
          const double second = h2(i, i) - 2.0 * h2(i, j) + h2(j, j);
          // The curvature comes from differences of first derivatives. A second difference of the
          // value would divide rounding near 1e-16 by h * h = 1e-12 and miss this tolerance.
          EXPECT_NEAR(second, (du[i] - du[j] - dd[i] + dd[j]) / (2.0 * h), 2e-5) << i << " " << j;
        } else {
          for (std::size_t m = 1; m <= n; ++m) {
            EXPECT_NEAR(h2(i, m), (du[m] - dd[m]) / (2.0 * h), 2e-5) << i << " " << m;
          }
        }
      }
    }
  }
};

TEST_F(ClusterVariation, TablesOfTheBinaryClusterSpecies) {
  const i64 rec = five_species();
  const double x = 0.3;
  const double v = 1.0 - x;
  // Chances of the clusters on four independent sites: 0.0081, 0.2401, 0.0756, 0.2646 and 0.4116,
  // which add up to 1. The factors 4, 6 and 4 count the placements of the atoms and return below
  // as multiplicities.
  const std::vector<double> random = {x * x * x * x, v * v * v * v, 4 * x * x * x * v,
                                      6 * x * x * v * v, 4 * x * v * v * v};
  // The random state is the ideal mixing of the points.
  EXPECT_NEAR(g_of(rec, random), -0.61086430205489, 1e-13);
  EXPECT_NEAR(xlogx(x) + xlogx(v), -0.61086430205489, 1e-13);
  const i64 multiplicities[5] = {1, 1, 4, 6, 4};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(cvm3.multiplicity[i], multiplicities[i]) << i;
  // Weights in the like pair FE-FE and the unlike pair FE-NI, by
  // constituent (FE, NI, T1, T2, T3).
  const i64 fe = element_index("FE");
  const i64 ni = element_index("NI");
  auto weights = [&](i64 h) {
    std::vector<double> out(5, 0.0);
    // A constituent missing from the pair's list keeps weight 0.
    for (i64 l = 1; l <= cvm1.pair_entries[h]; ++l)
      out[static_cast<std::size_t>(cvm1.constituent(h, l) - 1)] = cvm2.weight(h, l);
    return out;
  };
  const std::vector<double> like = weights(pair(fe, fe));
  const std::vector<double> unlike = weights(pair(fe, ni));
  // Four sites make six bonds. T1, with three FE and one NI, has 3 FE-FE bonds, 3/6 = 0.5, and 3
  // unlike ones, whose 3/6 is halved between FE-NI and NI-FE. T2 has 1 and 4, giving 1/6 and 1/3.
  const double like_expected[5] = {1.0, 0.0, 0.5, 1.0 / 6.0, 0.0};
  const double unlike_expected[5] = {0.0, 0.0, 0.25, 1.0 / 3.0, 0.25};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(like[i], like_expected[i]) << i;
    EXPECT_DOUBLE_EQ(unlike[i], unlike_expected[i]) << i;
  }
  EXPECT_EQ(output().find("SUM OF BONDS NOT 6"), std::string::npos);
  // Cluster species whose factors are no quarters or do not add up to one.
  struct Bad {
    std::string name;
    std::vector<double> factors;
    i64 code;
    std::string message;
  };
  // 0.6 is 2.4 quarters, so BAD1 fails although its sum is one. BAD2 has whole quarters that add
  // up to 0.75.
  for (const Bad& b : {Bad{"BAD1", {0.6, 0.4}, 1779, "ILLEGAL STOICHIOMETRY"},
                       Bad{"BAD2", {0.5, 0.25}, 1777, "SUM OF STOICHIOMETRY NOT ONE"}}) {
    species_of(b.name, {"FE", "NI"}, b.factors);
    const i64 bad = cvm_phase(std::string("CVM") + b.name, std::string("FE NI ") + b.name, false);
    fractions(bad, {0.4, 0.4, 0.2});
    i64 ics = 1;
    gzqall(bad, ics, w);
    EXPECT_EQ(code(), b.code);
    EXPECT_EQ(error_name(), "GZCVM2");
    EXPECT_EQ(message(), b.message);
    EXPECT_EQ(gsqc.phase, 0);
    reserr();
  }
}

TEST_F(ClusterVariation, DisorderedFormDerivatives) {
  const i64 rec = five_species();
  check_derivatives(rec, {0.12, 0.18, 0.25, 0.3, 0.15}, false);
}

TEST_F(ClusterVariation, DisorderedPartIsMappedByTheElementCounts) {
  species_of("T2", {"FE", "NI"}, {0.5, 0.5});
  // Two equal phases, of which CVMD alone is linked to A2D, so their difference is the disordered
  // part's share.
  const i64 alone = cvm_phase("CVMS", "FE NI T2", false);
  const i64 op = cvm_phase("CVMD", "FE NI T2", false);
  const i64 dp = phase_rec("A2D", {1.0}, "FE NI");
  clrb(1, w.at(dp + phw::kBits));
  std::string line = "A2D";
  i64 pos = 0;
  gzdis2(line, pos, op, w);
  ASSERT_EQ(code(), 0) << message();
  param("G", "A2D", {"FE"}, {}, {}, {"-2000"});
  param("G", "A2D", {"NI"}, {}, {}, {"-3000"});
  param("L", "A2D", {"FE"}, {1}, {"NI"}, {"-8000", "3000"});
  const std::vector<double> y = {0.3, 0.2, 0.5};
  // Calculated before linked_ is set, since g_of would otherwise call gzdis1 for a phase without a
  // disordered part.
  const double entropy = g_of(alone, y);
  linked_ = true;
  const double g = g_of(op, y);
  // T2 counts half for FE, so the point fractions are 0.55 and 0.45. The A2D energy is then -1100
  // - 1350 + 0.2475 * (-8000 + 300) = -4355.75.
  const double xf = 0.3 + 0.5 * 0.5;
  const double xn = 1.0 - xf;
  const double dis = xf * -2000.0 + xn * -3000.0 + xf * xn * (-8000.0 + 3000.0 * (xf - xn));
  EXPECT_NEAR(g - entropy, dis / (kR * temperature()), 1e-12);
  check_derivatives(op, y, false);
}

// B on which sites (1-4) each of the 16 configurations holds.
const std::vector<std::vector<int>> kConfigurations = {
    {},     {1},    {2},       {3},       {4},       {1, 2},    {1, 3},    {1, 4},
    {2, 3}, {2, 4}, {3, 4}, {2, 3, 4}, {1, 3, 4}, {1, 2, 4}, {1, 2, 3}, {1, 2, 3, 4}};

TEST_F(ClusterVariation, OrderedFormRandomStateAndDerivatives) {
  const i64 rec = sixteen("TETRA", 16);
  const double xa[4] = {0.2, 0.4, 0.6, 0.9};
  std::vector<double> y;
  double points = 0.0;
  for (double v : xa) points += xlogx(v) + xlogx(1.0 - v);
  for (const auto& b : kConfigurations) {
    // A configuration's fraction is a product over the sites: B on 1 and 2 gives 0.8 * 0.6 * 0.6 *
    // 0.9 = 0.2592. The expected value is the mean of the four sites' mixing sums, hence the 0.25.
    double p = 1.0;
    for (int t = 1; t <= 4; ++t) {
      bool is_b = false;
      for (int s : b) is_b = is_b || s == t;
      p *= is_b ? 1.0 - xa[t - 1] : xa[t - 1];
    }
    y.push_back(p);
  }
  EXPECT_NEAR(g_of(rec, y), 0.25 * points, 1e-13);
  // Away from the random state.
  for (std::size_t k = 0; k < y.size(); ++k) y[k] += 0.01 * static_cast<double>(k % 3);
  check_derivatives(rec, y, true);
}

TEST_F(ClusterVariation, OrderedFormNeedsSixteenConstituents) {
  struct Case {
    int count;
    i64 code;
    std::string message;
  };
  for (const Case& c : {Case{15, 1783, "CVM ERROR 2"}, Case{17, 1782, "CVM ERROR 1"}}) {
    const i64 rec = sixteen(numbered("T", c.count), c.count);
    fractions(rec, std::vector<double>(static_cast<std::size_t>(c.count), 1.0 / c.count));
    i64 ics = 1;
    gzqall(rec, ics, w);
    EXPECT_EQ(code(), c.code);
    EXPECT_EQ(error_name(), "GZCVM9");
    EXPECT_EQ(message(), c.message);
    reserr();
  }
}

TEST_F(ClusterVariation, TablesRefuseWhatDoesNotFit) {
  // 33 cluster species of FE: more than the 30 entries of one element.
  std::string list;
  const std::vector<std::string> partners = {"AL", "MN", "MO", "SI", "TI", "V", "W", "NB"};
  for (const std::string& e : partners) element_of(e);
  std::vector<std::string> all = partners;
  for (const char* e : {"CO", "CR", "NI"}) all.emplace_back(e);
  int k = 0;
  for (const std::string& e : all) {
    // Eleven partners in three ratios make the 33 species, all of them holding FE.
    for (double f : {0.25, 0.5, 0.75}) {
      const std::string s = numbered("Q", ++k);
      species_of(s, {"FE", e}, {f, 1.0 - f});
      list += s + " ";
    }
  }
  const i64 many = cvm_phase("MANY", list, false);
  fractions(many, std::vector<double>(33, 1.0 / 33.0));
  i64 ics = 1;
  gzqall(many, ics, w);
  EXPECT_EQ(code(), 1778);
  EXPECT_EQ(message(), "ELEMENT IN TOO MANY SPECIES FOR SRO");
  reserr();
  // An element numbered above 20.
  for (const char* e : {"ZN", "ZR", "Y", "U", "TA", "SN", "SB", "RE", "PD"}) element_of(e);
  // The number depends on how many elements the lists above enter. A changed list that moves ZR
  // stops the test here, as the refusal below needs a number past 20.
  ASSERT_EQ(element_index("ZR"), 21);
  species_of("FEZR", {"FE", "ZR"}, {0.5, 0.5});
  const i64 high = cvm_phase("HIGH", "FE FEZR", false);
  fractions(high, {0.5, 0.5});
  gzqall(high, ics, w);
  EXPECT_EQ(code(), 1776);
  EXPECT_EQ(error_name(), "GZCVM2");
  EXPECT_EQ(message(), "TOO MANY ELEMENTS FOR SRO");
  reserr();
}

// The fractions add up to 1.1. The disordered form refuses that, which is why its derivatives are
// checked along pairs.
TEST_F(ClusterVariation, PointSumsOffOneAreAnError) {
  const i64 rec = five_species();
  fractions(rec, {0.2, 0.2, 0.2, 0.2, 0.3});
  i64 ics = 1;
  gzqall(rec, ics, w);
  EXPECT_EQ(code(), 1781);
  EXPECT_EQ(error_name(), "GZCVM1");
  EXPECT_EQ(message(), "CVM ERROR 0");
  reserr();
}

using ClusterVariationDeathTest = ClusterVariation;

TEST_F(ClusterVariationDeathTest, CountOtherThanTheEnginesEndsTheProcess) {
  const i64 rec = five_species();
  fractions(rec, {0.2, 0.2, 0.2, 0.2, 0.2});
  gsqseq(rec, w);
  // The block runs in a child process, so the false count of 4 for five constituents does not
  // reach the parent. Output is sent to stderr because EXPECT_EXIT matches its pattern against
  // that stream.
  EXPECT_EXIT(
      {
        unit_attach(output_unit(), stderr, false);
        gsq5.count = 4;
        i64 flag = 0;
        gzcvm1(rec, 1, flag, w);
      },
      ::testing::ExitedWithCode(1), "GSCVM1");
}

}  // namespace
}  // namespace vn::testing
