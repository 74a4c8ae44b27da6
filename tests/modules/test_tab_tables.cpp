// The TAB tables run inside this program on data read from TDB files: the
// derivative listing against central differences of the phase's property
// routines, the EXP files of a substance and a reaction table and the
// command lines they hand to the plot module (whose entries this program
// replaces by doubles), and the species search by composition.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "common/test_helpers.hpp"
#include "database/get_data_fixture.hpp"
#include "modules/copper_functions.hpp"
#include "modules/diri_entry_doubles.hpp"
#include "modules/tab/reactions.hpp"
#include "modules/tab/tab.hpp"
#include "rez/data/data.hpp"

namespace vn::testing {
namespace {

class TabTables : public GetDataTest {
 protected:
  static constexpr i64 kTabWords = 20'000;
  void SetUp() override {
    GetDataTest::SetUp();
    tab_words_.assign(kTabWords, 0);
    tab = Ws(tab_words_.data());
    winit(kTabWords, kTabReservedWords, tab);
    diri_words_.assign(4000, 0);
    tab_state() = TabState{};
    tab_state().table_unit = output_unit();
    vntab1.database = fixed_width("USER", 8);
    diri_entry_double() = DiriEntryDouble{};
  }
  void TearDown() override {
    tab_state() = TabState{};
    vntab1.database = std::string(8, ' ');
    GetDataTest::TearDown();
  }
  DiriWorkspaces diri() {
    Ws d(diri_words_.data());
    return {d, d.at(1001), d.at(2001), d.at(3001), w};
  }
  // A table command with every answer on its line; its output.
  template <class Command>
  std::string run(Command command, const std::string& answers) {
    std::string line = fixed_width(answers, 512);
    i64 pos = 0;
    command(line, pos);
    return fresh();
  }
  std::string path(const std::string& name) { return file(name, ""); }

  Ws tab;

 private:
  std::vector<i64> tab_words_;
  std::vector<i64> diri_words_;
};

std::vector<std::string> file_lines(const std::string& name) {
  return lines_of(read_file(name));
}

std::string trimmed(const std::string& s) { return std::string(trim_blanks(s)); }

// The derivative listing of FCC_A1 (CU,NI)(VA) of cuni_nims.tdb at 1000 K,
// y(CU) = y(NI) = 0.5: every first and second derivative against central
// differences of gmc, hmc, smc and vmc in the site fractions.
TEST_F(TabTables, DerivativeListingAgreesWithCentralDifferences) {
  retrieve(shared_tdb("cuni_nims.tdb"), "CU NI");
  ASSERT_EQ(code(), 0) << message();
  const std::string out = run([&](std::string& l, i64& p) { tabulate_derivatives(l, p, w); },
                              "SCREEN FCC_A1 0 0.5 1000 101325");
  ASSERT_EQ(code(), 0) << message() << out;

  // first[X] = {dG, dH, dS, dV}; second[X][Y].
  std::map<std::string, std::vector<double>> first;
  std::map<std::string, std::map<std::string, double>> second;
  std::string current;
  const std::string head = " First partial derivative with respect to ";
  for (const std::string& l : lines_of(out)) {
    if (l.starts_with(head)) {
      current = l.substr(head.size(), l.find(" in sublattice") - head.size());
      EXPECT_TRUE(l.ends_with(" in sublattice  1")) << l;
    } else if (!current.empty() && l.starts_with("   of ")) {
      first[current].push_back(std::stod(l.substr(37)));
    } else if (!current.empty() && l.starts_with("       ") && l.find(" in  1: ") == 31) {
      second[current][trimmed(l.substr(7, 24))] = std::stod(l.substr(39));
    }
  }
  ASSERT_EQ(first.size(), 2u) << out;  // CU and NI; VA stands alone
  ASSERT_EQ(second["CU"].size(), 2u) << out;
  ASSERT_EQ(second["NI"].size(), 1u) << out;
  EXPECT_TRUE(second["NI"].contains("NI")) << out;

  const i64 phase = phase_index("FCC_A1");
  const std::vector<std::string> order = {"CU", "NI"};
  const auto value = [&](std::vector<double> y, int property) {
    i64 set = 1;
    gspyf(phase, set, y.data(), w);
    double v = 0;
    switch (property) {
      case 0: gmc(phase, 1, v, w); break;
      case 1: hmc(phase, 1, v, w); break;
      case 2: smc(phase, 1, v, w); break;
      default: vmc(phase, 1, v, w); break;
    }
    EXPECT_EQ(code(), 0) << message();
    return v;
  };
  const std::vector<double> y0 = {0.5, 0.5, 1.0};
  const auto shifted = [&](std::size_t a, double da, std::size_t b, double db) {
    std::vector<double> y = y0;
    y[a] += da;
    y[b] += db;
    return y;
  };
  const auto close = [](double got, double want, const std::string& what) {
    EXPECT_NEAR(got, want, 1e-5 * (want == 0 ? 1.0 : std::abs(want))) << what;
  };
  const double h = 1e-4;
  for (std::size_t a = 0; a < order.size(); ++a) {
    const std::vector<double>& listed = first[order[a]];
    ASSERT_EQ(listed.size(), 4u) << order[a];
    for (int q = 0; q < 4; ++q) {
      const double diff = (value(shifted(a, h, a, 0), q) - value(shifted(a, -h, a, 0), q)) / (2 * h);
      close(listed[static_cast<std::size_t>(q)], diff, order[a] + " property " + std::to_string(q));
    }
    for (std::size_t b = a; b < order.size(); ++b) {
      double diff;
      if (a == b) {
        diff = (value(shifted(a, h, a, 0), 0) - 2 * value(y0, 0) + value(shifted(a, -h, a, 0), 0)) / (h * h);
      } else {
        diff = (value(shifted(a, h, b, h), 0) - value(shifted(a, h, b, -h), 0) -
                value(shifted(a, -h, b, h), 0) + value(shifted(a, -h, b, -h), 0)) / (4 * h * h);
      }
      close(second[order[a]][order[b]], diff, order[a] + "-" + order[b]);
    }
  }
}

// A substance table into an EXP file: the prologue, the first row in
// E13.5 without the marker (four values), the screen layout after it, the
// end of the block, and the lines handed to the plot module.
TEST_F(TabTables, SubstancePlotFileAndHandOver) {
  retrieve(std::string(VN_TEST_DATA_DIR) + "/../../data/cuni.tdb", "CU NI");
  ASSERT_EQ(code(), 0) << message();
  const std::string name = path("cu");
  const std::string out = run(
      [&](std::string& l, i64& p) { tabulate_substance(l, p, tab, Ws(), diri()); },
      "CU USER 101325 300 500 100 " + name + " Y 5");
  ASSERT_EQ(code(), 0) << message() << out;
  const std::vector<std::string> lines = file_lines(name + ".exp");
  ASSERT_GE(lines.size(), 18u) << read_file(name + ".exp");
  EXPECT_TRUE(lines[0].starts_with("$ TABULAR OUTPUT  FROM  VANTREL ")) << lines[0];
  EXPECT_EQ(trimmed(lines[1]), "$ Phase :" + fixed_width("FCC_A1", 24) + " Pressure: " +
                                   fmt_f(101325, 14, 2) + " Function:");
  // G falls with T: the lowest value is that of the last row.
  const double g500 = fcc_copper(500).g;
  const std::vector<std::string> prologue = {
      " PROLOG 1", " XSCALE   300.00    500.00", "", " XTYPE LINEAR", " YTYPE LINEAR",
      " XLENGTH 11.5", " YLENGTH 11.5", " TITLE TABULATION FOR FCC_A1", " XTEXT Temperature",
      " YTEXT Column 5", " DATASET 1", " BLOCK X=C1; Y=C5; GOC=C7,DAW;"};
  for (std::size_t k = 0; k < prologue.size(); ++k) {
    if (k == 2) continue;
    EXPECT_EQ(trimmed(lines[2 + k]), trimmed(prologue[k])) << k;
  }
  // The range holds every row: lower bound 1.1 min(G) = 1.1 G(500),
  // upper 1.5 max(G, 0) = 0.
  const std::string& ys = lines[4];
  ASSERT_EQ(ys.size(), 8u + 15 + 16) << ys;
  EXPECT_TRUE(ys.starts_with(" YSCALE ")) << ys;
  EXPECT_NEAR(std::stod(ys.substr(8, 15)), 1.1 * g500, 1e-7 * std::abs(g500)) << ys;
  EXPECT_EQ(ys.substr(23), "  0.00000000E+00") << ys;
  // Rows 300, 400, 500: the first in E13.5 with four values and no marker.
  const std::string& r1 = lines[14];
  EXPECT_EQ(r1.size(), 8u + 4 * 13) << r1;
  EXPECT_TRUE(r1.starts_with("  300.00")) << r1;
  EXPECT_EQ(r1.substr(8 + 3 * 13), fmt_e(fcc_copper(300).g, 13, 5, 1)) << r1;
  EXPECT_EQ(lines[15].size(), 8u + 4 * 14) << lines[15];
  EXPECT_TRUE(lines[16].starts_with("  500.00")) << lines[16];
  EXPECT_EQ(lines[17], " BLOCKEND");
  const DiriEntryDouble& d = diri_entry_double();
  EXPECT_EQ(d.lines, (std::vector<std::string>{"QUICK-EXP-PLOT " + name + " 1; 1", "PLOT,,,,"}));
  EXPECT_EQ(d.keys, std::vector<i64>{4711});
  EXPECT_EQ(tab_state().table_unit, output_unit());
}

// A reaction table into an EXP file: five values in E13.4 on every row,
// the first ending " M", and the scaling line with the least and greatest
// value of the plotted column (Delta-G of CU<LIQUID>=CU<FCC_A1>).
TEST_F(TabTables, ReactionPlotFileAndScaling) {
  retrieve(std::string(VN_TEST_DATA_DIR) + "/../../data/cuni.tdb", "CU NI");
  ASSERT_EQ(code(), 0) << message();
  const std::string name = path("rx");
  const std::string out = run(
      [&](std::string& l, i64& p) { tabulate_reaction(l, p, tab, Ws(), diri()); },
      "CU<LIQUID>=CU<FCC_A1>; USER 101325 298.15 500 100 " + name + " Y 5");
  ASSERT_EQ(code(), 0) << message() << out;
  const std::string text = read_file(name + ".exp");
  std::vector<std::string> rows;
  for (const std::string& l : lines_of(text)) {
    if (l.size() > 8 && l[5] == '.' && l[0] == ' ') rows.push_back(l);
  }
  ASSERT_EQ(rows.size(), 4u) << text;  // 298.15, 300, 400, 500
  const std::vector<double> temperatures = {298.15, 300, 400, 500};
  double least = 1e300, greatest = -1e300;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const double t = temperatures[k];
    const double dg = fcc_copper(t).g - liquid_copper(t).g;
    least = std::min(least, dg);
    greatest = std::max(greatest, dg);
    EXPECT_EQ(rows[k].size(), 8u + 5 * 13 + (k == 0 ? 2 : 0)) << rows[k];
    EXPECT_EQ(rows[k].substr(8 + 3 * 13, 13), fmt_e(dg, 13, 4, 1)) << rows[k];
    EXPECT_EQ(rows[k].substr(8 + 4 * 13, 13), fmt_e(0.0, 13, 4, 1)) << rows[k];
  }
  EXPECT_TRUE(rows[0].ends_with(" M"));
  EXPECT_TRUE(has(text, " YSCALE -1.00000000E+05  1.00000000E+05\n")) << text;
  EXPECT_TRUE(text.ends_with(" BLOCKEND\n")) << text;

  const DiriEntryDouble& d = diri_entry_double();
  ASSERT_EQ(d.lines.size(), 3u);
  EXPECT_EQ(d.lines[0], "QUICK-EXP-PLOT " + name + " 1; 1");
  const std::string& scaling = d.lines[1];
  EXPECT_EQ(scaling.substr(0, 17), "SET_SCALING Y NO ") << scaling;
  EXPECT_NE(scaling[17], ' ') << scaling;
  const std::size_t gap = scaling.find("  ", 17);
  ASSERT_NE(gap, std::string::npos) << scaling;
  EXPECT_NEAR(std::stod(scaling.substr(17, gap - 17)), least, 1e-9 * std::abs(least)) << scaling;
  EXPECT_NEAR(std::stod(scaling.substr(gap + 2)), greatest, 1e-9 * std::abs(greatest)) << scaling;
  EXPECT_EQ(d.lines[2], "PLOT,,,,");
  EXPECT_EQ(d.keys, std::vector<i64>{4711});
}

// A substance fetched from another database than the one of the stored
// reaction replaces the REZ data: the reaction is deleted, and the other
// database becomes TAB's.
TEST_F(TabTables, SubstanceFromAnotherDatabaseDeletesTheReaction) {
  write("cuni.tdb", read_file(std::string(VN_TEST_DATA_DIR) + "/../../data/cuni.tdb"));
  write("water.tdb", read_file(std::string(VN_TEST_DATA_DIR) + "/tab_water.tdb"));
  write("vn_initd.tdb", "CUNI cuni.tdb Cu-Ni !\nWATER water.tdb Water !\n");
  forget_databases();
  vntab1.database = fixed_width("CUNI", 8);
  std::string out = run([&](std::string& l, i64& p) { tabulate_reaction(l, p, tab, Ws(), diri()); },
                        "CU<LIQUID>=CU<FCC_A1>; CUNI 101325 298.15 299 100 SCREEN");
  ASSERT_EQ(code(), 0) << message() << out;
  ASSERT_NE(tab[kTabReactionWord], 0) << out;
  out = run([&](std::string& l, i64& p) { tabulate_substance(l, p, tab, Ws(), diri()); },
            "H2O<G> WATER 101325 298.15 299 100 SCREEN");
  ASSERT_EQ(code(), 0) << message() << out;
  EXPECT_EQ(count_of(out, "Previous reactions deleted"), 1u) << out;
  EXPECT_EQ(tab[kTabReactionWord], 0);
  EXPECT_EQ(trimmed(vntab1.database), "WATER");
  EXPECT_TRUE(has(out, " Phase : GAS ")) << out;
}

// The species of REZ found by element composition and isomer suffix.
TEST_F(TabTables, SpeciesByStoichiometry) {
  retrieve(std::string(VN_TEST_DATA_DIR) + "/tab_water.tdb", "H O");
  ASSERT_EQ(code(), 0) << message();
  i64 water = 0, isomer = 0;
  gsspa("H2O", water, w);
  gsspa("H2O_A", isomer, w);
  ASSERT_EQ(code(), 0) << message();
  const std::string elements[2] = {"O", "H"};
  const double amounts[2] = {1, 2};
  struct Case {
    std::string suffix;
    i64 want;
  };
  for (const Case& c : {Case{"A", isomer}, Case{"", water}}) {
    i64 found = 0;
    gsspfs(2, elements, amounts, fixed_width(c.suffix, 20), found, w);
    EXPECT_EQ(code(), 0) << message();
    EXPECT_EQ(found, c.want) << c.suffix;
  }
  const double three[2] = {1, 3};
  i64 found = 0;
  gsspfs(2, elements, three, std::string(20, ' '), found, w);
  EXPECT_EQ(code(), 1283);
  EXPECT_EQ(routine(), "GSSPFS");
  EXPECT_EQ(message(), "NO SPECIES WITH THIS STOICHIOMETRY");
  reserr();
}

}  // namespace
}  // namespace vn::testing
