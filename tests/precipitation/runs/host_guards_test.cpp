// What a host can rely on around a run: a stop asked for from the host's
// event callback ends the run with its records kept, settings that no run
// can use and names that are no phases are refused where they are given,
// a run that fails inside reports its error, call orders that a host may
// get wrong leave an error and a workspace that still runs, and result
// files that are missing or cut short are refused.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "precipitation/runs/binary_run_fixture.hpp"

namespace {

// The simulated time from which the host's event callback asks for a stop;
// negative while no test asks.
std::atomic<double> stop_from{-1.0};

}  // namespace

// The host's event callback: every message of a running simulation comes
// here, and from here the host may ask the run to stop.
extern "C" void fire_event(std::int64_t /*code*/, const char* /*text*/) {
  const double from = stop_from.load();
  if (from < 0.0) return;
  double t = 0.0;
  ::ftgtim(&t);
  if (t >= from) {
    std::int64_t stop = 1;
    ::ftsabor(&stop);
  }
}

namespace vn::testing {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

class HostGuards : public BinaryRun {
 protected:
  void TearDown() override {
    stop_from.store(-1.0);
    BinaryRun::TearDown();
  }
  // The pending module error's code, cleared for the next call.
  static std::int64_t take_error() {
    std::string buffer(80, ' ');
    std::int64_t code = 0;
    ::ftcerr(buffer.data(), &code, len(buffer));
    ::ftrerr();
    return code;
  }
  static std::vector<double> stored_times() {
    std::int64_t n = 0;
    ::ftgnorts(&n);
    std::vector<double> times(10'000, 0.0);
    if (::ftrtim(times.data(), &n) != 0) return {};
    times.resize(static_cast<std::size_t>(n));
    return times;
  }
  // A correct run from a fresh set-up in the same process: it reaches its
  // end time.
  void correct_run() {
    zener_set_up(2e4);
    if (HasFatalFailure()) return;
    ASSERT_EQ(::ftssim(), 0) << module_message();
    EXPECT_DOUBLE_EQ(tkguipipe.time.load(), 2e4);
    const std::vector<double> times = stored_times();
    ASSERT_FALSE(times.empty());
    EXPECT_DOUBLE_EQ(times.back(), 2e4);
  }
};

TEST_F(HostGuards, StopAskedForFromTheEventCallback) {
  constexpr double end = 1e5;
  zener_set_up(end);
  if (HasFatalFailure()) return;
  stop_from.store(1e3);
  ASSERT_EQ(::ftssim(), 0) << module_message();
  stop_from.store(-1.0);
  EXPECT_LT(tkguipipe.time.load(), 0.5 * end);

  const std::vector<double> times = stored_times();
  ASSERT_GE(times.size(), 2u);
  EXPECT_GE(times.back(), 1e3);
  EXPECT_LT(times.back(), 0.5 * end);
  for (std::size_t i = 1; i < times.size(); ++i) EXPECT_GT(times[i], times[i - 1]);
  // The class's radii of the records stored so far read back.
  const std::string beta = "BETA";
  std::int64_t bulk = 0;
  std::vector<double> radii(10'000, 0.0);
  std::int64_t n = 0;
  ASSERT_EQ(::ftrmpr(beta.data(), &bulk, radii.data(), &n, len(beta)), 0) << module_message();
  ASSERT_GE(n, 2);
  EXPECT_GT(radii[static_cast<std::size_t>(n) - 1], radii[0]);

  // The stop asked for then does not stop the next run.
  double longer = 2e5;
  std::int64_t from_file = 1;
  ASSERT_EQ(::ftscosi(&longer, &from_file), 0) << module_message();
  EXPECT_DOUBLE_EQ(tkguipipe.time.load(), 2e5);
}

// Each refused where it is given, with an error code; nothing runs, and
// the set-up then still runs to its end.
TEST_F(HostGuards, ValuesAndNamesNoRunCanUse) {
  zener_set_up(2e4);
  if (HasFatalFailure()) return;
  const std::string beta = "BETA";
  std::int64_t bulk = 0;
  const std::string unknown = "NOSUCH";
  std::int64_t one = 1;
  EXPECT_EQ(::ftspre(&one, unknown.data(), len(unknown)), 1115);
  EXPECT_EQ(module_message(), "NO PHASE NAMED NOSUCH");
  EXPECT_EQ(take_error(), 1115);
  // The precipitate kept its phase: an unknown name finds no class, BETA
  // still does.
  const std::string foo = "FOO";
  double sigma = 0.2;
  EXPECT_EQ(::ftsfse(&sigma, foo.data(), &bulk, len(foo)), 3);
  EXPECT_EQ(take_error(), 3);
  EXPECT_EQ(::ftsfse(&sigma, beta.data(), &bulk, len(beta)), 0) << module_message();
  EXPECT_NE(::ftsmat(unknown.data(), len(unknown)), 0);
  EXPECT_NE(take_error(), 0);

  for (const double t : {-1.0, 0.0, kNaN, kInfinity}) {
    double value = t;
    EXPECT_NE(::ftstem(&value), 0) << "T = " << t;
    EXPECT_NE(take_error(), 0);
  }
  for (const double t : {-1.0, 0.0, kNaN, kInfinity, 1e300}) {
    double value = t;
    EXPECT_NE(::ftseti(&value), 0) << "end time " << t;
    EXPECT_NE(take_error(), 0);
  }
  double negative = -1e-5;
  EXPECT_NE(::ftspvol(&negative, beta.data(), &bulk, len(beta)), 0);
  EXPECT_NE(take_error(), 0);
  for (const double t : {kNaN, kInfinity, -kInfinity, 1e300}) {
    double value = t;
    std::int64_t mode = 3;
    EXPECT_NE(::ftscosi(&value, &mode), 0) << "end time " << t;
    EXPECT_NE(take_error(), 0);
  }
  EXPECT_EQ(condition_of(root(), pw())[pcond::kAcceptedSteps], 0);

  ASSERT_EQ(::ftssim(), 0) << module_message();
  EXPECT_DOUBLE_EQ(tkguipipe.time.load(), 2e4);
}

// A temperature that the equilibrium refuses, met during the run: a
// non-zero result and the error through ftcerr.
TEST_F(HostGuards, RunThatFailsInsideReportsItsError) {
  zener_set_up(2e4);
  if (HasFatalFailure()) return;
  const std::string falling = "773-1E-1*TIME";
  ::ftaddt(falling.data(), len(falling));
  ASSERT_EQ(take_error(), 0);
  EXPECT_EQ(::ftssim(), 1122);
  std::string buffer(80, ' ');
  std::int64_t code = 0;
  EXPECT_EQ(::ftcerr(buffer.data(), &code, len(buffer)), 1122);
  EXPECT_EQ(buffer.substr(0, buffer.find('\0')), "ATTEMPT TO SET T NEGATIVE");
  // It failed near where the temperature fell below 0, at 7730 s.
  EXPECT_LT(tkguipipe.time.load(), 1e4);
  ::ftrerr();
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

// Call orders that a host may get wrong, each followed by a continued run
// of a set-up that has no state to go on from: an error code, never the
// end of the process, and the workspace then still takes a correct set-up
// and run.
TEST_F(HostGuards, CallOrdersAHostMayGetWrong) {
  const std::string db = "ABPREC";
  const std::string elements = "A B";
  const std::string expression = "773";
  // Continued from a result file that no run has written.
  zener_set_up(2e4);
  if (HasFatalFailure()) return;
  double end = 3e4;
  std::int64_t from_file = 1;
  EXPECT_NE(::ftscosi(&end, &from_file), 0);
  EXPECT_NE(take_error(), 0);
  for (int order = 0; order < 5; ++order) {
    SCOPED_TRACE("order " + std::to_string(order));
    zener_set_up(2e4);
    if (HasFatalFailure()) return;
    std::int64_t two = 2;
    std::int64_t one = 1;
    std::int64_t classes[] = {1};
    double t = -1.0;
    switch (order) {
      case 0: ::ftspd(db.data(), elements.data(), &two, len(db), len(elements)); break;
      case 1: ::ftsuda(&one, classes, &two); break;
      case 2: ::ftstem(&t); break;
      case 3: ::ftaddt(expression.data(), len(expression)); break;
      case 4:
        // A set-up allocated anew after a run.
        ASSERT_EQ(::ftssim(), 0) << module_message();
        ::ftsuda(&one, classes, &two);
        break;
    }
    take_error();
    std::int64_t as_it_is = 3;
    EXPECT_NE(::ftscosi(&end, &as_it_is), 0);
    EXPECT_NE(take_error(), 0);
    correct_run();
    if (HasFatalFailure()) return;
  }
}

// Result files that cannot be read back whole are refused through the
// error state, the workspace as it was; the whole file then reads.
TEST_F(HostGuards, ResultFilesThatCannotBeReadWhole) {
  correct_run();
  if (HasFatalFailure()) return;
  // A second run in the same file: two stored images.
  double end = 4e4;
  std::int64_t as_it_is = 3;
  ASSERT_EQ(::ftscosi(&end, &as_it_is), 0) << module_message();
  const std::vector<double> whole = stored_times();
  ASSERT_DOUBLE_EQ(whole.back(), 4e4);
  const std::filesystem::path written = run_folder_ / "TKDATA.NUV";
  ASSERT_TRUE(std::filesystem::exists(written));
  const auto size = std::filesystem::file_size(written);
  constexpr std::uintmax_t record = 512 * 8;
  for (const auto& [name, kept] : {std::pair{"HALF.NUV", size / 2}, std::pair{"SHORT.NUV", size - 3 * record}}) {
    std::filesystem::copy_file(written, run_folder_ / name);
    std::filesystem::resize_file(run_folder_ / name, kept);
  }
  std::ofstream(run_folder_ / "EMPTY.NUV");
  std::ofstream(run_folder_ / "GARBAGE.NUV") << std::string(10000, 'x');
  for (const std::string name : {"MISSING.NUV", "EMPTY.NUV", "GARBAGE.NUV", "HALF.NUV", "SHORT.NUV"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(::ftread(name.data(), len(name)), 0);
    EXPECT_NE(take_error(), 0);
    EXPECT_EQ(stored_times(), whole);
  }
  const std::string name = "TKDATA.NUV";
  ASSERT_EQ(::ftread(name.data(), len(name)), 0) << module_message();
  EXPECT_EQ(stored_times(), whole);
}

}  // namespace
}  // namespace vn::testing
