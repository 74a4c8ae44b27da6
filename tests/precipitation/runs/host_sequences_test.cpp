// Sequences of host calls whose later runs must not depend on what came
// before: an isothermal run after a TTT run in the same process, a set-up
// after a larger system or a failed database call, and setters that refuse
// what no run can use before anything runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "precipitation/runs/binary_run_fixture.hpp"

namespace vn::testing {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class HostSequence : public BinaryRun {
 protected:
  static constexpr double kEnd = 2e4;
  static constexpr double kTttEnd = 2e3;

  // The pending module error's code, cleared for the next call.
  static std::int64_t take_error() {
    std::string buffer(80, ' ');
    std::int64_t code = 0;
    ::ftcerr(buffer.data(), &code, len(buffer));
    ::ftrerr();
    return code;
  }
  // The temperature of every stored record and the class's number density
  // at every record where it has a value.
  struct Records {
    std::vector<double> temperatures;
    std::vector<double> densities;
  };
  static Records records() {
    Records out;
    std::int64_t n = 0;
    ::ftgnorts(&n);
    out.temperatures.assign(10'000, 0.0);
    EXPECT_EQ(::ftrtmp(out.temperatures.data(), &n), 0) << module_message();
    out.temperatures.resize(static_cast<std::size_t>(std::max<std::int64_t>(n, 0)));
    const std::string beta = "BETA";
    std::int64_t bulk = 0;
    std::int64_t count = 0;
    ::ftgnts2(beta.data(), &bulk, &count, len(beta));
    out.densities.assign(10'000, 0.0);
    EXPECT_EQ(::ftrndp(beta.data(), &bulk, out.densities.data(), nullptr, len(beta)), 0) << module_message();
    out.densities.resize(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
    return out;
  }
  // The Zener set-up, run to its end.
  Records isothermal_run() {
    zener_set_up(kEnd);
    if (HasFatalFailure()) return {};
    EXPECT_EQ(::ftssim(), 0) << module_message();
    return records();
  }
};

// A TTT run leaves nothing that a fresh set-up then runs with: the next
// isothermal run goes at the temperature set, with the records of the same
// run done before the TTT run.
TEST_F(HostSequence, IsothermalRunAfterATttRunIsThatOfAFreshSetUp) {
  const Records clean = isothermal_run();
  if (HasFatalFailure()) return;
  ASSERT_FALSE(clean.temperatures.empty());
  ASSERT_FALSE(clean.densities.empty());

  // One TTT temperature, whose target is never reached: the point ends
  // without saving its records.
  zener_set_up(kTttEnd);
  if (HasFatalFailure()) return;
  double t1 = 800.0, t2 = 800.0, step = 100.0, target = 200.0;
  std::int64_t percent = 2;
  ASSERT_EQ(::ftsttt(nullptr, nullptr, &t1, &t2, &step, &target, &percent), 0) << module_message();
  ASSERT_EQ(::ftssim(), 0) << module_message();

  const Records after = isothermal_run();
  if (HasFatalFailure()) return;
  ASSERT_EQ(after.temperatures.size(), clean.temperatures.size());
  for (const double t : after.temperatures) EXPECT_EQ(t, kT);
  ASSERT_EQ(after.densities.size(), clean.densities.size());
  for (std::size_t i = 0; i < clean.densities.size(); ++i)
    EXPECT_NEAR(after.densities[i], clean.densities[i], 1e-9 * clean.densities[i]) << i;
}

// Compositions that are no alloy are refused where they are given, with
// nothing stored; and a run whose alloy equilibrium fails all the same (a
// composition written past the setter) returns the error that ended it.
TEST_F(HostSequence, CompositionsThatAreNoAlloyAndARunWhoseAlloyEquilibriumFails) {
  zener_set_up(kEnd);
  if (HasFatalFailure()) return;
  const std::string elements = "A B";
  std::int64_t two = 2;
  const PrecipitationConditionView c = condition_of(root(), pw());
  const double stored_b = c[nth(pcond::kAlloyComposition, 2)];
  const std::vector<std::vector<double>> bad = {
      {1.002, -0.002}, {-0.5, 1.5}, {kNaN, 0.5}, {0.5, kNaN}, {0.5, 0.4}, {0.7, 0.4}, {1.0, 1.0}};
  for (const std::vector<double>& x : bad) {
    SCOPED_TRACE(std::to_string(x[0]) + " " + std::to_string(x[1]));
    std::vector<double> v = x;
    EXPECT_EQ(::ftscom(elements.data(), v.data(), &two, len(elements)), 13);
    EXPECT_EQ(take_error(), 13);
    EXPECT_EQ(::ftscow(elements.data(), v.data(), &two, len(elements)), 13);
    EXPECT_EQ(take_error(), 13);
    EXPECT_EQ(double(c[nth(pcond::kAlloyComposition, 2)]), stored_b);
  }
  // A sum within rounding is an alloy.
  std::vector<double> rounded = {1.0 - kX0 + 1e-12, kX0};
  EXPECT_EQ(::ftscom(elements.data(), rounded.data(), &two, len(elements)), 0) << module_message();

  c[nth(pcond::kAlloyComposition, 1)] = -0.5;
  c[nth(pcond::kAlloyComposition, 2)] = 1.5;
  EXPECT_NE(::ftssim(), 0);
  std::string message(80, ' ');
  std::int64_t code = 0;
  EXPECT_NE(::ftcerr(message.data(), &code, len(message)), 0);
  EXPECT_NE(code, 0);
  EXPECT_FALSE(trim_blanks(message.substr(0, message.find('\0'))).empty());
  ::ftrerr();
}

// Values that no run can use, each refused with 13 at the setter that is
// given it, nothing stored: the set-up then runs as it was set.
TEST_F(HostSequence, ValuesNoRunCanUseAreRefusedAtTheirSetters) {
  zener_set_up(kEnd);
  if (HasFatalFailure()) return;
  const std::string beta = "BETA";
  std::int64_t bulk = 0;
  const auto n = len(beta);
  const PrecipitationConditionView c = condition_of(root(), pw());
  const ClassView k(pw(), RootView(pw(), root())[proot::kFirstClass]);
  const std::vector<i64> condition_before(pw().data() + c.address(), pw().data() + c.address() + 600);
  const std::vector<i64> class_before(pw().data() + k.address(), pw().data() + k.address() + 400);
  struct Case {
    const char* what;
    std::function<std::int64_t()> call;
  };
  double nan = kNaN, negative = -1.0, huge = 1e300;
  std::int64_t key = 3;
  const std::vector<Case> cases = {
      {"ftsnup NaN", [&] { return ::ftsnup(&key, &nan); }},
      {"ftnsit NaN", [&] { std::int64_t site = 1; return ::ftnsit(beta.data(), &site, &nan, n); }},
      {"ftnsit negative", [&] { std::int64_t site = 1; return ::ftnsit(beta.data(), &site, &negative, n); }},
      {"ftsfse NaN", [&] { return ::ftsfse(&nan, beta.data(), &bulk, n); }},
      {"ftsifra NaN", [&] { return ::ftsifra(&nan, beta.data(), &bulk, n); }},
      {"ftstem 1e300", [&] { return ::ftstem(&huge); }},
  };
  for (const Case& one : cases) {
    EXPECT_EQ(one.call(), 13) << one.what;
    EXPECT_EQ(take_error(), 13) << one.what;
  }
  EXPECT_EQ(std::vector<i64>(pw().data() + c.address(), pw().data() + c.address() + 600), condition_before);
  EXPECT_EQ(std::vector<i64>(pw().data() + k.address(), pw().data() + k.address() + 400), class_before);
  EXPECT_EQ(::ftssim(), 0) << module_message();
  EXPECT_EQ(tkguipipe.time.load(), kEnd);
}

// The end state is among the results: with one record a decade kept, the
// newest stored record of a finished run is at its end time, with the
// size classes the run ended with; a stopped run's newest record is where
// it stopped.
TEST_F(HostSequence, TheEndStateIsTheNewestStoredRecord) {
  zener_set_up(kEnd);
  if (HasFatalFailure()) return;
  condition_of(root(), pw())[pcond::kSaveDensity] = 1.01;
  ASSERT_EQ(::ftssim(), 0) << module_message();
  const i64 newest = condition_of(root(), pw())[pcond::kNewestState];
  const double end_time = TimeView(pw(), StateView(pw(), newest)[pstate::kTimeRecord])[ptime::kTime];
  std::vector<double> radii;
  for (const i64 y : chain<SizeClass>(pw(), StateView(pw(), newest)[pstate::kFirstSizeClass]))
    if (double(SizeClassView(pw(), y)[psize::kParticles]) >= 0.0) radii.push_back(SizeClassView(pw(), y)[psize::kRadius]);
  ASSERT_EQ(end_time, kEnd);
  ASSERT_FALSE(radii.empty());

  const std::vector<StoredRecord> stored = stored_records();
  ASSERT_GE(stored.size(), 2u);
  EXPECT_EQ(stored.back().time, kEnd);
  ASSERT_EQ(stored.back().size_classes.size(), radii.size());
  for (std::size_t i = 0; i < radii.size(); ++i) EXPECT_EQ(stored.back().size_classes[i].radius, radii[i]) << i;
  // The getters read the same: the last time of ftrtim, and the records
  // thinned to about one a decade.
  std::int64_t n = 0;
  ::ftgnorts(&n);
  std::vector<double> times(10'000, 0.0);
  ASSERT_EQ(::ftrtim(times.data(), &n), 0) << module_message();
  ASSERT_GT(n, 0);
  EXPECT_EQ(times[static_cast<std::size_t>(n - 1)], kEnd);
  EXPECT_LT(n, 20);
}

// The database of the set-up with a third element C in its FCC_A1.
constexpr const char* kAbcDatabase =
    " TYPE_DEFINITION % SEQ * !\n"
    " ELEMENT VA VACUUM 0 0 0 !\n"
    " ELEMENT A FCC_A1 10 0 0 !\n"
    " ELEMENT B FCC_A1 20 0 0 !\n"
    " ELEMENT C FCC_A1 30 0 0 !\n"
    " PHASE FCC_A1 % 1 1 !\n"
    " CONSTITUENT FCC_A1 :A,B,C : !\n"
    " PARAMETER G(FCC_A1,A;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(FCC_A1,B;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(FCC_A1,C;0) 298.15 0; 6000 N !\n"
    " PHASE BETA % 1 1 !\n"
    " CONSTITUENT BETA :B : !\n"
    " PARAMETER G(BETA,B;0) 298.15 -29600; 6000 N !\n"
    " ENDOFFILE !\n";

// ftspd defines the system it names, whatever a call before it defined,
// and a call that fails says so itself: after a system of three elements,
// after a database that does not exist and after an element list longer
// than its count, a correct set-up runs to its end.
TEST_F(HostSequence, EachDatabaseCallDefinesItsOwnSystemAndReportsItsOwnFailure) {
  const std::filesystem::path tdb = folder_ / "abcprec.tdb";
  std::ofstream(tdb) << kAbcDatabase;
  std::ofstream(folder_ / "data" / "vn_initd.tdb", std::ios::app) << "ABCPREC " + tdb.string() + " A-B-C !\n";
  forget_databases();
  const Records clean = isothermal_run();
  if (HasFatalFailure()) return;
  ASSERT_FALSE(clean.densities.empty());

  for (int call = 0; call < 3; ++call) {
    SCOPED_TRACE("call " + std::to_string(call));
    ASSERT_EQ(::ftinit(), 0);
    std::int64_t three = 3, two = 2;
    if (call == 0) {
      const std::string db = "ABCPREC", elements = "A B C";
      EXPECT_EQ(::ftspd(db.data(), elements.data(), &three, len(db), len(elements)), 0) << module_message();
    } else if (call == 1) {
      const std::string db = "NOSUCHDB", elements = "A B";
      EXPECT_NE(::ftspd(db.data(), elements.data(), &two, len(db), len(elements)), 0);
      EXPECT_NE(take_error(), 0);
      EXPECT_FALSE(error_pending());
    } else {
      zener_set_up(kEnd);
      if (HasFatalFailure()) return;
      const std::string elements = "A B C";
      EXPECT_NE(::ftsele(elements.data(), &two, len(elements)), 0);
      EXPECT_NE(take_error(), 0);
      EXPECT_FALSE(error_pending());
    }
    const Records after = isothermal_run();
    if (HasFatalFailure()) return;
    ASSERT_EQ(after.densities.size(), clean.densities.size());
    EXPECT_NEAR(after.densities.back(), clean.densities.back(), 1e-9 * clean.densities.back());
  }
}

}  // namespace
}  // namespace vn::testing
