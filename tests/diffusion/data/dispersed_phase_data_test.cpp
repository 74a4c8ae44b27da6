// Volume fractions of a region's phases at its grid points: the matrix as
// one minus the dispersed phases, missing values, and the refusals of the
// store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/captured_workspace.hpp"
#include "diffusion/diffusion.hpp"

namespace vn::testing {
namespace {

constexpr i64 kOut = 3462;

class DispersedPhaseData : public CapturedDiffusionWorkspace<kOut, 5'000> {
 protected:
  // A phase record of phase iph and type `type` after `previous` (0: the
  // first), with a volume-fraction array of the given values (none when
  // empty).
  i64 phase(i64 previous, i64 iph, i64 type, const std::vector<double>& fractions) {
    i64 p = 0;
    dtake(p, phrec::kWords, iw);
    iw[p + phrec::kPhase] = iph;
    iw[p + phrec::kSet] = 1;
    iw[p + phrec::kType] = type;
    if (previous > 0) iw[previous + phrec::kNext] = p;
    if (!fractions.empty()) {
      i64 a = 0;
      dtake(a, static_cast<i64>(fractions.size()) + 1, iw);
      for (std::size_t k = 0; k < fractions.size(); ++k) storr(a + 1 + static_cast<i64>(k), iw, fractions[k]);
      iw[p + phrec::kVolumeFractions] = a;
    }
    return p;
  }
  // The message as set, trailing blanks cut.
  // An array record of reals.
  i64 reals(const std::vector<double>& v) {
    i64 a = 0;
    dtake(a, static_cast<i64>(v.size()) + 1, iw);
    for (std::size_t k = 0; k < v.size(); ++k) storr(a + 1 + static_cast<i64>(k), iw, v[k]);
    return a;
  }
  std::string message() const {
    const std::string& m = fel2.message;
    return m.substr(0, m.find_last_not_of(' ') + 1);
  }

};

TEST_F(DispersedPhaseData, TheMatrixTakesWhatTheDispersedPhasesLeave) {
  // The matrix's own array is never read for it.
  const i64 matrix = phase(0, 1, phrec::kMatrix, {0.9, 0.9, 0.9, 0.9});
  const i64 s1 = phase(matrix, 2, phrec::kSpheroid, {0.2, kMissingReal, 0.7, 0.1});
  phase(s1, 3, phrec::kLamellar, {0.3, 0.5, 0.6});
  struct Case {
    i64 iph, point;
    double expected;
  };
  const Case cases[] = {
      {1, 1, 0.5},  // 1 − 0.2 − 0.3
      {1, 2, 0.5},  // the missing value counts 0
      {1, 3, 0.0},  // dispersed fractions above 1: 0, never negative
      {1, 4, 0.9},  // a point beyond the lamellar array counts 0 there
      {2, 1, 0.2},
      {2, 2, 0.0},
      {3, 3, 0.6},
      {3, 4, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(dgvfop(c.iph, 1, c.point, matrix, iw), c.expected, 1e-15) << c.iph << " " << c.point;
  }
  EXPECT_EQ(fel1.code, 0) << message();
  // A region holding only its matrix.
  const i64 alone = phase(0, 1, phrec::kMatrix, {});
  EXPECT_EQ(dgvfop(1, 1, 2, alone, iw), 1.0);
}

TEST_F(DispersedPhaseData, LookupsAndStoresRefuseWhatTheyCannotFind) {
  const i64 matrix = phase(0, 1, phrec::kMatrix, {0.9, 0.9});
  const i64 s1 = phase(matrix, 2, phrec::kSpheroid, {0.2, 0.3});
  phase(s1, 3, phrec::kSpheroid, {});
  dsvfop(2, 1, 2, matrix, 0.25, iw);
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(dgvfop(2, 1, 2, matrix, iw), 0.25);
  EXPECT_NEAR(dgvfop(1, 1, 2, matrix, iw), 0.75, 1e-15);
  struct Case {
    i64 iph, point, first;
    const char* text;
  };
  const Case cases[] = {
      {1, 1, matrix, "PHASE NOT FOUND"},  // the matrix is never stored
      {4, 1, matrix, "PHASE NOT FOUND"},
      {3, 1, matrix, " PHASE HAS NO VOLUME FRACTION ARRAY"},
      {2, 3, matrix, " NO VOLUME FRACTION AT THIS POINT"},
      {2, 1, 0, "NO PHASES"},
  };
  for (const Case& c : cases) {
    dsvfop(c.iph, 1, c.point, c.first, 0.5, iw);
    EXPECT_EQ(fel1.code, 1234) << c.text;
    EXPECT_EQ(message(), c.text);
    EXPECT_EQ(trim_blanks(fel2.name), "DSVFOP");
    reserr();
  }
  EXPECT_EQ(dgvfop(2, 1, 1, matrix, iw), 0.2) << "nothing stored by a refusal";
  EXPECT_EQ(dgvfop(4, 1, 1, matrix, iw), 0.0);
  EXPECT_EQ(message(), "PHASE NOT FOUND");
  EXPECT_EQ(trim_blanks(fel2.name), "DGVFOP");
  reserr();
  EXPECT_EQ(dgvfop(1, 1, 1, 0, iw), 0.0);
  EXPECT_EQ(message(), "NO PHASES");
  EXPECT_NE(capture_->text().find("PHASE NOT FOUND"), std::string::npos) << "reported at once";
}

TEST_F(DispersedPhaseData, FractionsOnAMovedGridAreInterpolatedFromTheOldOne) {
  // The old region (number 1 of cell 1) at 10 um with points at 0, 1, 2
  // and 3 um: a matrix and a spheroid of fractions 0.1 .. 0.4. The new
  // grid's points lie at 0, 1.5, 5 and 6 um from the same position.
  i64 ts = 0, cell = 0, link = 0, def = 0;
  dtake(ts, tsrec::kWords, iw);
  dtake(cell, cellrec::kWords, iw);
  dtake(link, linkrec::kWords, iw);
  dtake(def, regrec::kWords, iw);
  iw[ts + tsrec::kFirstCell] = cell;
  iw[cell + cellrec::kNumber] = 1;
  iw[cell + cellrec::kFirstLink] = link;
  iw[link + linkrec::kRegion] = def;
  iw[link + linkrec::kBoundary] = 1;
  storr(link + linkrec::kPosition, iw, 10.0);
  iw[def + regrec::kPoints] = 4;
  iw[def + regrec::kGrid] = reals({0.0, 1.0, 2.0, 3.0});
  const i64 matrix = phase(0, 1, phrec::kMatrix, {});
  phase(matrix, 2, phrec::kSpheroid, {0.1, 0.2, 0.3, 0.4});
  iw[def + regrec::kFirstPhase] = matrix;
  i64 new_matrix = phase(0, 1, phrec::kMatrix, {});
  i64 new_spheroid = phase(new_matrix, 2, phrec::kSpheroid, {0.5, 0.6, 0.7, 0.8});
  const i64 grid = reals({0.0, 1.5, 5.0, 6.0});
  struct Case {
    i64 iph, point;
    double vlo, vhi, expected;
  };
  const Case cases[] = {
      {2, 1, 1.0, 0.0, 0.0},    // swept by the lower boundary
      {1, 1, 1.0, 0.0, 1.0},    // the matrix where its partners give 0
      {2, 1, 0.0, 0.0, 0.5},    // the new record's own value
      {1, 1, 0.0, 0.0, 0.5},
      {2, 2, 0.0, 0.0, 0.25},   // halfway between old points 2 and 3
      {2, 2, 1.0, 0.0, 0.25},
      {2, 3, 0.0, 0.0, 0.4},    // beyond the last old point
      {2, 3, 0.0, -1.0, 0.0},   // the last old point swept by the upper end
      {1, 3, 0.0, 0.0, 0.6},
      {2, 4, 0.0, -1.0, 0.0},
      {2, 4, 0.0, 0.0, 0.8},
  };
  for (const Case& c : cases) {
    i64 lnewp = c.iph == 1 ? new_matrix : new_spheroid;
    const i64 before = lnewp;
    EXPECT_NEAR(dgvfip(ts, 1, 1, c.iph, 1, c.point, 4, c.vlo, c.vhi, lnewp, 10.0, grid, iw), c.expected,
                1e-15)
        << c.iph << " " << c.point << " " << c.vlo << " " << c.vhi;
    EXPECT_EQ(lnewp, before);
  }
  EXPECT_EQ(fel1.code, 0) << message();
  i64 none = 0;
  EXPECT_EQ(dgvfip(ts, 1, 1, 2, 1, 2, 4, 0.0, 0.0, none, 10.0, grid, iw), 0.0);
  EXPECT_EQ(message(), "NO PHASES");
  reserr();
  EXPECT_EQ(dgvfip(ts, 1, 2, 2, 1, 2, 4, 0.0, 0.0, new_spheroid, 10.0, grid, iw), 0.0);
  EXPECT_EQ(message(), "PHASE NOT FOUND");
  reserr();
  // The site-fraction access refuses a region it cannot find, silently.
  std::vector<double> y(4), u(80);
  dgffts(ts, 1, 3, 2, 1, 1, y.data(), u.data(), iw, Ws(), Ws());
  EXPECT_EQ(fel1.code, 1234);
  EXPECT_EQ(message(), " PHASE NOT FOUND");
  EXPECT_EQ(trim_blanks(fel2.name), "DGFFTS");
  reserr();
  dsffts(ts, 1, 1, 2, 1, 5, y.data(), iw, Ws(), Ws());
  EXPECT_EQ(message(), " PHASE NOT FOUND") << "a point beyond the region";
  EXPECT_EQ(trim_blanks(fel2.name), "DGFFTS");
  reserr();
  EXPECT_EQ(capture_->text().find("DGFFTS"), std::string::npos) << "set silently";
}

TEST_F(DispersedPhaseData, NothingIsGivenUpWhileTheBoundariesRestOrMoveOut) {
  i64 main = 0, ts = 0, cell = 0, link = 0, last = 0, def = 0;
  dtake(main, mainrec::kWords, iw);
  iw[dws::kMainRecord] = main;
  double res = 5.0;
  dcatsp(1, 1, res, Ws(), Ws(), iw);
  EXPECT_EQ(res, 0.0);
  EXPECT_EQ(message(), " NO TIMESTEP");
  reserr();
  dtake(ts, tsrec::kWords, iw);
  dtake(cell, cellrec::kWords, iw);
  dtake(link, linkrec::kWords, iw);
  dtake(last, linkrec::kWords, iw);
  dtake(def, regrec::kWords, iw);
  iw[main + mainrec::kCurrentTimeStep] = ts;
  iw[main + mainrec::kPreviousTimeStep] = ts;
  iw[ts + tsrec::kFirstCell] = cell;
  iw[cell + cellrec::kFirstLink] = link;
  iw[link + linkrec::kNext] = last;
  iw[link + linkrec::kRegion] = def;
  storr(last + linkrec::kPosition, iw, 1e-5);
  for (const auto& [vlo, vhi] : {std::pair{0.0, 0.0}, std::pair{-1e-9, 1e-9}}) {
    storr(def + regrec::kLowerVelocity, iw, vlo);
    storr(def + regrec::kUpperVelocity, iw, vhi);
    res = 5.0;
    dcatsp(def, 1, res, Ws(), Ws(), iw);
    EXPECT_EQ(res, 0.0) << vlo;
    EXPECT_EQ(fel1.code, 0) << message();
  }
}

}  // namespace
}  // namespace vn::testing
