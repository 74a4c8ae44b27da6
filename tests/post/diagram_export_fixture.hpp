// An empty in-memory diagram for the tests of the diagram export, released
// after each test, with small builders of hand-made curves.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "post/diagram_export.hpp"

namespace vn::testing {

// The diagram lives in globals of rova3_post_t, so each test gets a new root and calculation
// record, and whatever was left is released first. Curves built here belong to root; pointers to
// them end with TearDown.
class DiagramRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    rova3_post_t::deallocate_precord(rova3_post_t::root);
    rova3_post_t::deallocate_calc_info(rova3_post_t::pcalcinfo);
    rova3_post_t::root = new rova3_post_t::precord{};
    rova3_post_t::pcalcinfo = new rova3_post_t::calc_info{};
    // Numbering and the freeze-in curve are kept outside root, so a new root alone would not reset
    // them.
    reset_curve_numbering();
    first_freeze_in_curve() = nullptr;
  }
  void TearDown() override {
    rova3_post_t::deallocate_precord(rova3_post_t::root);
    rova3_post_t::deallocate_calc_info(rova3_post_t::pcalcinfo);
    rova3_post_t::pdata = nullptr;
    first_freeze_in_curve() = nullptr;
  }

  // Copies the elements out for comparison; a descriptor without storage gives an empty vector.
  static std::vector<double> reals(const rova3_post_t::parray* h) {
    const double* e = rova3_post_t::elements<double>(h);
    const i64 n = rova3_post_t::extent_of(h);
    return e == nullptr ? std::vector<double>{} : std::vector<double>(e, e + n);
  }
  static std::vector<i64> ints(const rova3_post_t::iarray* h) {
    const i64* e = rova3_post_t::elements<i64>(h);
    const i64 n = rova3_post_t::extent_of(h);
    return e == nullptr ? std::vector<i64>{} : std::vector<i64>(e, e + n);
  }

  // A curve appended with its points stored (no phases).
  rova3_post_t::plot_data* curve(const std::vector<double>& x, const std::vector<double>& y,
                                 i64 ix = 1, i64 iy = 1, i64 invariant = 0, i64 tie_lines = 0,
                                 i64 label_option = 1) {
    // Only the index pair 1, 1 opens a new block; any other pair joins the one before. A test must
    // therefore build the 1, 1 curve first.
    bool created = ix != 1 || iy != 1;
    post_create_structure(ix, iy, created, label_option, false);
    const i64 id[4] = {0, 0, 0, 0};
    for (std::size_t k = 0; k < x.size(); ++k) {
      CurvePoint p;
      // Each point carries the full point count and its own position, counted from 1. y needs at
      // least as many values as x.
      p.np = static_cast<i64>(x.size());
      p.ip = static_cast<i64>(k) + 1;
      p.x = x[k];
      p.y = y[k];
      p.invariant = invariant;
      p.tie_lines = tie_lines;
      p.x_index = id;
      p.y_index = id;
      post_store_data(p);
    }
    return rova3_post_t::root->last;
  }
};

}  // namespace vn::testing
