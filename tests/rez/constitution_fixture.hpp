// Phases with site fractions: helpers to add composition sets, suspend
// species, link a disordered part and read fractions back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "phase_fixture.hpp"

namespace vn::testing {

class ConstitutionTest : public PhaseTest {
 protected:
  void TearDown() override {
    gdebug.trace_unit = 0;
    PhaseTest::TearDown();
  }

  // Adds one composition set to every constituent of the phase (record),
  // new fraction 1.0, as the composition-set code does; end members are
  // not redirected (the tests here do not read them).
  void add_set(i64 rec) {
    const i64 n = w[rec + phw::kSets];
    const i64 m = n + 1;
    const i64 sub = w[rec + phw::kSublattices];
    for (i64 s = 1; s <= w[sub]; ++s) {
      i64 link = sub + 3 * s;
      for (i64 c = w[link]; c > 0;) {
        i64 nc = 0;
        wtake(nc, 4 + m, w);
        ASSERT_EQ(code(), 0);
        for (i64 k = 0; k <= 3 + n; ++k) w[nc + k] = w[c + k];
        storr(nc + 3 + m, w, 1.0);
        w[link] = nc;
        link = nc;
        c = w[c];
      }
    }
    w[rec + phw::kSets] = m;
  }

  // Suspends a species (status bits 2 and 4) as the suspension update does.
  void suspend_species(std::string_view name) {
    i64 index = 0;
    i64 rec = 0;
    ixnamx(fixed_width(name, 24), rezh::kSpeciesTable, index, rec, w);
    ASSERT_EQ(code(), 0) << name;
    setb(2, w.at(rec + 6));
    setb(4, w.at(rec + 6));
  }

  // The stored fractions of a set of every constituent (suspended ones
  // included), in list order.
  std::vector<double> stored(i64 rec, i64 set = 1) {
    std::vector<double> out;
    const i64 sub = w[rec + phw::kSublattices];
    for (i64 s = 1; s <= w[sub]; ++s) {
      for (i64 c = w[sub + 3 * s]; c > 0; c = w[c]) out.push_back(loadr(c + 3 + set, w));
    }
    return out;
  }

  // Major-constituent bit `b` of every constituent, in list order.
  std::vector<bool> marks(i64 rec, i64 b) {
    std::vector<bool> out;
    const i64 sub = w[rec + phw::kSublattices];
    for (i64 s = 1; s <= w[sub]; ++s) {
      for (i64 c = w[sub + 3 * s]; c > 0; c = w[c]) out.push_back(testb(b, w.at(c + 3)));
    }
    return out;
  }
  // Sets major bit `b` on the constituents of sublattice s named.
  void mark(i64 rec, i64 s, const std::vector<std::string>& majors, i64 b) {
    const i64 sub = w[rec + phw::kSublattices];
    for (i64 c = w[sub + 3 * s]; c > 0; c = w[c]) {
      const std::string name(trim_blanks(loadc(24, w.at(w[c + 1]))));
      for (const std::string& m : majors) {
        if (m == name) setb(b, w.at(c + 3));
      }
    }
  }

  // Elements FE, CR, C, NI and the phase BCC (FE,CR)3(C,VA)1, index
  // returned.
  i64 bcc() {
    for (const char* e : {"FE", "CR", "C", "NI"}) element(e);
    phase("BCC", "", {3.0, 1.0}, "CR FE ; C VA");
    return index_of("BCC");
  }
};

// Expects the vectors to be equal to within 1e-12 each.
inline void expect_near(const std::vector<double>& got, const std::vector<double>& want,
                        double tolerance = 1e-12) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i], want[i], tolerance) << "place " << i;
  }
}

}  // namespace vn::testing
