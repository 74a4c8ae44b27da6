// Scanners of command-line texts, equilibrium references and weights,
// component names and the species table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zuvo/zuvo_fixture.hpp"

namespace vn::testing {
namespace {

// Positions count from one and are passed by reference, so every call both starts at pos and moves
// it. Failures show up in the shared fel1 and fel2, not in a return value.
TEST(TextScanners, BlanksCharactersAndWords) {
  i64 pos = 1;
  // 0 means a nonblank was found: three blanks are passed and pos stops on the A at 4. Starting at
  // 3 in "AB   ", only blanks are left and the result is 1.
  EXPECT_EQ(inskip(pos, "   AB"), 0);
  EXPECT_EQ(pos, 4);
  pos = 3;
  EXPECT_EQ(inskip(pos, "AB   "), 1);
  pos = 1;
  EXPECT_TRUE(infind(pos, "X(FE)", '('));
  EXPECT_EQ(pos, 3);
  // The search resumes at 3, and a miss leaves pos one past the five characters, at 6.
  EXPECT_FALSE(infind(pos, "X(FE)", '#'));
  EXPECT_EQ(pos, 6);

  std::string word(24, 'x');
  pos = 1;
  qnfind(pos, "LIQUID#2 ", word);
  EXPECT_EQ(std::string(trim_blanks(word)), "LIQUID");
  EXPECT_EQ(pos, 7);  // at the "#"
  pos = 1;
  qnfind(pos, "  FCC,", word);
  EXPECT_EQ(std::string(trim_blanks(word)), "FCC");
  EXPECT_EQ(pos, 6);
  // Blank text and a word that runs to the end of the text with no terminator give the same error,
  // so callers need a blank, comma or "#" after the word.
  for (const char* text : {"    ", "LIQUID"}) {
    pos = 1;
    qnfind(pos, text, word);
    EXPECT_EQ(fel1.code, 1666) << text;
    EXPECT_EQ(std::string(trim_blanks(fel2.message)), "WRONG TYPE OF CONTINUATION ON NEXT LINE");
    // Clears the shared error so that the next text cannot pass on the code left by this one.
    reserr();
  }
}

TEST(TextScanners, EquilibriumReferences) {
  struct Case {
    const char* text;
    i64 kind;
    i64 number;
  };
  // Keywords may be abbreviated or in lower case. A bare comma selects the current equilibrium, as
  // "C" does, whereas wholly blank text is an error. Kind 0 means an explicit number.
  for (const Case c : {Case{"PREV", 2, 0}, Case{" 7", 0, 7}, Case{"next", 1, 0},
                       Case{"FIRST", 3, 0}, Case{"LA", 4, 0}, Case{"CURRENT", 5, 0},
                       Case{"C", 5, 0}, Case{", ", 5, 0}}) {
    i64 pos = 1;
    i64 kind = -1;
    i64 number = 0;
    qfilas(c.text, pos, kind, number);
    EXPECT_EQ(fel1.code, 0) << c.text;
    EXPECT_EQ(kind, c.kind) << c.text;
    if (c.kind == 0) {
      EXPECT_EQ(number, c.number);
    }
  }
  for (const char* text : {"   ", "SOMEWHERE"}) {
    i64 pos = 1;
    i64 kind = -1;
    i64 number = 0;
    qfilas(text, pos, kind, number);
    EXPECT_EQ(fel1.code, 1616) << text;
    EXPECT_EQ(std::string(trim_blanks(fel2.message)), "SYNTAX ERROR");
    reserr();
  }
}

// Gives each test three equilibria: number 1 is there once the system is read, and qneweq adds 2
// and 3.
class Equilibria : public ZuvoTest {
 protected:
  void SetUp() override {
    ZuvoTest::SetUp();
    fe_c_va();
    read_system();
    qneweq(1, 2, z, w);
    qneweq(1, 3, z, w);
    ASSERT_EQ(code(), 0);
  }
  // qfirec takes e as the list head and moves it to the record whose number matches, so the weight
  // is read relative to the updated e.
  double weight(i64 number) {
    i64 e = r3h::kEquilibria;
    qfirec(e, eqw::kNumber, number, z);
    return loadr(e + eqw::kWeight, z);
  }
  i64 number_of(i64 kind) {
    i64 n = 0;
    qfnoeq(kind, n, z);
    return n;
  }
};

TEST_F(Equilibria, NextPreviousFirstLast) {
  // The kinds are those qfilas returns: 1 next, 2 previous, 3 first, 4 last, 5 current. Stepping
  // past either end stays on the end equilibrium.
  qseleq(3, z);
  EXPECT_EQ(number_of(1), 3);  // none behind the last
  EXPECT_EQ(number_of(2), 2);
  EXPECT_EQ(number_of(3), 1);
  EXPECT_EQ(number_of(4), 3);
  qseleq(1, z);
  EXPECT_EQ(number_of(2), 1);  // none before the first
  EXPECT_EQ(number_of(1), 2);
  EXPECT_EQ(number_of(5), 1);
}

TEST_F(Equilibria, WeightsOfARange) {
  qseleq(2, z);
  const i64 current = z[r3h::kCurrent];
  qmsetw(3, 1, 0.5, z);
  EXPECT_EQ(code(), 1617);
  EXPECT_EQ(message(), "LAST EQUILIBRIUM BEFORE FIRST");
  reserr();
  EXPECT_EQ(weight(1), 1.0);
  EXPECT_EQ(weight(3), 1.0);
  // Number 4 does not exist. The check of weight 1 further down also shows that this failed call
  // left equilibrium 1 unchanged.
  qmsetw(1, 4, 0.5, z);
  EXPECT_EQ(code(), 1601);
  reserr();
  qmsetw(2, 3, 0.25, z);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(weight(1), 1.0);
  EXPECT_EQ(weight(2), 0.25);
  EXPECT_EQ(weight(3), 0.25);
  // Setting a range must leave the selected equilibrium as it was.
  EXPECT_EQ(z[r3h::kCurrent], current);
}

TEST_F(Equilibria, SavedWeightSets) {
  qbsws(1, "", z);
  EXPECT_EQ(code(), 1812);
  EXPECT_EQ(message(), "NO SUCH WEIGHT RECORD");
  EXPECT_EQ(output(), "You have no saved sets\n");
  reserr();

  qmsetw(1, 1, 0.5, z);
  qmsetw(2, 2, 1.2345, z);
  qmsetw(3, 3, 0.0, z);
  // A first argument of -1 stores the present weights as a new set; a positive one restores that
  // set.
  qbsws(-1, "first try", z);
  ASSERT_EQ(code(), 0);
  const i64 set = z[r3h::kWeightSets];
  EXPECT_EQ(z[set + 1], 1);
  EXPECT_EQ(z[set + 2], 3);
  // Four header words and three weights fill set to set + 6, so this word points just behind the
  // last weight.
  EXPECT_EQ(z[set + 3], set + 7);
  EXPECT_EQ(z[set + 4], 500);
  // Weights are kept as whole thousandths: 1.2345 is stored as 1234 and comes back as 1.234.
  EXPECT_EQ(z[set + 5], 1234);
  EXPECT_EQ(z[set + 6], 0);
  EXPECT_NE(output().find("New set number  1 stored with    3 weights"), std::string::npos);

  // Overwrites all three weights so that the values checked next can only come from the saved set.
  qmsetw(1, 3, 2.0, z);
  qbsws(1, "", z);
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(weight(1), 0.5);
  EXPECT_EQ(weight(2), 1.234);
  EXPECT_EQ(weight(3), 0.0);
  EXPECT_NE(output().find(" Saved weight set  1, comment: first try"), std::string::npos);
  EXPECT_NE(output().find("Restored"), std::string::npos);
  EXPECT_NE(output().find("weigts out of"), std::string::npos);
}

using ComponentNames = ZuvoTest;

TEST_F(ComponentNames, ElementsAsComponents) {
  fe_c_va();
  read_system();
  i64 component = 0;
  qgscma("FE", component, z, w);
  EXPECT_EQ(component, element_index("FE"));
  qgscma("FERRUM", component, z, w);
  EXPECT_EQ(code(), 1622);
  EXPECT_EQ(message(), "NO SUCH COMPONENT: FERRUM");
  reserr();
  std::string name(24, ' ');
  qgscmb(name, element_index("C"), z, w);
  EXPECT_EQ(std::string(trim_blanks(name)), "C");
  EXPECT_EQ(qwcma(element_index("FE"), z, w), wela(element_index("FE"), w));
}

TEST_F(ComponentNames, SpeciesTable) {
  wustite();
  read_system();
  i64 elements[10] = {};
  double factors[10] = {};
  i64 n = 0;
  double atoms = 0.0;
  double charge = 0.0;
  qgssps(species_index("FE+3"), n, elements, factors, atoms, charge);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(elements[0], element_index("FE"));
  EXPECT_EQ(factors[0], 1.0);
  EXPECT_EQ(atoms, 1.0);
  EXPECT_EQ(charge, 3.0);
  qgssps(species_index("O-2"), n, elements, factors, atoms, charge);
  EXPECT_EQ(elements[0], element_index("O"));
  EXPECT_EQ(charge, -2.0);
  // Must be checked before qgssps_old runs, since that call leaves the species index here instead.
  EXPECT_EQ(iqspec.last_handed_out(), -10);
  qgssps_old(species_index("O-2"), n, elements, factors, atoms, charge);
  EXPECT_EQ(iqspec.last_handed_out(), species_index("O-2"));
  qgssps(9999, n, elements, factors, atoms, charge);
  EXPECT_EQ(n, 0);
}

}  // namespace
}  // namespace vn::testing
