// Binary phase diagrams traced by the tie-line tracer, read back from the
// store file and compared with independent reference values; the calling
// protocol of the tracer and its finish.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "zuvo/stepmap/map_fixture.hpp"

namespace vn::testing {
namespace {

// One stored point: its temperature and the X of the second element in
// each phase of its phase set ("NAME" or "NAME#2").
struct Point {
  double t = 0.0;
  std::map<std::string, double> x;
};
using Line = std::vector<Point>;

class TieLineMap : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    tracer_probe().on = false;
    tie_line_tracer_state().reset();
  }

  // The binary with conditions T, P, N and X(second) and the axes
  // X(second) 0..1 step 0.01 and T lo..hi step dt; start points from the
  // mesh of initial equilibria.
  void binary(const std::string& tdb, const std::string& elements, const std::string& x, double t,
              double x0, double lo, double hi, double dt) {
    bare(tdb, elements);
    second_ = elements.substr(elements.find(' ') + 1);
    conditions(t, 101325, 1);
    axis_on(1, x, x0, 0, 1, 0.01);
    axis_on(2, "T", t, lo, hi, dt);
  }

  void map() {
    Ws s = new_store(200000);
    qormap(mapkod(), s, z, w);
    ASSERT_EQ(code(), 0) << message() << fresh();
  }

  // The lines of every buffer of the store file, suspended ones left out.
  std::vector<Line> lines_from_file() {
    std::vector<Line> lines;
    const i64 unit = istfil[2];
    std::vector<i64> words(200000, 0);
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
        Line line;
        for (i64 p = rword(s, r, region::kFirstPoint); p > 0; p = rword(s, p, stored::kNext)) {
          qsload(p, s, z, w);
          EXPECT_EQ(code(), 0) << message();
          line.push_back(point());
        }
        if (!line.empty()) lines.push_back(line);
      }
    }
    return lines;
  }

  Point point() {
    Point pt;
    pt.t = value("T");
    for (i64 loc = z[eq() + eqw::kPhases]; loc > 0; loc = z[loc]) {
      const i64 status = z[loc + zpw::kStatus];
      if (status != 1 && status != 3) continue;
      std::string name;
      qphname(name, 0, loc, z, w);
      const std::string trimmed(trim_blanks(name));
      pt.x[trimmed.find("#1") == trimmed.size() - 2 ? trimmed.substr(0, trimmed.size() - 2) : trimmed] =
          value("X(" + trimmed + "," + second_ + ")");
    }
    return pt;
  }

  static bool holds(const Point& p, const std::vector<std::string>& phases) {
    if (p.x.size() != phases.size()) return false;
    return std::all_of(phases.begin(), phases.end(), [&](const std::string& n) { return p.x.count(n) == 1; });
  }

  // The points of three phases (nodes).
  static std::vector<Point> nodes(const std::vector<Line>& lines) {
    std::vector<Point> found;
    for (const Line& l : lines) {
      for (const Point& p : l) {
        if (p.x.size() == 3) found.push_back(p);
      }
    }
    return found;
  }

  // The tie-line of the two phases at temperature t, interpolated between
  // the two stored points of a line around it; false when none brackets t.
  static bool tie_line_at(const std::vector<Line>& lines, const std::string& a, const std::string& b,
                          double t, double& xa, double& xb) {
    for (const Line& l : lines) {
      for (std::size_t k = 1; k < l.size(); ++k) {
        const Point& p = l[k - 1];
        const Point& q = l[k];
        if (!holds(p, {a, b}) || !holds(q, {a, b})) continue;
        if ((p.t - t) * (q.t - t) > 0.0 || p.t == q.t) continue;
        const double f = (t - p.t) / (q.t - p.t);
        xa = p.x.at(a) + f * (q.x.at(a) - p.x.at(a));
        xb = p.x.at(b) + f * (q.x.at(b) - p.x.at(b));
        return true;
      }
    }
    return false;
  }

  std::string second_;
};

struct NodeCase {
  double t;
  std::map<std::string, double> x;
};
struct TieCase {
  const char* a;
  const char* b;
  double t, xa, xb;
};

void expect_node(const std::vector<Point>& found, const NodeCase& want) {
  ASSERT_FALSE(found.empty());
  for (const Point& p : found) {
    EXPECT_NEAR(p.t, want.t, 0.01);
    for (const auto& [name, x] : want.x) {
      ASSERT_EQ(p.x.count(name), 1u) << name;
      EXPECT_NEAR(p.x.at(name), x, 1e-4) << name;
    }
  }
}

// References of two independent programs at P = 101325, N = 1.
TEST_F(TieLineMap, BinaryDiagramsAgreeWithReferences) {
  struct Case {
    const char* tdb;
    const char* elements;
    const char* x;
    double lo, hi, dt;
    std::vector<NodeCase> nodes;
    std::vector<TieCase> ties;
  };
  const Case cases[] = {
      {"pbsn.tdb", "PB SN", "X(SN)", 300, 650, 5,
       {{454.5621, {{"LIQUID", 0.73733}, {"FCC_A1", 0.26321}, {"BCT_A5", 0.97552}}}},
       {{"FCC_A1", "LIQUID", 500, 0.206977, 0.558952}}},
      {"alzn_mey.tdb", "AL ZN", "X(ZN)", 400, 1000, 5,
       {{654.0085, {{"FCC_A1", 0.67311}, {"HCP_A3", 0.96910}, {"LIQUID", 0.88354}}}},
       {{"FCC_A1", "HCP_A3", 500, 0.078166, 0.990902}}},
      {"cuni_nims.tdb", "CU NI", "X(NI)", 500, 2000, 10, {},
       {{"LIQUID", "FCC_A1", 1500, 0.270645, 0.398597}, {"FCC_A1", "FCC_A1#2", 500, 0.220289, 0.951845}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tdb);
    binary(c.tdb, c.elements, c.x, 0.5 * (c.lo + c.hi), 0.3, c.lo, c.hi, c.dt);
    map();
    const std::string out = fresh();
    EXPECT_NE(out.find("*** BUFFER SAVED ON FILE: " + file_.string()), std::string::npos) << out;
    EXPECT_EQ(map_[0], 0);
    EXPECT_EQ(map_[2], 0);
    const std::vector<Line> lines = lines_from_file();
    const std::vector<Point> found = nodes(lines);
    if (c.nodes.empty()) {
      EXPECT_TRUE(found.empty());
    }
    for (const NodeCase& n : c.nodes) expect_node(found, n);
    for (const TieCase& t : c.ties) {
      double xa = 0.0;
      double xb = 0.0;
      ASSERT_TRUE(tie_line_at(lines, t.a, t.b, t.t, xa, xb)) << t.a << "+" << t.b;
      // Which of two sets of one phase is the first is not fixed.
      if (std::string(t.b).rfind(std::string(t.a) + "#", 0) == 0 && xa > xb) std::swap(xa, xb);
      EXPECT_NEAR(xa, t.xa, 5e-4) << t.a;
      EXPECT_NEAR(xb, t.xb, 5e-4) << t.b;
    }
    map_ = {};
    tie_line_tracer_state().reset();
  }
}

}  // namespace
}  // namespace vn::testing
