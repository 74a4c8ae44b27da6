// Scheil solidification step by step on Cu-Ni and its refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "zuvo/stepmap/stepmap_fixture.hpp"

namespace vn {

// While set, the components and amounts that a host hands over through
// getnel (the library's own hook hands over none).
std::vector<std::pair<std::string, double>>* host_components = nullptr;

void getnel(std::span<std::string> names, std::span<double> amounts, i64& count, i64& /*unused*/,
            std::string_view /*type*/, Ws /*store*/, Ws /*rova3*/, Ws /*rez*/) {
  if (host_components == nullptr) return;
  count = static_cast<i64>(host_components->size());
  for (std::size_t k = 0; k < host_components->size() && k < names.size() && k < amounts.size(); ++k) {
    names[k] = (*host_components)[k].first;
    amounts[k] = (*host_components)[k].second;
  }
}

}  // namespace vn

namespace vn::testing {
namespace {

class MixedScheil : public StepMapTest {
 protected:
  void SetUp() override {
    StepMapTest::SetUp();
    istfil.in_use = 0;
  }

  void cu_ni_liquid() {
    binary("cuni_nims.tdb", "CU NI", "NI", 0.5, 1700);
    set_axis(1, condition_record(1), 1000, 1800, 10, 1700, 1);
  }

  i64 run(std::vector<std::string> fast = {}, i64 store_words = 4000000) {
    store_ws_ = new_store(store_words);
    i64 istep = -1;
    i64 nph = 0;
    std::vector<std::string> names(kMixedScheilMaxEquilibria);
    qbscq1(istep, static_cast<i64>(fast.size()), fast.data(), 0, nph, names.data(), store_ws_, z, w);
    return istep;
  }

  // (T, NP(LIQUID), NP(FCC_A1), x(FCC_A1,NI)) of every stored point in
  // store order.
  struct Point {
    double t, liquid, fcc, x_fcc;
  };
  std::vector<Point> points() {
    std::vector<Point> all;
    Ws s = store_ws_;
    for (i64 r = s[storeh::kFirstRegion]; r > 0; r = rword(s, r, region::kNext)) {
      for (i64 p = rword(s, r, region::kFirstPoint); p > 0 && rword(s, r, region::kPointCount) > 0;
           p = rword(s, p, stored::kNext)) {
        qsload(p, s, z, w);
        EXPECT_EQ(code(), 0) << message();
        all.push_back({value("T"), value("NP(LIQUID)"), value("NP(FCC_A1)"), value("X(FCC_A1,NI)")});
      }
    }
    return all;
  }

  Ws store_ws_;
};

// The liquidus of X(NI) = 0.5 at 1584.987 K with the first solid at x(NI)
// 0.6351 (two independent programs); the liquid only shrinks and is used
// up well above the melting point of pure Cu (1357.77 K).
TEST_F(MixedScheil, CuNiSolidifiesInTheScheilManner) {
  cu_ni_liquid();
  UnitCapture out(output_unit());
  EXPECT_EQ(run(), 0);  // the liquid is used up
  ASSERT_EQ(code(), 0) << message() << out.text().substr(0, 3000);
  EXPECT_EQ(qdtyp.kind, -100);
  const auto all = points();
  ASSERT_GT(all.size(), 10u);
  EXPECT_NEAR(all.front().t, 1701.0, 1e-9);
  std::size_t first_solid = 0;
  while (first_solid < all.size() && !(all[first_solid].fcc > 0.0)) ++first_solid;
  ASSERT_LT(first_solid, all.size());
  EXPECT_LT(all[first_solid].t, 1584.987);
  EXPECT_GT(all[first_solid].t, 1584.987 - 1.0);
  EXPECT_NEAR(all[first_solid].x_fcc, 0.635, 0.005);
  for (std::size_t k = 1; k < all.size(); ++k) {
    EXPECT_LE(all[k].liquid, all[k - 1].liquid + 1e-9) << all[k].t;
  }
  // The run ends when less than 0.01 mol of liquid is left: the last line
  // of amounts (T, liquid, solid, heat) shows it.
  const std::string text = out.text();
  const std::size_t last = text.rfind('\n', text.size() - 2);
  std::istringstream line(text.substr(last + 1));
  double t = 0.0, liquid = 0.0, solid = 0.0;
  line >> t >> liquid >> solid;
  EXPECT_LT(liquid, 0.01) << text.substr(last + 1);
  EXPECT_GT(t, 1357.0);
  EXPECT_NEAR(liquid + solid, 1.0, 1e-6);
}

// A step that solidifies more than 2 % of the liquid is taken again with
// half the increment (1, 0.5, 0.25, 0.125, 0.0625: the halving stops once
// the increment is 0.1 or below): every temperature step is one of these,
// and a step kept with an increment above 0.1 solidified at most 2 %.
TEST_F(MixedScheil, LargeSolidificationStepsAreRetakenWithHalfTheIncrement) {
  cu_ni_liquid();
  UnitCapture out(output_unit());
  run();
  ASSERT_EQ(code(), 0) << message();
  const auto all = points();
  const std::vector<double> increments = {1.0, 0.5, 0.25, 0.125, 0.0625};
  std::vector<int> used(increments.size(), 0);
  for (std::size_t k = 1; k < all.size(); ++k) {
    const double dt = all[k - 1].t - all[k].t;
    if (dt < 1e-9) continue;  // a point stored again at a line start
    std::size_t i = 0;
    while (i < increments.size() && std::fabs(dt - increments[i]) > 1e-6) ++i;
    ASSERT_LT(i, increments.size()) << "step of " << dt << " K at " << all[k].t;
    ++used[i];
    if (dt > 0.1) {
      EXPECT_LE(1.0 - all[k].liquid / all[k - 1].liquid, 0.02 + 1e-6) << all[k].t;
    }
  }
  EXPECT_GT(used[0], 0);
  EXPECT_GT(used[1], 0);
  EXPECT_GT(used[2], 0);
}

// A run that fails on the way (here a store that fills up without a store
// file) reports the error and leaves it set for the caller.
TEST_F(MixedScheil, FailureOnTheWayStaysSet) {
  cu_ni_liquid();
  UnitCapture out(output_unit());
  run({}, 3000);
  EXPECT_EQ(code(), 1600) << message();
  EXPECT_NE(out.text().find(" *** Error  1600"), std::string::npos) << out.text().substr(0, 2000);
  EXPECT_GT(get_no_of_equilibria_in_iwsw(store_ws_), 0);
  reserr();
}

// More components than the run's tables hold (31 elements): an error
// before anything is computed.
TEST_F(MixedScheil, MoreThanThirtyComponentsAreRefused) {
  std::string elements;
  std::string text = " TYPE_DEFINITION % SEQ * !\n ELEMENT VA VACUUM 0 0 0 !\n";
  std::string constituents;
  for (int k = 0; k < 31; ++k) {
    // Two different letters: a doubled one is no element name.
    const char first = static_cast<char>('A' + k / 25);
    const char second = static_cast<char>('A' + k % 25 + (k % 25 >= k / 25 ? 1 : 0));
    const std::string name = {first, second};
    text += " ELEMENT " + name + " SOLID 10 0 0 !\n";
    elements += name + " ";
    constituents += (k == 0 ? "" : ",") + name + (k % 10 == 9 ? "\n" : "");
  }
  text += " PHASE LIQUID % 1 1 !\n CONSTITUENT LIQUID :" + constituents + ": !\n ENDOFFILE !\n";
  system(text, elements);
  conditions(1700, 101325, 1);
  set_axis(1, condition_record(1), 1000, 1800, 10, 1700, 1);
  run();
  EXPECT_EQ(code(), 1598) << message();
  EXPECT_EQ(message(), "Too many components");
  EXPECT_EQ(routine(), "QBSCQ1");
  reserr();
  EXPECT_EQ(get_no_of_equilibria_in_iwsw(store_ws_), 0);
}

// A host's component list is checked before any name goes into a
// condition: a name that is not one item, or not a component, or more
// components than the tables hold, is refused and the conditions stay.
TEST_F(MixedScheil, HostComponentListsAreChecked) {
  using List = std::vector<std::pair<std::string, double>>;
  struct Case {
    const char* what;
    List components;
    const char* message;
  };
  List many;
  for (int k = 0; k < 31; ++k) many.emplace_back(k % 2 == 0 ? "CU" : "NI", 0.01);
  const std::vector<Case> cases = {
      {"a further command", {{"CU;SAVE X", 0.5}, {"NI", 0.5}}, "Illegal component name"},
      {"a comment mark", {{"CU!", 0.5}, {"NI", 0.5}}, "Illegal component name"},
      {"a shell escape", {{"@CU", 0.5}, {"NI", 0.5}}, "Illegal component name"},
      {"too many", many, "Too many components"},
  };
  for (const Case& c : cases) {
    cu_ni_liquid();
    List list = c.components;
    host_components = &list;
    run();
    host_components = nullptr;
    EXPECT_EQ(code(), 1598) << c.what;
    EXPECT_EQ(message(), c.message) << c.what;
    reserr();
    // X(NI) = 0.5 is still a condition: nothing was set.
    EXPECT_NEAR(value("X(NI)"), 0.5, 1e-9) << c.what;
    EXPECT_EQ(get_no_of_equilibria_in_iwsw(store_ws_), 0) << c.what;
  }
  // A name that is no component of the system.
  cu_ni_liquid();
  List unknown = {{"FE", 0.5}, {"NI", 0.5}};
  host_components = &unknown;
  run();
  host_components = nullptr;
  EXPECT_NE(code(), 0);
  reserr();
}

TEST_F(MixedScheil, Refusals) {
  struct Case {
    const char* what;
    std::vector<std::string> fast;
    i64 code;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"six fast components", {"CU", "NI", "CU", "NI", "CU", "NI"}, 1598, "Max 5 fast-diffusing components"},
      {"no amount condition", {"CU"}, 1690, "No condition on amount of fast-diffusing component"},
      {"a name that is no component", {"C;SAVE"}, 1598, "Illegal component name"},
  };
  for (const Case& c : cases) {
    cu_ni_liquid();
    run(c.fast);
    EXPECT_EQ(code(), c.code) << c.what;
    EXPECT_EQ(message(), c.message) << c.what;
    EXPECT_EQ(routine(), "QBSCQ1") << c.what;
    reserr();
  }
  // A fast component whose only amount condition, W(NI), is inactive.
  cu_ni_liquid();
  rova3("SET_CONDITION X(NI)=NONE");
  rova3("SET_CONDITION W(NI)=0.5");
  ASSERT_EQ(code(), 0) << message();
  for (i64 c = z[eq() + eqw::kConditions]; c > 0; c = z[c]) {
    if (std::llabs(z[c + cnw::kCode]) >= 100) z[c + cnw::kStatus] = 0;
  }
  run({"NI"});
  EXPECT_EQ(code(), 1690);
  EXPECT_EQ(message(), "No condition on amount of fast-diffusing component");
  reserr();
  // Two phases stable at the start.
  binary("cuni_nims.tdb", "CU NI", "NI", 0.5, 1560);
  set_axis(1, condition_record(1), 1000, 1800, 10, 1560, 1);
  run();
  EXPECT_EQ(message(), "More than one phase stable at start");
  reserr();
  // An axis on another variable.
  binary("cuni_nims.tdb", "CU NI", "NI", 0.5, 1700);
  i64 lc = 0;
  for (i64 c = z[eq() + eqw::kConditions]; c > 0; c = z[c]) {
    if (std::llabs(z[c + cnw::kCode]) >= 100 && z[c + cnw::kStatus] == 1) lc = c;
  }
  set_axis(1, lc, 0, 1, 0.1, 0.5, 1);
  run();
  EXPECT_EQ(code(), 1693);
  EXPECT_EQ(message(), "Axis variable must be T");
  reserr();
}

}  // namespace
}  // namespace vn::testing
