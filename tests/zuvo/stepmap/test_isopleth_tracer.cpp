// The isopleth of Cr-Ti-V at X(V) = 0.1 traced by the isopleth tracer and
// read back from the store file: every line a zero-phase-fraction line,
// the liquid boundary checked by an independent calculation; the calling
// protocol of the tracer and its node, limit and amount services.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "zuvo/stepmap/map_fixture.hpp"

namespace vn::testing {
namespace {

// A stored point: the names of its phases held at zero (with their
// amounts), of its stable phases, and its T and X(TI).
struct ZpfPoint {
  std::vector<std::string> zero;
  std::vector<double> zero_amounts;
  std::vector<std::string> stable;
  double t = 0.0;
  double xti = 0.0;
};
using ZpfLine = std::vector<ZpfPoint>;

class IsoplethMap : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    tracer_probe().on = false;
    isopleth_tracer_state().reset();
  }

  // Cr-Ti-V at P = 101325, N = 1, X(V) = 0.1, from T = 2000, X(TI) = 0.3;
  // axes X(TI) 0..0.9 step 0.01 and T 1500..2300 step 10.
  void crtiv() {
    bare("crtiv_ghosh.tdb", "CR TI V");
    conditions(2000, 101325, 1);
    condition("X(V)", 0.1);
    axis_on(1, "X(TI)", 0.3, 0.0, 0.9, 0.01);
    axis_on(2, "T", 2000, 1500, 2300, 10);
  }

  std::string name_of(i64 loc) {
    std::string name;
    qphname(name, 0, loc, z, w);
    return std::string(trim_blanks(name));
  }

  ZpfPoint point() {
    ZpfPoint p;
    for (i64 loc = z[eq() + eqw::kPhases]; loc > 0; loc = z[loc]) {
      const i64 st = z[loc + zpw::kStatus];
      if (st == 3) {
        p.zero.push_back(name_of(loc));
        p.zero_amounts.push_back(loadr(loc + zpw::kAmount, z));
      } else if (st == 1) {
        p.stable.push_back(name_of(loc));
      }
    }
    p.t = value("T");
    p.xti = value("X(TI)");
    return p;
  }

  // The lines of every buffer of the store file, suspended ones left out.
  // With `check_liquid`, every point whose zero phase is LIQUID is
  // calculated again on its own: LIQUID fixed at zero amount, T free and
  // X(TI) at the point's value, from the point's phase set.
  std::vector<ZpfLine> stored_lines(bool check_liquid, int& checked) {
    std::vector<ZpfLine> lines;
    const i64 unit = istfil[2];
    std::vector<i64> words(400000, 0);
    Ws s(words.data());
    i64 mode = 0;
    for (int buffer = 0; buffer < 10000; ++buffer) {
      fsopen(unit, file_.string(), istfil[3]);
      i64 entry = 0;
      i64 flag = 0;
      fsread(unit, 3, mode, entry, flag, static_cast<i64>(words.size()), s);
      unit_close(unit);
      EXPECT_EQ(code(), 0) << message();
      if (mode < 0 || code() != 0) break;
      for (i64 r = s[storeh::kFirstRegion]; r > 0; r = rword(s, r, region::kNext)) {
        if (rword(s, r, region::kSuspended) == 1) continue;
        ZpfLine line;
        for (i64 p = rword(s, r, region::kFirstPoint); p > 0; p = rword(s, p, stored::kNext)) {
          qsload(p, s, z, w);
          EXPECT_EQ(code(), 0) << message();
          line.push_back(point());
          const ZpfPoint& pt = line.back();
          if (check_liquid && pt.zero.size() == 1 && pt.zero[0] == "LIQUID") {
            EXPECT_NEAR(liquid_boundary_t(pt.xti), pt.t, 0.01) << "X(TI) " << pt.xti;
            ++checked;
          }
        }
        if (!line.empty()) lines.push_back(line);
      }
    }
    return lines;
  }

  // T of the equilibrium with LIQUID fixed at zero amount, T free, X(TI)
  // = xti, X(V) = 0.1, from the phases and constitutions now loaded.
  double liquid_boundary_t(double xti) {
    remove_condition("T");
    condition("X(TI)", xti);
    condition("X(V)", 0.1);
    condition("P", 101325);
    condition("N", 1);
    const i64 liquid = phase_index("LIQUID");
    qphsts(liquid, 1, 2, 0.0, z, w);
    EXPECT_EQ(compute(), 0) << message();
    const double t = value("T");
    reserr();
    condition("T", t);
    return t;
  }
};

TEST_F(IsoplethMap, CrTiVLinesHoldOnePhaseAtZeroAndTheLiquidBoundaryIsExact) {
  crtiv();
  Ws s = new_store(200000);
  qormap(mapkod(), s, z, w);
  ASSERT_EQ(code(), 0) << message() << fresh();
  EXPECT_EQ(qdtyp[1], 1);
  EXPECT_EQ(map_[0], 0);
  const std::string out = fresh();
  EXPECT_NE(out.find("*** BUFFER SAVED ON FILE: "), std::string::npos) << out;

  int checked = 0;
  const std::vector<ZpfLine> lines = stored_lines(true, checked);
  int zpf_lines = 0;
  for (const ZpfLine& line : lines) {
    // A node's own line holds the node with two phases at zero; a traced
    // line holds exactly one at every point.
    if (std::all_of(line.begin(), line.end(), [](const ZpfPoint& p) { return p.zero.size() == 2; })) {
      continue;
    }
    ++zpf_lines;
    for (const ZpfPoint& p : line) {
      ASSERT_EQ(p.zero.size(), 1u) << p.t << " " << p.xti;
      EXPECT_EQ(p.zero_amounts[0], 0.0);
    }
  }
  EXPECT_GT(zpf_lines, 3);
  EXPECT_GT(checked, 10);
}

}  // namespace
}  // namespace vn::testing
