// The equilibrium listing on computed equilibria: Cu-Ni of the shared
// database (one FCC_A1 phase) and the two-phase lens.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "zuvo/equilibrium_fixture.hpp"

namespace vn::testing {
namespace {

// The listing of the current equilibrium with the answers given, as
// written on the screen.
std::string listing(const std::string& answers, Ws z, Ws w) {
  UnitCapture out(6);
  std::string line = answers;
  i64 pos = 0;
  qresls(line, pos, z, w);
  return out.text();
}

double number(const std::string& line, std::size_t from, std::size_t width) {
  return std::atof(line.substr(from, width).c_str());
}

// Molar masses of the database.
constexpr double kCu = 63.546;
constexpr double kNi = 58.69;

class CopperNickelListing : public CopperNickel {
 protected:
  void SetUp() override {
    CopperNickel::SetUp();
    set_output_unit(6);
  }
  std::string list(const std::string& answers) { return listing(answers, z, w); }
};

TEST_F(CopperNickelListing, StableFccPhaseWithMassFractions) {
  ASSERT_EQ(compute(), 0) << message();
  const std::vector<std::string> lines = lines_of(list("SCREEN VWCS"));
  ASSERT_EQ(lines.size(), 17u);
  EXPECT_TRUE(lines[0].starts_with(" Output from ROVA-3, equilibrium =     1, label A0  , database: "));
  EXPECT_EQ(lines[2], " Conditions:");
  // A labelled equilibrium shows its label, packed in its first phase
  // record.
  storc(4, z.at(equilibrium_label_word(iqpreq(z), z)), "B7  ");
  EXPECT_TRUE(list("SCREEN VWCS").starts_with(" Output from ROVA-3, equilibrium =     1, label B7  , database: "));
  EXPECT_EQ(lines[3], " T=1000, P=101325, N=1, X(NI)=0.5");
  EXPECT_EQ(lines[4], " DEGREES OF FREEDOM 0");
  EXPECT_EQ(lines[6], " Temperature   1000.00 K (   726.85 C),  Pressure  1.013250E+05");
  const double mass = 0.5 * kCu + 0.5 * kNi;
  EXPECT_EQ(lines[7], " Number of moles of components  1.00000E+00,  Mass in grams  6.11180E+01");
  EXPECT_NEAR(number(lines[7], 61, 12), mass, 1e-4);
  ASSERT_TRUE(lines[8].starts_with(" Total Gibbs energy "));
  EXPECT_NEAR(number(lines[8], 20, 12), kGm, 0.5);
  EXPECT_EQ(lines[10], " Component               Moles       W-Fraction  Activity   Potential  Ref.stat");
  const double rt = R * 1000.0;
  double g = 0.0;
  for (const auto& [k, name, molar] : {std::tuple{11, "CU", kCu}, std::tuple{12, "NI", kNi}}) {
    const std::string& l = lines[static_cast<std::size_t>(k)];
    ASSERT_EQ(l.size(), 74u) << l;
    EXPECT_EQ(l.substr(0, 23), concat({" ", fixed_width(name, 22)}));
    EXPECT_NEAR(number(l, 23, 12), 0.5, 1e-9) << l;
    EXPECT_NEAR(number(l, 35, 12), 0.5 * molar / mass, 1e-4) << l;
    const double mu = number(l, 58, 12);
    EXPECT_NEAR(number(l, 47, 11), std::exp(mu / rt), 1e-3 * std::exp(mu / rt)) << l;
    EXPECT_EQ(l.substr(70), " SER");
    g += 0.5 * mu;
  }
  EXPECT_NEAR(g, kGm, 10.0);
  // LIQUID is not stable: only the FCC_A1 block.
  EXPECT_EQ(lines[14], " FCC_A1                      Status ENTERED     Driving force  0.0000E+00");
  EXPECT_EQ(lines[15], " Moles 1.0000E+00, Mass 6.1118E+01, Volume fraction 0.0000E+00  Mass fractions:");
  EXPECT_EQ(lines[16], " CU  5.19863E-01  NI  4.80137E-01 ");
  EXPECT_NEAR(0.5 * kCu / mass, 0.519863, 1e-6);
}

TEST_F(CopperNickelListing, OptionLettersChangeOnlyTheirOwnPair) {
  ASSERT_EQ(compute(), 0) << message();
  const std::string first = list("SCREEN AXNP");
  EXPECT_TRUE(has(first, "Moles       M-Fraction"));
  EXPECT_EQ(count_of(first, "Mole fractions:"), 2u);
  EXPECT_EQ(count_of(first, " Constitution:"), 2u);
  // "W" after "X": mass fractions, and the other three letters stay.
  const std::string second = list("SCREEN W");
  EXPECT_TRUE(has(second, "Moles       W-Fraction"));
  EXPECT_EQ(count_of(second, "Mass fractions:"), 2u);
  EXPECT_EQ(count_of(second, " Constitution:"), 2u);
  // The phase list's order: LIQUID, unstable, before FCC_A1.
  EXPECT_LT(second.find(" LIQUID "), second.find(" FCC_A1 "));
  // The FCC_A1 constitution: two sublattices with their sites.
  EXPECT_TRUE(has(second, " Sublattice  1,  Number of sites  1.0000E+00\n CU  5.00000E-01  NI  5.00000E-01 \n"
                          " Sublattice  2,  Number of sites  1.0000E+00\n VA  1.00000E+00 \n"));
}

TEST_F(CopperNickelListing, NoEnergyLineWithoutMatter) {
  qphsts(phase_index("FCC_A1"), 1, 1, 0.0, z, w);
  const std::string out = list("SCREEN VWCP");
  EXPECT_TRUE(has(out, " Number of moles of components  0.00000E+00,")) << out;
  EXPECT_FALSE(has(out, "Total Gibbs energy"));
  EXPECT_TRUE(has(out, " Component "));
}

TEST_F(CopperNickelListing, ToAFileAndAFileThatCannotBeOpened) {
  ASSERT_EQ(compute(), 0) << message();
  char pattern[] = "/tmp/vn-listing-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::filesystem::path dir = pattern;
  EXPECT_EQ(list((dir / "result").string() + " VWCS"), "");
  EXPECT_EQ(code(), 0) << message();
  const std::string written = read_file(dir / "result.PLE");
  EXPECT_TRUE(written.starts_with(" Output from ROVA-3")) << written;
  EXPECT_TRUE(has(written, " CU  5.19863E-01  NI  4.80137E-01 \n"));
  // A folder that does not exist: the opening error, nothing written.
  EXPECT_EQ(list((dir / "missing" / "result").string() + " VWCS"), "");
  EXPECT_NE(code(), 0);
  EXPECT_EQ(routine(), "MLOPEN");
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
  std::filesystem::remove_all(dir);
}

TEST_F(Lens, PhasesByMassUnlessInListOrder) {
  ASSERT_EQ(compute(), 0) << message();
  set_output_unit(6);
  // The masses of the two phases of the tie-line (A 10 g/mol, B 20 g/mol).
  const auto [rt, xs, xl, ns] = tie_line();
  const double solid = ns * (10.0 * (1.0 - xs) + 20.0 * xs);
  const double liquid = (1.0 - ns) * (10.0 * (1.0 - xl) + 20.0 * xl);
  ASSERT_GT(solid, liquid);
  const std::string by_mass = listing("SCREEN VXCS", z, w);
  ASSERT_LT(by_mass.find(" SOLID "), by_mass.find(" LIQUID ")) << by_mass;
  const std::vector<std::string> lines = lines_of(by_mass);
  std::size_t at = 0;
  while (at < lines.size() && !lines[at].starts_with(" SOLID ")) ++at;
  ASSERT_LT(at + 2, lines.size());
  EXPECT_NEAR(number(lines[at + 1], 6, 11), ns, 1e-4);
  EXPECT_NEAR(number(lines[at + 1], 23, 11), solid, 1e-3 * solid);
  // Mole fractions largest first.
  EXPECT_EQ(lines[at + 2].substr(0, 4), " A  ");
  EXPECT_NEAR(number(lines[at + 2], 4, 12), 1.0 - xs, 1e-5);
  EXPECT_EQ(lines[at + 2].substr(16, 4), " B  ");
  EXPECT_NEAR(number(lines[at + 2], 20, 12), xs, 1e-5);
  // "A": the phase list, LIQUID first.
  const std::string in_order = listing("SCREEN AXCS", z, w);
  EXPECT_LT(in_order.find(" LIQUID "), in_order.find(" SOLID "));
}

}  // namespace
}  // namespace vn::testing
