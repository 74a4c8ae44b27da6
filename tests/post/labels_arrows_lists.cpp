// The label and arrow lists of the DIRI workspace as a host edits them:
// labels that edit axis titles, sizes, moves, deletions, arrows and their
// EXP lines, font names, the near-equality tests, and a workspace without
// room.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "post/labels_arrows.hpp"
#include "post/post_fixture.hpp"
#include "support/engine_workspaces.hpp"

extern "C" {
void pstwal(const double* new_x, const double* new_y, const char* text, const double* angle,
            std::int64_t* font, const char* font_name, const std::int64_t* size,
            const std::int64_t* id, const double* old_x, const double* old_y,
            std::int64_t text_length, std::int64_t font_name_length);
void pstwdl(const double* x, const double* y, const std::int64_t* id);
void pstaar(const std::int64_t* id, const std::int64_t* action, const double* x1, const double* y1,
            const double* x2, const double* y2, const double* unused, const double* width,
            const double* head_length_factor, const double* head_width_factor);
void psti2f(const std::int64_t* font, char* name, std::int64_t length);
}

namespace vn::testing {
namespace {

class LabelsArrows : public PostTest {
 protected:
  void SetUp() override {
    PostTest::SetUp();
    lay_out();
    saved_frame_ = pltsiz;
    saved_scaling_ = pltcom;
    saved_titles_ = p3ppos;
    // X from 0 to 1 and Y from 300 to 650 on a 10 cm by 10 cm frame at (2, 2).
    pltsiz = PltsizBlock{2.0, 2.0, 10.0, 10.0};
    pltcom = PltcomBlock{};
    pltcom.x_range = 1.0;
    pltcom.y0 = 300.0;
    pltcom.y_range = 350.0;
    // The titles as the axes were drawn: X below the frame, Y left of it.
    p3ppos = P3pposBlock{{7.0, 0.8}, {0.6, 7.0}, {30.0, 30.0}};
    storr(plot(0) + plw::kCharSize, post(), 0.34);
  }
  void TearDown() override {
    pltsiz = saved_frame_;
    pltcom = saved_scaling_;
    p3ppos = saved_titles_;
    PostTest::TearDown();
  }
  i64 plot(i64) { return post()[psth::kPlotRecord]; }
  std::vector<i64> labels() {
    std::vector<i64> v;
    for (i64 l = post()[psth::kLabels]; l > 0; l = post()[l]) v.push_back(l);
    return v;
  }
  std::vector<i64> arrows() {
    std::vector<i64> v;
    for (i64 a = post()[psth::kArrows]; a > 0; a = post()[a]) v.push_back(a);
    return v;
  }
  std::string label_text(i64 l) {
    const i64 t = post()[l + lbw::kText];
    return t > 0 ? loadc(post()[t], post().at(t + 1)) : "";
  }
  std::string x_title() { return std::string(trim_blanks(loadc(kPostTextChars, post().at(post()[psth::kXAxis])))); }
  void add(double x, double y, const std::string& text, i64 size = 0, i64 id = 0) {
    i64 font = 0;
    pstwal(x, y, text, 0.0, font, "", size, id, x, y, post());
  }

 private:
  PltsizBlock saved_frame_;
  PltcomBlock saved_scaling_;
  P3pposBlock saved_titles_;
};

TEST_F(LabelsArrows, ALabelAtTheXTitleEditsTheTitleAndMovedAwayBecomesALabel) {
  // The world point at the drawn X-title position: (0.5, 300 - 1.2 * 35).
  const double tx = 0.5, ty = 300.0 - 1.2 * 35.0;
  post()[post()[psth::kXAxis] + paw::kTextAuto] = 1;
  i64 font = 0;
  pstwal(tx, ty, "Mole fraction Sn", 0.0, font, "", 0, 0, tx, ty, post());
  EXPECT_EQ(x_title(), "Mole fraction Sn");
  EXPECT_EQ(post()[post()[psth::kXAxis] + paw::kTextAuto], 0);
  EXPECT_TRUE(labels().empty());

  pstwal(0.4, 500.0, "Mole fraction Sn", 15.0, font, "", 0, 7, tx, ty, post());
  EXPECT_EQ(x_title(), "");
  ASSERT_EQ(labels().size(), 1U);
  const i64 l = labels()[0];
  EXPECT_EQ(post()[l + lbw::kFromTitle], 1);
  EXPECT_EQ(post()[l + lbw::kId], 0);
  EXPECT_DOUBLE_EQ(loadr(l + lbw::kX, post()), 0.4);
  EXPECT_DOUBLE_EQ(loadr(l + lbw::kY, post()), 500.0);
  EXPECT_DOUBLE_EQ(loadr(l + lbw::kAngle, post()), 15.0);
  EXPECT_DOUBLE_EQ(loadr(l + lbw::kSizeCm, post()), 0.34);  // size 0: the plot's
  EXPECT_EQ(label_text(l), "Mole fraction Sn");
  EXPECT_EQ(post()[l + lbw::kTyped], 0);

  // At the third title position nothing happens; an empty text does nothing.
  double wx = 0, wy = 0;
  virt2world(30.0, 30.0, wx, wy);
  pstwal(0.1, 400.0, "third", 0.0, font, "", 0, 0, wx, wy, post());
  add(0.2, 400.0, "   ");
  EXPECT_EQ(labels().size(), 1U);
}

TEST_F(LabelsArrows, LabelsAreFoundByPositionOrIdentifierAndDeleted) {
  add(0.25, 400.0, "first", 2941);
  add(0.25, 400.0 * (1 + 4e-6), "second");  // the same position to fzero
  ASSERT_EQ(labels().size(), 1U);           // so the first was changed
  const i64 first = labels()[0];
  EXPECT_EQ(label_text(first), "second");
  add(0.75, -20.0, "third", 2941, 12);
  ASSERT_EQ(labels().size(), 2U);
  EXPECT_NEAR(loadr(labels()[1] + lbw::kSizeCm, post()), 100.0, 1e-12);  // 2941 units
  EXPECT_EQ(post()[labels()[1] + lbw::kId], 12);

  // Moved by its identifier, wherever it was.
  i64 font = 0;
  pstwal(0.6, 350.0, "moved", 0.0, font, "", 0, 12, 0.0, 0.0, post());
  ASSERT_EQ(labels().size(), 2U);
  EXPECT_DOUBLE_EQ(loadr(labels()[1] + lbw::kX, post()), 0.6);
  EXPECT_EQ(label_text(labels()[1]), "moved");

  pstwdl(0.1, 0.1, 0, post());  // no such label
  EXPECT_EQ(labels().size(), 2U);
  pstwdl(0.25, 400.0, 0, post());
  ASSERT_EQ(labels().size(), 1U);
  EXPECT_EQ(label_text(labels()[0]), "moved");
  pstwdl(0.0, 0.0, 12, post());
  EXPECT_TRUE(labels().empty());
  // A label at a negative axis value is found by its position too.
  add(0.5, -20.0, "below zero");
  pstwdl(0.5, -20.0, 0, post());
  EXPECT_TRUE(labels().empty());
}

TEST_F(LabelsArrows, NearEqualityTests) {
  struct Case {
    double a, b;
    bool fzero, fzero2;
  };
  const Case cases[] = {{1.0, 1.000009, true, true},   {1.0, 1.00002, false, true},
                        {100.0, 100.9, false, true},   {100.0, 102.0, false, false},
                        {0.0, 1e-37, true, true},      {0.0, 1e-30, false, false},
                        {-3.0, -3.00001, true, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(fzero(c.a, c.b), c.fzero ? -1 : 0) << c.a << " " << c.b;
    EXPECT_EQ(fzero2(c.a, c.b), c.fzero2 ? -1 : 0) << c.a << " " << c.b;
  }
}

TEST_F(LabelsArrows, ArrowsAreAddedChangedDeletedAndWrittenAsArrowLines) {
  pstaar(0, 1, 4.5, 5.0, 7.0, 8.5, 0.0, 0.1, 5.0, 3.5, post());
  pstaar(3, 1, 2.0, 2.0, 12.0, 12.0, 0.0, 0.2, 2.0, 1.0, post());
  ASSERT_EQ(arrows().size(), 2U);
  const i64 a = arrows()[0];
  EXPECT_DOUBLE_EQ(loadr(a + arw::kWidth, post()), 0.1);
  EXPECT_DOUBLE_EQ(loadr(a + arw::kHeadLength, post()), 0.5);
  EXPECT_DOUBLE_EQ(loadr(a + arw::kHeadWidth, post()), 0.35);

  UnitCapture out(output_unit());
  pstpar(output_unit(), post());
  EXPECT_EQ(out.text(),
            "ARROW 0.25 405 0.5 527.5 OUT FIL DEF = 0.35 0.5 0.1\n"
            "ARROW 0 300 1 650 OUT FIL DEF = 0.2 0.4 0.2\n");

  // Identifier 0 changes the first arrow of identifier 0, wherever it is;
  // an unknown arrow is not deleted; a known one is.
  pstaar(0, 1, 3.0, 3.0, 4.0, 4.0, 0.0, 0.1, 5.0, 3.5, post());
  EXPECT_EQ(arrows().size(), 2U);
  EXPECT_DOUBLE_EQ(loadr(arrows()[0] + arw::kX1, post()), 3.0);
  pstaar(9, -1, 1.0, 1.0, 1.0, 1.0, 0.0, 0.0, 0.0, 0.0, post());
  EXPECT_EQ(arrows().size(), 2U);
  pstaar(9, -1, 2.0, 2.0, 12.0, 12.05, 0.0, 0.0, 0.0, 0.0, post());  // by its coordinates
  ASSERT_EQ(arrows().size(), 1U);
  EXPECT_EQ(post()[arrows()[0] + arw::kId], 0);
}

// The workspace manager refuses the records: the lists and their headers
// are left as they were, and the error tells why.
TEST_F(LabelsArrows, AFullWorkspaceLeavesTheListsUntouched) {
  add(0.5, 500.0, "kept");
  i64 t = 0;
  for (int k = 0; k < 100000; ++k) {
    i64 taken = 0;
    wtake(taken, 2, post());
    if (error_pending()) break;
    t = taken;
  }
  reserr();
  ASSERT_GT(t, 0);
  const std::vector<i64> before = post_;
  add(0.3, 400.0, "no room for this one");
  EXPECT_TRUE(error_pending());
  reserr();
  i64 font = 0;
  pstwal(0.5, 500.0, "a longer text than kept", 0.0, font, "", 0, 0, 0.5, 500.0, post());
  EXPECT_TRUE(error_pending());
  reserr();
  pstaar(1, 1, 1.0, 1.0, 2.0, 2.0, 0.0, 0.1, 5.0, 3.5, post());
  EXPECT_TRUE(error_pending());
  reserr();
  EXPECT_EQ(post_, before);
  ASSERT_EQ(labels().size(), 1U);
  EXPECT_EQ(label_text(labels()[0]), "kept");
  EXPECT_EQ(post()[psth::kArrows], 0);
}

TEST_F(LabelsArrows, FontNamesAndNumbers) {
  struct Case {
    const char* name;
    i64 font;
  };
  // The last two places of the name are not looked at.
  const Case cases[] = {{"", 1}, {"   ", 1}, {"No such font", 1}, {"Bold Italic  ", 4},
                        {"bold italic  ", 4}, {"Script", 2}};
  for (const Case& c : cases) {
    i64 font = -5;
    pstf2i(c.name, font);
    EXPECT_EQ(font, c.font) << c.name;
  }
  std::string name(20, '#');
  psti2f(4, name);
  EXPECT_EQ(name, std::string("Bold Italic") + '\0' + std::string(8, ' '));
  // A label given a font name takes the number that it names.
  i64 font = 0;
  pstwal(0.5, 500.0, "with a font", 0.0, font, "Bold Italic  ", 0, 0, 0.5, 500.0, post());
  EXPECT_EQ(font, 4);
  ASSERT_EQ(labels().size(), 1U);
  EXPECT_EQ(post()[labels()[0] + lbw::kFont], 4);
}

// The host's entries: arguments by address, blank-padded texts with their
// lengths, on the engine's own DIRI workspace.
TEST_F(LabelsArrows, HostEntriesWorkOnTheEnginesWorkspace) {
  Ws engine = pstwrk();
  ASSERT_TRUE(engine);
  const std::vector<i64> kept(engine.data(), engine.data() + kDiriWords);
  winit(kDiriWords, psth::kReservedWords, engine);
  i64 plot_record = 0;
  wtake(plot_record, plw::kSize, engine);
  engine[psth::kPlotRecord] = plot_record;
  storr(plot_record + plw::kCharSize, engine, 0.3);

  const double x = 0.5, y = 500.0, angle = 0.0;
  std::int64_t font = 0, size = 0, id = 4, action = 1;
  char text[12] = {'E', 'u', 't', 'e', 'c', 't', 'i', 'c', ' ', ' ', ' ', ' '};
  char font_name[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  ::pstwal(&x, &y, text, &angle, &font, font_name, &size, &id, &x, &y, 12, 8);
  const i64 l = engine[psth::kLabels];
  ASSERT_GT(l, 0);
  EXPECT_EQ(engine[l + lbw::kId], 4);
  EXPECT_EQ(loadc(engine[engine[l + lbw::kText]], engine.at(engine[l + lbw::kText] + 1)), "Eutectic");
  EXPECT_DOUBLE_EQ(loadr(l + lbw::kSizeCm, engine), 0.3);
  ::pstwdl(&x, &y, &id);
  EXPECT_EQ(engine[psth::kLabels], 0);

  const double x1 = 1, y1 = 2, x2 = 3, y2 = 4, w = 0.1, hl = 5, hw = 3.5, unused = 0;
  ::pstaar(&id, &action, &x1, &y1, &x2, &y2, &unused, &w, &hl, &hw);
  ASSERT_GT(engine[psth::kArrows], 0);
  EXPECT_DOUBLE_EQ(loadr(engine[psth::kArrows] + arw::kHeadWidth, engine), 0.35);

  char name[16];
  const std::int64_t four = 4;
  ::psti2f(&four, name, 16);
  EXPECT_EQ(std::string(name, 16), std::string("Bold Italic") + '\0' + "    ");
  std::copy(kept.begin(), kept.end(), engine.data());
}

}  // namespace
}  // namespace vn::testing
