// The listers of elements, species, phases and symbols, the reader of
// number and name lists, and the canonical order of constituent arrays.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "rez/console/rez_console_fixture.hpp"

namespace vn::testing {
namespace {

// Adds to the console fixture a way to look at the output of one lister call by itself.
class Listers : public RezConsoleTest {
 protected:
  // output() keeps growing during a test, so its length is noted before the call and the part
  // behind that length is returned. Without the cut, a check that a name is absent could trip over
  // text printed by an earlier command or layout.
  std::string listed(const std::function<void()>& run) {
    const std::size_t before = output().size();
    run();
    return output().substr(before);
  }
};

// The second argument of gselst picks the layout: 1 is the status table, 2 the readable list, 3
// database records and 4 setup commands. The same FE data goes through all four, so that the
// differences between them show up.
TEST_F(Listers, ElementsInEachLayout) {
  line("ENTER_ELEMENT CU FE NI", true);
  line("AMEND_ELEMENT_DATA FE BCC_A2 55.847 4489 27.28 1", true);
  const i64 fe = element_index("FE");
  // With this status set, layout 2 leaves FE out while layouts 1, 3 and 4 still list it.
  gzcsts(fe, 1, 0, 0, w);
  ASSERT_EQ(code(), 0);
  const std::string status = listed([&] { gselst(6, 1, w); });
  const std::string readable = listed([&] { gselst(6, 2, w); });
  EXPECT_NE(status.find(" ELEMENT STABLE ELEMENT REFERENCE  MASS        H298-H0     S298"),
            std::string::npos);
  // The index is taken from fe rather than written as a number, so the test does not depend on how
  // many elements come before FE. The mass 55.847 is printed as 5.5847E+01.
  EXPECT_NE(status.find(fmt_i(fe, 3) + " FE   BCC_A2                    5.5847E+01  4.4890E+03  2.7280E+01 "),
            std::string::npos)
      << status;
  EXPECT_EQ(readable.find(" FE "), std::string::npos) << readable;
  EXPECT_NE(readable.find(" CU "), std::string::npos);
  const std::string database = listed([&] { gselst(6, 3, w); });
  EXPECT_NE(database.find(" ELEMENT FE   BCC_A2                    5.5847E+01  4.4890E+03  2.7280E+01!"),
            std::string::npos)
      << database;
  // The setup line ends in 1, the last answer of AMEND_ELEMENT_DATA above; the database record
  // closes with "!" after the three numbers instead.
  const std::string setup = listed([&] { gselst(6, 4, w); });
  EXPECT_NE(setup.find(" am_el_d FE  BCC_A2                    5.5847E+01  4.4890E+03  2.7280E+01 1"),
            std::string::npos)
      << setup;
}

// Names that do not fit into one 78-character "ent-el" line go on in the
// next one instead of being lost.
TEST_F(Listers, ElementNameLinesCarryEveryName) {
  const std::vector<std::string> all = {"H",  "HE", "LI", "BE", "B",  "C",  "N",  "O",  "F",
                                        "NE", "NA", "MG", "AL", "SI", "P",  "S",  "CL", "AR",
                                        "K",  "CA", "SC", "TI", "V",  "CR", "MN", "FE", "CO",
                                        "NI", "CU", "ZN"};
  // Ten names of one letter and twenty of two make 50 characters, and 29 blanks between them bring
  // that to 79. With the line prefix added they cannot fit into one line.
  for (const std::string& e : all) element(e);
  const std::string shown = listed([&] { gselst(6, 5, w); });
  std::vector<std::string> lines;
  for (std::size_t at = 0, nl; (nl = shown.find('\n', at)) != std::string::npos; at = nl + 1) {
    lines.push_back(shown.substr(at, nl - at));
  }
  ASSERT_GE(lines.size(), 2U) << shown;
  std::string names;
  for (const std::string& l : lines) {
    // rfind with position 0 looks at the start of the line alone, so this is a test for the
    // prefix.
    EXPECT_EQ(l.rfind(" ent-el  ", 0), 0U) << l;
    EXPECT_LE(l.size(), 79U) << l;
    // The prefix is 9 characters long, and cutting at 8 keeps its last blank. With the blank added
    // at the end, every name stands between two blanks, so the search for " H " below cannot be
    // satisfied by "HE".
    names += l.substr(8) + " ";
  }
  for (const std::string& e : all) EXPECT_NE(names.find(" " + e + " "), std::string::npos) << e;
  EXPECT_NE(names.find("/-"), std::string::npos);
  EXPECT_NE(names.find("VA"), std::string::npos);
}

TEST_F(Listers, SpeciesAndPhases) {
  ions();
  const std::string database = listed([&] { gsspst(6, 3, w); });
  // The database layout leaves out FE, a species that is just an element, whereas the status
  // layout below does list it.
  EXPECT_EQ(database.find("SPECIES FE "), std::string::npos) << database;
  // "NA+1" and 20 blanks fill a name field of 24 characters; four more blanks separate it from the
  // formula.
  EXPECT_NE(database.find(" SPECIES NA+1" + std::string(20, ' ') + "    NA1/+1!"), std::string::npos)
      << database;
  EXPECT_NE(database.find("O1/-2!"), std::string::npos) << database;
  const std::string status = listed([&] { gsspst(6, 1, w); });
  EXPECT_NE(status.find(" SPECIES" + std::string(36, ' ') + "STOICHIOMETRY"), std::string::npos);
  EXPECT_NE(status.find(" FE "), std::string::npos);
  line("ENTER_PHASE LIQUID L 1 FE CR ; N N", true);
  const std::string phases = listed([&] { gsphst(6, 0, w); });
  EXPECT_NE(phases.find(" PHASE" + std::string(26, ' ') + "STATUS   SUBLATTICES"), std::string::npos);
  EXPECT_NE(phases.find("   1 LIQUID"), std::string::npos) << phases;
}

TEST_F(Listers, NumberAndNameLists) {
  line("ENTER_ELEMENT CR FE NI", true);
  const i64 fe = element_index("FE");
  struct Case {
    const char* text;
    std::vector<i64> list;
    i64 end;
  };
  // Positions count from 1. In the first case "-5" continues from the 3 before it and adds 4 and
  // 5, FE becomes its element index, and ";" stops the reading with the position just behind it,
  // at 12. In the second, the unknown XX is skipped, so "-3" continues from 2 and the position
  // ends one past the 7 characters. In the third, a range without a first value stops the reading
  // at once.
  const Case cases[] = {
      {"1 3 -5 FE ; 2", {1, 3, 4, 5, fe}, 12},
      {"2,XX,-3", {2, 3}, 8},
      {"-4 1", {}, 3},
  };
  for (const Case& c : cases) {
    i64 pos = 1;
    // Starting from -1 shows that gsnnx sets the count itself, even for an empty list.
    i64 count = -1;
    std::vector<i64> list;
    gsnnx(c.text, pos, 1, count, list, w);
    EXPECT_EQ(list, c.list) << c.text;
    EXPECT_EQ(count, static_cast<i64>(c.list.size())) << c.text;
    EXPECT_EQ(pos, c.end) << c.text;
    EXPECT_EQ(code(), 0);
  }
  // The complaint about the range is printed, while the error code stays 0 in the loop above.
  EXPECT_NE(output().find("1111 IN GSNNX: MISSING FIRST VALUE OF RANGE"), std::string::npos) << output();
}

TEST_F(Listers, SymbolsAsDatabaseRecords) {
  function("GHSERCU", "-7770+130*T");
  value_symbol("VX", 2, 2.5);
  // The text argument picks the form: ":" gives database records, "<" gives setup commands, and
  // other text such as "GHS" lists the symbols whose names match it.
  const std::string database = listed([&] { gzvrls(6, ":", w); });
  EXPECT_NE(database.find("FUNCTION GHSERCU"), std::string::npos) << database;
  EXPECT_NE(database.find(" !\n"), std::string::npos) << database;
  EXPECT_NE(database.find("FUNCTION VX"), std::string::npos) << database;
  EXPECT_NE(database.find("6000 N REF0 !"), std::string::npos) << database;
  EXPECT_NE(database.find("\nFUNCTION UN_ASS 298.15 +0; 300 N !$\n"), std::string::npos) << database;
  const std::string setup = listed([&] { gzvrls(6, "<", w); });
  EXPECT_NE(setup.find("@@ Warning: Functions may not be in correct order"), std::string::npos);
  // The value symbol VX is a FUNCTION in the database form, but here it becomes a fixed variable
  // named without its leading V.
  EXPECT_NE(setup.find(" set-fix-variable X   2.5000000E+00"), std::string::npos) << setup;
  EXPECT_NE(setup.find("ent-sym f UN_ASS 298.15 +0; 300 N"), std::string::npos) << setup;
  const std::string named = listed([&] { gzvrls(6, "GHS", w); });
  EXPECT_NE(named.find("GHSERCU"), std::string::npos);
  EXPECT_EQ(named.find("VX"), std::string::npos);
}

// Trailing blanks do not count, so "FE" and "FE  " are equal: gslle holds for them and gsllt does
// not. Two blank texts of different length are equal in the same way.
TEST(CanonicalOrder, BlankTextsSortLast) {
  EXPECT_FALSE(gsllt("", "FE"));
  EXPECT_TRUE(gsllt("FE", "   "));
  EXPECT_FALSE(gsllt("  ", ""));
  EXPECT_TRUE(gslle("", "  "));
  EXPECT_FALSE(gslle(" ", "CR"));
  EXPECT_TRUE(gsllt("CR", "FE  "));
  EXPECT_TRUE(gslle("FE", "FE  "));
  EXPECT_FALSE(gsllt("FE", "FE"));
}

TEST(CanonicalOrder, FourSublatticeArrays) {
  struct Case {
    std::vector<std::string> array;
    bool fcc;
    bool bcc;
  };
  // A B A B tells the two orders apart: the fcc order fails where B is followed by A, while the
  // bcc order accepts two equal pairs A B. In A B B A the second pair is itself out of order, so
  // both refuse it.
  const Case cases[] = {
      {{"A", "A", "B", "B"}, true, true},
      {{"B", "A", "A", "A"}, false, false},
      {{"A", "B", "A", "B"}, false, true},
      {{"A", "B", "B", "A"}, false, false},
      {{"A", "A", "A", "A"}, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(inorder_f(4, c.array.data(), 0, nullptr, nullptr), c.fcc) << c.array[0] << c.array[1] << c.array[2] << c.array[3];
    EXPECT_EQ(inorder_b(4, c.array.data(), 0, nullptr, nullptr), c.bcc) << c.array[0] << c.array[1] << c.array[2] << c.array[3];
  }
}

// Equal constituents: more interactions first, then the first interacting
// constituent decides.
TEST(CanonicalOrder, EqualConstituentsByTheirInteractions) {
  const std::vector<std::string> array = {"A", "A", "A", "A"};
  // Sublattices are numbered from 1. B interacts in the second one, so sublattice 2 may stand
  // before 1 but not the reverse, and the four-sublattice fcc check refuses the array.
  const std::vector<i64> in_second = {2};
  const std::vector<std::string> b = {"B"};
  EXPECT_FALSE(inorder(1, 2, array.data(), 1, in_second.data(), b.data()));
  EXPECT_TRUE(inorder(2, 1, array.data(), 1, in_second.data(), b.data()));
  EXPECT_FALSE(inorder_f(4, array.data(), 1, in_second.data(), b.data()));
  const std::vector<i64> both = {1, 2};
  // Both sublattices now have one interaction, C in the first and B in the second. The counts are
  // equal, so B before C puts sublattice 2 first.
  const std::vector<std::string> cb = {"C", "B"};
  EXPECT_FALSE(inorder(1, 2, array.data(), 2, both.data(), cb.data()));
  EXPECT_TRUE(inorder(2, 1, array.data(), 2, both.data(), cb.data()));
}

}  // namespace
}  // namespace vn::testing
