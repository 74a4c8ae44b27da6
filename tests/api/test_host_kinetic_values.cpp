// Kinetic variables through the host's value getter: a diffusivity that
// cannot be evaluated is a failure with the error set, never a value of 0.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "api/host_conventions.hpp"
#include "api/host_session_fixture.hpp"

namespace vn::testing {
namespace {

// FCC_A1 (A,B)(VA) with mobilities of A and B; D only in DPH.
constexpr const char* kTdb =
    " ELEMENT /- ELECTRON_GAS 0 0 0 !\n"
    " ELEMENT VA VACUUM 0 0 0 !\n"
    " ELEMENT A FCC_A1 10 0 0 !\n"
    " ELEMENT B FCC_A1 20 0 0 !\n"
    " ELEMENT D BCC_A2 30 0 0 !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " PHASE FCC_A1 % 2 1 1 !\n"
    " CONSTITUENT FCC_A1 :A,B : VA : !\n"
    " PHASE DPH % 2 1 1 !\n"
    " CONSTITUENT DPH :D : VA : !\n"
    " PARAMETER L(FCC_A1,A,B:VA;0) 298.15 -8000; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&A,A:VA;0) 298.15 -150000; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&A,B:VA;0) 298.15 -160000; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&B,A:VA;0) 298.15 -170000; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&B,B:VA;0) 298.15 -140000; 6000 N !\n";

class HostKineticValues : public HostSession {};

TEST_F(HostKineticValues, DiffusivityThatCannotBeEvaluatedFails) {
  const std::string tdb = (folder_ / "abd.tdb").string();
  std::ofstream(tdb) << kTdb;
  read_system(tdb, "A B D VA");
  if (HasFatalFailure()) return;
  double t = 1200.0, p = 101325.0, n = 1.0, xa = 0.3, xd = 1e-3;
  ASSERT_EQ(::cfscnd("T", &t, 1) + ::cfscnd("P", &p, 1) + ::cfscnd("N", &n, 1) +
                ::cfscnd("X(A)", &xa, 4) + ::cfscnd("X(D)", &xd, 4),
            0)
      << message();
  ASSERT_EQ(::cfce(), 0) << message();
  const std::string good = "DC(FCC_A1,A,A,B)";
  double v = 0.0;
  ASSERT_EQ(::cfgetv(good.data(), &v, text_len(good)), 0) << message();
  EXPECT_GT(v, 0.0);
  // D is no element of FCC_A1: it cannot be the dependent one there.
  const std::string bad = "DC(FCC_A1,A,A,D)";
  v = 0.0;
  EXPECT_NE(::cfgetv(bad.data(), &v, text_len(bad)), 0) << v;
  EXPECT_NE(fel1.code, 0);
  reserr();
  // DPH has no mobility data: its tracer diffusivity is no value either.
  for (const std::string none : {"DT(DPH,D)", "LOGDT(DPH,D)"}) {
    SCOPED_TRACE(none);
    EXPECT_NE(::cfgetv(none.data(), &v, text_len(none)), 0) << v;
    EXPECT_NE(fel1.code, 0);
    reserr();
  }
  const std::string traced = "DT(FCC_A1,A)";
  EXPECT_EQ(::cfgetv(traced.data(), &v, text_len(traced)), 0) << message();
  EXPECT_GT(v, 0.0);
}

}  // namespace
}  // namespace vn::testing
