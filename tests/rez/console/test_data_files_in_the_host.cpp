// The public databases read by GET_DATA, written by LIST_DATA as a TDB file
// or saved as a REZ workspace, and read back: the same Gibbs energy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/console_host_fixture.hpp"
#include "common/test_helpers.hpp"

namespace vn::testing {
namespace {

struct System {
  const char* file;
  const char* elements;
  const char* conditions;
  // The file has lines longer than 80 characters, which the reader keeps
  // whole with a warning.
  bool long_lines = false;
};

// The seven public databases, and two with forms of real files.
const System kSystems[] = {
    // Al-Fe in the B2_BCC region.
    {"alfe.tdb", "AL FE", "T=1000 P=1E5 N=1 X(AL)=0.3"},
    {"alzn_mey.tdb", "AL ZN", "T=700 P=1E5 N=1 X(ZN)=0.3"},
    {"crfenb_jacob2016.tdb", "CR FE NB", "T=1400 P=1E5 N=1 X(CR)=0.1 X(NB)=0.02", true},
    {"crtiv_ghosh.tdb", "CR TI V", "T=1200 P=1E5 N=1 X(TI)=0.3 X(V)=0.3"},
    {"cuni_nims.tdb", "CU NI", "T=1000 P=1E5 N=1 X(NI)=0.4"},
    {"nbre_liu.tdb", "NB RE", "T=2000 P=1E5 N=1 X(RE)=0.3"},
    {"pbsn.tdb", "PB SN", "T=500 P=1E5 N=1 X(SN)=0.3"},
    // Forms of real databases: LN(EXP(...) - 1) in the unary functions,
    // blanks around "*" and T**(2.0).
    {"cumg_parameters_pyc.tdb", "CU MG", "T=800 P=1E5 N=1 X(MG)=0.3"},
    {"gibbs_phase_rule_pyc.tdb", "C FE VA", "T=1200 P=1E5 N=1 X(C)=0.02"},
};

std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The statements of a written database ("!" ends each), blanks and line
// ends made single blanks, comment lines and the date left out, sorted.
std::vector<std::string> statements(const std::string& text) {
  std::string kept;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos && line[first] == '$') continue;
    kept += line + " ";
  }
  std::vector<std::string> found;
  std::string current;
  for (const char c : kept) {
    if (c == '!') {
      if (current.find_first_not_of(' ') != std::string::npos) found.push_back(current);
      current.clear();
    } else if (c != ' ' || (!current.empty() && current.back() != ' ')) {
      current += c;
    }
  }
  for (std::string& st : found) {
    while (!st.empty() && st.back() == ' ') st.pop_back();
  }
  std::sort(found.begin(), found.end());
  return found;
}

// The value shown after "name=" (the first from position from).
double shown_value(const std::string& out, const std::string& name, std::size_t from = 0) {
  const std::size_t at = out.find(name + "=", from);
  return at == std::string::npos ? 1e300 : std::stod(out.substr(at + name.size() + 1));
}

class DataFilesInTheHost : public ConsoleHost {
 protected:
  static std::string get_data(const std::string& file, const std::string& elements) {
    return "GOTO_MODULE TDB\nSWITCH_DATABASE USER " + file + "\nDEFINE_SYSTEM " + elements +
           "\nGET_DATA\n";
  }
  static std::string calculate(const std::string& conditions) {
    return "GOTO_MODULE ROVA3\nSET_CONDITION " + conditions +
           "\nCOMPUTE_EQUILIBRIUM\nSHOW_VALUE GM\nSHOW_VALUE NP(*)\n";
  }
  // SHOW_VALUE writes eight digits: the difference to a rounded value shows
  // GM to far below 1e-6 J/mol.
  static std::string difference(const std::string& name, double rounded) {
    return "ENTER_SYMBOL FUNCTION " + name + "=GM+" + std::to_string(-rounded) + ";\nSHOW_VALUE " + name +
           "\n";
  }
  static std::string shared(const char* file) { return std::string(VN_SHARED_TDB_DIR) + "/" + file; }
  // No error, no undefined symbol and no warning in a session.
  static void expect_clean(const RunResult& run, bool long_lines = false) {
    EXPECT_EQ(run.status, 0) << run.out;
    for (const char* bad : {"ERROR", "UNDEFINED SYMBOL", "WARNING", "Line longer"}) {
      if (long_lines && std::string_view(bad) == "Line longer") continue;
      EXPECT_EQ(run.out.find(bad), std::string::npos) << bad << "\n" << run.out;
    }
  }
  // The NP values of the stable phases, in the order SHOW_VALUE writes them.
  static std::string phase_amounts(const std::string& out, std::size_t from) {
    const std::size_t at = out.find("NP(", from);
    if (at == std::string::npos) return {};
    return out.substr(at, out.find('\n', at) - at);
  }
};

TEST_F(DataFilesInTheHost, WrittenDatabaseAndSavedWorkspaceGiveTheSameGibbsEnergy) {
  for (const System& s : kSystems) {
    SCOPED_TRACE(s.file);
    const RunResult plain = vn(get_data(shared(s.file), s.elements) + calculate(s.conditions) + "EXIT\n");
    expect_clean(plain, s.long_lines);
    const double rounded = shown_value(plain.out, "GM");
    ASSERT_LT(rounded, 0.0) << plain.out;

    // The second write is made from the written file read back.
    const RunResult run =
        vn(get_data(shared(s.file), s.elements) + calculate(s.conditions) + difference("DGA", rounded) +
           "GOTO_MODULE REZ\nLIST_DATA rt N\nSAVE_REZ_WORKSPACE rt\n"
           "REINITIATE Y 298.15 6000 1\nREAD_REZ_WORKSPACE rt\n" +
           calculate(s.conditions) + difference("DGB", rounded) +
           "GOTO_MODULE REZ\nREINITIATE Y 298.15 6000 1\n" + get_data("rt.TDB", s.elements) +
           calculate(s.conditions) + difference("DGC", rounded) +
           "GOTO_MODULE REZ\nLIST_DATA rt2 N\nEXIT\n");
    expect_clean(run, s.long_lines);
    const double original = shown_value(run.out, "DGA");
    ASSERT_LT(std::abs(original), 1.0) << run.out;
    EXPECT_NEAR(shown_value(run.out, "DGB"), original, 1e-6) << "workspace read back";
    // The writer's nine digits: within 0.01 J/mol.
    EXPECT_NEAR(shown_value(run.out, "DGC"), original, 0.01) << "database read back";
    const std::size_t a = run.out.find("DGA=");
    const std::size_t b = run.out.find("DGB=");
    const std::string amounts = phase_amounts(run.out, run.out.find("GM="));
    EXPECT_FALSE(amounts.empty());
    EXPECT_EQ(phase_amounts(run.out, a), amounts);
    EXPECT_EQ(phase_amounts(run.out, b), amounts);

    // A second listing, of the file read back, holds the same statements
    // as the first (functions come in the order they were read).
    const std::vector<std::string> first = statements(read_text(dir_ / "rt.TDB"));
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(statements(read_text(dir_ / "rt2.TDB")), first);
  }
}

// The sites of a one-sublattice phase and the short-range fraction of its
// magnetic addition survive the written database.
TEST_F(DataFilesInTheHost, OneSublatticeSitesAndMagneticFractionReadBack) {
  const std::string fixture = std::string(VN_TEST_DATA_DIR) + "/one_sublattice_magnetic.tdb";
  const std::string conditions = "T=700 P=1E5 N=1 X(NI)=0.6";
  const RunResult plain = vn(get_data(fixture, "CU NI") + calculate(conditions) + "EXIT\n");
  expect_clean(plain);
  const double rounded = shown_value(plain.out, "GM");
  ASSERT_LT(rounded, 0.0) << plain.out;
  const RunResult run = vn(get_data(fixture, "CU NI") + calculate(conditions) + difference("DGA", rounded) +
                           "GOTO_MODULE REZ\nLIST_DATA one N\nREINITIATE Y 298.15 6000 1\n" +
                           get_data("one.TDB", "CU NI") + calculate(conditions) +
                           difference("DGB", rounded) + "EXIT\n");
  expect_clean(run);
  const std::string written = read_text(dir_ / "one.TDB");
  EXPECT_NE(written.find(" PHASE DOUBLE %&  1  2.0  !"), std::string::npos) << written;
  EXPECT_NE(written.find(" MAGNETIC  -1.0    2.80000E-01 !"), std::string::npos) << written;
  const double original = shown_value(run.out, "DGA");
  ASSERT_LT(std::abs(original), 1.0) << run.out;
  EXPECT_NEAR(shown_value(run.out, "DGB"), original, 1e-6) << run.out;
}

// A set-up file starts with " go gibbs" and replays as a macro file at the
// vn prompt, entering the same system.
TEST_F(DataFilesInTheHost, SetupFileReplaysAsMacroFile) {
  const std::string conditions = "T=1000 P=1E5 N=1 X(NI)=0.4";
  const RunResult plain = vn(get_data(shared("cuni_nims.tdb"), "CU NI") + calculate(conditions) +
                             "GOTO_MODULE REZ\nLIST_DATA su P\nEXIT\n");
  expect_clean(plain);
  const double rounded = shown_value(plain.out, "GM");
  ASSERT_LT(rounded, 0.0) << plain.out;
  const RunResult replay = vn("MACRO_FILE_OPEN su.VNM\n" + calculate(conditions) + "EXIT\n");
  EXPECT_EQ(replay.out.find("ERROR"), std::string::npos) << replay.out;
  EXPECT_NEAR(shown_value(replay.out, "GM"), rounded, 0.01) << replay.out;
}

// The whole path at the console: the written database, and a saved
// workspace made in between, serve a later session's GET_DATA, which gives
// the Gibbs energy of the public file.
TEST_F(DataFilesInTheHost, WrittenDatabaseServesGetDataInTheSameSession) {
  const std::string conditions = "T=1000 P=1E5 N=1 X(AL)=0.3";
  const RunResult plain = vn(get_data(shared("alfe.tdb"), "AL FE") + calculate(conditions) + "EXIT\n");
  expect_clean(plain);
  const RunResult run = vn(get_data(shared("alfe.tdb"), "AL FE") +
                           "GOTO_MODULE REZ\nLIST_DATA rt N\nSAVE_REZ_WORKSPACE rt\n"
                           "REINITIATE Y 298.15 6000 1\n" +
                           get_data("rt.TDB", "AL FE") + calculate(conditions) + "EXIT\n");
  expect_clean(run);
  int oks = 0;
  for (std::size_t at = run.out.find("-OK-"); at != std::string::npos; at = run.out.find("-OK-", at + 1)) ++oks;
  EXPECT_EQ(oks, 2) << run.out;
  EXPECT_TRUE(std::filesystem::exists(dir_ / "rt.DUZ5"));
  EXPECT_NEAR(shown_value(run.out, "GM"), shown_value(plain.out, "GM"), 1e-6) << run.out;
}

// A ternary composition-dependent parameter whose expression fails to read
// (its range ends below its start: 1265 and "Results may be wrong") is
// kept as 0; the written database holds it as 0, so the file read back
// gives the same Gibbs energy, and writing it again gives the same file.
TEST_F(DataFilesInTheHost, DamagedTernaryParameterIsWrittenAsItIsKept) {
  std::string text = read_text(shared("crtiv_ghosh.tdb"));
  const std::string sound = "G(BCC_A2,CR,TI,V:VA;2)   298.15   96150.43-50.14293*T ; 6000 N !";
  const std::size_t at = text.find(sound);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, sound.size(), "G(BCC_A2,CR,TI,V:VA;2)   298.15   96150.43-50.14293*T ; 200 N !");
  const std::filesystem::path damaged = dir_ / "damaged.tdb";
  std::ofstream(damaged) << text;
  const std::string conditions = "T=1200 P=1E5 N=1 X(TI)=0.3 X(V)=0.3";
  const RunResult first = vn(get_data(damaged.string(), "CR TI V") + calculate(conditions) + "EXIT\n");
  EXPECT_NE(first.out.find("1265"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("Results may be wrong"), std::string::npos) << first.out;
  const double rounded = shown_value(first.out, "GM");
  ASSERT_LT(rounded, 0.0) << first.out;
  const RunResult run = vn(get_data(damaged.string(), "CR TI V") + calculate(conditions) +
                           difference("DGA", rounded) + "GOTO_MODULE REZ\nLIST_DATA rt N\n"
                           "REINITIATE Y 298.15 6000 1\n" + get_data("rt.TDB", "CR TI V") +
                           calculate(conditions) + difference("DGB", rounded) +
                           "GOTO_MODULE REZ\nLIST_DATA rt2 N\nEXIT\n");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_FALSE(names_code(run.out, 1257)) << run.out;
  const double original = shown_value(run.out, "DGA");
  ASSERT_LT(std::abs(original), 1.0) << run.out;
  EXPECT_NEAR(shown_value(run.out, "DGB"), original, 0.01) << run.out;
  const std::string written = read_text(dir_ / "rt.TDB");
  EXPECT_NE(written.find("G(BCC_A2,CR,TI,V:VA;2)"), std::string::npos) << written;
  EXPECT_EQ(statements(read_text(dir_ / "rt2.TDB")), statements(written));
}

}  // namespace
}  // namespace vn::testing
