// Streams: named feeds of phase constituents and the stream invariant.
#include <string>

#include "api/interface_fixture.hpp"

namespace vn::testing {
namespace {

using InterfaceStreams = InterfaceTest;

TEST_F(InterfaceStreams, FiveSlotsAndAFreedSlotIsTakenAgain) {
  kzdstm("", rez(), rova3());
  for (const char* name : {"S1", "S2", "S3", "S4", "S5"}) {
    kzcstm(name, 300.0, 1e5, rez(), rova3());
    ASSERT_EQ(code(), 0) << name;
  }
  kzcstm("S6", 300.0, 1e5, rez(), rova3());
  EXPECT_EQ(code(), 1072);
  EXPECT_EQ(routine(), "KZCSTM");
  EXPECT_EQ(message(), "TOO MANY STREAMS");
  EXPECT_FALSE(written());
  reserr();
  kzcstm("S1", 300.0, 1e5, rez(), rova3());
  EXPECT_EQ(code(), 1071);
  EXPECT_EQ(message(), "STREAM ALREADY ENTERED");
  reserr();

  kzdstm("S2", rez(), rova3());
  kzcstm("S6", 400.0, 2e5, rez(), rova3());
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(kzs1().name[1], fixed_width("S6", 24));
  EXPECT_EQ(kzs1().temperature[1], 400.0);
  EXPECT_EQ(kzs1().pressure[1], 2e5);
  // Only the slots before the first free one are compared.
  kzdstm("S3", rez(), rova3());
  kzcstm("S4", 500.0, 1e5, rez(), rova3());
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(kzs1().name[2], fixed_width("S4", 24));

  kzdstm("NOSUCH", rez(), rova3());
  EXPECT_EQ(code(), 1070);
  EXPECT_EQ(routine(), "KZDSTM");
  EXPECT_EQ(message(), "NO SUCH STREAM");
  reserr();
}

TEST_F(InterfaceStreams, InvariantIsClearedOnlyWithAllStreams) {
  kzssic("hd", -1000.0, rez(), rova3());
  EXPECT_EQ(kzsa().variable, fixed_width("HD", 10));
  EXPECT_EQ(kzsa().value, -1000.0);
  kzcstm("FEED", 300.0, 1e5, rez(), rova3());
  kzdstm("FEED", rez(), rova3());
  EXPECT_EQ(kzsa().variable, fixed_width("HD", 10));
  EXPECT_EQ(kzsa().value, -1000.0);
  kzdstm("", rez(), rova3());
  EXPECT_EQ(lens(kzsa().variable), 0);
  EXPECT_EQ(kzsa().value, 0.0);
}

TEST_F(InterfaceStreams, AmountsOfLiquidAndOtherPhases) {
  read_system("CUNI", {"CU", "NI"});
  i64 liquid = 0;
  i64 fcc = 0;
  kzgpi(liquid, "LIQUID", rez(), rova3());
  kzgpi(fcc, "FCC_A1", rez(), rova3());
  kzcstm("FEED", 1500.0, 1e5, rez(), rova3());
  kzssc("FEED", liquid, 1, 0.5, 0, rez(), rova3());
  kzssc("FEED", liquid, 2, 0.25, 0, rez(), rova3());
  kzssc("FEED", liquid, 1, 0.75, 1, rez(), rova3());
  kzssc("FEED", fcc, 1, 2.0, 1, rez(), rova3());
  kzssc("FEED", fcc, 2, 3.0, 1, rez(), rova3());
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(kzs3().code[0][0], -liquid);
  EXPECT_EQ(kzs2().liquid[0][0], 1);
  EXPECT_EQ(kzs4().liquid[0][0], 0.75);
  EXPECT_EQ(kzs2().liquid[0][1], 2);
  EXPECT_EQ(kzs4().liquid[0][1], 0.25);
  EXPECT_EQ(kzs3().code[0][1], fcc);
  EXPECT_EQ(kzs3().constituent[0][1], 2);
  EXPECT_EQ(kzs4().phase[0][1], 3.0);
  EXPECT_EQ(kzs3().kind[0], 1);

  kzssc("NOSUCH", fcc, 1, 1.0, 0, rez(), rova3());
  EXPECT_EQ(code(), 1073);
  reserr();
  kzssc("FEED", 99, 1, 1.0, 0, rez(), rova3());
  EXPECT_EQ(code(), 1074);
  EXPECT_EQ(routine(), "KZSSC");
  EXPECT_EQ(message(), "NO SUCH PHASE");
  EXPECT_FALSE(written());
  reserr();
}

// A database whose gas phase has one constituent of each of 11 elements.
class InterfaceGasStreams : public InterfaceTest {
 protected:
  std::string directory_text() const override {
    std::ofstream(folder_ / "gas.tdb")
        << " ELEMENT /- ELECTRON_GAS 0.0 0.0 0.0 !\n ELEMENT VA VACUUM 0.0 0.0 0.0 !\n"
           " ELEMENT H GAS 1.008 0.0 0.0 !\n ELEMENT O GAS 15.999 0.0 0.0 !\n"
           " TYPE_DEFINITION % SEQ * !\n PHASE GAS:G % 1 1.0 !\n CONSTITUENT GAS:G :H,O: !\n";
    return "GAS " + (folder_ / "gas.tdb").string() + " Gas !\n";
  }
};

TEST_F(InterfaceGasStreams, GasListHoldsOneHundredConstituents) {
  read_system("GAS", {"H", "O"});
  i64 gas = 0;
  kzgpi(gas, "GAS", rez(), rova3());
  ASSERT_GT(gas, 0);
  kzcstm("AIR", 300.0, 1e5, rez(), rova3());
  for (i64 c = 1; c <= 100; ++c) kzssc("AIR", gas, c, 0.01 * static_cast<double>(c), 0, rez(), rova3());
  ASSERT_EQ(code(), 0) << message();
  kzssc("AIR", gas, 7, 9.0, 0, rez(), rova3());
  EXPECT_EQ(kzs2().gas[0][6], 7);
  EXPECT_EQ(kzs4().gas[0][6], 9.0);
  EXPECT_EQ(kzs3().code[0][0], kGasPhaseCode);
  kzssc("AIR", gas, 101, 1.0, 0, rez(), rova3());
  EXPECT_EQ(code(), 1076);
  EXPECT_EQ(message(), "TOO MANY CONSTITUENTS IN GAS PHASE");
  EXPECT_FALSE(written());
}

}  // namespace
}  // namespace vn::testing
