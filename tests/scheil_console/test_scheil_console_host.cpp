// The SCHEIL module at the `vn` prompt as a user meets it: the Pb-Sn path
// against the products of step lever fractions from ordinary LIQUID +
// FCC_A1 tie-lines at the run's own temperatures, its eutectic end, the
// plotted page; Al-Zn; solute trapping at a vanishing front speed against
// the classic path; and the console's own answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/console_host_fixture.hpp"
#include "common/test_helpers.hpp"
#include "post/diagram_picture.hpp"

namespace vn::testing {
namespace {

using ScheilHost = ConsoleHost;

constexpr double kLiquidus = 542.5055;
constexpr double kEutectic = 454.562;
constexpr double kEutecticLiquid = 0.7373;

std::string session(const std::string& database, const std::string& elements,
                    const std::string& conditions, const std::string& scheil) {
  return "GOTO_MODULE TDB\nSWITCH_DATABASE USER " + std::string(VN_SHARED_TDB_DIR) + "/" + database +
         "\nDEFINE_ELEMENTS " + elements + "\nGET_DATA\nGOTO_MODULE ROVA3\nSET_CONDITION " + conditions +
         "\nCOMPUTE_EQUILIBRIUM\nGOTO_MODULE SCHEIL\n" + scheil;
}

struct Step {
  double t = 0.0;  // K
  double fs = 0.0;
  std::string region;
};

// The step lines of the run's log (T in C, fraction solid) with the phase
// region they belong to.
// An ideal lens of A and B: A melts at 1000 K, B's liquid and solid are
// set so that its distribution coefficient is 0.5.
void write_lens(const std::filesystem::path& file) {
  std::ofstream(file) << " TYPE_DEFINITION % SEQ * !\n ELEMENT VA VACUUM 0 0 0 !\n"
                         " ELEMENT A FCC_A1 10 0 0 !\n ELEMENT B FCC_A1 20 0 0 !\n"
                         " PHASE LIQUID % 1 1 !\n CONSTITUENT LIQUID :A,B : !\n"
                         " PARAMETER G(LIQUID,A;0) 298.15 10000-10*T; 6000 N !\n"
                         " PARAMETER G(LIQUID,B;0) 298.15 0; 6000 N !\n"
                         " PHASE FCC_A1 % 1 1 !\n CONSTITUENT FCC_A1 :A,B : !\n"
                         " PARAMETER G(FCC_A1,A;0) 298.15 0; 6000 N !\n"
                         " PARAMETER G(FCC_A1,B;0) 298.15 5.763179164*T; 6000 N !\n";
}

std::vector<Step> steps(const std::string& out) {
  std::vector<Step> found;
  std::string region;
  bool running = false;
  for (const std::string& line : lines_of(out)) {
    if (has(line, " CALCULATING SCHEIL SOLIDFICATION")) running = true;
    if (!running) continue;
    if (has(line, "Liquidus temperature:")) break;
    const std::size_t at = line.find(" PHASE REGION: ");
    if (at != std::string::npos) {
      region = line.substr(at + 15);
      continue;
    }
    std::istringstream in(line);
    double t = 0.0, fs = 0.0;
    std::string rest;
    if ((in >> t >> fs) && !(in >> rest)) found.push_back({t + 273.15, fs, region});
  }
  return found;
}

double number_after(const std::string& out, const std::string& label) {
  const std::size_t at = out.find(label);
  if (at == std::string::npos) return NAN;
  return std::strtod(out.c_str() + at + label.size(), nullptr);
}

// The rows of the last LIST_DATA_TABLE before `until` (two numbers a row).
std::vector<std::pair<double, double>> table_rows(const std::string& out, const std::string& header) {
  std::vector<std::pair<double, double>> rows;
  const std::size_t at = out.rfind(header);
  if (at == std::string::npos) return rows;
  std::istringstream in(out.substr(at + header.size()));
  for (std::string line; std::getline(in, line);) {
    std::istringstream cells(line);
    double a = 0.0, b = 0.0;
    if (!(cells >> a >> b)) break;
    rows.emplace_back(a, b);
  }
  return rows;
}

// Liquid and FCC_A1 of the two-phase equilibrium at each temperature, from
// an ordinary ROVA-3 calculation with only those phases entered.
std::map<double, std::pair<double, double>> tie_lines(
    const std::vector<double>& ts, const std::function<RunResult(const std::string&)>& run) {
  std::ostringstream in;
  in.precision(10);
  in << "GOTO_MODULE TDB\nSWITCH_DATABASE USER " << VN_SHARED_TDB_DIR
     << "/pbsn.tdb\nDEFINE_ELEMENTS PB SN\nGET_DATA\nGOTO_MODULE ROVA3\n"
        "CHANGE_STATUS PHASE *=SUSPENDED\nCHANGE_STATUS PHASE LIQUID FCC_A1=ENTERED 0.5\n"
        "SET_CONDITION P=101325 N=1\n";
  for (double t : ts) {
    // An alloy between the two phases: the middle of rough solidus and
    // liquidus lines of the lead-rich field.
    const double x = 0.21 + (kLiquidus - t) / 88.0 * 0.30;
    in << "SET_CONDITION T=" << t << " X(SN)=" << x << "\nCOMPUTE_EQUILIBRIUM\n"
       << "SHOW_VALUE X(LIQUID,SN) X(FCC_A1,SN)\n";
  }
  in << "EXIT\n";
  const RunResult r = run(in.str());
  std::map<double, std::pair<double, double>> out;
  std::size_t at = 0;
  for (double t : ts) {
    const std::size_t l = r.out.find(" X(LIQUID,SN)=", at);
    const std::size_t s = r.out.find(" X(FCC_A1,SN)=", l);
    if (l == std::string::npos || s == std::string::npos) break;
    out[t] = {std::strtod(r.out.c_str() + l + 14, nullptr), std::strtod(r.out.c_str() + s + 14, nullptr)};
    at = s + 1;
  }
  return out;
}

TEST_F(ScheilHost, LeadTinPathFollowsTheStepLeverRuleToTheEutectic) {
  // The store and the curve file next to the test, where they stay.
  const RunResult run = vn(session("pbsn.tdb", "PB SN", "T=600 P=1E5 N=1 X(SN)=0.3",
                                   "SAVE_FILE_NAME " + (dir_ / "pbsn_run").string() + "\n"
                                   "START_WIZARD\nNONE\n"
                                   "LIST_DATA_TABLE SCREEN\n"
                                   "SET_PLOT_FORMAT 5\nY\n\n\n\n"
                                   "SET_SCALING_STATUS X N 0 1\nSET_SCALING_STATUS Y N 180 270\n"
                                   "PLOT_DIAGRAM pbsn.ps\n"
                                   "SET_DIAGRAM_AXIS X T\nSET_DIAGRAM_AXIS Y X(LIQUID,SN)\n"
                                   "LIST_DATA_TABLE SCREEN\n"
                                   "BACK\nEXIT\n"));
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  EXPECT_FALSE(has(out, "*** ERROR")) << out;
  EXPECT_TRUE(has(out, " LIQUID PHASE NAME: LIQUID")) << out;
  EXPECT_NEAR(number_after(out, "Liquidus temperature:"), kLiquidus, 0.01) << out;

  // The fraction solid of the DIRI table at every stored temperature of
  // the two-phase part against the product of step lever fractions. With
  // Scheil results T is in degrees Celsius on either axis, as the plot
  // shows it: its highest value is the liquidus.
  const auto rows = table_rows(out.substr(0, out.find("SET_SCALING_STATUS")), "NS\t T\t\n");
  const auto liquid_rows = table_rows(out, "T\t X(LIQUID,SN)\t\n");
  ASSERT_FALSE(rows.empty()) << out;
  ASSERT_FALSE(liquid_rows.empty()) << out;
  const auto hottest = [](const auto& table, auto column) {
    double t = -1e9;
    for (const auto& row : table) t = std::max(t, column(row));
    return t;
  };
  EXPECT_NEAR(hottest(rows, [](const auto& r) { return r.second; }), kLiquidus - 273.15, 0.1);
  EXPECT_NEAR(hottest(liquid_rows, [](const auto& r) { return r.first; }), kLiquidus - 273.15, 0.1);
  std::vector<std::pair<double, double>> path;  // T in K, NS, descending T
  for (const auto& [ns, t_c] : rows) {
    const double t = t_c + 273.15;
    if (ns > 1e-6 && ns < 0.9999 && t > kEutectic) path.emplace_back(t, ns);
  }
  std::sort(path.begin(), path.end(), [](auto& a, auto& b) { return a.first > b.first; });
  ASSERT_GT(path.size(), 80U) << out;
  std::vector<double> ts;
  for (const auto& p : path) ts.push_back(p.first);
  const auto ties = tie_lines(ts, [this](const std::string& input) { return vn(input); });
  ASSERT_EQ(ties.size(), ts.size());
  double liquid = 1.0;
  double x_previous = 0.3;
  for (const auto& [t, ns] : path) {
    const auto [x_l, x_s] = ties.at(t);
    liquid *= (x_previous - x_s) / (x_l - x_s);
    x_previous = x_l;
    EXPECT_NEAR(ns, 1.0 - liquid, 2e-4) << "at " << t << " K";
  }

  // The eutectic: BCT_A5 forms there from the last liquid, and the run ends
  // within a degree below.
  const std::vector<Step> s = steps(out);
  ASSERT_FALSE(s.empty()) << out;
  const auto bct = std::find_if(s.begin(), s.end(), [](const Step& x) { return has(x.region, "BCT_A5"); });
  ASSERT_NE(bct, s.end()) << out;
  EXPECT_NEAR(bct->t, kEutectic, 0.1);
  EXPECT_GE(s.back().t, kEutectic - 1.0);
  EXPECT_LE(s.back().t, kEutectic);
  double last_t = 1e9, last_x = 0.0;
  for (const auto& [t_c, x] : liquid_rows) {
    if (t_c + 273.15 > kEutectic && t_c < last_t) last_t = t_c, last_x = x;
  }
  EXPECT_NEAR(last_x, kEutecticLiquid, 2e-3);

  // The page: the path through its stored points.
  Picture page;
  ASSERT_TRUE(render(dir_ / "pbsn.ps", page, picture_folder() / "scheil_pbsn.png")) << out;
  page.find_frame();
  page.x0 = 0.0, page.x1 = 1.0, page.y0 = 180.0, page.y1 = 270.0;
  ASSERT_GT(page.right - page.left, 200);
  for (std::size_t k = 5; k < path.size(); k += 20) {
    EXPECT_TRUE(page.ink_near(path[k].second, path[k].first - 273.15, 3)) << path[k].first;
  }
  // Inside the curve (liquid and solid on the path's left) no ink.
  EXPECT_FALSE(page.ink_near(0.3, 220.0, 3));

  // The appended equilibrium curve: the lever rule over the alloy at the
  // same tie-lines, drawn where it stands clear of the Scheil path.
  std::size_t clear_of_path = 0;
  for (std::size_t k = 5; k < path.size(); k += 6) {
    const auto [t, ns] = path[k];
    const auto [x_l, x_s] = ties.at(t);
    const double lever = (x_l - 0.3) / (x_l - x_s);
    if (lever > 0.98 || lever - ns < 0.05) continue;
    ++clear_of_path;
    EXPECT_TRUE(page.ink_near(lever, t - 273.15, 6)) << "equilibrium curve at " << t << " K";
  }
  EXPECT_GT(clear_of_path, 5U);
  // The curve file itself: the fraction solid of every point that has
  // some against the lever rule at that temperature.
  const std::size_t named = out.find(" An EXP file ");
  ASSERT_NE(named, std::string::npos) << out;
  const std::string exp_name = out.substr(named + 13, out.find('\n', named) - named - 13);
  std::vector<std::pair<double, double>> curve;  // T in K, FS
  {
    std::ifstream in(exp_name);
    for (std::string line; std::getline(in, line);) {
      std::istringstream cells(line);
      double fs = 0.0, t_c = 0.0;
      if ((cells >> fs >> t_c) && fs > 1e-3 && fs < 0.98) curve.emplace_back(t_c + 273.15, fs);
    }
  }
  ASSERT_GT(curve.size(), 40U) << exp_name;
  std::vector<double> curve_ts;
  for (std::size_t k = 0; k < curve.size(); k += 8) curve_ts.push_back(curve[k].first);
  const auto curve_ties = tie_lines(curve_ts, [this](const std::string& input) { return vn(input); });
  ASSERT_EQ(curve_ties.size(), curve_ts.size());
  for (std::size_t k = 0; k < curve.size(); k += 8) {
    const auto [x_l, x_s] = curve_ties.at(curve[k].first);
    EXPECT_NEAR(curve[k].second, (x_l - 0.3) / (x_l - x_s), 1e-4) << "at " << curve[k].first << " K";
  }
  EXPECT_EQ(exp_name, (dir_ / "pbsn_run_EQ.EXP").string());
}

// Al-Zn, run twice with the default store: both files are named after the
// process in its private temporary folder, and the second run reuses them;
// a plot and EXIT from the post-processor then take the folder away with
// the process, as in a session without a run.
TEST_F(ScheilHost, AluminiumZincLiquidusAndHcp) {
  const RunResult run = vn(session("alzn_mey.tdb", "AL ZN", "T=800 P=1E5 N=1 X(ZN)=0.8",
                                   "START_WIZARD\nNONE\nBACK\nGOTO_MODULE ROVA3\nLIST_CONDITIONS\nSET_CONDITION T=800\nCOMPUTE_EQUILIBRIUM\n"
                                   "GOTO_MODULE SCHEIL\nSTART_WIZARD\nNONE\n"
                                   "SET_PLOT_FORMAT 5\nY\n\n\n\nPLOT_DIAGRAM " + (dir_ / "alzn.ps").string() +
                                       "\nEXIT\n"));
  EXPECT_EQ(run.status, 0) << run.out;
  const std::size_t log = run.out.find("VNTEST_");
  ASSERT_NE(log, std::string::npos) << run.out;
  const std::string pid = run.out.substr(log + 7, run.out.find(".LOG", log) - log - 7);
  // The names after the private folder's "/tmp/vn-XXXXXX/", each twice.
  const auto named = [&](const std::string& head, const std::string& file) {
    std::vector<std::string> folders;
    for (std::size_t at = run.out.find(head); at != std::string::npos; at = run.out.find(head, at + 1)) {
      const std::size_t end = run.out.find('\n', at);
      const std::string name = run.out.substr(at + head.size(), end - at - head.size());
      const std::size_t slash = name.rfind('/');
      EXPECT_EQ(name.substr(slash + 1), file) << name;
      folders.push_back(name.substr(0, slash + 1));
    }
    EXPECT_EQ(folders.size(), 2U) << run.out;
    for (const std::string& f : folders) {
      EXPECT_EQ(f.rfind("/tmp/vn-", 0), 0U) << f;
      EXPECT_EQ(f.size(), 15U) << f;
      EXPECT_EQ(f, folders.front());
    }
  };
  named("*** Buffer saved on file: ", "SCHEIL_" + pid + ".ROVA3");
  named(" An EXP file ", "SCHEIL_EQ_" + pid + ".EXP");
  EXPECT_TRUE(std::filesystem::exists(dir_ / "alzn.ps")) << run.out;
  const std::size_t at = run.out.find(" An EXP file ");
  ASSERT_NE(at, std::string::npos);
  const std::filesystem::path folder =
      std::filesystem::path(run.out.substr(at + 13, run.out.find('\n', at) - at - 13)).parent_path();
  EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
  EXPECT_NEAR(number_after(run.out, "Liquidus temperature:"), 695.147, 0.01) << run.out;
  const std::vector<Step> s = steps(run.out);
  const auto hcp = std::find_if(s.begin(), s.end(), [](const Step& x) { return has(x.region, "HCP_A3"); });
  ASSERT_NE(hcp, s.end()) << run.out;
  EXPECT_NEAR(hcp->t, 654.0085, 0.1);
}

// With the front at rest the trapping model has nothing to trap: its path
// is the classic one, at its own temperatures.
TEST_F(ScheilHost, SoluteTrappingAtRestGivesTheClassicPath) {
  const RunResult classic = vn(session("pbsn.tdb", "PB SN", "T=600 P=1E5 N=1 X(SN)=0.3",
                                       "START_WIZARD\nNONE\nBACK\nEXIT\n"));
  const RunResult trapped = vn(session("pbsn.tdb", "PB SN", "T=600 P=1E5 N=1 X(SN)=0.3",
                                       "SOLUTE_TRAPPING Y\nSTART_WIZARD\n\n1\n90\n\nBACK\nEXIT\n"));
  EXPECT_TRUE(has(trapped.out, "Solidification speed 0.6123E-16 m/s")) << trapped.out;
  std::vector<Step> a, b;
  for (const Step& s : steps(classic.out))
    if (s.fs > 0.0 && s.fs < 1.0) a.push_back(s);
  for (const Step& s : steps(trapped.out))
    if (s.fs > 0.0 && s.fs < 1.0) b.push_back(s);
  ASSERT_GT(a.size(), 80U) << classic.out;
  ASSERT_GT(b.size(), 80U) << trapped.out;
  // Every step of the primary field, the bracketed step onto the eutectic
  // arrest included.
  std::size_t compared = 0;
  for (const Step& s : b) {
    for (std::size_t k = 1; k < a.size(); ++k) {
      if (a[k - 1].t >= s.t && s.t >= a[k].t) {
        const double f = a[k].fs + (a[k - 1].fs - a[k].fs) * (s.t - a[k].t) / (a[k - 1].t - a[k].t);
        EXPECT_NEAR(s.fs, f, 1e-3) << "at " << s.t << " K";
        ++compared;
        break;
      }
    }
  }
  EXPECT_GT(compared, 80U);
  EXPECT_NEAR(b.back().t, a.back().t, 1e-6);
}

// What each run printed, from its start to its liquidus line: the step
// rows, the phase regions and the liquidus, as printed.
std::vector<std::vector<std::string>> printed_runs(const std::string& out) {
  std::vector<std::vector<std::string>> runs;
  for (std::size_t at = out.find(" CALCULATING SCHEIL SOLIDFICATION"); at != std::string::npos;
       at = out.find(" CALCULATING SCHEIL SOLIDFICATION", at + 1)) {
    std::vector<std::string> printed;
    for (const std::string& line : lines_of(out.substr(at))) {
      std::istringstream in(line);
      double t = 0.0, fs = 0.0;
      std::string rest;
      const bool row = (in >> t >> fs) && !(in >> rest);
      if (row || has(line, " PHASE REGION: ") || has(line, "Liquidus temperature:")) printed.push_back(line);
      if (has(line, "Liquidus temperature:")) break;
    }
    runs.push_back(printed);
  }
  return runs;
}

// Users run the wizard several times in a session: each run (and its
// plot) leaves the user's conditions and equilibrium as it found them and
// replaces the symbols of the run before, so every run follows the same
// path, to the last digit printed.
TEST_F(ScheilHost, RepeatedWizardRunsFollowTheSamePath) {
  const std::string run_once = "START_WIZARD\nNONE\nBACK\n";
  const RunResult run = vn(session("pbsn.tdb", "PB SN", "T=600 P=1E5 N=1 X(SN)=0.3",
                                   run_once + "GOTO_MODULE SCHEIL\n" + run_once + run_once + "EXIT\n"));
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_FALSE(has(run.out, "*** ERROR")) << run.out;
  std::vector<std::vector<Step>> paths;
  for (std::size_t at = run.out.find(" CALCULATING SCHEIL SOLIDFICATION"); at != std::string::npos;
       at = run.out.find(" CALCULATING SCHEIL SOLIDFICATION", at + 1)) {
    const std::string rest = run.out.substr(at);
    EXPECT_NEAR(number_after(rest, "Liquidus temperature:"), kLiquidus, 0.01);
    paths.push_back(steps(rest));
  }
  ASSERT_EQ(paths.size(), 3U) << run.out;
  ASSERT_GT(paths[0].size(), 80U) << run.out;
  const std::vector<std::vector<std::string>> printed = printed_runs(run.out);
  ASSERT_EQ(printed.size(), 3U) << run.out;
  for (std::size_t r = 1; r < printed.size(); ++r) EXPECT_EQ(printed[r], printed[0]) << "run " << r + 1;
}

// A run whose global minimisation creates a composition set (a second
// SI_DIAMOND_A4 near the end of this Al-Mg-Si path) deletes it again, so
// that the next run does not start with it: once it stayed, and the next
// run named its phase regions after the set and could step otherwise.
TEST_F(ScheilHost, RunsThatCreateACompositionSetRepeatToTheLastDigit) {
  const std::string run_once = "TEMPERATURE_STEP 20\nSTART_WIZARD\nNONE\nBACK\n";
  const RunResult run = vn(session("almgsi_kawin.tdb", "AL MG SI", "T=1200 P=1E5 N=1 X(MG)=0.05 X(SI)=0.05",
                                   run_once + "GOTO_MODULE SCHEIL\n" + run_once + "EXIT\n"));
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_FALSE(has(run.out, "*** ERROR")) << run.out;
  const std::size_t created = run.out.find(" Creating a new composition set SI_DIAMOND_A4#2");
  ASSERT_NE(created, std::string::npos) << run.out;
  EXPECT_LT(created, run.out.find("Liquidus temperature:")) << run.out;
  const std::vector<std::vector<std::string>> printed = printed_runs(run.out);
  ASSERT_EQ(printed.size(), 2U) << run.out;
  EXPECT_GT(printed[0].size(), 20U) << run.out;
  EXPECT_EQ(printed[1], printed[0]) << run.out;
}

// An ideal lens whose solute B (k = 0.5) never freezes completely: with
// no end temperature the run steps down to 1 K, stores its results and
// plots them, and says how much liquid is left; afterwards the conditions
// and the equilibrium are the user's.
TEST_F(ScheilHost, LiquidThatNeverFreezes) {
  write_lens(dir_ / "lens.tdb");
  const RunResult run = vn(
      "GOTO_MODULE TDB\nSWITCH_DATABASE USER " + (dir_ / "lens.tdb").string() +
      "\nDEFINE_ELEMENTS A B\nGET_DATA\nGOTO_MODULE ROVA3\nSET_CONDITION T=900 P=1E5 N=1 X(B)=0.3\n"
      "COMPUTE_EQUILIBRIUM\nGOTO_MODULE SCHEIL\nSKIP_STEP_CALCULATION Y\nTEMPERATURE_STEP 20\n"
      "START_WIZARD\nNONE\nLIST_DATA_TABLE SCREEN\nBACK\nGOTO_MODULE ROVA3\nLIST_CONDITIONS\n"
      "SHOW_VALUE T NP(LIQUID) X(LIQUID,B)\nEXIT\n");
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  // The liquidus of x(B) = 0.3: k_A = 0.85 / 0.7 = exp((10000 - 10 T) / RT).
  const double liquidus = 10000.0 / (10.0 + 8.31451 * std::log(0.85 / 0.7));
  EXPECT_NEAR(number_after(out, "Liquidus temperature:"), liquidus, 2e-3) << out;
  const std::vector<Step> s = steps(out);
  ASSERT_GT(s.size(), 30U) << out;
  EXPECT_NEAR(s.back().t, 1.0, 1e-6);
  for (const Step& step : s) EXPECT_GE(step.t, 1.0 - 1e-6);
  const double left = number_after(out, " Solidification incomplete, fraction of liquid left: ");
  EXPECT_NEAR(left, 1.0 - s.back().fs, 1e-6) << out;
  EXPECT_GT(left, 0.07);
  // The stored steps in the post-processor's table (NS, T in C), down to
  // the last step before 1 K.
  const auto rows = table_rows(out, "NS\t T\t\n");
  ASSERT_GT(rows.size(), 30U) << out;
  double coldest = 1e9;
  for (const auto& [ns, t_c] : rows) coldest = std::min(coldest, t_c);
  EXPECT_LT(coldest, -250.0) << out;
  EXPECT_TRUE(has(out, " The following axis variables are available")) << out;
  EXPECT_TRUE(has(out, "ZUVO:  T=900, P=100000, N=1, X(B)=0.3\n")) << out;
  EXPECT_TRUE(has(out, " T=900\n NP(LIQUID)=1")) << out;
  EXPECT_TRUE(has(out, " X(LIQUID,B)=0.3\n")) << out;
}

// A temperature step too small to change the temperature is refused and
// the step before it stays; a tiny step that does change it runs to the
// end temperature and ends.
TEST_F(ScheilHost, TemperatureStepsThatCannotMoveAreRefused) {
  write_lens(dir_ / "lens.tdb");
  // The run starts at the liquidus, 587.9466 C; it ends 0.2 mK below.
  const double end = 587.9464;
  const RunResult run = vn(
      "GOTO_MODULE TDB\nSWITCH_DATABASE USER " + (dir_ / "lens.tdb").string() +
      "\nDEFINE_ELEMENTS A B\nGET_DATA\nGOTO_MODULE ROVA3\nSET_CONDITION T=900 P=1E5 N=1 X(B)=0.3\n"
      "COMPUTE_EQUILIBRIUM\nGOTO_MODULE SCHEIL\nSKIP_STEP_CALCULATION Y\nTEMPERATURE_STEP 1E-14\n"
      "TEMPERATURE_STEP 1E-300\nTEMPERATURE_STEP 1E-6\nTERMINATION_CRITERIA T 587.9464\n"
      "START_WIZARD\nNONE\nBACK\nEXIT\n");
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  std::size_t refusals = 0;
  for (std::size_t at = out.find("Temperature step too small to change the temperature");
       at != std::string::npos;
       at = out.find("Temperature step too small to change the temperature", at + 1)) {
    ++refusals;
  }
  EXPECT_EQ(refusals, 2U) << out;
  const std::vector<Step> s = steps(out);
  ASSERT_GT(s.size(), 10U) << out;
  EXPECT_LT(s.size(), 5000U) << out;
  EXPECT_NEAR(s.back().t, end + 273.15, 1e-5) << out;
}

// A step that cannot reach the lowest temperature within the most steps
// of a run is refused before the first step: no row is written. A step
// that is positive but too small to hold is called too small.
TEST_F(ScheilHost, AStepTooFineForTheRangeIsRefusedBeforeTheFirstRow) {
  write_lens(dir_ / "lens.tdb");
  const RunResult run = vn(
      "GOTO_MODULE TDB\nSWITCH_DATABASE USER " + (dir_ / "lens.tdb").string() +
      "\nDEFINE_ELEMENTS A B\nGET_DATA\nGOTO_MODULE ROVA3\nSET_CONDITION T=900 P=1E5 N=1 X(B)=0.3\n"
      "COMPUTE_EQUILIBRIUM\nGOTO_MODULE SCHEIL\nSKIP_STEP_CALCULATION Y\nTEMPERATURE_STEP 1E-320\n"
      "TEMPERATURE_STEP 1E-12\nSTART_WIZARD\nNONE\nBACK\nEXIT\n");
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  EXPECT_TRUE(has(out, "a step below 1E-300 is too small and reads as 0")) << out;
  EXPECT_TRUE(has(out, "7858 IN SCHEIL: Too many steps, the Scheil calculation is stopped")) << out;
  EXPECT_TRUE(steps(out).empty()) << out;
}

TEST_F(ScheilHost, ConsoleAnswersAndUnlistedCommands) {
  const RunResult run = vn(
      "GOTO_MODULE SCHEIL\n\nFOO\nCALC\n"
      "HELP *\n"
      "STORED_COMPOSITION_TYPE A\nALLOW_GAS Y\nBACK\nGOTO_MODULE SCHEIL\n"
      "STORED_COMPOSITION_TYPE\n\nALLOW_GAS\n\n"
      "CALCULATE_BELOW_SOLIDUS Y 20\n25\n5\n"
      "TEST_INTERVAL_FOR_GLOBAL 0.5\n3\n"
      "EVALUATE_SEGREGATION_PROFILE Y 1 XF.TXT\n"
      "SAVE_FILE_NAME a;b\n"
      "EXIT\n");
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  // The empty line: the prompt again at once.
  EXPECT_TRUE(has(out, "SCHEIL: SCHEIL: no such command, use help\n")) << out;
  EXPECT_EQ(count_of(out, "no such command, use help"), 1U) << out;
  EXPECT_EQ(count_of(out, "ambiguous command, use help"), 1U) << out;
  EXPECT_TRUE(has(out, "START_WIZARD")) << out;
  EXPECT_TRUE(has(out, "CALCULATE_EVAPORATION_PROPERTIES")) << out;
  EXPECT_FALSE(has(out, "STORED_COMPOSITION_TYPE\n")) << out;
  EXPECT_FALSE(has(out, "ALLOW_GAS ")) << out;
  // After BACK and re-entry the unlisted commands still answer, with the
  // saved average composition as the default.
  EXPECT_TRUE(has(out, "Segregated or Average (S or A) /A/:")) << out;
  EXPECT_TRUE(has(out, "Allow GAS in system? /N/:")) << out;
  EXPECT_EQ(count_of(out, "Final temperature (C)"), 1U) << out;  // asked again, once shown
  EXPECT_TRUE(has(out, "Number of points /50/:")) << out;
  EXPECT_EQ(count_of(out, "Global test interval /10/:"), 1U) << out;
  EXPECT_TRUE(has(out, "Too few grid points")) << out;
  EXPECT_TRUE(has(out, "ILLEGAL CHARACTER IN FILE NAME")) << out;
}

}  // namespace
}  // namespace vn::testing
