// A freshly initialised REZ workspace for each test, and small helpers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "common/unit_capture.hpp"
#include "database/zero_fraction_constituents.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/support.hpp"

namespace vn::testing {

class RezTest : public ::testing::Test {
 protected:
  static constexpr i64 kWords = 400'000;

  void SetUp() override {
    // Tests point the console units elsewhere; each one starts from, and
    // leaves behind, the units as they were.
    saved_units_ = sgteio;
    reserr();
    // The data model is tested on its own: charged phases keep every
    // constituent that the test enters.
    tdb_settings::set_suspend_zero_site_fraction_constituents(false);
    gs5elb.mode = 1;
    rez507.initialised = kFalse;
    words_.assign(kWords, 0);
    w = Ws(words_.data());
    gsini(kWords, w);
    ASSERT_EQ(fel1.code, 0);
  }
  void TearDown() override {
    tdb_settings::set_suspend_zero_site_fraction_constituents(true);
    reserr();
    gs5elb.mode = 1;
    sgteio = saved_units_;
  }

  SgteioBlock saved_units_;

  i64 code() const { return fel1.code; }
  std::string message() const { return std::string(trim_blanks(fel2.message)); }

  // Enters an element and returns its record.
  i64 element(std::string_view name) {
    i64 el = 0;
    i64 sp = 0;
    gselnw(name, el, sp, w);
    EXPECT_EQ(code(), 0) << name;
    return el;
  }
  i64 element_index(std::string_view name) {
    i64 index = 0;
    gsela(name, index, w);
    EXPECT_EQ(code(), 0) << name;
    return index;
  }
  // Enters a species of the given elements (names) and factors.
  i64 species(std::string_view name, const std::vector<std::string>& elements,
              const std::vector<double>& factors) {
    std::vector<i64> recs;
    for (const std::string& e : elements) {
      i64 index = 0;
      i64 rec = 0;
      ixnamx(fixed_width(e, 2), rezh::kElementTable, index, rec, w);
      EXPECT_EQ(code(), 0) << e;
      recs.push_back(rec);
    }
    i64 sp = 0;
    gsspnw(fixed_width(name, 24), static_cast<i64>(recs.size()), recs.data(), factors.data(), sp,
           w);
    return sp;
  }
  std::string species_name(i64 index) {
    std::string name(24, ' ');
    gsspb(name, index, w);
    return std::string(trim_blanks(name));
  }

  // Compiles an expression (T and P, divisor 1); 0 with the error left set.
  i64 compile(std::string_view text, double divisor = 1.0) {
    i64 pos = 1;
    i64 expr = 0;
    gzcfun(text, pos, {"T", "P"}, divisor, rezh::kSymbolTable, expr, w);
    return expr;
  }
  // Defines a function symbol whose single expression is the text.
  i64 function(std::string_view name, std::string_view text) {
    const i64 expr = compile(text);
    EXPECT_EQ(code(), 0) << text;
    i64 status = 0;
    setb(3, &status);
    i64 index = 0;
    gzvrnw(name, status, 1.0, rezh::kSymbolTable, expr, index, w);
    EXPECT_EQ(code(), 0) << name;
    i64 rec = 0;
    ixind(index, rezh::kSymbolTable, rec, w);
    return rec;
  }
  // Enters a constant (bit 1) or variable (bit 2) symbol.
  i64 value_symbol(std::string_view name, i64 kind_bit, double value) {
    i64 status = 0;
    setb(kind_bit, &status);
    i64 index = 0;
    gzvrnw(name, status, value, rezh::kSymbolTable, 0, index, w);
    EXPECT_EQ(code(), 0) << name;
    i64 rec = 0;
    ixind(index, rezh::kSymbolTable, rec, w);
    return rec;
  }
  // A range record of temperature ranges over the given limits (K); one
  // expression per range.
  i64 t_ranges(const std::vector<double>& limits, const std::vector<i64>& exprs) {
    const i64 m = static_cast<i64>(exprs.size());
    i64 rec = 0;
    wtake(rec, 2 * m + 2, w);
    w[rec] = -m;
    for (i64 i = 1; i <= m; ++i) w[rec + i] = exprs[static_cast<std::size_t>(i - 1)];
    for (i64 i = 0; i <= m; ++i) {
      w[rec + m + 1 + i] = static_cast<i64>(limits[static_cast<std::size_t>(i)] * 100.0 + 0.5);
    }
    return rec;
  }
  // Six values of a function reference at (T, P): the current T and P are
  // set, the range selected and the function evaluated without the cache.
  std::vector<double> eval(i64 ref, double t, double p = 100000.0, i64 stamp = -1) {
    const double tp[2] = {t, p};
    puttp(tp, w);
    i64 f = ref;
    gsrsel(f, w);
    std::vector<double> out(6, 0.0);
    gzefun(f, stamp, 0, tp, out.data(), w);
    return out;
  }

  Ws w;

 private:
  std::vector<i64> words_;
};

}  // namespace vn::testing
