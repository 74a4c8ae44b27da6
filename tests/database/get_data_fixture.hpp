// A database folder and a fresh REZ workspace for retrieval tests, with
// helpers that open a file, run one-line database commands and read back
// what the data model holds.
#pragma once

#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "database_fixture.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"

namespace vn::testing {

inline constexpr double kGasConstant = 8.31451;

// The retrieval's step lines in order, no error line, no undefined function
// and no reading warning.
inline void expect_clean_retrieval(const std::string& out) {
  std::size_t at = 0;
  for (const char* step : {" ELEMENTS .....", " SPECIES ......", " PHASES .......",
                           " PARAMETERS ...", " FUNCTIONS ....", " -OK-"}) {
    const std::size_t p = out.find(step, at);
    ASSERT_NE(p, std::string::npos) << step << "\n" << out;
    at = p;
  }
  EXPECT_FALSE(has(out, "ERROR")) << out;
  EXPECT_FALSE(has(out, " UNDEFINED SYMBOL")) << out;
  EXPECT_FALSE(has(out, " *** WARNING: There were errors reading from database!")) << out;
}

class GetDataTest : public DatabaseTest {
 protected:
  static constexpr i64 kWords = 3'000'000;
  void SetUp() override {
    DatabaseTest::SetUp();
    write("vn_initd.tdb", "TINY tiny.tdb Tiny database !\n");
    write("tiny.tdb", " ELEMENT VA VACUUM 0 0 0 !\n ELEMENT CU FCC_A1 63.546 5004.1 33.15 !\n");
    rez507.initialised = kFalse;
    rez_.assign(kWords, 0);
    w = Ws(rez_.data());
    gsini(kWords, w);
    diffusion_.assign(100, 0);
    rova3_.assign(100, 0);
    scratch_.assign(100, 0);
    tdbmon_memory().autapp = fixed_width("NONE", 8);
    ASSERT_EQ(code(), 0) << message();
  }
  void TearDown() override {
    rez507.initialised = kFalse;
    gzapp(0, w);
    DatabaseTest::TearDown();
  }

  RetrievalWorkspaces workspaces() {
    return {w, Ws(diffusion_.data()), Ws(rova3_.data()), Ws(scratch_.data())};
  }

  // Runs database command lines through the entry that keeps the case.
  std::string command(const std::string& commands, const std::string& db = "USER") {
    std::string line = fixed_width(commands + " !", 2000);
    std::string name = fixed_width(db, 256);
    i64 pos = 0;
    tdbcma(line, pos, name, w, Ws(diffusion_.data()), Ws(rova3_.data()), Ws(scratch_.data()));
    return fresh();
  }

  // Opens the file as the user database, selects the elements and runs
  // GET_DATA; the output of the retrieval.
  std::string retrieve(const std::string& path, const std::string& elements) {
    open(-1, "USER " + path);
    EXPECT_EQ(code(), 0) << message();
    fresh();
    return command("DEFINE_ELEMENTS " + elements + "; GET_DATA");
  }

  // A database file in the test folder; its path.
  std::string file(const std::string& name, const std::string& text) { return write(name, text); }

  i64 phase_index(const std::string& name) {
    i64 index = 0;
    gzpha(name, index, w);
    if (code() != 0) {
      reserr();
      return 0;
    }
    return index;
  }
  i64 phase_record(const std::string& name) {
    const i64 index = phase_index(name);
    if (index == 0) return 0;
    i64 rec = 0;
    ixind(index, rezh::kPhaseTable, rec, w);
    return rec;
  }

  // Site fractions of composition set 1 by species name, sublattice by
  // sublattice, set through the data model's setter, which also keeps the
  // disordered part of a partitioned phase in step.
  void fractions(const std::string& phase, const std::vector<std::map<std::string, double>>& y) {
    const i64 rec = phase_record(phase);
    ASSERT_GT(rec, 0) << phase;
    const i64 sub = w[rec + phw::kSublattices];
    ASSERT_EQ(w[sub], static_cast<i64>(y.size()));
    std::vector<double> array;
    for (i64 s = 1; s <= w[sub]; ++s) {
      for (i64 c = w[sub + 3 * s]; c > 0; c = w[c]) {
        if (!constitution::listed(w, c)) continue;
        const std::string name(trim_blanks(loadc(24, w.at(w[c + 1]))));
        const auto& m = y[static_cast<std::size_t>(s - 1)];
        const auto it = m.find(name);
        ASSERT_NE(it, m.end()) << name;
        array.push_back(it->second);
      }
    }
    gzpyf(rec, 1, array.data(), w);
    ASSERT_EQ(code(), 0) << message();
    deldpst();
  }

  // G in J/mol of formula units at temperature t.
  double gibbs(const std::string& phase, double t) {
    const double tp[2] = {t, 100000.0};
    puttp(tp, w);
    deldpst();
    double g = 0.0;
    gmc(phase_index(phase), 1, g, w);
    EXPECT_EQ(code(), 0) << message();
    return g;
  }

  // The PARAMETER records of a file (not the commented ones), each joined
  // up to its "!".
  static std::vector<std::string> parameter_records(const std::string& path) {
    std::ifstream in(path);
    std::string text;
    for (std::string line; std::getline(in, line);) {
      const std::size_t first = line.find_first_not_of(" \t");
      if (first != std::string::npos && line[first] == '$') continue;
      for (char& c : line) {
        if (static_cast<unsigned char>(c) < 32) c = ' ';
      }
      text += line + " ";
    }
    std::vector<std::string> records;
    std::size_t at = 0;
    for (;;) {
      const std::size_t p = text.find("PARAMETER ", at);
      if (p == std::string::npos) break;
      const std::size_t end = text.find('!', p);
      records.push_back(text.substr(p + 10, end - p - 10));
      at = end;
    }
    return records;
  }

  // The function word that the look-up of a parameter name finds (mode 0).
  i64 looked_up(const std::string& parameter) {
    std::string ident;
    std::string phase;
    i64 n = 0;
    std::vector<std::string> names;
    i64 m = 0;
    std::vector<i64> subl;
    std::vector<std::string> inter;
    i64 degree = 0;
    i64 pos = static_cast<i64>(parameter.find_first_not_of(' ')) + 1;
    gsdpn(parameter, pos, ident, phase, n, names, m, subl, inter, degree);
    if (code() != 0) return 0;
    i64 result = 0;
    double values[2] = {1.0, 1.0};
    gsphpd(0, result, values, ident, phase, n, names, m, subl, inter, degree, w);
    return result;
  }

  // The value (J) of a G parameter's function (held as G/R) at t.
  double value_of(const std::string& parameter, double t) {
    const double tp[2] = {t, 100000.0};
    puttp(tp, w);
    const i64 fw = std::abs(looked_up(parameter));
    EXPECT_GT(fw, 0) << parameter;
    if (fw == 0 || w[fw] == 0) return std::nan("");
    i64 f = w[fw];
    gsrsel(f, w);
    double values[6] = {};
    gzefun(f, -1, 0, tp, values, w);
    return values[0] * kGasConstant;
  }

  Ws w;

 private:
  std::vector<i64> rez_;
  std::vector<i64> diffusion_;
  std::vector<i64> rova3_;
  std::vector<i64> scratch_;
};

}  // namespace vn::testing
