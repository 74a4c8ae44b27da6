// Named record fields and the small readers of the diagram builders.
#include <gtest/gtest.h>

#include <vector>

#include "common/unit_capture.hpp"
#include "post/post.hpp"
#include "rez/rez_fixture.hpp"
#include "support/support.hpp"
#include "zuvo/stepmap/result_store_layout.hpp"

namespace vn::testing {
namespace {

// Feeds hand-made inputs to five small readers and checks what they hand back. inp3gp turns a
// field name into an offset, npgpid picks a point by its 1-based number, and is_binsystem judges a
// system that grows element by element. np3pth and np3ups read a zeroed vector of words wrapped in
// Ws, where one word holds the address of the next record, so the links must be set before the
// call. These two and npgpid answer through reference arguments, preset to values that give away
// an output left untouched.
TEST(FieldNames, EveryGroupOfTheTable) {
  struct Case {
    const char* name;
    i64 offset;
  } cases[] = {
      {"LHRPPD", 12}, {"LHRPXD", 13}, {"LHRPZD", 15}, {"LHRPDD", 16}, {"LHRPPC", 18},
      {"LHRPC1", 22}, {"LHRPC4", 25}, {"LHRPBO", 34}, {"LADTXT", 0},  {"LADMIN", 32},
      {"LADMAX", 33}, {"LADLEN", 34}, {"LADTYP", 35}, {"LADATX", 36}, {"LADASC", 37},
      {"LADEOT", 38}, {"LADSTS", 39}, {"LADITP", 40}, {"LADLOK", 41}, {"LADCOL", 45},
      {"LADAMX", 87}, {"LADARR", 216}, {"LADPRE", 253}, {"LADFRC", 254}, {"LPDTIT", 0},
      {"LPDPSZ", 32}, {"LPDIAS", 68}, {"LPDIRS", 69}, {"LPDIP3", 70}, {"LPDIDT", 71},
      {"LPDI3C", 72}, {"LPDFNT", 73}, {"LPDFSZ", 74}, {"LPDRXO", 76}, {"LPDRYO", 77},
      {"LPDTTP", 78}, {"LPDHDR", 79}, {"LPDLGO", 80}, {"LPDFTR", 81}, {"LPDWCT", 85},
      {"LPDREX", 86}, {"LPDSAN", 90}, {"LPDSSZ", 91}, {"LPDNOC", 92}, {"LPDDBN", 93},
      {"LPDTIE", 94}, {"LPDSCM", 127}, {"LPDDPT", 151}, {"LPCTYP", 0}, {"LPCVAL", 2},
      {"LPCREG", 52}, {"LPCIND", 84}, {"LPCLAB", 85}, {"LPCLEG", 86}, {"LBOPNR", 0},
      {"LBOXLB", 3},  {"LBOYLB", 4},  {"LBOANG", 5},  {"LBOFNT", 6},  {"LBOSIZ", 7},
      {"LBOPTX", 8},  {"LBOFNN", 9},  {"LBONAU", 41}, {"LDDXTX", 0},  {"LDDYTX", 32},
      {"LDDZTX", 64}, {"LTXTXL", 0},  {"LTXTXT", 1},  {"LENRG", 256}, {"NWPR", 1},
      {"MAKORT", 16}, {"MANOCM", 21}, {"MAXCON", 0},  {"MBXPL1", 1},  {"MBXMAX", 2},
      {"MBFCRT", 3},  {"MBAXRT", 9},  {"MBELRT", 11}, {"MBFART", 16}, {"MBPORT", 18},
      {"MBEQRT", 20}, {"MCFANO", 2},  {"MCIFNO", 3},  {"MCFAKD", 4},  {"MCNYF", 6},
      {"MCAN", 14},   {"MCDG", 16},   {"MCSITE", 20}, {"MFELNO", 1},  {"MFELKD", 2},
      {"MJEQST", 2},  {"MJEQKD", 3},  {"MJVART", 4},  {"MJPL1", 5},   {"MJPVAL", 7},
      {"MIPVAL", 4},  {"MKINX1", 1},  {"MKINX2", 2},  {"MKINX3", 3},  {"MKINX4", 4},
      {"MKFACT", 5},  {"MPPL1", 1},   {"MWAPL1", 3},  {"MWBPL1", 1},  {"MWBPLL", 2},
      {"MWBVAR", 5},  {"MWBFLG", 6},  {"MWBNES", 7},  {"MWBCNT", 8},
  };
  for (const Case& c : cases) EXPECT_EQ(inp3gp(c.name), c.offset) << c.name;
}

// Case does not count, and characters after the sixth are ignored: "LADAMNXYZ" reads as LADAMN and
// gives 86. A four-letter name may be followed by blanks or a newline, but not by a further
// letter.
TEST(FieldNames, SpellingsBlankAndUnknownNames) {
  sioini();
  UnitCapture out(output_unit());
  EXPECT_EQ(inp3gp("ladamn"), 86);
  EXPECT_EQ(inp3gp("LADAMNXYZ"), 86);
  EXPECT_EQ(inp3gp("MCQF"), 17);
  EXPECT_EQ(inp3gp("mcqf  \n"), 17);
  EXPECT_EQ(inp3gp("   "), kMissingInt);
  EXPECT_EQ(inp3gp(""), kMissingInt);
  EXPECT_EQ(out.text(), "");  // blank names are silent
  EXPECT_EQ(inp3gp("MCQ"), kMissingInt);
  EXPECT_EQ(inp3gp("MCQFX"), kMissingInt);  // a four-letter name only with blanks after it
  // The name is printed in a field of six characters, so MCQ gets three blanks and MCQFX one. Both
  // messages appear because the capture gathers the output of the two calls in order.
  EXPECT_EQ(out.text(), "   error MCQ   \n   error MCQFX \n");
}

// The result is the mean of the first and last visible point numbers, cut to an integer: points 3
// and 9 give 6, points 3 and 4 give 3. The chosen point may itself lie outside the box, as point 6
// does here with x = 9. Zero means that no point is visible.
TEST(MiddleVisiblePoint, FirstAndLastInsideTheBox) {
  const double x[] = {-5, 9, 1, 2, 9, 9, 9, 9, 3, 9};
  const double y[] = {0, 0, 0.5, 0.5, 0, 0, 0, 0, 0.5, 0};
  struct Case {
    i64 n;
    double xmin, xmax;
    i64 middle;
  } cases[] = {
      {10, 0, 5, 6},  // inside: points 3, 4 and 9
      {4, 0, 5, 3},   // points 3 and 4
      {10, 20, 30, 0},
      {0, 0, 5, 0},
  };
  for (const Case& c : cases) {
    // No case expects -1, so a call that leaves its output alone fails even where the answer is 0.
    i64 middle = -1;
    npgpid(middle, x, y, c.n, c.xmin, c.xmax, 0, 1);
    EXPECT_EQ(middle, c.middle) << c.n << " " << c.xmin;
  }
}

// The status word decides where an entry goes: 1 is entered, 2 is fixed, 3 is fixed with the phase
// number negated, and 0 is skipped. Hence phase 7 with status 3 comes out as -7, and phase 9 is in
// neither list.
TEST(StoredLinePhases, FixedEnteredAndSkippedEntries) {
  std::vector<i64> words(100, 0);
  Ws store(words.data());
  const i64 line = 10;
  rword(store, line, region::kFirstPoint) = 20;  // the stored equilibrium
  rword(store, 20, stored::kFirstPhase) = 40;    // its first phase entry
  // Phase entries: address, next, phase, set, status.
  const i64 entries[][5] = {
      {40, 50, 3, 1, 1}, {50, 60, 5, 1, 2}, {60, 70, 7, 2, 3}, {70, 0, 9, 1, 0}};
  for (const auto& e : entries) {
    rword(store, e[0], sphase::kNext) = e[1];
    rword(store, e[0], sphase::kPhase) = e[2];
    rword(store, e[0], sphase::kSet) = e[3];
    rword(store, e[0], sphase::kStatus) = e[4];
  }
  i64 nfixed = -1, nentered = -1;
  // The stale 99 shows that the list is replaced rather than appended to.
  std::vector<i64> fixed{99}, fixed_sets, entered, entered_sets;
  np3pth(line, nfixed, nentered, fixed, fixed_sets, entered, entered_sets, Ws(), Ws(), store);
  EXPECT_EQ(nfixed, 2);
  EXPECT_EQ(nentered, 1);
  EXPECT_EQ(fixed, (std::vector<i64>{5, -7}));
  EXPECT_EQ(fixed_sets, (std::vector<i64>{1, 2}));
  EXPECT_EQ(entered, (std::vector<i64>{3}));
  EXPECT_EQ(entered_sets, (std::vector<i64>{1}));

  rword(store, line, region::kFirstPoint) = 0;  // no stored equilibrium: empty lists
  // The vectors still hold the first call's phases, so this also checks that they are emptied when
  // there is nothing to read.
  np3pth(line, nfixed, nentered, fixed, fixed_sets, entered, entered_sets, Ws(), Ws(), store);
  EXPECT_EQ(nfixed + nentered, 0);
  EXPECT_TRUE(fixed.empty() && entered.empty());
}

TEST(ManualAxisLimits, OnlyManuallyScaledAxesGiveTheirLimits) {
  std::vector<i64> words(2000, 0);
  Ws post(words.data());
  // These words hold the addresses of the two axis records; the paw offsets below are added to 100
  // and 400.
  post[psth::kXAxis] = 100;
  post[psth::kYAxis] = 400;
  storr(100 + paw::kMin, post, 300.0);
  storr(100 + paw::kMax, post, 900.0);
  post[100 + paw::kScalingAuto] = 0;  // X manual
  storr(400 + paw::kMin, post, -1.0);
  storr(400 + paw::kMax, post, 1.0);
  post[400 + paw::kScalingAuto] = 1;  // Y automatic
  // The presets differ from the stored limits, so ymin staying 3 rather than becoming -1 proves
  // that the automatic axis was left out.
  double xmin = 1, xmax = 2, ymin = 3, ymax = 4;
  np3ups(xmin, xmax, ymin, ymax, post);
  EXPECT_EQ(xmin, 300.0);
  EXPECT_EQ(xmax, 900.0);
  EXPECT_EQ(ymin, 3.0);
  EXPECT_EQ(ymax, 4.0);
}

class BinarySystem : public RezTest {};

TEST_F(BinarySystem, TwoElementsBesidesTheVacancy) {
  element("FE");
  element("C");
  // FE and C make the system binary although the vacancy is present too; CR then makes it ternary.
  // The error code must still be 0 after both answers, since "not binary" is a normal result.
  EXPECT_TRUE(is_binsystem(w));
  element("CR");
  EXPECT_FALSE(is_binsystem(w));
  EXPECT_EQ(code(), 0);
}

}  // namespace
}  // namespace vn::testing
