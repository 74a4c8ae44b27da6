// Start values at the outer boundaries and the cell ends: the ternary FCC |
// BCC cell, whose phases are ideal, so that the potentials at the stored
// constitutions have closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "diffusion/interface/boundary_start_values.hpp"
#include "diffusion/interface_equilibria_fixture.hpp"

namespace vn::testing {
namespace {

constexpr double kRT = 8.31451 * 1000.0;

// LIQUID, one constituent on one sublattice, has no site fraction that a
// window can fix.
const std::string kWithLiquid = [] {
  std::string db = kIdealTernary;
  db.insert(db.find(" ENDOFFILE"), " PHASE LIQUID % 1 1 !\n CONSTITUENT LIQUID :A : !\n");
  return db;
}();

class BoundaryStartValues : public InterfaceCell {
 protected:
  const char* database() const override { return kWithLiquid.c_str(); }
  std::string elements() const override { return "A B C VA"; }
  bool ternary() const override { return true; }

  // Components A, B, C and the vacancy: two values per place.
  static constexpr i64 kNc = 4;

  // An entry of the outer-boundary (side -1 or 1) or, side 0, of the
  // cell-boundary list.
  void stored(i64 side, const char* element, double value) {
    const i64 lsv = start_values_of(iw(), lts_);
    if (side == 0)
      add_cell_boundary_start(iw(), lsv, value, el(element));
    else
      add_outer_boundary_start(iw(), lsv, value, el(element), side);
  }
  void outer(i64 side) {
    qequic_runs_lines() = true;
    dchapt(lts_, side, kNc, cmd_, n_, icarr_.data(), rmuval_.data(), iw(), w, p3(), ws2());
    qequic_runs_lines() = false;
  }
  void cell_end() {
    qequic_runs_lines() = true;
    dchcpt(lts_, kNc, cmd_, n_, icarr_.data(), rmuval_.data(), iw(), w, p3(), ws2());
    qequic_runs_lines() = false;
  }
  // A second cell whose only region holds an FCC_A1 matrix phase at the
  // site fractions y.
  void second_cell(const std::vector<double>& y) {
    const i64 cell = take(cellrec::kWords);
    iw()[cell_ + cellrec::kNext] = cell;
    iw()[cell + cellrec::kNumber] = 2;
    const i64 r = region();
    const i64 lap = phase_record(r, "FCC_A1", phrec::kMatrix, y);
    site_records(lap, {"A", "B", "C", "VA"}, {1, 1, 2, 2});
    const i64 first = take(linkrec::kWords);
    const i64 last = take(linkrec::kWords);
    iw()[cell + cellrec::kFirstLink] = first;
    iw()[first + linkrec::kNext] = last;
    iw()[first + linkrec::kRegion] = r;
    iw()[first + linkrec::kBoundary] = 1;
    iw()[last + linkrec::kBoundary] = 2;
  }
  // Ideal (A,B)1(C,VA)1 with all end members 0.
  static std::vector<double> fcc_potentials(double ya, double yc) {
    return {kRT * (std::log(ya) + std::log(1 - yc)), kRT * (std::log(1 - ya) + std::log(1 - yc)),
            kRT * std::log(yc / (1 - yc))};
  }

  std::string cmd_ = std::string(80, ' ');
  i64 n_ = -1;
  std::vector<i64> icarr_ = std::vector<i64>(80, 0);
  std::vector<double> rmuval_ = std::vector<double>(80, 0.0);
};

TEST_F(BoundaryStartValues, AllValuesDeterminedGiveNothing) {
  stored(-1, "A", -5000.0);
  stored(-1, "C", -40000.0);
  stored(0, "A", -1000.0);
  stored(0, "C", -40000.0);
  outer(0);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(n_, 0);
  cell_end();
  EXPECT_EQ(n_, 0);
  EXPECT_TRUE(qequic_lines().empty()) << qequic_lines().front();
}

TEST_F(BoundaryStartValues, LeftBoundaryPotentialsEqualCountsByAscendingValue) {
  outer(0);
  ASSERT_EQ(code(), 0) << message();
  ASSERT_EQ(n_, 2);
  // A and C are the independent elements of FCC_A1 (count 1), B has
  // count 0; mu(C) < mu(A).
  const std::vector<double> mu = fcc_potentials(0.6, 0.01);
  EXPECT_EQ(icarr_[0], el("C"));
  EXPECT_EQ(icarr_[1], el("A"));
  EXPECT_EQ(icarr_[2], el("B"));
  EXPECT_NEAR(rmuval_[0], mu[2], 1e-3);
  EXPECT_NEAR(rmuval_[1], mu[0], 1e-3);
  EXPECT_NEAR(rmuval_[2], mu[1], 1e-3);
  // Three fixable constituents, a window of two: two calculations.
  EXPECT_EQ(lines_with("COMPUTE_EQUILIBRIUM"), 2);
}

TEST_F(BoundaryStartValues, AStoredValueIsAConditionOfTheWindows) {
  const std::vector<double> mu = fcc_potentials(0.6, 0.01);
  stored(-1, "C", mu[2]);
  stored(1, "A", 0.0);  // the other side's entry changes nothing here
  outer(0);
  ASSERT_EQ(code(), 0) << message();
  ASSERT_EQ(n_, 1);
  EXPECT_EQ(icarr_[0], el("A"));
  EXPECT_NEAR(rmuval_[0], mu[0], 1e-3);
  EXPECT_EQ(icarr_[1], el("B"));
}

TEST_F(BoundaryStartValues, ASecondCellWorksInTheFirstCellsEquilibrium) {
  // Cell 2 has no equilibria of its own: selecting one would fail.
  second_cell({0.3, 0.7, 0.02, 0.98});
  outer(0);
  ASSERT_EQ(code(), 0) << message();
  ASSERT_EQ(n_, 2);
  const std::vector<double> m1 = fcc_potentials(0.6, 0.01), m2 = fcc_potentials(0.3, 0.02);
  EXPECT_EQ(icarr_[0], el("C"));
  EXPECT_NEAR(rmuval_[0], (m1[2] + m2[2]) / 2, 1e-3);
  EXPECT_NEAR(rmuval_[1], (m1[0] + m2[0]) / 2, 1e-3);
  EXPECT_EQ(lines_with("COMPUTE_EQUILIBRIUM"), 4);
}

TEST_F(BoundaryStartValues, NoFixableConstituentsNoCalculation) {
  iw()[fcc_ + phrec::kPhase] = phase_index("LIQUID");
  outer(0);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(n_, 2);
  EXPECT_EQ(lines_with("COMPUTE_EQUILIBRIUM"), 0);
  // Nothing computed: the values stay undetermined.
  for (i64 i = 0; i < 3; ++i) EXPECT_EQ(rmuval_[static_cast<std::size_t>(i)], kMissingReal) << i;
}

TEST_F(BoundaryStartValues, CellEndPotentialsAgainstTheReferenceElement) {
  iw()[main_ + mainrec::kReferenceElement] = el("B");
  cell_end();
  ASSERT_EQ(code(), 0) << message();
  ASSERT_EQ(n_, 2);
  // BCC_A2 (A,B)1(C,VA)3 with G(A:VA) = 1000, G(B:VA) = -1000, at
  // y = (0.4, 0.6 : 0.01, 0.99): mu(A) - mu(B) and mu(C) (zero-volume).
  const double ab = 0.99 * 2000.0 + kRT * std::log(0.4 / 0.6);
  const double c = (0.4 * -1000.0 + 0.6 * 1000.0) / 3 + kRT * std::log(0.01 / 0.99);
  EXPECT_EQ(icarr_[0], el("C"));
  EXPECT_EQ(icarr_[1], el("A"));
  EXPECT_NEAR(rmuval_[0], c, 1e-3);
  EXPECT_NEAR(rmuval_[1], ab, 1e-3);
  // B, the reference element, is neither fixed nor a value.
  EXPECT_EQ(lines_with("COMPUTE_EQUILIBRIUM"), 1);
}

TEST_F(BoundaryStartValues, AStoredCellEndValueIsAPotentialDifference) {
  iw()[main_ + mainrec::kReferenceElement] = el("B");
  const double ab = 0.99 * 2000.0 + kRT * std::log(0.4 / 0.6);
  const double c = (0.4 * -1000.0 + 0.6 * 1000.0) / 3 + kRT * std::log(0.01 / 0.99);
  stored(0, "A", ab);
  cell_end();
  ASSERT_EQ(code(), 0) << message();
  ASSERT_EQ(n_, 1);
  EXPECT_EQ(icarr_[0], el("C"));
  EXPECT_NEAR(rmuval_[0], c, 1e-3);
}

TEST_F(BoundaryStartValues, NoMatrixPhaseInTheBoundaryRegion) {
  iw()[main_ + mainrec::kReferenceElement] = el("B");
  struct Case {
    bool cell_end;
    const char* tag;
  };
  for (const Case& k : {Case{false, "DCHAPT"}, Case{true, "DCHCPT"}}) {
    const i64 lap = k.cell_end ? bcc_ : fcc_;
    iw()[lap + phrec::kType] = phrec::kLamellar;
    if (k.cell_end) cell_end(); else outer(0);
    EXPECT_EQ(code(), 1234) << k.tag;
    EXPECT_EQ(std::string(trim_blanks(message())), "NO PHASE IN REGION");
    EXPECT_EQ(routine(), k.tag);
    EXPECT_EQ(n_, 0);
    iw()[lap + phrec::kType] = phrec::kMatrix;
    reserr();
  }
}

}  // namespace
}  // namespace vn::testing
