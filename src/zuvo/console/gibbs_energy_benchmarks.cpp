/*
 * Times Gibbs energy evaluations for the phases that take part in the current equilibrium.
 * benchmark_rez runs benchmark_phase for one phase after another and times Gm alone, while
 * benchmark2_rez goes through all phases in each iteration and also evaluates first and second
 * derivatives through benchmark2_evaluate. Both alternate between two sets of constituent
 * fractions from getyfractionsab and draw a new temperature before each evaluation. Temperature,
 * pressure and fractions must be stored with puttp and gspyf before the energy routines are
 * called, and a pending error ends the run before its times are written.
 */
#include "zuvo/console/gibbs_energy_benchmarks.hpp"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/random_and_timing.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"

namespace vn {

namespace {

// Both states use this pressure; the temperatures are drawn from 500 upward over a range of 1000.
constexpr double kPressure = 101025.0;
constexpr double kLowestT = 500.0;
constexpr double kTRange = 1000.0;
constexpr std::size_t kNameWidth = 10;

// T of the state drawn from the generator.
void draw_temperature(double* tp) { tp[0] = kLowestT + kTRange * vn_get_random(); }

std::string phase_name(i64 phase, Ws g) {
  std::string name(24, ' ');
  gsphb(name, phase, g);
  return std::string(trim_blanks(name));
}

// "Took: " and the seconds, then the time per item below it.
void write_times(double seconds, i64 n, std::string_view per_item) {
  // n is the divisor, so callers pass at least 1.
  const i64 out = output_unit();
  unit_write_line(out, concat({"Took: ", fmt_g(seconds, 11, 4), " seconds."}));
  unit_write_line(out, concat({"      ", fmt_g(seconds / static_cast<double>(n), 11, 4), per_item}));
}

// The phase records of the current equilibrium that take part: status 0
// or more, in list order.
std::vector<i64> taking_part(Ws w) {
  std::vector<i64> records;
  const i64 eq = iqpreq(w);
  // Without a current equilibrium the chain is started from 0, and w is not indexed with an
  // invalid record.
  for (const i64 loc : chain(w, eq > 0 ? w[eq + eqw::kPhases] : 0)) {
    if (w[loc + zpw::kStatus] >= 0) records.push_back(loc);
  }
  return records;
}

// One structure shared by getyfractionsab and benchmark2_evaluate; each load replaces its
// contents, so nothing read from it may be kept across a call of either.
PhaseStructure& scratch_structure() {
  static PhaseStructure s;
  return s;
}

}  // namespace

// Only the pressures last in the benchmarks here, as draw_temperature overwrites both temperatures
// before they are used.
void gettpab(double* a, double* b) {
  a[0] = 1000.0;
  a[1] = kPressure;
  b[0] = 1500.0;
  b[1] = kPressure;
}

void getyfractionsab(std::span<double> a, std::span<double> b, i64 phase, Ws w, Ws g) {
  PhaseStructure& s = scratch_structure();
  if (!load_phase_structure(phase, 1, false, s, g)) return;
  const std::size_t total = s.species.size();
  // Both spans must hold the fractions of all sublattices in a row, since they are filled by index
  // below.
  if (total > a.size() || total > b.size()) {
    st2err(1622, "GETYFRACTIONSAB", "TOO MANY CONSTITUENTS");
    return;
  }
  std::size_t first = 0;
  for (i64 l = 0; l < s.nsub; ++l) {
    const auto n = static_cast<std::size_t>(s.counts[static_cast<std::size_t>(l)]);
    // An empty sublattice would divide by zero and has no first or last constituent to set.
    if (n == 0) continue;
    // Each sublattice sums to 1, with most of it on the first constituent in a and on the last in
    // b. For n = 4 the share is 0.125 and the rest 1 - 3 * 0.125 = 0.625; for n = 1 the rest is 1
    // in both.
    const double share = 0.5 / static_cast<double>(n);
    const double rest = 1.0 - static_cast<double>(n - 1) * share;
    for (std::size_t k = 0; k < n; ++k) {
      a[first + k] = share;
      b[first + k] = share;
    }
    a[first] = rest;
    b[first + n - 1] = rest;
    first += n;
  }
  const double smallest = loadr(r3h::kSmallestFraction, w);
  checkyf(phase, a.data(), smallest, g);
  if (error_pending()) return;
  checkyf(phase, b.data(), smallest, g);
}

double benchmark_clock() {
  using Clock = std::chrono::steady_clock;
  const auto count = static_cast<double>(Clock::now().time_since_epoch().count());
  // Ticks times the clock's period give seconds: 2500000000 ticks of a nanosecond are 2.5. The
  // clock has no fixed starting point, so only differences between two calls have a meaning.
  return count * static_cast<double>(Clock::period::num) / static_cast<double>(Clock::period::den);
}

void benchmark_phase(i64 record, i64 n, Ws w, Ws g) {
  // Static, so the storage is allocated once and reused for each phase.
  static std::vector<double> ya(kBenchmarkFractions);
  static std::vector<double> yb(kBenchmarkFractions);
  const i64 phase = w[record + zpw::kPhase];
  getyfractionsab(ya, yb, phase, w, g);
  if (error_pending()) return;
  double a[2];
  double b[2];
  gettpab(a, b);
  std::string name = phase_name(phase, g);
  if (name.size() > kNameWidth) name.resize(kNameWidth);
  unit_write_line(output_unit(), concat({"Evaluating Gm only for phase: ", fmt_a(name, kNameWidth),
                                         "  ", fmt_i(n, 9), " Times"}));
  const double start = benchmark_clock();
  vn_init_random();
  // One pass evaluates both states, hence the step of 2: n = 4 takes the passes i = 1 and 3.
  for (i64 i = 1; i <= n; i += 2) {
    // The pairs hold pointers, so the temperature drawn lands in a or b itself and the pressure
    // next to it stays.
    for (auto [tp, y] : {std::pair{a, ya.data()}, std::pair{b, yb.data()}}) {
      draw_temperature(tp);
      puttp(tp, g);
      i64 set = 1;
      gspyf(phase, set, static_cast<const double*>(y), g);
      if (error_pending()) return;
      double gm = 0.0;
      kzgmc1(phase, 1, gm, g);
      if (error_pending()) return;
    }
  }
  // The seconds cover drawing the temperature and storing the state as well as the evaluation of
  // Gm.
  const double seconds = benchmark_clock() - start;
  write_times(seconds, std::max<i64>(n, 1),
              concat({" seconds per evaluation for phase: ", phase_name(phase, g)}));
}

void benchmark_rez(i64 n, Ws w, Ws g) {
  for (const i64 record : taking_part(w)) {
    benchmark_phase(record, n, w, g);
    if (error_pending()) return;
  }
}

void benchmark2_evaluate(i64 phase, i64 set, const double* tp, const double* y,
                         std::span<double> results, Ws g) {
  PhaseStructure& s = scratch_structure();
  if (!load_phase_structure(phase, set, false, s, g)) return;
  // The constituents of sublattices with more than one, as key pairs.
  static std::vector<i64> keys;
  keys.clear();
  std::size_t first = 0;
  for (i64 l = 0; l < s.nsub; ++l) {
    const auto n = static_cast<std::size_t>(s.counts[static_cast<std::size_t>(l)]);
    // A lone constituent has no fraction to vary and gets no key; the offset must still move past
    // it, or the species of later sublattices would be misread.
    if (n > 1) {
      for (std::size_t k = 0; k < n; ++k) {
        keys.push_back(l + 1);
        keys.push_back(s.species[first + k]);
      }
    }
    first += n;
  }
  const std::size_t m = keys.size() / 2;
  // One Gm, m first derivatives and m(m+1)/2 second derivatives: m = 2 needs 1 + 2 + 3 = 6 places.
  if (1 + m + m * (m + 1) / 2 > results.size()) {
    st2err(1622, "BENCHMARK2_EVALUATE", "TOO MANY DERIVATIVES");
    return;
  }
  puttp(tp, g);
  i64 ks = set;
  gspyf(phase, ks, y, g);
  if (error_pending()) return;
  std::size_t next = 0;
  gmc(phase, set, results[next++], g);
  if (error_pending()) return;
  for (std::size_t k = 0; k < m; ++k) {
    dgmc(phase, set, &keys[2 * k], results[next++], g);
    if (error_pending()) return;
    // Starting at k takes each mixed derivative once. For m = 2 the results are in the order Gm,
    // d1, d11, d12, d2, d22, so the first derivatives are not next to each other.
    for (std::size_t j = k; j < m; ++j) {
      const i64 pair[4] = {keys[2 * k], keys[2 * k + 1], keys[2 * j], keys[2 * j + 1]};
      d2gmc(phase, set, pair, results[next++], g);
      if (error_pending()) return;
    }
  }
}

void benchmark2_rez(i64 n, Ws w, Ws g) {
  const std::vector<i64> records = taking_part(w);
  // Checked before the fraction arrays are sized by the number of records.
  if (static_cast<i64>(records.size()) > kBenchmarkPhases) {
    st2err(1600, "BENCHMARK2_REZ", "TOO MANY PHASES");
    return;
  }
  const i64 out = output_unit();
  if (n > 2) {
    logtofileandfirelogevent(out, list_directed({"Evaluating Gm, dGm/dyi and d2Gm/dyidyj for"}));
    for (const i64 loc : records) {
      logtofileandfirelogevent(out, list_directed({phase_name(w[loc + zpw::kPhase], g)}));
    }
  }
  const auto places = static_cast<std::size_t>(kBenchmarkFractions);
  // One flat array per state, with the fractions of phase k starting at k * places; the fractions
  // are prepared here so that this work stays outside the timing.
  std::vector<double> ya(records.size() * places);
  std::vector<double> yb(records.size() * places);
  for (std::size_t k = 0; k < records.size(); ++k) {
    getyfractionsab(std::span(ya).subspan(k * places, places),
                    std::span(yb).subspan(k * places, places), w[records[k] + zpw::kPhase], w, g);
    if (error_pending()) return;
  }
  logtofileandfirelogevent(out, list_directed({"Number of iterations: ", n}));
  logtofileandfirelogevent(out, list_directed({"Evaluation for all phases in each iteration"}));
  std::vector<double> results(static_cast<std::size_t>(kBenchmarkResults));
  double a[2];
  double b[2];
  gettpab(a, b);
  const double start = benchmark_clock();
  vn_init_random();
  for (i64 pass = 1; pass <= n; ++pass) {
    // Odd passes use state a and even ones b, so n = 3 runs a, b, a, each over all phases.
    const bool odd = pass % 2 == 1;
    double* tp = odd ? a : b;
    const std::vector<double>& y = odd ? ya : yb;
    for (std::size_t k = 0; k < records.size(); ++k) {
      draw_temperature(tp);
      // Each call overwrites results; only the time is reported.
      benchmark2_evaluate(w[records[k] + zpw::kPhase], 1, tp, y.data() + k * places, results, g);
      if (error_pending()) return;
    }
  }
  const double seconds = benchmark_clock() - start;
  // The maximum keeps the division defined when n is 0 and no pass was run.
  write_times(seconds, std::max<i64>(n, 1), " seconds per iteration.");
}

}  // namespace vn
