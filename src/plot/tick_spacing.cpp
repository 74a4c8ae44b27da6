/*
 * Picks round tick steps for linear and logarithmic axes and turns label values into text. raxis
 * and axis share linear_axis, which searches for a power of ten and a factor from a table, then
 * gives whole labels in units of 10^iexp. prefix can rescale that result; it sets the exponent
 * shown and the ndec that linlab needs to place the decimal point. laxis and loglab do the
 * corresponding work for decades. postps.text_mode picks the syntax of raised exponents.
 */
#include "plot/tick_spacing.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "plot/device_switch.hpp"

namespace vn {

namespace {

constexpr std::array<double, 7> kRaxisFactors = {1, 2, 5, 2.5, 4, 3, 10};
constexpr std::array<double, 6> kAxisFactors = {1, 2, 5, 4, 3, 10};
constexpr std::array<const char*, 8> kDecadeLabels = {".001", ".01", ".1",   "1",
                                                      "10",   "100", "1000", "10000"};
// More exponent passes than any range of 8-byte reals needs.
constexpr int kExponentPasses = 800;

double trunc_real(double v) { return std::trunc(v); }

// The common body of raxis and axis; `small` selects the rules of axis.
void linear_axis(bool small, double xmin, double xmax, i64& n, bool fit, bool fixed, double& low,
                 double& high, double& first, double& last, double& step, i64& iexp) {
  n = std::max<i64>(1, n);
  // Limits that are not numbers, or whose range is not one, give no axis:
  // an error, and the axis of 0 to 1.
  if (!std::isfinite(xmin) || !std::isfinite(xmax) || !std::isfinite(xmax - xmin)) {
    st2err(kNumberOutOfRange, small ? "AXIS" : "RAXIS", "NUMBER OUT OF RANGE");
    low = 0;
    high = 1;
    first = 0;
    last = 10;
    step = 1;
    iexp = -1;
    return;
  }
  const i64 nmin = small ? std::max<i64>(1, n / 2) : std::min<i64>(2, n);
  const bool reversed = !(xmax >= xmin);
  double lo = std::min(xmin, xmax), hi = std::max(xmin, xmax);
  double s = std::max(std::fabs(lo), std::fabs(hi));
  if (s == 0.0) s = 10.0;
  const double widen = small ? 0.005 : 0.0005;
  // A range too narrow for its size is widened on both sides: axis turns 5 to 5 into 4.975 to
  // 5.025, and two zero limits into -0.05 to 0.05.
  if ((hi - lo) / s < widen) {
    lo -= widen * s;
    hi += widen * s;
  }
  low = lo;
  high = hi;

  // p starts fine, and each pass makes it ten times coarser until at most 10 * n units cover the
  // range, so that factor 10 can still bring them down to n intervals.
  i64 k = static_cast<i64>(trunc_real(std::log10(hi - lo) - 2.0));
  double p = std::pow(10.0, static_cast<double>(k));
  double big_f = 0, big_l = 0, u = 0;
  for (int pass = 0; pass < kExponentPasses; ++pass) {
    p = std::pow(10.0, static_cast<double>(k));
    if (small) {
      big_f = trunc_real(lo / p);
      big_l = trunc_real(hi / p + 0.999);
    } else {
      const double f_offset = (pass == 0 || big_f >= 0) ? 0.001 : -0.001;
      const double l_offset = (pass == 0 || big_l >= 0) ? 0.999 : -0.999;
      big_f = trunc_real(lo / p + f_offset);
      big_l = trunc_real(hi / p + l_offset);
    }
    if (hi > (big_l + 0.001) * p) big_l += big_l >= 0 ? 1 : -1;
    u = big_l - big_f;
    if (u <= 10.0 * static_cast<double>(n)) break;
    ++k;
  }

  // The first factor giving nmin..n intervals that divides both ends, else
  // the first one giving nmin..n intervals, else the finest factor.
  const double* factors = small ? kAxisFactors.data() : kRaxisFactors.data();
  const std::size_t count = small ? kAxisFactors.size() : kRaxisFactors.size();
  double f = 0;
  // For 0 to 50 with n = 10, raxis has p = 1 and u = 50: factors 1 and 2 give 50 and 25 intervals,
  // too many; 5 gives 10 and divides both ends, so the step is 5.
  for (std::size_t j = 0; j < count; ++j) {
    const double intervals = trunc_real(u / factors[j] + 0.999);
    if (intervals < static_cast<double>(nmin) || intervals > static_cast<double>(n)) continue;
    if (f == 0) f = factors[j];
    if (ldivds(big_f, factors[j]) && ldivds(big_l, factors[j])) {
      f = factors[j];
      break;
    }
  }
  if (f == 0) f = factors[0];
  if (f == 10) {
    f = 1;
    ++k;
    p *= 10.0;
  }

  // trunc rounds towards zero, so lo = 7 with step 5 gives 5 and has to move up to 10, while -7
  // gives -5, already inside. The last tick mirrors this.
  double inner_first = trunc_real(lo / (f * p)) * f;
  if (lo > inner_first * p) inner_first += f;
  double inner_last = trunc_real(hi / (f * p)) * f;
  if (inner_last * p > hi) inner_last -= f;
  const double m = trunc_real((inner_last - inner_first) / f);

  if (fit && fixed) {
    // The limits stay at the wanted values.
  } else if (fit && m > 0) {
    // The limit moves only for a large gap: with step 5 and first tick 5, lo = 2 leaves 0.6 of a
    // step and stays, while lo = 0.5 leaves 0.9 and low becomes 0.
    if ((inner_first - lo / p) / f > 0.8) {
      inner_first -= f;
      low = inner_first * p;
    }
    if ((hi / p - inner_last) / f > 0.8) {
      inner_last += f;
      high = inner_last * p;
    }
  } else {
    if (inner_first - lo / p > 0.001) inner_first -= f;
    low = inner_first * p;
    if (hi / p - inner_last > 0.001) inner_last += f;
    high = inner_last * p;
  }

  if (reversed) {
    std::swap(low, high);
    first = inner_last;
    last = inner_first;
    step = -f;
  } else {
    first = inner_first;
    last = inner_last;
    step = f;
  }
  // Labels have to be whole. For 0 to 5 with n = 2, raxis picks 2.5, which becomes 25 with labels
  // 0 to 50 and iexp -1.
  if (step != trunc_real(step)) {
    step *= 10;
    first *= 10;
    last *= 10;
    --k;
  }
  iexp = k;
}

}  // namespace

i64 label_value(double v) {
  // The clamp comes before the cast, which is undefined for values outside the integer's range;
  // NaN would pass the clamp and is caught first.
  if (std::isnan(v)) return 0;
  return static_cast<i64>(std::clamp(std::trunc(v), -1e12, 1e12));
}

std::string number_text(i64 value) {
  char digits[16];
  numstr(value, digits, sizeof digits);
  return std::string(nul_ended(std::string_view(digits, sizeof digits)));
}

std::string exponent_text(i64 exponent) {
  if (postps.text_mode == 1) return "10^up" + number_text(exponent) + "#";
  return "10^u8^s8," + number_text(exponent) + "^u0^s0";
}

void raxis(double xmin, double xmax, i64& n, bool fit, bool fixed, double& low, double& high,
           double& first, double& last, double& step, i64& iexp) {
  linear_axis(false, xmin, xmax, n, fit, fixed, low, high, first, last, step, iexp);
}

void axis(double xmin, double xmax, i64& n, bool fit, bool fixed, double& low, double& high,
          double& first, double& last, double& step, i64& iexp) {
  linear_axis(true, xmin, xmax, n, fit, fixed, low, high, first, last, step, iexp);
}

void laxis(double xmin, double xmax, i64 n, double& low, double& high, double& step) {
  if (std::isnan(xmin) || std::isnan(xmax) || std::isinf(xmin) || std::isinf(xmax)) {
    st2err(kNumberOutOfRange, "LAXIS", "NUMBER OUT OF RANGE");
    low = 0;
    high = 1;
    step = 1;
    return;
  }
  // The floors keep the logarithm defined for zero or negative limits; the higher one for b leaves
  // two decades between them when neither limit is positive.
  const double a = std::log10(std::max(2e-38, std::min(xmin, xmax)));
  const double b = std::log10(std::max({xmin, xmax, 2e-36}));
  double d = b - a;
  if (d <= 0.01) d = 1.0;
  n = std::max<i64>(1, n);
  // 1, 2, 3, 4, 5, then tens; past 80 the tens go on until one interval of
  // the step covers the range, so the search always ends.
  constexpr std::array<double, 5> kSmallSteps = {1, 2, 3, 4, 5};
  double s = 0;
  for (double candidate : kSmallSteps)
    if (trunc_real(d / candidate + 0.999) <= static_cast<double>(n)) {
      s = candidate;
      break;
    }
  for (double candidate = 10; s == 0; candidate += 10)
    if (trunc_real(d / candidate + 0.999) <= static_cast<double>(n) || candidate >= d) s = candidate;
  low = trunc_real(a / s) * s;
  if ((low - a) / d > 0.001) low -= s;
  high = trunc_real(b / s) * s;
  if ((b - high) / d > 0.001) high += s;
  step = s;
}

void prefix(double& first, double& last, double& step, i64& iexp, i64& ndec, i64& iunit, double pfx) {
  const auto k = static_cast<i64>(std::lround(pfx));
  if (k == -999) {
    iunit = iexp;
    ndec = 0;
    // No logarithm for a last label at or below zero: the exponent stays.
    if (!(last > 0)) return;
    const auto c = static_cast<i64>(trunc_real(std::log10(last)));
    const i64 total = iexp + c;
    // Rounds down to a multiple of three for negative totals too, where plain integer division
    // would round up: 5 gives 3, -1 gives -3, -4 gives -6.
    const i64 engineering = total >= 0 ? total / 3 * 3 : -((-total + 2) / 3) * 3;
    ndec = iexp - engineering;
    iexp = engineering;
  } else if (k >= iexp) {
    // The label values stay and only their text is shifted: with iexp = 1 and k = 3, ndec is -2
    // and 50 is shown as 0.50.
    ndec = iexp - k;
    iunit = iexp;
    iexp = k;
  } else {
    const double factor = std::pow(10.0, static_cast<double>(iexp - k));
    first *= factor;
    last *= factor;
    step *= factor;
    ndec = 0;
    iexp = k;
    iunit = k;
  }
}

void linlab(i64 ival, i64 ndec, std::string& text, bool& expflg, bool pfxon) {
  // Powers of ten beyond those of 8-byte reals change no label.
  ndec = std::clamp<i64>(ndec, -400, 400);
  const i64 v = std::abs(label_value(static_cast<double>(ival)));
  i64 w = v;
  bool place_point = ndec < 0;
  if (pfxon) {
    expflg = true;
    // A large ndec makes the power infinite; times v = 0 that is NaN, which label_value turns back
    // into 0, while other values end at its cap of 1e12.
    if (ndec > 0) w = label_value(static_cast<double>(v) * std::pow(10.0, static_cast<double>(ndec)));
  } else {
    expflg = ndec < -2 || ndec > 2;
    if (ndec > 0 && ndec <= 2) w = v * (ndec == 1 ? 10 : 100);
    if (w == 0 || expflg) place_point = false;
  }
  std::string digits = number_text(w);
  if (place_point && digits.find('*') == std::string::npos) {
    // With ndec = -1, 25 becomes 2.5; with -2, 5 is too short and is padded to 0.05.
    const auto g = static_cast<std::size_t>(-ndec);
    if (digits.size() > g)
      digits.insert(digits.size() - g, 1, '.');
    else
      digits = "0." + std::string(g - digits.size(), '0') + digits;
  }
  text = (ival < 0 ? "-" : "") + digits;
}

void loglab(i64 idec, std::string& text, std::size_t field_length) {
  if (postps.text_mode == 1) {
    std::string digits = number_text(idec);
    text = "10^up" + digits;
    // The closing "#" goes at the latest in the field's last place but one.
    if (field_length >= 2 && text.size() > field_length - 2) text.resize(field_length - 2);
    text += "#";
  } else if (idec >= -3 && idec <= 4) {
    text = kDecadeLabels[static_cast<std::size_t>(idec + 3)];
  } else {
    text = "10^u8^s8," + number_text(idec) + "^u0^s0";
  }
}

void strnum(i64& ival, std::string_view text) {
  std::string field;
  for (std::size_t k = 0; k < text.size() && k < 9 && text[k] != '\0'; ++k)
    if (text[k] != ' ') field += text[k];
  char* end = nullptr;
  const long long value = std::strtoll(field.c_str(), &end, 10);
  // The whole field has to be a number once its blanks are dropped; anything left over, such as
  // the asterisks of an overflowing value, gives 0.
  ival = (!field.empty() && end != nullptr && *end == '\0') ? value : 0;
}

bool ldivds(double a, double b) {
  if (b == 0.0) return false;
  // No tolerance is applied; linear_axis passes ends already cut to whole numbers.
  const double q = a / b;
  return q == std::trunc(q);
}

}  // namespace vn
