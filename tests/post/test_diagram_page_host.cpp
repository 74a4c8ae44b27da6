// The first diagram a user of `vn` sees: MAP, then DIRI and PLOT_DIAGRAM
// to a PostScript file that Ghostscript renders, with the phase boundaries
// where the thermodynamics puts them, and DUMP_DIAGRAM to image files
// through Ghostscript.
#include <filesystem>
#include <fstream>
#include <string>

#include "common/console_host_fixture.hpp"
#include "diagram_picture.hpp"

namespace vn::testing {
namespace {

using DiagramHost = ConsoleHost;

std::string map_session(const std::string& database, const std::string& elements,
                        const std::string& conditions, const std::string& axes) {
  return "GOTO_MODULE TDB\nSWITCH_DATABASE USER " + std::string(VN_SHARED_TDB_DIR) + "/" + database +
         "\nDEFINE_ELEMENTS " + elements + "\nGET_DATA\nGOTO_MODULE ROVA3\nSET_CONDITION " + conditions +
         "\n" + axes + "MAP\nDIRI\n"
         // PostScript portrait, its own fonts, the font and size proposed.
         "SET_PLOT_FORMAT 5\nY\n\n\n";
}

bool gs_present() { return std::system("gs --version > /dev/null 2>&1") == 0; }

TEST_F(DiagramHost, LeadTinDiagramIsDrawnWhereItsPhaseBoundariesAre) {
  ASSERT_TRUE(gs_present()) << "Ghostscript is missing";
  const RunResult run = vn(map_session("pbsn.tdb", "PB SN", "T=500 P=101325 N=1 X(SN)=0.3",
                                       "SET_AXIS_VARIABLE 1 X(SN) 0 1 0.01\nSET_AXIS_VARIABLE 2 T 300 650 5\n") +
                           "PLOT_DIAGRAM pbsn.ps\n"
                           "LIST_PLOT_SETTINGS\n"
                           "DUMP_DIAGRAM png MEDIUM picture\n"
                           "DUMP_DIAGRAM p\npng LOW again\n"
                           "DUMP_DIAGRAM j LOW picture\n"
                           "DUMP_DIAGRAM gif\n"
                           "LIST_PLOT_SETTINGS\n"
                           "EXIT\n");
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  EXPECT_FALSE(has(out, "*** ERROR")) << out;

  Picture page;
  ASSERT_TRUE(render(dir_ / "pbsn.ps", page, picture_folder() / "pbsn_map.png")) << out;
  page.find_frame();
  page.x0 = 0.0, page.x1 = 1.0, page.y0 = 300.0, page.y1 = 650.0;
  ASSERT_GT(page.right - page.left, 200);
  ASSERT_GT(page.bottom - page.top, 200);
  // The eutectic row, the two boundaries of the lead-rich two-phase field
  // at 500 K (solidus and liquidus of the tie-line tracer's references).
  const double eutectic = 454.5621;
  for (double x : {0.3, 0.5, 0.7, 0.9}) EXPECT_TRUE(page.ink_near(x, eutectic, 2)) << "eutectic at " << x;
  EXPECT_TRUE(page.ink_near(0.206977, 500.0, 2));
  EXPECT_TRUE(page.ink_near(0.558952, 500.0, 2));
  // Inside the two-phase field and inside the eutectic field: no ink.
  EXPECT_FALSE(page.ink_near(0.38, 500.0, 3));
  EXPECT_FALSE(page.ink_near(0.5, 400.0, 3));
  const double share = page.dark_share();
  EXPECT_GT(share, 0.002);
  EXPECT_LT(share, 0.15);

  // The image of the same diagram, and the settings of before after each
  // plot to a file.
  int width = 0, height = 0;
  ASSERT_TRUE(png_size(dir_ / "picture.png", width, height)) << out;
  EXPECT_EQ(width, 1684);
  EXPECT_EQ(height, 1190);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "again.png")) << out;
  EXPECT_TRUE(std::filesystem::exists(dir_ / "picture.jpg")) << out;
  EXPECT_EQ(count_of(out, "AMBIGUOUS, WRITE ONE MORE LETTER!"), 1U) << out;
  EXPECT_EQ(count_of(out, "NOT A RECOGNIZED OUTPUT FORMAT!"), 1U) << out;
  EXPECT_EQ(count_of(out, "GRAPHIC DEVICE: Postscript portrait mode ( # 5)  PLOTFILE: SCREEN"), 2U) << out;
  // The temporary PostScript files are gone.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename().string().rfind("vntmpfile-", 0), std::string::npos) << entry.path();
}

// The PostScript file of DUMP_DIAGRAM is the engine's own, not a file the
// user named: the run's private folder (which holds the default store file
// the session names) goes with the process, and the image stays.
TEST_F(DiagramHost, ImageExportLeavesNoPrivateFolderBehind) {
  ASSERT_TRUE(gs_present()) << "Ghostscript is missing";
  const RunResult run = vn(map_session("pbsn.tdb", "PB SN", "T=500 P=101325 N=1 X(SN)=0.3",
                                       "SET_AXIS_VARIABLE 1 X(SN) 0 1 0.01\nSET_AXIS_VARIABLE 2 T 300 650 5\n") +
                           "DUMP_DIAGRAM png MEDIUM picture\nEXIT\n");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_FALSE(has(run.out, "*** ERROR")) << run.out;
  EXPECT_TRUE(std::filesystem::exists(dir_ / "picture.png")) << run.out;
  const std::string head = "ON FILE /tmp/vn-";
  const std::size_t at = run.out.find(head);
  ASSERT_NE(at, std::string::npos) << run.out;
  const std::filesystem::path folder = run.out.substr(at + 8, 14);
  EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
}

// The copper-nickel lens: it closes at the melting points of the pure
// elements (SGTE: Cu 1357.77 K, Ni 1728 K) and is empty above and below.
TEST_F(DiagramHost, CopperNickelLensClosesAtTheMeltingPoints) {
  ASSERT_TRUE(gs_present()) << "Ghostscript is missing";
  const RunResult run = vn(map_session("cuni_nims.tdb", "CU NI", "T=1500 P=101325 N=1 X(NI)=0.5",
                                       "SET_AXIS_VARIABLE 1 X(NI) 0 1 0.01\nSET_AXIS_VARIABLE 2 T 1000 2000 10\n") +
                           "PLOT_DIAGRAM cuni.ps\nEXIT\n");
  EXPECT_EQ(run.status, 0) << run.out;
  Picture page;
  ASSERT_TRUE(render(dir_ / "cuni.ps", page, picture_folder() / "cuni_map.png")) << run.out;
  page.find_frame();
  page.x0 = 0.0, page.x1 = 1.0, page.y0 = 1000.0, page.y1 = 2000.0;
  // Near the pure ends (clear of the frame) both boundaries lie within a
  // few kelvin of the melting point.
  EXPECT_TRUE(page.ink_near(0.02, 1357.77, 2));
  EXPECT_TRUE(page.ink_near(0.98, 1728.0, 2));
  EXPECT_FALSE(page.ink_near(0.05, 1450.0, 3));
  EXPECT_FALSE(page.ink_near(0.95, 1650.0, 3));
  EXPECT_FALSE(page.ink_near(0.5, 1300.0, 3));
  EXPECT_FALSE(page.ink_near(0.5, 1800.0, 3));
}

// Ghostscript is started with an argument vector: a file name with a
// blank and a semicolon reaches it as one argument, after -dSAFER.
TEST_F(DiagramHost, GhostscriptGetsTheOutputFileAsOneArgument) {
  const std::filesystem::path bin = dir_ / "bin";
  std::filesystem::create_directories(bin);
  {
    std::ofstream gs(bin / "gs");
    gs << "#!/bin/sh\n: > \"" << (dir_ / "args.txt").string() << "\"\n"
       << "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" << (dir_ / "args.txt").string() << "\"; done\n";
  }
  std::filesystem::permissions(bin / "gs", std::filesystem::perms::owner_all);
  const EnvOverride path("PATH", bin.string() + ":" + std::getenv("PATH"));
  const RunResult run = vn("GOTO_MODULE TDB\nDEFINE_ELEMENTS CU NI\nGET_DATA\nGOTO_MODULE ROVA3\n"
                           "SET_CONDITION T=1500 P=101325 N=1 X(NI)=0.5\nCOMPUTE_EQUILIBRIUM\nDIRI\n"
                           "DUMP_DIAGRAM png MEDIUM \"a b;c\"\nEXIT\n");
  EXPECT_EQ(run.status, 0) << run.out;
  std::ifstream in(dir_ / "args.txt");
  std::vector<std::string> args;
  for (std::string a; std::getline(in, a);) args.push_back(a);
  ASSERT_FALSE(args.empty()) << run.out;
  EXPECT_NE(std::find(args.begin(), args.end(), "-dSAFER"), args.end());
  EXPECT_NE(std::find(args.begin(), args.end(), "-sOutputFile=" + (dir_ / "a b;c.png").string()), args.end())
      << run.out;
}

}  // namespace
}  // namespace vn::testing
