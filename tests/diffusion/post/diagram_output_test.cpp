// The diagram outputs of the one-region run over a store file of two
// entries, the step profile at time 0 and the run's last steps at the end
// time: the PostScript page that Ghostscript renders, the table of
// TABULATE, both held against the error-function solution computed here.
#include "diffusion/post/one_region_post_fixture.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "diffusion/data/workspace_save.hpp"
#include "diffusion/post/diagram_dump.hpp"
#include "diffusion/post/diagram_page.hpp"
#include "diffusion/post/kirkendall_plane.hpp"
#include "diffusion/post/plot_condition.hpp"
#include "diffusion/post/symbols.hpp"
#include "diffusion/post/table_command.hpp"
#include "diffusion/post/curve_output.hpp"
#include "plot/device_model.hpp"
#include "plot/device_switch.hpp"
#include "common/unit_capture.hpp"
#include "diffusion/post/post_processor_monitor.hpp"
#include "post/diagram_picture.hpp"
#include "zuvo/equilibrium/save_files.hpp"

namespace vn::testing {
namespace {

// The closed-form profile of the step 0.1 | 0.3 at 50 um after time t,
// with the interdiffusion coefficient D0 everywhere.
double erf_profile(double x, double t) {
  return 0.2 + 0.1 * std::erf((x - 50e-6) / (2.0 * std::sqrt(kD0 * t)));
}

class DiagramOutput : public OneRegionPost {
 protected:
  void SetUp() override {
    OneRegionPost::SetUp();
    if (HasFatalFailure()) return;
    char pattern[] = "/tmp/vn-diagram-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // The run saves every step into its store file, the start included.
    storc(256, iw().at(main() + mainrec::kStoreFileName), fixed_width(dir_ + "/store.VOK", 256));
    word(mainrec::kStoreFileState) = 0;
    ASSERT_EQ(cfdsst(kEndTime, 0, kEndTime / 20.0, 1e-6, 1.0), 0) << message();
    word(mainrec::kQuiet) = 1;
    ASSERT_EQ(simulate(), 1);
    ASSERT_EQ(fel1.code, 0) << message();
    ASSERT_EQ(trim_blanks(vokfil.store_file), dir_ + "/store.VOK");
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    OneRegionPost::TearDown();
  }
  // One command of the post-processor's console with its answers.
  void command(const std::string& text) {
    std::string l = fixed_width(text, 256);
    i64 next = 0;
    std::vector<i64> scratch(1000, 0);
    cvokps(l, Ws(scratch.data()), diri(), p3(), iw(), rez(), Ws(), 0, Ws(), Ws(), next);
    EXPECT_EQ(fel1.code, 0) << text << ": " << message();
  }
  void manual_scale(i64 header, double lo, double hi) {
    const i64 a = diri()[header];
    diri()[a + paw::kScalingAuto] = 0;
    diri()[a + paw::kTrueManual] = 1;
    storr(a + paw::kMin, diri(), lo);
    storr(a + paw::kMax, diri(), hi);
  }
  i64 plot(i64 w) { return diri()[diri()[psth::kPlotRecord] + w]; }
  // A table symbol from its definition ("TB X(ALPHA,B) W(ALPHA,B)").
  void define_table(const std::string& text) {
    AnswersFromLineOnly line_only;
    std::string line = fixed_width(text, 256);
    i64 pos = 0, code = 0;
    std::string name(8, ' ');
    pstifn(1, line, pos, code, name, diri(), rez(), p3());
  }
  // DISTANCE against X(ALPHA,B) at the given times ("0 " and the end
  // time when none are given).
  void distance_profiles(const std::string& times = "0 ") {
    command("SET_DIAGRAM_AXIS X DISTANCE GLOBAL");
    command("SET_DIAGRAM_AXIS Y X(ALPHA,B)");
    command(concat({"SET_PLOT_CONDITION TIME ", times, fmt_g(kEndTime, 12, 6)}));
  }
  void profiles_at_start_and_end() { distance_profiles(); }
  // TABULATE of the table TB at the end time over the global distance
  // into the file; the file's lines.
  std::vector<std::string> tabulated(const std::string& file) {
    command(concat({"SET_PLOT_CONDITION TIME ", fmt_g(kEndTime, 12, 6)}));
    command("SET_INDEPENDENT_VARIABLE DISTANCE GLOBAL");
    std::string line = fixed_width(concat({"TB ", file}), 256);
    i64 pos = 0, valid = 0;
    tabulate(line, pos, diri(), iw(), rez(), p3(), Ws(), valid);
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  // What DUMP_DIAGRAM must put back.
  struct Settings {
    i64 device, font, text_mode, hardware_fonts;
    double size;
    std::string file;
    bool operator==(const Settings&) const = default;
  };
  Settings settings() {
    const i64 p = diri()[psth::kPlotRecord];
    return {plot(plw::kDevice), plot(plw::kFont), postps.text_mode, postps.hardware_fonts,
            loadr(p + plw::kCharSize, diri()),
            std::string(trim_blanks(loadc(kPostTextChars, diri().at(p + plw::kPlotFile))))};
  }

  std::string dir_;
};

// Profiles at time 0 and at the end, DISTANCE against X(ALPHA,B) on
// manual axes, labelled and with the Kirkendall plane, as a PostScript
// page: the end profile passes through the
// error function's values 10 um either side of the middle, the start
// profile through the two plateaus, and nothing lies at the middle value
// away from the middle.
TEST_F(DiagramOutput, PageShowsBothProfilesWhereTheErrorFunctionPutsThem) {
  ASSERT_EQ(std::system("gs --version > /dev/null 2>&1"), 0) << "Ghostscript is missing";
  profiles_at_start_and_end();
  ASSERT_EQ(condition(pcond::kCount), 2);
  // Labels and the Kirkendall plane at the middle stay clear of the
  // points looked at.
  diri()[diri()[psth::kCurveLabels] + pcond::kLabelCurves] = 1;
  command("DETERMINE_KIRK_PLANE 50E-6");
  manual_scale(psth::kXAxis, 0.0, kRegionWidth);
  manual_scale(psth::kYAxis, 0.0, 0.4);
  diri()[diri()[psth::kPlotRecord] + plw::kDevice] = 5;
  const std::string kept_file(trim_blanks(loadc(kPostTextChars, diri().at(diri()[psth::kPlotRecord] + plw::kPlotFile))));
  const i64 kept_font = plot(plw::kFont);
  const i64 kept_mode = postps.text_mode;
  const std::string file = dir_ + "/profiles.ps";
  command(concat({"PLOT_DIAGRAM ", file}));
  EXPECT_EQ(trim_blanks(loadc(kPostTextChars, diri().at(diri()[psth::kPlotRecord] + plw::kPlotFile))), kept_file);
  EXPECT_EQ(plot(plw::kDevice), 5);
  EXPECT_EQ(plot(plw::kFont), kept_font);
  EXPECT_EQ(postps.text_mode, kept_mode);

  Picture page;
  ASSERT_TRUE(render(file, page, picture_folder() / "diffusion_profiles.png"));
  page.find_frame();
  ASSERT_GT(page.right - page.left, 200);
  ASSERT_GT(page.bottom - page.top, 200);
  page.x0 = 0.0, page.x1 = kRegionWidth, page.y0 = 0.0, page.y1 = 0.4;
  for (const double x : {40e-6, 60e-6}) {
    EXPECT_TRUE(page.ink_near(x, erf_profile(x, kEndTime), 2)) << "end profile at " << x;
    EXPECT_TRUE(page.ink_near(x, x < 50e-6 ? 0.1 : 0.3, 2)) << "start profile at " << x;
    EXPECT_FALSE(page.ink_near(x, 0.2, 3)) << "middle value at " << x;
  }
  // The closed form itself at those points, as the issue of this page
  // gives it.
  EXPECT_NEAR(erf_profile(40e-6, kEndTime), 0.14795, 1e-5);
  EXPECT_NEAR(erf_profile(60e-6, kEndTime), 0.25205, 1e-5);
}

// TABULATE of a table of X(ALPHA,B) and W(ALPHA,B) against the global
// distance at the end time, to a file: the header lines, then one row a
// grid point; the mole fractions follow the error function to 1 % of the
// step and the mass fractions follow from them (molar masses 10 and 20:
// w = 20x/(10 + 10x)).
// X scaled by hand, Y automatic: the page's Y range is that of the
// points inside the X range (the end profile there runs from the error
// function's value at 40 um to its value at 60 um), not the empty range
// of the automatic axis.
TEST_F(DiagramOutput, OneAxisByHandScalesTheOtherToThePointsInsideIt) {
  distance_profiles("");
  command("SET_SCALING_STATUS X N 4E-5 6E-5");
  diri()[diri()[psth::kPlotRecord] + plw::kDevice] = 5;
  command(concat({"PLOT_DIAGRAM ", dir_, "/one_axis.ps"}));
  double lo = 1e14, hi = -1e14;
  walk_collected_lines([&](const CollectedLine& line) {
    for (i64 k = 1; k <= line.points; ++k) {
      if (line.x(1, k) < 4e-5 || line.x(1, k) > 6e-5) continue;
      lo = std::min(lo, line.y(1, k));
      hi = std::max(hi, line.y(1, k));
    }
    return true;
  });
  ASSERT_LT(lo, hi);
  EXPECT_NEAR(lo, erf_profile(40e-6, kEndTime), 0.02);
  EXPECT_NEAR(hi, erf_profile(60e-6, kEndTime), 0.02);
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  pstscl(xmin, xmax, ymin, ymax, diri());
  EXPECT_DOUBLE_EQ(xmin, 4e-5);
  EXPECT_DOUBLE_EQ(xmax, 6e-5);
  EXPECT_DOUBLE_EQ(ymin, lo);
  EXPECT_DOUBLE_EQ(ymax, hi);
}

// A range set by hand beyond the profile (which ends at 100 um) holds no
// point: the user is told, and the automatic axis runs from 0 to 1
// instead of from 1E14 down to -1E14; the page shows the empty frame.
TEST_F(DiagramOutput, ARangeByHandWithoutAPointSaysSoAndKeepsTheOtherAxisSane) {
  ASSERT_EQ(std::system("gs --version > /dev/null 2>&1"), 0) << "Ghostscript is missing";
  distance_profiles("");
  command("SET_SCALING_STATUS X N 2E-4 3E-4");
  diri()[diri()[psth::kPlotRecord] + plw::kDevice] = 5;
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  pstscl(xmin, xmax, ymin, ymax, diri());
  EXPECT_DOUBLE_EQ(xmin, 2e-4);
  EXPECT_DOUBLE_EQ(xmax, 3e-4);
  EXPECT_DOUBLE_EQ(ymin, 0.0);
  EXPECT_DOUBLE_EQ(ymax, 1.0);
  const std::string file = dir_ + "/empty_range.ps";
  command(concat({"PLOT_DIAGRAM ", file}));
  EXPECT_TRUE(has(out(), "No point lies in the range set by hand")) << out();
  Picture page;
  ASSERT_TRUE(render(file, page, picture_folder() / "diffusion_empty_range.png"));
  page.find_frame();
  EXPECT_GT(page.right - page.left, 200);
  EXPECT_GT(page.bottom - page.top, 200);
}

TEST_F(DiagramOutput, TabulateFollowsTheErrorFunction) {
  define_table("TB X(ALPHA,B) W(ALPHA,B)");
  ASSERT_EQ(fel1.code, 0) << message();
  const i64 c = diri()[psth::kCurveLabels];
  i64 valid = 0;
  const std::string file = dir_ + "/tb.tab";
  // Without an independent variable or a condition.
  const std::tuple<i64, i64, i64, const char*> refusals[] = {
      {0, 1, 3009, "INDEPENDENT VARIABLE NOT SET"}, {2, 0, 3011, "PLOT CONDITION NOT SET"}};
  for (const auto& [independent, kind, code, text] : refusals) {
    diri()[c + pcond::kIndependent] = independent;
    diri()[c + pcond::kKind] = kind;
    std::string line = fixed_width(concat({"TB ", file}), 256);
    i64 pos = 0;
    tabulate(line, pos, diri(), iw(), rez(), p3(), Ws(), valid);
    EXPECT_EQ(fel1.code, code);
    EXPECT_EQ(message(), text);
    reserr();
  }
  const std::vector<std::string> lines = tabulated(file);
  ASSERT_EQ(fel1.code, 0) << message();
  const auto at = std::find(lines.begin(), lines.end(), " TABLE: TB");
  ASSERT_NE(at, lines.end());
  ASSERT_GE(lines.end() - at, 5 + kRegionPoints);
  EXPECT_EQ(at[2], "  col-0 = GLOBAL DISTANCE");
  EXPECT_EQ(at[4].substr(0, 7), "  col-0");
  EXPECT_EQ(lines.end() - (at + 5), kRegionPoints);
  for (i64 k = 1; k <= kRegionPoints; ++k) {
    std::istringstream row(at[4 + k]);
    double d = 0.0, x = 0.0, w = 0.0;
    row >> d >> x >> w;
    EXPECT_NEAR(d, position(k), 1e-10 * kRegionWidth) << k;
    EXPECT_NEAR(x, erf_profile(d, kEndTime), 0.01 * 0.2) << k;
    EXPECT_NEAR(w, 20.0 * x / (10.0 + 10.0 * x), 1e-10) << k;
  }
}

// A table of four columns to a file: its header is one line with every
// column's title whole ("2=X(ALPHA#1,B)"), each above its column.
TEST_F(DiagramOutput, TableHeadersStayWholeAboveTheirColumns) {
  define_table("TB X(ALPHA,B) X(ALPHA#1,B) W(ALPHA,B) X(ALPHA,A)");
  ASSERT_EQ(fel1.code, 0) << message();
  const std::vector<std::string> lines = tabulated(dir_ + "/tb.tab");
  ASSERT_EQ(fel1.code, 0) << message();
  const auto at = std::find(lines.begin(), lines.end(), " TABLE: TB");
  ASSERT_GE(lines.end() - at, 6);
  const std::string& header = at[4];
  const std::vector<std::string> titles = {"1=X(ALPHA,B)", "2=X(ALPHA#1,B)", "3=W(ALPHA,B)",
                                           "4=X(ALPHA,A)"};
  std::istringstream words(header);
  std::vector<std::string> got;
  for (std::string w; words >> w;) got.push_back(w);
  EXPECT_EQ(got, (std::vector<std::string>{"col-0", titles[0], titles[1], titles[2], titles[3]})) << header;
  // Each number of the first row ends under its title's field.
  const std::string& row = at[5];
  for (std::size_t k = 0; k < titles.size(); ++k) {
    const std::size_t field_end = header.find(titles[k]) + 18;
    ASSERT_LE(field_end, row.size() + 1) << row;
    EXPECT_NE(row[field_end - 2], ' ') << row;
  }
}

// Commands leave the axes they did not set as they were: after TABULATE
// the diagram's axes are those of before and the next EXP file holds the
// profile against the distance; after DIFFERENTIATE_VALUES the EXP file's
// scale is that of the difference quotients it holds.
TEST_F(DiagramOutput, TabulateAndDifferentiateLeaveConsistentAxes) {
  define_table("TB W(ALPHA,B) X(ALPHA,B)");
  ASSERT_EQ(fel1.code, 0) << message();
  distance_profiles("");
  command("SET_INDEPENDENT_VARIABLE DISTANCE GLOBAL");
  // What an axis shows: its variable, descriptor, table columns, use and
  // texts (the limits found for it may change).
  const auto record = [&](i64 header) {
    const i64 a = diri()[header];
    std::vector<i64> words = {diri()[a + paw::kVariableCode], diri()[a + paw::kInUse],
                              diri()[a + dpaxis::kColumnBits]};
    for (i64 k = 1; k <= stvdesc::kWords; ++k) words.push_back(diri()[a + dpaxis::kDescriptor + k]);
    return std::pair{words, loadc(kPostLongTextChars, diri().at(a + paw::kVariableText)) +
                                loadc(kPostTextChars, diri().at(a + paw::kText))};
  };
  const auto x_before = record(psth::kXAxis), y_before = record(psth::kYAxis);
  // One console session, so that the collected curves are kept between
  // its commands.
  {
    constexpr i64 kTyped = 3473;
    UnitInput feed(kTyped, concat({"TABULATE TB ", dir_, "/tb.tab\n", "MAKE_EXPERIMENTAL_DATAFILE ", dir_,
                                   "/profile.exp\n", "DIFFERENTIATE_VALUES\n", "MAKE_EXPERIMENTAL_DATAFILE ",
                                   dir_, "/slopes.exp\n", "BACK\n"}));
    const i64 saved = sgteio.input();
    sgteio.input() = kTyped;
    i64 next = 99;
    std::vector<i64> scratch(1000, 0);
    vokpst(next, Ws(scratch.data()), diri(), p3(), iw(), rez(), Ws(), 0, Ws(), Ws());
    sgteio.input() = saved;
  }
  EXPECT_EQ(record(psth::kXAxis), x_before);
  EXPECT_EQ(record(psth::kYAxis), y_before);
  // The EXP file's header and points: (distance, mole fraction) pairs.
  const auto exp_file = [&](const std::string& name) {
    std::ifstream in(dir_ + "/" + name);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  };
  const auto points = [](const std::vector<std::string>& lines) {
    std::vector<std::pair<double, double>> out;
    bool block = false;
    for (const std::string& l : lines) {
      if (l.starts_with(" BLOCK")) block = l != " BLOCKEND";
      std::istringstream row(l);
      double x = 0.0, y = 0.0;
      if (block && row >> x >> y) out.emplace_back(x, y);
    }
    return out;
  };
  const std::vector<std::string> profile = exp_file("profile.exp");
  const auto pairs = points(profile);
  ASSERT_EQ(static_cast<i64>(pairs.size()), kRegionPoints);
  for (const auto& [x, y] : pairs) EXPECT_NEAR(y, erf_profile(x, kEndTime), 0.01 * 0.2) << x;

  const std::vector<std::string> slopes = exp_file("slopes.exp");
  const auto quotients = points(slopes);
  ASSERT_EQ(quotients.size(), pairs.size());
  double lo = 1e300, hi = -1e300;
  for (const auto& [x, y] : quotients) lo = std::min(lo, y), hi = std::max(hi, y);
  ASSERT_GT(hi, 1000.0);  // the slope of the erf profile, 1/m
  const auto yscale = std::find_if(slopes.begin(), slopes.end(),
                                   [](const std::string& l) { return l.starts_with(" YSCALE"); });
  ASSERT_NE(yscale, slopes.end());
  std::istringstream scale(yscale->substr(7));
  double y0 = 0, y1 = 0;
  scale >> y0 >> y1;
  EXPECT_NEAR(y0, lo, 1e-4 * hi) << *yscale;
  EXPECT_NEAR(y1, hi, 1e-4 * hi) << *yscale;
}

// DUMP_DIAGRAM PNG16 MEDIUM: a PNG of 1684 x 1190 pixels, and the plot
// settings of before.
TEST_F(DiagramOutput, DumpDiagramMakesTheImageAndPutsTheSettingsBack) {
  ASSERT_EQ(std::system("gs --version > /dev/null 2>&1"), 0) << "Ghostscript is missing";
  profiles_at_start_and_end();
  const Settings before = settings();
  command(concat({"DUMP_DIAGRAM PNG16 MEDIUM ", dir_, "/page"}));
  int width = 0, height = 0;
  ASSERT_TRUE(png_size(dir_ + "/page.png", width, height)) << out();
  EXPECT_EQ(width, 1684);
  EXPECT_EQ(height, 1190);
  EXPECT_EQ(settings(), before);
  std::filesystem::copy_file(dir_ + "/page.png", picture_folder() / "diffusion_dump.png",
                             std::filesystem::copy_options::overwrite_existing);
}

// Ghostscript is started with an argument vector: a stand-in "gs" first
// on PATH is given -dSAFER, the output name with its blank and ";" as one
// argument, and a temporary PostScript page inside the process's private
// folder, which is gone afterwards.
TEST_F(DiagramOutput, GhostscriptGetsSafeArgumentsAndThePrivateTemporaryPage) {
  profiles_at_start_and_end();
  const std::string bin = dir_ + "/bin";
  std::filesystem::create_directories(bin);
  const std::string record = dir_ + "/arguments";
  {
    std::ofstream gs(bin + "/gs");
    gs << "#!/bin/sh\n"
       << "for a in \"$@\"; do printf '%s\\n' \"$a\"; "
       << "case \"$a\" in *.ps) [ -f \"$a\" ] && echo EXISTS;; esac; done > '" << record << "'\n";
  }
  ::chmod((bin + "/gs").c_str(), 0755);
  const std::string kept_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", concat({bin, ":", kept_path}).c_str(), 1);
  const std::string output = dir_ + "/a b;c.png";
  // Double quotes keep the blank inside the answer.
  command(concat({"DUMP_DIAGRAM PNG16 LOW \"", output, "\""}));
  ::setenv("PATH", kept_path.c_str(), 1);
  std::ifstream in(record);
  std::vector<std::string> args;
  for (std::string l; std::getline(in, l);) args.push_back(l);
  ASSERT_FALSE(args.empty()) << out();
  const auto has = [&](const std::string& a) { return std::find(args.begin(), args.end(), a) != args.end(); };
  EXPECT_TRUE(has("-dSAFER"));
  EXPECT_TRUE(has("-sOutputFile=" + output)) << ::testing::PrintToString(args);
  EXPECT_TRUE(has("EXISTS"));
  const auto page = std::find_if(args.begin(), args.end(), [](const std::string& a) {
    return a.ends_with(".ps") && a != "landscap.ps";
  });
  ASSERT_NE(page, args.end());
  EXPECT_TRUE(page->starts_with(private_temp_folder())) << *page;
  EXPECT_FALSE(std::filesystem::exists(*page));
}

// MAKE_EXPERIMENTAL_DATAFILE of the end profile to a file, read back by
// QUICK_EXPERIMENTAL_PLOT and drawn by PLOT_DIAGRAM: the page shows the
// written points where the error function puts them.
TEST_F(DiagramOutput, QuickPlotOfTheWrittenFileShowsTheProfile) {
  ASSERT_EQ(std::system("gs --version > /dev/null 2>&1"), 0) << "Ghostscript is missing";
  distance_profiles("");
  const std::string exp = dir_ + "/profile.exp";
  command(concat({"MAKE_EXPERIMENTAL_DATAFILE ", exp}));
  ASSERT_TRUE(std::filesystem::exists(exp)) << out();
  command(concat({"QUICK_EXPERIMENTAL_PLOT ", exp, " 1 1"}));
  EXPECT_EQ(plot(plw::kExpData), 2);
  diri()[diri()[psth::kPlotRecord] + plw::kDevice] = 5;
  const std::string file = dir_ + "/quick.ps";
  command(concat({"PLOT_DIAGRAM ", file}));
  Picture page;
  ASSERT_TRUE(render(file, page, picture_folder() / "diffusion_quick_plot.png")) << out();
  page.find_frame();
  ASSERT_GT(page.right - page.left, 200);
  // The file's scales: the collected X and Y range.
  page.x0 = 0.0, page.x1 = kRegionWidth;
  page.y0 = erf_profile(0.0, kEndTime), page.y1 = erf_profile(kRegionWidth, kEndTime);
  for (const double x : {30e-6, 40e-6, 60e-6, 70e-6})
    EXPECT_TRUE(page.ink_near(x, erf_profile(x, kEndTime), 3)) << x;
}

// LIST_PLOT_SETTINGS after the axes, a title, manual X scaling and a plot
// condition of two times: the lines in their order and layout.
TEST_F(DiagramOutput, ListPlotSettingsShowsWhatTheDiagramIsMadeOf) {
  profiles_at_start_and_end();
  command("SET_TITLE MY PROFILES");
  manual_scale(psth::kXAxis, 0.0, kRegionWidth);
  command("SET_INDEPENDENT_VARIABLE DISTANCE GLOBAL");
  const std::size_t from = out().size();
  command("LIST_PLOT_SETTINGS");
  std::istringstream in(out().substr(from));
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  const std::vector<std::string> expected_in_order = {
      " TITLE: MY PROFILES",
      " AXIS PLOT           : YES",
      " LABEL CURVES        : NO",
      " RASTER PLOT         : NO",
      " TRIANGULAR PLOT     : NO",
      "",
      " AUTOMATIC SCALING",
      "       X-AXIS (LIN) : NO   MIN =  0.00000E+00     MAX =  1.00000E-04",
      "",
      " AUTOMATIC AXIS TEXT",
      "       X-AXIS       : YES   TEXT = ",
      "",
      " AXIS VARIABLES ",
      "       X-AXIS VARIABLE IS :DISTANCE",
      "       Y-AXIS VARIABLE IS :STATE-VARIABLE X(ALPHA,B)",
      "",
      " PLOT CONDITION ",
      "        AT TIME = 0,10000",
      "",
      " INDEPENDENT VARIABLE ",
      "       GLOBAL DISTANCE",
      "",
      " CURRENT CELL =   1"};
  std::size_t at = 0;
  for (const std::string& e : expected_in_order) {
    while (at < lines.size() && lines[at] != e) ++at;
    EXPECT_LT(at, lines.size()) << "missing or out of order: [" << e << "]\n" << out().substr(from);
    if (at >= lines.size()) break;
  }
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines[1].starts_with(" GRAPHIC DEVICE: ")) << lines[1];
  EXPECT_TRUE(lines[2].starts_with(" FONT:  (#")) << lines[2];
  // The flags' colons stand in column 22.
  EXPECT_EQ(lines[3].find(':'), 21U);
}

// A device whose driver keeps the hardware texts it is sent, each with
// the device point it starts at (a 25 cm by 18 cm device).
struct TextOnDevice {
  double x, y;
  std::string text;
};
std::vector<TextOnDevice> device_texts;
// The segments drawn: from the pen's point to the point drawn to.
struct Segment {
  double x0, y0, x1, y1;
};
std::vector<Segment> device_segments;
double device_x = 0.0, device_y = 0.0;
double pen_x = 0.0, pen_y = 0.0;
double device_width = 25.0, device_height = 18.0;
void text_recording_driver(i64 operation, double* a1, double* a2) {
  if (operation == 3) pen_x = a1[0], pen_y = a2[0];
  if (operation == 4) {
    device_segments.push_back({pen_x, pen_y, a1[0], a2[0]});
    pen_x = a1[0], pen_y = a2[0];
  }
  if (operation == 7) {
    const double characteristics[8] = {12.0, device_width, device_height, 47.6, 47.6, 7.0, 1.0, 1.0};
    for (int k = 0; k < 8; ++k) a1[k] = characteristics[k];
  }
  if (operation == 1) a2[0] = 0.0;
  if (operation == 3) device_x = a1[0], device_y = a2[0];
  if (operation == 11) {
    if (a1[0] == 1.0) device_texts.push_back({device_x, device_y, ""});
    if (a1[0] >= 0.0 && !device_texts.empty()) device_texts.back().text.push_back(static_cast<char>(a1[1]));
  }
}

// The diagram of the current settings collected and drawn on the
// recording device (number 12) of the given size, its texts sent as
// hardware texts when asked; false when the curves were not collected.
bool page_on_recording_device(Ws diri, Ws iw, Ws rez, Ws p3, bool hardware_texts, double width = 25.0,
                              double height = 18.0) {
  constexpr i64 kDevice = 12;
  const PlotDriver saved = set_device_driver(kDevice, text_recording_driver);
  device_width = width, device_height = height;
  device_texts.clear();
  device_segments.clear();
  const i64 p = diri[psth::kPlotRecord];
  diri[p + plw::kDevice] = kDevice;
  storc(kPostTextChars, diri.at(p + plw::kPlotFile), fixed_width("", 256));
  i64 mode = kCurvePlotMode, unit = output_unit(), valid = 0;
  pstlcp(diri, iw, rez, p3, Ws(), mode, unit, valid);
  if (valid == 1) {
    const i64 kept_mode = postps.text_mode;
    if (hardware_texts) postps.text_mode = 1;
    pstplt(diri, iw, rez, p3, Ws(), valid);
    postps.text_mode = kept_mode;
  }
  set_device_driver(kDevice, saved);
  device_width = 25.0, device_height = 18.0;
  return valid == 1;
}

// The page on the recording device in PostScript text mode, with axis
// lengths 0 and curve labels on, over three profiles: the axes take the
// device's room less the margins, the appendix holds the header with the
// title, the logo escape, the condition and the cell, and the third line
// drawn is numbered 3 with its legend three character sizes below the top.
TEST_F(DiagramOutput, PageTextsAndGeometryOnARecordingDevice) {
  distance_profiles("0 5000 ");
  command("SET_TITLE MY PROFILES");
  diri()[diri()[psth::kCurveLabels] + pcond::kLabelCurves] = 1;
  for (const i64 header : {psth::kXAxis, psth::kYAxis}) storr(diri()[header] + paw::kLength, diri(), 0.0);
  const i64 p = diri()[psth::kPlotRecord];
  ASSERT_TRUE(page_on_recording_device(diri(), iw(), rez(), p3(), true)) << message();
  ASSERT_EQ(fel1.code, 0) << message();

  const double cs = loadr(p + plw::kCharSize, diri());
  const double xo = loadr(p + plw::kOriginX, diri()), yo = loadr(p + plw::kOriginY, diri());
  const double tic = loadr(p + plw::kTicType, diri()) * 0.75 * cs;
  ASSERT_GT(tic, 0.0);
  EXPECT_NEAR(mapdat.x_length, 25.0 - xo - 3.0 * cs, 1e-12);
  EXPECT_NEAR(mapdat.y_length, 18.0 - yo - 6.0 * cs + tic, 1e-12);

  // The texts reach the device with PostScript's escapes ("\\(").
  const auto find = [&](const std::string& what) -> const TextOnDevice* {
    for (const TextOnDevice& t : device_texts)
      if (t.text.find(what) != std::string::npos) return &t;
    return nullptr;
  };
  std::string all;
  for (const TextOnDevice& t : device_texts) all += "[" + t.text + "]";
  const TextOnDevice* header = find(" VOLKEN ");
  ASSERT_NE(header, nullptr) << all;
  EXPECT_NE(header->text.find("\\) :MY PROFILES"), std::string::npos) << header->text;
  EXPECT_NEAR(header->x, 3.0 * cs, 1e-9);
  EXPECT_NE(find("Voklogo"), nullptr) << all;
  EXPECT_NE(find("TIME = 0,5000,10000"), nullptr) << all;
  EXPECT_NE(find("CELL #1"), nullptr) << all;
  const TextOnDevice* legend = find("3:  X= DISTANCE; Y= X\\(ALPHA,B\\); PC= 3");
  ASSERT_NE(legend, nullptr) << all;
  EXPECT_NEAR(legend->y, mapdat.y_origin + mapdat.y_length - 3.0 * cs, 1e-9);
  EXPECT_NEAR(legend->x, mapdat.x_origin + mapdat.x_length + 3.0 * tic, 1e-9);
  EXPECT_EQ(find("4:  X="), nullptr) << all;

  // Without both axes: no page.
  diri()[diri()[psth::kXAxis] + paw::kInUse] = 0;
  std::string line = fixed_width("", 256);
  i64 pos = 0, valid = 0;
  vokppd(line, pos, diri(), iw(), rez(), p3(), Ws(), valid);
  EXPECT_EQ(fel1.code, 3010);
  EXPECT_EQ(message(), "BOTH X- AND Y-AXIS HAVE TO BE DEFINED");
  reserr();
}

// The same page on a device of the PostScript portrait page's size (18 cm
// by 22 cm), its texts drawn in strokes: the curve legends and the cell
// beside the plot are moved left so that no stroke of them is cut at the
// page's right edge.
TEST_F(DiagramOutput, TextsBesideThePlotStayOnAPortraitPage) {
  distance_profiles();
  diri()[diri()[psth::kCurveLabels] + pcond::kLabelCurves] = 1;
  ASSERT_TRUE(page_on_recording_device(diri(), iw(), rez(), p3(), false, 18.0, 22.0)) << message();
  ASSERT_EQ(fel1.code, 0) << message();
  ASSERT_GT(device_segments.size(), 100U);
  double right = 0.0;
  for (const Segment& g : device_segments) right = std::max({right, g.x0, g.x1});
  EXPECT_LT(right, 18.0 - 1e-6);
  EXPECT_GT(right, mapdat.x_origin + mapdat.x_length);

  // The profile's EXP file drawn on the same page: its cell label, placed
  // beside the plot, is not cut either.
  const std::string exp = dir_ + "/labels.exp";
  command(concat({"MAKE_EXPERIMENTAL_DATAFILE ", exp}));
  {
    // The legends whole: no ";", which would end an EXP text.
    std::ifstream in(exp);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(" NAM' 2:  X= DISTANCE, Y= X(ALPHA,B), PC= 2\n"), std::string::npos) << text;
  }
  command(concat({"QUICK_EXPERIMENTAL_PLOT ", exp, " 1 1"}));
  ASSERT_TRUE(page_on_recording_device(diri(), iw(), rez(), p3(), false, 18.0, 22.0)) << message();
  ASSERT_EQ(fel1.code, 0) << message();
  ASSERT_GT(device_segments.size(), 100U);
  right = 0.0;
  for (const Segment& g : device_segments) right = std::max({right, g.x0, g.x1});
  EXPECT_LT(right, 18.0 - 1e-6);
}

// With a Z axis its text stands above the plot: the cell goes up to the
// line of the plot condition, on the page and in the EXP file.
TEST_F(DiagramOutput, TheCellMakesRoomForTheZAxisText) {
  distance_profiles();
  command("SET_DIAGRAM_AXIS Z W(ALPHA,B)");
  ASSERT_TRUE(page_on_recording_device(diri(), iw(), rez(), p3(), true)) << message();
  ASSERT_EQ(fel1.code, 0) << message();
  const auto find = [&](const std::string& what) -> const TextOnDevice* {
    for (const TextOnDevice& t : device_texts)
      if (t.text.find(what) != std::string::npos) return &t;
    return nullptr;
  };
  const TextOnDevice* cell = find("CELL #1");
  const TextOnDevice* condition = find("TIME = ");
  const TextOnDevice* z = find("Z-AXIS = ");
  ASSERT_TRUE(cell != nullptr && condition != nullptr && z != nullptr);
  EXPECT_DOUBLE_EQ(cell->y, condition->y);
  EXPECT_GT(cell->x, condition->x);
  EXPECT_GT(cell->y, z->y);

  const std::string exp = dir_ + "/z.exp";
  command(concat({"MAKE_EXPERIMENTAL_DATAFILE ", exp}));
  std::ifstream in(exp);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find(" 1.05 1.12 MNA' CELL #   1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("    0.00000    1.12000 NAM' TIME = "), std::string::npos) << text;
  EXPECT_NE(text.find("    0.00000    1.05000 NAM'  Z-AXIS = "), std::string::npos) << text;
}

// The front end's device: each begin-plot hand-over is counted with the
// plot-action word of the moment.
std::vector<i64> hand_overs;
Ws front_end_post;
void front_end_recording_driver(i64 operation, double* a1, double* a2) {
  if (operation == 7) {
    const double characteristics[8] = {22.0, 25.0, 18.0, 47.6, 47.6, 7.0, 1.0, 1.0};
    for (int k = 0; k < 8; ++k) a1[k] = characteristics[k];
  }
  if (operation == 1) a2[0] = 0.0;
  if (operation == 2)
    hand_overs.push_back(front_end_post[front_end_post[psth::kPlotRecord] + kPlotActionWord]);
}

// The Kirkendall plane found from the zero plane at 50.5 um (equal
// mobilities: it stays there) is drawn across the whole Y length of a
// DISTANCE plot, as is the zero plane.
TEST_F(DiagramOutput, KirkendallPlanesStandAcrossADistancePlot) {
  constexpr i64 kDevice = 12;
  const PlotDriver saved = set_device_driver(kDevice, text_recording_driver);
  distance_profiles("");
  command("DETERMINE_KIRK_PLANE 50.5E-6");
  manual_scale(psth::kXAxis, 0.0, kRegionWidth);
  manual_scale(psth::kYAxis, 0.0, 0.4);
  const i64 p = diri()[psth::kPlotRecord];
  diri()[p + plw::kDevice] = kDevice;
  storc(kPostTextChars, diri().at(p + plw::kPlotFile), fixed_width("", 256));
  i64 mode = kCurvePlotMode, unit = output_unit(), valid = 0;
  pstlcp(diri(), iw(), rez(), p3(), Ws(), mode, unit, valid);
  ASSERT_EQ(valid, 1) << message();
  const i64 head = diri()[psth::kKirkendallList];
  ASSERT_GT(head, 0);
  const i64 plane = diri()[head + kirkhead::kFirstPlane];
  ASSERT_GT(plane, 0);
  EXPECT_NEAR(loadr(plane + kirkplane::kPosition, diri()), 50.5e-6, 1e-9);
  device_segments.clear();
  pstplt(diri(), iw(), rez(), p3(), Ws(), valid);
  set_device_driver(kDevice, saved);
  ASSERT_EQ(fel1.code, 0) << message();
  const double px = mapdat.x_origin + 0.505 * mapdat.x_length;
  double low = 1e9, high = -1e9;
  for (const Segment& g : device_segments)
    if (std::fabs(g.x0 - px) < 0.01 && std::fabs(g.x1 - px) < 0.01) {
      low = std::min({low, g.y0, g.y1});
      high = std::max({high, g.y0, g.y1});
    }
  // From the bottom of the frame to its top (the Y length less the tic
  // room the page adds, where the plot area's clip ends the line).
  EXPECT_NEAR(low, mapdat.y_origin, 0.05);
  EXPECT_NEAR(high, mapdat.y_origin + mapdat.y_length - mapdat.tic, 0.05);
}

// On the front end (its device in the plot record): DIFFERENTIATE_VALUES
// sets the plot-action word to 1 and hands the plot over, PLOT_DIAGRAM
// with 0; DUMP_DIAGRAM hands over and sends the export request (the name
// with its extension, the rest of the line ended by a NUL, the format),
// then waits for "VN_KELDO_READY"; input that ends first ends the wait
// with an error. "P" is ambiguous among PS, PDF and PNG.
TEST_F(DiagramOutput, FrontEndHandOversAndTheExportRequest) {
  profiles_at_start_and_end();
  const PlotDriver saved = set_device_driver(22, front_end_recording_driver);
  const i64 kept_default = postck.default_device;
  postck.default_device = 22;
  hand_overs.clear();
  front_end_post = diri();
  diri()[diri()[psth::kPlotRecord] + plw::kDevice] = 22;
  command("DIFFERENTIATE_VALUES");
  command("PLOT_DIAGRAM");
  EXPECT_EQ(hand_overs, std::vector<i64>({1, 0}));
  EXPECT_FALSE(unit_is_open(vokfil.unit));
  {
    UnitInput in(5, "something else\nVN_KELDO_READY\n");
    command("DUMP_DIAGRAM P");
  }
  const std::string text = out();
  EXPECT_NE(text.find("AMBIGUOUS, WRITE ONE MORE LETTER!"), std::string::npos) << text;
  // The format is asked again, and without an answer nothing is handed over.
  EXPECT_EQ(hand_overs.size(), 2U);
  {
    UnitInput in(5, "something else\nVN_KELDO_READY\n");
    command(concat({"DUMP_DIAGRAM PN HIGH ", dir_, "/front WIDTH 300"}));
  }
  const std::string request = concat({"VN_KELDO_BEGIN_DUMP_DIAGRAM\n", dir_, "/front.PNG\nWIDTH 300",
                                      std::string(1, '\0'), "\nPNG\nVN_KELDO_END_DUMP_DIAGRAM\n"});
  EXPECT_NE(out().find(request), std::string::npos) << out();
  EXPECT_EQ(hand_overs.size(), 3U);
  {
    UnitInput in(5, "");
    std::string l = fixed_width(concat({"DUMP_DIAGRAM PNG ", dir_, "/front"}), 256);
    i64 pos = 12, valid = 0;
    dump_diffusion_diagram(l, pos, diri(), iw(), rez(), p3(), Ws(), valid);
    EXPECT_EQ(fel1.code, 1040);
    reserr();
  }
  postck.default_device = kept_default;
  set_device_driver(22, saved);
}

}  // namespace
}  // namespace vn::testing
