// The front-end driver (device 22): its answers to the driver operations,
// the word lines of a work area and the whole transfer of a new page with
// the hand-shake on standard input.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "plot_fixture.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn::testing {
namespace {

constexpr i64 kOutUnit = 71;

std::vector<std::string> word_lines(std::vector<i64> words) {
  UnitCapture out(kOutUnit);
  gwcwsd(kOutUnit, static_cast<i64>(words.size()), words.data());
  return lines_of(out.text());
}

TEST(FrontEndWords, RunsOfThreeOrMoreAndSingleWords) {
  const struct {
    std::vector<i64> words;
    std::vector<std::string> lines;
  } cases[] = {
      {std::vector<i64>(40000, 0), {"*9C40 0"}},
      {{5, 7, 7}, {"5", "7", "7"}},
      {{7, 7, 7}, {"*3 7"}},
      {{1, 1}, {"1", "1"}},
      {{2, 4, 4, 4, 4, 9, 9}, {"2", "*4 4", "9", "9"}},
      {{3, 3, 3, 3, 8}, {"*4 3", "8"}},
      {{-1}, {"FFFFFFFFFFFFFFFF"}},
      {{255, 0, 0x1F}, {"FF", "0", "1F"}},
      {{}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(word_lines(c.words), c.lines) << c.words.size();
}

TEST(FrontEndWords, SizeBelowOneWritesNothing) {
  const i64 word = 5;
  UnitCapture out(kOutUnit);
  gwcwsd(kOutUnit, 0, &word);
  gwcwsd(kOutUnit, -3, &word);
  EXPECT_EQ(out.text(), "");
}

TEST_F(PlotTest, FrontEndDriverAnswersTheDriverOperations) {
  double a1[8] = {}, a2[4] = {};
  gdunit(7, a1, a2);
  const double characteristics[8] = {4711, 19.05, 25.4, 50, 50, 21, 389, 0.75};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(a1[k], characteristics[k]) << k;

  const struct {
    i64 operation;
    double a1_1;
    double a2_1;  // word 1 of array 2 afterwards (preset 0.5)
  } cases[] = {
      {1, 0, 0.5}, {8, 15, 21.0}, {8, 14.6, 21.0}, {8, 3, 0.5},
      {11, 15, 21.0}, {11, 1, 0.5}, {9, 15, 0.5}, {10, 15, 0.5}, {12, 15, 0.5},
  };
  for (const auto& c : cases) {
    double b1[4] = {c.a1_1, 2.0, 3.0, 4.0}, b2[4] = {0.5, 6.0, 7.0, 8.0};
    gdunit(c.operation, b1, b2);
    EXPECT_EQ(b2[0], c.a2_1) << c.operation << " " << c.a1_1;
    EXPECT_EQ(b1[0], c.a1_1) << c.operation;
    EXPECT_EQ(b1[3] + b2[3], 12.0) << c.operation;
  }

  i64 status = 9;
  devsel(22, 0, status);  // identifier 4711: the device is accepted
  EXPECT_EQ(status, 0);
  EXPECT_EQ(gcdchr.capabilities, 389);
}

// Operation 2 with the blocks it reads set up; the output goes to a
// captured unit and standard input holds the front end's answers.
class FrontEndPage : public PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    saved_output_ = output_unit();
    set_output_unit(kOutUnit);
  }
  void TearDown() override {
    set_output_unit(saved_output_);
    for (i64 k = 1; k <= kPostWords; ++k) pstwrk()[k] = 0;
    for (i64 k = 1; k <= 200; ++k) vokpar()[k] = 0;
    p3pwrk()[3000000] = 0;
    p3pwrk()[kRezFirstWord + 7000000 - 1] = 0;
    qsusph = {};
    qispax = {};
    havsav.flag = 0;
    pstsrc.source = 0;
    PlotTest::TearDown();
  }
  std::string new_page(const std::string& input) {
    UnitCapture out(kOutUnit);
    UnitInput in(kStdinUnit, input);
    double a1[2] = {}, a2[2] = {};
    gdunit(2, a1, a2);
    unit_read_line(kStdinUnit, rest_);
    return out.text();
  }
  i64 saved_output_ = 0;
  std::string rest_;  // the input line after the ready line
};

// The words of a block decoded from its word lines.
std::vector<i64> decode_block(const std::vector<std::string>& lines, const std::string& name,
                              std::string& size_line) {
  std::vector<i64> words;
  std::size_t k = 0;
  while (k < lines.size() && lines[k] != "VN_KELDO_BEGIN_" + name + "_DATA") ++k;
  if (k + 1 >= lines.size()) return words;
  size_line = lines[k + 1];
  for (k += 2; k < lines.size() && lines[k] != "VN_KELDO_END_" + name + "_DATA"; ++k) {
    const std::string& line = lines[k];
    if (line[0] == '*') {
      const std::size_t blank = line.find(' ');
      const auto count = std::stoull(line.substr(1, blank - 1), nullptr, 16);
      const auto word = static_cast<i64>(std::stoull(line.substr(blank + 1), nullptr, 16));
      words.insert(words.end(), count, word);
    } else {
      words.push_back(static_cast<i64>(std::stoull(line, nullptr, 16)));
    }
  }
  return words;
}

TEST_F(FrontEndPage, SendsPlotTypeAndFiveWorkAreasThenWaitsForReady) {
  const Ws post = pstwrk(), diffusion = vokpar();
  const i64 p = 1000, m = 100;
  post[12] = p;
  post[p + 127] = 555;      // not the driver's
  post[p + 131] = 444;      // beyond the listed phases
  post[7] = -1;
  qsusph.count = 2;
  qsusph.phase(1) = 11;
  qsusph.phase(2) = 12;
  qsusph.composition_set(1) = 21;
  qsusph.composition_set(2) = 22;
  qispax.count = 2;
  diffusion[14] = m;
  storc(256, diffusion.at(m + 20), fixed_width("KEPT", 256));
  vokfil.store_file = fixed_width("NONE", 256);
  p3pwrk()[3000000] = 42;
  p3pwrk()[kRezFirstWord + 7000000 - 1] = -5;

  const auto lines = lines_of(new_page(
      "vn_keldo_ready\n VN_KELDO_READY\nVN_KELDO_READY  \r\nleft over\n"));
  EXPECT_EQ(rest_, "left over");  // the wait ended at the third line
  EXPECT_FALSE(error_pending());

  std::vector<std::string> tags;
  for (const auto& l : lines)
    if (l.rfind("VN_KELDO_", 0) == 0) tags.push_back(l);
  const std::vector<std::string> expected_tags = {
      "VN_KELDO_BEGIN_PLOT_TYPE", "VN_KELDO_END_PLOT_TYPE",
      "VN_KELDO_BEGIN_POST_DATA", "VN_KELDO_END_POST_DATA",
      "VN_KELDO_BEGIN_ZUVO_DATA", "VN_KELDO_END_ZUVO_DATA",
      "VN_KELDO_BEGIN_VOK_DATA",  "VN_KELDO_END_VOK_DATA",
      "VN_KELDO_BEGIN_VEZ6_DATA", "VN_KELDO_END_VEZ6_DATA",
      "VN_KELDO_BEGIN_DUZ5_DATA", "VN_KELDO_END_DUZ5_DATA"};
  EXPECT_EQ(tags, expected_tags);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[1], "UNKNOWN");  // no post-processor has run

  // The plot record was refreshed before the workspace went out.
  EXPECT_EQ(loadc(256, post.at(p + 95)), fixed_width("NONE", 256));
  EXPECT_EQ(post[p + 128], 2);
  EXPECT_EQ(post[p + 129], 11);
  EXPECT_EQ(post[p + 130], 12);
  EXPECT_EQ(post[p + 139], 21);
  EXPECT_EQ(post[p + 140], 22);
  EXPECT_EQ(post[p + 149], 2);
  EXPECT_EQ(post[p + 127], 555);
  EXPECT_EQ(post[p + 131], 444);
  std::string size;
  const auto sent = decode_block(lines, "POST", size);
  EXPECT_EQ(size, " 64  8    40000");
  ASSERT_EQ(sent.size(), 40000u);
  for (i64 k = 1; k <= kPostWords; ++k) ASSERT_EQ(sent[k - 1], post[k]) << k;

  // Without a store file ("NONE") the diffusion workspace keeps its name.
  EXPECT_EQ(loadc(256, diffusion.at(m + 20)), fixed_width("KEPT", 256));
  const auto vok = decode_block(lines, "VOK", size);
  EXPECT_EQ(size, " 64  8  1600000");
  ASSERT_EQ(vok.size(), 1600000u);
  EXPECT_EQ(vok[13], m);
  EXPECT_EQ(vok[m + 19], diffusion[m + 20]);

  // Words amid pages that were never touched go out in their places.
  const auto rova3 = decode_block(lines, "ZUVO", size);
  EXPECT_EQ(size, " 64  8  5000000");
  ASSERT_EQ(rova3.size(), 5000000u);
  for (i64 k : {i64{1}, i64{2999999}, i64{3000000}, i64{3000001}, i64{5000000}})
    EXPECT_EQ(rova3[k - 1], k == 3000000 ? 42 : 0) << k;
  // The state of the engine's own system alone: the bare workspace.
  const auto state = decode_block(lines, "VEZ6", size);
  EXPECT_EQ(size, " 64  8      124");
  ASSERT_EQ(state.size(), 124u);
  EXPECT_EQ(state[1], 124);
  const auto rez = decode_block(lines, "DUZ5", size);
  EXPECT_EQ(size, " 64  8  8000000");
  ASSERT_EQ(rez.size(), 8000000u);
  EXPECT_EQ(rez[7000000 - 1], -5);
  EXPECT_EQ(std::count(rez.begin(), rez.end(), 0), 8000000 - 1);
}

TEST_F(FrontEndPage, SaveFileNameAndPlotSource) {
  const Ws post = pstwrk();
  const i64 p = 2000;
  post[12] = p;
  havsav.flag = 4711;
  const std::string file = path("run1.ROVA3");
  sstfil.default_name = fixed_width(file, 256);
  pstsrc.source = 2;
  // A count above the ten places of each list is held to ten.
  qsusph.count = 12;
  for (i64 k = 1; k <= kSuspendedPhaseSlots; ++k) {
    qsusph.phase(k) = 101 + k;
    qsusph.composition_set(k) = 111 + k;
    qsusph.table_column(k) = 121 + k;
  }
  const auto lines = lines_of(new_page("VN_KELDO_READY\n"));
  EXPECT_EQ(post[p + 128], 10);
  EXPECT_EQ(post[p + 138], 111);  // first list, tenth entry
  EXPECT_EQ(post[p + 139], 112);  // second list, first entry
  EXPECT_EQ(post[p + 148], 121);
  EXPECT_EQ(post[p + 149], 0);    // the number of axes, not a list entry
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], "VOLKEN");
  const std::string name = loadc(256, post.at(p + 95));
  EXPECT_EQ(trim_blanks(name), file);
  sstfil.default_name = std::string(256, ' ');

  // A store file of the diffusion workspaces goes into its main record
  // with the extension VOK behind the working directory.
  const Ws diffusion = vokpar();
  const i64 m = 100;
  diffusion[14] = m;
  const std::string kept_store = vokfil.store_file;
  vokfil.store_file = fixed_width("couple", 256);
  new_page("VN_KELDO_READY\n");
  vokfil.store_file = kept_store;
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(trim_blanks(loadc(256, diffusion.at(m + 20))), std::string(cwd) + "/couple.VOK");
  diffusion[14] = 0;
}

TEST_F(FrontEndPage, WithoutPlotRecordNothingIsWrittenAndEndOfInputEndsTheWait) {
  const Ws post = pstwrk();
  post[128] = 77;  // where a record at index 0 would put the phase count
  post[95] = 66;
  qsusph.count = 3;
  qispax.count = 2;
  const auto lines = lines_of(new_page(" VN_KELDO_READY\nvn_keldo_ready\n"));
  EXPECT_EQ(post[128], 77);
  EXPECT_EQ(post[95], 66);
  EXPECT_EQ(post[149], 0);
  i64 code = 0;
  EXPECT_TRUE(sg2err(code));
  EXPECT_EQ(code, 1040);
  EXPECT_EQ(lines.back(), "VN_KELDO_END_DUZ5_DATA");
}

TEST_F(PlotTest, PlaceholdersAnnounceThemselvesAndChangeNothing) {
  const i64 saved_output = output_unit();
  set_output_unit(kOutUnit);
  UnitCapture out(kOutUnit);
  char answer[3] = {'x', 'y', 'z'};
  gbzlck("PICK", answer, 3);
  EXPECT_EQ(out.text(),
            " Undefined DIGLIB routine CIBUF\n Undefined DIGLIB routine INCH\n"
            " Undefined DIGLIB routine INCH\n Undefined DIGLIB routine INCH\n");
  EXPECT_EQ(decwst(), -1);
  EXPECT_EQ(decwst(), -1);
  set_output_unit(saved_output);
}

}  // namespace
}  // namespace vn::testing
