// The clean-up passes over the curves of the in-memory diagram: dropped
// curves, ordered invariants, removed missing values and label numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "post/rova3_post.hpp"

namespace vn::testing {
namespace {

using namespace rova3_post_t;

constexpr double M = kMissingReal;

struct Phases {
  std::vector<i64> numbers, sets;
};

class CurveCleanup : public ::testing::Test {
 protected:
  void SetUp() override { root = new precord{}; }
  void TearDown() override { deallocate_precord(root); }

  // Appends a curve of the given points at `last`.
  static plot_data* curve(const std::vector<double>& x, const std::vector<double>& y,
                          bool invariant = false, i64 code = 1, const Phases& fixed = {},
                          const Phases& all = {}) {
    auto* c = new plot_data{};
    c->capacity = static_cast<i64>(x.size());
    fill(c->x_values, x);
    fill(c->y_values, y);
    c->invariant = logical_word(invariant);
    c->x_code = code;
    c->y_code = code;
    c->nfixed = static_cast<i64>(fixed.numbers.size());
    c->nphases = static_cast<i64>(all.numbers.size());
    c->nentered = c->nphases - c->nfixed;
    fill(c->fixed_phases, fixed.numbers);
    fill(c->fixed_sets, fixed.sets);
    fill(c->phase_numbers, all.numbers);
    fill(c->phase_sets, all.sets);
    if (root->last == nullptr)
      root->first = c;
    else
      root->last->next = c;
    root->last = c;
    root->current = c;
    return c;
  }
  template <class T>
  static void fill(array_handle*& h, const std::vector<T>& v) {
    if (v.empty()) return;
    if constexpr (std::is_same_v<T, double>)
      reallocate_parray(h, static_cast<i64>(v.size()));
    else
      reallocate_iarray(h, static_cast<i64>(v.size()));
    std::copy(v.begin(), v.end(), elements<T>(h));
  }
  static std::vector<double> values(const parray* h) {
    const double* v = elements<const double>(h);
    return std::vector<double>(v, v + extent_of(h));
  }
  static std::vector<plot_data*> curves() {
    std::vector<plot_data*> out;
    for (plot_data* c = root->first; c != nullptr; c = c->next) out.push_back(c);
    return out;
  }
  static void sort() {
    double a = 0, b = 0, c = 0, d = 0;
    post_sort_data(a, b, c, d, Ws());
  }
};

TEST_F(CurveCleanup, CurvesWithoutUsablePointsAndLonePointsAreDropped) {
  plot_data* keep = curve({1, 2}, {1, 2});
  curve({M, M}, {1, 2});                 // every X missing
  curve({}, {});                         // capacity 0
  curve({1, 2}, {M, M});                 // every Y missing
  plot_data* lone_invariant = curve({1}, {1}, true);
  curve({1}, {1}, true, 0);              // an invariant point without codes
  curve({1}, {1}, false);                // a lone point
  sort();
  EXPECT_EQ(curves(), (std::vector<plot_data*>{keep, lone_invariant}));
}

// Dropping the tail curves leaves no cursor of the root on a released
// curve, so that appending after the clean-up is safe.
TEST_F(CurveCleanup, DroppingTheTailLeavesTheCursorsOnLiveCurves) {
  plot_data* first = curve({1, 2}, {1, 2});
  root->block_first = curve({M, M}, {M, M});
  root->block_head = root->block_first;
  curve({5}, {5});  // tail, also `current`
  sort();
  ASSERT_EQ(curves(), std::vector<plot_data*>{first});
  EXPECT_EQ(root->last, first);
  EXPECT_EQ(root->current, nullptr);
  EXPECT_EQ(root->block_first, nullptr);
  EXPECT_EQ(root->block_head, nullptr);
  plot_data* appended = curve({3, 4}, {3, 4});  // writes through `last` (ASan watches)
  EXPECT_EQ(first->next, appended);

  // Everything dropped: the list and every cursor are empty.
  deallocate_precord(root);
  root = new precord{};
  curve({M}, {M});
  sort();
  EXPECT_EQ(root->first, nullptr);
  EXPECT_EQ(root->last, nullptr);
  EXPECT_EQ(root->current, nullptr);
  curve({1, 2}, {1, 2});
  EXPECT_EQ(curves().size(), 1u);
}

TEST_F(CurveCleanup, InvariantPointsAreOrderedAroundTheLeftmostOne) {
  plot_data* inv = curve({2, 0, 1, 0, 1}, {1, 0, 1, 2, -1}, true);
  plot_data* two = curve({2, 0}, {1, 0}, true);
  plot_data* line = curve({2, 0, 1}, {1, 0, 1}, false);
  sort();
  EXPECT_EQ(values(inv->x_values), (std::vector<double>{0, 1, 2, 1, 0}));
  EXPECT_EQ(values(inv->y_values), (std::vector<double>{0, -1, 1, 1, 2}));
  EXPECT_EQ(values(two->x_values), (std::vector<double>{2, 0}));  // two points: not sorted
  EXPECT_EQ(values(line->x_values), (std::vector<double>{2, 0, 1}));
}

TEST(PointOrder, EqualKeysKeepTheirOrderAndVerticalNeighboursGoToTheEnds) {
  // Pivot (0, 1) is the first of the smallest X; (0, 0) lies below it,
  // (0, 3) above; (1, 2) and (2, 3) share the key 1.
  std::vector<double> x{1, 0, 0, 2, 0, 3};
  std::vector<double> y{2, 1, 0, 3, 3, 1};
  psortd(x.data(), y.data(), 6);
  EXPECT_EQ(x, (std::vector<double>{0, 0, 3, 1, 2, 0}));
  EXPECT_EQ(y, (std::vector<double>{1, 0, 1, 2, 3, 3}));
}

TEST_F(CurveCleanup, MissingValuesAreTakenOut) {
  plot_data* c = curve({1, 2, 3, 4, 5}, {10, M, 30, M, 50});
  plot_data* both = curve({M, 7}, {1, M});
  plot_data* with_z = curve({1, 2, 3}, {1, 2, 3});
  fill(with_z->z_values, std::vector<double>{M, 2, 3});
  plot_data* one = curve({M}, {M});
  remove_rnone_data();
  EXPECT_EQ(c->capacity, 3);
  EXPECT_EQ(values(c->x_values), (std::vector<double>{1, 3, 5}));
  EXPECT_EQ(values(c->y_values), (std::vector<double>{10, 30, 50}));
  EXPECT_EQ(both->capacity, 1);  // the last point stays
  EXPECT_EQ(values(both->x_values), (std::vector<double>{7}));
  EXPECT_EQ(values(with_z->x_values), (std::vector<double>{2, 3}));
  EXPECT_EQ(values(with_z->z_values), (std::vector<double>{2, 3}));
  EXPECT_EQ(one->capacity, 1);
}

TEST_F(CurveCleanup, CurvesWithTheSamePhasesShareLabelNumbers) {
  const Phases a{{4}, {1}}, b{{6}, {1}}, none{};
  const Phases al{{4, 2}, {1, 1}}, bl{{6, 2}, {1, 1}}, l{{2}, {1}};
  plot_data* c1 = curve({1, 2}, {1, 2}, false, 1, a, al);
  plot_data* c2 = curve({1, 2}, {1, 2}, false, 1, b, bl);
  plot_data* c3 = curve({1, 2}, {1, 2}, false, 1, a, al);
  plot_data* c4 = curve({1, 2}, {1, 2}, false, 1, none, l);
  plot_data* lone = curve({1}, {1}, true, 1, Phases{{8}, {1}}, Phases{{8}, {1}});
  plot_data* c5 = curve({1, 2}, {1, 2}, false, 1, Phases{{4}, {2}}, Phases{{4, 2}, {2, 1}});
  label_number_line();
  std::vector<i64> fixed, phase;
  for (plot_data* c : {c1, c2, c3, c4, lone, c5}) {
    fixed.push_back(c->fixed_set_label);
    phase.push_back(c->phase_set_label);
  }
  // A lone point opens no new fixed-set label after the first one; another
  // composition set is another phase set.
  EXPECT_EQ(fixed, (std::vector<i64>{1, 2, 1, -1, -1, 3}));
  EXPECT_EQ(phase, (std::vector<i64>{1, 2, 1, 3, 4, 5}));
}

}  // namespace
}  // namespace vn::testing
