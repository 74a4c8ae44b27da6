// A REZ workspace with the console units pointed at memory, and helpers to
// enter phases and constituents through the data model's own routines.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "rez_fixture.hpp"

namespace vn::testing {

class PhaseTest : public RezTest {
 protected:
  void SetUp() override {
    RezTest::SetUp();
    // The dialogues read unit 5 and write unit 6 whatever earlier tests left.
    saved_input_ = sgteio.input();
    saved_output_ = output_unit();
    sgteio.input() = 5;
    set_output_unit(6);
    input_ = std::make_unique<UnitInput>(5, "");
    output_ = std::make_unique<UnitCapture>(6);
  }
  void TearDown() override {
    output_.reset();
    input_.reset();
    sgteio.input() = saved_input_;
    set_output_unit(saved_output_);
    RezTest::TearDown();
  }

  std::string output() { return output_->text(); }

  // Elements FE, CR, C, O, CA, NA and the ions CA+2, NA+1 and O-2.
  void ions() {
    for (const char* e : {"FE", "CR", "C", "O", "CA", "NA"}) element(e);
    species("CA+2", {"CA", "/-"}, {1.0, -2.0});
    species("NA+1", {"NA", "/-"}, {1.0, -1.0});
    species("O-2", {"O", "/-"}, {1.0, 2.0});
  }

  // Enters a phase; the error code of gsphnw is returned (0 on success).
  i64 enter(std::string_view name, std::string_view type, const std::vector<double>& sites) {
    gsphnw(name, type, static_cast<i64>(sites.size()), sites.data(), w);
    const i64 c = code();
    reserr();
    return c;
  }
  // Answers the constituent dialogue with the given line.
  void constituents(std::string_view phase, std::string_view answers) {
    std::string line(answers);
    i64 pos = 0;
    gsphcl(line, pos, phase, 0, w);
  }
  // Enters a phase and its constituents ("CR FE ; C VA" - the two closing
  // answers are added).
  i64 phase(std::string_view name, std::string_view type, const std::vector<double>& sites,
            std::string_view answers) {
    EXPECT_EQ(enter(name, type, sites), 0) << name;
    constituents(name, std::string(answers) + " ; N N");
    EXPECT_EQ(code(), 0) << name << ": " << message();
    return rec_of(name);
  }

  i64 index_of(std::string_view name) {
    i64 index = 0;
    i64 rec = 0;
    ixnamx(fixed_width(name, 24), rezh::kPhaseTable, index, rec, w);
    EXPECT_EQ(code(), 0) << name;
    return index;
  }
  i64 rec_of(std::string_view name) {
    i64 index = 0;
    i64 rec = 0;
    ixnamx(fixed_width(name, 24), rezh::kPhaseTable, index, rec, w);
    EXPECT_EQ(code(), 0) << name;
    return rec;
  }
  std::string phase_at(i64 index) {
    std::string name(24, ' ');
    gsphb(name, index, w);
    return std::string(trim_blanks(name));
  }
  i64 species_index(std::string_view name) {
    i64 index = 0;
    gsspa(name, index, w);
    EXPECT_EQ(code(), 0) << name;
    return index;
  }

  // The constituent records of sublattice s, in list order.
  std::vector<i64> list(i64 rec, i64 s) {
    std::vector<i64> out;
    const i64 sub = w[rec + phw::kSublattices];
    for (i64 c = w[sub + 3 * s]; c > 0; c = w[c]) out.push_back(c);
    return out;
  }
  // Species names of sublattice s, in list order.
  std::vector<std::string> names(i64 rec, i64 s) {
    std::vector<std::string> out;
    for (const i64 c : list(rec, s)) out.emplace_back(trim_blanks(loadc(24, w.at(w[c + 1]))));
    return out;
  }
  // End members as "A:B" texts, in list order.
  std::vector<std::string> end_members(i64 rec) {
    std::vector<std::string> out;
    const i64 n = w[w[rec + phw::kSublattices]];
    for (i64 em = w[rec + phw::kEndMembers]; em > 0; em = w[em]) {
      std::string text;
      for (i64 s = 1; s <= n; ++s) {
        if (s > 1) text += ":";
        text += trim_blanks(loadc(24, w.at(w[w[em + 2 + s] + 1])));
      }
      out.push_back(text);
    }
    return out;
  }
  // Stores the fractions of set `set` of every constituent (suspended ones
  // included), sublattice by sublattice in list order.
  void fractions(i64 rec, const std::vector<double>& y, i64 set = 1) {
    std::size_t k = 0;
    const i64 sub = w[rec + phw::kSublattices];
    for (i64 s = 1; s <= w[sub]; ++s) {
      for (i64 c = w[sub + 3 * s]; c > 0; c = w[c]) {
        ASSERT_LT(k, y.size());
        storr(c + 3 + set, w, y[k++]);
      }
    }
    ASSERT_EQ(k, y.size());
  }
  double fraction(i64 constituent, i64 set = 1) { return loadr(constituent + 3 + set, w); }
  // A cross record that pairs the ordered phase op with its disordered part
  // dp (no two-part description); neither phase points at it yet.
  i64 cross_record(i64 op, i64 dp) {
    i64 cross = 0;
    wtake(cross, 6, w);
    EXPECT_EQ(code(), 0);
    if (cross <= 0) return 0;
    w[cross + crossw::kType] = crossw::kOrderDisorderType;
    w[cross + crossw::kNext] = 0;
    w[cross + crossw::kOrdered] = op;
    w[cross + crossw::kTwoPart] = 0;
    w[cross + crossw::kDisordered] = dp;
    return cross;
  }
  // Links the ordered phase op to its disordered part dp through a cross
  // record, with their ordered and disordered-part bits, as the console
  // command does.
  void link_disordered(i64 op, i64 dp) {
    const i64 cross = cross_record(op, dp);
    if (cross <= 0) return;
    w[op + phw::kDisorderLink] = cross;
    w[dp + phw::kDisorderLink] = cross;
    setb(23, w.at(op + phw::kBits));
    setb(24, w.at(dp + phw::kBits));
  }
  bool phase_bit(i64 rec, i64 b) { return testb(b, w.at(rec + phw::kBits)); }

 private:
  std::unique_ptr<UnitInput> input_;
  std::unique_ptr<UnitCapture> output_;
  i64 saved_input_ = 5;
  i64 saved_output_ = 6;
};

}  // namespace vn::testing
