// The diffusion module at the `vn` prompt: a one-region run of the ideal
// binary typed as a user types it, with either model, the couple saved,
// run and plotted with a later session plotting from the store alone, and
// the module's help.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "common/console_host_fixture.hpp"
#include "common/test_helpers.hpp"
#include "diffusion/classic/couple_fixture.hpp"
#include "diffusion/classic/one_region_fixture.hpp"
#include "post/diagram_picture.hpp"
#include "support/fortran_format.hpp"

namespace vn::testing {
namespace {

using DiffusionAtThePrompt = ConsoleHost;

bool is_error_line(const std::string& line) {
  return line.find("ERROR") != std::string::npos || line.find("NOT AVAILABLE") != std::string::npos;
}

TEST_F(DiffusionAtThePrompt, AOneRegionRunEndsWithoutAnError) {
  const std::string tdb = (dir_ / "ab.tdb").string();
  std::ofstream(tdb) << kIdealBinaryTdb;
  const RunResult r = vn("GOTO_MODULE TDB\nSWITCH_DATABASE USER " + tdb +
                         "\nDEFINE_ELEMENTS A B\nGET_DATA\n"
                         "GOTO_MODULE DIFFUSION\n"
                         "ENTER_REGION R\n"
                         "ENTER_GRID_COORDINATES R 1E-4 LINEAR 101\n"
                         "ENTER_PHASE_IN_REGION ACTIVE R MATRIX ALPHA\n"
                         "ENTER_COMPOSITIONS R ALPHA A MOLE_FRACTION B FUNCTION "
                         "0.2+0.1*SIGN(X-5E-5);\n"
                         "SET_CONDITION GLOBAL T 0 1000; * N\n"
                         "SET_SIMULATION_TIME 1E4 YES 100 1E-4 1E-7\n"
                         "SIMULATE_REACTION Y\n"
                         "EXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(r.out, "NO TIME STEP DEFINED")) << r.out;
  EXPECT_TRUE(has(r.out, " TIME =   1.0000000E+04")) << r.out;
  const std::vector<std::string> lines = lines_of(r.out);
  for (const std::string& line : lines) EXPECT_FALSE(is_error_line(line)) << line;
}

// A two-phase couple with the solute-drag model on: ALPHA at its
// tie-line composition grows into BETA, and the run reaches its end time.
TEST_F(DiffusionAtThePrompt, ATwoRegionRunWithSoluteDragReachesItsEndTime) {
  const std::string tdb = (dir_ / "couple.tdb").string();
  std::ofstream(tdb) << kCoupleTdb;
  const RunResult r = vn("GOTO_MODULE TDB\nSWITCH_DATABASE USER " + tdb +
                         "\nDEFINE_ELEMENTS A B\nGET_DATA\n"
                         "GOTO_MODULE DIFFUSION\n"
                         "ENTER_REGION ALPHA\n"
                         "ENTER_REGION BETA ALPHA YES\n"
                         "ENTER_GRID_COORDINATES ALPHA 1E-6 LINEAR 11\n"
                         "ENTER_GRID_COORDINATES BETA 1E-4 GEOMETRIC 101 1.06\n"
                         "ENTER_PHASE_IN_REGION ACTIVE ALPHA MATRIX ALPHA\n"
                         "ENTER_PHASE_IN_REGION ACTIVE BETA MATRIX BETA\n"
                         "ENTER_COMPOSITIONS ALPHA ALPHA A MOLE_FRACTION B FUNCTION " +
                         fmt_g(hand_tie_line().alpha, 16, 8) + ";\n"
                         "ENTER_COMPOSITIONS BETA BETA A MOLE_FRACTION B FUNCTION 0.35;\n"
                         "SET_CONDITION GLOBAL T 0 1000; * N\n"
                         "SET_SIMULATION_TIME 200 YES 100 1E-4 1E-7\n"
                         "ENABLE_SOLUTE_DRAG_MODEL Y 0\n"
                         "SIMULATE_REACTION Y\n"
                         "EXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(r.out, " TIME =   2.0000000E+02")) << r.out;
  EXPECT_TRUE(has(r.out, " POSITION OF INTERFACE ALPHA / BETA IS ")) << r.out;
  EXPECT_TRUE(has(r.out, " before ")) << r.out;
  for (const std::string& line : lines_of(r.out)) EXPECT_FALSE(is_error_line(line)) << line;
}

// The same couple run with the homogenization model.
TEST_F(DiffusionAtThePrompt, TheHomogenizationModelRunsTheCoupleWithoutAnError) {
  const std::string tdb = (dir_ / "ab.tdb").string();
  std::ofstream(tdb) << kIdealBinaryTdb;
  const RunResult r = vn("GOTO_MODULE TDB\nSWITCH_DATABASE USER " + tdb +
                         "\nDEFINE_ELEMENTS A B\nGET_DATA\n"
                         "GOTO_MODULE DIFFUSION\n"
                         "ENTER_REGION R\n"
                         "ENTER_GRID_COORDINATES R 1E-4 LINEAR 21\n"
                         "ENTER_PHASE_IN_REGION ACTIVE R MATRIX ALPHA\n"
                         "ENTER_COMPOSITIONS R ALPHA A MOLE_FRACTION B FUNCTION "
                         "0.2+0.1*SIGN(X-4.75E-5);\n"
                         "SET_CONDITION GLOBAL T 0 1000; * N\n"
                         "SET_SIMULATION_TIME 1E4 YES 1E3 1E-4 1E-7\n"
                         "HOMOGENIZATION_MODEL Y Y\n"
                         "SET_LOG_LEVEL 1\n"
                         "SIMULATE_REACTION Y\n"
                         "EXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(r.out, "STARTING SIMULATION USING HOMOGENIZATION MODEL")) << r.out;
  EXPECT_TRUE(has(r.out, "TIMESTEP AT    10000.000000000 SELECTED")) << r.out;
  // At the normal log level each step's element totals end with an empty
  // line before the step's summary.
  EXPECT_TRUE(has(r.out, "\n\nTime-step converged t0=")) << r.out;
  for (const std::string& line : lines_of(r.out)) EXPECT_FALSE(is_error_line(line)) << line;
}

// The couple defined at the prompt with its start profile from a point
// file, saved, run and plotted: the profiles as a PostScript page, an image
// and a table. The ideal binary's interdiffusion coefficient is D0, so the
// step of height 0.2 at 50 um spreads as
//   X(B) = 0.2 + 0.1 erf((x - 50 um) / (2 sqrt(D0 t))).
TEST_F(DiffusionAtThePrompt, ACoupleIsSavedRunAndPlottedAndPlottedAgainFromTheStore) {
  ASSERT_EQ(std::system("gs --version > /dev/null 2>&1"), 0) << "Ghostscript is missing";
  const std::string tdb = (dir_ / "ab.tdb").string();
  std::ofstream(tdb) << kIdealBinaryTdb;
  {
    std::ofstream points(dir_ / "start.dat");
    for (int k = 0; k <= 100; ++k) points << (k < 50 ? 0.1 : k > 50 ? 0.3 : 0.2) << "\n";
  }
  const double end_time = 1e4;
  const std::string d = dir_.string() + "/";
  const std::string post_set_up = "POST_PROCESSOR\n"
                                  "SET_DIAGRAM_AXIS X DISTANCE GLOBAL\n"
                                  "SET_DIAGRAM_AXIS Y X(ALPHA,B)\n"
                                  "ENTER_SYMBOL TABLE TB X(ALPHA,B)\n";
  const RunResult first = vn(
      "GOTO_MODULE TDB\nSWITCH_DATABASE USER " + tdb + "\nDEFINE_ELEMENTS A B\nGET_DATA\n"
      "GOTO_MODULE DIFFUSION\n"
      "ENTER_REGION ALPHA\n"
      "ENTER_GRID_COORDINATES ALPHA 1E-4 LINEAR 101\n"
      "ENTER_PHASE_IN_REGION ACTIVE ALPHA MATRIX ALPHA\n"
      "ENTER_COMPOSITIONS ALPHA ALPHA A MOLE_FRACTION B READ_POINT_BY_POINT " + d + "start.dat\n"
      "SET_CONDITION GLOBAL T 0 1000; * N\n"
      "SET_SIMULATION_TIME 1E4 YES 100 1E-4 1E-7\n"
      "SAVE_WORKSPACES " + d + "couple\n"
      "SIMULATE_REACTION Y\n" + post_set_up +
      "SET_SCALING_STATUS X N 0 1E-4\n"
      "SET_SCALING_STATUS Y N 0 0.4\n"
      "SET_PLOT_CONDITION TIME 0,1E4\n"
      "SET_PLOT_FORMAT 5 N\n"
      "PLOT_DIAGRAM " + d + "couple_profiles.ps\n"
      "DUMP_DIAGRAM PNG16 MEDIUM " + d + "couple_profiles.png\n"
      "SET_PLOT_CONDITION TIME 1E4\n"
      "TABULATE TB " + d + "couple.tab\n"
      "BACK\nEXIT\n");
  EXPECT_EQ(first.status, 0) << first.out;
  ASSERT_TRUE(std::filesystem::exists(dir_ / "couple.VOK")) << first.out;

  // The table at the end time against the error function.
  auto table = [](const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    return all;
  };
  const std::string tab = table(dir_ / "couple.tab");
  const double spread = 2.0 * std::sqrt(kD0 * end_time);
  i64 rows = 0;
  std::istringstream lines(tab);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream row(line);
    double x = 0.0, xb = 0.0;
    if (!(row >> x >> xb)) continue;
    ++rows;
    EXPECT_NEAR(xb, 0.2 + 0.1 * std::erf((x - 50e-6) / spread), 0.01 * 0.2) << x;
  }
  EXPECT_EQ(rows, 101) << tab;

  // The page: both profiles where their values put them.
  Picture page;
  ASSERT_TRUE(render(dir_ / "couple_profiles.ps", page)) << first.out;
  page.find_frame();
  page.x0 = 0.0, page.x1 = 1e-4, page.y0 = 0.0, page.y1 = 0.4;
  for (const double x : {30e-6, 70e-6}) {
    EXPECT_TRUE(page.ink_near(x, x < 50e-6 ? 0.1 : 0.3, 2)) << "start profile at " << x;
    EXPECT_TRUE(page.ink_near(x, 0.2 + 0.1 * std::erf((x - 50e-6) / spread), 2))
        << "end profile at " << x;
  }
  EXPECT_FALSE(page.ink_near(30e-6, 0.35, 3));

  // A later session plots from the store alone.
  const RunResult second = vn("GOTO_MODULE DIFFUSION\nREAD_WORKSPACES " + d + "couple.VOK\n" +
                              post_set_up + "SET_PLOT_CONDITION TIME 1E4\n"
                              "TABULATE TB " + d + "again.tab\nBACK\nEXIT\n");
  EXPECT_EQ(second.status, 0) << second.out;
  EXPECT_EQ(table(dir_ / "again.tab"), tab) << second.out;

  if (first.out.find("DUMP_DIAGRAM NOT AVAILABLE YET") != std::string::npos) {
    GTEST_SKIP() << "DUMP_DIAGRAM is not part of this build";
  }
  int width = 0, height = 0;
  ASSERT_TRUE(png_size(dir_ / "couple_profiles.png", width, height)) << first.out;
  EXPECT_EQ(width, 1684);
  EXPECT_EQ(height, 1190);
}

// The plot condition above the diagram is written whole and inside the
// page, with the stroke font as with the printer's fonts: moved left where
// it would pass the right edge, drawn smaller where it is wider than the
// page (twelve times). No stroke of the page lies beyond its right edge.
TEST_F(DiffusionAtThePrompt, ThePlotConditionIsWrittenWholeOnThePage) {
  const std::string d = dir_.string() + "/";
  const std::string six = "0,400,800,1200,1600,2000";
  const std::vector<std::string> conditions = {six, six + "," + six};
  // One session for each kind of text: the device is chosen once.
  for (const std::string kind : {"stroke", "font"}) {
    std::string input = "GOTO_MODULE TDB\nSWITCH_DATABASE USER " + std::string(VN_SOURCE_DIR) +
                        "/examples/ab_mobility.tdb\nDEFINE_ELEMENTS A B\nGET_DATA\n"
                        "GOTO_MODULE DIFFUSION\nENTER_REGION ALPHA\n"
                        "ENTER_GRID_COORDINATES ALPHA 1E-4 LINEAR 41\n"
                        "ENTER_PHASE_IN_REGION ACTIVE ALPHA MATRIX ALPHA\n"
                        "ENTER_COMPOSITIONS ALPHA ALPHA A MOLE_FRACTION B FUNCTION 0.2+0.1*SIGN(X-5E-5);\n"
                        "SET_CONDITION GLOBAL T 0 1000; * N\n"
                        "SET_SIMULATION_TIME 2000 YES 400 1E-4 1E-7\n"
                        "SAVE_WORKSPACES " + d + kind + "\nSIMULATE_REACTION Y\n"
                        "POST_PROCESSOR\nSET_DIAGRAM_AXIS X DISTANCE GLOBAL\nSET_DIAGRAM_AXIS Y X(ALPHA,B)\n";
    input += kind == std::string("stroke") ? "SET_PLOT_FORMAT 5 N\n" : "SET_PLOT_FORMAT 5 Y,,,\n";
    for (std::size_t k = 0; k < conditions.size(); ++k) {
      input += "SET_PLOT_CONDITION TIME " + conditions[k] + "\nPLOT_DIAGRAM " + d + kind + std::to_string(k) + ".ps\n";
    }
    const RunResult run = vn(input + "BACK\nEXIT\n");
    ASSERT_EQ(run.status, 0) << run.out;
  }
  for (std::size_t k = 0; k < conditions.size(); ++k) {
    SCOPED_TRACE(conditions[k]);
    const std::string font = read_file(dir_ / ("font" + std::to_string(k) + ".ps"));
    EXPECT_TRUE(has(font, "(TIME = " + conditions[k] + ")show")) << font.substr(0, 200);
    // The page's width in points, and the device's transformation: a
    // translation by 20 points and a scale of 0.25.
    const std::string stroke = read_file(dir_ / ("stroke" + std::to_string(k) + ".ps"));
    std::istringstream box(stroke.substr(stroke.find("%%BoundingBox:") + 14));
    double x0 = 0, y0 = 0, width = 0;
    ASSERT_TRUE(box >> x0 >> y0 >> width) << stroke.substr(0, 200);
    ASSERT_TRUE(has(stroke, " 20 150 translate\n 0 rotate\n 0.25 0.25 scale\n"));
    double rightmost = 0.0;
    std::size_t strokes = 0;
    std::istringstream lines(stroke);
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line);
      double x = 0, y = 0;
      std::string op, rest;
      if (words >> x >> y >> op && (op == "m" || op == "l") && !(words >> rest)) {
        rightmost = std::max(rightmost, 20.0 + 0.25 * x);
        ++strokes;
      }
    }
    ASSERT_GT(strokes, 100u);
    EXPECT_LE(rightmost, width);
  }
}

// With labelled curves each legend line lies outside the frame: where the
// page leaves no room right of the frame, above the texts over the
// diagram, never over the curves and the top ticks.
TEST_F(DiffusionAtThePrompt, CurveLegendsLieOutsideTheFrame) {
  const std::string d = dir_.string() + "/";
  const RunResult run = vn("GOTO_MODULE TDB\nSWITCH_DATABASE USER " + std::string(VN_SOURCE_DIR) +
                           "/examples/ab_mobility.tdb\nDEFINE_ELEMENTS A B\nGET_DATA\n"
                           "GOTO_MODULE DIFFUSION\nENTER_REGION ALPHA\n"
                           "ENTER_GRID_COORDINATES ALPHA 1E-4 LINEAR 41\n"
                           "ENTER_PHASE_IN_REGION ACTIVE ALPHA MATRIX ALPHA\n"
                           "ENTER_COMPOSITIONS ALPHA ALPHA A MOLE_FRACTION B FUNCTION 0.2+0.1*SIGN(X-5E-5);\n"
                           "SET_CONDITION GLOBAL T 0 1000; * N\nSET_SIMULATION_TIME 2000 YES 400 1E-4 1E-7\n"
                           "SAVE_WORKSPACES " + d + "c\nSIMULATE_REACTION Y\n"
                           "POST_PROCESSOR\nSET_DIAGRAM_AXIS X DISTANCE GLOBAL\nSET_DIAGRAM_AXIS Y X(ALPHA,B)\n"
                           "SET_PLOT_CONDITION TIME 0,1000,2000\nLABEL_CURVES Y\nSET_PLOT_FORMAT 5 Y,,,\n"
                           "PLOT_DIAGRAM " + d + "labelled.ps\nBACK\nEXIT\n");
  ASSERT_EQ(run.status, 0) << run.out;
  const std::string page = read_file(dir_ / "labelled.ps");
  // The frame's left side is the page's first line: its ends give the
  // frame's bottom and top; the bottom axis line its right end.
  std::istringstream lines(page.substr(page.find("%%Page:")));
  std::vector<std::pair<std::string, std::vector<double>>> ops;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::vector<double> numbers;
    double v = 0;
    while (words >> v) numbers.push_back(v);
    words.clear();
    std::string op;
    words >> op;
    ops.emplace_back(numbers.size() == 2 ? op : line, numbers);
  }
  double left = 0, bottom = 0, top = 0;
  for (std::size_t k = 0; k + 1 < ops.size(); ++k) {
    if (ops[k].first == "m" && ops[k + 1].first == "l") {
      left = ops[k].second[0];
      bottom = std::min(ops[k].second[1], ops[k + 1].second[1]);
      top = std::max(ops[k].second[1], ops[k + 1].second[1]);
      break;
    }
  }
  ASSERT_GT(top, bottom) << page.substr(0, 400);
  double right = left;
  for (const auto& [op, numbers] : ops) {
    if ((op == "m" || op == "l") && numbers[1] == bottom) right = std::max(right, numbers[0]);
  }
  ASSERT_GT(right, left);
  std::size_t legends = 0;
  for (std::size_t k = 1; k < ops.size(); ++k) {
    if (ops[k].first.find(":  X= DISTANCE; Y= X\\(ALPHA,B\\); PC=") == std::string::npos) continue;
    ++legends;
    ASSERT_EQ(ops[k - 1].first, "m");
    const double x = ops[k - 1].second[0], y = ops[k - 1].second[1];
    EXPECT_TRUE(x > right || y > top || y < bottom) << x << " " << y << " frame " << left << " " << bottom
                                                    << " " << right << " " << top;
  }
  EXPECT_EQ(legends, 3u) << page.substr(0, 400);
}

// A store file that READ_WORKSPACES refuses (a 41-point run to 1000 s of
// the example's couple, one word of its REZ part damaged) leaves the store
// file read before (101 points run to 10 s): LIST_TIMESTEPS lists its steps,
// the post-processor tabulates its profile and refuses a time beyond its
// end, and SIMULATE_REACTION goes on from it.
TEST_F(DiffusionAtThePrompt, ARefusedStoreFileLeavesTheStoreFileReadBefore) {
  const std::string d = dir_.string() + "/";
  const std::string system = "GOTO_MODULE TDB\nSWITCH_DATABASE USER " + std::string(VN_SOURCE_DIR) +
                             "/examples/ab_mobility.tdb\nDEFINE_ELEMENTS A B\nGET_DATA\n"
                             "GOTO_MODULE DIFFUSION\nENTER_REGION ALPHA\n";
  const auto couple = [&](const std::string& name, int points, const std::string& end) {
    return system + "ENTER_GRID_COORDINATES ALPHA 1E-4 LINEAR " + std::to_string(points) +
           "\nENTER_PHASE_IN_REGION ACTIVE ALPHA MATRIX ALPHA\n"
           "ENTER_COMPOSITIONS ALPHA ALPHA A MOLE_FRACTION B FUNCTION 0.2+0.1*SIGN(X-5E-5);\n"
           "SET_CONDITION GLOBAL T 0 1000; * N\n"
           "SET_SIMULATION_TIME " + end + " YES 250 1E-4 1E-7\n"
           "SAVE_WORKSPACES " + d + name + "\nSIMULATE_REACTION Y\nEXIT\n";
  };
  ASSERT_EQ(vn(couple("t", 41, "1E3")).status, 0);
  ASSERT_EQ(vn(couple("g", 101, "10")).status, 0);
  // t with the pointer to its phase table (REZ header word 18, in the
  // first entry of list 1: file header word 4) far out.
  {
    std::ifstream in(dir_ / "t.VOK", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::int64_t entry = 0;
    std::memcpy(&entry, bytes.data() + 3 * 8, 8);
    const std::int64_t far = std::int64_t{1} << 40;
    std::memcpy(bytes.data() + (entry * 512 + 18 - 1) * 8, &far, 8);
    std::ofstream(dir_ / "t.VOK", std::ios::binary | std::ios::trunc) << bytes;
  }
  const std::string post = "POST_PROCESSOR\nSET_DIAGRAM_AXIS X DISTANCE GLOBAL\n"
                           "SET_DIAGRAM_AXIS Y X(ALPHA,B)\nENTER_SYMBOL TABLE TB X(ALPHA,B)\n";
  const RunResult r = vn("GOTO_MODULE DIFFUSION\nREAD_WORKSPACES " + d + "g\nREAD_WORKSPACES " + d +
                         "t\nLIST_TIMESTEPS\n" + post + "SET_PLOT_CONDITION TIME 10\nTABULATE TB " +
                         d + "g.tab\nSET_PLOT_CONDITION TIME 1E3\nTABULATE TB " + d +
                         "late.tab\nBACK\nSET_SIMULATION_TIME 20 YES 5 1E-4 1E-7\n"
                         "SIMULATE_REACTION Y\n" + post +
                         "SET_PLOT_CONDITION TIME 20\nTABULATE TB " + d + "more.tab\nBACK\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(r.out, "ERROR  1640 IN FSREAD: FILE SYSTEM ERROR")) << r.out;
  // g's last stored step (10 s) is selected; nothing of t's run to 1000 s.
  EXPECT_TRUE(has(r.out, " TIMESTEP AT     10.0000000     SELECTED")) << r.out;
  EXPECT_FALSE(has(r.out, "1000.00000")) << r.out;
  EXPECT_TRUE(has(r.out, "ERROR  1000 IN PSTLCP: TIME IS OUTSIDE INTEGRATED RANGE")) << r.out;
  const auto rows = [](const std::filesystem::path& file) {
    std::ifstream in(file);
    int n = 0;
    for (std::string text; std::getline(in, text);) {
      std::istringstream row(text);
      double x = 0.0, xb = 0.0;
      if (row >> x >> xb) ++n;
    }
    return n;
  };
  EXPECT_TRUE(has(r.out, " TIME =   1.0000100E+01")) << r.out;
  EXPECT_EQ(rows(dir_ / "g.tab"), 101) << r.out;
  EXPECT_EQ(rows(dir_ / "more.tab"), 101) << r.out;
}

// The two-phase couple at the prompt: SET_ALL_START_VALUES keeps what it
// was told for the interface and offers it the next time; a reference
// state set for B changes the potential that ROVA-3 lists for it in the
// reference-state equilibrium; SELECT_CELL brings back the first cell.
TEST_F(DiffusionAtThePrompt, StartValuesReferenceStatesAndCellSelection) {
  const std::string tdb = (dir_ / "couple.tdb").string();
  std::ofstream(tdb) << kCoupleTdb;
  const RunResult r = vn("GOTO_MODULE TDB\nSWITCH_DATABASE USER " + tdb +
                         "\nDEFINE_ELEMENTS A B\nGET_DATA\n"
                         "GOTO_MODULE DIFFUSION\n"
                         "ENTER_REGION ALPHAR\n"
                         "ENTER_REGION BETAR ALPHAR YES\n"
                         "ENTER_GRID_COORDINATES ALPHAR 1E-6 LINEAR 11\n"
                         "ENTER_GRID_COORDINATES BETAR 1E-4 LINEAR 51\n"
                         "ENTER_PHASE_IN_REGION ACTIVE ALPHAR MATRIX ALPHA\n"
                         "ENTER_PHASE_IN_REGION ACTIVE BETAR MATRIX BETA\n"
                         "ENTER_COMPOSITIONS ALPHAR ALPHA A MOLE_FRACTION B LINEAR 0.546 0.546\n"
                         "ENTER_COMPOSITIONS BETAR BETA A MOLE_FRACTION B LINEAR 0.35 0.35\n"
                         "SET_CONDITION GLOBAL T 0 1000; * N\n"
                         "SET_ALL_START_VALUES 2E-9 Y\n"
                         "SET_ALL_START_VALUES\n\nY\n"
                         "SET_REFERENCE_STATE B BETA * 1E5\n"
                         "ZUVO_COMMAND SELECT_EQUILIBRIUM 300\n"
                         "ZUVO_COMMAND SET_CONDITION T=1000 P=1E5 N=1 X(B)=0.35\n"
                         "ZUVO_COMMAND CHANGE_STATUS PHASE ALPHA=SUSPENDED\n"
                         "ZUVO_COMMAND COMPUTE_EQUILIBRIUM\n"
                         "ZUVO_COMMAND LIST_EQUILIBRIUM ,,\n"
                         "CREATE_NEW_CELL 1\n"
                         "ENTER_REGION GAMMAR\n"
                         "SELECT_CELL 1\n"
                         "EXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  for (const std::string& line : lines_of(r.out)) EXPECT_FALSE(is_error_line(line)) << line;
  // The velocity entered for the interface is the next dialogue's default.
  EXPECT_TRUE(has(r.out, " START VALUE(S) FOR INTERFACE #2 ALPHAR/BETAR, CELL #1")) << r.out;
  EXPECT_TRUE(has(r.out, " VELOCITY /2E-09/:")) << r.out;
  EXPECT_TRUE(has(r.out, "AUTOMATIC STARTING VALUES FOR PHASE COMPOSITIONS /YES/:")) << r.out;
  // Against pure B in BETA, B's potential in ideal BETA at x(B) = 0.35 is
  // RT ln 0.35 (against SER it would be G(BETA,B) + RT ln 0.35 = -2729),
  // and its activity 0.35.
  const double mur = kGasConstant * 1000.0 * std::log(0.35);
  bool listed = false;
  for (const std::string& line : lines_of(r.out)) {
    std::istringstream row(line);
    std::string name, ref;
    double moles = 0, w = 0, activity = 0, potential = 0;
    if (!(row >> name >> moles >> w >> activity >> potential >> ref) || name != "B") continue;
    listed = true;
    EXPECT_EQ(ref, "BETA");
    EXPECT_NEAR(activity, 0.35, 1e-4);
    EXPECT_NEAR(potential, mur, 0.1);
  }
  EXPECT_TRUE(listed) << r.out;
  // Cell 2 was current until SELECT_CELL chose cell 1 again.
  const std::size_t second = r.out.find("VOK-2>");
  ASSERT_NE(second, std::string::npos) << r.out;
  const std::size_t selected = r.out.find(" CELL   1 SELECTED", second);
  ASSERT_NE(selected, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("VOK>", selected), std::string::npos) << r.out;
}

TEST_F(DiffusionAtThePrompt, HelpListsAllCommandsAndDescribesThem) {
  const RunResult r = vn("GOTO_MODULE DIFFUSION\nHELP *\nHELP ENTER_COMPOSITIONS\nPATCH\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  for (const char* listed : {"ENTER_REGION", "SIMULATE_REACTION", "ADVANCED_HOMOGENIZATION_OPTIO",
                             "ENTER_INTERFACE_MOBILITY", "OXIDATION_MODEL", "CHECK_GRID",
                             "MPI_SETTINGS"}) {
    EXPECT_TRUE(has(r.out, listed)) << listed << "\n" << r.out;
  }
  EXPECT_TRUE(has(r.out, "ENTER_COMPOSITIONS gives the initial composition profiles")) << r.out;
  EXPECT_TRUE(has(r.out, "PATCH COMMAND DISABLED")) << r.out;
  for (const std::string& line : lines_of(r.out)) EXPECT_FALSE(is_error_line(line)) << line;
}

// "?" at a question explains it from the module's help file: the output
// file of LIST_REGION, the time-step control of SET_SIMULATION_TIME, the
// grid questions of HOMOGENIZATION_MODEL's own settings, a global condition
// of SET_CONDITION and the cell of SELECT_CELL.
TEST_F(DiffusionAtThePrompt, QuestionsAreExplainedByTheHelpFile) {
  const RunResult r = vn("GOTO_MODULE DIFFUSION\nENTER_REGION R\n"
                         "LIST_REGION ?\nSCREEN\n?\nALL\n"
                         "SET_SIMULATION_TIME 100 ?\nYES\n10\n1E-4\n1E-7\n"
                         "HOMOGENIZATION_MODEL Y N N N N N N 0.9 ?\n-1\n?\n1\n0.005 3 1\n"
                         "SET_CONDITION ?\nGLOBAL TIME_TEMPERATURE_PAIRS ?\n0,1000\n*,1000\n"
                         "SELECT_CELL ?\n1\n"
                         "EXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  for (const char* explained :
       {" SCREEN, or the name of a file that receives the listing",
        " The region to list, or ALL for every region of the current cell.",
        " Y lets the run choose each time step between the smallest and the",
        " A fixed width of the interface in metres; below 0 none.",
        " The fineness of the grid away from the interfaces.",
        " GLOBAL for the temperature, pressure or Q of the whole system,",
        " A time in seconds and a temperature in kelvin, written as 0,1000.",
        " A cell number, or NEXT, PREVIOUS, FIRST or LAST."}) {
    EXPECT_TRUE(has(r.out, explained)) << explained << "\n" << r.out;
  }
  for (const char* bad : {"NO HELP FOR", "UNKNOWN QUESTION", "NO EXPLANATION", "READING HELP FILE"}) {
    EXPECT_FALSE(has(r.out, bad)) << bad << "\n" << r.out;
  }
}

// "?" at the questions that gave no help: the condition type of an
// inactive phase and the phase names and time limit of a LAMINAR phase; the
// descriptions of the commands numbered 59 to 74 through HELP; and the
// current cell offered as SELECT_CELL's default.
TEST_F(DiffusionAtThePrompt, InactivePhaseLaminarAndLateCommandsHaveTheirHelp) {
  const std::string tdb = (dir_ / "couple.tdb").string();
  std::ofstream(tdb) << kCoupleTdb;
  std::string input = "GOTO_MODULE TDB\nSWITCH_DATABASE USER " + tdb +
                      "\nDEFINE_ELEMENTS A B\nGET_DATA\n"
                      "GOTO_MODULE DIFFUSION\n"
                      "ENTER_REGION ALPHA\n"
                      "ENTER_GRID_COORDINATES ALPHA 1E-4 LINEAR 51\n"
                      "ENTER_PHASE_IN_REGION ACTIVE ALPHA MATRIX ALPHA\n"
                      "ENTER_PHASE_IN_REGION INACTIVE ALPHA YES BETA B 1E-5 ?\n\n"
                      // The LAMINAR dialogue is left at its surface tension.
                      "ENTER_PHASE_IN_REGION ACTIVE ALPHA LAMINAR ?\nALPHA ?\nBETA ?\nALPHA ?\n0\n\n\n";
  const std::vector<std::string> late = {
      "ENTER_INTERFACE_MOBILITY", "ENABLE_SOLUTE_DRAG_MODEL", "OXIDATION_MODEL",
      "PROFILE_OPTIMIZATION", "TABULATE_MOBILITY_DATA", "ENTER_EFFECTIVE_FUNCTION",
      "SET_STOICH_FACTOR", "SET_ZERO_VOLUME_SPECIE", "ENTER_INACTIVE_REGION", "MPI_SETTINGS",
      "LOAD_INITIAL_HOMOGENIZATION_STATE", "FORCE_GHOST_EXCLUSION", "EVALUATE_PROJECTION",
      "WRITE_FINAL_HOMOGENIZATION_STATE", "CHECK_GRID", "PATCH"};
  // Typed in full, also where the command table keeps a shorter name.
  for (const std::string& command : late) input += "HELP " + command + "\n";
  input += "HELP ADVANCED_HOMOGENIZATION_OPTIONS\n";
  const RunResult r = vn(input + "SELECT_CELL\n\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  for (const char* explained :
       {" CLOSED_SYSTEM (the default, no flux through it), FIX_FLUX_VALUE,",
        " LAMINAR: the ferrite phase of the lamellae; the default is BCC_A2.",
        " LAMINAR: the carbide phase of the lamellae; the default is CEMENTITE.",
        " LAMINAR: the parent phase into which the lamellae grow; the default is",
        " The lowest time of the first range of the function, in seconds; the",
        "Number /1/:", " ADVANCED_HOMOGENIZATION_OPTIONS sets an option of the homogenization"}) {
    EXPECT_TRUE(has(r.out, explained)) << explained << "\n" << r.out;
  }
  for (const std::string& command : late) {
    EXPECT_TRUE(has(r.out, "\n " + command + " ")) << command << "\n" << r.out;
  }
  for (const char* bad : {"NO HELP FOR", "UNKNOWN QUESTION", "NO EXPLANATION", "READING HELP FILE",
                          "NO MATCHING COMMAND", "NO SUCH COMMAND"}) {
    EXPECT_FALSE(has(r.out, bad)) << bad << "\n" << r.out;
  }
}

}  // namespace
}  // namespace vn::testing
