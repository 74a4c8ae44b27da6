// The settings accessors that the host setters and hosts use on a set-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "precipitation/core/setup_fixture.hpp"
#include "precipitation/precipitation.hpp"

namespace vn::testing {
namespace {

using HostSettingsAccessors = PrecipitationSetup;

TEST_F(HostSettingsAccessors, StepBoundsAndTheirMark) {
  allocate({1}, 2);
  struct Case {
    i64 key;
    double upper;
    double lower;
  };
  // Key 1 puts the value 7.0 in the fine bound, checked against upper, and key 2 puts it in the
  // coarse bound, checked against lower. With key 3 both bounds are 0 afterwards.
  const Case cases[] = {{1, 7.0, 0.0}, {2, 0.0, 7.0}, {3, 0.0, 0.0}};
  for (const Case& c : cases) {
    dtcontrol.accuracy_bound_coarse = 0.0;
    dtcontrol.accuracy_bound_fine = 0.0;
    // A nonzero mark before each call shows that setac itself clears it, also for key 3, where no
    // bound receives the value.
    cond()[pcond::kAccuracy] = 9;
    setac(root, c.key, 7.0, w);
    EXPECT_EQ(dtcontrol.accuracy_bound_fine, c.upper) << c.key;
    EXPECT_EQ(dtcontrol.accuracy_bound_coarse, c.lower) << c.key;
    EXPECT_EQ(cond()[pcond::kAccuracy], 0) << c.key;
  }
}

TEST_F(HostSettingsAccessors, NucleationModelsByNameInChainOrder) {
  allocate({1, 1, 1}, 2);
  for (i64 k = 1; k <= 3; ++k) {
    PrecipitateView(w, precipitate(k))[pprec::kPhase] = 10 + k;
    // All flags start at 2, so the 1 and the 0 expected below must have been written by snucmod.
    PrecipitateView(w, precipitate(k))[pprec::kNucleationFlag] = 2;
  }
  const i64 phases[] = {11, 12, 13};
  // Names match in either letter case, and text after the word does no harm: "none  model" still
  // gives flag 0.
  const std::string names[] = {"standard", "none  model", "CLASSICAL"};
  snucmod(root, phases, 3, names, w);
  EXPECT_EQ(PrecipitateView(w, precipitate(1))[pprec::kNucleationFlag], 1);
  EXPECT_EQ(PrecipitateView(w, precipitate(2))[pprec::kNucleationFlag], 0);
  EXPECT_EQ(PrecipitateView(w, precipitate(3))[pprec::kNucleationFlag], 2);
  // A phase missing from the chain ends the search without a change.
  const i64 missing[] = {99, 11};
  const std::string none[] = {"NONE", "NONE"};
  // If the search went on past the missing phase 99, phase 11 would be set to NONE and its flag
  // would drop from 1 to 0.
  snucmod(root, missing, 2, none, w);
  EXPECT_EQ(PrecipitateView(w, precipitate(1))[pprec::kNucleationFlag], 1);
}

TEST_F(HostSettingsAccessors, MatrixPhaseAndElementLists) {
  allocate({1}, 3);
  // Both second-matrix fields are nonzero beforehand, so the zeros below show that choosing a
  // single matrix phase clears them.
  cond()[pcond::kSecondMatrixPhase] = 4;
  cond()[pcond::kSecondMatrixSet] = 2;
  smpind_singl_mat(root, 7, 1, w);
  EXPECT_EQ(start()[ptime::kMatrixPhase], 7);
  EXPECT_EQ(cond()[pcond::kSecondMatrixPhase], 0);
  EXPECT_EQ(cond()[pcond::kSecondMatrixSet], 0);

  const i64 in[] = {5, 6, 8};
  selind(root, in, w);
  i64 out[3] = {};
  gelind(root, out, w);
  EXPECT_EQ(std::vector<i64>(out, out + 3), std::vector<i64>(in, in + 3));
  // The count starts at -1, so the 0 expected with no element marked has to be written by gizve.
  i64 n = -1;
  i64 zv[3] = {};
  gizve(root, n, zv, w);
  EXPECT_EQ(n, 0);
  // Marking the second element makes gizve return 6, the index selind stored for it, and not its
  // position 2 in the chain.
  PrecipitationElementView(w, element(2))[pelem::kZeroVolume] = 1;
  gizve(root, n, zv, w);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(zv[0], 6);
}

// The result is two characters long whatever the input: longer symbols are cut, shorter ones
// padded with blanks.
TEST(LowerCaseSymbol, FirstTwoCharactersInLowerCase) {
  EXPECT_EQ(getlcase("Fe      "), "fe");
  EXPECT_EQ(getlcase("C"), "c ");
  EXPECT_EQ(getlcase("NI"), "ni");
  EXPECT_EQ(getlcase(""), "  ");
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

TEST_F(HostSettingsAccessors, SettingsCarriedIntoAReloadedWorkspace) {
  allocate({2}, 2);
  // The loaded state is the start state.
  cond()[pcond::kNewestState] = root_view()[proot::kFirstStartState];
  // The host's settings live in a copy; the reloaded workspace has others.
  std::vector<i64> copy = words_;
  // The copy is taken word for word, so addresses such as root and k are valid in both workspaces,
  // while writes through old leave w as it was.
  const Ws old(copy.data(), kPrecipitationWords);
  const i64 k = class_record(1);
  const ClassView ko(old, k);
  const std::string expression = "0.3+0*T";
  ko[pclass::kEnergyOption] = 4;
  // The text is packed into words, so its length, here 7, is kept beside it; the check below reads
  // back the same 7 characters.
  ko[pclass::kEnergyTextLength] = static_cast<i64>(expression.size());
  storc(static_cast<i64>(expression.size()), ko.words_from(pclass::kEnergyText), expression);
  ko[pclass::kAspectFixed] = 1;
  ko[pclass::kAspectRatio] = 3.5;
  ko[pclass::kUserVolume] = 1;
  StateView(old, ko[pclass::kStartState])[pstate::kMolarVolume] = 8.5e-6;
  const ClassView k2(old, class_record(2));
  k2[pclass::kEnergyOption] = 2;
  k2[pclass::kGivenEnergy] = 0.15;
  condition_of(root, old)[pcond::kNumerical18] = 0.07;
  TimeView(old, RootView(old, root)[proot::kStartTime])[ptime::kElasticC44] = 8e10;
  const RecordView<TemperatureTable> table(old, RootView(old, root)[proot::kTemperatureTable]);
  table[ptemp::kCount] = 2;
  table[ptemp::temperature(2)] = 900.0;
  table[ptemp::time(2)] = 60.0;

  // From here on only w is read, so each value that differs from the set-up's own was carried over
  // by stusrup.
  stusrup(old, w);
  ASSERT_EQ(fel1.code, 0) << trim_blanks(fel2.message);
  const ClassView kn(w, k);
  EXPECT_EQ(kn[pclass::kEnergyOption], 4);
  EXPECT_EQ(loadc(7, kn.words_from(pclass::kEnergyText)), expression);
  double sigma = 0.0;
  // Only the option, text and length were set in the copy. A usable function in w therefore means
  // the expression was made ready there as well: at 700 it gives 0.3 + 0*700 = 0.3.
  tkgsef(kn[pclass::kEnergyFunction], sigma, 1e-9, 700.0, w);
  EXPECT_NEAR(sigma, 0.3, 1e-14);
  EXPECT_EQ(kn[pclass::kAspectRatio], 3.5);
  EXPECT_EQ(ClassView(w, class_record(2))[pclass::kGivenEnergy], 0.15);
  // The molar volume and the elastic constant are looked up through the newest state and its time
  // record, since that is the state a reloaded workspace goes on from. Here it is also the start
  // state, and it must belong to class k.
  const i64 newest = cond()[pcond::kNewestState];
  ASSERT_EQ(StateView(w, newest)[pstate::kClass], k);
  EXPECT_EQ(StateView(w, newest)[pstate::kMolarVolume], 8.5e-6);
  EXPECT_EQ(cond()[pcond::kNumerical18], 0.07);
  EXPECT_EQ(TimeView(w, StateView(w, newest)[pstate::kTimeRecord])[ptime::kElasticC44], 8e10);
  const RecordView<TemperatureTable> now(w, RootView(w, root)[proot::kTemperatureTable]);
  EXPECT_EQ(now[ptemp::kCount], 2);
  EXPECT_EQ(now[ptemp::temperature(2)], 900.0);
  EXPECT_EQ(now[ptemp::time(2)], 60.0);
}

}  // namespace
}  // namespace vn::testing
