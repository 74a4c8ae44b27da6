/*
 * Compares two results of the same getter, one saved earlier and one computed now, and writes
 * their differences as text. A getter puts the first result into the current values of its record
 * and calls save_intermediate, then overwrites them with the second and calls compare_results; the
 * order matters because both steps read the same current fields. The shared switch omittest turns
 * both steps off. print_diff needs no record and reports on standard output, while gcferr and
 * gcfrese render the pending error as text and clear it.
 */
#include "rez/data/result_comparison.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

OmittestBlock omittest;

namespace {

// Largest number of site fractions written by the diagnostic reports.
constexpr i64 kReportedFractions = 200;

// Brings a slot count into the range of the record's vectors: -3 becomes 0 and 12000 becomes
// 10000.
i64 bounded(i64 count) { return std::clamp<i64>(count, 0, kComparisonCapacity); }

// Elements from count on keep what an earlier save left in them, so a comparison must use the same
// counts as the save before it.
template <class T>
void copy_first(const std::vector<T>& from, std::vector<T>& to, i64 count) {
  std::copy_n(from.begin(), bounded(count), to.begin());
}

// A fixed line: the label, then each value and one blank after it; g5 and
// g6 as E21.13, rel and abs as D10.3.
std::string value_line(std::string_view label, double g5, double g6, bool with_rel) {
  std::string line(label);
  line += ' ';
  line += fmt_e(g5, 21, 13) + ' ' + fmt_e(g6, 21, 13) + ' ';
  // The relative difference divides by the larger size, so callers must not ask for it when both
  // values are zero. For 2.0 and 1.0 it is 0.5, the absolute one 1.0.
  if (with_rel) line += fmt_d((g5 - g6) / std::max(std::abs(g5), std::abs(g6)), 10, 3) + ' ';
  line += fmt_d(g5 - g6, 10, 3) + ' ';
  return line;
}

}  // namespace

void write_stdout(std::string_view line) {
  // The view need not end in a NUL, so its length is passed.
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

ComparisonRecord& comparison_record(std::unique_ptr<ComparisonRecord>& slot) {
  // A record holds twelve vectors of 10000 eight-byte elements, 960000 bytes in all, so it is made
  // only once a getter asks for it.
  if (!slot) slot = std::make_unique<ComparisonRecord>();
  return *slot;
}

void setskiptest(i64 flag) { omittest.skip = flag; }

i64 getskiptest() { return omittest.skip; }

bool duz5_equals_vez6(double a, double b, double tol) {
  const bool na = std::isnan(a);
  const bool nb = std::isnan(b);
  if (na || nb) return na && nb;
  // Against a zero the difference is as large as the larger value, so the relative test would fail
  // for a tiny partner too. Here tol is an absolute limit instead: with 1E-11, the values 0 and
  // 5E-12 agree.
  if (a == 0.0) return b == 0.0 || std::abs(b) < tol;
  if (b == 0.0) return std::abs(a) < tol;
  // Scaling by the larger size makes the answer the same when a and b are swapped. For 1000 and
  // 1000.000000001 the difference 1E-9 lies within 1E-8, so they agree.
  return std::abs(b - a) <= tol * std::max(std::abs(a), std::abs(b));
}

void save_intermediate(ComparisonRecord& r) {
  if (is_true(omittest.skip)) return;
  using namespace cmp_slot;
  // Slots count from 1 and the array from 0: slot 12 reads counts[11].
  const auto n = [&](int slot) { return r.counts[static_cast<std::size_t>(slot - 1)]; };
  ComparisonValues& c = r.current;
  ComparisonValues& s = r.saved;
  if (n(kI1) > 0) s.i1 = c.i1;
  if (n(kI2) > 0) s.i2 = c.i2;
  copy_first(c.ia1, s.ia1, n(kIa1));
  copy_first(c.ia2, s.ia2, n(kIa2));
  if (n(kD1) > 0) s.d1 = c.d1;
  if (n(kD2) > 0) s.d2 = c.d2;
  copy_first(c.da1, s.da1, n(kDa1));
  copy_first(c.da2, s.da2, n(kDa2));
  copy_first(c.da3, s.da3, n(kDa3));
  copy_first(c.da4, s.da4, n(kDa4));
  if (n(kB1) > 0) s.b1 = c.b1;
  const i64 chars = std::min<i64>(n(kS1), 256);
  if (chars > 0) s.s1.replace(0, static_cast<std::size_t>(chars), c.s1, 0, static_cast<std::size_t>(chars));
}

void compare_results(ComparisonRecord& r) {
  if (is_true(omittest.skip)) return;
  using namespace cmp_slot;
  const auto n = [&](int slot) { return r.counts[static_cast<std::size_t>(slot - 1)]; };
  const ComparisonValues& c = r.current;
  const ComparisonValues& s = r.saved;
  const double tol = kComparisonTolerance;
  const bool silent = std::string_view(r.tag).starts_with("GSTABT");
  const i64 unit = output_unit();
  bool header = false;
  // Writes the header before the first slot that differs, then the lines.
  const auto report = [&](const std::vector<std::string>& lines) {
    if (silent) return;
    if (!header) {
      unit_write_line(unit, concat({" ERROR IN ", trim_blanks(r.tag)}));
      header = true;
    }
    for (const std::string& line : lines) unit_write_line(unit, line);
    unit_write_line(unit, list_directed({"-----"}));
  };
  const auto ints = [&](int slot, const std::vector<i64>& a, const std::vector<i64>& b) {
    const i64 count = bounded(n(slot));
    if (std::equal(a.begin(), a.begin() + count, b.begin())) return;
    std::vector<std::string> lines;
    for (i64 k = 0; k < count; ++k) {
      lines.push_back(list_directed({a[static_cast<std::size_t>(k)], b[static_cast<std::size_t>(k)]}));
    }
    report(lines);
  };
  const auto reals = [&](int slot, const std::vector<double>& a, const std::vector<double>& b,
                         std::string_view name) {
    const i64 count = bounded(n(slot));
    bool differs = false;
    for (i64 k = 0; k < count && !differs; ++k) {
      differs = !duz5_equals_vez6(a[static_cast<std::size_t>(k)], b[static_cast<std::size_t>(k)], tol);
    }
    if (!differs) return;
    std::vector<std::string> lines;
    // One differing element brings out the whole slot, agreeing elements included, so the place of
    // a line gives the index of its element.
    for (i64 k = 0; k < count; ++k) {
      const double g5 = a[static_cast<std::size_t>(k)];
      const double g6 = b[static_cast<std::size_t>(k)];
      // Only da1 shows the relative difference, and not where both values are 1E-20 or smaller in
      // size, which keeps zero out of the divisor. The shorter label is padded so that the columns
      // stay in line.
      const bool relative = slot == kDa1 && std::max(std::abs(g5), std::abs(g6)) > 1e-20;
      const std::string label =
          relative ? concat({name, " (g5,g6,rel,abs)"}) : concat({name, " (g5,g6,abs)    "});
      lines.push_back(value_line(label, g5, g6, relative));
    }
    report(lines);
  };
  const auto real = [&](int slot, double g5, double g6, std::string_view label) {
    // Two zeros agree and return here, so value_line gets a nonzero divisor.
    if (n(slot) <= 0 || duz5_equals_vez6(g5, g6, tol)) return;
    report({value_line(label, g5, g6, true)});
  };

  if (n(kI1) > 0 && c.i1 != s.i1) report({list_directed({c.i1, s.i1})});
  if (n(kI2) > 0 && c.i2 != s.i2) report({list_directed({c.i2, s.i2})});
  ints(kIa1, c.ia1, s.ia1);
  ints(kIa2, c.ia2, s.ia2);
  real(kD1, c.d1, s.d1, "d1 (g5,g6,rel,abs)");
  real(kD2, c.d2, s.d2, "d2 (g5,g6,rel,abs)");
  reals(kDa1, c.da1, s.da1, "da1");
  reals(kDa2, c.da2, s.da2, "da2");
  reals(kDa3, c.da3, s.da3, "da3");
  reals(kDa4, c.da4, s.da4, "da4");
  // Truth values are compared, not the words themselves; the current value is printed first.
  if (n(kB1) > 0 && is_true(c.b1) != is_true(s.b1)) {
    report({list_directed({is_true(c.b1) ? "TRUE FALSE" : "FALSE TRUE"})});
  }
  const i64 chars = std::min<i64>(n(kS1), 256);
  if (chars > 0 && c.s1.compare(0, static_cast<std::size_t>(chars), s.s1, 0,
                                static_cast<std::size_t>(chars)) != 0) {
    report({list_directed({concat({trim_blanks(c.s1), " ", trim_blanks(s.s1)})})});
  }
}

void print_diff(std::string_view name, i64 phase, i64 set, double java_value, double own_value,
                Ws w) {
  // The size test comes first and keeps a zero java_value out of the division. A NaN fails both
  // tests and is therefore reported.
  if (std::abs(java_value) <= 1e-6 ||
      std::abs((java_value - own_value) / java_value) <= 1e-10) {
    return;
  }
  write_stdout(concat({fixed_width(name.substr(0, std::min<std::size_t>(name.size(), 5)), 5),
                       " VEZ6 vs DUZ5 value:", fmt_f(java_value, 20, 10), " ",
                       fmt_f(own_value, 20, 10)}));
  double tp[2] = {0.0, 0.0};
  gettp(tp, w);
  write_stdout(fmt_f(tp[0], 8, 1) + ' ' + fmt_f(tp[1], 8, 1) + ' ');
  write_phase_fractions(phase, set, w);
}

void write_phase_fractions(i64 phase, i64 set, Ws w) {
  // gsphgy gets a bare pointer without a size, so the buffer has its full length whatever the
  // phase.
  std::vector<double> y(kMaxPhaseConstituents, 0.0);
  i64 count = 0;
  gsphgy(phase, set, count, y.data(), w);
  std::string line;
  for (i64 k = 0; k < std::min(count, kReportedFractions); ++k) {
    line += fmt_f(y[static_cast<std::size_t>(k)], 9, 6) + ' ';
  }
  write_stdout(line);
}

void gcferr(i64& code, std::string& text) {
  i64 pending = 0;
  std::string name(6, ' ');
  std::string message(512, ' ');
  if (!sg3err(pending, name, message)) return;
  code = pending;
  const std::string line =
      concat({" ERROR IN ", fixed_width(name, 8), " : ", trim_blanks(message)});
  if (text.empty()) return;
  // The size of text is the caller's buffer width, and one character of it is kept for the NUL:
  // with 80 characters, at most 79 of the line are copied. What lies behind the NUL keeps its old
  // content.
  const std::size_t n = std::min(line.size(), text.size() - 1);
  text.replace(0, n, line, 0, n);
  text[n] = '\0';
}

void gcfrese() {
  if (error_pending()) reserr();
}

}  // namespace vn
