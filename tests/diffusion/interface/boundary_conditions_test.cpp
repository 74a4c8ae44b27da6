// Per-element conditions of an outer boundary and their removal, seen
// through the condition texts and values echoed at debug level 1 and the
// command lines sent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diffusion/boundary_fixture.hpp"
#include "diffusion/data/rova3_lines.hpp"
#include "support/expressions.hpp"

namespace vn::testing {
namespace {

class BoundaryConditions : public BoundaryFixture {
 protected:
  // A type-6 record: A closed, B nothing, C an activity from a function of
  // time (0.3 + 0.01 TIME from time 0 on), one entry without element.
  void SetUp() override {
    BoundaryFixture::SetUp();
    lrg_ = region();
    lap_ = phase_record(lrg_, "FCC_A1", phrec::kMatrix, {0.4, 0.6, 0.1, 0.9});
    r_ = take(condrec::kWords);
    iw()[r_ + condrec::kType] = 6;
    iw()[r_ + condrec::kCount] = 4;
    elements_ = take(5);
    lc1_ = take(5);
    lc2_ = take(5);
    lc3_ = take(5);
    const std::vector<i64> els = {el("A"), el("B"), el("C"), kMissingInt};
    const std::vector<double> kinds = {1.0, 0.0, 2.0, 1.0};
    for (i64 k = 1; k <= 4; ++k) {
      iw()[elements_ + k] = els[static_cast<std::size_t>(k - 1)];
      storr1(iw()[lc3_ + k], kinds[static_cast<std::size_t>(k - 1)]);
    }
    const i64 range = take(rangerec::kWords);
    iw()[range + rangerec::kKind] = 1;
    storr1(iw()[range + rangerec::kLow], 0.0);
    storr1(iw()[range + rangerec::kHigh], rangerec::kNoLimit);
    std::vector<std::string> names = {"T", "P", "TIME"};
    std::vector<i64> addresses(names.size(), 0);
    i64 pos = 1, used = 0;
    putfun("0.3+0.01*TIME;", pos, 3, names, addresses, iw()[range + rangerec::kTree], used, iw());
    ASSERT_EQ(code(), 0) << message();
    iw()[lc2_ + 3] = range;
    // An equilibrium of its own to take the conditions.
    qequic_runs_lines() = true;
    ASSERT_TRUE(run_rova3_line("CREATE_NEW_EQUILIBRIUM 1001 1;!", p3(), ws2(), w)) << message();
    qseleq(1001, p3());
    qequic_runs_lines() = false;
    qequic_lines().clear();
    ASSERT_EQ(code(), 0) << message();
    vokdbg.level = 1;
    fresh();
  }
  using Entry = void (*)(i64, i64, i64, i64, i64, i64, i64, i64, std::string&, std::span<const double>,
                         Ws, Ws, Ws, Ws);
  void call(Entry entry) {
    entry(lrg_, lap_, r_, lc1_, lc2_, lc3_, elements_, 2, line_, tpa_, iw(), p3(), ws2(), w);
  }
  i64 lrg_ = 0, lap_ = 0, r_ = 0, elements_ = 0, lc1_ = 0, lc2_ = 0, lc3_ = 0;
  std::string line_ = std::string(512, ' ');
  std::vector<double> tpa_ = {1000.0, 1e5, 20.0};
};

TEST_F(BoundaryConditions, ClosedSystemAndActivityConditions) {
  call(dsetbc);
  ASSERT_EQ(code(), 0) << message();
  // Mole fractions of the stored point: x(A) = 0.4/1.1, the activity 0.5.
  const std::string out = fresh();
  EXPECT_NE(out.find("X(FCC_A1,A)"), std::string::npos) << out;
  EXPECT_NE(out.find(" X(FCC_A1,A) 0.36363636363636"), std::string::npos) << out;
  EXPECT_NE(out.find(" ACR(C) 0.5000000000000"), std::string::npos) << out;
  EXPECT_EQ(out.find("(FCC_A1,B)"), std::string::npos) << out;
  EXPECT_TRUE(qequic_lines().empty());
  call(drstbc);
  EXPECT_EQ(qequic_lines(), (std::vector<std::string>{"SET_CONDITION X(FCC_A1,A)=NONE;!",
                                                      "SET_CONDITION ACR(C)=NONE;!"}));
  // A function without a range at the time: its error returns.
  storr1(iw()[iw()[lc2_ + 3] + rangerec::kLow], 100.0);
  call(dsetbc);
  EXPECT_EQ(message(), "NO TIME RECORD");
  reserr();
}

TEST_F(BoundaryConditions, AmountsInSecondMatrixMode) {
  std::string sum(60, '#');
  dptsso(sum, iw(), p3(), w);
  EXPECT_EQ(std::string(trim_blanks(sum)), "N(A)+N(B)=");
  std::string text = fixed_width("X ", 20);
  i64 pos = 3;
  dtnwrt(el("B"), text, pos, iw(), p3(), w);
  EXPECT_EQ(std::string(trim_blanks(text)), "X N(B)");
  EXPECT_EQ(pos, 7);
  // Without a current time step the amounts cannot be had.
  call(dsttbc);
  EXPECT_EQ(message(), " NO TIMESTEP");
  reserr();
  call(drttbc);
  EXPECT_EQ(qequic_lines(),
            (std::vector<std::string>{"SET_CONDITION N(A)=NONE;!", "SET_CONDITION ACR(C)=NONE;!",
                                      "SET_CONDITION N(A)+N(B)=NONE;!"}));
  // Nothing but kind 0: only the amount sum is taken back.
  qequic_lines().clear();
  for (i64 k = 1; k <= 4; ++k) storr1(iw()[lc3_ + k], 0.0);
  call(drttbc);
  call(drstbc);
  call(dsetbc);
  EXPECT_EQ(qequic_lines(), (std::vector<std::string>{"SET_CONDITION N(A)+N(B)=NONE;!"}));
  EXPECT_EQ(code(), 0);
}

}  // namespace
}  // namespace vn::testing
