// The cell model: tables from the cell names, the configurational term
// against its formula evaluated here, the cell energies against the
// energies computed by hand, every derivative against central differences,
// the values-only twins, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "rez/gibbs/kapoor_frohberg.hpp"
#include "rez/gibbs/model_derivatives.hpp"
#include "rez/gibbs_fixture.hpp"

namespace vn::testing {
namespace {

// A cell name with the group at position 4, p at 8, q at 11 and the code
// at 14; the first two characters keep the cells in entry order.
std::string cell(const std::string& tag, int group, int p, int q, const std::string& code = "00") {
  std::string s = tag + "_" + std::to_string(group) + "___" + std::to_string(p) + "__" +
                  std::to_string(q) + "__" + code;
  return s;
}

// Components 1, 2, 3 with (U, Z) = (2, 1), (1, 2), (2, 3).
const double kU[4] = {0, 2, 1, 2};
const double kZ[4] = {0, 1, 2, 3};

class CellModel : public GibbsTest {
 protected:
  void SetUp() override {
    GibbsTest::SetUp();
    element("O");
    names_ = {cell("A1", 1, 0, 1, "21"), cell("A2", 1, 0, 2, "12"), cell("A3", 1, 0, 3, "23"),
              cell("A4", 1, 1, 2),       cell("A5", 1, 1, 3),       cell("A6", 1, 2, 3),
              cell("A7", 2, 0, 1)};
    for (const std::string& n : names_) species_of(n, {"FE", "O"}, {1.0, 1.0});
  }
  // The slag of the first `count` cells (all seven by default).
  i64 slag(const std::string& name, std::size_t count = 7, bool extended = false) {
    std::string list;
    for (std::size_t k = 0; k < count; ++k) list += names_[k] + " ";
    const i64 rec = phase_with_type(name, "", {1.0}, list);
    setb(phase_bit::kCellModel, w.at(rec + phw::kBits));
    if (extended) setb(phase_bit::kFactQuasichemical, w.at(rec + phw::kBits));
    return rec;
  }
  // Set-up and configurational term (`energies`: then the energies alone).
  double run(i64 rec, const std::vector<double>& y, bool energies) {
    // Full derivatives, whatever mode an earlier calculation left.
    gzfast.values_only = gzfast.no_second_derivatives = 0;
    fractions(rec, y);
    gzkf01(rec, w);
    EXPECT_EQ(code(), 0) << message();
    const i64 n = gsq5.count;
    for (double& r : gsq0.r) r = 0.0;
    for (i64 k = 1; k <= n; ++k) {
      for (i64 d = 1; d <= 3; ++d) gsq1(k, 1, d) = 0.0;
    }
    gzkf02(rec, 1, w);
    EXPECT_EQ(code(), 0) << message();
    if (!energies) return gsq0(1, 1);
    for (double& r : gsq0.r) r = 0.0;
    for (i64 k = 1; k <= n; ++k) {
      for (i64 d = 1; d <= 3; ++d) gsq1(k, 1, d) = 0.0;
    }
    for (i64 b = 1; b <= n * (n + 1) / 2; ++b) gsq2(b, 1) = 0.0;
    // The functions are evaluated afresh, not from a cache stamp that an
    // earlier test left.
    gsq7.request_bits = 0;
    gsq7.stamp = -1;
    gzkf03(rec, 1, w);
    EXPECT_EQ(code(), 0) << message();
    return gsq0(1, 1);
  }
  std::vector<std::string> names_;
};

// The composition variables of the seven-cell slag computed by hand.
struct Hand {
  double w[8] = {}, n[4] = {}, f = 0.0, q = 0.0, gam[3] = {};
  explicit Hand(const std::vector<double>& y) {
    const double z1 = kZ[1], z2 = kZ[2], z3 = kZ[3];
    const double wt[8] = {0, z1, z2, z3, z1 * z2, z1 * z3, z2 * z3, z1};
    const double vt[8] = {0, 1, 1, 1, z1 + z2, z1 + z3, z2 + z3, 1};
    for (int k = 1; k <= static_cast<int>(y.size()); ++k) {
      w[k] = wt[k] * y[k - 1];
      q += vt[k] * y[k - 1];
    }
    n[1] = w[1] + w[4] + w[5] + w[7];
    n[2] = w[2] + w[4] + w[6];
    n[3] = w[3] + w[5] + w[6];
    f = n[1] + n[2] + n[3];
    gam[1] = w[1] + w[2] + w[3] + 2.0 * (w[4] + w[5] + w[6]);
    gam[2] = w[7];
  }
  double x(int c) const { return n[c] / (kZ[c] * q); }
  // The configurational term as the model defines it.
  double entropy() const {
    double s = 0.0;
    for (int k = 1; k <= 7; ++k) {
      if (w[k] > 0.0) s += (k >= 4 && k <= 6 ? 2.0 : 1.0) * w[k] * std::log(w[k]);
    }
    double g[5] = {0, f, n[2] + n[3], n[3], 0.0};
    for (int c = 1; c <= 3; ++c) {
      s -= 2.0 * n[c] * std::log(n[c]);
      if (c < 3) {
        const double r = kU[c] / kZ[c];
        s -= r * (g[c] * std::log(g[c] / n[c]) - g[c + 1] * std::log(g[c + 1] / n[c]));
      }
    }
    return s + f * std::log(f);
  }
};

const std::vector<double> kY = {0.2, 0.15, 0.1, 0.12, 0.18, 0.1, 0.15};

TEST_F(CellModel, TablesFromTheNames) {
  const i64 rec = phase_with_type("BIN", "", {1.0}, names_[0] + " " + names_[1] + " " + names_[3]);
  fractions(rec, {0.3, 0.2, 0.5});
  gzkf01(rec, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(gsq5.count, 3);
  EXPECT_EQ(gskf1.components, 2);
  EXPECT_EQ(gskf1.first_component[3], 1);
  EXPECT_EQ(gskf1.second_component[3], 2);
  EXPECT_DOUBLE_EQ(gskf3.amount(3, 1), kZ[2]);
  EXPECT_DOUBLE_EQ(gskf3.amount(3, 2), kZ[1]);
  EXPECT_DOUBLE_EQ(gskf2.bond_weight[3], kZ[1] * kZ[2]);
  EXPECT_DOUBLE_EQ(gskf2.q_weight[3], kZ[1] + kZ[2]);
  EXPECT_DOUBLE_EQ(gskf3.code_tens[1], 2.0);
  EXPECT_DOUBLE_EQ(gskf3.coordination[1], 1.0);
  gzkf02(rec, 1, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(gskf3.bond_sum[1] / kZ[1] + gskf3.bond_sum[2] / kZ[2], gskf2.q, 1e-14);
  EXPECT_NEAR(gskf2.q, 0.3 + 0.2 + 3.0 * 0.5, 1e-14);

  // The seven-cell slag: a second group starts at cell 7.
  const i64 big = slag("SLAG");
  fractions(big, kY);
  gzkf01(big, w);
  EXPECT_EQ(gskf1.components, 3);
  EXPECT_DOUBLE_EQ(gskf6.next_group_first_cell[1], 7.0);
  EXPECT_DOUBLE_EQ(gskf6.next_group_first_cell[2], 8.0);
  EXPECT_DOUBLE_EQ(gskf6.group[7], 2.0);
  EXPECT_DOUBLE_EQ(gskf4.content_from(4, 1), kZ[1] * kZ[2] + kZ[2] * kZ[1]);
}

TEST_F(CellModel, ConfigurationalTerm) {
  const i64 rec = slag("SLAG");
  const Hand h(kY);
  EXPECT_NEAR(run(rec, kY, false), h.entropy(), 1e-12);
  EXPECT_NEAR(gsq0(1, 2), h.entropy() / temperature(), 1e-14);
  // Only the cells' own second derivative is formed: f W^2 / w.
  EXPECT_NEAR(gsq2(result_pair(4, 4), 1), 2.0 * kZ[1] * kZ[2] / kY[3], 1e-10);
  EXPECT_DOUBLE_EQ(gsq2(result_pair(1, 2), 1), 0.0);
  const ModelEval eval = [&](const std::vector<double>& y) { return run(rec, y, false); };
  expect_fraction_derivatives(eval, kY, false);
  expect_temperature_derivative(eval, kY, w);
  // The values-only twin.
  const double full = run(rec, kY, false);
  gsq0(1, 1) = 0.0;
  gzkf02q(rec, 1, w);
  EXPECT_DOUBLE_EQ(gsq0(1, 1), full);
  // An empty cell of W = 1 sits at the floor bond amount.
  std::vector<double> y = kY;
  y[0] = 0.0;
  run(rec, y, false);
  EXPECT_DOUBLE_EQ(gskf2.bond_amount[1], 1e-20);
  EXPECT_NEAR(gsq2(1, 1), 1e20, 1e6);
  // Its logarithm counts as -30: the derivative is that of a bond amount
  // of exp(-30), not of ln 1e-20 = -46.
  const double at_floor = gsq1(1, 1, 1);
  y[0] = std::exp(-30.0);
  run(rec, y, false);
  EXPECT_NEAR(at_floor, gsq1(1, 1, 1), 1e-9);
}

TEST_F(CellModel, BasicEnergies) {
  const i64 rec = slag("SLAG");
  const std::vector<std::string>& c = names_;
  param("G", "SLAG", {c[0]}, {}, {}, {"-2000+3*T+1E-5*P"});
  param("L", "SLAG", {c[0]}, {1}, {c[1]}, {"-5000+T", "1200"});
  param("L", "SLAG", {c[1]}, {1}, {c[3]}, {"-800"});
  param("L", "SLAG", {c[2]}, {1}, {c[6]}, {"700+T"});
  const double t = temperature();
  const double p = rez508.tp[1];
  const Hand h(kY);
  // End member, case B (two pure cells, degrees 0 and 1), case A (a mixed
  // cell of group 1), case C (a cell of group 2).
  const double e_b0 = 2.0 * h.w[1] * h.n[2] / h.f;
  const double e_b1 = e_b0 * h.x(1);
  const double e_a = 2.0 * h.w[4] * h.x(2);
  const double e_c = 2.0 * (h.gam[1] * h.w[7] + h.gam[2] * h.w[3]) / h.f;
  const double expected = (kY[0] * (-2000 + 3 * t + 1e-5 * p) + e_b0 * (-5000 + t) +
                           e_b1 * 1200 + e_a * -800 + e_c * (700 + t)) /
                          (kR * t);
  EXPECT_NEAR(run(rec, kY, true), expected, 1e-12);
  // The end member's pressure word goes with its pressure derivative.
  EXPECT_NEAR(gsq1(1, 1, 3), 1e-5 / (kR * t), 1e-18);
  const ModelEval eval = [&](const std::vector<double>& y) { return run(rec, y, true); };
  expect_fraction_derivatives(eval, kY, true);
  expect_temperature_derivative(eval, kY, w);
  const double full = run(rec, kY, true);
  gsq0(1, 1) = 0.0;
  gzkf03q(rec, 1, w);
  EXPECT_NEAR(gsq0(1, 1), full, 1e-14);
  // Per unit of Q: G/Q with its derivatives.
  const ModelEval per_q = [&](const std::vector<double>& y) {
    run(rec, y, true);
    gzkf06();
    return gsq0(1, 1);
  };
  EXPECT_NEAR(per_q(kY), expected / h.q, 1e-12);
  expect_fraction_derivatives(per_q, kY, true);
}

TEST_F(CellModel, ExtendedEnergies) {
  const i64 rec = slag("SLAG", 7, true);
  const std::vector<std::string>& c = names_;
  param("L", "SLAG", {c[0]}, {1}, {c[1]}, {"-5000", "1200", "-300", "150"});
  param("L", "SLAG", {c[0]}, {1, 1}, {c[1], c[2]}, {"400", "-600+T", "900"});
  const double t = temperature();
  const Hand h(kY);
  const double x1 = h.x(1), x2 = h.x(2), x3 = h.x(3);
  const double e0 = 2.0 * h.w[1] * h.n[2] / h.f;
  const double binary = e0 * (-5000 + 1200 * x1 - 300 * x1 * x1) + 2.0 * x1 * x1 * h.w[2] * 150;
  // (i, j, m) = (b, c, a), (a, c, b), (a, b, c); cell(i, j) of K = 3.
  const double ternary = 2.0 * h.w[6] * x1 / (1 - x2) * 400 +
                         2.0 * h.w[5] * x2 / (1 - x1) * (-600 + t) +
                         2.0 * h.w[4] * x3 / (1 - x1) * 900;
  EXPECT_NEAR(run(rec, kY, true), (binary + ternary) / (kR * t), 1e-12);
  const ModelEval eval = [&](const std::vector<double>& y) { return run(rec, y, true); };
  expect_fraction_derivatives(eval, kY, true);
  expect_temperature_derivative(eval, kY, w);
  const double full = run(rec, kY, true);
  gsq0(1, 1) = 0.0;
  gzkf03q(rec, 1, w);
  EXPECT_NEAR(gsq0(1, 1), full, 1e-14);
  // Nearly pure component 2: the degree whose x_i is x_2 is left out.
  std::vector<double> y(7, 1e-9);
  y[1] = 1.0;
  const Hand p(y);
  const double left = 2.0 * p.w[5] * p.x(2) / (1 - p.x(1)) * (-600 + t) +
                      2.0 * p.w[4] * p.x(3) / (1 - p.x(1)) * 900;
  const double bin = 2.0 * p.w[1] * p.n[2] / p.f *
                         (-5000 + 1200 * p.x(1) - 300 * p.x(1) * p.x(1)) +
                     2.0 * p.x(1) * p.x(1) * p.w[2] * 150;
  EXPECT_NEAR(run(rec, y, true), (bin + left) / (kR * t), 1e-12);
}

TEST_F(CellModel, RefusedEnergies) {
  const std::vector<std::string>& c = names_;
  struct Case {
    bool extended;
    std::string ident;
    std::vector<std::string> inter;
    std::vector<std::string> texts;
    i64 code;
    const char* routine;
  };
  const std::vector<Case> cases = {
      {false, "TC", {c[1]}, {"100"}, 1234, "GSQCG"},
      // Routine names are kept in six characters.
      {true, "TC", {c[1]}, {"100"}, 1234, "GZKF04"},
      // The third cell of a ternary must be a pure cell.
      {true, "L", {c[1], c[3]}, {"1"}, 1235, "GZKF04"},
      {false, "L", {c[1]}, {"1", "1", "1"}, 1167, "GZKF04"},
      {true, "L", {c[1]}, {"1", "1", "1", "1", "1"}, 1167, "GZKF04"},
  };
  int k = 0;
  for (const Case& cs : cases) {
    const std::string name = numbered("S", ++k);
    const i64 rec = slag(name, 7, cs.extended);
    std::vector<i64> subl(cs.inter.size(), 1);
    param(cs.ident, name, {c[0]}, subl, cs.inter, cs.texts);
    fractions(rec, kY);
    gzkf01(rec, w);
    gzkf02(rec, 1, w);
    ASSERT_EQ(code(), 0) << message();
    gzkf03(rec, 1, w);
    EXPECT_EQ(code(), cs.code) << name;
    EXPECT_EQ(error_name(), cs.routine) << name;
    reserr();
  }
}

TEST_F(CellModel, SecondPropertyOfACellIsRefused) {
  const i64 rec = slag("SLAG");
  param("G", "SLAG", {names_[0]}, {}, {}, {"-1000"});
  param("TC", "SLAG", {names_[0]}, {}, {}, {"300"});
  fractions(rec, kY);
  gzkf01(rec, w);
  gzkf02(rec, 1, w);
  gzkf03(rec, 1, w);
  EXPECT_EQ(code(), 1166);
  EXPECT_EQ(message(), "GZKF03: Only one property allowed!");
  reserr();
  gzkf03q(rec, 1, w);
  EXPECT_EQ(message(), "GZKF03Q: More than one property!");
  reserr();
}

TEST_F(CellModel, RefusedSetUps) {
  // Two sublattices.
  const i64 two = phase_with_type("TWO", "", {1.0, 1.0}, names_[0] + " ; " + names_[1]);
  gzkf01(two, w);
  EXPECT_EQ(code(), 1160);
  EXPECT_EQ(message(), "MORE THAN ONE SUBLATTICE ILLEGAL");
  reserr();
  // A seventh group.
  std::string groups = names_[0];
  for (int g = 2; g <= 7; ++g) {
    const std::string n = cell(numbered("G", g), g, 0, 1);
    species_of(n, {"FE", "O"}, {1.0, 1.0});
    groups += " " + n;
  }
  const i64 seven = phase_with_type("SEVEN", "", {1.0}, groups);
  gzkf01(seven, w);
  EXPECT_EQ(code(), 1162);
  EXPECT_EQ(message(), "Species with name not starting with A0_a_ij_uv, " + cell("G7", 7, 0, 1));
  reserr();
  // More than 200 cells.
  std::string many = names_[0] + " " + names_[1];
  for (int k = 1; k <= 199; ++k) {
    char tag[3] = {static_cast<char>('B' + k / 26), static_cast<char>('A' + k % 26), 0};
    const std::string n = std::string(tag) + "_1___1__2__" + std::to_string(1000 + k);
    species_of(n, {"FE", "O"}, {1.0, 1.0});
    many += " " + n;
  }
  const i64 big = phase_with_type("BIG", "", {1.0}, many);
  gzkf01(big, w);
  EXPECT_EQ(code(), 1161);
  EXPECT_EQ(message(), "TOO MANY SPECIES IN SLAG");
  reserr();
  // A cell suspended after the set-up.
  const i64 rec = slag("SLAG");
  fractions(rec, kY);
  gzkf01(rec, w);
  const i64 sp = w[list(rec, 1)[2] + 1];
  setb(2, w.at(sp + 6));
  gzkf02(rec, 1, w);
  EXPECT_EQ(code(), 1165);
  EXPECT_EQ(message(), "GZKF02 LABEL 200");
  clrb(2, w.at(sp + 6));
  reserr();
}

TEST_F(CellModel, InconsistentTablesEndTheProcess) {
  const i64 rec = slag("SLAG");
  fractions(rec, kY);
  auto tampered = [&](double& word) {
    gzkf01(rec, w);
    word += 0.5;
    gzkf02(rec, 1, w);
  };
  EXPECT_EXIT(tampered(gskf3.amount(4, 1)), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(tampered(gskf6.cations(4, 1)), ::testing::ExitedWithCode(1), "");
  param("L", "SLAG", {names_[0]}, {1}, {names_[1]}, {"100"});
  const i64 node = interaction_node(end_member_record(rec, {names_[0]}), 1, names_[1]);
  auto beyond = [&]() {
    gzkf01(rec, w);
    gzkf02(rec, 1, w);
    // A cell number past the last group.
    gzkf04a(w[node + irw::kProperties], gskf2.bond_amount[1], 1, 8, rec, w);
  };
  EXPECT_EXIT(beyond(), ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace vn::testing
