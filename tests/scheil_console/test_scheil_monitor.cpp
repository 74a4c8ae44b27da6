// The SCHEIL monitor called as the console host calls it, on Pb-Sn and
// Cr-Fe-Nb read from the shared databases, with the Scheil run and the DIRI
// entries replaced by recorders: the arguments that reach the run, the
// settings that an entry resets and those it keeps, the lines handed to
// DIRI, and the questions of the run that read lines of their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "modules/scheil/scheil_console.hpp"
#include "modules/scheil/scheil.hpp"
#include "modules/scheil/scheil_liquid_name.hpp"
#include "rez/data/phase_queries.hpp"
#include "support/engine_workspaces.hpp"
#include "rez/data/elements.hpp"
#include "scheil_console/scheil_console_doubles.hpp"
#include "support/files.hpp"
#include "zuvo/equilibrium/rova3_setup.hpp"
#include "zuvo/equilibrium_fixture.hpp"

namespace vn::testing {
namespace {

constexpr i64 kIn = 62;

struct Session {
  std::string out;
  i64 next = -99;
  std::vector<NewschCall> runs;
  std::vector<std::string> diri;
  std::vector<i64> keys;
};

class ScheilMonitor : public EquilibriumTest {
 protected:
  void SetUp() override {
    EquilibriumTest::SetUp();
    scheil_console_doubles().clear();
    kept_flag_ = p3dtl.flag;
    p3dtl.flag = 4711;
    b_.assign(100, 0);
    c_.assign(100, 0);
    d_.assign(100, 0);
  }
  void TearDown() override {
    scheil_console_doubles().clear();
    p3dtl.flag = kept_flag_;
    EquilibriumTest::TearDown();
  }
  void pbsn() {
    load(shared_tdb("pbsn.tdb"), "PB SN");
    std::string line = "SET_CONDITION T=600 P=1E5 N=1 X(SN)=0.3 !";
    i64 pos = 0;
    std::vector<i64> scratch(200'000, 0);
    scratch[1] = static_cast<i64>(scratch.size());
    qequic(line, pos, z, Ws(scratch.data()), w, static_cast<i64>(line.size()));
    ASSERT_EQ(code(), 0) << message();
  }
  i64 element(const std::string& name) {
    i64 index = 0;
    gsela(name, index, w);
    EXPECT_EQ(code(), 0) << name;
    return index;
  }
  // Runs the monitor on the command lines; their end is the end of the
  // input.
  Session scheil(const std::string& commands) {
    scheil_console_doubles().diri_lines.clear();
    scheil_console_doubles().diri_keys.clear();
    scheil_console_doubles().runs.clear();
    const i64 input = sgteio.input();
    Session s;
    {
      UnitInput in(kIn, commands);
      sgteio.input() = kIn;
      scheil_mon(s.next, nullptr, 0, Ws(), Ws(b_.data()), z, w, Ws(c_.data()), Ws(d_.data()), 40);
    }
    sgteio.input() = input;
    s.out = fresh();
    reserr();
    s.runs = scheil_console_doubles().runs;
    s.diri = scheil_console_doubles().diri_lines;
    s.keys = scheil_console_doubles().diri_keys;
    return s;
  }
  std::string store(const std::string& name) { return (folder_ / name).string(); }

  std::vector<i64> b_, c_, d_;
  i64 kept_flag_ = 0;
};

TEST_F(ScheilMonitor, WizardHandsTheSettingsToTheRunInItsOrder) {
  pbsn();
  const Session s = scheil(
      "TEMPERATURE_STEP 2 5\n"
      "TERMINATION_CRITERIA T 0.5\n"
      "GLOBAL_MINIMIZATION N\n"
      "TEST_INTERVAL_FOR_GLOBAL 3.7\n"
      "CALCULATE_FROM_START_TEMPERATURE Y\n"
      "SKIP_STEP_CALCULATION Y\n"
      "STORED_COMPOSITION_TYPE A\n"
      "EVALUATE_SEGREGATION_PROFILE Y 40 " + store("profile.txt") + "\n"
      "SAVE_FILE_NAME " + store("mystore") + "\n"
      "START_WIZARD\n"
      "EVALUATE_SEGREGATION_PROFILE N\n"
      "TERMINATION_CRITERIA F 0.2\n"
      "TERMINATION_CRITERIA F\n\n"
      "START_WIZARD SN\n"
      "SN, PB\n");
  ASSERT_EQ(s.runs.size(), 2U) << s.out;
  const NewschCall& r = s.runs[0];
  EXPECT_FALSE(r.use_global);
  EXPECT_DOUBLE_EQ(r.tstep, 2.0);
  EXPECT_DOUBLE_EQ(r.tend, 0.0);
  EXPECT_DOUBLE_EQ(r.max_remaining_liquid, 0.0);
  EXPECT_EQ(r.liquid, phase_index("LIQUID"));
  EXPECT_EQ(r.bcc, 0);
  EXPECT_EQ(r.fcc, 0);
  EXPECT_EQ(r.n_backdiffusers, 0);  // not asked with the profile on
  EXPECT_FALSE(r.back_diffusion);
  EXPECT_DOUBLE_EQ(r.cooling_rate, 1.0);
  EXPECT_DOUBLE_EQ(r.arm_spacing, 5e-5);
  EXPECT_EQ(r.primary, -1);
  EXPECT_EQ(r.primary_set, -1);
  EXPECT_FALSE(r.solute_trapping);
  EXPECT_EQ(r.global_test_interval, 3);
  EXPECT_TRUE(r.from_start_temperature);
  EXPECT_FALSE(r.eq_curve);
  EXPECT_EQ(r.finame, store("mystore") + ".ROVA3");
  EXPECT_TRUE(r.eval_segr_prof);
  EXPECT_EQ(r.nr_segr_gp, 40);
  EXPECT_EQ(r.backward_mode, 0);
  EXPECT_EQ(r.xfname, store("profile.txt"));
  EXPECT_EQ(r.post.data(), c_.data());
  EXPECT_EQ(r.console.data(), d_.data());
  EXPECT_EQ(r.w.data(), z.data());
  EXPECT_EQ(r.g.data(), w.data());
  EXPECT_EQ(r.further.data(), b_.data());
  EXPECT_EQ(r.curve_file, store("mystore") + "_EQ.EXP");
  EXPECT_DOUBLE_EQ(r.solidification_speed, 1.0);

  // The second run: the fraction back at 0.01 after an empty answer, the
  // fast diffusers from their own line (not the START_WIZARD line), in the
  // order given; the same store and curve files.
  const NewschCall& q = s.runs[1];
  EXPECT_DOUBLE_EQ(q.max_remaining_liquid, 0.01);
  EXPECT_DOUBLE_EQ(q.tend, 0.0);
  EXPECT_FALSE(q.eval_segr_prof);
  ASSERT_EQ(q.n_backdiffusers, 2);
  EXPECT_EQ(q.backdiffusers[0], element("SN"));
  EXPECT_EQ(q.backdiffusers[1], element("PB"));
  EXPECT_EQ(q.finame, r.finame);
  EXPECT_EQ(q.curve_file, r.curve_file);
}

TEST_F(ScheilMonitor, EntryResetsTheRunSwitchesAndKeepsTheSavedSettings) {
  pbsn();
  Session s = scheil(
      "TEMPERATURE_STEP 3\n"
      "SOLUTE_TRAPPING Y\n"
      "USE_BACK_DIFFUSION Y\n"
      "TEST_INTERVAL_FOR_GLOBAL 0.5\n4\n"
      "CALCULATE_BELOW_SOLIDUS Y 20\n25\n0.5\n7\n"
      "CALCULATE_EVAPORATION_PROPERTIES Y\n"
      "SKIP_STEP_CALCULATION Y\n"
      "START_WIZARD\nNONE\n\n\n\n\n\n\n"
      "BACK\n");
  EXPECT_EQ(s.next, 0);
  EXPECT_NE(s.out.find("Solute trapping turned off, it can not be used together with back diffusion"),
            std::string::npos)
      << s.out;
  ASSERT_EQ(s.runs.size(), 1U) << s.out;
  EXPECT_DOUBLE_EQ(s.runs[0].tstep, 3.0);
  EXPECT_TRUE(s.runs[0].back_diffusion);
  EXPECT_FALSE(s.runs[0].solute_trapping);
  EXPECT_EQ(s.runs[0].global_test_interval, 4);
  EXPECT_TRUE(s.runs[0].freeze_in);
  EXPECT_DOUBLE_EQ(s.runs[0].freeze_in_end, 298.15);
  EXPECT_EQ(s.runs[0].freeze_in_steps, 7);
  EXPECT_FALSE(s.runs[0].eq_curve);

  // A step of 0 or below is refused at the question and the saved step
  // stays.
  s = scheil("TEMPERATURE_STEP 0\nTEMPERATURE_STEP -5\nSTART_WIZARD\nNONE\n");
  EXPECT_EQ(count_of(s.out, "*** ERROR  7857 IN SCHEIL: Temperature step must be positive"), 2U) << s.out;
  ASSERT_EQ(s.runs.size(), 1U) << s.out;
  EXPECT_DOUBLE_EQ(s.runs[0].tstep, 3.0);
  EXPECT_FALSE(s.runs[0].back_diffusion);
  EXPECT_FALSE(s.runs[0].solute_trapping);
  EXPECT_EQ(s.runs[0].global_test_interval, 10);
  EXPECT_FALSE(s.runs[0].freeze_in);
  EXPECT_TRUE(s.runs[0].eq_curve);
  EXPECT_EQ(s.next, -1);
}

TEST_F(ScheilMonitor, DiriGetsTheAxesTheLabelTheCurveAndThePlot) {
  pbsn();
  const std::string name = store("plotted");
  Session s = scheil("SAVE_FILE_NAME " + name + "\nSTART_WIZARD\nNONE\n");
  const std::vector<std::string> without_curve = {"SET_DIAGRAM_AXIS X NS", "SET_DIAGRAM_AXIS Y T",
                                                  "SET_LABEL E", "PLOT_DIAGRAM,,,,,,,,"};
  EXPECT_EQ(s.diri, without_curve) << s.out;
  EXPECT_EQ(s.keys, std::vector<i64>{4711});
  // DIRI's EXIT does not end the module: the SCHEIL prompt comes back.
  EXPECT_EQ(s.next, -1);
  EXPECT_NE(s.out.find("The following axis variables are available"), std::string::npos) << s.out;

  std::ofstream(name + "_EQ.EXP") << "PROLOG 1\n";
  s = scheil("START_WIZARD\nNONE\n");
  const std::vector<std::string> with_curve = {
      "SET_DIAGRAM_AXIS X NS", "SET_DIAGRAM_AXIS Y T", "SET_LABEL E",
      "APPEND Y \"" + name + "_EQ.EXP\" 0; 1;", "PLOT_DIAGRAM,,,,,,,,"};
  EXPECT_EQ(s.diri, with_curve) << s.out;

  p3dtl.flag = 0;
  s = scheil("START_WIZARD\nNONE\n");
  EXPECT_EQ(s.diri, std::vector<std::string>{"SET_DIAGRAM_AXIS X NS"});
  EXPECT_TRUE(s.keys.empty());

  p3dtl.flag = 4711;
  scheil_console_doubles().fail_run = true;
  s = scheil("START_WIZARD\nNONE\n");
  EXPECT_EQ(s.runs.size(), 1U);
  EXPECT_TRUE(s.diri.empty());
  EXPECT_NE(s.out.find("SCHEIL RUN FAILED"), std::string::npos) << s.out;
}

// One grid point is too few: the profile is switched off, so the run asks
// for fast diffusers again and evaluates no profile.
TEST_F(ScheilMonitor, OneProfilePointSwitchesTheProfileOff) {
  pbsn();
  const Session s = scheil("EVALUATE_SEGREGATION_PROFILE Y 1 " + store("one.txt") +
                           "\nSTART_WIZARD\nSN\n");
  EXPECT_NE(s.out.find("Too few grid points"), std::string::npos) << s.out;
  ASSERT_EQ(s.runs.size(), 1U) << s.out;
  EXPECT_FALSE(s.runs[0].eval_segr_prof);
  EXPECT_EQ(s.runs[0].nr_segr_gp, 1);
  EXPECT_EQ(s.runs[0].n_backdiffusers, 1);
}

// A store name goes between double quotes into DIRI's APPEND line and into
// the workspace commands of the run: one that would end the text or the
// command is refused, and the earlier name stays.
TEST_F(ScheilMonitor, StoreNameThatWouldBreakACommandLineIsRefused) {
  pbsn();
  const std::string good = store("good");
  for (const std::string bad : {"a;b", "a\"b", "a!b"}) {
    const Session s = scheil("SAVE_FILE_NAME " + good + "\nSAVE_FILE_NAME\n" + store(bad) +
                             "\nSTART_WIZARD\nNONE\n");
    EXPECT_NE(s.out.find("ILLEGAL CHARACTER IN FILE NAME"), std::string::npos) << bad << s.out;
    ASSERT_EQ(s.runs.size(), 1U) << bad << s.out;
    EXPECT_EQ(s.runs[0].finame, good + ".ROVA3") << bad << s.out;
  }
}

// Questions whose answer is taken untested: the end of the input abandons
// the command and changes nothing.
TEST_F(ScheilMonitor, EndOfInputInsideAQuestionChangesNothing) {
  pbsn();
  const std::string kept = store("kept");
  Session s = scheil("SAVE_FILE_NAME " + kept + "\nSAVE_FILE_NAME\n");
  EXPECT_NE(s.out.find("END OF INPUT"), std::string::npos) << s.out;
  s = scheil("LIQUID_PHASE_NAME LIQ\nLIQUID_PHASE_NAME\n");
  EXPECT_EQ(std::string(trim_blanks(cfshlq.name)), "LIQ");
  EXPECT_EQ(s.next, -1);
  s = scheil("START_WIZARD\nNONE\n");
  ASSERT_EQ(s.runs.size(), 1U) << s.out;
  EXPECT_EQ(s.runs[0].finame, kept + ".ROVA3");
}

TEST_F(ScheilMonitor, FastDiffusersOnCrFeNb) {
  load(shared_tdb("crfenb_jacob2016.tdb"), "CR FE NB");
  std::string line = "SET_CONDITION T=2500 P=1E5 N=1 X(CR)=0.2 X(NB)=0.05 !";
  i64 pos = 0;
  std::vector<i64> scratch(200'000, 0);
  scratch[1] = static_cast<i64>(scratch.size());
  qequic(line, pos, z, Ws(scratch.data()), w, static_cast<i64>(line.size()));
  ASSERT_EQ(code(), 0) << message();
  // The START_WIZARD line's rest is not an answer; an unknown name is
  // reported and skipped; a line with nothing usable is asked again.
  Session s = scheil("START_WIZARD NB\nCR FE XX\nSTART_WIZARD\nNONE\nSTART_WIZARD\nXX\nNB\n");
  ASSERT_EQ(s.runs.size(), 3U) << s.out;
  EXPECT_EQ(s.runs[0].n_backdiffusers, 2);
  EXPECT_EQ(s.runs[0].backdiffusers[0], element("CR"));
  EXPECT_EQ(s.runs[0].backdiffusers[1], element("FE"));
  EXPECT_NE(s.out.find("XX"), std::string::npos) << s.out;
  EXPECT_EQ(s.runs[1].n_backdiffusers, 0);
  EXPECT_EQ(s.runs[2].n_backdiffusers, 1);
  EXPECT_EQ(s.runs[2].backdiffusers[0], element("NB"));

  // Back diffusion: the dependence, the rate and the spacing, and the
  // primary phase are asked on lines of their own.
  s = scheil("USE_BACK_DIFFUSION Y\nSTART_WIZARD CR\nNONE\nLINEAR\n2\nCONSTANT\n1E-4\nBCC_A2\n");
  ASSERT_EQ(s.runs.size(), 1U) << s.out;
  EXPECT_EQ(s.runs[0].n_backdiffusers, 0);
  EXPECT_DOUBLE_EQ(s.runs[0].cooling_rate, 2.0);
  EXPECT_DOUBLE_EQ(s.runs[0].arm_spacing, 1e-4);
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

// A store written by a run in another process: its workspaces read into
// the engine's own (the sizes that the run saved) bring the run's special
// temperatures, final phases and averaged series back.
class ScheilStoreRead : public DatabaseTest {};

TEST_F(ScheilStoreRead, NewSessionReadsTheRunBack) {
  const std::string store = (folder_ / "pbsn_store").string();
  const std::string input = "GOTO_MODULE TDB\nSWITCH_DATABASE USER " + shared_tdb("pbsn.tdb") +
                            "\nDEFINE_ELEMENTS PB SN\nGET_DATA\nGOTO_MODULE ROVA3\n"
                            "SET_CONDITION T=600 P=1E5 N=1 X(SN)=0.3\nCOMPUTE_EQUILIBRIUM\n"
                            "GOTO_MODULE SCHEIL\nSAVE_FILE_NAME " + store + "\nSTART_WIZARD\nNONE\n"
                            "SET_DIAGRAM_AXIS X T\nSET_DIAGRAM_AXIS Y NS\nLIST_DATA_TABLE SCREEN\n"
                            "BACK\nEXIT\n";
  const std::string script = write("session.txt", input);
  const std::string log = (folder_ / "vn.out").string();
  const std::string command = "cd " + folder_.string() + " && HOME=" + folder_.string() + " VNTESTPATH=" +
                              folder_.string() + "/ VN23A_HOME=" + VN_SOURCE_DIR + " " + VN_HOST_EXE +
                              " < " + script + " > " + log + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << read_file(log);
  const std::string out = read_file(log);
  const std::size_t at = out.find("Liquidus temperature:");
  ASSERT_NE(at, std::string::npos) << out;
  const double liquidus = std::strtod(out.c_str() + at + 21, nullptr);
  // The run's temperatures as DIRI lists them (C), with NS.
  std::vector<std::pair<double, double>> table;
  {
    std::istringstream in(out.substr(out.rfind("T\t NS\t\n") + 7));
    for (std::string line; std::getline(in, line);) {
      std::istringstream cells(line);
      double t = 0.0, nh = 0.0;
      if (!(cells >> t >> nh)) break;
      table.emplace_back(t, nh);
    }
  }
  ASSERT_GT(table.size(), 80U) << out;

  Ws z = p3pwrk();
  Ws g = z.at(kRezFirstWord);
  qinit(kRova3Words, z);
  gsini(kRezWords, g);
  std::vector<i64> scratch(200'000, 0);
  scratch[1] = static_cast<i64>(scratch.size());
  std::string line = "READ_WORKSPACES " + store + " !";
  i64 pos = 0;
  qequic(line, pos, z, Ws(scratch.data()), g, static_cast<i64>(line.size()));
  ASSERT_EQ(code(), 0) << message() << fresh();

  EXPECT_NEAR(scheil_temperatures::get_scheil_temperature("LIQUIDUS"), liquidus, 5e-4);
  // The run ends on the eutectic arrest, the last temperature of its log.
  EXPECT_NEAR(scheil_temperatures::get_scheil_temperature("SCHEILEND"), 454.5436, 1e-3);
  std::vector<std::string> finals;
  for (i64 phase : scheil_final_phases::get_final_stable_phases()) {
    std::string name(24, ' ');
    gsphb(name, phase, g);
    finals.emplace_back(trim_blanks(name));
  }
  std::sort(finals.begin(), finals.end());
  EXPECT_EQ(finals, (std::vector<std::string>{"BCT_A5", "FCC_A1"}));
  // The averaged series: their temperatures are the run's, and the heat
  // release has a value at each.
  std::vector<double> t, nh;
  scheil_average_plot_data::get_scheil_average_data_for_key(t, "T");
  scheil_average_plot_data::get_scheil_average_data_for_key(nh, "NHV");
  ASSERT_EQ(code(), 0) << message();
  ASSERT_EQ(t.size(), nh.size());
  ASSERT_GT(t.size(), 80U);
  std::size_t matched = 0;
  for (const auto& [tc, fraction] : table) {
    for (std::size_t k = 0; k < t.size(); ++k) {
      if (std::abs(t[k] - (tc + 273.15)) < 1e-3) {
        ++matched;
        break;
      }
    }
  }
  EXPECT_GE(matched, table.size() - 4) << "of " << table.size();
}

}  // namespace
}  // namespace vn::testing
