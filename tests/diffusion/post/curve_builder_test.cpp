// The curve builder over a store file of the one-region run: the profile
// at the end time collected into the plot-data blocks with its limits,
// and a time after the stored steps refused.
#include "diffusion/post/one_region_post_fixture.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <tuple>
#include <sstream>

#include "common/unit_capture.hpp"
#include "diffusion/data/workspace_save.hpp"
#include "diffusion/post/diagram_axis.hpp"
#include "diffusion/post/diagram_page.hpp"
#include "diffusion/post/exp_file_command.hpp"
#include "diffusion/post/kirkendall_plane.hpp"
#include "diffusion/post/symbols.hpp"
#include "diffusion/post/table_command.hpp"
#include "post/curve_blocks.hpp"
#include "diffusion/post/plot_condition.hpp"
#include "post/diagram_picture.hpp"
#include "zuvo/equilibrium/save_files.hpp"

namespace vn::testing {
namespace {

class CurveBuilder : public OneRegionPost {
 protected:
  static constexpr i64 kUnit = 95;

  void SetUp() override {
    OneRegionPost::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(cfdsst(2.0, 0, 0.5, 1e-6, 1.0), 0) << message();
    word(mainrec::kQuiet) = 1;
    ASSERT_EQ(simulate(), 1);
    ASSERT_EQ(fel1.code, 0) << message();
    char pattern[] = "/tmp/vn-builder-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    saved_unit_ = vokfil.unit;
    vokfil.unit = kUnit;
    const std::string file = dir_ + "/store.VOK";
    vokfil.store_file = fixed_width(file, 256);
    fsinit(kUnit, file, kStoreFileType);
    fsopen(kUnit, file, kStoreFileType);
    fsaddw(kUnit, 3, iw());
    unit_close(kUnit);
    ASSERT_EQ(fel1.code, 0) << message();
    profile_ = profile(time_steps().back());
    axis(psth::kXAxis, "GD");
    axis(psth::kYAxis, "X(ALPHA,B)");
  }
  void TearDown() override {
    vokfil.unit = saved_unit_;
    std::filesystem::remove_all(dir_);
    OneRegionPost::TearDown();
  }
  void axis(i64 header, const std::string& text) {
    Descriptor desc{};
    i64 code = 0;
    pstprs(text, code, desc.data(), diri(), rez(), p3());
    ASSERT_EQ(fel1.code, 0) << message();
    const i64 a = diri()[header];
    diri()[a + paw::kVariableCode] = code;
    for (i64 k = 1; k <= stvdesc::kWords; ++k) diri()[a + dpaxis::kDescriptor + k] = desc[static_cast<std::size_t>(k)];
    diri()[a + paw::kInUse] = 1;
  }
  void at_time(double t) {
    const i64 c = diri()[psth::kCurveLabels];
    diri()[c + pcond::kKind] = 1;
    diri()[c + pcond::kCount] = 1;
    storr(c + pcond::kFirstValue, diri(), t);
    diri()[c + pcond::kIndependent] = 2;
  }

  // The store file of 500 entries of one tiny step each (tiny_entry).
  void tiny_store();
  // An INTEGRAL condition over TIME against TIME: one point a step.
  void one_point_a_step() {
    const i64 c = diri()[psth::kCurveLabels];
    diri()[c + pcond::kKind] = 5;
    diri()[c + pcond::kCount] = 1;
    diri()[c + pcond::kIndependent] = 1;
    axis(psth::kXAxis, "TIME");
    axis(psth::kYAxis, "TIME");
  }

  std::string dir_;
  i64 saved_unit_ = 0;
  std::vector<double> profile_;
};

TEST_F(CurveBuilder, TheProfileAtTheEndFillsTheBlocks) {
  at_time(2.0);
  i64 mode = 1, unit = output_unit(), valid = 0;
  pstlcp(diri(), iw(), rez(), p3(), Ws(), mode, unit, valid);
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(valid, 1);
  EXPECT_EQ(pstv3.groups, 1);
  EXPECT_EQ(pstv3.lines[1], 1);
  EXPECT_EQ(pstv3.points[1], kRegionPoints);
  EXPECT_EQ(pstv2.x_columns[1], 1);
  EXPECT_EQ(pstv2.y_columns[1], 1);
  EXPECT_EQ(pstv4.count, kRegionPoints);
  EXPECT_EQ(trim_blanks(pstv4.y_names[0]), "X(ALPHA,B)");
  for (i64 k = 1; k <= kRegionPoints; ++k) {
    EXPECT_NEAR(pstv1.x[k], position(k), 1e-15);
    EXPECT_NEAR(pstv1.y[k], profile_[static_cast<std::size_t>(k - 1)], 1e-12);
  }
  EXPECT_NEAR(pstv5.x_min, 0.0, 1e-18);
  EXPECT_NEAR(pstv5.x_max, kRegionWidth, 1e-15);
  EXPECT_NEAR(pstv5.y_min, *std::min_element(profile_.begin(), profile_.end()), 1e-12);
  EXPECT_NEAR(pstv5.y_max, *std::max_element(profile_.begin(), profile_.end()), 1e-12);
}

TEST_F(CurveBuilder, ATimeAfterTheStoredStepsIsRefused) {
  at_time(5.0);
  i64 mode = 1, unit = output_unit(), valid = 0;
  pstlcp(diri(), iw(), rez(), p3(), Ws(), mode, unit, valid);
  EXPECT_EQ(fel1.code, 1000);
  EXPECT_EQ(message(), "TIME IS OUTSIDE INTEGRATED RANGE");
  EXPECT_EQ(routine(), "PSTLCP");
  EXPECT_EQ(valid, 0);
  reserr();
}

// A store of 500 entries of one time step each, with a region of one
// point: the INTEGRAL condition gives one point a step. The 500th step
// overflows the blocks: the 499 before it are a complete chunk, the
// collection goes on with the 500th as the first step of the next chunk,
// the flag stays 0, and both chunks are written to the dump unit.
std::vector<i64> tiny_entry(double time) {
  constexpr i64 n = 2000;
  std::vector<i64> words(static_cast<std::size_t>(n), 0);
  const Ws w(words.data());
  winit(n, dws::kHeaderWords, w);
  w[dws::kVersion] = dws::kVersionValue;
  i64 main = 0, ts = 0, cell = 0, link = 0, def = 0, closing = 0;
  dtake(main, mainrec::kWords, w);
  w[dws::kMainRecord] = main;
  dtake(ts, tsrec::kWords, w);
  storr(ts + tsrec::kTime, w, time);
  w[dws::kFirstTimeStep] = ts;
  w[main + mainrec::kCurrentTimeStep] = ts;
  dtake(cell, cellrec::kWords, w);
  w[cell + cellrec::kNumber] = 1;
  w[ts + tsrec::kFirstCell] = cell;
  dtake(link, linkrec::kWords, w);
  dtake(def, regrec::kWords, w);
  storc(24, w.at(def + regrec::kName), "ALPHA");
  w[link + linkrec::kRegion] = def;
  w[cell + cellrec::kFirstLink] = link;
  dtake(closing, linkrec::kWords, w);
  w[link + linkrec::kNext] = closing;
  return words;
}

void CurveBuilder::tiny_store() {
  const std::string file(trim_blanks(vokfil.store_file));
  fsinit(kUnit, file, kStoreFileType);
  fsopen(kUnit, file, kStoreFileType);
  for (int k = 0; k < 500; ++k) {
    std::vector<i64> entry = tiny_entry(static_cast<double>(k));
    fsaddw(kUnit, 3, Ws(entry.data()));
  }
  unit_close(kUnit);
  ASSERT_EQ(fel1.code, 0) << message();
}

TEST_F(CurveBuilder, TheFiveHundredthStepDumpsTheChunkAndTheCollectionGoesOn) {
  tiny_store();
  one_point_a_step();
  i64 mode = 2, unit = output_unit(), valid = 0;
  pstlcp(diri(), iw(), rez(), p3(), Ws(), mode, unit, valid);
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(valid, 0);
  // Both chunks went out: one EXP header, a block for every step.
  const std::string text = out();
  const auto count = [&](const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("PROLOG 1"), 1U);
  EXPECT_EQ(count(" BLOCKEND"), 500U);
  EXPECT_EQ(mode, 2);
  // The last chunk holds the 500th step alone, its one point at 499 s.
  EXPECT_EQ(pstv3.groups, 1);
  EXPECT_EQ(pstv3.points[1], 1);
  EXPECT_EQ(pstv1.x[1], 499.0);
  EXPECT_EQ(pstv1.y[1], 499.0);
}

// PLOT_DIAGRAM over the same store: the data go to the dump file in
// chunks, no page is made, and the console says how to get the diagram.
TEST_F(CurveBuilder, PlotDiagramOfTooMuchDataMakesNoPage) {
  tiny_store();
  one_point_a_step();
  diri()[diri()[psth::kPlotRecord] + plw::kDevice] = 5;
  const std::string page = dir_ + "/page.ps", dump = dir_ + "/dump.exp";
  std::string line = fixed_width(page, 256);
  i64 pos = 0, valid = 0;
  {
    // The dump file's question is put to the terminal.
    UnitInput typed(sgteio.input(), dump + "\n");
    vokppd(line, pos, diri(), iw(), rez(), p3(), Ws(), valid);
  }
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(valid, 0);
  EXPECT_FALSE(std::filesystem::exists(page));
  EXPECT_NE(out().find(" TOO MUCH DATA: Must dump data on file"), std::string::npos) << out();
  EXPECT_NE(out().find(" INFO: In order to get your diagram, make a QUICK_EXP_PLOT\n"
                       "       The automatic axis scalings may be incorrect"),
            std::string::npos)
      << out();
  std::ifstream in(dump);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t blocks = 0;
  for (std::size_t at = text.find(" BLOCKEND"); at != std::string::npos; at = text.find(" BLOCKEND", at + 1))
    ++blocks;
  EXPECT_EQ(blocks, 500U);
}

// A TIME condition of 25 values: the diagram holds the curves of the
// first 21, says so once, and is drawn; no dump file is asked for.
TEST_F(CurveBuilder, MoreTimeValuesThanADiagramHoldsDrawTheFirstOnes) {
  const i64 c = diri()[psth::kCurveLabels];
  const double first = time_of(time_steps().front());
  diri()[c + pcond::kKind] = 1;
  diri()[c + pcond::kCount] = 25;
  for (i64 k = 0; k < 25; ++k)
    storr(c + pcond::kFirstValue + k, diri(), first + (2.0 - first) * static_cast<double>(k) / 24.0);
  diri()[c + pcond::kIndependent] = 2;
  diri()[diri()[psth::kPlotRecord] + plw::kDevice] = 5;
  const std::string page = dir_ + "/page.ps";
  std::string line = fixed_width(page, 256);
  i64 pos = 0, valid = 0;
  vokppd(line, pos, diri(), iw(), rez(), p3(), Ws(), valid);
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(valid, 1);
  EXPECT_TRUE(std::filesystem::exists(page));
  i64 curves = 0;
  for (i64 s = 1; s <= pstv3.groups; ++s) curves += pstv3.lines[s];
  EXPECT_EQ(curves, 21);
  const std::string status = " CURVE STORE FULL: ONLY THE FIRST 21 VALUES OF THE PLOT CONDITION ARE USED";
  const std::size_t at = out().find(status);
  EXPECT_NE(at, std::string::npos) << out();
  EXPECT_EQ(out().find(status, at + 1), std::string::npos) << out();
  EXPECT_EQ(out().find("TOO MUCH DATA"), std::string::npos) << out();
  std::ifstream in(page);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("showpage"), std::string::npos);
}

// The dump file's question when the data do not fit, put to the terminal:
// "Screen" dumps on the output unit; an existing file is offered for
// overwriting, and "N" asks for another name.
TEST_F(CurveBuilder, DumpFileQuestionTakesTheScreenOrAsksBeforeOverwriting) {
  tiny_store();
  one_point_a_step();
  const auto count = [](const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  {
    UnitInput typed(sgteio.input(), "Screen\n");
    i64 mode = 1, unit = output_unit(), valid = 0;
    pstlcp(diri(), iw(), rez(), p3(), Ws(), mode, unit, valid);
    EXPECT_EQ(fel1.code, 0) << message();
    EXPECT_EQ(valid, 0);
  }
  EXPECT_EQ(count(out(), " TOO MUCH DATA: Must dump data on file"), 1U);
  EXPECT_EQ(count(out(), "Give dump file name :"), 1U);
  EXPECT_EQ(count(out(), " BLOCKEND"), 500U);

  const std::string existing = dir_ + "/kept.exp", other = dir_ + "/other.exp";
  std::ofstream(existing) << "kept\n";
  {
    UnitInput typed(sgteio.input(), existing + "\nN\n" + other + "\n");
    i64 mode = 1, unit = output_unit(), valid = 0;
    pstlcp(diri(), iw(), rez(), p3(), Ws(), mode, unit, valid);
    EXPECT_EQ(fel1.code, 0) << message();
  }
  EXPECT_EQ(count(out(), "FILE EXISTS, OVERWRITE (Y OR N) "), 1U);
  std::ifstream kept(existing);
  std::string first;
  std::getline(kept, first);
  EXPECT_EQ(first, "kept");
  std::ifstream dumped(other);
  const std::string text((std::istreambuf_iterator<char>(dumped)), std::istreambuf_iterator<char>());
  EXPECT_EQ(count(text, " BLOCKEND"), 500U);
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

// MAKE_EXPERIMENTAL_DATAFILE to the screen: the header, then one block of
// a move line and a draw line for every further point of the profile,
// the values as collected to the written digits.
TEST_F(CurveBuilder, ExperimentalDatafileOnTheScreenHoldsTheProfile) {
  at_time(2.0);
  std::string line = fixed_width("Screen", 256);
  i64 pos = 0, valid = 0;
  const i64 saved_digits = makeexp.digits;
  makeexp.digits = 10;
  make_experimental_datafile(line, pos, diri(), iw(), rez(), p3(), Ws(), valid);
  makeexp.digits = saved_digits;
  ASSERT_EQ(fel1.code, 0) << message();
  std::istringstream in(out());
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  const auto find = [&](const std::string& what) {
    return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), what) - lines.begin());
  };
  const std::size_t prolog = find("PROLOG 1"), cell = find(" 1.05 1.05 MNA' CELL #   1");
  const std::size_t clip = find(" CLIP ON"), block = find(" BLOCK X=C1; Y=C2;       GOC=C3,WAD;");
  ASSERT_LT(block, lines.size());
  EXPECT_LT(prolog, cell);
  EXPECT_EQ(clip, cell + 1);
  EXPECT_EQ(block, clip + 2);
  ASSERT_LT(block + kRegionPoints + 1, lines.size());
  EXPECT_EQ(lines[block + kRegionPoints + 1], " BLOCKEND");
  EXPECT_EQ(lines[block + 1].substr(lines[block + 1].size() - 4), "   M");
  for (i64 k = 1; k <= kRegionPoints; ++k) {
    std::istringstream point(lines[block + static_cast<std::size_t>(k)]);
    double x = 0.0, y = 0.0;
    point >> x >> y;
    EXPECT_NEAR(x, position(k), 1e-10 * kRegionWidth) << k;
    EXPECT_NEAR(y, profile_[static_cast<std::size_t>(k - 1)], 1e-10) << k;
  }

  reserr();
  diri()[diri()[psth::kYAxis] + paw::kVariableCode] = 0;
  make_experimental_datafile(line, pos, diri(), iw(), rez(), p3(), Ws(), valid);
  EXPECT_EQ(fel1.code, 3004);
  EXPECT_EQ(message(), " X- OR Y-AXIS NOT DEFINED");
  reserr();
}

// After PLOT_DIAGRAM, even one refused, every Kirkendall plane of the list
// is listed with its stability, and the state word is as before.
TEST_F(CurveBuilder, PlotDiagramListsTheKirkendallPlanes) {
  dpinkp(5e-5, diri());
  ASSERT_EQ(fel1.code, 0) << message();
  const i64 head = diri()[psth::kKirkendallList];
  i64* link = &diri()[head + kirkhead::kFirstPlane];
  const std::tuple<double, double, i64> planes[] = {{1.0, 4e-5, 1}, {2.0, 5e-5, -1}, {3.0, 6e-5, 0}};
  for (const auto& [time, position, stability] : planes) {
    i64 at = 0;
    wtake(at, kirkplane::kWords, diri());
    ASSERT_EQ(fel1.code, 0) << message();
    const RecordView<KirkendallPlaneRecord> plane(diri(), at);
    plane[kirkplane::kNext] = 0;
    plane[kirkplane::kTime] = time;
    plane[kirkplane::kPosition] = position;
    plane[kirkplane::kStability] = stability;
    *link = at;
    link = &diri()[at + kirkplane::kNext];
  }
  diri()[diri()[psth::kXAxis] + paw::kInUse] = 0;
  cmninc.state = 7;
  std::string line = fixed_width("", 256);
  i64 pos = 0, valid = 0;
  plot_diagram(line, pos, diri(), iw(), rez(), p3(), Ws(), valid);
  EXPECT_EQ(fel1.code, 3010);
  EXPECT_EQ(message(), "BOTH X- AND Y-AXIS HAVE TO BE DEFINED");
  reserr();
  EXPECT_EQ(cmninc.state, 7);
  cmninc.state = 0;
  const std::string text = out();
  const std::size_t stable = text.find("Kirkendall plane at:");
  const std::size_t unstable = text.find(" UNSTABLE");
  const std::size_t undetermined = text.find(" NON-DETERMINED STABILITY");
  ASSERT_NE(stable, std::string::npos) << text;
  EXPECT_NE(text.find(" STABLE  ", stable), std::string::npos) << text;
  EXPECT_LT(stable, unstable);
  EXPECT_LT(unstable, undetermined);
  EXPECT_NE(undetermined, std::string::npos) << text;
}

}  // namespace
}  // namespace vn::testing
