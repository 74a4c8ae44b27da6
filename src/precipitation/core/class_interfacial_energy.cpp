/*
 * Fixes the interfacial energy a precipitate class uses with the current matrix and tells the host
 * how an estimate went. geteffse reads temperature, matrix composition and phases from the
 * workspace records, then branches on the class's option; an estimate or a user function's value
 * is written back to the precipitate, class and state records alike. Those copies are what a later
 * failure falls back on. The message routines share one path, which clears the engine's error
 * state before it posts, so error codes have to be fetched before a message and new errors raised
 * after it.
 */
#include "precipitation/core/class_interfacial_energy.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "precipitation/core/interfacial_energy.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/run_services.hpp"
#include "rez/data/phase_queries.hpp"
#include "support/error_state.hpp"
#include "support/expressions.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "zuvo/stepmap/paraequilibrium.hpp"

namespace vn {
namespace {

constexpr i64 kGivenValue = 2;
constexpr i64 kEstimate = 3;
constexpr i64 kUserFunction = 4;
constexpr i64 kNeverSet = 0;
// Lower bound on the radius handed to a user function: a critical radius of 0 is evaluated as
// 3e-10, so a function that divides by R stays finite.
constexpr double kSmallestRadius = 3e-10;

// The phase's name as the messages show it: with "#" and the set number
// for a composition set above 1.
std::string phase_label(i64 phase, i64 set, Ws rez) {
  std::string name(24, ' ');
  gsphb(name, phase, rez);
  std::string label(trim_blanks(name));
  if (set > 1) label += concat({"#", std::to_string(set)});
  return label;
}

// Posts the lines as information messages under the buffer's busy flag;
// a busy buffer drops them. The engine's error state is cleared first.
// True when the lines went out.
bool post_messages(const std::vector<std::string>& lines) {
  // Cleared before the busy test, so the error state is gone even when the lines are dropped.
  reserr();
  if (islocked() == kTrue) return false;
  // The lock is held over the whole loop, so the lines of one report stay together.
  aqlock();
  clmessc();
  for (const std::string& line : lines) smessc(line);
  rellock();
  return true;
}

std::string failure_line(i64 code, i64 matrix_phase, i64 matrix_set, i64 precipitate_phase,
                         i64 precipitate_set, Ws rez) {
  const std::string text = concat({"ERROR IN CALCULATING SIGMA ( ",
                                   phase_label(matrix_phase, matrix_set, rez), " / ",
                                   phase_label(precipitate_phase, precipitate_set, rez), " ) : "});
  // The trim drops the blank after the colon and one blank is put back, so a single space
  // separates text and code.
  return concat({trim_blanks(text), " ", std::to_string(code)});
}

}  // namespace

void tkgsef(i64 function, double& result, double radius, double temperature, Ws w) {
  // The user's function sees R first and T second; swapping the two would still compile and give
  // wrong energies.
  const std::array<double, 2> values = {radius, temperature};
  result = evalf(function, values, w);
  i64 code = 0;
  sg1err(code);
}

void prsigma(double value, i64 matrix_phase, i64 matrix_set, i64 precipitate_phase,
             i64 precipitate_set, Ws /*rova3*/, Ws rez, Ws /*w*/) {
  const std::string text = concat({"SIGMA ( ", phase_label(matrix_phase, matrix_set, rez), " / ",
                                   phase_label(precipitate_phase, precipitate_set, rez), " ) = "});
  post_messages({concat({trim_blanks(text), " ", fmt_e(value, 11, 4, 1), " J/m^2"})});
}

void ersigma(i64 code, i64 matrix_phase, i64 matrix_set, i64 precipitate_phase,
             i64 precipitate_set, Ws /*rova3*/, Ws rez, Ws /*w*/) {
  // Both lines go out in one call, so the host gets the pair or neither.
  post_messages({failure_line(code, matrix_phase, matrix_set, precipitate_phase, precipitate_set,
                              rez),
                 "USING VALUE FROM LAST TIME STEP."});
}

void ersigmb(i64 code, i64 matrix_phase, i64 matrix_set, i64 precipitate_phase,
             i64 precipitate_set, Ws /*rova3*/, Ws rez, Ws /*w*/) {
  post_messages({failure_line(code, matrix_phase, matrix_set, precipitate_phase, precipitate_set,
                              rez),
                 "PLEASE TRY USER-DEFINED VALUE."});
  // The estimate failed whether or not the host could be told: the caller
  // must find the error pending.
  st2err(305, "QCSIGMB", "PIE CALCULATION FAILED");
}

// Option 2 copies the class's value, 4 evaluates a function, 3 and 0 call the estimate; the last
// two paths end in store_everywhere when they succeed.
void geteffse(i64 root, i64 time, i64 state, const double* /*unused*/, Ws rova3, Ws rez,
              Ws scratch, Ws w) {
  const PrecipitationConditionView cond = condition_of(root, w);
  const TimeView tr(w, time);
  const StateView st(w, state);
  const PrecipitateView prec(w, st[pstate::kPrecipitate]);
  const ClassView cls(w, st[pstate::kClass]);
  const double temperature = cond[pcond::kTemperature];
  const i64 elements = element_count(root, w);
  // The composition is copied out of the time record because qcsigma takes a plain array of
  // doubles, one per element in list order.
  std::vector<double> x(static_cast<std::size_t>(elements), 0.0);
  for (i64 j = 0; j < elements; ++j) {
    x[static_cast<std::size_t>(j)] = tr[RealWord<TimeRecord>{ptime::kMatrixComposition + j}];
  }
  const i64 matrix_phase = tr[ptime::kMatrixPhase];
  const i64 matrix_set = tr[ptime::kMatrixSet];
  const i64 phase = prec[pprec::kPhase];
  const i64 set = prec[pprec::kSet];

  // The class gets the value as both given and used energy. If the last estimate was 0.05, a
  // failed one puts the used 0.05 in the state, and the next call, now under option 2, reads the
  // given 0.05.
  const auto store_everywhere = [&](double value) {
    prec[pprec::kInterfacialEnergy2] = value;
    prec[pprec::kInterfacialEnergy] = value;
    cls[pclass::kGivenEnergy] = value;
    cls[pclass::kUsedEnergy] = value;
    st[pstate::kInterfacialEnergy] = value;
  };

  const i64 option = cls[pclass::kEnergyOption];
  if (option == kGivenValue) {
    // Just the state record changes here; the precipitate's values and the class's used energy
    // stay as they were.
    st[pstate::kInterfacialEnergy] = double(cls[pclass::kGivenEnergy]);
    return;
  }
  if (option == kUserFunction) {
    double value = 0.0;
    tkgsef(cls[pclass::kEnergyFunction], value,
           std::max(kSmallestRadius, double(st[pstate::kCriticalRadius])), temperature, w);
    store_everywhere(value);
    return;
  }
  // Any other option, such as 1 or 5, leaves the stored energies untouched.
  if (option != kEstimate && option != kNeverSet) {
    swarnmes(fixed_width("ERROR: Interfacial Energy Option       Not Available", 100));
    return;
  }

  const double estimate =
      qcsigma(matrix_phase, matrix_set, phase, set, cond[pcond::kDependent], temperature,
              x.data(), elements, tr[ptime::kMatrixVolume], st[pstate::kMolarVolume], rova3,
              scratch, rez);
  i64 code = 0;
  if (sg2err(code)) {
    if (double(tr[ptime::kTime]) > 0.0) {
      // By now the code is in a local variable, so the error can be cleared and the conditions and
      // phases reset before the message quotes it.
      reserr();
      qclearc(rova3);
      qsuspha(rova3);
      ersigma(code, matrix_phase, matrix_set, phase, set, rova3, rez, w);
      st[pstate::kInterfacialEnergy] = double(cls[pclass::kUsedEnergy]);
      // From the next call on the class takes the first branch, and no further estimate is tried
      // for it.
      cls[pclass::kEnergyOption] = kGivenValue;
    } else {
      ersigmb(code, matrix_phase, matrix_set, phase, set, rova3, rez, w);
    }
    return;
  }
  // A factor of 0 counts as not set and acts as 1: an estimate of 0.2 stays 0.2, while a factor of
  // 1.5 makes it 0.3. The user's function is not scaled.
  const double factor = cls[pclass::kEnergyFactor];
  const double value = (factor == 0.0 ? 1.0 : factor) * estimate;
  store_everywhere(value);
  prsigma(value, matrix_phase, matrix_set, phase, set, rova3, rez, w);
}

}  // namespace vn
