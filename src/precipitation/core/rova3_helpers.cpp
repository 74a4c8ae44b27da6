/*
 * Works on the current ROVA-3 equilibrium and the REZ phase data through the two workspaces passed
 * in. Start constitutions flow from qcsdmc into sgyfr, which stores the fractions in REZ before
 * reloading the phase record. Failures are reported through the shared error state, not by return
 * value, so callers must check it after a call.
 */
#include "precipitation/core/rova3_helpers.hpp"

#include <array>
#include <string>
#include <vector>

#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "rez/data/setter_entries.hpp"
#include "database/database.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/species.hpp"
#include "support/error_state.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/phase_structure.hpp"
#include "zuvo/equilibrium/rova3_blocks.hpp"
#include "zuvo/equilibrium/rova3_options.hpp"
#include "zuvo/equilibrium/statuses.hpp"

namespace vn {
namespace {

// Word of ROVA-3's phase work block where major-constituent fractions are
// set up.
constexpr i64 kWorkFractions = 11;
constexpr i64 kConstantAddition = -1;

// The phase record of the phase and set in the current equilibrium, 0
// when there is none (that search leaves no error).
i64 phase_record(i64 phase, i64 set, Ws rova3) {
  // An error already pending, say from gspyf, has to leave here, since the reserr below would wipe
  // it along with the failed search.
  if (error_pending()) return 0;
  i64 loc = 0;
  qffind(loc, phase, set, rova3);
  if (loc <= 0) reserr();
  return loc;
}

}  // namespace

void sgyfr(i64 phase, i64 set, const double* y, Ws rova3, Ws rez) {
  i64 s = set;
  gspyf(phase, s, y, rez);
  const i64 loc = phase_record(phase, set, rova3);
  if (loc > 0) qtrany(loc, rova3, rez);
}

// The fractions pass through the shared block qworkr1 from word 11 on, overwriting what was there.
void qcsdmc(i64 phase, i64 set, Ws rova3, Ws rez) {
  i64 s = set;
  bool done = false;
  gsmjyf(phase, s, qworkr1.at(kWorkFractions), done, rez);
  if (error_pending()) return;
  sgyfr(phase, set, qworkr1.at(kWorkFractions), rova3, rez);
}

// An error pending on entry is discarded. cmplb flips the bit, so the second call must run after a
// failure too; sg3err therefore fetches the error first and st2err sets it again afterwards.
void qfhqeui(Ws rova3, Ws rez) {
  reserr();
  i64* options = rova3.at(r3h::kOptions);
  cmplb(rova3_option::kPositiveHessian, options);
  i64 result = 0;
  qequil(0, result, rova3, rez);
  i64 code = 0;
  std::string name(6, ' ');
  std::string message(80, ' ');
  const bool failed = sg3err(code, name, message);
  cmplb(rova3_option::kPositiveHessian, options);
  if (failed) st2err(code, name, message);
}

// On an error the result stays 0.
void qcgnss(i64 phase, i64 set, double& result, Ws rez) {
  result = 0.0;
  i64 s = set;
  i64 nsub = 0;
  std::array<i64, 10> counts{};
  std::vector<i64> species(kMaxPhaseConstituents, 0);
  std::vector<double> y(kMaxPhaseConstituents, 0.0);
  std::array<double, 10> sites{};
  std::array<double, 3> sums{};
  gsphs(phase, s, nsub, counts.data(), species.data(), y.data(), sites.data(), sums.data(), rez);
  if (error_pending()) return;
  std::size_t k = 0;
  for (i64 l = 0; l < nsub; ++l) {
    for (i64 c = 0; c < counts[static_cast<std::size_t>(l)]; ++c, ++k) {
      // A vacancy is no atom, whether or not the data name it a zero-volume
      // species.
      const i64 sp = species[k];
      // k runs on across sublattices because species and y are flat lists. With sites 1 and 3,
      // counts 2 and 1, fractions 0.4, 0.6 and 1, and a vacancy last, the sum is 0.4 + 0.6 = 1.
      if (!gstssp(species_bit::kVacancy, sp, rez) && !dczvsp(sp, phase, rez))
        result += sites[static_cast<std::size_t>(l)] * y[k];
    }
  }
}

// Unlike in sgyfr, a phase absent from the equilibrium leaves its search error pending, and no
// addition is stored.
void qcgmad(i64 phase, i64 set, double value, Ws rova3, Ws /*rez*/) {
  i64 loc = 0;
  qffind(loc, phase, set, rova3);
  if (error_pending()) return;
  qsphad(loc, kConstantAddition, value, rova3);
}

}  // namespace vn
