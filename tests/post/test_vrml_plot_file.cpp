// CREATE_3D_PLOTFILE from TAB files: the dialogue's ends, the header, the
// index list of the blocks, the triangular scaling and the limits of the
// name list and the index list.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "post/post_fixture.hpp"
#include "post/vrml_plot_file.hpp"
#include "post/vrml_scene.hpp"
#include "zuvo/stepmap/stepmap_fixture.hpp"

namespace vn::testing {
namespace {

class VrmlPlotFile : public PostTest {
 protected:
  void SetUp() override {
    PostTest::SetUp();
    dir_ = std::filesystem::path(::testing::TempDir()) / ("vn_vrml_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    // Two blocks, each closed by a blank line, between lines of no block.
    write("two.tab",
          "some heading\n col-1=X(SN), col-2=X(PB), col-3=T\n0.1 0.9 500\n0.2 0.8 480\n0.3 0.7 460\n\n"
          "ignored 1 2 3\n col-1=X(SN)\n0.5 0.5 450\n0.6 0.4 470\n\n");
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    PostTest::TearDown();
  }
  std::string path(const std::string& name) { return (dir_ / name).string(); }
  void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
  std::vector<std::string> lines(const std::string& name) {
    std::vector<std::string> out;
    std::ifstream in(dir_ / name);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  std::filesystem::path dir_;
};

TEST_F(VrmlPlotFile, CancelAsFirstTabAnswerWritesNothing) {
  command("CREATE_3D_PLOTFILE TAB Cancel_to_finish " + path("none.wrl"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "none.wrl")) << out_;
  EXPECT_EQ(fel1.code, 0);
}

TEST_F(VrmlPlotFile, TwoBlocksGiveOneIndexListWithSeparators) {
  const i64 kept = sgteio.list();
  command("CREATE_3D_PLOTFILE TAB " + path("two.tab") + " Cancel_to_finish " + path("two.wrl") + " 1 1 400 500");
  EXPECT_EQ(sgteio.list(), kept);
  const std::vector<std::string> l = lines("two.wrl");
  ASSERT_GT(l.size(), 20U) << out_;
  const std::vector<std::string> header = {"#VRML V2.0 utf8", " ", "#Visalisation of",
                                           "#ternary and quarternary phase diagrams by"};
  for (std::size_t k = 0; k < header.size(); ++k) EXPECT_EQ(l[k], header[k]);
  EXPECT_EQ(l[7], "Viewpoint { position 0 2.50 2.50 ");
  EXPECT_EQ(l[8], "orientation -0.94 -0.34 -0.09 0.57 }");
  EXPECT_EQ(l[9], "Background{ skyColor [1 1 1]}");
  EXPECT_EQ(l[10], " ");
  EXPECT_EQ(l[11], concat({" #@@START Phase diagram lines from ", path("two.tab")}));
  // Square points keep the file's text.
  const auto start = std::find(l.begin(), l.end(), " coord Coordinate { point [");
  ASSERT_NE(start, l.end());
  EXPECT_EQ(*(start + 1), " 0.1 0.9 500,");
  const auto index = std::find(l.begin(), l.end(), " coordIndex [ ");
  ASSERT_NE(index, l.end());
  const std::vector<std::string> expected = {" 0 ,", " 1 ,", " 2 ,", " -1 ,", " 3 ,", " 4 ,", " -1 ,", " -1 ] } }",
                                             " ] }", " #@@END of Phase diagram lines"};
  for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(*(index + 1 + static_cast<long>(k)), expected[k]);
  EXPECT_NE(out_.find(" 0.1<X<0.6"), std::string::npos) << out_;
  EXPECT_NE(out_.find(" 450<Z<500"), std::string::npos) << out_;
  EXPECT_EQ(l.back(), "#END AXIS");
}

TEST_F(VrmlPlotFile, ScreenOutputAndTriangularScaling) {
  command("SET_DIAGRAM_TYPE Y N");
  command("CREATE_3D_PLOTFILE TAB " + path("two.tab") + " Cancel_to_finish SCREEN 0.8 1.0 400 500");
  EXPECT_NE(out_.find(" TRIANGULAR DIAGRAM, XMAX AND YMAX SET EQUAL"), std::string::npos) << out_;
  EXPECT_NE(out_.find("#VRML V2.0 utf8"), std::string::npos);
  EXPECT_NE(out_.find(" #Note!! x,y-coords are triangular transformed"), std::string::npos);
  // Both scales 1/1.0: the scale line of the block.
  EXPECT_NE(out_.find(" scale  1 1 0.01\n"), std::string::npos) << out_;
  // The first point sheared with the stored constants.
  EXPECT_NE(out_.find(concat({" ", vrml_real(0.1 + 0.9 * vrml::kSin30), " ", vrml_real(0.9 * vrml::kCos30), " 500 ,"})),
            std::string::npos);
  EXPECT_NE(out_.find("#END AXIS"), std::string::npos);
  EXPECT_TRUE(unit_is_open(output_unit()));
}

TEST_F(VrmlPlotFile, EqualZLimitsAreRefusedBeforeTheFileIsOpened) {
  command("CREATE_3D_PLOTFILE TAB " + path("two.tab") + " Cancel_to_finish " + path("flat.wrl") + " 1 1 500 500");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "flat.wrl"));
  EXPECT_NE(err_.find("AXIS LIMITS MUST DIFFER"), std::string::npos) << err_;
}

TEST_F(VrmlPlotFile, AnEleventhTabNameIsLeftOutWithAMessage) {
  // Short names from the working folder: the command line has room for them.
  const std::filesystem::path kept = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  std::string names;
  for (int k = 0; k < 11; ++k) names += "two.tab ";
  command("CREATE_3D_PLOTFILE TAB " + names + "many.wrl 1 1 400 500");
  std::filesystem::current_path(kept);
  EXPECT_NE(out_.find("At most 10 TAB files"), std::string::npos) << out_;
  const std::vector<std::string> l = lines("many.wrl");
  EXPECT_EQ(std::count(l.begin(), l.end(), " #@@END of Phase diagram lines"), 10);
}

TEST_F(VrmlPlotFile, AFullIndexListStopsWithAMessage) {
  std::vector<double> scratch(4, 0.0);
  UnitCapture out(output_unit());
  q3drtf(output_unit(), path("two.tab"), vrml::kSquare, scratch.data(), 4, 0, 1, 0, 1, 400, 500);
  const std::string text = out.text();
  EXPECT_NE(text.find("More than 4 lines in"), std::string::npos) << text;
  EXPECT_NE(text.find(" 0 ,\n 1 ,\n 2 ,\n -1 ,\n -1 ] } }\n"), std::string::npos) << text;
  EXPECT_EQ(text.find(" 0.5 0.5 450,"), std::string::npos);
}


// Stored lines through a table of the current workspace: a line marked as
// continuing the one before it adds its points to the same polyline.
class VrmlStoredLines : public StepMapTest {
 protected:
  void SetUp() override {
    StepMapTest::SetUp();
    kept_file_ = istfil.in_use;
    istfil.in_use = 0;
    set_axis(1, condition_record(1), 1000, 2000, 10, 1500, 1);
    qaxnum(z, w);
    s_ = new_store(20000);
    for (int l = 0; l < 2; ++l) {
      qbsave(0, 5, z, w, s_);
      for (int p = 0; p < 3; ++p) qbsave(0, -1, z, w, s_);
    }
    ASSERT_EQ(code(), 0) << message();
    std::string entry = fixed_width("TABLE XYT=X(NI),X(CU),T;", 80);
    i64 pos = 0;
    qbensy(entry, pos, 1, z, w);
    ASSERT_EQ(code(), 0) << message();
    post_.assign(40000, 0);
    post()[psth::kSize] = 40000;
  }
  void TearDown() override {
    istfil.in_use = kept_file_;
    StepMapTest::TearDown();
  }
  Ws post() { return Ws(post_.data()); }
  std::string diri(const std::string& line) {
    UnitCapture out(output_unit());
    i64 module = 99;
    cpostp(line, post(), Ws(), z, s_, w, module, 1);
    return out.text();
  }
  static std::size_t count(const std::string& text, const std::string& needle) {
    std::size_t n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
  }
  std::vector<i64> post_;
  Ws s_;
  i64 kept_file_ = 0;
};

TEST_F(VrmlStoredLines, AContinuedLineJoinsThePolylineBeforeIt) {
  const std::string apart = diri("CREATE_3D_PLOTFILE WS XYT SCREEN 1 1 1000 2000");
  EXPECT_EQ(count(apart, "#Phase Region for:"), 2U) << apart;
  // Texts never set come out blank, not as NUL characters.
  EXPECT_EQ(apart.find('\0'), std::string::npos);
  EXPECT_NE(apart.find("string \"\"\n"), std::string::npos);
  EXPECT_EQ(count(apart, "\n coordIndex [ \n"), 2U);
  const std::size_t points = count(apart, "  1.50000E+03,");
  ASSERT_GT(points, 2U);
  EXPECT_EQ(count(apart, " #col-1=X(NI), col-2=X(CU), col-3=T,") + count(apart, "#col-1=X(NI), col-2=X(CU), col-3=T,"),
            2U)
      << apart;
  const i64 second = rword(s_, s_[storeh::kFirstRegion], region::kNext);
  ASSERT_GT(second, 0);
  rword(s_, second, region::kContinuation) = 1;
  const std::string joined = diri("CREATE_3D_PLOTFILE WS XYT SCREEN 1 1 1000 2000");
  EXPECT_EQ(count(joined, "#Phase Region for:"), 1U) << joined;
  EXPECT_EQ(count(joined, "\n coordIndex [ \n"), 1U);
  // One polyline through the points of both lines.
  EXPECT_EQ(count(joined, "  1.50000E+03,"), points);
  EXPECT_NE(joined.find(concat({" ", std::to_string(points - 1), " ,\n -1 ] } }\n"})), std::string::npos) << joined;
}

// A handed-in line that leaves the table's columns unanswered: the
// continuation question finds the end of the line again and again, and
// the entry returns with the error.
TEST_F(VrmlStoredLines, AnUnansweredTableOnAHandedInLineEndsTheCommand) {
  const std::string out = diri("CRE");
  EXPECT_TRUE(has(out, "1032 IN GPAR  : PARAMETER VALUE MISSING")) << out;
  EXPECT_FALSE(has(out, "#VRML")) << out;
}

}  // namespace
}  // namespace vn::testing
