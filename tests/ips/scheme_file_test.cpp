// The scheme to and from a file on the Cu-Ni system, with the point
// equilibrium and the value extraction standing in as an analytic function
// of x(NI): what comes back, what is checked, and that saved grid points
// serve look-ups without a calculation.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ips/scheme_fixture.hpp"

namespace vn::testing {
namespace {

double analytic(std::size_t, std::size_t, const double* point) {
  const double x = point[1];
  return x * x * x - x;
}

class SchemeFile : public CuNiScheme {
 protected:
  void SetUp() override {
    CuNiScheme::SetUp();
    ASSERT_EQ(top({"LIQUID", "FCC_A1"}), 0) << fresh();
    analytic_values() = analytic;
    path_ = (folder_ / "cache.ips").string();
  }

  void TearDown() override {
    set_hardwired_nr_of_slots(0);
    CuNiScheme::TearDown();
  }

  i64 add_branch() {
    const i64 n = branch();
    i64 err = 0;
    init_function(rez(), rova3(), "GM(FCC_A1)", n, err);
    EXPECT_EQ(err, 0) << fresh();
    return n;
  }

  // The value at x(NI) = x and 1000 K on branch b, interpolated.
  double look_up(i64 b, double x, i64& hint) {
    const double point[4] = {1.0 - x, x, 1000.0, 1e5};
    double values[5] = {};
    i64 err = 0;
    get_value(rez(), rova3(), b, 0, point, values, err, hint);
    EXPECT_EQ(err, 0) << fresh();
    return values[0];
  }

  i64 write() {
    i64 err = 0;
    write_ips_data_to_file(rez(), rova3(), fixed_width(path_, 256), err);
    return err;
  }

  i64 read(double allowance) {
    i64 err = 0;
    read_ips_data_from_file(rez(), rova3(), fixed_width(path_, 256), allowance, err);
    return err;
  }

  std::string path_;
};

TEST_F(SchemeFile, RefusesABlankNameAndAnEmptyScheme) {
  i64 err = 0;
  write_ips_data_to_file(rez(), rova3(), std::string(256, ' '), err);
  EXPECT_EQ(err, 1);
  err = 0;
  read_ips_data_from_file(rez(), rova3(), std::string(256, ' '), 0.0, err);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(fresh(), " error. no filename.\n error. no filename.\n");
  EXPECT_EQ(write(), 1);
  EXPECT_EQ(fresh(), " No branches defined\n");
  EXPECT_FALSE(std::filesystem::exists(path_));
}

TEST_F(SchemeFile, ARoundTripRenumbersBranchesAndKeepsGridPoints) {
  const i64 first = add_branch();
  const i64 second = add_branch();
  const i64 third = add_branch();
  i64 err = 0;
  clear_branch(rez(), rova3(), second, err);
  ASSERT_EQ(err, 0);
  i64 hint = 0;
  const double a = look_up(first, 0.303, hint);
  hint = 0;
  const double b = look_up(third, 0.612, hint);
  hint = 0;
  const double c = look_up(third, 0.427, hint);
  ASSERT_EQ(write(), 0) << fresh();

  ASSERT_EQ(read(0.0), 0) << fresh();
  const ips::IpsRoot& root = ips::ipsroot();
  ASSERT_EQ(root.branches.size(), 2u);
  EXPECT_EQ(root.branches[0]->number, 1);
  EXPECT_EQ(root.branches[1]->number, 2);
  // The saved allowance stays.
  EXPECT_EQ(root.branches[1]->memory_allowance, 1e-9);
  sc_ce_points().clear();
  hint = 0;
  EXPECT_EQ(look_up(1, 0.303, hint), a);
  hint = 0;
  EXPECT_EQ(look_up(2, 0.612, hint), b);
  hint = 0;
  EXPECT_EQ(look_up(2, 0.427, hint), c);
  EXPECT_TRUE(sc_ce_points().empty());
  EXPECT_EQ(fresh(), "");
}

TEST_F(SchemeFile, MoreSlotsKeepEverySavedGridPoint) {
  set_hardwired_nr_of_slots(1001);
  const i64 b = add_branch();
  std::vector<double> xs;
  std::vector<double> saved;
  i64 hint = 0;
  // Grid points far enough apart that each has neighbours of its own.
  for (int k = 0; k < 20; ++k) {
    const double x = 0.0525 + 0.04 * k;
    xs.push_back(x);
    hint = 0;
    saved.push_back(look_up(b, x, hint));
  }
  ASSERT_EQ(ips::find_branch(b)->nr_of_slots, 1001);
  ASSERT_EQ(write(), 0) << fresh();
  set_hardwired_nr_of_slots(2001);
  ASSERT_EQ(read(5.0), 0) << fresh();
  EXPECT_EQ(ips::find_branch(1)->nr_of_slots, 2001);
  EXPECT_EQ(ips::find_branch(1)->memory_allowance, 5.0);
  sc_ce_points().clear();
  for (std::size_t k = 0; k < xs.size(); ++k) {
    hint = 0;
    EXPECT_EQ(look_up(1, xs[k], hint), saved[k]) << xs[k];
  }
  EXPECT_TRUE(sc_ce_points().empty());
}

// The file holds the grid points computed, not the slots the branch was
// given: the same points in a branch of ten times the slots write a file
// of the same size, which reads back into a branch of few slots.
TEST_F(SchemeFile, TheFileGrowsWithThePointsNotWithTheSlots) {
  auto points_written = [&](i64 slots, std::vector<double>& values) {
    set_hardwired_nr_of_slots(slots);
    EXPECT_EQ(top({"LIQUID", "FCC_A1"}), 0) << fresh();
    const i64 b = add_branch();
    values.clear();
    for (int k = 0; k < 3; ++k) {
      i64 hint = 0;
      values.push_back(look_up(b, 0.2 + 0.3 * k, hint));
    }
    EXPECT_EQ(write(), 0) << fresh();
    return std::filesystem::file_size(path_);
  };
  std::vector<double> few, many;
  const auto small = points_written(201, few);
  const auto large = points_written(2001, many);
  EXPECT_EQ(large, small);
  EXPECT_EQ(many, few);
  set_hardwired_nr_of_slots(201);
  ASSERT_EQ(read(0.0), 0) << fresh();
  sc_ce_points().clear();
  for (int k = 0; k < 3; ++k) {
    i64 hint = 0;
    EXPECT_EQ(look_up(1, 0.2 + 0.3 * k, hint), many[static_cast<std::size_t>(k)]) << k;
  }
  EXPECT_TRUE(sc_ce_points().empty());
}

TEST_F(SchemeFile, AFileOfAnotherSystemLeavesTheSchemeAsItWas) {
  add_branch();
  // A scheme of a system with a third element, written as such.
  ips::IpsRoot& root = ips::ipsroot();
  root.nr_of_elements = 3;
  root.element_indices.push_back(3);
  root.element_names.push_back("ZN");
  ASSERT_EQ(write(), 0) << fresh();
  root.nr_of_elements = 2;
  root.element_indices.pop_back();
  root.element_names.pop_back();
  EXPECT_EQ(read(0.0), 1);
  EXPECT_EQ(fresh(), " initialization_error\n error reading/writing from/to file\n");
  EXPECT_EQ(ips::ipsroot().branches.size(), 1u);

  std::filesystem::remove(path_);
  EXPECT_EQ(read(0.0), 1);
  EXPECT_EQ(fresh(), " error opening file\n");
  EXPECT_EQ(ips::ipsroot().branches.size(), 1u);
}

TEST_F(SchemeFile, SavedSizesMustBeThoseOfTheRebuiltBranch) {
  struct Case {
    const char* what;
    void (*tamper)(ips::Branch&);
    const char* lines;
  };
  const Case cases[] = {
      {"axes", [](ips::Branch& b) { ++b.nr_of_axes; },
       " error reading/writing from/to file\n"},
      {"values of a function", [](ips::Branch& b) { b.functions[0].n_values = 5; },
       " error initializing function\n error reading/writing from/to file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(top({"LIQUID", "FCC_A1"}), 0) << fresh();
    const i64 b = add_branch();
    i64 hint = 0;
    look_up(b, 0.303, hint);
    // The file is written as a branch of the other size would be.
    ips::Branch& saved = *ips::find_branch(b);
    const ips::Branch kept = saved;
    c.tamper(saved);
    ASSERT_EQ(write(), 0) << fresh();
    saved = kept;
    EXPECT_EQ(read(0.0), 1);
    EXPECT_EQ(fresh(), c.lines);
  }
}

}  // namespace
}  // namespace vn::testing
