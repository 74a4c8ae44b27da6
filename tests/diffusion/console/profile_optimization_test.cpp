// PROFILE_OPTIMIZATION: the sub-monitor's commands, the optimisation
// variables and parameters, measured profiles and their EXP file, Matano
// planes, the objective function and a small fit of a mobility against a
// profile made with a known one.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/console/monitor_session.hpp"
#include "diffusion/profopt/parameter_function_text.hpp"
#include "diffusion/profopt/profopt.hpp"
#include "numerics/least_squares.hpp"
#include "post/post_records.hpp"

namespace vn::testing {
namespace {

constexpr i64 kTyped = 62;
constexpr i64 kErrors = 3482;

class ProfileOptimizationTest : public MonitorSession {
 protected:
  void SetUp() override {
    MonitorSession::SetUp();
    if (HasFatalFailure()) return;
    kept_ = vokfil;
    reset_profopt_state();
    reset_profopt_services();
    ASSERT_EQ(::getcwd(cwd_, sizeof cwd_), cwd_);
    std::filesystem::current_path(folder_);
  }
  void TearDown() override {
    std::filesystem::current_path(cwd_);
    reset_profopt_state();
    reset_profopt_services();
    vokfil = kept_;
    MonitorSession::TearDown();
  }

  // A one-region set-up of `points` grid points over 100 um with a linear
  // u(B) from 0.1 to 0.9 (or the given profile), T and P set, the run's
  // time settings and the store file saved.
  void set_up(i64 points = 101, const std::string& profile = "LINEAR 0.1 0.9") {
    commands({"ENTER_REGION R",
              "ENTER_GRID_COORDINATES R 1E-4 LINEAR " + std::to_string(points),
              "ENTER_PHASE_IN_REGION ACTIVE R MATRIX ALPHA",
              "ENTER_COMPOSITIONS R ALPHA A MOLE_FRACTION B " + profile,
              "SET_CONDITION GLOBAL T 0 1000; * N", "SET_CONDITION GLOBAL P 0 1E5; * N",
              "SET_SIMULATION_TIME 1E5 YES 1E4 1E4 1E-7"});
    store_ = (folder_ / "mysim.VOK").string();
    ASSERT_EQ(command("SAVE_WORKSPACES " + store_ + " Y"), 0) << message();
  }

  // The sub-monitor on the typed lines; the next-module word it leaves,
  // the output and the error lines.
  i64 opt(const std::string& typed, i64 start = 99) {
    UnitCapture out(kOutput);
    UnitCapture errors(kErrors);
    const i64 output = output_unit(), error = error_unit(), input = sgteio.input();
    set_output_unit(kOutput);
    set_error_unit(kErrors);
    i64 next = start;
    {
      UnitInput in(kTyped, typed);
      sgteio.input() = kTyped;
      vokopt(next, iw(), p3(), rez(), ws2(), Ws(), Ws(), Ws(), Ws(), Ws());
    }
    sgteio.input() = input;
    set_error_unit(error);
    set_output_unit(output);
    out_ = out.text();
    errors_ = errors.text();
    return next;
  }
  static bool has(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
  }
  // One handler on a line of its own; the message it leaves (empty when
  // none).
  template <class F>
  std::string error_of(F&& handler) {
    reserr();
    handler();
    const std::string m = fel1.code != 0 ? message() : "";
    if (fel1.code != 0) {
      EXPECT_EQ(routine(), "vokprf") << m;
    }
    reserr();
    return m;
  }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(folder_ / name) << text;
  }

  static constexpr i64 kOutput = 3481;
  VokfilBlock kept_;
  std::string store_;
  std::string out_, errors_;
  char cwd_[4096] = {};
};

TEST_F(ProfileOptimizationTest, ExitBackAndTheCommandTable) {
  EXPECT_EQ(opt("EXIT\n"), -1);
  EXPECT_EQ(opt("BACK\n", 7), 7);
  opt("LIST_OPT\nLIST_OPTIMIZATION_V\nNONSENSE\nBACK\n");
  EXPECT_TRUE(has(out_, " ambiguous command, use help")) << out_;
  EXPECT_TRUE(has(out_, " no such command, use help")) << out_;
  // Without a variable the listing is empty; with one it shows its heading.
  EXPECT_FALSE(has(out_, "VARIABLE")) << out_;
  opt("ENTER_OPTIMIZATION_VARIABLE V1 2E-14\nLIST_OPTIMIZATION_V\nBACK\n");
  EXPECT_TRUE(has(out_, " VARIABLE  INDEX") && has(out_, "START-VALUE")) << out_;
  EXPECT_FALSE(has(out_, "END-VALUE")) << out_;
}

TEST_F(ProfileOptimizationTest, WithoutASetUpNoRecordIsMadeAndProfilesAreRefused) {
  opt("READ_PROFILE\nBACK\n");
  EXPECT_TRUE(profopt_state().simulations.empty());
  EXPECT_TRUE(has(errors_, "MUST SET STORE FILE FIRST")) << errors_;
  EXPECT_FALSE(has(out_, "allocating for setup")) << out_;
}

// Front-end mode of an evaluation needs the engine under the front end and
// a plot record whose own device is the front end's; only then is the
// plot announced.
TEST_F(ProfileOptimizationTest, FrontEndModeNeedsThePlotRecordOnTheFrontEndDevice) {
  struct Case {
    i64 default_device;
    i64 plot_record;
    i64 plot_device;
    bool front_end;
  };
  const Case cases[] = {{kFrontEndDevice, 41, kFrontEndDevice, true},
                        {kFrontEndDevice, 41, 10, false},
                        {10, 41, kFrontEndDevice, false},
                        {kFrontEndDevice, 0, kFrontEndDevice, false}};
  const i64 kept = postck.default_device;
  for (const Case& c : cases) {
    std::vector<i64> words(200, 0);
    const Ws diri(words.data(), static_cast<i64>(words.size()));
    diri[psth::kPlotRecord] = c.plot_record;
    diri[41 + plw::kDevice] = c.plot_device;
    postck.default_device = c.default_device;
    EXPECT_EQ(profopt_front_end(diri), c.front_end)
        << c.default_device << " " << c.plot_record << " " << c.plot_device;
    UnitCapture out(kOutput);
    const i64 output = output_unit();
    set_output_unit(kOutput);
    select_plot_tab(3, diri);
    set_output_unit(output);
    EXPECT_EQ(out.text(), c.front_end ? "VN_KELDO_SELECT_PLOT 3\n" : "");
  }
  postck.default_device = kept;
}

TEST_F(ProfileOptimizationTest, TemporaryNamesArePrivateAndTheSameOnEveryEntry) {
  const std::string pid = std::to_string(::getpid());
  // A user's file of the Part's name in the current folder.
  write("PROF_OPT" + pid + ".VOK", "mine");
  opt("BACK\n");
  const std::string store = profopt_state().tmpstrfil, exp = profopt_state().expfil;
  opt("BACK\n");
  EXPECT_EQ(profopt_state().tmpstrfil, store);
  EXPECT_EQ(profopt_state().expfil, exp);
  EXPECT_EQ(store, private_temp_folder() + "PROF_OPT" + pid + ".VOK");
  EXPECT_EQ(exp, private_temp_folder() + "EXP_OPT" + pid + ".EXP");
  EXPECT_TRUE(inside_private_temp_folder(store));
  std::ifstream in(folder_ / ("PROF_OPT" + pid + ".VOK"));
  std::string kept;
  in >> kept;
  EXPECT_EQ(kept, "mine");
}

TEST_F(ProfileOptimizationTest, EntryWithASetUpMakesTheFirstRecord) {
  set_up();
  opt("BACK\n");
  ASSERT_EQ(profopt_state().simulations.size(), 1u);
  EXPECT_TRUE(has(out_, "  allocating for setup")) << out_;
  const ProfoptSimulation& s = profopt_state().simulations[0];
  EXPECT_EQ(s.store_file, store_);
  EXPECT_DOUBLE_EQ(s.end_time, 1e5);
  EXPECT_EQ(s.record_number, 1);
  // A second entry finds it and makes no other.
  opt("BACK\n");
  EXPECT_EQ(profopt_state().simulations.size(), 1u);
}

TEST_F(ProfileOptimizationTest, AddSimulationOfAWorkspaceWithoutTemperatureAddsNoRecord) {
  // A workspace with a region but no T or P function.
  commands({"ENTER_REGION R", "ENTER_GRID_COORDINATES R 1E-4 LINEAR 11",
            "ENTER_PHASE_IN_REGION ACTIVE R MATRIX ALPHA",
            "ENTER_COMPOSITIONS R ALPHA A MOLE_FRACTION B LINEAR 0.1 0.9"});
  const std::string bare = (folder_ / "bare.VOK").string();
  ASSERT_EQ(command("SAVE_WORKSPACES " + bare + " Y"), 0) << message();
  opt("ADD_SIMULATION " + bare + "\nADD_SIMULATION nofile\nBACK\n");
  EXPECT_TRUE(has(out_, " Checking store file\n Reading file \n")) << out_;
  EXPECT_TRUE(profopt_state().simulations.empty());
  EXPECT_TRUE(has(errors_, "FILE DOES NOT EXIST")) << errors_;
}

TEST_F(ProfileOptimizationTest, SolverSettingsKeepWhatIsNotAnswered) {
  opt("SET_OPTIMIZING_CONDITION 200,,,,\nBACK\n");
  const ProfoptSolverSettings& s = profopt_state().solver;
  EXPECT_EQ(s.maxfun, 200);
  EXPECT_DOUBLE_EQ(s.dmax, 100.0);
  EXPECT_DOUBLE_EQ(s.dstep, 1e-4);
  EXPECT_DOUBLE_EQ(s.acc, 1e-12);
}

TEST_F(ProfileOptimizationTest, VariablesAreNamedCheckedAndListed) {
  std::string line;
  i64 pos = 0;
  const auto enter = [&](const std::string& text) {
    return error_of([&] {
      line = fixed_width(text, 80);
      pos = 0;
      volken_enter_optimization_variable(line, pos);
    });
  };
  EXPECT_EQ(enter(", 1.5"), "");
  EXPECT_EQ(enter(", 2.5"), "");
  EXPECT_EQ(enter("abcdefgh 3"), "");
  EXPECT_EQ(enter("v1 4"), "VARIABLE ALREADY ENTERED");
  EXPECT_EQ(enter("abcdefghi 5"), "TOO LONG VARIABLE NAME");
  const auto& v = profopt_state().variables;
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0].name, "V0");
  EXPECT_EQ(v[1].name, "V1");
  EXPECT_EQ(v[2].name, "ABCDEFGH");
  EXPECT_EQ(v[2].index, 3);
  EXPECT_EQ(v[1].current_value, kMissingReal);
}

TEST_F(ProfileOptimizationTest, ParametersNeedVariablesAndDataSets) {
  set_up(21);
  opt("BACK\n");
  std::string line;
  i64 pos = 0;
  const auto set = [&](const std::string& text) {
    return error_of([&] {
      line = fixed_width(text, 120);
      pos = 0;
      volken_prof_set_optimization_parameter(line, pos, rez());
    });
  };
  EXPECT_EQ(set("DISPLACEMENT"), "NO OPTIMIZATION VARIABLES ENTERED");
  profopt_state().variables.push_back({"V1", 1e-6, kMissingReal, 1});
  profopt_state().variables.push_back({"V10", 2e-6, kMissingReal, 2});
  EXPECT_EQ(set("DI"), "");
  EXPECT_TRUE(profopt_state().parameters.empty());
  EXPECT_EQ(set("DISPLACEMENT"), "NO EXPERIMENTAL DATA ENTERED");
  // One data set: no set question.
  ProfoptDataSet d;
  d.npts = 1;
  d.distance = {0.0};
  d.profile = {0.5};
  d.file_name = "one.dat";
  profopt_state().simulations[0].data_sets.push_back(d);
  EXPECT_EQ(set("DISPLACEMENT V10"), "");
  ASSERT_EQ(profopt_state().parameters.size(), 1u);
  EXPECT_EQ(profopt_state().parameters[0].set_number, 1);
  EXPECT_EQ(profopt_state().parameters[0].variable_index, 2);
  // The symbols: the longest name first.
  std::vector<std::string> names;
  for (const ProfoptSymbol& s : profopt_state().parameters[0].symbols) names.push_back(s.name);
  EXPECT_EQ(names, (std::vector<std::string>{"V10", "V1", "T"}));
  // Two records of one data set each: sets 1 and 2 are offered.
  profopt_state().simulations.push_back({store_, 1e5, 2, {d}});
  // Without a set on the line the sets are listed before the question.
  opt("SET_OPTIMIZATION_PARAMETER DISPLACEMENT\n2\nV1\nBACK\n");
  EXPECT_TRUE(has(out_, "SET:        1\nFILENAME: one.dat\nDISTANCE COLUMN:   1 COMPOSITION COLUMN:   2"))
      << out_;
  EXPECT_TRUE(has(out_, "SET:        2")) << out_;
  ASSERT_EQ(profopt_state().parameters.size(), 2u);
  EXPECT_EQ(profopt_state().parameters[1].set_number, 2);
  EXPECT_EQ(set("DISPLACEMENT 3 V1"), "NO SUCH SET");
  EXPECT_EQ(set("DISPLACEMENT 2 NOSUCH"), "NO SUCH VARIABLE");
  EXPECT_EQ(set("DISPLACEMENT 2 V1"), "");
  EXPECT_EQ(profopt_state().parameters.back().set_number, 2);
}

// LIST_PARAMETERS names every mobility parameter with its pseudo-phase
// (the shadow phase of the mobilities of one species, "#1" its
// sublattice) and no function, as the parameter question takes it: each
// listed name is accepted. A name that drives no stored parameter is
// refused.
TEST_F(ProfileOptimizationTest, ListedParametersAreTheNamesThatCanBeFitted) {
  opt("LIST_PARAMETERS\nBACK\n");
  std::vector<std::string> lines;
  std::istringstream in(out_);
  for (std::string l; std::getline(in, l);) {
    const std::size_t first = l.find_first_not_of(' ');
    if (first == std::string::npos || l.starts_with("VOKOPT:")) continue;
    lines.emplace_back(trim_blanks(l.substr(first)));
  }
  const std::vector<std::string> names = {"MQ(ALPHA&A#1,A;0)", "MQ(ALPHA&A#1,B;0)", "MQ(ALPHA&B#1,A;0)",
                                          "MQ(ALPHA&B#1,B;0)"};
  std::vector<std::string> expected = {"USE ONE OF:", "DISPLACEMENT"};
  expected.insert(expected.end(), names.begin(), names.end());
  EXPECT_EQ(lines, expected) << out_;
  const auto check = [&](const std::string& name) {
    return error_of([&] { volken_check_parameter(name, rez()); });
  };
  for (const std::string& name : names) EXPECT_EQ(check(name), "") << name;
  EXPECT_EQ(check("MQ(ALPHA&A,B;0)"), "");
  EXPECT_EQ(check("MQ(ALPHA,A;0)"), "NO SUCH PARAMETER");
  EXPECT_EQ(check("MF(ALPHA&A,B;0)"), "NO SUCH PARAMETER");
  profopt_state().variables.push_back({"V1", 1.0, kMissingReal, 1});
  opt("SET_OPTIMIZATION_PARAMETER MQ(ALPHA,A;0) V1*T;\nBACK\n");
  EXPECT_TRUE(profopt_state().parameters.empty());
  EXPECT_TRUE(has(errors_, "NO SUCH PARAMETER")) << errors_;
}

TEST_F(ProfileOptimizationTest, ReadProfileConvertsDistancesAndStopsOnABadLine) {
  set_up(21);
  opt("BACK\n");
  write("p.dat", "# distance and x(B)\n0 0.10\n\n50 0.30\n100\t0.50\n");
  write("short.dat", "0 0.1 7\n50 0.3\n");
  std::string line;
  i64 pos = 0;
  const auto read = [&](const std::string& text) {
    reserr();
    line = fixed_width(text, 200);
    pos = 0;
    UnitCapture out(output_unit());
    volken_prof_read_profile(line, pos, rez());
    out_ = out.text();
    const i64 code = fel1.code;
    reserr();
    return code;
  };
  ASSERT_EQ(read("p.dat 1 MICRO 2 MOLE_FRACTION B"), 0);
  EXPECT_TRUE(has(out_, " number of datapoints on file:")) << out_;
  const auto& sets = profopt_state().simulations[0].data_sets;
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].npts, 3);
  EXPECT_EQ(sets[0].distance_unit, 4);
  ASSERT_EQ(sets[0].distance.size(), 3u);
  EXPECT_DOUBLE_EQ(sets[0].distance[1], 5e-5);
  EXPECT_DOUBLE_EQ(sets[0].distance[2], 1e-4);
  EXPECT_DOUBLE_EQ(sets[0].profile[2], 0.5);
  // MILLI is the third unit.
  ASSERT_EQ(read("p.dat 1 MILLI 2 MOLE_P B"), 0);
  EXPECT_DOUBLE_EQ(sets[1].distance[1], 0.05);
  EXPECT_EQ(sets[1].profile_type, 2);
  // The second line lacks column 3: the reader's error, no data set.
  EXPECT_NE(read("short.dat 1 METERS 3 MOLE_FRACTION B"), 0);
  EXPECT_NE(read("p.dat 0"), 0);
  EXPECT_NE(read("p.dat 1 FURLONGS"), 0);
  EXPECT_NE(read("missing.dat"), 0);
  EXPECT_EQ(sets.size(), 2u);
}

TEST_F(ProfileOptimizationTest, TheExpFileLabelsEveryVariable) {
  ProfileOptimization& s = profopt_state();
  s.expfil = (folder_ / "opt.EXP").string();
  s.variables = {{"V1", 2.0, kMissingReal, 1}, {"V2", -1.0, kMissingReal, 2}, {"V3", 0.5, kMissingReal, 3}};
  ProfoptDataSet d;
  d.npts = 2;
  d.distance = {0.0, 1e-5};
  d.profile = {0.25, 0.75};
  s.simulations.push_back({"a.VOK", 1.0, 1, {d}});
  const double x[3] = {1.5, 1.0, 2.0};
  volken_prof_make_expfile(x, 1e-6, 1, false);
  ASSERT_EQ(fel1.code, 0) << message();
  std::ifstream in(s.expfil);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], "DATASET 1");
  EXPECT_EQ(lines[1], "CLIP OFF");
  EXPECT_EQ(lines[2], "ATTRIBUTE UPPER");
  const char* ys[3] = {"0.965", "0.93", "0.895"};
  const char* values[3] = {"+3", "-1", "+1"};
  for (int k = 0; k < 3; ++k) {
    const std::string& l = lines[static_cast<std::size_t>(3 + k)];
    EXPECT_TRUE(has(l, std::string(" ") + ys[k] + "  MAN'V" + std::to_string(k + 1) + ": " + values[k]))
        << l;
    EXPECT_TRUE(l.starts_with(" +1.025 ")) << l;
  }
  EXPECT_EQ(lines[6], "CLIP ON");
  EXPECT_EQ(lines[7], "BLOCK X=C1; Y=C2; GOC=C3,MWAS1;");
  std::istringstream point(lines[9]);
  double px = 0.0, py = 0.0;
  point >> px >> py;
  EXPECT_NEAR(px, 1.1e-5, 1e-11);
  EXPECT_DOUBLE_EQ(py, 0.75);
  EXPECT_EQ(lines[10], "BLOCKEND");
}

TEST_F(ProfileOptimizationTest, MatanoPlaneOfASymmetricProfile) {
  set_up();
  i64 b = 0;
  gsela("B", b, rez());
  const i64 definition = region_of(current());
  double plane = 0.0;
  volken_calc_matano_interface(plane, definition, b, iw(), rez());
  EXPECT_NEAR(plane, 50e-6, 1e-4 / 10000);
  // Three grid points give no plane.
  iw()[definition + regrec::kPoints] = 3;
  volken_calc_matano_interface(plane, definition, b, iw(), rez());
  EXPECT_EQ(plane, kMissingReal);
}

TEST_F(ProfileOptimizationTest, RescaleKeepsStartValuesThatNoRunReplaced) {
  ProfileOptimization& s = profopt_state();
  s.variables = {{"V1", 2e-14, kMissingReal, 1}, {"V2", 3.0, 4.0, 2}};
  opt("RESCALE\nBACK\n");
  EXPECT_DOUBLE_EQ(s.variables[0].start_value, 2e-14);
  EXPECT_DOUBLE_EQ(s.variables[1].start_value, 4.0);
}

TEST_F(ProfileOptimizationTest, RunWithoutVariablesOrPointsRunsNothing) {
  set_up(21);
  std::vector<std::string> lines;
  profopt_services().post_command = [&](std::string& l, const ProfoptWorkspaces&) { lines.push_back(l); };
  opt("RUN\nENTER_OPTIMIZATION_VARIABLE V1 2E-14\nRUN\nBACK\n");
  EXPECT_TRUE(has(errors_, "NO OPTIMIZATION VARIABLES ENTERED")) << errors_;
  EXPECT_TRUE(has(errors_, "NO EXPERIMENTAL DATA ENTERED")) << errors_;
  EXPECT_TRUE(lines.empty());
}

TEST_F(ProfileOptimizationTest, StoreNamesThatWouldSplitACommandLineAreRefused) {
  for (const char* name : {"/tmp/a b.VOK", "/tmp/a,b.VOK", "/tmp/a;b.VOK", "/tmp/a!b.VOK", "/x/@ab.VOK"}) {
    EXPECT_FALSE(profopt_plain_file_name(name)) << name;
  }
  EXPECT_TRUE(profopt_plain_file_name("/a b/@x/mysim.VOK"));
  EXPECT_EQ(profopt_plot_name("/work/dir/mysim.VOK", 3), "mysim_3");
  EXPECT_EQ(profopt_plot_name("other", 1), "other_1");
}

// The objective function and RUN on a simulated one-region couple of 21
// points: its stored profile after a run with the database's mobility is
// what the measured profiles are compared with.
class ProfileFit : public ProfileOptimizationTest {
 protected:
  void SetUp() override {
    ProfileOptimizationTest::SetUp();
    if (HasFatalFailure()) return;
    set_up(21);
    b_ = 0;
    gsela("B", b_, rez());
  }
  // SIMULATE_REACTION at the console from the stored set-up; the grid and
  // y(B) of its last time step, then the set-up read back.
  void reference_run(std::vector<double>& x, std::vector<double>& y) {
    ASSERT_EQ(command("SIMULATE_REACTION"), 0) << message();
    accept_selection_refusal();
    i64 last = iw()[dws::kFirstTimeStep];
    while (iw()[last + 1] > 0) last = iw()[last + 1];
    x = x_of(last);
    y = y_b(last);
    ASSERT_GE(x.size(), 21u);
    ASSERT_GT(std::abs(y.front() - 0.1), 1e-3) << "the run changed the profile";
  }
  void write_profile(const std::string& name, const std::vector<double>& x, const std::vector<double>& y) {
    std::ofstream out(folder_ / name);
    out.precision(17);
    for (std::size_t k = 0; k < x.size(); ++k) out << x[k] << " " << y[k] << "\n";
  }
  // The four mobility parameters of ALPHA as RT ln(V1) (LOG is the natural
  // logarithm of the expression compiler).
  static std::string mobility_commands() {
    std::string text;
    for (const char* p : {"MQ(ALPHA&A,A;0)", "MQ(ALPHA&A,B;0)", "MQ(ALPHA&B,A;0)", "MQ(ALPHA&B,B;0)"}) {
      text += std::string("SET_OPTIMIZATION_PARAMETER ") + p + " 8.31451*T*LOG(V1);\n";
    }
    return text;
  }
  i64 b_ = 0;
};

TEST_F(ProfileFit, OneEvaluationComparesAndPlotsEveryDataSet) {
  std::vector<double> x, y;
  reference_run(x, y);
  ASSERT_EQ(command("READ_WORKSPACES " + store_), 0) << message();
  opt("ENTER_OPTIMIZATION_VARIABLE V1 1E-14\n" + mobility_commands() + "BACK\n");
  ASSERT_EQ(profopt_state().parameters.size(), 4u) << errors_;
  ProfoptSimulation& sim = profopt_state().simulations.at(0);
  // Set 1: a point on the grid and one beyond its end; set 2 in percent;
  // set 3 one point.
  ProfoptDataSet d;
  d.element = b_;
  d.npts = 2;
  d.distance = {x[5], 2e-4};
  d.profile = {0.2, 0.95};
  sim.data_sets.push_back(d);
  d.profile_type = 2;
  d.distance = {x[10], x[20]};
  d.profile = {40.0, 60.0};
  sim.data_sets.push_back(d);
  d.profile_type = 1;
  d.npts = 1;
  d.distance = {x[0]};
  d.profile = {0.0};
  sim.data_sets.push_back(d);
  std::vector<std::string> lines;
  profopt_services().post_command = [&](std::string& l, const ProfoptWorkspaces&) {
    lines.emplace_back(trim_blanks(l));
  };
  ProfoptWorkspaces ws{iw(), p3(), rez(), ws2(), pstwrk()};
  std::vector<double> f(5, -7.0);
  double mult = 1.0;
  volken_prof_opt_fun(5, 1, f.data(), &mult, &ws, nullptr, nullptr, nullptr);
  ASSERT_EQ(fel1.code, 0) << message();
  // The evaluation's own simulated profile, as stored at its last step.
  i64 last = iw()[dws::kFirstTimeStep];
  while (iw()[last + 1] > 0) last = iw()[last + 1];
  x = x_of(last);
  y = y_b(last);
  EXPECT_NEAR(f[0], y[5] - 0.2, 1e-6);
  EXPECT_NEAR(f[1], y.back() - 0.95, 1e-6);  // beyond the grid: the last value
  EXPECT_NEAR(f[2], 100.0 * y[10] - 40.0, 1e-6);
  EXPECT_NEAR(f[3], 100.0 * y[20] - 60.0, 1e-6);
  EXPECT_NEAR(f[4], y[0], 1e-6);
  ASSERT_EQ(lines.size(), 27u);
  const std::string pad(15 - std::string("MOLE_FRACTION").size(), ' ');
  EXPECT_EQ(lines[0], "set-diagram-axis x dist glob");
  EXPECT_EQ(lines[1], "set-diagram-axis y MOLE_FRACTION" + pad + "B");
  EXPECT_EQ(lines[2], "set-plot-condition time last");
  EXPECT_EQ(lines[3], "append y " + profopt_state().expfil + " 0; 1;");
  EXPECT_TRUE(lines[4].starts_with("set-scaling-status x n ")) << lines[4];
  EXPECT_EQ(lines[4], "set-scaling-status x n 0 2E-4");
  EXPECT_TRUE(lines[5].starts_with("set-scaling-status y n ")) << lines[5];
  EXPECT_EQ(lines[6], "set-title mysim_1");
  EXPECT_EQ(lines[7], "dump-dia png med result_mysim_1 y");
  EXPECT_EQ(lines[8], "plot,,,,,,,,,,");
  EXPECT_EQ(lines[10], "set-diagram-axis y MOLE_PERCENT   B");
  EXPECT_EQ(lines[24], "set-title mysim_3");
}

TEST_F(ProfileFit, RunRecoversTheMobilityOfTheMeasuredProfile) {
  std::vector<double> x, y;
  reference_run(x, y);
  write_profile("measured.dat", x, y);
  ASSERT_EQ(command("READ_WORKSPACES " + store_), 0) << message();
  profopt_services().post_command = [](std::string&, const ProfoptWorkspaces&) {};
  opt("ENTER_OPTIMIZATION_VARIABLE V1 2E-14\n" + mobility_commands() +
      "READ_PROFILE measured.dat 1 METERS 2 MOLE_FRACTION B\n"
      "SET_OPTIMIZING_CONDITION 40,,,,\nRUN\nLIST_OPTIMIZATION_VARIABLES\nBACK\n");
  const ProfoptVariable& v = profopt_state().variables.at(0);
  EXPECT_NEAR(v.current_value, 1e-14, 0.01e-14) << errors_;
  EXPECT_DOUBLE_EQ(v.start_value, 2e-14);
  EXPECT_TRUE(has(out_, "END-VALUE")) << out_;
  EXPECT_FALSE(std::filesystem::exists(profopt_state().tmpstrfil));
  EXPECT_FALSE(std::filesystem::exists(profopt_state().expfil));
  // The user's workspace is in memory again: its store file and its one
  // time step at time 0.
  EXPECT_EQ(trim_blanks(MainView(iw(), main()).text(mainrec::kStoreFileName)), store_);
  opt("LIST_OPTIMIZATION_VARIABLES\nBACK\n");
  EXPECT_FALSE(has(out_, "END-VALUE")) << out_;
}

TEST_F(ProfileFit, AFailedEvaluationStopsTheRunAndKeepsThePreviousValues) {
  write("flat.dat", "0 0.5\n5E-5 0.5\n");
  i64 calls = 0;
  profopt_services().post_command = [&](std::string&, const ProfoptWorkspaces&) {
    ++calls;
    st2err(4711, "TEST", "PLOT FAILED");
  };
  opt("ENTER_OPTIMIZATION_VARIABLE V1 2E-14\n" + mobility_commands() +
      "READ_PROFILE flat.dat 1 METERS 2 MOLE_FRACTION B\nRUN\nBACK\n");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(last_solver_status(), kVa05Cancelled);
  EXPECT_EQ(profopt_state().variables.at(0).current_value, kMissingReal);
  EXPECT_TRUE(has(errors_, "PLOT FAILED")) << errors_;
  EXPECT_FALSE(std::filesystem::exists(profopt_state().tmpstrfil));
  EXPECT_EQ(trim_blanks(MainView(iw(), main()).text(mainrec::kStoreFileName)), store_);
}

TEST_F(ProfileFit, AStoreNameThatWouldSplitAPlotCommandIsRefused) {
  const std::string odd = (folder_ / "my sim;x.VOK").string();
  std::filesystem::copy_file(store_, odd);
  opt("ENTER_OPTIMIZATION_VARIABLE V1 1E-14\nBACK\n");
  ProfoptSimulation& sim = profopt_state().simulations.at(0);
  sim.store_file = odd;
  ProfoptDataSet d;
  d.element = b_;
  d.npts = 1;
  d.distance = {0.0};
  d.profile = {0.1};
  sim.data_sets.push_back(d);
  std::vector<std::string> lines;
  profopt_services().post_command = [&](std::string& l, const ProfoptWorkspaces&) { lines.push_back(l); };
  ProfoptWorkspaces ws{iw(), p3(), rez(), ws2(), pstwrk()};
  double f = 0.0, mult = 1.0;
  volken_prof_opt_fun(1, 1, &f, &mult, &ws, nullptr, nullptr, nullptr);
  EXPECT_EQ(message(), "ILLEGAL CHARACTER IN FILE NAME");
  EXPECT_TRUE(lines.empty());
  reserr();
}

// What a data set is compared with comes from the last time step of the
// evaluation's run: a step without a cell gives no simulated points and
// every residual of the data set stays 1.0 (its diagram is still drawn); a
// region of more grid points than an evaluation holds ends the evaluation
// with an error before any residual of the set. The plot of the first set
// changes the run's last step for the second.
TEST_F(ProfileFit, TheLastTimeStepDecidesWhatADataSetIsComparedWith) {
  ASSERT_EQ(command("READ_WORKSPACES " + store_), 0) << message();
  opt("ENTER_OPTIMIZATION_VARIABLE V1 1E-14\nBACK\n");
  ProfoptSimulation& sim = profopt_state().simulations.at(0);
  ProfoptDataSet d;
  d.element = b_;
  d.npts = 1;
  d.distance = {2e-5};
  d.profile = {0.1};
  sim.data_sets.push_back(d);
  d.npts = 3;
  d.distance = {0.0, 5e-5, 1e-4};
  d.profile = {0.1, 0.3, 0.9};
  sim.data_sets.push_back(d);
  ProfoptWorkspaces ws{iw(), p3(), rez(), ws2(), pstwrk()};
  const auto evaluate = [&](const std::function<void(const TimeStepView&)>& change) {
    i64 lines = 0;
    profopt_services().post_command = [&](std::string&, const ProfoptWorkspaces& w) {
      if (++lines != 9) return;
      i64 last = MainView(w.iw, w.iw[dws::kMainRecord])[mainrec::kCurrentTimeStep];
      while (TimeStepView(w.iw, last)[tsrec::kNext] > 0)
        last = TimeStepView(w.iw, last)[tsrec::kNext];
      change(TimeStepView(w.iw, last));
    };
    std::vector<double> f(4, -7.0);
    double mult = 1.0;
    volken_prof_opt_fun(4, 1, f.data(), &mult, &ws, nullptr, nullptr, nullptr);
    return std::pair{f, lines};
  };

  const auto [no_cell, no_cell_lines] = evaluate([](const TimeStepView& step) {
    ASSERT_GT(step[tsrec::kFirstCell], 0);
    step[tsrec::kFirstCell] = 0;
  });
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_NE(no_cell[0], 1.0);
  EXPECT_EQ(no_cell, (std::vector<double>{no_cell[0], 1.0, 1.0, 1.0}));
  EXPECT_EQ(no_cell_lines, 18);

  const auto [too_many, too_many_lines] = evaluate([](const TimeStepView& step) {
    const Ws w = step.workspace();
    const i64 link = CellView(w, step[tsrec::kFirstCell])[cellrec::kFirstLink];
    RegionView(w, LinkView(w, link)[linkrec::kRegion])[regrec::kPoints] = 40'001;
  });
  EXPECT_EQ(message(), "TOO MANY GRID POINTS");
  EXPECT_EQ(too_many, (std::vector<double>{too_many[0], -7.0, -7.0, -7.0}));
  EXPECT_EQ(too_many_lines, 9);
  reserr();
}

// The parameter text of an evaluation is kept whole, however long: a
// function that spells RT LN(2 V1) in more than 128 characters (a line's
// width) gives the residuals of RT LN(V1) at twice the variable.
TEST_F(ProfileFit, AParameterTextLongerThanALineIsEnteredWhole) {
  ASSERT_EQ(command("READ_WORKSPACES " + store_), 0) << message();
  // Terms that cancel, long enough to outgrow the line on their own.
  std::string padding;
  while (padding.size() <= 128) padding += "+1.23456789012345*T-1.23456789012345*T";
  std::string longer;
  for (const char* p :
       {"MQ(ALPHA&A,A;0)", "MQ(ALPHA&A,B;0)", "MQ(ALPHA&B,A;0)", "MQ(ALPHA&B,B;0)"}) {
    longer += std::string("SET_OPTIMIZATION_PARAMETER ") + p + " 8.31451*T*LOG(V1)" + padding +
              "+8.31451*T*LOG(2);\n";
  }
  ProfoptDataSet d;
  d.element = b_;
  d.npts = 2;
  d.distance = {2e-5, 5e-5};
  d.profile = {0.0, 0.0};
  profopt_services().post_command = [](std::string&, const ProfoptWorkspaces&) {};
  ProfoptWorkspaces ws{iw(), p3(), rez(), ws2(), pstwrk()};
  const auto evaluate = [&](const std::string& parameters, double mult) {
    EXPECT_EQ(command("READ_WORKSPACES " + store_), 0) << message();
    reset_profopt_state();
    opt("ENTER_OPTIMIZATION_VARIABLE V1 1E-14\n" + parameters + "BACK\n");
    EXPECT_EQ(profopt_state().parameters.size(), 4u) << errors_;
    profopt_state().simulations.at(0).data_sets = {d};
    std::vector<double> f(2, -7.0);
    UnitCapture errors(kErrors);
    const i64 error = error_unit();
    set_error_unit(kErrors);
    volken_prof_opt_fun(2, 1, f.data(), &mult, &ws, nullptr, nullptr, nullptr);
    set_error_unit(error);
    EXPECT_EQ(fel1.code, 0) << message();
    EXPECT_EQ(errors.text(), "");
    return f;
  };
  const std::vector<double> whole = evaluate(longer, 1.0);
  const std::vector<double> twice = evaluate(mobility_commands(), 2.0);
  ASSERT_NE(whole[0], 1.0);
  EXPECT_NEAR(whole[0], twice[0], 1e-9);
  EXPECT_NEAR(whole[1], twice[1], 1e-9);
}

// A diffusion couple with a step of u(B) from 0.1 to 0.3 spreads in
// 1E4 s as 0.2 + 0.1 erf((x - centre) / (2 sqrt(D t))). Points of that
// curve with D = 2E-14 are fitted through the mobilities of the ideal
// solution, whose D is exp(MQ / RT), in every way of writing MQ with one
// variable: each run recovers D.
class ErfFit : public ProfileOptimizationTest {
 protected:
  void SetUp() override {
    ProfileOptimizationTest::SetUp();
    if (HasFatalFailure()) return;
    set_up(21, "FUNCTION 0.2+0.1*SIGN(X-5E-5);");
    commands({"SET_SIMULATION_TIME 1E4 YES 500 1E-4 1E-7"});
    ASSERT_EQ(command("SAVE_WORKSPACES " + store_ + " Y"), 0) << message();
    // The step lies half-way between the last point below 0.2 and the next.
    const std::vector<double> x = x_of(current());
    const std::vector<double> u = y_b(current());
    std::size_t step = 0;
    while (step < u.size() && u[step] < 0.2) ++step;
    ASSERT_GT(step, 0u);
    ASSERT_LT(step, u.size());
    centre_ = 0.5 * (x[step - 1] + x[step]);
    std::ofstream out(folder_ / "erf.dat");
    out.precision(17);
    for (int k = 0; k <= 10; ++k) {
      const double at = centre_ - 25e-6 + 5e-6 * k;
      out << at << " " << 0.2 + 0.1 * std::erf((at - centre_) / (2.0 * std::sqrt(kD * 1e4))) << "\n";
    }
  }
  static constexpr double kD = 2e-14;
  static constexpr double kRT = 8.31451 * 1000.0;
  double centre_ = 0.0;
};

TEST_F(ErfFit, EveryFormOfTheVariableRecoversTheDiffusivity) {
  struct Form {
    const char* expression;
    double start;                                   // at D = 1.5 kD
    std::function<double(double)> diffusivity;     // of the fitted value
  };
  const double rt = kRT, start_d = 1.5 * kD;
  const std::vector<Form> forms = {
      {"V1", rt * std::log(start_d), [=](double v) { return std::exp(v / rt); }},
      {"V1*T", rt * std::log(start_d) / 1000.0, [=](double v) { return std::exp(v * 1000.0 / rt); }},
      {"-100000+V1*T", (rt * std::log(start_d) + 100000.0) / 1000.0,
       [=](double v) { return std::exp((v * 1000.0 - 100000.0) / rt); }},
      {"T*V1", rt * std::log(start_d) / 1000.0, [=](double v) { return std::exp(v * 1000.0 / rt); }},
      {"8.31451*T*LOG(V1)", start_d, [](double v) { return v; }},
      // The database's own form: R the gas constant, LN the logarithm.
      {"R*T*LOG(V1)", start_d, [](double v) { return v; }},
      {"R*T*LN(V1)", start_d, [](double v) { return v; }},
  };
  profopt_services().post_command = [](std::string&, const ProfoptWorkspaces&) {};
  for (const Form& form : forms) {
    SCOPED_TRACE(form.expression);
    ASSERT_EQ(command("READ_WORKSPACES " + store_), 0) << message();
    reset_profopt_state();
    std::ostringstream typed;
    typed.precision(17);
    typed << "ENTER_OPTIMIZATION_VARIABLE V1 " << form.start << "\n";
    for (const char* p : {"MQ(ALPHA&A,A;0)", "MQ(ALPHA&A,B;0)", "MQ(ALPHA&B,A;0)", "MQ(ALPHA&B,B;0)"}) {
      typed << "SET_OPTIMIZATION_PARAMETER " << p << " " << form.expression << ";\n";
    }
    typed << "READ_PROFILE erf.dat 1 METERS 2 MOLE_FRACTION B\n"
             "SET_OPTIMIZING_CONDITION 12,,,,\nRUN\nBACK\n";
    opt(typed.str());
    ASSERT_EQ(profopt_state().parameters.size(), 4u) << errors_;
    const ProfoptVariable& v = profopt_state().variables.at(0);
    ASSERT_NE(v.current_value, kMissingReal) << errors_;
    EXPECT_FALSE(has(errors_, "ERROR")) << errors_;
    EXPECT_NEAR(form.diffusivity(v.current_value) / kD, 1.0, 0.01) << errors_;
  }
}

// Formulas over T, as they stand once the variables are numbers, in the
// sum-of-terms form of a temperature function: constants computed,
// products multiplied out, like terms gathered; forms without one are
// refused.
TEST_F(ProfileOptimizationTest, FormulasBecomeSumsOfTerms) {
  const std::pair<const char*, const char*> cases[] = {
      {"-250000+(-17)*T", "-250000.0-17.0*T"},
      {"T*(-17)", "-17.0*T"},
      {"(-17)*T+1", "-17.0*T+1.0"},
      {"1+(+2.5E-3)*T", "1.0+0.0025*T"},
      {"8.31451*T*LOG(2)", "5.76317916423747*T"},
      {"(T+1)**2-T*T", "2.0*T+1.0"},
      {"5/T+T/2", "5.0*T**(-1)+0.5*T"},
      {"-T*LOG(T)", "-1.0*T*LN(1.0*T)"},
      {"EXP(-1000/T)", "1.0*EXP(-1000.0*T**(-1))"},
      {"SQRT(T)", nullptr},
      {"T**0.5", nullptr},
      {"LOG(T)*EXP(T)", nullptr},
  };
  for (const auto& [formula, want] : cases) {
    std::array<std::string, 1> t = {fixed_width("T", kProfoptVariableWidth)};
    std::array<i64, 1> addresses{};
    i64 root = 0, used = 0, start = 1;
    putfun(formula, start, 1, t, addresses, root, used, profopt_state().symbols());
    ASSERT_EQ(fel1.code, 0) << formula << ": " << message();
    std::string text;
    const bool made = temperature_function_text(root, profopt_state().symbols(), text);
    delfun(root, profopt_state().symbols());
    if (want == nullptr) {
      EXPECT_FALSE(made) << formula << " gave " << text;
      EXPECT_EQ(message(), "NO TEMPERATURE FUNCTION FOR THIS EXPRESSION") << formula;
    } else {
      EXPECT_TRUE(made) << formula << ": " << message();
      EXPECT_EQ(text, want) << formula;
    }
    reserr();
  }
}

// A formula that no temperature function can hold ends the run with the
// error: the start value is not reported as a result.
TEST_F(ErfFit, AParameterThatCannotBeEnteredEndsTheRun) {
  profopt_services().post_command = [](std::string&, const ProfoptWorkspaces&) {};
  opt("ENTER_OPTIMIZATION_VARIABLE V1 -268\n"
      "SET_OPTIMIZATION_PARAMETER MQ(ALPHA&B,B;0) V1*SQRT(T);\n"
      "READ_PROFILE erf.dat 1 METERS 2 MOLE_FRACTION B\nRUN\nBACK\n");
  ASSERT_EQ(profopt_state().parameters.size(), 1u) << errors_;
  EXPECT_EQ(profopt_state().variables.at(0).current_value, kMissingReal);
  EXPECT_EQ(last_solver_status(), kVa05Cancelled);
  EXPECT_TRUE(has(errors_, "NO TEMPERATURE FUNCTION FOR THIS EXPRESSION")) << errors_;
}

// Parameters whose formulas cannot be entered, or name no variable, leave
// nothing to fit: RUN ends with an error and reports no value.
TEST_F(ErfFit, ARunWithoutAParameterThatHoldsAVariableEndsWithAnError) {
  i64 evaluations = 0;
  profopt_services().post_command = [&](std::string&, const ProfoptWorkspaces&) { ++evaluations; };
  for (const char* formula : {"Q*T*LOG(V1)", "-100000+8*T"}) {
    SCOPED_TRACE(formula);
    reset_profopt_state();
    std::string typed = "ENTER_OPTIMIZATION_VARIABLE V1 -268\n";
    for (const char* p : {"MQ(ALPHA&A,A;0)", "MQ(ALPHA&A,B;0)", "MQ(ALPHA&B,A;0)", "MQ(ALPHA&B,B;0)"}) {
      typed += concat({"SET_OPTIMIZATION_PARAMETER ", p, " ", formula, ";\n"});
    }
    opt(typed + "READ_PROFILE erf.dat 1 METERS 2 MOLE_FRACTION B\nRUN\nLIST_OPTIMIZATION_VARIABLES\nBACK\n");
    EXPECT_TRUE(has(errors_, "NO PARAMETER HOLDS AN OPTIMIZATION VARIABLE")) << errors_;
    EXPECT_EQ(profopt_state().variables.at(0).current_value, kMissingReal);
    EXPECT_FALSE(has(out_, "END-VALUE")) << out_;
    EXPECT_EQ(has(errors_, "ILLEGAL OPERATOR: Q"), formula[0] == 'Q') << errors_;
  }
  EXPECT_EQ(evaluations, 0);
}

}  // namespace
}  // namespace vn::testing
