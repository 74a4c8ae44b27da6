// Status lists of phases, components and species of the current
// equilibrium.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "zuvo/equilibrium_fixture.hpp"

namespace vn::testing {
namespace {

// SOLID (A,B) with G = 0 and P01 .. P12, ideal (A,B) phases k * 1000 J
// above it (P05 and P06 both 5000 J), and a phase with a name of 22
// characters 20000 J above it; SOLID alone is stable at 1000 K, and the
// driving force of a phase k * 1000 J above it is -k * 1000 / RT.
class ManyPhases : public EquilibriumTest {
 protected:
  void SetUp() override {
    EquilibriumTest::SetUp();
    std::string phases = " PHASE SOLID % 1 1 !\n CONSTITUENT SOLID :A,B : !\n";
    const auto add = [&](const std::string& name, int energy) {
      phases += " PHASE " + name + " % 1 1 !\n CONSTITUENT " + name + " :A,B : !\n";
      for (const char* e : {"A", "B"}) {
        phases += " PARAMETER G(" + name + "," + e + ";0) 298.15 " + std::to_string(energy) +
                  "; 6000 N !\n";
      }
    };
    for (const char* e : {"A", "B"}) {
      phases += std::string(" PARAMETER G(SOLID,") + e + ";0) 298.15 0; 6000 N !\n";
    }
    for (int k = 1; k <= 12; ++k) {
      add(k < 10 ? "P0" + std::to_string(k) : "P" + std::to_string(k), k == 6 ? 5000 : 1000 * k);
    }
    add(kLong, 20000);
    load(binary_tdb(phases), "A B");
    conditions(1000, 1e5, 1);
    condition("X(B)", 0.4);
    start("SOLID", 1, 1.0, {0.6, 0.4});
    for (int k = 1; k <= 12; ++k) {
      start(k < 10 ? "P0" + std::to_string(k) : "P" + std::to_string(k), 0, 0.0, {0.6, 0.4});
    }
    start(kLong, 0, 0.0, {0.6, 0.4});
  }
  std::string phases(i64 kind) {
    UnitCapture out(6);
    native_qwpsts(kind, 6, z, w);
    return out.text();
  }
  // The status word and amount of the phase record as they are.
  void set_status(const std::string& name, i64 status, double amount = 0.0) {
    z[record(name) + zpw::kStatus] = status;
    storr(record(name) + zpw::kAmount, z, amount);
  }
  static constexpr const char* kLong = "A_PHASE_NAMED_22_CHARS";
};

double dgm(int energy) { return -energy / (R * 1000.0); }

TEST_F(ManyPhases, AllPhasesByDrivingForceThenTheRestByName) {
  ASSERT_EQ(compute(), 0) << message();
  set_status("P12", -3);
  const std::string listed = phases(0);
  EXPECT_EQ(phases(5), listed);
  const std::vector<std::string> lines = lines_of(listed);
  ASSERT_EQ(lines.size(), 17u) << listed;
  EXPECT_EQ(lines[0], " *** STATUS FOR ALL PHASES");
  EXPECT_EQ(lines[1], " PHASE                   STATUS    DRIVING FORCE   MOLES");
  // Ten detail lines with negative driving forces after the stable phase;
  // of P05 and P06 (equal) the later one in the phase list comes first.
  const std::vector<std::pair<std::string, int>> details = {
      {"SOLID", 0},    {"P01", 1000}, {"P02", 2000}, {"P03", 3000}, {"P04", 4000}, {"P06", 5000},
      {"P05", 5000}, {"P07", 7000}, {"P08", 8000}, {"P09", 9000}, {"P10", 10000}};
  for (std::size_t k = 0; k < details.size(); ++k) {
    const std::string& line = lines[k + 2];
    ASSERT_EQ(line.size(), 66u) << line;
    EXPECT_EQ(line.substr(0, 35), concat({" ", fixed_width(details[k].first, 24), "ENTERED   "})) << line;
    EXPECT_NEAR(std::atof(line.substr(35, 15).c_str()), dgm(details[k].second), 1e-6) << line;
    EXPECT_NEAR(std::atof(line.substr(51, 15).c_str()), k == 0 ? 1.0 : 0.0, 1e-6) << line;
  }
  EXPECT_EQ(lines[13].substr(0, 44), " ENTERED PHASES WITH DRIVING FORCE LESS THAN");
  EXPECT_EQ(lines[13].size(), 60u);
  EXPECT_NEAR(std::atof(lines[13].substr(44).c_str()), dgm(11000), 1e-6);
  EXPECT_EQ(lines[14], " P11 " + std::string(kLong) + " ");
  // A suspended phase is written by name only.
  EXPECT_EQ(lines[15], " SUSPENDED PHASES:");
  EXPECT_EQ(lines[16], " P12 ");
  EXPECT_EQ(listed.find("P12"), listed.rfind("P12"));
}

TEST_F(ManyPhases, ListsOfOneStatus) {
  set_status("P01", -1);
  set_status("P02", -2);
  set_status("P03", -3);
  set_status("P04", 2, 0.25);
  set_status("P05", 3, 0.5);
  // The longest name has 22 characters: three names of 23 to a row.
  const std::string entered = phases(2);
  const auto name = [](const std::string& n) { return concat({" ", fixed_width(n, 23)}); };
  // The long name, P06 .. P12 and SOLID in the order of the phase list,
  // filled down three columns of three.
  EXPECT_EQ(entered, " ENTERED PHASES\n" + name(kLong) + name("P08") + name("P11") + "\n" +
                         name("P06") + name("P09") + name("P12") + "\n" + name("P07") +
                         name("P10") + name("SOLID") + "\n");
  EXPECT_EQ(phases(1), " SUSPENDED PHASES\n" + name("P03") + "\n");
  // Dormant: status -1 only.
  EXPECT_EQ(phases(3), " DORMANT PHASES\n" + name("P01") + "\n");
  EXPECT_EQ(phases(4), " FIXED PHASES\n " + fixed_width("P04=.25", 22) + " " +
                           fixed_width("P05=.5", 22) + "\n");
  EXPECT_EQ(phases(6), "");

  std::string text(40, '.');
  qzpsts(4, text, z, w);
  EXPECT_EQ(text, fixed_width("FIXED PHASES: P04=.25 P05=.5", 40));
  // Status 3 is left out of the caption form, which is cut at its size.
  std::string caption(20, '.');
  qzqsts(4, caption, z, w);
  EXPECT_EQ(caption, "FIXED PHASES: P04=.2");
  EXPECT_EQ(code(), 0);
}

TEST_F(ManyPhases, FixedPhaseNameTooLongForItsAmount) {
  set_status(kLong, 2, 1.0);
  std::string text(60, '.');
  qzpsts(4, text, z, w);
  EXPECT_EQ(code(), 1268);
  EXPECT_EQ(routine(), "WRINUM");
  EXPECT_EQ(text, std::string(60, '.'));
  reserr();
  // The heading is written before the items.
  EXPECT_EQ(phases(4), " FIXED PHASES\n");
  EXPECT_EQ(code(), 1268);
}

TEST_F(ManyPhases, NothingFixedLeavesTheTextAndWritesNothing) {
  std::string text(30, '.');
  qzpsts(4, text, z, w);
  qzpsts(2, text, z, w);
  EXPECT_EQ(text, std::string(30, '.'));
  EXPECT_EQ(phases(4), "");
  EXPECT_EQ(code(), 0);
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

TEST_F(EquilibriumTest, EveryFixedPhaseKeepsItsOwnAmount) {
  // More fixed phases than the forty whose amounts a fixed table would
  // hold: each is listed with its own amount.
  constexpr int kPhases = 45;
  std::string phases;
  const auto name = [](int k) { return concat({"F", std::to_string(100 + k).substr(1)}); };
  for (int k = 1; k <= kPhases; ++k) {
    phases += " PHASE " + name(k) + " % 1 1 !\n CONSTITUENT " + name(k) + " :A,B : !\n";
  }
  load(binary_tdb(phases), "A B");
  for (int k = 1; k <= kPhases; ++k) start(name(k), 2, k / 100.0, {0.5, 0.5});
  std::string text(1000, ' ');
  qzpsts(4, text, z, w);
  ASSERT_EQ(code(), 0) << message();
  ASSERT_TRUE(text.starts_with("FIXED PHASES: "));
  std::istringstream items(text.substr(14));
  int k = 0;
  for (std::string item; items >> item;) {
    ++k;
    ASSERT_EQ(item.substr(0, 4), name(k) + "=") << item;
    EXPECT_DOUBLE_EQ(std::atof(item.substr(4).c_str()), k / 100.0) << item;
  }
  EXPECT_EQ(k, kPhases);
}

}  // namespace
}  // namespace vn::testing
