// Suspending and restoring elements, species and phases, and the status
// commands of the REZ console.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "rez/console/rez_console_fixture.hpp"

namespace vn::testing {
namespace {

// Follows a suspension as it spreads from elements to species and phases and is taken back, by
// direct calls and by console commands. The arguments of gzcsts are an index, a kind (1 element, 2
// species, 3 phase), the wanted status (0 suspended, 1 entered), an output unit and the workspace.
// Bit 2 of a status word says that the item is suspended at all, bit 3 that this was asked for
// directly and, for a species, bit 4 that an element causes it. Something held for both reasons
// returns only when both are gone.
class Statuses : public RezConsoleTest {
 protected:
  // FE and C; GRAPHITE holds C alone, FCC_A1 holds FE ; C VA.
  void system() {
    element("FE");
    element("C");
    phase("GRAPHITE", "", {1.0}, "C");
    phase("FCC_A1", "", {1.0, 1.0}, "FE ; C VA");
  }
  // The kind comes with its trailing blanks, as in "PHASE  ", because the whole line is compared,
  // with the name padded to 24 columns.
  std::string note(std::string_view kind, std::string_view name, std::string_view what) {
    return concat({" ", kind, " ", fixed_width(name, 24), " ", what, "\n"});
  }
  bool phase_bit(std::string_view name, i64 b) { return testb(b, w.at(rec_of(name) + phw::kBits)); }
  bool species_bit(std::string_view name, i64 b) {
    i64 index = 0;
    i64 rec = 0;
    ixnam(name, rezh::kSpeciesTable, index, rec, w);
    // A failed look-up must show up here, since the status word read next would not be that of the
    // species.
    EXPECT_EQ(code(), 0) << name;
    return testb(b, w.at(rec + 6));
  }
  // Returns only what f writes, so an empty string means that the call was silent.
  std::string run(const std::function<void()>& f) {
    const std::size_t before = output().size();
    f();
    return output().substr(before);
  }
};

TEST_F(Statuses, ElementSuspensionSpreadsAndItsSpeciesBringsItBack) {
  system();
  // Indices and counts are taken while everything is entered; the same indices are used again once
  // the element is suspended.
  const i64 c = element_index("C");
  const i64 cs = species_index("C");
  const i64 elements = element_count();
  const i64 phases = w[rezh::kPhaseCount];
  const i64 stamp = w[rezh::kStamp];
  const std::string suspended = run([&] { gzcsts(c, 1, 0, 6, w); });
  ASSERT_EQ(code(), 0) << message();
  // Position 0 demands that the element's own line comes before those of the species and phases it
  // takes along.
  EXPECT_EQ(suspended.find(note("ELEMENT  ", "C", "SUSPENDED")), 0U) << suspended;
  EXPECT_NE(suspended.find(" SPECIES C"), std::string::npos) << suspended;
  EXPECT_NE(suspended.find("GRAPHITE"), std::string::npos) << suspended;
  EXPECT_EQ(suspended.find("FCC_A1"), std::string::npos) << suspended;  // VA is left
  EXPECT_EQ(element_count(), elements - 1);
  EXPECT_EQ(w[rezh::kPhaseCount], phases - 1);
  EXPECT_TRUE(phase_bit("GRAPHITE", 2));
  EXPECT_TRUE(species_bit("C", 4));
  EXPECT_EQ(w[rezh::kChangeFlag], 4);
  // One call moves the stamp once, however many species and phases follow the element.
  EXPECT_EQ(w[rezh::kStamp], stamp + 1);

  // Wanted status already held: nothing happens.
  EXPECT_EQ(run([&] { gzcsts(c, 1, 0, 6, w); }), "");

  const std::string restored = run([&] { gzcsts(cs, 2, 1, 6, w); });
  // The species is suspended only because of its element (bit 3 clear): a
  // wanted status of 1 leaves it; toggling brings element and phase back.
  EXPECT_EQ(restored, "");
  const std::string toggled = run([&] { gsxsts(cs, 2, 6, w); });
  ASSERT_EQ(code(), 0) << message();
  // Although the species is toggled, the element is reported first: the species cannot be back
  // while its element is suspended.
  EXPECT_EQ(toggled.find(note("ELEMENT  ", "C", "RESTORED")), 0U) << toggled;
  EXPECT_NE(toggled.find(note("SPECIES  ", "C", "RESTORED")), std::string::npos) << toggled;
  EXPECT_NE(toggled.find("GRAPHITE"), std::string::npos) << toggled;
  EXPECT_EQ(element_count(), elements);
  EXPECT_EQ(w[rezh::kPhaseCount], phases);
  EXPECT_FALSE(phase_bit("GRAPHITE", 2));
}

TEST_F(Statuses, SpeciesWithSuspendedElementStaysSuspended) {
  ions();
  const i64 ion = species_index("CA+2");
  // The ion is first suspended directly and then through its element, which gives it two
  // independent reasons.
  gzcsts(ion, 2, 0, 0, w);
  gzcsts(element_index("CA"), 1, 0, 0, w);
  ASSERT_EQ(code(), 0) << message();
  const i64 count = w[rezh::kSpeciesCount];
  const std::string out = run([&] { gzcsts(ion, 2, 1, 6, w); });
  EXPECT_EQ(code(), 1214);
  EXPECT_EQ(message(), "SPECIE CONTAINS SUSPENDED ELEMENTS");
  EXPECT_EQ(out, "");
  reserr();
  EXPECT_TRUE(species_bit("CA+2", 2));
  EXPECT_TRUE(species_bit("CA+2", 4));
  // The refused call still withdraws the direct reason, so bit 3 is clear, while bits 2 and 4 keep
  // the species suspended and the count as it was.
  EXPECT_FALSE(species_bit("CA+2", 3));
  EXPECT_EQ(w[rezh::kSpeciesCount], count);
}

TEST_F(Statuses, PhaseSuspendedForTwoReasonsNeedsBoth) {
  system();
  const i64 graphite = index_of("GRAPHITE");
  EXPECT_EQ(run([&] { gzcsts(graphite, 3, 0, 6, w); }), note("PHASE  ", "GRAPHITE", "SUSPENDED"));
  const i64 phases = w[rezh::kPhaseCount];
  gzcsts(element_index("C"), 1, 0, 0, w);
  EXPECT_EQ(w[rezh::kPhaseCount], phases);  // counted once
  // Restoring by the user writes nothing: the constituents still hold it.
  EXPECT_EQ(run([&] { gzcsts(graphite, 3, 1, 6, w); }), "");
  EXPECT_TRUE(phase_bit("GRAPHITE", 2));
  EXPECT_FALSE(phase_bit("GRAPHITE", 3));
  EXPECT_EQ(w[rezh::kPhaseCount], phases);
  // Output unit 0: the status changes without a line.
  EXPECT_EQ(run([&] { gzcsts(element_index("C"), 1, 1, 0, w); }), "");
  // GRAPHITE lost its direct reason above, so restoring the element removes the last one and the
  // phase is counted again.
  EXPECT_FALSE(phase_bit("GRAPHITE", 2));
  EXPECT_EQ(w[rezh::kPhaseCount], phases + 1);
}

TEST_F(Statuses, IllegalKindKeepsTheRunMode) {
  system();
  const i64 before = get_preferred_run_mode();
  // Sets a mode to be preserved, so that an error path that resets it would be noticed; kind 4
  // lies outside 1 to 3.
  set_preferred_run_mode_no_compatibility_check(2);
  gzcsts(1, 4, 0, 6, w);
  EXPECT_EQ(code(), 1777);
  EXPECT_EQ(message(), "ILLEGAL ARGUMENT");
  EXPECT_EQ(get_preferred_run_mode(), 2);
  set_preferred_run_mode_no_compatibility_check(before);
}

TEST_F(Statuses, VacancyStaysEnteredAfterInitialisation) {
  // Nothing is entered in this test, so VA must come from the initialisation; the look-up in
  // species_bit fails the test if it is absent.
  EXPECT_FALSE(species_bit("VA", 2));
}

TEST_F(Statuses, ChangeStatusCommand) {
  system();
  // Y suspends and N restores, and the ";" ends the list of names.
  line("CHANGE_STATUS PHASE Y GRAPHITE FCC_A1;", true);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_TRUE(phase_bit("GRAPHITE", 3));
  EXPECT_TRUE(phase_bit("FCC_A1", 3));
  line("CHANGE_STATUS PHASE N GRAPHITE FCC_A1;", true);
  EXPECT_FALSE(phase_bit("GRAPHITE", 2));
  EXPECT_FALSE(phase_bit("FCC_A1", 2));
  line("CHANGE_STATUS FOO Y GRAPHITE;", true);
  // The message is the same as for an illegal kind in gzcsts, so only the code, 1332 against 1777,
  // tells the two apart.
  EXPECT_EQ(code(), 1332);
  EXPECT_EQ(message(), "ILLEGAL ARGUMENT");
}

// More names than the monitor's 20-entry list are all acted on.
TEST_F(Statuses, ChangeStatusTakesLongLists) {
  const char* names[] = {"H",  "HE", "LI", "BE", "B",  "N",  "O",  "F",  "NE", "NA", "MG", "AL", "SI",
                         "P",  "S",  "CL", "AR", "K",  "CA", "SC", "TI", "V",  "CR", "MN", "CO"};
  std::string list;
  for (const char* e : names) {
    // Each name has to exist before its status can change, so the loop enters the element and
    // builds the list together.
    element(e);
    list += std::string(e) + " ";
  }
  const i64 count = element_count();
  line("CHANGE_STATUS ELEMENT Y " + list + ";", true);
  ASSERT_EQ(code(), 0) << message();
  // All 25 must be gone; a list cut at 20 entries would leave count - 20.
  EXPECT_EQ(element_count(), count - 25);
}

TEST_F(Statuses, ListStatusWritesTheHeaderAndCounts) {
  system();
  const std::string out = run([&] { line("LIST_STATUS", true); });
  EXPECT_EQ(out.find(" GAS CONSTANT IN USER ENERGY UNITS:      8.31451000E+00\n"), 0U) << out;
  EXPECT_NE(out.find(" CURRENT VALUE OF TEMPERATURE (KELVIN):          298.15\n"), std::string::npos);
  // GRAPHITE and FCC_A1 make two. The element and species lines are checked without a number, as
  // built-in entries count there too.
  EXPECT_NE(out.find("\n CURRENT NUMBER OF PHASE       2\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n CURRENT NUMBER OF ELEMENT "), std::string::npos);
  EXPECT_NE(out.find("\n CURRENT NUMBER OF SPECIES "), std::string::npos);
}

}  // namespace
}  // namespace vn::testing
