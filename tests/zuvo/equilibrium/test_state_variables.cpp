// State variables: parsing names with indices into a code and index words,
// and writing them back.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "zuvo/zuvo_fixture.hpp"

namespace vn::testing {
namespace {

// Checks the two directions of state-variable text: qvfind turns a name with indices into a code,
// four index words and the position behind it, and qvariw turns code and indices back into text.
// SetUp loads fe_c_cr_va() first, because names such as FE or FCC are resolved against that
// system. The helper parse wraps qvfind, write wraps qvariw, and round_trip passes the code and
// indices from one to the other. Errors stay in the state read by code() and message(), so a test
// that provokes one calls reserr() before it goes on.
class StateVariables : public ZuvoTest {
 protected:
  void SetUp() override {
    ZuvoTest::SetUp();
    fe_c_cr_va();
  }

  struct Parsed {
    i64 code = 0;
    // Starts at -1, outside the 0 and 1 that the tests expect, so a parse that leaves it unset
    // shows up.
    i64 no_index = -1;
    std::array<i64, 4> indices{};
    // Positions count from 1, so the text is read from its first character.
    i64 pos = 1;
  };
  // Parses the text (a blank added, as in a command line).
  Parsed parse(std::string_view text) {
    Parsed p;
    // Without the blank a bare T would have no delimiter behind it and fail with 1659, as the last
    // part of Errors shows.
    const std::string line = std::string(text) + " ";
    qvfind(line, p.pos, p.code, p.no_index, p.indices.data(), z, w);
    return p;
  }
  std::string write(i64 code, const std::array<i64, 4>& indices, std::size_t size = 60) {
    std::string text(size, ' ');
    i64 pos = 1;
    qvariw(text, pos, code, indices.data(), z, w);
    return std::string(trim_blanks(text));
  }
  // Parsed and written back.
  std::string round_trip(std::string_view text) {
    const Parsed p = parse(text);
    // A failed parse is reported but does not stop the helper; the text then comes from whatever
    // code and indices were left.
    EXPECT_EQ(code(), 0) << text << ": " << message();
    return write(p.code, p.indices);
  }
};

TEST_F(StateVariables, CodesOfNamesAndIndices) {
  const i64 fe = element_index("FE");
  const i64 fcc = index_of("FCC");
  struct Case {
    const char* text;
    i64 code;
    std::array<i64, 4> indices;
    i64 no_index;
  };
  // A phase fills two words, its index and here a 1, so N(FCC,FE) gives {fcc, 1, fe, 0}; a
  // wildcard puts -100 or -101 in both. Y ends with sublattice and species index, while D1G and
  // D2G number the constituents through the sublattices: FE 1, C 2, VA 3.
  for (const Case c : {Case{"T", 1, {0, 0, 0, 0}, 1}, Case{"N", 121, {0, 0, 0, 0}, 1},
                       Case{"N(FE)", 101, {fe, 0, 0, 0}, 0},
                       Case{"N(FCC,FE)", 109, {fcc, 1, fe, 0}, 0},
                       Case{"X(FE)", 102, {fe, 0, 0, 0}, 0}, Case{"NM(FE)", 102, {fe, 0, 0, 0}, 0},
                       Case{"MU(C)", 9, {element_index("C"), 0, 0, 0}, 0},
                       Case{"MUR(C)", -9, {element_index("C"), 0, 0, 0}, 0},
                       Case{"ACR(C)", -8, {element_index("C"), 0, 0, 0}, 0},
                       Case{"HMR", -42, {0, 0, 0, 0}, 1}, Case{"HM", 42, {0, 0, 0, 0}, 1},
                       Case{"NP(*)", 141, {-100, -100, 0, 0}, 0},
                       Case{"NP($)", 141, {-101, -101, 0, 0}, 0},
                       Case{"X(*,FE)", 106, {-100, -100, fe, 0}, 0},
                       Case{"W(FCC,CR)", 117, {fcc, 1, element_index("CR"), 0}, 0},
                       Case{"DGM(FCC)", 76, {fcc, 1, 0, 0}, 0},
                       Case{"LNTHETAXY(FCC)", 335, {fcc, 1, 0, 0}, 0},
                       Case{"Y(FCC,C)", 10, {fcc, 1, 2, species_index("C")}, 0},
                       Case{"Y(FCC,VA#2)", 10, {fcc, 1, 2, species_index("VA")}, 0},
                       Case{"D1G(FCC,C#2)", 230, {fcc, 1, 2, 0}, 0},
                       Case{"D2G(FCC,FE,VA#2)", 231, {fcc, 1, 1, 3}, 0}}) {
    const Parsed p = parse(c.text);
    EXPECT_EQ(code(), 0) << c.text << ": " << message();
    EXPECT_EQ(p.code, c.code) << c.text;
    EXPECT_EQ(p.indices, c.indices) << c.text;
    EXPECT_EQ(p.no_index, c.no_index) << c.text;
    // Clears an error left by one case so that it is not charged to the next.
    reserr();
  }
}

TEST_F(StateVariables, PositionAfterTheVariable) {
  EXPECT_EQ(parse("T=1000").pos, 2);             // on the delimiter
  EXPECT_EQ(parse("X(FE)=0.3").pos, 6);          // behind ")"
  // Reading stops behind the first variable: 10 is the place of the plus sign.
  EXPECT_EQ(parse("N(FCC,FE)+N(LIQUID,FE)").pos, 10);
}

TEST_F(StateVariables, SpeciesRelativeToAPhase) {
  const Parsed p = parse("MU(C,LIQUID)");
  ASSERT_EQ(code(), 0) << message();
  // Naming a phase changes the code from the 9 of MU(C) to 5, and the first word becomes a species
  // index instead of an element index.
  EXPECT_EQ(p.code, 5);
  EXPECT_EQ(p.indices[0], species_index("C"));
  EXPECT_EQ(p.indices[1], index_of("LIQUID"));
  EXPECT_EQ(p.indices[2], 1);
  // The end member of LIQUID made of carbon alone.
  const i64 em = p.indices[3];
  // em serves as an address into w below, so a zero has to end the test here.
  ASSERT_GT(em, 0);
  i64 species_rec = 0;
  i64 index = 0;
  ixnamx(fixed_width("C", 24), rezh::kSpeciesTable, index, species_rec, w);
  EXPECT_EQ(w[w[em + 3] + 1], species_rec);
  // No end member of FCC has the composition of carbon.
  parse("MU(C,FCC)");
  EXPECT_EQ(code(), 1278);
  reserr();
}

TEST_F(StateVariables, Errors) {
  struct Case {
    const char* text;
    i64 code;
    const char* message;
  };
  // A known name with arguments it does not take, such as T(FCC), gets the same 1661 as an unknown
  // name.
  for (const Case c :
       {Case{"T(FCC)", 1661, "NO SUCH STATE VARIABLE: T"},
        Case{"XYZ(FE)", 1661, "NO SUCH STATE VARIABLE: XYZ"},
        Case{"X(LIQUID,FE", 1659, "SYNTAX ERROR IN VARIABLE SPECIFICATION"},
        Case{"X(", 1659, "SYNTAX ERROR IN VARIABLE SPECIFICATION"},
        Case{"=1", 1659, "SYNTAX ERROR IN VARIABLE SPECIFICATION"},
        Case{"X(A,B,C,D)", 1660, "TOO MANY INDICIES IN VARIABLE SPECIFICATION"},
        Case{"D1G(FCC,CR)", 1661, "NO SUCH STATE VARIABLE"},
        Case{"D1G(FCC,VA)", 1661, "NO SUCH STATE VARIABLE"},  // VA is in sublattice 2
        Case{"X(ZZZ)", 1622, "NO SUCH COMPONENT: ZZZ"}}) {
    parse(c.text);
    EXPECT_EQ(code(), c.code) << c.text;
    EXPECT_EQ(message(), c.message) << c.text;
    reserr();
  }
  // A name without a delimiter behind it before the end of the text.
  i64 pos = 1;
  i64 code_out = 0;
  i64 flag = 0;
  std::array<i64, 4> indices{};
  // Calls qvfind directly, because parse would add the blank whose absence is tested.
  qvfind("T", pos, code_out, flag, indices.data(), z, w);
  EXPECT_EQ(code(), 1659);
  reserr();
}

TEST_F(StateVariables, WrittenBack) {
  EXPECT_EQ(write(102, {element_index("FE"), 0, 0, 0}), "X(FE)");
  EXPECT_EQ(write(113, {element_index("CR"), 0, 0, 0}), "W(CR)");
  EXPECT_EQ(write(-42, {0, 0, 0, 0}), "HMR");
  EXPECT_EQ(write(141, {-100, -100, 0, 0}), "NP(*)");
  // These texts are already in the form qvariw writes. NM(FE) could not be among them: it shares
  // code 102 with X(FE) and would come back as X(FE).
  for (const char* text : {"T", "N(FCC,FE)", "MU(C)", "MUR(C)", "NP(FCC)", "X(*,FE)",
                           "MU(C,LIQUID)", "Y(FCC,C#2)", "Y(LIQUID,FE)", "D1G(FCC,C#2)",
                           "D2G(FCC,FE#1,VA#2)", "DGM(FCC)"}) {
    EXPECT_EQ(round_trip(text), text);
  }
  // Sublattice 1 is dropped after Y but written out after D1G, so these two come back spelled
  // differently.
  EXPECT_EQ(round_trip("Y(FCC,FE#1)"), "Y(FCC,FE)");
  EXPECT_EQ(round_trip("D1G(FCC,FE)"), "D1G(FCC,FE#1)");
  write(999, {0, 0, 0, 0});
  EXPECT_EQ(code(), 1661);
  reserr();
  // Constituent pieces need 32 characters of room.
  write(230, {index_of("FCC"), 1, 2, 0}, 30);
  // The text D1G(FCC,C#2) has 12 characters and would fit in 30; the refusal comes from the room
  // asked for in advance.
  EXPECT_EQ(code(), 1120);
  EXPECT_EQ(message(), "TOO MANY VARIABLES");
  reserr();
}

TEST(StateVariableTable, HighestCode) { EXPECT_EQ(mxnsvi(), 425); }

}  // namespace
}  // namespace vn::testing
