/*
 * Puts fixed values on the precipitate classes of a set-up, and writes a size distribution to two
 * text files or reads it back. The setters and the reload share one walk over the class chain and
 * hand it the change to make. The reload reads and checks both files into local arrays before it
 * touches a class. Writer and reader depend on the same line order, from the largest size down, so
 * a change to one needs the same change in the other.
 */
#include "precipitation/core/test_setups.hpp"

#include <array>
#include <string>
#include <vector>

#include "precipitation/core/driving_force_helpers.hpp"
#include "precipitation/core/growth_rates.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/workspace_setup.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/number_reading.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {
namespace {

// Largest number of intervals: n + 1 boundaries in the class's 999 radii.
constexpr i64 kMaxIntervals = pclass::kMaxInitialRadii - 1;
constexpr i64 kFromFiles = 2;
constexpr double kInitialFraction = 0.00648;
constexpr std::array<double, 2> kInitialComposition{0.75, 0.25};
constexpr std::array<double, 4> kTestComposition{0.0, 0.62006, 0.0, 0.00092};
constexpr i64 kTestDependent = 3;
constexpr i64 kTestSource = 1;

// The classes of the set-up along the class chain.
template <class F>
void for_each_class(i64 root, Ws w, F f) {
  const i64 n = getnsize(root, w);
  i64 i = 0;
  for (const i64 k : chain<ClassRecord>(w, RootView(w, root)[proot::kFirstClass])) {
    // Stops after the counted number of classes even if the chain goes on: with n = 2 a third
    // record makes i = 3 and ends the walk.
    if (++i > n) break;
    f(ClassView(w, k));
  }
}

void interface_for_bulk(i64 root, i64 bulk_condition, Ws w) {
  for_each_class(root, w, [&](ClassView k) {
    // Both kinds of site are written each time, so a later call fully replaces the condition set
    // by an earlier one.
    k[pclass::kInterfaceCondition] =
        k[pclass::kSiteKind] == 0 ? bulk_condition : pinterface::kOrthoequilibrium;
  });
}

// Both dump files on their units; false (error set, nothing left open)
// when one cannot be opened.
bool open_dump_files(UnitAccess access, std::string_view routine) {
  if (!unit_open(kFrequencyFileUnit, kFrequencyFile, access)) {
    st2err(kTestFileNotOpened, routine, concat({"CANNOT OPEN ", kFrequencyFile}));
    return false;
  }
  if (!unit_open(kSizeFileUnit, kSizeFile, access)) {
    unit_close(kFrequencyFileUnit);
    st2err(kTestFileNotOpened, routine, concat({"CANNOT OPEN ", kSizeFile}));
    return false;
  }
  return true;
}
void close_dump_files() {
  unit_close(kFrequencyFileUnit);
  unit_close(kSizeFileUnit);
}

// The next value of a file, one a line; false (error set) at its end or
// on a line that holds no number.
bool next_real(i64 unit, std::string_view file, double& value) {
  std::string line;
  if (unit_read_line(unit, line)) {
    i64 pos = 1;
    getrel(line, pos, value);
    if (!error_pending()) return true;
    // The reading error is cleared so that the one set below, which names the file, takes its
    // place. An error already pending on entry would also count as a failed reading.
    reserr();
  }
  st2err(kTestFileUnreadable, "TESTIPSD", concat({"CANNOT READ A VALUE FROM ", file}));
  return false;
}
bool next_count(i64 unit, std::string_view file, i64& value) {
  std::string line;
  if (unit_read_line(unit, line)) {
    i64 pos = 1;
    getint(line, pos, value);
    if (!error_pending()) return true;
    reserr();
  }
  st2err(kTestFileUnreadable, "TESTIPSD", concat({"CANNOT READ A VALUE FROM ", file}));
  return false;
}

// The distribution of the two files: n, the n + 1 sizes ascending and the
// n normalised frequencies; false with the error set.
bool read_distribution(i64& n, std::vector<double>& sizes, std::vector<double>& frequencies) {
  if (!next_count(kSizeFileUnit, kSizeFile, n)) return false;
  // Tested before the arrays are sized, and it also keeps the n + 1 radii that testipsd copies
  // within the class record.
  if (n < 1 || n > kMaxIntervals) {
    st2err(kTestSizeCountOutOfRange, "TESTIPSD",
           concat({"NUMBER OF SIZE INTERVALS OUTSIDE 1 TO 998 IN ", kSizeFile}));
    return false;
  }
  const auto count = static_cast<std::size_t>(n);
  sizes.assign(count + 1, 0.0);
  frequencies.assign(count, 0.0);
  // The files run from the largest size down; the arrays from the smallest up.
  if (!next_real(kSizeFileUnit, kSizeFile, sizes[count])) return false;
  double sum = 0.0;
  // For n = 3, sizes[3] has been read already; the passes then fill index 2, 1 and 0 of both
  // arrays. Thus frequencies[j] belongs to the interval from sizes[j] to sizes[j + 1]. Counting
  // down to 1 and indexing with i - 1 keeps the unsigned counter from wrapping below 0.
  for (std::size_t i = count; i >= 1; --i) {
    if (!next_real(kSizeFileUnit, kSizeFile, sizes[i - 1])) return false;
    if (!next_real(kFrequencyFileUnit, kFrequencyFile, frequencies[i - 1])) return false;
    sum += frequencies[i - 1];
  }
  // Written as a negation so that a NaN sum is refused along with zero and negative ones; the
  // division below relies on it.
  if (!(sum > 0.0)) {
    st2err(kTestFileUnreadable, "TESTIPSD", concat({"NO POSITIVE FREQUENCY IN ", kFrequencyFile}));
    return false;
  }
  // Frequencies 2 and 6, for example, become 0.25 and 0.75.
  for (double& f : frequencies) f /= sum;
  return true;
}

}  // namespace

void testmupu(i64 root, Ws w) {
  for_each_class(root, w, [](ClassView k) { k[pclass::kGrowthModel] = pgrowth::kComputedFactor; });
}

void testpara(i64 root, Ws w) { interface_for_bulk(root, pinterface::kParaequilibrium, w); }

void testnple(i64 root, Ws w) { interface_for_bulk(root, pinterface::kNple, w); }

void testipc(i64 root, Ws w) {
  for_each_class(root, w, [](ClassView k) {
    // Elements are numbered from 1 in the record and from 0 in the array, hence the e - 1.
    for (i64 e = 1; e <= static_cast<i64>(kTestComposition.size()); ++e) {
      k[nth(pclass::kComposition, e)] = kTestComposition[static_cast<std::size_t>(e - 1)];
    }
    k[pclass::kInitialDependent] = kTestDependent;
    k[pclass::kInitialSource] = kTestSource;
  });
}

void testipsd(i64 root, Ws w) {
  if (!open_dump_files(UnitAccess::read, "TESTIPSD")) return;
  i64 n = 0;
  std::vector<double> sizes;
  std::vector<double> frequencies;
  const bool read = read_distribution(n, sizes, frequencies);
  // Closed before the result is tested, so that a failed reading leaves no unit open either.
  close_dump_files();
  if (!read) return;
  for_each_class(root, w, [&](ClassView k) {
    k[pclass::kInitialDistribution] = kFromFiles;
    k[pclass::kInitialFraction] = kInitialFraction;
    // Only the first two composition words are set; the others keep what they held.
    k[nth(pclass::kComposition, 1)] = kInitialComposition[0];
    k[nth(pclass::kComposition, 2)] = kInitialComposition[1];
    k[pclass::kInitialIntervals] = n;
    for (i64 i = 1; i <= n + 1; ++i) {
      k[nth(pclass::kInitialRadii, i)] = sizes[static_cast<std::size_t>(i - 1)];
    }
    for (i64 i = 1; i <= n; ++i) {
      k[nth(pclass::kInitialValues, i)] = frequencies[static_cast<std::size_t>(i - 1)];
    }
  });
}

void wrtipsd(i64 state, Ws w) {
  if (!open_dump_files(UnitAccess::write, "WRTIPSD")) return;
  const StateView s(w, state);
  // The reader takes this count as the number of intervals, so it has to agree with the length of
  // the chain walked below.
  write_list(kSizeFileUnit, {i64(s[pstate::kSizeClassCount])});
  bool first = true;
  for (const i64 sc : chain<SizeClass>(w, s[pstate::kFirstSizeClass])) {
    const SizeClassView y(w, sc);
    // The upper boundary is written once, ahead of the lower ones, so n classes give the n + 1
    // sizes that read_distribution expects. This relies on the chain starting at the largest
    // class.
    if (first) write_list(kSizeFileUnit, {double(y[psize::kUpper])});
    first = false;
    write_list(kSizeFileUnit, {double(y[psize::kLower])});
    // Plain particle numbers go out; the scaling to a sum of 1 happens on reading.
    write_list(kFrequencyFileUnit, {double(y[psize::kParticles])});
  }
  close_dump_files();
}

}  // namespace vn
