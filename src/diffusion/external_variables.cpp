#include "diffusion/external_variables.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "database/database.hpp"
#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"
#include "zuvo/console/console.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

// No codes of their own are given for these failures; the equilibrium
// module's state-variable code "NO SUCH STATE VARIABLE" is used.
constexpr i64 kNoSuchVariable = 1661;
// Significant digits of a value in a name=value pair.
constexpr i64 kPairDigits = 8;

}  // namespace

i64 kinetic_variable_entry(i64 code, Ws rez) {
  const i64 record = lgwvok(rez);
  if (record <= 0) return 0;
  const i64 wanted = -std::abs(code);
  for (i64 e = rez[record + kinvar::kChainHead]; e > 0; e = rez[e + kinvar::kNext]) {
    if (rez[e + kinvar::kCode] == wanted) return e;
  }
  return 0;
}

i64 register_kinetic_variable(const i64* arguments, Ws rez) {
  const i64 record = lgwvok(rez);
  if (record <= 0) {
    st2err(kNoSuchVariable, "QEXFND", "NO DIFFUSION DATA");
    return 0;
  }
  i64 last = 0;
  for (i64 e = rez[record + kinvar::kChainHead]; e > 0; e = rez[e + kinvar::kNext]) {
    if (std::equal(arguments, arguments + kinvar::kArgumentCount, rez.at(e + kinvar::kArguments))) {
      return rez[e + kinvar::kCode];
    }
    last = e;
  }
  i64 entry = 0;
  dtake(entry, kinvar::kWords, rez);
  if (error_pending()) return 0;
  rez[entry + kinvar::kCode] = last > 0 ? rez[last + kinvar::kCode] - 1 : kinvar::kFirstCode;
  std::copy(arguments, arguments + kinvar::kArgumentCount, rez.at(entry + kinvar::kArguments));
  if (last > 0) {
    rez[last + kinvar::kNext] = entry;
  } else {
    rez[record + kinvar::kChainHead] = entry;
  }
  return rez[entry + kinvar::kCode];
}

// The evaluators of the kinds (mobilities, diffusivities, thermodynamic
// factors, u-fractions) belong to the diffusion data: until they are
// built, no kind is known here.
// A code without entry (also where there are no diffusion data) keeps the
// message that callers of this minimal form already see.
void qexcal(i64 code, const i64* /*indices*/, double& value, Ws /*w*/, Ws g) {
  value = 0.0;
  if (kinetic_variable_entry(code, g) == 0) {
    st2err(kNoSuchVariable, "QEXCAL", "NO SUCH EXTERNAL VARIABLE");
    return;
  }
  st2err(kNoSuchVariable, "QEXCAL", "UNKNOWN DIFFUSION COEFFICIENT TYPE");
}

void qwestv(std::string& text, i64& pos, i64& count, i64 /*filter*/, i64 row, i64 /*denominator*/,
            i64 code, const i64* indices, Ws w, Ws g) {
  const auto value = [&] {
    double v = 0.0;
    qexcal(code, indices, v, w, g);
    return v;
  };
  if (count < 0) {
    // name=value and two blank places, where a listing of other state
    // variables has its separator.
    const double v = value();
    if (error_pending()) return;
    qexvaw(text, pos, code, indices, w, g);
    if (error_pending()) return;
    qdelmw(qdel::kEquals, text, pos);
    qrealw(0, v, kPairDigits, text, pos);
    pos += 2;
    return;
  }
  ++count;
  if (row != 0) {
    const double v = value();
    if (error_pending()) return;
    qwvalu(text, pos, row, v);
    return;
  }
  write_at_most(text, pos, "col-");
  qintew(count, text, pos);
  qdelmw(qdel::kEquals, text, pos);
  qexvaw(text, pos, code, indices, w, g);
  if (error_pending()) return;
  qdelmw(-qdel::kComma, text, pos);
}

}  // namespace vn
