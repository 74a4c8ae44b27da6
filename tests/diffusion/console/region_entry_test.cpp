// ENTER_REGION and ENTER_PHASE_IN_REGION at the diffusion monitor: the
// names they refuse, the workspace list of region names (each region
// once), the cell's region order list, the records of a new cell, phases
// of every kind and the composition record of a stoichiometric phase.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/classic/region_records.hpp"
#include "diffusion/console/monitor_doubles.hpp"
#include "diffusion/console/monitor_session.hpp"
#include "rez/console/rez_monitor.hpp"

namespace vn::testing {
namespace {

// The helpers read the records straight from the integer workspace that iw() returns, so the tests
// check what a command stored and not only what it printed. The lists they walk keep the address
// of the next record in word 1 of a record, and address 0 ends a list.
class RegionEntry : public MonitorSession {
 protected:
  // How often the list of region names holds `name`.
  static int listed(const std::string& name) {
    const Ws w = iw();
    int count = 0;
    // The head of the list is a workspace word, the link is word 1 of an entry and the
    // blank-padded name of 24 characters starts at word 3. Blanks are trimmed before comparing, so
    // a longer name that merely begins with the wanted one is not counted.
    for (i64 e = w[dws::kRegionNames]; e > 0; e = w[e + 1]) {
      std::string stored(24, ' ');
      loadc(24, w.at(e + 3), stored);
      if (trim_blanks(stored) == name) ++count;
    }
    return count;
  }
  // The cell's region order list (cell-record word 7), left to right.
  static std::vector<std::string> order(i64 cell) {
    std::vector<std::string> names;
    for (i64 e = iw()[cell + cellrec::kDrivingForces]; e > 0; e = iw()[e + 1]) {
      names.emplace_back(trim_blanks(DrivingForceView(iw(), e).text(dfrec::kRegionName)));
    }
    return names;
  }
  // The region names along the cell's chain; "" for the closing record.
  static std::vector<std::string> chain_names(i64 cell) {
    std::vector<std::string> names;
    for (i64 l = iw()[cell + cellrec::kFirstLink]; l > 0; l = iw()[l + 1]) {
      const i64 d = iw()[l + linkrec::kRegion];
      // A link without a region has 0 in its region word. It is kept as "" so that a test sees
      // where the closing record stands and that there is one.
      names.emplace_back(d > 0 ? trim_blanks(RegionView(iw(), d).text(regrec::kName)) : "");
    }
    return names;
  }
  // Valid only after an ENTER_REGION has succeeded. Before that the time step word is 0, and the
  // sum would index an unrelated word near the start of the workspace.
  static i64 first_cell() { return iw()[iw()[dws::kFirstTimeStep] + tsrec::kFirstCell]; }
  // The ideal binary with a stoichiometric phase S = (A)(B).
  void with_stoichiometric_phase() {
    const std::string file = (folder_ / "abs.tdb").string();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before read_system opens it.
    std::ofstream(file) << std::string(kIdealBinaryTdb) +
                               " PHASE S % 2 1 1 !\n CONSTITUENT S :A : B : !\n"
                               " PARAMETER G(S,A:B;0) 298.15 -1000; 6000 N !\n";
    read_system(file, "A B");
  }
};

TEST_F(RegionEntry, TheFirstRegionMakesTheTimeStepTheCellAndTheClosingRecord) {
  commands({"ENTER_REGION ALPHA"});
  const i64 lts = iw()[dws::kFirstTimeStep];
  ASSERT_GT(lts, 0);
  // The new time step is also the current one, and its next word of 0 shows that it stands alone.
  EXPECT_EQ(current(), lts);
  EXPECT_EQ(iw()[lts + tsrec::kNext], 0);
  const i64 cell = first_cell();
  ASSERT_GT(cell, 0);
  EXPECT_EQ(iw()[cell + cellrec::kNumber], 1);
  EXPECT_EQ(loadr(cell + cellrec::kWeight, iw()), 1.0);
  // One region gives two links, the region itself and the closing record to its right. The order
  // list holds regions only, so it has one entry.
  EXPECT_EQ(chain_names(cell), (std::vector<std::string>{"ALPHA", ""}));
  EXPECT_EQ(order(cell), std::vector<std::string>{"ALPHA"});
}

TEST_F(RegionEntry, ARegionAttachedToTheLeftTakesItsNeighboursPlace) {
  // NO attaches to the left of the named region and YES to its right. A alone, then B left of A
  // gives B A, then C right of B gives B C A. B becomes the first link of the cell, so a chain
  // head read earlier would be out of date.
  commands({"ENTER_REGION A", "ENTER_REGION B A NO", "ENTER_REGION C B YES"});
  const i64 cell = first_cell();
  EXPECT_EQ(chain_names(cell), (std::vector<std::string>{"B", "C", "A", ""}));
  EXPECT_EQ(order(cell), (std::vector<std::string>{"B", "C", "A"}));
  commands({"ENTER_REGION CEMENTITE A YES"});
  // CEM is refused because it abbreviates the existing CEMENTITE. The reverse is allowed:
  // CEMENTITE was accepted although a region C existed.
  EXPECT_EQ(command("ENTER_REGION CEM A YES"), 1701);
  EXPECT_EQ(message(), "REGION ALREADY EXISTS");
  reserr();
}

TEST_F(RegionEntry, PhasesOfEachKind) {
  commands({"ENTER_REGION R", "ENTER_PHASE_IN_REGION ACTIVE R MATRIX ALPHA"});
  EXPECT_EQ(command("ENTER_PHASE_IN_REGION ACTIVE R MATRIX ALPHA"), 1710);
  EXPECT_EQ(message(), "ALPHA ALREADY ENTERED");
  reserr();
  std::string line = "AMEND_PHASE_DESCRIPTION ALPHA COMPOSITION_SETS 3";
  i64 pos = 0;
  // The composition sets must exist before ALPHA#2 and ALPHA#3 can be entered. This command goes
  // to the rez monitor directly, so its error code is checked here and not by commands().
  gscmnd2(line, pos, rez(), iw());
  ASSERT_EQ(fel1.code, 0) << message();
  // Starts from a value other than 1, so that the change made by the second matrix phase shows.
  set_real(mainrec::kImplicity, 0.5);
  UnitCapture out(output_unit());
  commands({"ENTER_PHASE_IN_REGION ACTIVE R 2ND_MATRIX ALPHA#2",
            "ENTER_PHASE_IN_REGION ACTIVE R 2ND_MATRIX ALPHA#3"});
  EXPECT_EQ(real(mainrec::kImplicity), 1.0);
  EXPECT_EQ(word(mainrec::kSecondMatrix), 1);
  const std::string text = out.text();
  const std::string note = " SETTING DEGREE OF IMPLICITY WHEN INTEGRATING PDEs TO 1\n";
  ASSERT_NE(text.find(note), std::string::npos) << text;
  // The second search starts one character past the first hit. Finding nothing proves that the
  // note came once, though two second matrix phases were entered.
  EXPECT_EQ(text.find(note, text.find(note) + 1), std::string::npos) << text;
  std::vector<i64> kinds;
  for (i64 lap = iw()[region_of(current()) + regrec::kFirstPhase]; lap > 0; lap = iw()[lap + 1]) {
    kinds.push_back(iw()[lap + phrec::kType]);
  }
  // The phase list keeps the order of entry, with the matrix phase first.
  EXPECT_EQ(kinds, (std::vector<i64>{phrec::kMatrix, phrec::kSecondMatrix, phrec::kSecondMatrix}));
}

TEST_F(RegionEntry, AnInactivePhaseRightOfTheLastRegionLandsInTheClosingRecord) {
  commands({"ENTER_REGION R", "ENTER_GRID_COORDINATES R 1E-4 LINEAR 11",
            "ENTER_PHASE_IN_REGION ACTIVE R MATRIX ALPHA"});
  std::string line = "AMEND_PHASE_DESCRIPTION ALPHA COMPOSITION_SETS 2";
  i64 pos = 0;
  gscmnd2(line, pos, rez(), iw());
  ASSERT_EQ(command("ENTER_PHASE_IN_REGION INACTIVE R YES ALPHA#2 A 2E-4 CLOSED_SYSTEM"), 0)
      << message();
  const i64 cell = first_cell();
  // R is the only region, so the link after the first one is the closing record, where a phase
  // waiting to the right of the last region is kept.
  const i64 closing = iw()[iw()[cell + cellrec::kFirstLink] + linkrec::kNext];
  ASSERT_EQ(iw()[closing + linkrec::kRegion], 0);
  const i64 lap = iw()[closing + linkrec::kInterfacePhases];
  ASSERT_GT(lap, 0);
  EXPECT_EQ(iw()[lap + phrec::kSet], 2);
  EXPECT_EQ(iw()[lap + phrec::kType], phrec::kMatrix);
  // For a phase with entered compositions this same word is the address of the site fraction
  // array. Here it holds -1, so code must test the sign before following it.
  EXPECT_EQ(iw()[lap + phrec::kSiteFractions], -1);  // the side: right of R
  EXPECT_EQ(loadr(lap + phrec::kDrivingForce, iw()), 2e-4);
  EXPECT_EQ(loadr(lap + phrec::kFirstSublatticeSites, iw()), 1.0);
  EXPECT_GT(iw()[lap + phrec::kElements], 0);
  EXPECT_EQ(iw()[lap + phrec::kCondition], 0);  // closed
  const std::vector<std::string> names = order(cell);
  // The inactive phase adds an entry to the order list at once, right of R, although the chain has
  // no such region yet.
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], "R");
  // The entry carries the name the run gives the region it makes for the
  // phase's second composition set.
  EXPECT_EQ(names[1], "R_ALPHA_2");
  std::string formed;
  const i64 alpha = iw()[iw()[region_of(current()) + regrec::kFirstPhase] + phrec::kPhase];
  // Forms the name anew from the cell, the phase and set 2. It must equal the stored entry, or the
  // region made later would not be found in the order list.
  dcrnrn(cell, alpha, 2, formed, true, iw(), p3(), rez());
  EXPECT_EQ(formed, names[1]);
  // The same composition set on the same side of R is refused a second time. This message pads the
  // phase name with blanks, while the one for code 1710 above trims it.
  EXPECT_EQ(command("ENTER_PHASE_IN_REGION INACTIVE R YES ALPHA#2"), 1702);
  EXPECT_EQ(message(), "ALPHA                    ALREADY ENTERED");
  reserr();
  EXPECT_EQ(command("ENTER_PHASE_IN_REGION INACTIVE Q"), 1706);
  EXPECT_EQ(message(), " NO SUCH REGION");
  reserr();
}

// Another number of grid points drops the entered compositions; the same
// number keeps them.
TEST_F(RegionEntry, ANewNumberOfPointsDropsTheCompositions) {
  set_up_region("MOLE_FRACTION B LINEAR 0.2 0.2");
  const i64 lap = iw()[region_of(current()) + regrec::kFirstPhase];
  ASSERT_GT(iw()[lap + phrec::kSites], 0);
  // Same number of points but twice the length: the coordinates move to 2E-4 and both composition
  // words stay set.
  commands({"ENTER_GRID_COORDINATES R 2E-4 LINEAR 101"});
  EXPECT_GT(iw()[lap + phrec::kSites], 0);
  EXPECT_GT(iw()[lap + phrec::kSiteFractions], 0);
  EXPECT_NEAR(x_of(current()).back(), 2e-4, 1e-18);
  commands({"ENTER_GRID_COORDINATES R 2E-4 LINEAR 51"});
  // The phase record itself survives at the same address. Only its words for sites and site
  // fractions go back to 0, as the old arrays were sized for another grid.
  EXPECT_EQ(iw()[lap + phrec::kSites], 0);
  EXPECT_EQ(iw()[lap + phrec::kSiteFractions], 0);
  EXPECT_EQ(x_of(current()).size(), 51u);
}

TEST_F(RegionEntry, ASpheroidPhaseSelectsTheHomogenizationModel) {
  std::string line = "AMEND_PHASE_DESCRIPTION ALPHA COMPOSITION_SETS 2";
  i64 pos = 0;
  gscmnd2(line, pos, rez(), iw());
  commands({"ENTER_REGION R"});
  // A spheroid needs a matrix phase in the region first. The refused command must leave the model
  // selection at 0, which is checked before the valid order is tried.
  EXPECT_EQ(command("ENTER_PHASE_IN_REGION ACTIVE R SPHEROID ALPHA#2"), 1234);
  EXPECT_EQ(message(), "ENTER MATRIX PHASE FIRST");
  reserr();
  EXPECT_EQ(iw()[dws::kModelSelection], 0);
  commands({"ENTER_PHASE_IN_REGION ACTIVE R MATRIX ALPHA#1",
            "ENTER_PHASE_IN_REGION ACTIVE R SPHEROID ALPHA#2"});
  EXPECT_EQ(iw()[dws::kModelSelection], 1);
}

// The composition of a phase of fixed composition is entered on a line
// of its own, once the region has a grid.
TEST_F(RegionEntry, AStoichiometricPhaseGetsItsCompositionRecord) {
  with_stoichiometric_phase();
  UnitCapture out(output_unit());
  commands({"ENTER_REGION R", "ENTER_PHASE_IN_REGION ACTIVE R MATRIX S",
            "ENTER_GRID_COORDINATES R 1E-4 LINEAR 5"});
  EXPECT_NE(out.text().find("  COMPOSITION RECORD FOR STOICHIOMETRIC PHASE S IN REGION R CREATED\n"),
            std::string::npos)
      << out.text();
  // The monitor double records the routines called. Setting the grid ends with DENTCS, which gets
  // the composition as a command line made from the region and phase names.
  ASSERT_EQ(monitor_doubles().routines().back(), "DENTCS");
  EXPECT_EQ(monitor_doubles().calls.back().line, "R S SITE_FRACTION");
  const i64 lap = iw()[region_of(current()) + regrec::kFirstPhase];
  EXPECT_GT(iw()[lap + phrec::kSites], 0);
  const i64 array = iw()[lap + phrec::kSiteFractions];
  ASSERT_GT(array, 0);
  // Two constituents at 5 points make 10 values. A and B are each alone on their sublattice, so
  // each site fraction is 1.
  for (i64 k = 0; k < 2 * 5; ++k) EXPECT_EQ(loadr(array + yfarr::kFirstValue + k, iw()), 1.0);
  // With a grid already there, entering the phase makes the record.
  commands({"ENTER_REGION T R YES", "ENTER_GRID_COORDINATES T 1E-4 LINEAR 5"});
  // Cleared so that the list compared below holds the calls of the next command only.
  monitor_doubles().calls.clear();
  commands({"ENTER_PHASE_IN_REGION ACTIVE T MATRIX S"});
  ASSERT_EQ(monitor_doubles().routines(), (std::vector<std::string>{"DMNEPR", "DENTCS"}));
  // This path builds its line differently from the grid path: it begins with a blank, to be read
  // from position 0, and names MOLE_FRACTION.
  EXPECT_EQ(monitor_doubles().calls[1].line, " T S MOLE_FRACTION");
  EXPECT_EQ(monitor_doubles().calls[1].pos, 0);
}

// A region name that came from a file and could not stand as one item in
// a command line is not pasted into one.
TEST_F(RegionEntry, NamesThatCannotStandInALineAreNotPasted) {
  with_stoichiometric_phase();
  commands({"ENTER_REGION R", "ENTER_PHASE_IN_REGION ACTIVE R MATRIX S"});
  const i64 d = region_of(current());
  // The name is written into the record directly, since ENTER_REGION refuses a name with a
  // semicolon.
  RegionView(iw(), d).set_text(regrec::kName, fixed_width("R;SAVE", 24));
  monitor_doubles().calls.clear();
  EXPECT_EQ(command("ENTER_GRID_COORDINATES R;SAVE 1E-4 LINEAR 5"), 1234);
  EXPECT_EQ(message(), "NAME CANNOT STAND IN A COMMAND LINE");
  reserr();
  // The region is found and DMNEGC runs, but DENTCS is not reached: the name is checked before a
  // line is built from it. Pasted in, the semicolon would split R;SAVE into more than one item.
  EXPECT_EQ(monitor_doubles().routines(), std::vector<std::string>{"DMNEGC"});
}

TEST_F(RegionEntry, NamesThatCannotStandInACommandAreRefused) {
  // The quotes let a name with a separator arrive as one item, so the refusal comes from the check
  // of the name and not from the splitting of the line.
  for (const char* name : {"FIRSTREG", "LAST", "\"A;B\"", "\"A!B\"", "\"A,B\"", "\"A B\"", "@A"}) {
    EXPECT_EQ(command(std::string("ENTER_REGION ") + name), 1700) << name;
    EXPECT_EQ(message(), "ILLEGAL REGION NAME") << name;
    reserr();
  }
  // No refused name left a time step behind, so the check comes before any record is made. FIRS is
  // then accepted, although it is the beginning of FIRSTREG.
  EXPECT_EQ(iw()[dws::kFirstTimeStep], 0);
  ASSERT_EQ(command("ENTER_REGION FIRS"), 0) << message();
}

TEST_F(RegionEntry, EachRegionIsListedOnce) {
  commands({"ENTER_REGION ALPHA"});
  EXPECT_EQ(listed("ALPHA"), 1);
  commands({"ENTER_REGION BETA ALPHA YES"});
  // Entering a neighbour that refers to ALPHA must not list ALPHA again.
  EXPECT_EQ(listed("ALPHA"), 1);
  EXPECT_EQ(listed("BETA"), 1);
}

TEST_F(RegionEntry, APhaseTypeOfNoKindIsRefused) {
  commands({"ENTER_REGION R"});
  for (const char* type : {"CRYSTAL", "X"}) {
    EXPECT_EQ(command(std::string("ENTER_PHASE_IN_REGION ACTIVE R ") + type + " ALPHA"), 1722)
        << type;
    EXPECT_EQ(message(), "NO SUCH PHASE TYPE") << type;
    reserr();
    // The type is checked before a phase record is linked to the region.
    EXPECT_EQ(iw()[region_of(current()) + regrec::kFirstPhase], 0) << type;
  }
}

// LIST_REGION on the screen: the interface, the phases and their
// constituents, with sublattice headings only where a phase has several;
// the detailed form lists the element and constituent records.
TEST_F(RegionEntry, RegionListings) {
  with_stoichiometric_phase();
  set_up_region("MOLE_FRACTION B LINEAR 0.2 0.2");
  commands({"ENTER_REGION T R YES", "ENTER_PHASE_IN_REGION ACTIVE T MATRIX S"});
  UnitCapture out(output_unit());
  commands({"LIST_REGION SCREEN R"});
  std::string text = out.text();
  EXPECT_NE(text.find("  INTERFACE AT GLOBAL CORRDINATE X =  0.00000E+00\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("  PHASES IN REGION R\nMATRIX ALPHA\n WITH CONSTITUENTS :\nA\nB\n"),
            std::string::npos)
      << text;
  // This must come before T is listed, because the captured text grows and the listing of S does
  // contain sublattice headings.
  EXPECT_EQ(text.find("SUBLATTICE"), std::string::npos) << text;
  std::size_t mark = text.size();
  commands({"LIST_REGION SCREEN T"});
  text = out.text().substr(mark);
  EXPECT_NE(text.find("MATRIX S\n WITH CONSTITUENTS :\nSUBLATTICE   1\nA\nSUBLATTICE   2\nB\n"),
            std::string::npos)
      << text;
  mark = out.text().size();
  // Level 1 selects the detailed form. The level is shared state, so it is put back right after
  // the command.
  vokdbg.level = 1;
  commands({"LIST_REGION SCREEN R"});
  vokdbg.level = 0;
  text = out.text().substr(mark);
  EXPECT_NE(text.find("MATRIX ALPHA ELEMENT REZ-INDEX "), std::string::npos) << text;
  EXPECT_NE(text.find("        INDEPENDENT ELEMENT B        REZ-INDEX "), std::string::npos)
      << text;
  EXPECT_NE(text.find("          DEPENDENT ELEMENT A        REZ-INDEX "), std::string::npos)
      << text;
  EXPECT_NE(text.find("SPECIES B        REZ-INDEX "), std::string::npos) << text;
  EXPECT_NE(text.find(" CHARGE      0.00"), std::string::npos) << text;
}

// The lines of a text.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The numbers of the listing line that follows the line holding `head`,
// `skip` lines further on.
std::vector<double> row_after(const std::string& text, const std::string& head, std::size_t skip,
                              std::string* raw = nullptr) {
  const std::vector<std::string> lines = lines_of(text);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    // A heading too close to the end of the text is passed over and the search goes on. With skip
    // 1 and the heading on line k, the row read is line k + 2.
    if (lines[k].find(head) == std::string::npos || k + 1 + skip >= lines.size()) continue;
    if (raw != nullptr) *raw = lines[k + 1 + skip];
    std::istringstream in(lines[k + 1 + skip]);
    std::vector<double> values;
    // Reading stops at the first item that is not a number, so the callers check the size before
    // they index the row.
    for (double v = 0.0; in >> v;) values.push_back(v);
    return values;
  }
  // An empty row means no match, and raw is left as it was.
  return {};
}

TEST_F(RegionEntry, ProfileListings) {
  with_stoichiometric_phase();
  set_up_region("MOLE_FRACTION B LINEAR 0.2 0.2");
  commands({"SET_FIRST_INTERFACE 1E-5", "ENTER_REGION T R YES",
            "ENTER_GRID_COORDINATES T 1E-4 LINEAR 5", "ENTER_PHASE_IN_REGION ACTIVE T MATRIX S"});
  UnitCapture out(output_unit());
  // To the screen: one coordinate, 16-character columns of 6 digits.
  commands({"LIST_PROFILES SCREEN R MOLE_FRACTION ALL"});
  std::string raw;
  std::vector<double> row = row_after(out.text(), "NP(ALPHA)", 1, &raw);
  // The columns are the coordinate, NP(ALPHA) and the fractions of A and B. Skip 1 takes the
  // second grid point, 1E-6 into a region that starts at 1E-5, hence 1.1E-5.
  ASSERT_EQ(row.size(), 4u) << out.text();
  EXPECT_EQ(raw.substr(0, 17), std::string(" ") + "     1.10000E-05") << raw;
  EXPECT_NEAR(row[0], 1e-5 + 1e-6, 1e-11);
  EXPECT_NEAR(row[3], 0.2, 1e-6);
  // Weights A 10, B 20: w(B) = 0.2*20/(0.8*10 + 0.2*20) = 1/3.
  std::size_t mark = out.text().size();
  commands({"LIST_PROFILES SCREEN R WEIGHT_FRACTION B"});
  row = row_after(out.text().substr(mark), "NP(ALPHA)", 0);
  ASSERT_EQ(row.size(), 3u) << out.text().substr(mark);
  EXPECT_NEAR(row[2], 1.0 / 3.0, 1e-6);
  mark = out.text().size();
  commands({"LIST_PROFILES SCREEN R WEIGHT_PERCENT B"});
  row = row_after(out.text().substr(mark), "NP(ALPHA)", 0);
  ASSERT_EQ(row.size(), 3u);
  // Six digits print 33.3333, which is off by about 3.3E-5, so the tolerance is wider than for the
  // fraction.
  EXPECT_NEAR(row[2], 100.0 / 3.0, 1e-4);
  // All regions: the questions once; S's constituents alone on their
  // sublattices list 1.
  mark = out.text().size();
  commands({"LIST_PROFILES SCREEN ALL SITE_FRACTION ALL"});
  const std::string both = out.text().substr(mark);
  EXPECT_NE(both.find("REGION R\n"), std::string::npos) << both;
  EXPECT_NE(both.find("REGION T\n"), std::string::npos) << both;
  row = row_after(both, "NP(S)", 0);
  ASSERT_EQ(row.size(), 4u) << both;
  EXPECT_EQ(row[2], 1.0);
  EXPECT_EQ(row[3], 1.0);
  // To a file: global and local coordinates, 18 characters of 8 digits.
  const std::string file = (folder_ / "profiles.lis").string();
  commands({"LIST_PROFILES " + file + " R MOLE_FRACTION ALL"});
  std::ifstream in(file);
  const std::string listed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  row = row_after(listed, "LOCAL_COORDINATE", 1, &raw);
  ASSERT_EQ(row.size(), 5u) << listed;
  EXPECT_NEAR(row[0], 1e-5 + 1e-6, 1e-13);
  // The local coordinate is counted from the left edge of the region: 1.1E-5 less the first
  // interface at 1E-5 leaves 1E-6. It is the extra fifth column.
  EXPECT_NEAR(row[1], 1e-6, 1e-13);
  EXPECT_EQ(raw.substr(0, 19), std::string(" ") + "     1.1000000E-05") << raw;
  EXPECT_EQ(command("LIST_PROFILES SCREEN R VOLUME_FRACTION"), 1804);
  EXPECT_EQ(message(), "NO SUCH COMPOSITION TYPE");
  reserr();
}

}  // namespace
}  // namespace vn::testing
