// Curve storage of the diagram export on hand-made curves: numbering by
// label option, phase order, lengthening for a continuing line, range
// widening; the column splitting of averaged-Scheil tables and the helpers
// that hosts call.
#include <sys/stat.h>

#include <array>
#include <cmath>
#include <optional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "post/diagram_export.hpp"
#include "post/diagram_export_fixture.hpp"
#include "support/support.hpp"

namespace vn::testing {
namespace {

using namespace rova3_post_t;

// Option 5 gives the whole second stored line the number 2, while option 4 counts on with each
// curve: 2, 3, 4. The curve that opens a block carries block_start -1 and the ones that join it 0,
// so root->block_first must stay on the first curve of the loop.
TEST_F(DiagramRecords, CurveNumbersFollowTheLabelOption) {
  struct Case {
    i64 option;
    std::vector<i64> second_line;
  };
  for (const Case& c : {Case{5, {2, 2, 2}}, Case{4, {2, 3, 4}}}) {
    // Each option needs an empty structure and restarted numbering, or the second case would not
    // begin at line number 1. The framework runs SetUp and TearDown around the test as well, so
    // releasing has to tolerate being done twice in a row.
    SetUp();
    bool created = false;
    post_create_structure(1, 1, created, c.option, false);
    EXPECT_EQ(root->first->line_number, 1);
    EXPECT_EQ(root->first->block_start, -1);
    created = false;  // a new stored line
    std::vector<i64> numbers;
    for (i64 ix = 1; ix <= 3; ++ix) {
      post_create_structure(ix, 1, created, c.option, false);
      numbers.push_back(root->current->line_number);
    }
    EXPECT_EQ(numbers, c.second_line) << "option " << c.option;
    EXPECT_EQ(root->block_first, root->first->next);
    EXPECT_EQ(root->current->block_start, 0);
    EXPECT_EQ(root->current->line_type, 1);
    EXPECT_EQ(root->current->color, 1);
    TearDown();
  }
}

// Sorting goes by magnitude and each composition set moves with its phase: -3, 2, 1 with sets 1,
// 1, 2 become 1, 2, -3 with sets 2, 1, 1. The sign survives in fixed_phases but is dropped in
// phase_numbers.
TEST_F(DiagramRecords, PhasesAreStoredInAscendingOrder) {
  bool created = false;
  post_create_structure(1, 1, created, 1, true);
  i64 fixed[3] = {-3, 2, 1}, fixed_sets[3] = {1, 1, 2};
  i64 entered[2] = {7, 4}, entered_sets[2] = {1, 2};
  const i64 id[4] = {1, 2, 3, 4};
  CurvePoint p;
  // Room is made for two points but only the first is stored, so the second slot must still hold
  // kMissingReal.
  p.np = 2;
  p.ip = 1;
  p.nfix = 3;
  p.fixed_phases = fixed;
  p.fixed_sets = fixed_sets;
  p.nent = 2;
  p.entered_phases = entered;
  p.entered_sets = entered_sets;
  p.x = 0.5;
  p.y = 700.0;
  p.x_index = id;
  p.y_index = id;
  p.table = true;
  // A line type of 0 is stored as 1.
  p.line_type = 0;
  post_store_data(p);
  const plot_data* c = root->last;
  EXPECT_EQ(ints(c->fixed_phases), (std::vector<i64>{1, 2, -3}));
  EXPECT_EQ(ints(c->fixed_sets), (std::vector<i64>{2, 1, 1}));
  EXPECT_EQ(ints(c->entered_phases), (std::vector<i64>{4, 7}));
  EXPECT_EQ(ints(c->phase_numbers), (std::vector<i64>{1, 2, 3, 4, 7}));
  EXPECT_EQ(ints(c->phase_sets), (std::vector<i64>{2, 1, 1, 2, 1}));
  EXPECT_EQ(c->nphases, 5);
  EXPECT_EQ(c->color, 2);
  EXPECT_EQ(c->table_curve, -1);
  EXPECT_EQ(c->line_type, 1);
  EXPECT_EQ(reals(c->x_values), (std::vector<double>{0.5, kMissingReal}));
  // No Z axis: no Z values, codes or table index.
  EXPECT_EQ(c->z_values, nullptr);
  EXPECT_EQ(c->z_code, 0);
  EXPECT_EQ(c->z_table_index, 0);
}

// The last point gives way to the continuing line: 10 points less 1 plus 5 new ones make a
// capacity of 14. Slots 0 to 8 keep their values and slots 9 to 13 are missing until they are
// filled.
TEST_F(DiagramRecords, AContinuingLineLengthensTheBlockAndKeepsAllButItsLastPoint) {
  std::vector<double> x(10), y(10);
  for (int k = 0; k < 10; ++k) x[k] = y[k] = k + 1;
  curve(x, y);
  // Index 2 makes this curve join the block of the first, and both must be lengthened by the
  // single call below.
  curve(x, y, 2, 1);
  post_extend_pdata_block(5, 0);
  for (const plot_data* c = root->first; c != nullptr; c = c->next) {
    EXPECT_EQ(c->capacity, 14);
    const std::vector<double> v = reals(c->x_values);
    ASSERT_EQ(v.size(), 14u);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(v[k], k + 1);
    for (int k = 9; k < 14; ++k) EXPECT_EQ(v[k], kMissingReal) << k;
  }
}

// The limits themselves are excluded: 1e36 and -1e36 leave the range alone, as does NaN, while
// 9.9e35 still widens it.
TEST(DiagramRanges, OnlyValuesWithinTheLimitsWiden) {
  double lo = 1.0, hi = 2.0;
  for (double v : {kMissingReal, 1e36, -1e36, -2e36, std::nan("")}) get_min_max(lo, hi, v);
  EXPECT_EQ(lo, 1.0);
  EXPECT_EQ(hi, 2.0);
  get_min_max(lo, hi, -5.0);
  get_min_max(lo, hi, 9.9e35);
  EXPECT_EQ(lo, -5.0);
  EXPECT_EQ(hi, 9.9e35);
}

TEST(ScheilTableColumns, KeysAreSplitAtCommasOutsideTheFirstParentheses) {
  const auto keys = [](std::string text) {
    std::vector<std::string> out;
    while (!text.empty()) {
      // The position counts from 1, and 0 means no separating comma. For "X(LIQUID,CR),T,NL" it is
      // 13: the first 12 characters form the key and the text goes on at "T,NL".
      const i64 p = get_next_comma_position(text);
      out.push_back(p == 0 ? text : text.substr(0, static_cast<std::size_t>(p - 1)));
      text = p == 0 ? "" : text.substr(static_cast<std::size_t>(p));
    }
    return out;
  };
  EXPECT_EQ(keys("X(LIQUID,CR),T,NL"), (std::vector<std::string>{"X(LIQUID,CR)", "T", "NL"}));
  EXPECT_EQ(keys("NL"), (std::vector<std::string>{"NL"}));
  EXPECT_EQ(keys("X(LIQUID,CR)"), (std::vector<std::string>{"X(LIQUID,CR)"}));
  EXPECT_EQ(keys("T,X(LIQUID,CR)"), (std::vector<std::string>{"T", "X(LIQUID,CR)"}));
}

// The relative tolerance lies between 5e-9 and 2e-8. Near zero a purely relative test would reject
// 1e-9 against -1e-9, so the difference itself counts there.
TEST(DiagramHelpers, RelativeEqualityAndUnitTransforms) {
  EXPECT_TRUE(rrzero(1.0, 1.0 + 5e-9));
  EXPECT_FALSE(rrzero(1.0, 1.0 + 2e-8));
  EXPECT_TRUE(rrzero(1e-9, -1e-9));  // absolute near zero
  EXPECT_FALSE(rrzero(1e-7, 3e-7));
  struct Case {
    i64 item;
    double in, out;
  };
  // Item 5 turns kelvin into degrees Celsius (300 - 273.15), item 8 a fraction into percent, and
  // item 10 kelvin into Fahrenheit (300 * 9 / 5 - 459.67). Item 3 stays unchanged.
  for (const Case& c : {Case{5, 300.0, 26.85}, Case{8, 0.25, 25.0}, Case{10, 300.0, 80.33}, Case{3, 7.0, 7.0}}) {
    double v = c.in;
    post_exp_transform(v, c.item);
    EXPECT_NEAR(v, c.out, 1e-9) << c.item;
  }
}

// x and y must be reversed together, or the points would change. The partner b shares the block of
// a and is turned too, so that point k of one curve still pairs with point k of the other.
TEST_F(DiagramRecords, FallingCurvesAreReversedWithTheirTieLinePartner) {
  plot_data* a = curve({3, 2, 1}, {30, 20, 10}, 1, 1, 0, -1);
  plot_data* b = curve({6, 5, 4}, {60, 50, 40}, 2, 2, 0, -1);
  plot_data* c = curve({1, 1, 2}, {1, 2, 3});
  // The cursor pdata is put on the first curve before the check; the fixture clears it again,
  // because it points into the list that is released.
  pdata = root->first;
  check_and_sort_ascending(1);
  EXPECT_EQ(reals(a->x_values), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(reals(a->y_values), (std::vector<double>{10, 20, 30}));
  EXPECT_EQ(reals(b->x_values), (std::vector<double>{4, 5, 6}));
  EXPECT_EQ(a->spare1, -1);
  EXPECT_EQ(b->spare1, -1);
  EXPECT_EQ(c->spare1, -1);  // equal steps count as rising
  EXPECT_EQ(reals(c->x_values), (std::vector<double>{1, 1, 2}));
}

// Three one-point curves of one block become one figure in the first curve: three corners plus the
// first corner again, hence capacity 4. The merged curves stay linked in the list but lose their
// points and storage, so code walking the list must accept a capacity of 0.
TEST_F(DiagramRecords, InvariantCornersAreMergedIntoAClosedFigure) {
  plot_data* g = curve({0.1}, {450}, 1, 1, -1);
  curve({0.7}, {450}, 2, 1, -1);
  curve({0.95}, {450}, 3, 1, -1);
  post_sort_invariants();
  EXPECT_EQ(g->capacity, 4);
  EXPECT_EQ(reals(g->x_values), (std::vector<double>{0.1, 0.7, 0.95, 0.1}));
  EXPECT_EQ(g->next->capacity, 0);
  EXPECT_EQ(g->next->x_values->base_address, 0);
}

TEST_F(DiagramRecords, DebugListingsGoToNewPrivateFiles) {
  curve({1, 2}, {3, 4});
  const std::string first = print_list();
  const std::string second = print_edata();
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second);  // the first name is taken: never written over
  EXPECT_TRUE(inside_private_temp_folder(first));
  struct stat st {};
  // lstat looks at the name itself, so a symbolic link would not pass with the mode of its target.
  ASSERT_EQ(::lstat(first.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::ifstream in(first);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find(" start ------------ plot data"), std::string::npos);
  EXPECT_NE(text.str().find(" end -------------- label data"), std::string::npos);
}


// The list holds the number of sublattices, then a constituent count for each, then the
// constituents sublattice by sublattice. A new constituent goes in front of the stored ones of its
// sublattice and raises that count: 12 on sublattice 2 becomes 13, 12, and the counts 1, 1 become
// 1, 2.
TEST(CurvePhaseData, MajorConstituentsAreWidenedAlongTheCurve) {
  // FE on sublattice 1 and C on sublattice 2 stored; FE and VA now.
  const std::vector<i64> stored = {2, 1, 1, 11, 12};
  const std::array<i64, 10> counts = {1, 1};
  EXPECT_EQ(merge_constituent_data(stored, 2, counts, {11, 13}), (std::vector<i64>{2, 1, 2, 11, 13, 12}));
  // The same constituents change nothing.
  EXPECT_EQ(merge_constituent_data(stored, 2, counts, {11, 12}), stored);
  // Never more than 100 constituents, whatever appears along a curve.
  std::vector<i64> many = {1, 100};
  for (i64 k = 1; k <= 100; ++k) many.push_back(k);
  const std::array<i64, 10> one = {1};
  const std::vector<i64> merged = merge_constituent_data(many, 1, one, {500});
  // One word for the number of sublattices, one for the count and 100 constituents. The new 500
  // takes the front place, so one stored constituent has to go.
  EXPECT_EQ(merged.size(), 102u);
  EXPECT_EQ(merged[1], 100);
  EXPECT_EQ(merged[2], 500);
}

// The first point gives the suffix without its underscore. Later points return nothing while the
// ordering stays the same, and the combined text once it differs. The function only proposes a
// text; the caller stores it, which is why store_carray_text stands between the calls.
TEST_F(DiagramRecords, AnOrderingThatChangesAlongTheCurveIsMarked) {
  carray* text = nullptr;
  ASSERT_EQ(ordering_text_update(true, text, "_ORD"), std::optional<std::string>("ORD"));
  store_carray_text(text, "ORD");
  EXPECT_EQ(ordering_text_update(false, text, "_ORD"), std::nullopt);
  EXPECT_EQ(ordering_text_update(false, text, "_DISORD"), std::optional<std::string>(" ORD + DISORD "));
  store_carray_text(text, " ORD + DISORD ");
  EXPECT_EQ(ordering_text_update(false, text, "_ORD"), std::optional<std::string>(" ORD + DISORD "));
  // A text without storage is left as it is.
  carray* none = nullptr;
  EXPECT_EQ(ordering_text_update(false, none, "_ORD"), std::nullopt);
  // The characters and the descriptor are released separately, in this order, since the descriptor
  // is needed to find the characters.
  deallocate_carray(text);
  delete text;
}

}  // namespace
}  // namespace vn::testing
