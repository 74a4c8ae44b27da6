// Drawing primitives recorded into the in-memory diagram: merging of
// coinciding points and of repeated single points, and the texts kept.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "post/rova3_post.hpp"

namespace vn::testing {
namespace {

using namespace rova3_post_t;

// Sends lists of points through postgexp and inspects the linked exp_data records it hangs on the
// global root. The draw helper flattens Point values into the parallel arrays the recorder takes
// and returns the count it leaves behind; records and text_of then read the stored result. Two
// merges are covered: neighbouring points within one buffer, and a single point that repeats the
// single point recorded before it. The recorder needs root to exist, so the fixture creates it for
// each test, and one test without the fixture checks the null case.
struct Point {
  double x, y;
  bool move;
  std::string text = "";
  i64 symbol = 0;
};

class Primitives : public ::testing::Test {
 protected:
  void SetUp() override { root = new precord{}; }
  // Releases the diagram and sets root back to null, the state that PrimitivesWithoutRoot asserts
  // before it starts.
  void TearDown() override { deallocate_precord(root); }

  // Hands the points over as one buffer (texts of `width` characters);
  // returns the count as the recorder leaves it.
  static i64 draw(const std::vector<Point>& points, i64 kind = 0, i64 colour = 1,
                  i64 width = 80) {
    std::vector<double> x, y, sizes;
    std::vector<i64> move, symbol, colours, zero;
    std::string texts;
    for (const Point& p : points) {
      x.push_back(p.x);
      y.push_back(p.y);
      move.push_back(logical_word(p.move));
      symbol.push_back(p.symbol);
      colours.push_back(colour);
      zero.push_back(0);
      sizes.push_back(0.25);
      std::string t = p.text;
      // Texts have no separators, so each must fill exactly `width` characters: with 80, the text
      // of the third point starts at character 160. Longer texts are cut, shorter ones padded with
      // blanks.
      t.resize(static_cast<std::size_t>(width), ' ');
      texts += t;
    }
    // Passed by reference: merging lowers it, so it has to be a local variable and be read after
    // the call.
    i64 n = static_cast<i64>(points.size());
    postgexp(n, x.data(), y.data(), move.data(), symbol.data(), kind, texts.data(),
             colours.data(), zero.data(), zero.data(), sizes.data(), sizes.data(), zero.data(),
             zero.data(), zero.data(), width);
    return n;
  }
  static std::vector<exp_data*> records() {
    std::vector<exp_data*> out;
    for (exp_data* e = root->exps; e != nullptr; e = e->next) out.push_back(e);
    return out;
  }
  // The index counts from 0. An address of 0 stands for "no text"; otherwise the characters are
  // read up to their NUL.
  static std::string text_of(const exp_data* e, int i) {
    const i64 address = elements<i64>(e->text_ptrs)[i];
    return address == 0 ? std::string("(none)") : std::string(reinterpret_cast<const char*>(address));
  }
};

// The tolerance is relative: 1e-7 passes against 1e-6 and 1e-5 does not. Against zero a relative
// test is useless, so there the other value must lie below the smallest normal double: 1e-320
// does, 1e-300 does not. Two tiny nonzero values still compare relatively, so 1e-310 and 2e-310
// differ. NaN equals nothing, and the difference of 1e308 and -1e308 overflows without passing as
// equal.
TEST(NearlySame, RelativeAndNextToZero) {
  const double tiny = std::numeric_limits<double>::min();
  const double nan = std::nan("");
  struct Case {
    double a, b;
    bool same;
  } cases[] = {
      {1.0, 1.0000001, true},   {1.0, 1.00001, false}, {0.0, 1e-300, false},
      {0.0, 1e-320, true},      {1e-310, 2e-310, false}, {-0.0, 0.0, true},
      {tiny, tiny, true},       {nan, nan, false},     {nan, 1.0, false},
      {0.0, nan, false},        {1e308, -1e308, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(is_nearly_same(c.a, c.b, 1e-6), c.same) << c.a << " " << c.b;
}

TEST_F(Primitives, CoincidingPointsOfABufferMerge) {
  // The second point is stored over the first; the caller's count drops.
  EXPECT_EQ(draw({{1, 1, false}, {1.0000001, 1, false}, {2, 2, false}}), 2);
  ASSERT_EQ(records().size(), 1u);
  const exp_data* e = records()[0];
  EXPECT_EQ(e->npoints, 2);
  // The stored arrays are sized by the merged count, not by the three points handed in.
  EXPECT_EQ(e->x_values->extent, 2);
  EXPECT_DOUBLE_EQ(elements<double>(e->x_values)[0], 1.0000001);
  EXPECT_DOUBLE_EQ(elements<double>(e->x_values)[1], 2.0);

  struct Case {
    std::vector<Point> points;
    i64 kept;
  } cases[] = {
      {{{0, 0, false}, {1e-300, 0, false}}, 2},
      {{{0, 0, false}, {1e-320, 0, false}}, 1},
      {{{5, 5, true}, {5, 5, false}}, 2},  // a move and a draw to one place
  };
  for (const Case& c : cases) EXPECT_EQ(draw(c.points), c.kept) << c.points[1].x;
  // One record from the first buffer and one from each of the three cases. A buffer that shrinks
  // to one point still gets its own record here, because the record before it is a polyline.
  EXPECT_EQ(records().size(), 4u);
}

// Sharing needs the same place, colour and move flag, and a previous record of one point. The
// count therefore goes 1, then 3 after the changed colour and the changed flag, then 5 after the
// polyline and the point that follows it.
TEST_F(Primitives, RepeatedSinglePointsShareOneRecord) {
  draw({{3, 3, true}}, 0, 2, 1);
  draw({{3, 3, true}}, 0, 2, 1);
  ASSERT_EQ(records().size(), 1u);
  EXPECT_EQ(records()[0]->npoints, 1);
  draw({{3, 3, true}}, 0, 5, 1);  // another colour
  draw({{3, 3, false}}, 0, 5, 1);  // a draw, not a move
  EXPECT_EQ(records().size(), 3u);
  // After a polyline a single point at its first point starts a new record.
  draw({{4, 4, true}, {6, 6, false}});
  draw({{4, 4, true}});
  EXPECT_EQ(records().size(), 5u);
  // The tail pointer has to follow each append, and must not move on when a point is shared.
  EXPECT_EQ(root->exp_last, records().back());
}

// Kind 0 keeps a text for each point, kind 1 for the first point, and kind 2 drops even that one.
// Trailing blanks and tabs are cut, so "SECOND" has length 6.
TEST_F(Primitives, TextsAreKeptCutAndOnlyWhereTheKindAllows) {
  draw({{0, 0, true, "FIRST"}, {1, 0, false, "SECOND  \t"}, {2, 0, false, ""}});
  draw({{0, 0, true, "F(X)=X"}, {1, 1, false, "F(X)=X"}}, 1);
  draw({{0, 0, true, "KIND 2"}, {1, 1, false, "KIND 2"}}, 2);
  const auto r = records();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(text_of(r[0], 0), "FIRST");
  EXPECT_EQ(text_of(r[0], 1), "SECOND");
  EXPECT_EQ(elements<i64>(r[0]->text_lengths)[1], 6);
  EXPECT_EQ(text_of(r[0], 2), "(none)");  // 80 blanks: no text
  EXPECT_EQ(elements<i64>(r[0]->text_lengths)[2], 0);
  EXPECT_EQ(text_of(r[1], 0), "F(X)=X");
  EXPECT_EQ(text_of(r[1], 1), "(none)");
  EXPECT_EQ(r[1]->primitive_kind, 1);
  EXPECT_EQ(text_of(r[2], 0), "(none)");
}

TEST_F(Primitives, ARepeatedPointKeepsItsSymbolAndTakesANewText) {
  // The second call passes symbol 0, which must not overwrite the stored 4, while its text "B"
  // does replace "A".
  draw({{2, 2, false, "A", 4}}, 0, 1, 80);
  draw({{2, 2, false, "B", 0}}, 0, 1, 80);
  ASSERT_EQ(records().size(), 1u);
  EXPECT_EQ(elements<i64>(records()[0]->symbols)[0], 4);
  EXPECT_EQ(text_of(records()[0], 0), "B");  // the replaced text is released (ASan)
}

TEST(PrimitivesWithoutRoot, NothingIsRecorded) {
  ASSERT_EQ(root, nullptr);
  const double x = 1, y = 1, s = 0;
  const i64 w = 0;
  i64 n = 1;
  postgexp(n, &x, &y, &w, &w, 0, " ", &w, &w, &w, &s, &s, &w, &w, &w, 1);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(root, nullptr);
}

}  // namespace
}  // namespace vn::testing
