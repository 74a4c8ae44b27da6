// A system read from TDB text through the database module, with a ROVA-3
// workspace set up on it as after reading a system, and helpers to set
// conditions, phase statuses and constitutions and to run the steps of one
// Newton iteration by hand.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/get_data_fixture.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/stepmap.hpp"
#include "zuvo/console/console.hpp"

namespace vn::testing {

// Lens: A-B with LIQUID and SOLID, both (A,B) without excess terms;
// G(SOLID,A) = G(SOLID,B) = 0, G(LIQUID,A) = 10000 - 10T, G(LIQUID,B) =
// 14000 - 10T.
inline constexpr const char* kLensTdb =
    " TYPE_DEFINITION % SEQ * !\n"
    " ELEMENT VA VACUUM 0 0 0 !\n"
    " ELEMENT A SOLID 10 0 0 !\n"
    " ELEMENT B SOLID 20 0 0 !\n"
    " PHASE LIQUID % 1 1 !\n"
    " CONSTITUENT LIQUID :A,B : !\n"
    " PHASE SOLID % 1 1 !\n"
    " CONSTITUENT SOLID :A,B : !\n"
    " PARAMETER G(LIQUID,A;0) 298.15 10000-10*T; 6000 N !\n"
    " PARAMETER G(LIQUID,B;0) 298.15 14000-10*T; 6000 N !\n"
    " PARAMETER G(SOLID,A;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(SOLID,B;0) 298.15 0; 6000 N !\n";

// Phases of A-B-VA for single-phase checks: ALPHA (A,B) regular; AB (A)(B)
// a compound; TWO (A,B)1(B,VA)2 with interactions and T and P terms; WET
// (A,B,VA)1(B)1 with its vacancy in the first sublattice; DRY (A,B)1(B)1.
inline constexpr const char* kPhasesTdb =
    " TYPE_DEFINITION % SEQ * !\n"
    " ELEMENT VA VACUUM 0 0 0 !\n"
    " ELEMENT A SOLID 10 0 0 !\n"
    " ELEMENT B SOLID 20 0 0 !\n"
    " PHASE ALPHA % 1 1 !\n"
    " CONSTITUENT ALPHA :A,B : !\n"
    " PARAMETER G(ALPHA,A;0) 298.15 1000; 6000 N !\n"
    " PARAMETER G(ALPHA,B;0) 298.15 -500; 6000 N !\n"
    " PARAMETER L(ALPHA,A,B;0) 298.15 6000; 6000 N !\n"
    " PHASE AB % 2 1 1 !\n"
    " CONSTITUENT AB :A : B : !\n"
    " PARAMETER G(AB,A:B;0) 298.15 -20000; 6000 N !\n"
    " PHASE TWO % 2 1 2 !\n"
    " CONSTITUENT TWO :A,B : B,VA : !\n"
    " PARAMETER G(TWO,A:B;0) 298.15 -3000+T+2E-6*P+1E-9*T*P-1E-13*P**2; 6000 N !\n"
    " PARAMETER G(TWO,A:VA;0) 298.15 2000-3*T*LN(T)+1E-6*P; 6000 N !\n"
    " PARAMETER G(TWO,B:B;0) 298.15 -1000+3E-6*P; 6000 N !\n"
    " PARAMETER G(TWO,B:VA;0) 298.15 500-2*T+1.5E-6*P+2E-9*T*P; 6000 N !\n"
    " PARAMETER L(TWO,A,B:VA;0) 298.15 4000+T; 6000 N !\n"
    " PARAMETER L(TWO,A:B,VA;0) 298.15 -2500+1E-7*P; 6000 N !\n"
    " PARAMETER L(TWO,A,B:B;1) 298.15 1500; 6000 N !\n"
    " PHASE WET % 2 1 1 !\n"
    " CONSTITUENT WET :A,B,VA : B : !\n"
    " PARAMETER G(WET,A:B;0) 298.15 100; 6000 N !\n"
    " PARAMETER G(WET,B:B;0) 298.15 -300; 6000 N !\n"
    " PARAMETER G(WET,VA:B;0) 298.15 800; 6000 N !\n"
    " PARAMETER L(WET,A,B:B;0) 298.15 3000; 6000 N !\n"
    " PHASE DRY % 2 1 1 !\n"
    " CONSTITUENT DRY :A,B : B : !\n"
    " PARAMETER G(DRY,A:B;0) 298.15 100; 6000 N !\n"
    " PARAMETER G(DRY,B:B;0) 298.15 -300; 6000 N !\n"
    " PARAMETER L(DRY,A,B:B;0) 298.15 3000; 6000 N !\n";

class NewtonTest : public GetDataTest {
 protected:
  static constexpr i64 kZuvoWords = 200'000;
  static constexpr double kGas = 8.31451;

  void SetUp() override {
    GetDataTest::SetUp();
    zwords_.assign(kZuvoWords, 0);
    z = Ws(zwords_.data());
    reset_newton_step_memory();
    qkod = QkodBlock{};
    qinvr2b.smallest_eigenvalue = 0.0;
    qinvr2b.level = 1.0;
  }
  void TearDown() override {
    set_is_not_console();
    reset_newton_step_memory();
    qkod = QkodBlock{};
    GetDataTest::TearDown();
  }

  // Reads the TDB text for the elements and sets ROVA-3 up on the system.
  void load(const std::string& tdb, const std::string& elements) {
    const std::string path = file("system.tdb", tdb + " ENDOFFILE !\n");
    retrieve(path, elements);
    ASSERT_EQ(code(), 0) << message();
    qinit(kZuvoWords, z);
    qcinit(z, w);
    qneweq(2, 1, z, w);
    qspini(z, w);
    ASSERT_EQ(code(), 0) << message();
  }

  // A system read and T and P fixed by conditions.
  void load_at(const std::string& tdb, const std::string& elements, double t) {
    load(tdb, elements);
    condition("T", t);
    condition("P", 1e5);
  }
  // Header bit 5: phase matrices forced positive definite.
  void positive_definite(bool on) {
    if (on) {
      setb(5, z.at(r3h::kOptions));
    } else {
      clrb(5, z.at(r3h::kOptions));
    }
  }

  i64 eq() const { return z[r3h::kCurrent]; }
  i64 element(const std::string& name) {
    i64 e = 0;
    gsela(name, e, w);
    EXPECT_EQ(code(), 0) << name;
    return e;
  }
  i64 record(const std::string& phase, i64 set = 1) {
    i64 loc = 0;
    qffind(loc, phase_index(phase), set, z);
    EXPECT_NE(loc, 0) << phase;
    return loc;
  }
  i64 potential(i64 kind, i64 component = 0) {
    i64 loc = 0;
    qpfind(loc, kind, component, z);
    EXPECT_NE(loc, 0);
    return loc;
  }

  // Sets a condition "name=value" (one term, factor 1).
  void condition(const std::string& name, double value) {
    const std::string line = name + " ";
    i64 pos = 1;
    i64 flag = 0;
    i64 code_ = 0;
    i64 idx[4] = {};
    qvfind(line, pos, code_, flag, idx, z, w);
    ASSERT_EQ(code(), 0) << name << ": " << message();
    const double factor = 1.0;
    qscond(1, code_, idx, &factor, value, 0.0, 0, -1, 0, z, w);
    ASSERT_EQ(code(), 0) << name << ": " << message();
  }
  // Status, amount and site fractions (sublattice order, every
  // constituent; none: kept) of a phase's set 1, in the record and in REZ.
  void phase_state(const std::string& name, i64 status, double amount,
                   const std::vector<double>& y) {
    native_qphsts(phase_index(name), 1, status, amount, z, w);
    ASSERT_EQ(code(), 0) << message();
    if (y.empty()) return;
    i64 set = 1;
    gspyf(phase_index(name), set, y.data(), w);
    ASSERT_EQ(code(), 0) << message();
    qtrany(record(name), z, w);
    ASSERT_EQ(code(), 0) << message();
  }
  // What the driver does before iterating: numbering of the unknowns, the
  // fixed flags of T and P, work records, T and P to REZ, end members.
  void prepare() {
    qcomix(z, w);
    qkod.temperature_status = z[potential(1) + ptw::kStatus];
    qkod.pressure_status = z[potential(2) + ptw::kStatus];
    qcwrec(z, w);
    qtpini(eq(), z, w);
    qiniid(z, w);
    ASSERT_EQ(code(), 0) << message();
  }
  // One iteration, the step variant chosen by header bit 9 as the
  // iteration chooses it; the count of unconverged quantities.
  i64 iterate() {
    const bool controlled = testb(9, z.at(r3h::kOptions));
    z[eq() + eqw::kIterations] += 1;
    qphinv(0, 1, z, w);
    EXPECT_EQ(code(), 0) << message();
    i64 flag = 0;
    qeqequ(0, flag, z, w);
    EXPECT_EQ(code(), 0) << message();
    double step = 1.0;
    if (controlled) {
      qdycal1(0, step, z, w);
    } else {
      qdycal(0, step, z, w);
    }
    i64 limiting = 0;
    qdncal(limiting, step, z);
    i64 count = 0;
    i64 apply = 1;
    if (controlled) {
      qnewva1(count, apply, step, z, w);
    } else {
      qnewva(count, apply, step, z, w);
    }
    EXPECT_EQ(code(), 0) << message();
    return count;
  }
  double fraction(i64 loc, i64 k) { return loadr(loc + zpw::kFirstFraction - 1 + k, z); }
  double mu_over_rt(const std::string& element_name) {
    return loadr(potential(7, element(element_name)) + ptw::kValue, z);
  }

  Ws z;

 private:
  std::vector<i64> zwords_;
};

}  // namespace vn::testing
