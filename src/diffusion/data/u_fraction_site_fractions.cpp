/*
 * Turns the u-fractions of one grid point into site fractions and dependent-component amounts by
 * driving the ROVA-3 equilibrium engine, mostly through command lines. Point 1 of a profile clears
 * the conditions, finds the components and sets temperature, pressure and the single entered
 * phase; later points only renew the N conditions. State that lasts between calls sits in one
 * static record, so point 1 must be converted first for each phase and profile. A point close to
 * the last computed one gets that result again without a new equilibrium.
 */
#include "diffusion/data/u_fraction_site_fractions.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "diffusion/data/data.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/console_units.hpp"
#include "support/engine_workspaces.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/stepmap.hpp"
#include "zuvo/console/console.hpp"

namespace vn {

namespace {

// The CREATE_NEW_EQUIL command text in du2ycp repeats this number, so both must change together.
constexpr i64 kDefaultEquilibrium = 10301;
constexpr double kSmallest = 1e-10;
constexpr double kSameFraction = 1e-4;

// The component lists and condition count come from point 1; u, y and amounts belong together and
// describe the last point that was computed.
struct Kept {
  std::vector<i64> sublattice_species;
  PhaseComponents components;
  i64 conditions = 0;
  bool saved = false;
  std::array<double, kDu2ycpFractions> u{};
  std::array<double, kDu2ycpFractions> y{};
  std::array<double, kDu2ycpAmounts> amounts{};
};

Kept& kept() {
  static Kept k;
  return k;
}

// The element name of a component.
std::string dcmb2(i64 element, Ws rez) {
  std::string name(2, ' ');
  // The qualifier is needed because this function's own name hides the outer one here. A true
  // return means failure, which is cleared and gives an empty name.
  if (vn::dcmb2(name, element, rez)) {
    reserr();
    return {};
  }
  return std::string(trim_blanks(name));
}

// Sends one ROVA-3 command line, with the scratch workspace as its store;
// false when it failed.
bool send(std::string line, Ws rova3, Ws rez) {
  i64 pos = 0;
  qequic(line, pos, rova3, vokstp(), rez, static_cast<i64>(line.size()));
  // Both signs are tested, since a command can fail through the pending error or through the
  // failure code.
  return !error_pending() && vokdbg.failure_code == 0;
}

}  // namespace

void du2ycp_reset() { kept() = Kept(); }

void du2ycp(i64 phase, const double* u, i64 b, i64 f, double* y, double* amounts, Ws diffusion,
            Ws rez, Ws rova3) {
  Kept& k = kept();
  const i64 lic = diffusion ? diffusion[dws::kMainRecord] : 0;
  if (lic <= 0) {
    st2err(1000, "DU2YCP", "DU2YCP: LIC=0");
    return;
  }
  const i64 lap = diffusion[lic + mainrec::kCurrentPhase];
  if (lap <= 0) {
    st2err(1000, "DU2YCP", "DU2YCP: LAP=0");
    return;
  }
  if (phase != diffusion[lap + phrec::kPhase]) {
    st2err(1000, "DU2YCP", "DU2YCP: NO SUCH PHASE");
    return;
  }
  // The region walk needs the diffusion module's time-step records; the
  // default equilibrium is used.
  qseleq(kDefaultEquilibrium, rova3);
  // A failed selection is taken to mean that the equilibrium does not exist yet, so the error is
  // cleared and it is created.
  if (error_pending()) {
    reserr();
    if (!send("CREATE_NEW_EQUIL 10301 1;!", rova3, rez)) return;
  }
  if (f == 1) {
    if (!send(concat({rova3_command::kSetCondition, " *=NONE;!"}), rova3, rez)) return;
    i64 current = 0;
    updy2u(phase, current, rez, diffusion);
    if (error_pending()) return;
    k.sublattice_species = dclssp(phase, rez);
    crlcmp(lap, k.components, rez, diffusion);
    if (error_pending()) return;
    // Results of an earlier profile must not be reused, as the phase, temperature or pressure may
    // differ.
    k.saved = false;
  }
  const auto& independent = k.components.independent;
  const i64 used = std::min<i64>(static_cast<i64>(independent.size()), kDu2ycpFractions);
  // Values are stored component by component with stride b: with b = 50, component 2 at point f =
  // 3 is u[52].
  auto u_of = [&](i64 component) { return u[(component - 1) * b + (f - 1)]; };
  if (f < 2) {
    double tp[2] = {0.0, 0.0};
    gettp(tp, rez);
    dscond("P", tp[1], rova3, rez);
    dscond("T", tp[0], rova3, rez);
    // Suspending everything must come first; done after the next command it would suspend the
    // entered phase too.
    if (!send(concat({rova3_command::kChangeStatus, " PHASES *=SUS;!"}), rova3, rez)) return;
    std::string line(80, ' ');
    i64 pos = 1;
    qphasw(phase, 1, line, pos, rova3, rez);
    if (error_pending()) return;
    if (!send(concat({rova3_command::kChangeStatus, " PHASES ", trim_blanks(line), "=ENT 1;!"}),
              rova3, rez))
      return;
    std::string sum = concat({rova3_command::kSetCondition, " "});
    for (const i64 c : k.components.substitutional) sum += "N(" + dcmb2(c, rez) + ")+";
    if (!k.components.substitutional.empty()) {
      // The trailing plus becomes the equals sign: "N(A)+N(B)+" turns into "N(A)+N(B)=1;!".
      sum.back() = '=';
      sum += "1;!";
      if (!send(sum, rova3, rez)) return;
    }
    k.conditions = 1;
  } else if (k.saved) {
    // Only the components in use are compared.
    bool same = true;
    for (i64 c = 1; c <= used && same; ++c) {
      const double s = k.u[static_cast<std::size_t>(c - 1)];
      // The tolerance is relative to the kept value: for 0.2 it is 2e-5, so 0.200015 reuses the
      // result and 0.20003 does not. A kept zero matches only an exact zero.
      same = std::abs(s - u_of(c)) <= std::abs(s) * kSameFraction;
    }
    if (same) {
      std::copy(k.y.begin(), k.y.end(), y);
      std::copy(k.amounts.begin(), k.amounts.end(), amounts);
      return;
    }
  }
  for (const i64 c : independent) {
    i64 record = 0;
    const i64 position = ixccmp(lap, record, c, diffusion);
    if (position < 1) continue;
    double value = u_of(position);
    // Only negative input is raised to the small positive amount; an exact zero is passed on.
    if (value < 0.0) value = kSmallest;
    dscond("N(" + dcmb2(c, rez) + ")", value, rova3, rez);
    if (error_pending()) return;
    ++k.conditions;
  }
  if (iqfri(rova3) > 0) {
    for (const i64 sp : k.sublattice_species) {
      std::string name(24, ' ');
      gsspb(name, sp, rez);
      dscond("AC(" + std::string(trim_blanks(name)) + ")", 1.0, rova3, rez);
    }
    if (iqfri(rova3) > 0) {
      i64 diffusion_components = 0;
      for (i64 e = dffc(rez); e != kMissingInt; e = dfnc(e, rez)) ++diffusion_components;
      // With 5 components and 2 counted conditions, 5 - 2 - 2 leaves 1 to add; a negative result
      // adds none.
      const i64 extra = diffusion_components - k.conditions - 2;
      for (i64 j = 0; j < extra && j < static_cast<i64>(independent.size()); ++j) {
        output_line(" DU2YCP: OOPS!");
        dscond("AC(" + dcmb2(independent[static_cast<std::size_t>(j)], rez) + ")", 1.0, rova3, rez);
      }
    }
  }
  const i64 start_values = diffusion[lic + mainrec::kForcedStartValues];
  if (start_values == 1 && !send("SET-ALL-START F;!", rova3, rez)) return;
  const i64 level = vokdbg.level;
  if (level <= 2) vokdbg.level = 0;
  const bool computed = send(concat({rova3_command::kComputeEquilibrium, ";!"}), rova3, rez);
  // Restored before the outcome is tested, so that the failing path gets the caller's level back
  // too.
  vokdbg.level = level;
  if (!computed) {
    reserr();
    // Cleared by hand because send judges the next command by this code as well.
    vokdbg.failure_code = 0;
    send("LIST-CONDITION;!", rova3, rez);
    st1err(1990, "DU2YCP", " ERROR SETTING CONDITION");
    return;
  }
  std::vector<double> fractions(kMaxPhaseConstituents, 0.0);
  {
    std::vector<i64> counts(kMaxSublattices + 1, 0);
    std::vector<i64> species(kMaxPhaseConstituents, 0);
    std::vector<double> sites(kMaxSublattices + 1, 0.0);
    double sums[3] = {0.0, 0.0, 0.0};
    i64 set = 1;
    i64 nsub = 0;
    gsphs(phase, set, nsub, counts.data(), species.data(), fractions.data(), sites.data(), sums,
          rez);
    if (error_pending()) return;
  }
  // The full fixed length is copied whatever the phase's constituent count, so y needs room for
  // kDu2ycpFractions values.
  std::copy(fractions.begin(), fractions.begin() + kDu2ycpFractions, y);
  const auto& dependent = k.components.dependent;
  for (i64 j = 0; j < kDu2ycpAmounts; ++j) {
    double value = 0.0;
    if (j < static_cast<i64>(dependent.size())) {
      qgval("N(" + dcmb2(dependent[static_cast<std::size_t>(j)], rez) + ")", value, rova3, rez);
      reserr();
    }
    amounts[j] = value;
  }
  // The raw inputs are kept, before negative values are raised, because later points are compared
  // with their raw inputs.
  for (i64 c = 1; c <= kDu2ycpFractions; ++c)
    k.u[static_cast<std::size_t>(c - 1)] = c <= used ? u_of(c) : 0.0;
  std::copy(y, y + kDu2ycpFractions, k.y.begin());
  std::copy(amounts, amounts + kDu2ycpAmounts, k.amounts.begin());
  k.saved = true;
}

}  // namespace vn
