// A cell of two regions of 3 points between the boundaries 1, 2 and 3, each
// region a matrix phase record with its element and site records and
// profiles, "T" and "P" functions of time, the simulation's equilibria
// made by defint and their start values by dstrtv: the ground for the
// interface equilibria of a whole cell.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "diffusion/boundary_fixture.hpp"
#include "diffusion/data/rova3_lines.hpp"
#include "diffusion/record_builders.hpp"
#include "support/expressions.hpp"
#include "support/packed_text.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"

namespace vn::testing {

// A and B in FCC_A1 and BCC_A2, ideal solutions, BCC_A2 above FCC_A1 for A
// and below it for B by the same amount: at T the tie-line has a closed
// form. Both phases have mobility data (they are not diffusion-none).
inline constexpr const char* kIdealBinary =
    " TYPE_DEFINITION % SEQ * !\n"
    " ELEMENT VA VACUUM 0 0 0 !\n"
    " ELEMENT A FCC_A1 10 0 0 !\n"
    " ELEMENT B FCC_A1 20 0 0 !\n"
    " ZEROVOLUME_SPECIES VA !\n"
    " PHASE FCC_A1 % 2 1 1 !\n"
    " CONSTITUENT FCC_A1 :A,B : VA : !\n"
    " PHASE BCC_A2 % 2 1 3 !\n"
    " CONSTITUENT BCC_A2 :A,B : VA : !\n"
    " PARAMETER G(FCC_A1,A:VA;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(FCC_A1,B:VA;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(BCC_A2,A:VA;0) 298.15 +1000; 6000 N !\n"
    " PARAMETER G(BCC_A2,B:VA;0) 298.15 -1000; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&A,A:VA;0) 298.15 -200000; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&B,A:VA;0) 298.15 -200000; 6000 N !\n"
    " PARAMETER MQ(BCC_A2&A,A:VA;0) 298.15 -200000; 6000 N !\n"
    " PARAMETER MQ(BCC_A2&B,A:VA;0) 298.15 -200000; 6000 N !\n"
    " ENDOFFILE !\n";

// The same with the interstitial C (a zero-volume element) in both phases.
inline constexpr const char* kIdealTernary =
    " TYPE_DEFINITION % SEQ * !\n"
    " ELEMENT VA VACUUM 0 0 0 !\n"
    " ELEMENT A FCC_A1 10 0 0 !\n"
    " ELEMENT B FCC_A1 20 0 0 !\n"
    " ELEMENT C GRAPHITE 12 0 0 !\n"
    " ZEROVOLUME_SPECIES C VA !\n"
    " PHASE FCC_A1 % 2 1 1 !\n"
    " CONSTITUENT FCC_A1 :A,B : C,VA : !\n"
    " PHASE BCC_A2 % 2 1 3 !\n"
    " CONSTITUENT BCC_A2 :A,B : C,VA : !\n"
    " PARAMETER G(BCC_A2,A:VA;0) 298.15 +1000; 6000 N !\n"
    " PARAMETER G(BCC_A2,B:VA;0) 298.15 -1000; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&A,A:VA;0) 298.15 -200000; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&B,A:VA;0) 298.15 -200000; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&C,A:VA;0) 298.15 -200000; 6000 N !\n"
    " PARAMETER MQ(BCC_A2&A,A:VA;0) 298.15 -200000; 6000 N !\n"
    " PARAMETER MQ(BCC_A2&B,A:VA;0) 298.15 -200000; 6000 N !\n"
    " PARAMETER MQ(BCC_A2&C,A:VA;0) 298.15 -200000; 6000 N !\n"
    " ENDOFFILE !\n";

class InterfaceCell : public BoundaryFixture {
 protected:
  static constexpr double kT = 1000.0;
  static constexpr double kR = 8.31451;
  static constexpr double kUnset = -7.0;  // marks a word not written

  const char* database() const override { return kIdealBinary; }
  std::string elements() const override { return "A B VA"; }
  virtual bool ternary() const { return false; }

  // The constituents of both phases (species and sublattice of each) and
  // their site fractions at every point of the left and right region.
  struct SiteLayout {
    std::vector<std::string> species;
    std::vector<i64> sublattices;
    std::vector<double> left, right;
  };
  virtual SiteLayout site_layout() const {
    if (ternary())
      return {{"A", "B", "C", "VA"}, {1, 1, 2, 2}, {0.6, 0.4, 0.01, 0.99}, {0.4, 0.6, 0.01, 0.99}};
    return {{"A", "B", "VA"}, {1, 1, 2}, {0.6, 0.4, 1.0}, {0.4, 0.6, 1.0}};
  }

  void SetUp() override {
    BoundaryFixture::SetUp();
    if (HasFatalFailure()) return;
    function("T", "1000+0*TIME;");
    function("P", "1E5+0*TIME;");
    lts_ = first_time_step(iw(), 1);
    cell_ = add_cell(iw(), lts_, 1);
    left_ = region();
    right_ = region();
    const SiteLayout sites = site_layout();
    fcc_ = phase_record(left_, "FCC_A1", phrec::kMatrix, sites.left);
    bcc_ = phase_record(right_, "BCC_A2", phrec::kMatrix, sites.right);
    for (const i64 lap : {fcc_, bcc_}) {
      site_records(lap, sites.species, sites.sublattices);
      for (const i64 e : chain<DiffusionRecord>(iw(), PhaseView(iw(), lap)[phrec::kElements])) {
        const ElementView element(iw(), e);
        element[elrec::kLeftU] = kUnset;
        element[elrec::kRightU] = kUnset;
      }
    }
    for (i64 h = 1; h <= 3; ++h) {
      links_.push_back(add_link(iw(), cell_, 1e-6 * static_cast<double>(h - 1)));
      LinkView(iw(), links_.back())[linkrec::kRegion] = h == 1 ? left_ : h == 2 ? right_ : 0;
    }
    qequic_runs_lines() = true;
    for (const i64 link : links_) {
      i64 number = 0;
      defint(link, cell_, number, iw(), p3(), ws2(), w);
    }
    dstrtv(iw(), p3(), ws2(), w);
    ASSERT_EQ(code(), 0) << message() << fresh();
    qequic_runs_lines() = false;
    qequic_lines().clear();
    fresh();
  }

  // A global function of time named `name` with one range.
  void function(std::string_view name, std::string_view text) {
    const FunctionView f(iw(), take(funcrec::kWords));
    storc(static_cast<i64>(name.size()), iw().at(f.address() + funcrec::kName), name);
    f[funcrec::kNext] = iw()[dws::kFunctions];
    iw()[dws::kFunctions] = f.address();
    const RangeView r(iw(), take(rangerec::kWords));
    f[funcrec::kFirstRange] = r.address();
    r[rangerec::kKind] = 1;
    r[rangerec::kLow] = 0.0;
    r[rangerec::kHigh] = rangerec::kNoLimit;
    std::vector<std::string> names = {"T", "P", "TIME"};
    std::vector<i64> addresses(names.size(), 0);
    i64 pos = 1, used = 0;
    putfun(text, pos, 3, names, addresses, r[rangerec::kTree], used, iw());
    ASSERT_EQ(code(), 0) << message();
  }

  i64 run(const std::vector<double>& x = {}) { return dcaleq(lts_, 0.0, x, iw(), p3(), ws2(), w); }
  double u(i64 lap, const char* element, i64 word) {
    return loadr1(iw()[element_record(lap, el(element)) + word]);
  }
  // The active conditions of equilibrium `number`: left-hand side text and
  // value.
  std::vector<std::pair<std::string, double>> conditions(i64 number) {
    qseleq(number, p3());
    std::vector<std::pair<std::string, double>> out;
    for (i64 r = p3()[p3()[r3h::kCurrent] + eqw::kConditions]; r > 0; r = p3()[r]) {
      if (p3()[r + cnw::kStatus] == 0) continue;
      std::string text(120, ' ');
      i64 pos = 1;
      qwcond(0, pos, text, r, p3(), w);
      out.emplace_back(std::string(trim_blanks(text)), loadr1(p3()[r + cnw::kValue]));
    }
    return out;
  }
  double condition(i64 number, const std::string& lhs) {
    for (const auto& [t, v] : conditions(number)) {
      if (t == lhs) return v;
    }
    ADD_FAILURE() << "no condition " << lhs << " in " << number;
    return 0.0;
  }

  i64 lts_ = 0, cell_ = 0, left_ = 0, right_ = 0, fcc_ = 0, bcc_ = 0;
  std::vector<i64> links_;
};

}  // namespace vn::testing
