// LIST_EQUILIBRIUM of an aqueous solution at the `vn` prompt: water with
// 0.02 mol of NaCl per mole of H2O in the Debye-Hueckel form. The phase
// block lists its species with site fraction, molality, activity and
// log10 of the activity, then the solution's properties.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/console_host_fixture.hpp"
#include "common/test_helpers.hpp"
#include "support/text.hpp"

namespace vn::testing {
namespace {

constexpr double kWaterMoles = 55.508435;  // moles of water in a kilogram
constexpr double kRT = 8.31451 * 298.15;

double value_after(const std::string& out, const std::string& key) {
  const std::size_t at = out.find(key);
  if (at == std::string::npos) return NAN;
  return std::strtod(out.c_str() + at + key.size(), nullptr);
}
double field(const std::string& line, std::size_t from, std::size_t width) {
  return std::strtod(line.substr(from, width).c_str(), nullptr);
}

class AqueousListing : public ConsoleHost {
 protected:
  RunResult run(const std::string& tdb, const std::string& elements, const std::string& condition,
                const std::string& show) {
    return vn("GOTO_MODULE TDB\nSWITCH_DATABASE USER " + tdb + "\nDEFINE_ELEMENTS " + elements +
              "\nGET_DATA\nGOTO_MODULE ROVA3\n"
              "SET_CONDITION T=298.15 P=1E5 N(O)=1 N(H)=2 N(NA)=0.02 N(CL)=0.02" + condition +
              "\nCOMPUTE_EQUILIBRIUM\n" + show + "LIST_EQUILIBRIUM SCREEN VWCS\nEXIT\n");
  }
  // The lines of the listing from the species table's heading on.
  static std::vector<std::string> species_table(const std::string& out) {
    const std::vector<std::string> lines = lines_of(out);
    for (std::size_t k = 0; k < lines.size(); ++k) {
      if (lines[k].starts_with(" Constitution:")) return {lines.begin() + static_cast<std::ptrdiff_t>(k), lines.end()};
    }
    return {};
  }
};

TEST_F(AqueousListing, SpeciesMolalitiesActivitiesAndPh) {
  const RunResult r = run(std::string(VN_TEST_DATA_DIR) + "/sodium_chloride_water.tdb", "CL H NA O ZE VA",
                          " N(ZE)=0",
                          "SHOW_VALUE Y(AQUEOUS,*)\nSHOW_VALUE MU(H)\nSHOW_VALUE MU(O)\n"
                          "SHOW_VALUE MU(ZE)\nSHOW_VALUE MUR(ZE)\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(has(r.out, "ERROR")) << r.out;
  EXPECT_FALSE(has(r.out, "No aqueous electron?")) << r.out;
  const std::vector<std::string> t = species_table(r.out);
  ASSERT_GE(t.size(), 10u) << r.out;
  EXPECT_EQ(t[0], " Constitution:           SiteFraction    Molality      Activity    log10Act");
  const double yw = value_after(r.out, "Y(AQUEOUS,H2O)=");
  const double mu_h = value_after(r.out, "MU(H)=");
  const double mu_o = value_after(r.out, "MU(O)=");
  const double mu_ze = value_after(r.out, "MU(ZE)=");
  ASSERT_TRUE(yw > 0.9 && yw < 1.0) << r.out;
  // Molality-scale activities of the ions from the potentials of their
  // components (H+1 = H - ZE, OH-1 = O + H + ZE) over their end members'
  // G (0 and -157220 J/mol in the database); the potentials are shown to
  // eight digits, some 1 J, hence the tolerances.
  const double a_h = kWaterMoles * std::exp((mu_h - mu_ze) / kRT);
  const double a_oh = kWaterMoles * std::exp((mu_o + mu_h + mu_ze + 157220.0) / kRT);
  // Species in decreasing site fraction: the solvent, the salt's two ions,
  // the water's two. The two ions have the same fraction but for rounding,
  // which decides their order.
  const char* order[5] = {"H2O", "NA+1", "CL-1", "OH-1", "H+1"};
  const auto expected_name = [&](int k, const std::string& name) -> std::string {
    if (k == 0) return order[0];
    if (k <= 2) return name == "CL-1" || name == "NA+1" ? name : order[k];
    return name;
  };
  std::string salt_ions;
  double aw = 0.0;
  for (int k = 0; k < 5; ++k) {
    const std::string& l = t[static_cast<std::size_t>(k + 1)];
    SCOPED_TRACE(l);
    ASSERT_EQ(l.size(), 76u);
    const std::string name = std::string(trim_blanks(l.substr(1, 24)));
    const double y = field(l, 25, 12), m = field(l, 39, 12), a = field(l, 53, 12), lg = field(l, 66, 10);
    EXPECT_EQ(name, expected_name(k, name));
    if (k == 1 || k == 2) salt_ions += name;
    EXPECT_NEAR(y, value_after(r.out, "Y(AQUEOUS," + name + ")="), 1e-5 * y);
    EXPECT_NEAR(m, kWaterMoles * y / yw, 1e-5 * m);
    EXPECT_NEAR(lg, std::log10(a), 1e-4);
    if (name == "H2O") aw = a;
    if (name == "NA+1" || name == "CL-1") {
      EXPECT_NEAR(m, kWaterMoles * 0.02, 2e-5);
    }
    if (name == "H+1") {
      EXPECT_NEAR(a, a_h, 2e-3 * a_h);
    }
    if (name == "OH-1") {
      EXPECT_NEAR(a, a_oh, 2e-3 * a_oh);
    }
  }
  EXPECT_TRUE(salt_ions == "NA+1CL-1" || salt_ions == "CL-1NA+1") << salt_ions;
  // The solution's properties.
  ASSERT_TRUE(t[6].starts_with(" Solution Properties:   pH =")) << t[6];
  EXPECT_NEAR(field(t[6], 28, 9), -std::log10(a_h), 1e-3) << t[6];
  EXPECT_NEAR(field(t[6], 45, 10), value_after(r.out, "MUR(ZE)=") / 96485.309, 1e-3) << t[6];
  EXPECT_EQ(t[6].substr(55, 10), " V     I =") << t[6];
  // The ionic strength of a 1:1 salt is its molality; m* sums the solutes.
  EXPECT_NEAR(field(t[6], 65, 9), kWaterMoles * 0.02, 2e-4) << t[6];
  ASSERT_TRUE(t[7].starts_with("                        pe =")) << t[7];
  EXPECT_NEAR(field(t[7], 45, 10), value_after(r.out, "MUR(ZE)=") / 1000.0, 1e-3) << t[7];
  EXPECT_EQ(t[7].substr(55, 10), " kJ   m* =") << t[7];
  EXPECT_NEAR(field(t[7], 65, 9), 2.0 * kWaterMoles * 0.02, 2e-4) << t[7];
  ASSERT_TRUE(t[8].starts_with("                        Aw =")) << t[8];
  EXPECT_NEAR(field(t[8], 28, 9), aw, 1e-4) << t[8];
  EXPECT_EQ(t[8].substr(55, 10), "     pKw =") << t[8];
  EXPECT_NEAR(field(t[8], 65, 9), std::log10(aw) - std::log10(a_h) - std::log10(a_oh), 2e-3) << t[8];
  // No carbonate: At1 is the smallest fraction, At2 adds the hydroxide.
  EXPECT_EQ(t[9].substr(0, 39), "                        At1= 1.0000E-12") << t[9];
  EXPECT_TRUE(t[9].ends_with(" (equiv_mol/kg_H2O)")) << t[9];
}

// Without the electron as an element the ions' activities are not
// defined: the warning, then the listing with what is defined.
TEST_F(AqueousListing, WithoutTheElectronTheListingGoesOn) {
  const RunResult r = run(console_root().string() + "/tests/rez/gibbs/debye_huckel_water.tdb",
                          "CL H NA O /- VA", "", "");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(r.out, "No aqueous electron?")) << r.out;
  const std::vector<std::string> t = species_table(r.out);
  ASSERT_GE(t.size(), 10u) << r.out;
  EXPECT_TRUE(t[1].starts_with(" H2O  ")) << t[1];
  EXPECT_TRUE(t[6].starts_with(" Solution Properties:   pH =      N/A")) << t[6];
  EXPECT_NEAR(field(t[6], 65, 9), kWaterMoles * 0.02, 2e-4) << t[6];
}

}  // namespace
}  // namespace vn::testing
