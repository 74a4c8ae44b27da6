// INPUT_SCHEIL_PROFILE: the profile file in its two layouts, the command
// lines it hands to the region, grid, phase and composition handlers, its
// messages, and a profile written by the Scheil module set up end to end.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/console/monitor_session.hpp"
#include "diffusion/console/scheil_profile.hpp"
#include "modules/scheil/scheil_segregation_profile.hpp"

namespace vn::testing {
namespace {

using Routines = std::vector<std::string>;

constexpr const char* kCrFeNiTdb =
    " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
    " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
    " ELEMENT CR   BCC_A2        52.0 0.0 0.0 !\n"
    " ELEMENT FE   FCC_A1        55.8 0.0 0.0 !\n"
    " ELEMENT NI   FCC_A1        58.7 0.0 0.0 !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " PHASE FCC_A1 % 1 1 !\n"
    " CONSTITUENT FCC_A1 :CR,FE,NI : !\n"
    " PARAMETER G(FCC_A1,CR;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(FCC_A1,FE;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(FCC_A1,NI;0) 298.15 0; 6000 N !\n";

// Holds the command handlers, so a test can compare the generated lines without a region being
// built. A test that needs the real handlers turns forward back on itself.
class ScheilProfile : public MonitorSession {
 protected:
  const char* tdb_text() const override { return kCrFeNiTdb; }
  const char* system_elements() const override { return "CR FE NI"; }
  void SetUp() override {
    MonitorSession::SetUp();
    // An ASSERT that fails in the base SetUp returns from that function alone, so the failure has
    // to be asked for here before the session is used.
    if (HasFatalFailure()) return;
    ASSERT_EQ(command("!"), 0) << message();
    monitor_doubles().forward = false;
  }
  std::string file(const std::string& name, const std::string& text) const {
    const std::string path = (folder_ / name).string();
    // The stream is a temporary: it is flushed and closed at the end of the statement, before a
    // command opens the file.
    std::ofstream(path) << text;
    return path;
  }
  // Counts from 1, as the layout of the values does: value(1) is the first double of the scratch
  // area.
  static double value(i64 k) { return reinterpret_cast<const double*>(large_scratch().data())[k - 1]; }
  // Finds the first call of the routine, or null. The pointer leads into the doubles' vector and
  // is good until that vector is cleared or grows.
  static const HandlerCall* call(const std::string& routine) {
    for (const HandlerCall& c : monitor_doubles().calls) {
      if (c.routine == routine) return &c;
    }
    return nullptr;
  }
  // The grid line's point count ("SCHEIL_REGION W LINEAR P,,,,,,,").
  static std::string grid_points() {
    const HandlerCall* c = call("DMNEGC");
    if (c == nullptr) return "none";
    const std::size_t at = c->line.find(" LINEAR ");
    // The 8 is the length of " LINEAR ". In "SCHEIL_REGION 1E-4 LINEAR 5,,,,,,," the fragment
    // starts at 18 and the first comma is at 27, which leaves 27 - 18 - 8 = 1 character, the "5".
    return c->line.substr(at + 8, c->line.find(',') - at - 8);
  }
  static bool has(const std::string& text, const std::string& fragment) {
    return text.find(fragment) != std::string::npos;
  }
};

TEST_F(ScheilProfile, ARowFileGivesTheGeneratedCommandLines) {
  // The numbers after the third of a line are ignored.
  const std::string path = file("rows.txt",
                                "  0.10 0.70 0.20\n"
                                "0.11\t0.69 0.20 9 9\n"
                                " 0.12 0.68 0.20\n"
                                "0.13 0.67 0.2E0\n"
                                "0.14 0.66 0.2D0\n");
  UnitCapture out(output_unit());
  ASSERT_EQ(command("INPUT_SCHEIL_PROFILE " + path + " 2.5 FCC_A1 N"), 0) << message();
  // The order matters: the grid line names the region, the phase line needs that region too, and
  // the composition line names both the region and the phase.
  const Routines order = {"DMNER", "DMNEGC", "DMNEPR", "DENTCS_SCHEIL"};
  ASSERT_EQ(monitor_doubles().routines(), order);
  // A reference to the doubles' own vector, not a copy: after the clear further down, the same
  // name shows the calls of the second command.
  const std::vector<HandlerCall>& calls = monitor_doubles().calls;
  EXPECT_EQ(calls[0].line, "SCHEIL_REGION,,,,,,,,,,,,;");
  const std::string& grid = calls[1].line;
  ASSERT_TRUE(grid.starts_with("SCHEIL_REGION ")) << grid;
  EXPECT_TRUE(grid.ends_with(" LINEAR 5,,,,,,,")) << grid;
  // The width starts at 14, the length of "SCHEIL_REGION ", and is compared as a number so that
  // its printed form does not matter.
  EXPECT_DOUBLE_EQ(std::stod(grid.substr(14, grid.find(" LINEAR") - 14)), 2.5) << grid;
  EXPECT_EQ(calls[2].line, "ACTIVE SCHEIL_REGION MATRIX FCC_A1#1,,,,,,,,");
  EXPECT_EQ(calls[3].line, "SCHEIL_REGION FCC_A1#1 NI MOLE_FRACTION CR,FE,");
  EXPECT_EQ(calls[3].points, 5);
  for (const HandlerCall& c : calls) EXPECT_EQ(c.pos, 1) << c.routine;
  // Point k's value j at (k-1)*3 + j.
  for (i64 k = 1; k <= 5; ++k) {
    EXPECT_DOUBLE_EQ(value((k - 1) * 3 + 1), 0.09 + 0.01 * static_cast<double>(k)) << k;
    EXPECT_DOUBLE_EQ(value((k - 1) * 3 + 3), 0.2) << k;
  }
  const std::string text = out.text();
  // The count is padded to four characters: "5" and three blanks stand before GRID.
  for (const char* line : {" INFO: SCHEIL_REGION CREATED\n",
                           " INFO: LINEAR GRID IN SCHEIL_REGION ENTERED WITH 5   GRID POINTS\n",
                           " ENTER MAIN SOLID SOLUTION PHASE\n",
                           " INFO: COMPOSITION PROFILE ENTERED IN REGION\n",
                           " INFO: TO COMPLETE SETUP, ENTER TEMPERATURE AND\n",
                           " SIMULATION TIME\n"}) {
    EXPECT_TRUE(has(text, line)) << line << text;
  }

  // The name is offered the next time; further phases follow as spheroids.
  EXPECT_EQ(trim_blanks(scheil_file_name()), path);
  monitor_doubles().calls.clear();
  // The bare commas leave the file name and the width to their defaults; the 5 points expected
  // below show that the same file was read again. Y asks for a further phase and the last N ends
  // the questions.
  ASSERT_EQ(command("INPUT_SCHEIL_PROFILE , , FCC_A1 Y FCC_A1 N"), 0) << message();
  // The file's profile goes to the matrix phase through DENTCS_SCHEIL, while the spheroid takes
  // the ordinary DENTCS.
  const Routines more = {"DMNER", "DMNEGC", "DMNEPR", "DENTCS_SCHEIL", "DMNEPR", "DENTCS"};
  ASSERT_EQ(monitor_doubles().routines(), more);
  EXPECT_TRUE(calls[1].line.ends_with(" LINEAR 5,,,,,,,"));
  EXPECT_EQ(calls[4].line, "ACTIVE SCHEIL_REGION SPHEROID FCC_A1#1,,,,,,,,");
  EXPECT_EQ(calls[5].line, "SCHEIL_REGION FCC_A1#1 Y,,,,,,,,");
}

TEST_F(ScheilProfile, TheFileLayoutsAndTheirFaults) {
  std::string column = "0.2\n";
  // Gives 14 lines of one value. With three elements a point takes three lines, so the 15 lines of
  // the first case make 5 points, and 14 leave the last point incomplete.
  for (int k = 2; k <= 14; ++k) column += "0.3\n";
  std::string thousand;
  // A row is 12 characters with its line end, so cutting at 999 * 12 below keeps exactly 999 whole
  // rows.
  for (int k = 0; k < 1000; ++k) thousand += "0.1 0.1 0.8\n";
  struct Case {
    const char* name;
    std::string text;
    std::string points;  // of the grid line, "none" when not reached
    const char* message;  // written, or ""
    i64 error;            // left for the monitor
    const char* reader = "";  // the number reader's message
  };
  // Two kinds of refusal are told apart: an incomplete column or too many points writes a message
  // and the command still returns 0, while a row that cannot be read also leaves the number
  // reader's error code. In both kinds the grid handler is not reached.
  const std::vector<Case> cases = {
      {"columns of 15", column + "0.3\n", "5", "", 0},
      {"columns of 14", column, "none", " ERROR READING FROM FILE\n", 0},
      {"an empty row line", "0.1 0.2 0.7\n\n0.1 0.2 0.7\n", "none", " ERROR READING FROM FILE\n",
       1031, "LINE EMPTY"},
      {"an empty last row line", "0.1 0.2 0.7\n\n", "none", " ERROR READING FROM FILE\n", 1031,
       "LINE EMPTY"},
      {"a comma on a later row", "0.1 0.2 0.7\n0.1,0.2 0.7\n", "none",
       " ERROR READING FROM FILE\n", 1034, "NO DIGIT"},
      {"999 points", thousand.substr(0, 999 * 12), "999", "", 0},
      {"1000 points", thousand, "none", " MAXIMUM NUMBER OF GRID POINTS IS 999\n", 0},
  };
  for (const Case& c : cases) {
    const std::string path = file("profile.txt", c.text);
    // Without this, grid_points() would find the grid line of an earlier case.
    monitor_doubles().calls.clear();
    UnitCapture out(output_unit());
    EXPECT_EQ(command("INPUT_SCHEIL_PROFILE " + path + " 1E-4 FCC_A1 N"), c.error)
        << c.name << ": " << message();
    if (c.error != 0) {
      // The text is compared before reserr(), which resets the error for the next case.
      EXPECT_EQ(message(), c.reader) << c.name;
    }
    reserr();
    EXPECT_EQ(grid_points(), c.points) << c.name;
    if (*c.message != '\0') {
      EXPECT_TRUE(has(out.text(), c.message)) << c.name << out.text();
    }
  }

  // The column layout: "5" is an integer scaled by 1e-16, a blank line 0.
  const std::string path = file("columns.txt", "0.25\n5\n\n0.5\n0.125\n0.375\n");
  ASSERT_EQ(command("INPUT_SCHEIL_PROFILE " + path + " 1E-4 FCC_A1 N"), 0) << message();
  // Six lines make two points of three values, so value(6) below is the third value of the second
  // point, (2 - 1) * 3 + 3.
  EXPECT_EQ(grid_points(), "2");
  EXPECT_DOUBLE_EQ(value(1), 0.25);
  EXPECT_DOUBLE_EQ(value(2), 5E-16);
  EXPECT_EQ(value(3), 0.0);
  EXPECT_DOUBLE_EQ(value(6), 0.375);
}

TEST_F(ScheilProfile, ColumnValuesReadAsFixedWidthFields) {
  struct Case {
    const char* field;
    bool read;
    double value;
  };
  // Digits without a decimal point count in units of 1E-16, while a written point is taken as it
  // stands. Blanks between digits are dropped: "1 0" reads as 10, giving 10E-16, and "0.5 0.25"
  // fails, as it would hold two points.
  for (const Case& c : {Case{"0.5", true, 0.5}, Case{"5", true, 5E-16}, Case{"", true, 0.0},
                        Case{"  -12", true, -12E-16}, Case{"1.5E-3", true, 1.5E-3},
                        Case{"2.0D2", true, 200.0}, Case{"abc", false, 0.0},
                        Case{"0.5 0.25", false, 0.0}, Case{"1 0", true, 10E-16}, Case{"1.0 trailing?", false, 0.0}}) {
    // No case expects -1, so a reader that returned true without storing a value would be noticed.
    double v = -1.0;
    EXPECT_EQ(read_scheil_column_value(c.field, v), c.read) << c.field;
    if (c.read) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.field;
    }
  }
  // Characters after column 28 are not read.
  double v = 0.0;
  // After 25 blanks, "1.0" fills columns 26 to 28 and the junk lies beyond the field.
  EXPECT_TRUE(read_scheil_column_value(std::string(25, ' ') + "1.0 junk", v));
  EXPECT_DOUBLE_EQ(v, 1.0);
  // After 27 blanks just the "1" is inside the field. Its point is cut off, so it reads as an
  // integer and gives 1E-16.
  EXPECT_TRUE(read_scheil_column_value(std::string(27, ' ') + "1.0", v));
  EXPECT_DOUBLE_EQ(v, 1E-16);
}

TEST_F(ScheilProfile, AMissingFileKeepsTheRegion) {
  // The real region handler has to run here, because the test looks for the region in the
  // workspace and not in the recorded calls.
  monitor_doubles().forward = true;
  UnitCapture out(output_unit());
  ASSERT_EQ(command("INPUT_SCHEIL_PROFILE " + (folder_ / "missing.txt").string()), 0) << message();
  EXPECT_TRUE(has(out.text(), " FILE NOT FOUND\n"));
  // Stops the test before region_of would be given a cell that does not exist.
  ASSERT_GT(current(), 0);
  const i64 d = region_of(current());
  EXPECT_EQ(trim_blanks(RegionView(iw(), d).text(regrec::kName)), "SCHEIL_REGION");
}

TEST_F(ScheilProfile, AnEmptyFileIsRefusedByTheGridAndASecondUseByTheRegion) {
  monitor_doubles().forward = true;
  UnitCapture out(output_unit());
  const std::string empty = file("empty.txt", "");
  // The file opens but gives no points, so the grid is what is refused. The command still returns
  // 0, and the region entered before it stays, with a point count of 0.
  ASSERT_EQ(command("INPUT_SCHEIL_PROFILE " + empty + " 1E-4"), 0) << message();
  EXPECT_TRUE(has(out.text(), " ERROR ENTERING GRID\n")) << out.text();
  EXPECT_EQ(iw()[region_of(current()) + regrec::kPoints], 0);
  // The region left by the first use already has the fixed name SCHEIL_REGION, so the same command
  // now fails at its first step.
  EXPECT_NE(command("INPUT_SCHEIL_PROFILE " + empty + " 1E-4"), 0);
  EXPECT_EQ(message(), "REGION ALREADY EXISTS");
}

// The Pb-Sn profile as the Scheil module writes it, set up with the real
// handlers: the matrix phase's dependent component becomes lead, the element
// of the largest mean fraction.
constexpr const char* kPbSnTdb =
    " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
    " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
    " ELEMENT PB   FCC_A1        207.2 0.0 0.0 !\n"
    " ELEMENT SN   BCT_A5        118.7 0.0 0.0 !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " PHASE FCC_A1 % 1 1 !\n"
    " CONSTITUENT FCC_A1 :PB,SN : !\n"
    " PARAMETER G(FCC_A1,PB;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(FCC_A1,SN;0) 298.15 0; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&PB,PB;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(FCC_A1&PB,SN;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(FCC_A1&SN,PB;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(FCC_A1&SN,SN;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n";

// Unlike ScheilProfile, leaves forward as the base class sets it up.
class ScheilLeadTin : public MonitorSession {
 protected:
  const char* tdb_text() const override { return kPbSnTdb; }
  const char* system_elements() const override { return "PB SN"; }
};

TEST_F(ScheilLeadTin, AModuleProfileSetsUpTheRegion) {
  // Two solid steps: 1 mol at x(SN) = 0.1, then 1 mol at x(SN) = 0.3.
  std::unique_ptr<t_scheil_segregation_list> root;
  // Walks along the tail without owning it: root owns the first node, and a node's next owns the
  // one after it.
  t_scheil_segregation_list* last = nullptr;
  for (const double tin : {0.1, 0.3}) {
    auto node = std::make_unique<t_scheil_segregation_list>();
    node->record = std::make_unique<t_scheil_segregation_record>();
    node->record->temperature = 500.0;
    node->record->pressure = 1E5;
    // Amounts stand in the order PB, SN and add up to 1 mol a step.
    node->record->amounts = {1.0 - tin, tin};
    // Taken before the move, which leaves node empty.
    t_scheil_segregation_list* made = node.get();
    if (last == nullptr) root = std::move(node);
    else last->next = std::move(node);
    last = made;
  }
  const std::string path = (folder_ / "XF.TXT").string();
  // Starts at a value other than the expected 0, so a status that is never set fails the check.
  i64 status = -1;
  // Four slices of the 2 mol hold 0.5 mol each, so either step fills two of them. The tin
  // fractions 0.1, 0.1, 0.3 and 0.3 have the mean 0.2, which leaves lead with 0.8 and makes it the
  // dependent component.
  scheil_store_segregation_profile(root.get(), 4, path, p3(), rez(), status);
  deallocate_scheil_segregation_list(root);
  ASSERT_EQ(status, 0);

  UnitCapture out(output_unit());
  ASSERT_EQ(command("INPUT_SCHEIL_PROFILE " + path + " 1E-5 FCC_A1 N"), 0) << message();
  const std::string text = out.text();
  EXPECT_TRUE(has(text, " INFO: LINEAR GRID IN SCHEIL_REGION ENTERED WITH 4   GRID POINTS\n"))
      << text;
  EXPECT_TRUE(has(text, " INFO: CHANGING DEPENDENT COMPONENT FROM SN TO PB\n")) << text;
  EXPECT_TRUE(has(text, " INFO: COMPOSITION PROFILE ENTERED IN REGION\n")) << text;
  const i64 d = region_of(current());
  EXPECT_EQ(trim_blanks(RegionView(iw(), d).text(regrec::kName)), "SCHEIL_REGION");
  EXPECT_EQ(iw()[d + regrec::kPoints], 4);
  // The slices' tin fractions: 0.1, 0.1, 0.3, 0.3, as site fractions.
  const std::vector<double> tin = y_b(current());
  // Has to hold before tin[0] and tin[3] are read, since indexing a vector does not check the
  // range.
  ASSERT_EQ(tin.size(), 4u);
  EXPECT_NEAR(tin[0], 0.1, 1E-12);
  EXPECT_NEAR(tin[3], 0.3, 1E-12);
  // The dependent component: lead's element record is the one not
  // independent.
  const i64 lap = iw()[d + regrec::kFirstPhase];
  i64 pb = 0;
  gsela("PB", pb, rez());
  // The role is 0 for the dependent component and 1 for an independent one. Elements with a
  // negative role are passed over.
  for (const i64 e : chain<DiffusionRecord>(iw(), iw()[lap + phrec::kElements])) {
    const ElementView el(iw(), e);
    if (el[elrec::kElement] == pb) {
      EXPECT_EQ(el[elrec::kRole], 0);
    } else if (el[elrec::kRole] >= 0) {
      EXPECT_EQ(el[elrec::kRole], 1);
    }
  }
}

}  // namespace
}  // namespace vn::testing
