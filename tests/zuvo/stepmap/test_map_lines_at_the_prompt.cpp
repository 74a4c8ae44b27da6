// MAP of the public binaries at the `vn` prompt, its lines read back as a
// user reads them, with TABULATE (one " Phase Region for:" block per stored
// line that is not suspended): each line of the diagram is stored once (no
// two lines share a tie-line, and each phase set has the lines its diagram
// has, no more and no fewer), and the invariants and tie-lines of
// independent references are among them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/console_host_fixture.hpp"
#include "common/test_helpers.hpp"

namespace vn::testing {
namespace {

using MapLinesAtThePrompt = ConsoleHost;

struct Row {
  double t = 0.0;
  std::vector<double> x;  // the table's mole-fraction columns
};
struct Region {
  std::vector<std::string> phases;  // as the heading names them
  std::vector<Row> rows;
};

std::vector<Region> regions_of(const std::string& table, std::size_t columns) {
  std::vector<Region> found;
  bool names = false;
  for (const std::string& line : lines_of(table)) {
    if (line == " Phase Region for:") {
      found.emplace_back();
      names = true;
    } else if (found.empty()) {
      continue;
    } else if (names && line.rfind("     ", 0) == 0) {
      found.back().phases.push_back(line.substr(5, line.find_last_not_of(' ') - 4));
    } else if (line.rfind(" col-", 0) == 0) {
      names = false;
    } else if (!names) {
      std::istringstream in(line);
      Row row;
      double v = 0.0;
      if (!(in >> row.t)) continue;
      while (in >> v) row.x.push_back(v);
      if (row.x.size() == columns) found.back().rows.push_back(row);
    }
  }
  return found;
}

// The phase without its composition-set suffix.
std::string base_name(const std::string& name) { return name.substr(0, name.find('#')); }

// The phases of a region with the composition sets left out, in order: a
// line is the same whichever set of a phase holds which side of it.
std::string phase_set(const Region& r) {
  std::vector<std::string> names;
  for (const std::string& n : r.phases) names.push_back(base_name(n));
  std::sort(names.begin(), names.end());
  std::string key;
  for (const std::string& n : names) key += (key.empty() ? "" : " + ") + n;
  return key;
}

struct Case {
  const char* tdb;
  const char* elements;
  const char* start;  // conditions
  const char* axis1;
  const char* axis2;
  std::vector<std::string> columns;  // X(column, second element) in the table
  // Invariants: T and the mole fraction of each phase.
  std::vector<std::pair<double, std::map<std::string, double>>> nodes;
  // Tie-lines: two phases, T and their mole fractions.
  struct Tie {
    const char* a;
    const char* b;
    double t, xa, xb;
  };
  std::vector<Tie> ties;
  // Lines of each phase set (names without composition sets) that the
  // diagram has: a duplicate raises a count, a lost line lowers one.
  std::map<std::string, int> lines;
};

// The mole fractions of the region's phases at row r, sorted for each
// phase so that sets of one phase compare whichever holds which side.
std::map<std::string, std::vector<double>> sides(const Region& g, const Row& r, const Case& c) {
  std::map<std::string, std::vector<double>> out;
  for (const std::string& n : g.phases) {
    const auto at = std::find(c.columns.begin(), c.columns.end(), n);
    if (at == c.columns.end()) continue;
    out[base_name(n)].push_back(r.x[static_cast<std::size_t>(at - c.columns.begin())]);
  }
  for (auto& [name, v] : out) std::sort(v.begin(), v.end());
  return out;
}

// The row of region g at temperature t, interpolated between two rows
// around it; false when no two rows bracket t.
bool row_at(const Region& g, double t, std::size_t from, Row& out, std::size_t& at) {
  for (std::size_t k = std::max<std::size_t>(from, 1); k < g.rows.size(); ++k) {
    const Row& lo = g.rows[k - 1];
    const Row& hi = g.rows[k];
    if (lo.t == hi.t || (t - lo.t) * (t - hi.t) > 0.0) continue;
    const double f = (t - lo.t) / (hi.t - lo.t);
    out = Row{t, {}};
    for (std::size_t i = 0; i < lo.x.size(); ++i) out.x.push_back(lo.x[i] + f * (hi.x[i] - lo.x[i]));
    at = k;
    return true;
  }
  return false;
}

// Whether region b holds the tie-line that row p of region a holds.
bool holds_point(const Region& a, const Row& p, const Region& b, const Case& c) {
  const auto want = sides(a, p, c);
  Row mid;
  std::size_t k = 0;
  for (std::size_t from = 1; row_at(b, p.t, from, mid, k); from = k + 1) {
    const auto got = sides(b, mid, c);
    bool same = got.size() == want.size();
    for (const auto& [name, v] : want) {
      const auto it = got.find(name);
      if (it == got.end() || it->second.size() != v.size()) {
        same = false;
        continue;
      }
      for (std::size_t i = 0; i < v.size(); ++i) same = same && std::fabs(v[i] - it->second[i]) < 1e-3;
    }
    if (same) return true;
  }
  return false;
}

std::pair<double, double> t_range(const Region& r) {
  double lo = r.rows.front().t;
  double hi = lo;
  for (const Row& row : r.rows) {
    lo = std::min(lo, row.t);
    hi = std::max(hi, row.t);
  }
  return {lo, hi};
}

// References of two independent programs at P = 101325, N = 1 (the values
// the routine-level diagram tests use).
TEST_F(MapLinesAtThePrompt, EachLineIsStoredOnceAndTheReferencesAreAmongThem) {
  const Case cases[] = {
      {"cuni_nims.tdb", "CU NI", "T=1500 P=101325 N=1 X(NI)=0.3", "X(NI) 0 1 0.01", "T 500 2000 10",
       {"LIQUID", "FCC_A1#1", "FCC_A1#2"},
       {},
       {{"LIQUID", "FCC_A1", 1500, 0.270645, 0.398597}, {"FCC_A1", "FCC_A1", 500, 0.220289, 0.951845}},
       {{"FCC_A1 + LIQUID", 1}, {"FCC_A1 + FCC_A1", 1}}},
      {"pbsn.tdb", "PB SN", "T=500 P=101325 N=1 X(SN)=0.3", "X(SN) 0 1 0.01", "T 300 650 5",
       {"LIQUID", "FCC_A1", "BCT_A5"},
       {{454.5621, {{"LIQUID", 0.73733}, {"FCC_A1", 0.26321}, {"BCT_A5", 0.97552}}}},
       {{"FCC_A1", "LIQUID", 500, 0.206977, 0.558952}},
       {{"BCT_A5 + FCC_A1", 1}, {"BCT_A5 + LIQUID", 1}, {"FCC_A1 + LIQUID", 1}, {"BCT_A5 + FCC_A1 + LIQUID", 1}}},
      {"alzn_mey.tdb", "AL ZN", "T=700 P=101325 N=1 X(ZN)=0.3", "X(ZN) 0 1 0.01", "T 400 1000 5",
       {"LIQUID", "FCC_A1#1", "FCC_A1#2", "HCP_A3"},
       // The eutectic, and the monotectoid of the FCC_A1 miscibility gap.
       {{654.0085, {{"FCC_A1", 0.67311}, {"HCP_A3", 0.96910}, {"LIQUID", 0.88354}}}, {550.39, {}}},
       {{"FCC_A1", "HCP_A3", 500, 0.078166, 0.990902}},
       // FCC_A1 + HCP_A3 twice: the Al-rich FCC below the monotectoid, the
       // Zn-rich one between the monotectoid and the eutectic.
       {{"FCC_A1 + HCP_A3", 2},
        {"FCC_A1 + FCC_A1", 1},
        {"FCC_A1 + LIQUID", 1},
        {"HCP_A3 + LIQUID", 1},
        {"FCC_A1 + FCC_A1 + HCP_A3", 1},
        {"FCC_A1 + HCP_A3 + LIQUID", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tdb);
    const std::string second = std::string(c.elements).substr(std::string(c.elements).find(' ') + 1);
    std::string columns;
    for (const std::string& n : c.columns) columns += " X(" + n + "," + second + ")";
    const std::string table = (dir_ / "lines.txt").string();
    // A first TABULATE loads every stored point, which creates the
    // composition sets that the MAP made; the table of the lines can then
    // name them.
    const RunResult run = vn(std::string("GOTO_MODULE TDB\nSWITCH_DATABASE USER ") + VN_SHARED_TDB_DIR + "/" +
                             c.tdb + "\nDEFINE_ELEMENTS " + c.elements +
                             "\nGET_DATA\nGOTO_MODULE ROVA3\nSET_CONDITION " + c.start +
                             "\nSET_AXIS_VARIABLE 1 " + c.axis1 + "\nSET_AXIS_VARIABLE 2 " + c.axis2 +
                             "\nMAP\nENTER_SYMBOL TABLE SETS=T;\nTABULATE SETS " + (dir_ / "sets.txt").string() +
                             "\nENTER_SYMBOL TABLE LINES=T" + columns + ";\nTABULATE LINES " + table + "\nEXIT\n");
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<Region> regions = regions_of(read_file(table), c.columns.size());
    ASSERT_FALSE(regions.empty()) << run.out;

    // No two stored lines of one phase set share a tie-line away from
    // their ends (the two halves of a line traced from one start point
    // meet only there).
    std::map<std::string, int> count;
    for (const Region& r : regions) ++count[phase_set(r)];
    std::string counts;
    for (const auto& [set, n] : count) counts += set + ": " + std::to_string(n) + "\n";
    for (std::size_t i = 0; i < regions.size(); ++i) {
      for (std::size_t j = i + 1; j < regions.size(); ++j) {
        const Region& a = regions[i];
        const Region& b = regions[j];
        if (phase_set(a) != phase_set(b) || a.rows.empty() || b.rows.empty()) continue;
        const auto [alo, ahi] = t_range(a);
        const auto [blo, bhi] = t_range(b);
        const auto inside = [&](const Row& p) {
          return p.t > std::max(alo, blo) + 0.01 && p.t < std::min(ahi, bhi) - 0.01;
        };
        const auto shared =
            std::count_if(a.rows.begin(), a.rows.end(), [&](const Row& p) { return inside(p) && holds_point(a, p, b, c); }) +
            std::count_if(b.rows.begin(), b.rows.end(), [&](const Row& p) { return inside(p) && holds_point(b, p, a, c); });
        EXPECT_EQ(shared, 0) << phase_set(a) << " stored twice (regions " << i + 1 << " and " << j + 1 << ")\n"
                             << counts;
      }
    }

    // Stored lines per phase set. The two halves of a line traced both
    // ways from one start point begin at the same tie-line and count once.
    const auto same_start = [&](const Region& a, const Region& b) {
      if (a.rows.empty() || b.rows.empty() || std::fabs(a.rows.front().t - b.rows.front().t) > 1e-6) return false;
      const auto sa = sides(a, a.rows.front(), c);
      const auto sb = sides(b, b.rows.front(), c);
      if (sa.size() != sb.size()) return false;
      for (const auto& [name, v] : sa) {
        const auto it = sb.find(name);
        if (it == sb.end() || it->second.size() != v.size()) return false;
        for (std::size_t k = 0; k < v.size(); ++k) {
          if (std::fabs(v[k] - it->second[k]) > 1e-6) return false;
        }
      }
      return true;
    };
    std::map<std::string, int> lines;
    for (std::size_t i = 0; i < regions.size(); ++i) {
      bool half = false;
      for (std::size_t j = 0; j < i && !half; ++j) {
        half = phase_set(regions[i]) == phase_set(regions[j]) && same_start(regions[i], regions[j]);
      }
      if (!half) ++lines[phase_set(regions[i])];
    }
    EXPECT_EQ(lines, c.lines) << counts;

    for (const auto& [t, x] : c.nodes) {
      bool found = false;
      for (const Region& r : regions) {
        if (r.phases.size() != 3 || std::fabs(r.rows.front().t - t) > 0.01) continue;
        found = true;
        // A name stands for any set of its phase.
        const auto have = sides(r, r.rows.front(), c);
        for (const auto& [name, want] : x) {
          ASSERT_EQ(have.count(name), 1u) << name;
          const std::vector<double>& v = have.at(name);
          EXPECT_TRUE(std::any_of(v.begin(), v.end(), [&](double got) { return std::fabs(got - want) < 1e-4; }))
              << name << " at " << t;
        }
      }
      EXPECT_TRUE(found) << "no invariant at " << t << "\n" << counts;
    }
    if (c.nodes.empty()) {
      for (const Region& r : regions) EXPECT_LT(r.phases.size(), 3u) << phase_set(r);
    }

    for (const Case::Tie& tie : c.ties) {
      const std::string a = tie.a;
      const std::string b = tie.b;
      const std::string set = a < b ? a + " + " + b : b + " + " + a;
      bool found = false;
      for (const Region& r : regions) {
        Row mid;
        std::size_t k = 0;
        if (phase_set(r) != set || !row_at(r, tie.t, 1, mid, k)) continue;
        found = true;
        // Which set of a phase holds which side is not fixed: two sets of
        // one phase are taken in the order of their mole fractions.
        const auto x = sides(r, mid, c);
        const double xa = x.at(a).front();
        const double xb = a == b ? x.at(b).back() : x.at(b).front();
        EXPECT_NEAR(xa, tie.xa, 5e-4) << a << " at " << tie.t;
        EXPECT_NEAR(xb, tie.xb, 5e-4) << b << " at " << tie.t;
      }
      EXPECT_TRUE(found) << "no " << set << " tie-line at " << tie.t << "\n" << counts;
    }
  }
}

// A binary of two line compounds and a regular liquid, every Gibbs energy
// linear in T:
//   liquid  g = -10 T + R T (x ln x + (1-x) ln(1-x)) - 20000 x (1-x)
//   AB      (-30000 + 5 T) / 2 per mole of atoms at x = 1/2
//   AB2     (-42000 + 7.5 T) / 3 per mole of atoms at x = 2/3
// (x the mole fraction of B). Both compounds melt congruently and meet the
// liquid at one eutectic between them; no other phase exists, so liquid
// coexists with AB down to the axis end on the A side and with AB2 on the
// B side. The start points that the MAP makes fall in the field of the two
// compounds, where neither can change its composition.
constexpr const char* kLineCompounds =
    "ELEMENT VA VACUUM 0 0 0 !\n"
    "ELEMENT A  BLANK 10 0 0 !\n"
    "ELEMENT B  BLANK 10 0 0 !\n"
    "TYPE_DEFINITION % SEQ * !\n"
    "PHASE LIQUID % 1 1 !\n"
    "CONSTITUENT LIQUID : A,B : !\n"
    "PARAMETER G(LIQUID,A;0) 1 -10*T; 6000 N !\n"
    "PARAMETER G(LIQUID,B;0) 1 -10*T; 6000 N !\n"
    "PARAMETER G(LIQUID,A,B;0) 1 -20000; 6000 N !\n"
    "PHASE AB % 2 1 1 !\n"
    "CONSTITUENT AB : A : B : !\n"
    "PARAMETER G(AB,A:B;0) 1 -30000+5*T; 6000 N !\n"
    "PHASE AB2 % 2 1 2 !\n"
    "CONSTITUENT AB2 : A : B : !\n"
    "PARAMETER G(AB2,A:B;0) 1 -42000+7.5*T; 6000 N !\n";

constexpr double kGasConstant = 8.31451;

struct LineCompound {
  double x;           // mole fraction of B
  double a, b, atoms;  // G = a + b T per formula unit of `atoms` atoms
  double g(double t) const { return (a + b * t) / atoms; }
};
constexpr LineCompound kAB{0.5, -30000, 5, 2};
constexpr LineCompound kAB2{2.0 / 3.0, -42000, 7.5, 3};

double liquid_g(double x, double t) {
  return -10 * t + kGasConstant * t * (x * std::log(x) + (1 - x) * std::log(1 - x)) - 20000 * x * (1 - x);
}
double liquid_slope(double x, double t) {
  return kGasConstant * t * std::log(x / (1 - x)) - 20000 * (1 - 2 * x);
}

// The liquidus of compound c at liquid composition x: the temperature at
// which the liquid's tangent at x passes through the compound. The
// difference is linear in T, so two values of it give the root.
double liquidus(const LineCompound& c, double x) {
  const auto f = [&](double t) { return liquid_g(x, t) + liquid_slope(x, t) * (c.x - x) - c.g(t); };
  const double f0 = f(0.0);
  return -f0 / (f(1.0) - f0);
}

// The eutectic liquid between the compounds: where the two liquidus
// curves meet, by bisection on the liquid composition.
double eutectic_liquid() {
  double lo = kAB.x + 1e-9, hi = kAB2.x - 1e-9;
  const auto d = [](double x) { return liquidus(kAB, x) - liquidus(kAB2, x); };
  for (int k = 0; k < 200; ++k) {
    const double mid = 0.5 * (lo + hi);
    if ((d(mid) > 0) == (d(lo) > 0)) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return 0.5 * (lo + hi);
}

TEST_F(MapLinesAtThePrompt, LineCompoundsAndTheirLiquidAreTracedWhole) {
  const std::filesystem::path tdb = dir_ / "line_compounds.tdb";
  {
    std::ofstream out(tdb);
    out << kLineCompounds;
  }
  const std::string table = (dir_ / "lines.txt").string();
  const RunResult run = vn("GOTO_MODULE TDB\nSWITCH_DATABASE USER " + tdb.string() +
                           "\nDEFINE_ELEMENTS A B\nGET_DATA\nGOTO_MODULE ROVA3\n"
                           "SET_CONDITION P=101325 N=1 T=500 X(B)=0.6\n"
                           "SET_AXIS_VARIABLE 1 X(B) 0 1 0.01\nSET_AXIS_VARIABLE 2 T 300 2000 10\nMAP\n"
                           "ENTER_SYMBOL TABLE LINES=T X(LIQUID,B);\nTABULATE LINES " +
                           table + "\nEXIT\n");
  ASSERT_EQ(run.status, 0) << run.out;
  for (const char* bad : {"ERROR", "not suitable", "Failed to find start points"}) {
    EXPECT_FALSE(has(run.out, bad)) << bad << "\n" << run.out;
  }
  EXPECT_TRUE(has(run.out, "CPU time for mapping")) << run.out;

  const double xe = eutectic_liquid();
  const double te = liquidus(kAB, xe);
  const double melt_ab = liquidus(kAB, kAB.x);
  const double melt_ab2 = liquidus(kAB2, kAB2.x);
  // The order the diagram needs: the eutectic below both melting points.
  ASSERT_LT(te, melt_ab2);
  ASSERT_LT(melt_ab2, melt_ab);

  struct Side {
    const LineCompound& c;
    double highest = 0.0;       // T at the highest point of its liquidus
    double lowest_a = 1e9;      // lowest T with the liquid on the A side
    double lowest_b = 1e9;      // and on the B side of the compound
  };
  Side ab{kAB}, ab2{kAB2};
  double invariant_t = 0.0, invariant_x = 0.0, solid_lo = 1e9, solid_hi = 0.0;
  const std::vector<Region> regions = regions_of(read_file(table), 1);
  ASSERT_FALSE(regions.empty()) << run.out;
  for (const Region& r : regions) {
    const std::string set = phase_set(r);
    for (const Row& row : r.rows) {
      const double x = row.x[0];
      if (set == "AB + LIQUID" || set == "AB2 + LIQUID") {
        Side& side = set == "AB + LIQUID" ? ab : ab2;
        // Every traced point lies on the liquidus worked out from the
        // Gibbs energies (6 digits in the table).
        EXPECT_NEAR(row.t, liquidus(side.c, x), 0.02) << set << " at X(LIQUID,B) = " << x;
        side.highest = std::max(side.highest, row.t);
        double& lowest = x < side.c.x ? side.lowest_a : side.lowest_b;
        lowest = std::min(lowest, row.t);
      } else if (set == "AB + AB2 + LIQUID") {
        invariant_t = row.t;
        invariant_x = x;
      } else if (set == "AB + AB2") {
        solid_lo = std::min(solid_lo, row.t);
        solid_hi = std::max(solid_hi, row.t);
      } else {
        ADD_FAILURE() << "unexpected region " << set;
      }
    }
  }
  // The congruent melting points: each liquidus is traced over its top,
  // which lies just below the melting point at the compound's composition.
  for (const auto& [side, melt] : {std::pair{&ab, melt_ab}, std::pair{&ab2, melt_ab2}}) {
    EXPECT_LE(side->highest, melt + 0.01);
    EXPECT_GT(side->highest, melt - 0.5);
  }
  // The outer liquidus lines run to the axis end, the inner ones to the
  // eutectic.
  EXPECT_NEAR(ab.lowest_a, 300.0, 1e-3);
  EXPECT_NEAR(ab2.lowest_b, 300.0, 1e-3);
  EXPECT_NEAR(ab.lowest_b, te, 0.01);
  EXPECT_NEAR(ab2.lowest_a, te, 0.01);
  EXPECT_NEAR(invariant_t, te, 0.01);
  EXPECT_NEAR(invariant_x, xe, 1e-4);
  // The field of the two compounds from the eutectic down to the axis end.
  EXPECT_NEAR(solid_hi, te, 0.01);
  EXPECT_NEAR(solid_lo, 300.0, 1e-3);
}

}  // namespace
}  // namespace vn::testing
