// The equilibrium console as the user of `vn` meets it: reached from SYS,
// its banner, its command list and the way back, and the first
// equilibrium computed from a public database.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/console_host_fixture.hpp"

namespace vn::testing {
namespace {

using Rova3Host = ConsoleHost;

TEST_F(Rova3Host, TheModuleIsReachedFromSysAndLeftByBack) {
  const RunResult run = vn("GOTO_MODULE ROVA3\nHELP *\nHELP REINIT\nBACK\nEXIT\n");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(has(run.out, "\n ZUVO version  3.32\nZUVO: ")) << run.out;
  for (const char* name : {"REINITIATE_MODULE", "COMPUTE_EQUILIBRIUM", "MACRO_FILE_OPEN",
                           "MAKE_COMPONENT_ENTERED", "SET_INTERACTIVE"}) {
    EXPECT_TRUE(has(run.out, name)) << name;
  }
  // Deprecated and hidden commands are not listed, nor the experiment
  // commands.
  for (const char* name : {"SPECIAL_OPTIONS", "RECOVER_START_VALUES", "SET_MINIMIZATION_OPTIONS",
                           "VODIZAZ", "PATCH", "MAKE_POP_FILE"}) {
    EXPECT_FALSE(has(run.out, name)) << name;
  }
  // The module's help file describes its commands.
  EXPECT_TRUE(has(run.out, " REINITIATE_MODULE throws the equilibria")) << run.out;
  // BACK returns to SYS, whose EXIT ends the session.
  EXPECT_TRUE(has(run.out, "ZUVO: SYS: ")) << run.out;
}

// The words of the first line of `out` that begins with `start` (after the
// position `from`), split at blanks.
std::vector<std::string> words_of_line(const std::string& out, const std::string& start,
                                       std::size_t from = 0) {
  const std::size_t at = out.find("\n" + start, from);
  if (at == std::string::npos) return {};
  const std::size_t end = out.find('\n', at + 1);
  std::istringstream line(out.substr(at + 1, end - at - 1));
  std::vector<std::string> words;
  for (std::string w; line >> w;) words.push_back(w);
  return words;
}

double number(const std::string& word) { return std::strtod(word.c_str(), nullptr); }

// Molar Gibbs energy (J/mol) of FCC_A1 of cuni_nims.tdb at x(NI) and t:
// the file's GHSERCU, GHSERNI, the Redlich-Kister terms and the magnetic
// term (p = 0.28; above the Curie temperature here).
double fcc_cuni(double xni, double t) {
  const double r = 8.31451;
  const double xcu = 1.0 - xni;
  const double lnt = std::log(t);
  const double gcu = -7770.458 + 130.485403 * t - 24.112392 * t * lnt - 0.00265684 * t * t +
                     1.29223e-07 * t * t * t + 52478 / t;
  const double gni = -5179.159 + 117.854 * t - 22.096 * t * lnt - 0.0048407 * t * t;
  const double p = 0.28;
  const double tc = xni * 633 + xcu * xni * (-935.5 - 594.9 * (xcu - xni));
  const double beta = xni * 0.52 + xcu * xni * (-0.7320 - 0.3170 * (xcu - xni));
  const double a = 518.0 / 1125.0 + 11692.0 / 15975.0 * (1.0 / p - 1.0);
  const double tau = t / tc;
  const double g_tau = -(std::pow(tau, -5) / 10 + std::pow(tau, -15) / 315 + std::pow(tau, -25) / 1500) / a;
  return xcu * gcu + xni * gni + r * t * (xcu * std::log(xcu) + xni * std::log(xni)) +
         xcu * xni * ((8047.72 + 3.42217 * t) + (-2041.30 + 0.99714 * t) * (xcu - xni)) +
         r * t * std::log(beta + 1.0) * g_tau;
}

// The main road at the prompt: a public database read in the TDB module,
// conditions set, the equilibrium computed, listed and its Gibbs energy
// shown. Cu-Ni at 1000 K and X(NI)=0.5 is one FCC_A1 solution; the listed
// values are worked out here from the database's parameters.
TEST_F(Rova3Host, AnEquilibriumIsComputedFromAPublicDatabase) {
  Options options;
  options.cwd = console_root();
  const RunResult run = vn(
      "GOTO_MODULE TDB\n"
      "SWITCH_DATABASE USER ../shared/data/tdb/cuni_nims.tdb\n"
      "DEFINE_ELEMENTS CU NI\n"
      "GET_DATA\n"
      "GOTO_MODULE ROVA3\n"
      "SET_CONDITION T=1000 P=101325 N=1 X(NI)=0.5\n"
      "COMPUTE_EQUILIBRIUM\n"
      "LIST_EQUILIBRIUM SCREEN VWCS\n"
      "SHOW_VALUE GM\n"
      "EXIT\n",
      options);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_FALSE(has(run.out, "LIQUID  ")) << run.out;
  const std::string& out = run.out;

  const double r = 8.31451;
  const double t = 1000.0;
  const double x = 0.5;
  const double h = 1e-5;
  const double gm = fcc_cuni(x, t);
  const double dgdx = (fcc_cuni(x + h, t) - fcc_cuni(x - h, t)) / (2 * h);
  const double mu_cu = gm - x * dgdx;
  const double mu_ni = gm + (1 - x) * dgdx;
  const double enthalpy = gm - t * (fcc_cuni(x, t + 1e-3) - fcc_cuni(x, t - 1e-3)) / 2e-3;
  const double mass_cu = 63.546;
  const double mass_ni = 58.69;
  const double mass = (1 - x) * mass_cu + x * mass_ni;
  const double w_cu = (1 - x) * mass_cu / mass;
  // The listing writes five significant digits (six in the mass fractions).
  auto near = [](const std::string& word, double value) {
    EXPECT_NEAR(number(word), value, 6e-5 * std::abs(value)) << word;
  };

  EXPECT_TRUE(has(out, "\n Conditions:\n T=1000, P=101325, N=1, X(NI)=0.5\n DEGREES OF FREEDOM 0\n"))
      << out;
  EXPECT_TRUE(has(out, "\n Temperature   1000.00 K (   726.85 C),  Pressure  1.013250E+05\n")) << out;
  const auto moles = words_of_line(out, " Number of moles of components");
  ASSERT_EQ(moles.size(), 10u) << out;
  near(moles[5], 1.0);
  near(moles[9], mass);
  const auto total = words_of_line(out, " Total Gibbs energy");
  ASSERT_EQ(total.size(), 8u) << out;
  near(total[3], gm);
  near(total[5], enthalpy);

  // Component lines: moles, mass fraction, activity, potential, reference.
  const std::size_t table = out.find("\n Component               Moles       W-Fraction  Activity   Potential  Ref.stat\n");
  ASSERT_NE(table, std::string::npos) << out;
  const auto cu = words_of_line(out, " CU ", table);
  const auto ni = words_of_line(out, " NI ", table);
  ASSERT_EQ(cu.size(), 6u) << out;
  ASSERT_EQ(ni.size(), 6u) << out;
  near(cu[1], 1 - x);
  near(cu[2], w_cu);
  near(cu[3], std::exp(mu_cu / (r * t)));
  near(cu[4], mu_cu);
  EXPECT_EQ(cu[5], "SER");
  near(ni[1], x);
  near(ni[2], 1 - w_cu);
  near(ni[3], std::exp(mu_ni / (r * t)));
  near(ni[4], mu_ni);
  EXPECT_EQ(ni[5], "SER");

  // The phase block: FCC_A1 stable with all of the system.
  const auto phase = words_of_line(out, " FCC_A1 ", table);
  ASSERT_EQ(phase.size(), 6u) << out;
  EXPECT_EQ(phase[2], "ENTERED");
  EXPECT_DOUBLE_EQ(number(phase[5]), 0.0);
  const std::size_t block = out.find("\n FCC_A1 ", table);
  const auto amounts = words_of_line(out, " Moles ", block);
  ASSERT_GE(amounts.size(), 4u) << out;
  near(amounts[1], 1.0);
  near(amounts[3], mass);
  const auto fractions = words_of_line(out, " CU  ", block);
  ASSERT_EQ(fractions.size(), 4u) << out;
  near(fractions[1], w_cu);
  EXPECT_EQ(fractions[2], "NI");
  near(fractions[3], 1 - w_cu);

  const std::size_t at = out.find(" GM=");
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_NEAR(std::strtod(out.c_str() + at + 4, nullptr), gm, 0.005) << out;
}

// A state the data do not reach is computed, but COMPUTE_EQUILIBRIUM and
// the listing say which phases' functions end before it (Cu-Ni: the data
// of Ni end at 3000 K in both phases, those of Cu at 3200 K), and a
// temperature too large for its fixed field is written with its exponent.
TEST_F(Rova3Host, StatesOutsideTheRangeOfTheDataAreSaidToBe) {
  struct Case {
    const char* t;
    bool outside;
    const char* temperature;  // the listing's temperature line, up to " C)"
  };
  const Case cases[] = {{"2990", false, " Temperature   2990.00 K (  2716.85 C)"},
                        {"3010", true, " Temperature   3010.00 K (  2736.85 C)"},
                        {"1E10", true, " Temperature 1.000E+10 K (1.000E+10 C)"}};
  std::string input = std::string("GOTO_MODULE TDB\nSWITCH_DATABASE USER ") + VN_SHARED_TDB_DIR +
                      "/cuni_nims.tdb\nDEFINE_ELEMENTS CU NI\nGET_DATA\nGOTO_MODULE ROVA3\n"
                      "SET_CONDITION P=101325 N=1 X(NI)=0.5\n";
  for (const Case& c : cases) {
    input += std::string("SET_CONDITION T=") + c.t + "\nCOMPUTE_EQUILIBRIUM\nLIST_EQUILIBRIUM SCREEN VWCS\n";
  }
  const RunResult run = vn(input + "EXIT\n");
  ASSERT_EQ(run.status, 0) << run.out;
  const std::string warning = " Temperature range exceeded for LIQUID, FCC_A1\n";
  std::size_t from = run.out.find("\nZUVO:");
  for (const Case& c : cases) {
    const std::size_t listing = run.out.find(" Output from ROVA-3", from);
    ASSERT_NE(listing, std::string::npos) << c.t << "\n" << run.out;
    const std::size_t end = run.out.find("ZUVO:", listing);
    const std::string computed = run.out.substr(from, listing - from);
    const std::string listed = run.out.substr(listing, end == std::string::npos ? std::string::npos : end - listing);
    EXPECT_FALSE(has(computed, "ERROR")) << c.t << "\n" << computed;
    EXPECT_EQ(count_of(computed, warning), c.outside ? 1u : 0u) << c.t << "\n" << computed;
    EXPECT_TRUE(has(listed, std::string(c.temperature) + ",  Pressure  1.013250E+05\n" +
                                (c.outside ? warning : std::string()) + " Number of moles of components"))
        << c.t << "\n" << listed;
    EXPECT_FALSE(has(listed, "***")) << c.t << "\n" << listed;
    from = end == std::string::npos ? run.out.size() : end;
  }
}

// SHOW_VALUE with a wildcard writes its name=value items on lines of at
// most 80 characters, broken only between the items. On Cr-Ti-V at 600 K
// the second line of X($,*) ends exactly at the width; it once lost the
// value of its last item to a line of its own.
TEST_F(Rova3Host, ShowValueBreaksLinesOnlyBetweenItems) {
  Options options;
  options.cwd = console_root();
  const RunResult run = vn(
      "GOTO_MODULE TDB\n"
      "SWITCH_DATABASE USER ../shared/data/tdb/crtiv_ghosh.tdb\n"
      "DEFINE_ELEMENTS CR TI V\n"
      "GET_DATA\n"
      "GOTO_MODULE ROVA3\n"
      "SET_CONDITION T=600 P=101325 N=1 X(TI)=0.2 X(V)=0.65\n"
      "COMPUTE_EQUILIBRIUM\n"
      "SHOW_VALUE X($,*)\n"
      "EXIT\n",
      options);
  EXPECT_EQ(run.status, 0) << run.out;
  const std::size_t from = run.out.find(" X(");
  ASSERT_NE(from, std::string::npos) << run.out;
  const std::string shown = run.out.substr(from, run.out.find("ZUVO:", from) - from);
  std::map<std::string, double> sums;
  int count = 0;
  const std::vector<std::string> lines = lines_of(shown);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string& l = lines[k];
    if (l.empty()) continue;
    EXPECT_LE(l.size(), 80u) << l;
    const std::string margin = k == 0 ? " " : "    ";
    ASSERT_EQ(l.rfind(margin + "X(", 0), 0u) << l << "\n" << shown;
    // Whole items X(phase,component)=value separated by ", ", the line's
    // last one followed by "," when more lines follow.
    std::string body = l.substr(margin.size());
    if (body.back() == ',') body.pop_back();
    for (std::size_t at = 0; at < body.size();) {
      const std::size_t end = std::min(body.find(", ", at), body.size());
      const std::string piece = body.substr(at, end - at);
      const std::size_t equals = piece.find(")=");
      ASSERT_TRUE(piece.rfind("X(", 0) == 0 && equals != std::string::npos) << piece << "\n" << shown;
      const char* value = piece.c_str() + equals + 2;
      char* stop = nullptr;
      sums[piece.substr(2, piece.find(',') - 2)] += std::strtod(value, &stop);
      EXPECT_TRUE(stop != value && *stop == '\0') << piece << "\n" << shown;
      ++count;
      at = end + 2;
    }
  }
  // Two stable phases, each with the mole fractions of its three
  // components, which sum to 1.
  EXPECT_EQ(count, 6) << shown;
  EXPECT_EQ(sums.size(), 2u) << shown;
  for (const auto& [phase, sum] : sums) EXPECT_NEAR(sum, 1.0, 1e-7) << phase;
}

// Symbols at the prompt: a function of the Gibbs energies of two phases
// and a variable, written by EVALUATE_FUNCTIONS with the values that
// SHOW_VALUE gives.
TEST_F(Rova3Host, EvaluateFunctionsWritesTheEnteredSymbols) {
  Options options;
  options.cwd = console_root();
  const RunResult run = vn(
      "GOTO_MODULE TDB\n"
      "SWITCH_DATABASE USER ../shared/data/tdb/cuni_nims.tdb\n"
      "DEFINE_ELEMENTS CU NI\n"
      "GET_DATA\n"
      "GOTO_MODULE ROVA3\n"
      "SET_CONDITION T=1000 P=101325 N=1 X(NI)=0.5\n"
      "COMPUTE_EQUILIBRIUM\n"
      "ENTER_SYMBOL FUNCTION GD=GM(LIQUID)-GM(FCC_A1);\n"
      "ENTER_SYMBOL VARIABLE V1=T*2;\n"
      "SHOW_VALUE GM(LIQUID) GM(FCC_A1)\n"
      "EVALUATE_FUNCTIONS\n"
      "\n"
      "EXIT\n",
      options);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_FALSE(has(run.out, "ERROR")) << run.out;
  auto value_after = [&](const std::string& key) {
    const std::size_t at = run.out.find(key);
    EXPECT_NE(at, std::string::npos) << key << "\n" << run.out;
    return at == std::string::npos ? 0.0 : number(run.out.substr(at + key.size()));
  };
  const double liquid = value_after(" GM(LIQUID)=");
  const double fcc = value_after("GM(FCC_A1)=");
  EXPECT_LT(liquid, -1e4);
  EXPECT_LT(fcc, -1e4);
  // Both shown with 8 significant digits.
  EXPECT_NEAR(value_after(" GD="), liquid - fcc, 1e-7 * (std::abs(liquid) + std::abs(fcc)));
  EXPECT_TRUE(has(run.out, "\n V1=2000\n")) << run.out;
}

// Standard input that ends inside a command's question: the command is
// abandoned with an error that says so, writes nothing, and the prompt then
// ends the session as EXIT does.
TEST_F(Rova3Host, InputEndingInsideAQuestionAbandonsTheCommand) {
  const std::string start = std::string("GOTO_MODULE TDB\nSWITCH_DATABASE USER ") +
                            VN_SHARED_TDB_DIR +
                            "/cuni_nims.tdb\n"
                            "DEFINE_ELEMENTS CU NI\n"
                            "GET_DATA\n"
                            "GOTO_MODULE ROVA3\n"
                            "SET_CONDITION T=1000 P=101325 N=1 X(NI)=0.5\n"
                            "COMPUTE_EQUILIBRIUM\n";
  struct Case {
    const char* command;
    const char* misleading;  // what the answer "EXIT" used to give
  };
  const Case cases[] = {
      {"LIST_EQUILIBRIUM", "EXIT.PLE"},
      {"CHANGE_STATUS PHASES LIQUID=", "NO SUCH STATUS"},
      {"SET_CONDITION T=", "NO SUCH CONST/VAR DEFINED"},
      {"SET_NUMERICAL_LIMITS", "NO DIGIT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const RunResult run = vn(start + c.command);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(has(run.out, " *** ERROR  1040 IN GPAR  : END OF INPUT\nZUVO: ")) << run.out;
    EXPECT_FALSE(has(run.out, c.misleading)) << run.out;
    // Nothing but the host's own files was written.
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "vn.out" || !entry.is_regular_file() ||
                  name.find(".PLE") == std::string::npos)
          << name;
    }
  }
}

}  // namespace
}  // namespace vn::testing
