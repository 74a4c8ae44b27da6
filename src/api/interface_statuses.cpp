/*
 * Translates interface phase indices through the table kz2 into a REZ phase number and composition
 * set, then reads or changes the matching records in the current equilibrium. Most calls validate
 * their arguments, find the phase record or hand over to an engine routine, and leave problems in
 * the shared error state for the caller to test. The index check has to come first, because the
 * kz2 accessors do no bounds check of their own.
 */
#include "api/interface_statuses.hpp"

#include <array>

#include "api/interface_conditions.hpp"
#include "api/interface_state.hpp"
#include "bridge/bridge.hpp"
#include "precipitation/precipitation.hpp"
#include "rez/data/data.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn {

namespace {

// The caller supplies the error code because it differs by entry point: kzsga reports 225 and
// kzgga 226, the others 7000.
bool phase_index_ok(i64 phase, i64 code, const char* routine) {
  if (phase >= 1 && phase <= kz2().count) return true;
  st2err(code, routine, "No phase with this index");
  return false;
}

// The phase record of an interface phase in the current equilibrium.
i64 phase_record(i64 phase, Ws rova3) {
  i64 loc = 0;
  qffind(loc, kz2().phase(phase), kz2().set(phase), rova3);
  // A failed look-up gives 0 with the error still set, so callers need to test just one value.
  return error_pending() ? 0 : loc;
}

}  // namespace

void kzcssc(i64 component, std::string_view status, Ws rez, Ws rova3) {
  // The cut to nine characters, the length of SUSPENDED, comes before the trim, so "SUSPENDEDX"
  // still matches while "ENTEREDX" does not.
  const std::string word(trim_blanks(to_upper(status.substr(0, std::min<std::size_t>(status.size(), 9)))));
  i64 code = -1;
  if (word == "SUSPENDED") code = 0;
  if (word == "ENTERED") code = 1;
  if (word == "SPECIAL") code = 2;
  if (code < 0) {
    st2err(7000, "KZCSSC", "Called with illegal status");
    return;
  }
  qelsts(component < 1 ? 0 : component, code, rova3, rez);
}

i64 kzgssc(i64 component, Ws /*rez*/, Ws rova3) {
  i64 loc = 0;
  qefind(loc, component, rova3);
  if (error_pending() || loc == 0) return kTrue;
  return rova3[loc + cmw::kStatus] != 0 ? kTrue : kFalse;
}

void kzcsp(i64 phase, std::string_view status, double amount, Ws rez, Ws rova3) {
  if (!phase_index_ok(phase, 7000, "KZCSP")) return;
  // Names and codes are parallel arrays and must stay in the same order: "dor" matches name 3, so
  // codes[2], the dormant code, is passed on.
  static const std::array<std::string, 4> names = {"SUSPENDED ", "ENTERED   ", "DORMANT   ",
                                                   "FIXED     "};
  static constexpr std::array<i64, 4> codes = {kStatusSuspended, kStatusEntered,
                                               kStatusDormant, kStatusFixed};
  i64 last = 0;
  const i64 k = ncomp2(to_upper(trim_blanks(status)), names.data(), 4, last);
  if (k < 1 || k > 4) {
    st2err(7001, "KZCSP", "Called with illegal status");
    return;
  }
  qphsts(kz2().phase(phase), kz2().set(phase), codes[static_cast<std::size_t>(k - 1)], amount,
         rova3, rez);
  // The engine's own error is cleared first, so that the caller sees 7010 instead of the engine's
  // code.
  if (error_pending()) {
    reserr();
    st2err(7010, "KZCSP", "Cannot change the status");
  }
}

i64 kzgsp(i64 phase, std::string& status, double& amount, Ws /*rez*/, Ws rova3) {
  if (!phase_index_ok(phase, 7000, "KZGSP")) return kFalse;
  // Preset for the common case; the branches below overwrite it for suspended, dormant and fixed
  // phases.
  copy_to_width(status, "ENTERED");
  const i64 loc = phase_record(phase, rova3);
  if (loc == 0) return kTrue;
  const i64 code = rova3[loc + zpw::kStatus];
  // Every code below -2 counts as suspended: -3 gives "SUSPENDED", amount 0 and a false result,
  // without reading the stored amount.
  if (code < -2 || code == kStatusDormant) {
    copy_to_width(status, code < -2 ? "SUSPENDED" : "DORMANT");
    amount = 0.0;
    return kFalse;
  }
  if (code == kStatusFixed) copy_to_width(status, "FIXED");
  amount = loadr(loc + zpw::kAmount, rova3);
  return kTrue;
}

void kzcspc(i64 phase, Ws /*rez*/, Ws /*rova3*/) {
  if (!phase_index_ok(phase, 7000, "KZCSPC")) return;
  st2err(1000, "KZCSPC", "NOT IMPLEMENTED YET");
}

void kzgspc(i64 phase, Ws /*rez*/, Ws /*rova3*/) {
  if (!phase_index_ok(phase, 7000, "KZGSPC")) return;
  st1err(1000, "KZGSPC", "NOT IMPLEMENTED YET");
}

void kzsga(i64 phase, double addition, Ws /*rez*/, Ws rova3) {
  if (!phase_index_ok(phase, 225, "KZSGA")) return;
  const i64 loc = phase_record(phase, rova3);
  if (loc == 0) return;
  // Works on a copy because qsutr converts in place. The last argument picks the direction: 0 here
  // from the caller's energy unit, 1 in kzgga back to it.
  double value = addition;
  qsutr("G", value, 0);
  rova3[loc + zpw::kAdditionKind] = -1;
  storr(loc + zpw::kAdditionConstant, rova3, value);
}

void kzgga(i64 phase, double& addition, Ws /*rez*/, Ws rova3) {
  if (!phase_index_ok(phase, 226, "KZGGA")) return;
  const i64 loc = phase_record(phase, rova3);
  if (loc == 0) return;
  double value = loadr(loc + zpw::kAdditionConstant, rova3);
  qsutr("G", value, 1);
  addition = value;
}

void kzsspc(i64 phase, const double* fractions, Ws rez, Ws rova3) {
  const i64 eq = iqpreq(rova3);
  if (eq == 0) return;
  if (!phase_index_ok(phase, 7000, "KZSSPC")) return;
  const i64 number = kz2().phase(phase);
  i64 set = kz2().set(phase);
  // The fractions go to gspyf under the phase and set numbers first; only then is qtrany run on
  // the record of the same pair in the current equilibrium. If the equilibrium has no such record,
  // the call ends without an error.
  gspyf(number, set, fractions, rez);
  if (error_pending()) return;
  for (const i64 p : chain(rova3, rova3[eq + eqw::kPhases])) {
    if (rova3[p + zpw::kPhase] == number && rova3[p + zpw::kSet] == set) {
      qtrany(p, rova3, rez);
      return;
    }
  }
}

void kzfasv(Ws rez, Ws rova3) {
  const i64 eq = iqpreq(rova3);
  if (eq == 0) return;
  unit_write_line(output_unit(), "Forcing automatic start values");
  for (const i64 p : chain(rova3, rova3[eq + eqw::kPhases])) {
    // Entered phases alone lose their amount and have their status word reset to 0; phases with
    // another status keep both. The driving force is zeroed for every phase in the chain.
    if (rova3[p + zpw::kStatus] == kStatusEntered) {
      rova3[p + zpw::kStatus] = 0;
      storr(p + zpw::kAmount, rova3, 0.0);
    }
    storr(p + zpw::kDrivingForce, rova3, 0.0);
  }
  std::string line(1, ' ');
  i64 pos = 1;
  bqtstv(line, pos, eq, 3, rova3, rez);
  gsgas1.count = 0;
  qssteq(rova3, rez);
}

double kzgse(i64 matrix, i64 precipitate, i64 dependent, double temperature,
             const double* fractions, double matrix_volume, double precipitate_volume, Ws rez,
             Ws rova3) {
  struct Check {
    bool fails;
    i64 code;
    const char* message;
  };
  const i64 components = nelnova(rez);
  const std::array<Check, 6> checks = {{
      {matrix < 1 || matrix > kz2().count, 227, "No phase with IPM as index"},
      {precipitate < 1 || precipitate > kz2().count, 228, "No phase with IPP as index"},
      {dependent < 1 || dependent > components, 229, "No component with IMC as index"},
      {temperature < 0.0, 230, "Temperature to low"},
      {matrix_volume < 0.0, 231, "Volume VM below Zero"},
      {precipitate_volume < 0.0, 232, "Volume VP below Zero"},
  }};
  // The first failing row decides: a matrix index of 0 together with a negative temperature
  // reports 227. The result is then 0.0, so a caller must look at the error state to tell it from
  // a computed zero.
  for (const Check& c : checks) {
    if (c.fails) {
      st2err(c.code, "KZGSE", c.message);
      return 0.0;
    }
  }
  return qcsigma(kz2().phase(matrix), kz2().set(matrix), kz2().phase(precipitate),
                 kz2().set(precipitate), dependent, temperature, fractions, nel(rez),
                 matrix_volume, precipitate_volume, rova3, kz1(), rez);
}

}  // namespace vn
