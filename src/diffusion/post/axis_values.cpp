#include "diffusion/post/axis_values.hpp"

#include <array>
#include <vector>

#include "diffusion/pearlite/outside_services.hpp"
#include "diffusion/post/post_variables.hpp"
#include "diffusion/post/state_variable_parsing.hpp"
#include "diffusion/post/stored_records.hpp"
#include "diffusion/post/symbols.hpp"
#include "support/error_state.hpp"
#include "support/expressions.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

// Symbol values above this are no values.
constexpr double kLargestSymbolValue = 1.0e14;

using Descriptor = std::array<i64, stvdesc::kWords + 1>;

bool is_integral(i64 code) { return code >= ppvar::kFirstIntegral && code <= ppvar::kLastIntegral; }

double integral_value(i64 lts, i64 code, i64* desc, Ws iw, Ws rez, Ws p3) {
  double value = kMissingReal;
  stvcal(0, lts, code, desc, value, rez, iw, p3);
  if (error_pending()) {
    reserr();
    return kMissingReal;
  }
  return value;
}

struct Point {
  i64 kind, point, lts, region, region_index;
  double independent;
};

double plain_value(const Point& at, i64 code, i64* desc, bool argument, Ws iw, Ws rez, Ws p3) {
  if (is_integral(code)) return integral_value(at.lts, code, desc, iw, rez, p3);
  if (code == ppvar::kTime)
    return argument ? RecordView<StoredTimeStep>(iw, at.lts)[sts::kTime] : at.independent;
  if (code == 1000 || (code > ppvar::kKirkendallPlane && code < ppvar::kFirstIntegral)) {
    st2err(1000, "RTVAXV", "NO SUCH AXIS VARIABLE");
    return kMissingReal;
  }
  st2err(1000, "RTVAXV", "AXIS VALUE NOT AVAILABLE YET");
  return kMissingReal;
}

// The value of one symbol from its arguments; stored in the record.
double symbol_value(const Point& at, i64 record, Ws iw, Ws rez, Ws diri, Ws p3) {
  const i64 n = diri[record + symrec::kArguments];
  const i64 root = diri[record + symrec::kRoot];
  std::vector<double> values;
  bool missing = root < 0;
  for (i64 i = 1; i <= n && !missing; ++i) {
    const i64 base = record + symrec::argument_code(i);
    const i64 code = diri[base];
    Descriptor desc{};
    for (i64 k = 1; k <= stvdesc::kWords; ++k) desc[static_cast<std::size_t>(k)] = diri[base + k];
    if (desc[stvdesc::kComponent] == kAllIndices) {
      st2err(1001, "RTVAXV", "WILD CARDS NOT ALLOWED IN FUNCTIONS");
      return kMissingReal;
    }
    double v = kMissingReal;
    if (code >= ppvar::kFirstSymbol) {
      const i64 used = desc[ppdesc::kSymbolRecord];
      v = used > 0 ? loadr(used + symrec::kValue, diri) : kMissingReal;
    } else if (at.kind == dpcond::kIntegral && code < 1100 && code != ppvar::kTime) {
      v = kMissingReal;
    } else {
      v = plain_value(at, code, desc.data(), true, iw, rez, p3);
      if (error_pending()) return kMissingReal;
    }
    if (v == kMissingReal) missing = true;
    values.push_back(v);
  }
  double value = kMissingReal;
  if (!missing) {
    value = evalf(root, values, diri);
    if (value > kLargestSymbolValue) value = kMissingReal;
  }
  storr(record + symrec::kValue, diri, value);
  return value;
}

}  // namespace

void rtvaxv(i64 kind, i64 point, i64 lts, i64 region, i64 region_index, double independent,
            i64& code, i64* desc, double& result, Ws iw, Ws rez, Ws diri, Ws p3) {
  result = kMissingReal;
  const Point at{kind, point, lts, region, region_index, independent};
  if (code < ppvar::kFirstSymbol) {
    if (kind != dpcond::kIntegral && code != ppvar::kTime && !is_integral(code)) {
      st2err(1000, "RTVAXV", "AXIS VALUE NOT AVAILABLE YET");
      return;
    }
    result = plain_value(at, code, desc, false, iw, rez, p3);
    return;
  }
  const i64 saved_code = code;
  Descriptor saved{};
  for (i64 k = 1; k <= stvdesc::kWords; ++k) saved[static_cast<std::size_t>(k)] = desc[k];
  const i64 record = desc[ppdesc::kSymbolRecord];
  if (record > 0) {
    if (diri[record + symrec::kNested] == 0) {
      result = symbol_value(at, record, iw, rez, diri, p3);
    } else {
      for (i64 r = diri[symrec::kHeaderWord]; r > 0; r = diri[r + symrec::kNext]) {
        result = symbol_value(at, r, iw, rez, diri, p3);
        if (error_pending() || r == record) break;
      }
    }
  }
  code = saved_code;
  for (i64 k = 1; k <= stvdesc::kWords; ++k) desc[k] = saved[static_cast<std::size_t>(k)];
}

}  // namespace vn
