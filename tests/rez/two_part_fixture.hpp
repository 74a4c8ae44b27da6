// A two-part phase ORD (FE,NI)1.5 (FE,NI)0.5 (C,VA)2 with its disordered
// part DIS (FE,NI)1 (C,VA)1: unequal ordered sublattices, an interstitial
// sublattice, F = 2 disordered formula units per ordered one. Optionally
// the disordered part carries TC, BMAGN and a magnetic record.
#pragma once

#include <string>
#include <vector>

#include "gibbs_fixture.hpp"

namespace vn::testing {

struct TwoPart {
  i64 ordered = 0;
  i64 disordered = 0;
};

inline TwoPart two_part_phase(GibbsTest& f, bool magnetic) {
  f.element_of("C");
  TwoPart p;
  p.ordered = f.phase_rec("ORD", {1.5, 0.5, 2.0}, "FE NI ; FE NI ; C VA");
  p.disordered = f.phase_rec("DIS", {2.0, 2.0}, "FE NI ; C VA");
  for (const i64 rec : {p.ordered, p.disordered}) clrb(1, f.w.at(rec + phw::kBits));
  std::string line = "DIS";
  i64 pos = 0;
  gzdis2(line, pos, p.ordered, f.w);
  EXPECT_EQ(fel1.code, 0);
  // One disordered formula unit has one substitutional and one
  // interstitial site.
  const i64 sub = f.w[p.disordered + phw::kSublattices];
  storr(sub + 3 * 2 + 1, f.w, 2.0);
  storr(sub + 3 * 2 + 2, f.w, 1.0);
  storr(sub + 3 * 2 + 3, f.w, 1.0);
  setb(21, f.w.at(p.ordered + phw::kBits));
  f.param("G", "DIS", {"FE", "VA"}, {}, {}, {"-8000+3*T-2*T*LN(T)+2E-6*P"});
  f.param("G", "DIS", {"NI", "VA"}, {}, {}, {"-5000+1*T-2.5*T*LN(T)"});
  f.param("G", "DIS", {"FE", "C"}, {}, {}, {"-20000+5*T"});
  f.param("G", "DIS", {"NI", "C"}, {}, {}, {"-10000"});
  f.param("L", "DIS", {"FE", "VA"}, {1}, {"NI"}, {"-12000+4*T", "2500"});
  f.param("L", "DIS", {"FE", "C"}, {2}, {"VA"}, {"-3000"});
  f.param("G", "ORD", {"FE", "NI", "VA"}, {}, {}, {"-4000"});
  f.param("G", "ORD", {"NI", "FE", "VA"}, {}, {}, {"-3000+T"});
  f.param("L", "ORD", {"FE", "FE", "VA"}, {1}, {"NI"}, {"1500"});
  if (magnetic) {
    f.param("TC", "DIS", {"FE", "VA"}, {}, {}, {"1043"});
    f.param("TC", "DIS", {"NI", "VA"}, {}, {}, {"633"});
    f.param("BMAGN", "DIS", {"FE", "VA"}, {}, {}, {"2.22"});
    f.param("BMAGN", "DIS", {"NI", "VA"}, {}, {}, {"0.52"});
    f.magnetic(p.disordered, 0.4, -1.0);
  }
  return p;
}

// Sets the ordered fractions (list order) and the disordered part's.
inline void two_part_fractions(GibbsTest& f, const TwoPart& p, const std::vector<double>& y) {
  f.fractions(p.ordered, y);
  gzdis1(p.ordered, 1, 2, y.data(), f.w);
  EXPECT_EQ(fel1.code, 0);
}

}  // namespace vn::testing
