// The mass-balance report.
#include "diffusion/classic/mass_balance_report.hpp"

#include <array>
#include <string>

#include "database/database.hpp"
#include "database/component_queries.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "database/record_kinds.hpp"
#include "diffusion/data/system_totals.hpp"
#include "diffusion/data/time_functions.hpp"
#include "diffusion/interface/system_enthalpy.hpp"
#include "numerics/solver_status.hpp"
#include "rez/data/iterators.hpp"
#include "rez/data/outside_services.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

// Writes the mass-balance lines to the output unit. Values come from the diffusion workspace for
// the time step the main record holds as current, are gathered into a fixed-length Text and then
// handed to bwrice for line breaking. The debug level decides at the end whether the saved
// potentials are walked as well, so the fraction and size lines come out at every level.
constexpr i64 kTextLength = 512;
constexpr i64 kRight = 79;
constexpr i64 kFractionIndent = 23;
constexpr i64 kSizeIndent = 72;
// Words of a saved-potential record.
constexpr i64 kKeyWord = 2;
constexpr i64 kElementWord = 3;
constexpr i64 kPreviousWord = 4;
constexpr i64 kCurrentWord = 5;

// The report's text: pieces go in from position 1; one that does not fit
// is error 1268 and leaves the text as it was.
struct Text {
  std::string line = std::string(kTextLength, ' ');
  i64 pos = 1;
  // A piece may end exactly at column 512. The 21 characters of the first heading take columns 1
  // to 21 and leave pos at 22, where the next piece starts.
  void put(std::string_view s) {
    if (pos + static_cast<i64>(s.size()) - 1 > kTextLength) {
      st2err(1268, "WRINUM", "OVERFLOW IN OUTPUT FORMAT");
      return;
    }
    line.replace(static_cast<std::size_t>(pos - 1), s.size(), s);
    pos += static_cast<i64>(s.size());
  }
  void number(double v, i64 digits) { wrinum(line, pos, digits, 0, v); }
  std::string used() const { return line.substr(0, static_cast<std::size_t>(pos - 1)); }
};

std::string element_name(i64 e, Ws rez) {
  std::string name(24, ' ');
  dcmb(name, e, rez);
  return std::string(trim_blanks(name));
}

}  // namespace

void dchkms(double* w1, double* w2, Ws iw, Ws p3, Ws rez, Ws scr) {
  reserr();
  const i64 main = iw[dws::kMainRecord];
  const i64 lts = iw[main + mainrec::kCurrentTimeStep];
  const i64 unit = output_unit();
  if (iw[main + mainrec::kTemperatureSource] == 1) {
    i64 ierr = 0;
    // Without a time step record there is no stored time, so the temperature is taken at time 0;
    // the position is 0 in both cases.
    const double t = dctemp(lts > 0 ? loadr(lts + tsrec::kTime, iw) : 0.0, 0.0, ierr, iw);
    double h = 0.0;
    dient(lts, h, w1, w2, iw, p3, scr, rez);
    logtofileandfirelogevent(unit, concat({" ", "TEMPERATURE:", fmt_g(t, 16, 8), " ENTHALPY:", fmt_g(h, 16, 8)}));
  }
  std::array<double, kTotalsElements> uf{};
  double size = 0.0;
  dgtauf(lts, uf.data(), size, 0, 0, iw, p3, rez);

  const i64 header = lgwvok(rez);
  const i64 excluded = header > 0 ? rez[header + ddr::kVacancyElement] : kMissingInt;
  // When the data names a vacancy element, the slots of uf are moved up by one. Element 3 is then
  // read from uf[3], otherwise from uf[2].
  const i64 shift = excluded != kMissingInt ? 1 : 0;
  Text fractions;
  fractions.put("U-FRACTION IN SYSTEM:");
  i64 e = 0;
  for (ffel(e, rez); e != kMissingInt; fnel(e, rez)) {
    // The upper bound includes the shift, so the index below cannot run past the end of uf.
    if (e < 1 || e == excluded || e + shift > kTotalsElements) continue;
    fractions.put(concat({" @", element_name(e, rez), " ="}));
    fractions.put(" ");
    fractions.number(uf[static_cast<std::size_t>(e + shift - 1)], 16);
  }
  std::string text = fractions.used();
  bwrice(unit, 0, kFractionIndent, kRight, '@', text);

  Text total;
  total.put("TOTAL SIZE OF SYSTEM:");
  total.put("  ");
  total.number(size, 12);
  const i64 g = iw[dws::kGeometry];
  // Geometry values outside 0 to 2 print the size without a unit.
  if (g >= 0 && g <= 2) total.put(g == 0 ? " [m]" : g == 1 ? " [m^2]" : " [m^3]");
  text = total.used();
  bwrice(unit, 0, kSizeIndent, kRight, '@', text);

  if (vokdbg.level == 0) return;
  // The head may be stored negative; only its magnitude is the record address.
  const i64 head = iw[dws::kSavedPotentials];
  for (const i64 r : chain<DiffusionRecord>(iw, head < 0 ? -head : head)) {
    const double previous = loadr(r + kPreviousWord, iw);
    const double current = loadr(r + kCurrentWord, iw);
    // Records with a missing value or no change are skipped. The last column is relative to the
    // previous value: 200 to 210 prints 5%.
    if (previous == kMissingReal || current == kMissingReal || previous == current) continue;
    const std::string name = fixed_width(element_name(iw[r + kElementWord], rez), 6);
    logtofileandfirelogevent(
        unit, concat({" ", " INTERFACE:", fmt_i(iw[r + kKeyWord], 5), " ", name, " ",
                      fmt_g(previous, 16, 8), " ", fmt_g(current, 16, 8), " ",
                      fmt_g(100.0 * (current - previous) / previous, 12, 4), "%"}));
  }
}

}  // namespace vn
