/*
 * Turns profiles of element fractions, by mole or by mass, into site fractions of one phase by
 * computing a single-phase equilibrium at every grid point. A ROVA-3 equilibrium kept for the
 * phase is first set up with the phase's elements entered, all other phases suspended, and P, T
 * and N fixed. Each point then sets its composition, computes, and copies the phase's fractions
 * back into the same array that supplied the input. Most steps are command lines passed through
 * send, and their order matters because each one acts on the state left by those before it.
 */
#include "diffusion/console/fraction_conversion.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "diffusion/data/data.hpp"
#include "numerics/solver_status.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"
#include "zuvo/console/rova3_monitor.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"

namespace vn {

namespace {

constexpr i64 kEquilibriumOffset = 33;
constexpr double kRoomTemperature = 298.15;
constexpr double kStandInTemperature = 773.15;

// Runs a ROVA-3 line; with `clear` an error it raises is cleared.
void send(const std::string& text, Ws rova3, Ws scratch, Ws rez, bool clear = false) {
  // Lines are padded with blanks to at least 512 characters; a longer one, such as a long list of
  // components, keeps its full length and is not cut.
  std::string line = fixed_width(text, std::max<std::size_t>(512, text.size()));
  i64 pos = 0;
  qequic(line, pos, rova3, scratch, rez);
  if (clear && error_pending()) reserr();
}

std::string name_of(i64 element, Ws rez) {
  std::string name(2, ' ');
  gselb(name, element, rez);
  return std::string(trim_blanks(name));
}

}  // namespace

// `values` holds one column of `points` numbers per element in `order`, followed from `offset` by
// one column per site record. The site records come from the current phase in iw while the
// constituents come from `phase`, so both must denote the same phase when this is called.
void dwx2yf(i64 type, i64 phase, i64, double* values, i64 points, i64 offset, i64 dependent,
            const std::vector<i64>& order, Ws iw, Ws rez, Ws rova3, Ws scratch) {
  if (type != 1 && type != 2) {
    st1err(1000, "DWX2YF", "NO SUCH COMPOSITION TYPE");
    return;
  }
  i64 set = 1;
  i64 sublattices = 0;
  std::vector<i64> counts(kMaxSublattices, 0);
  std::vector<i64> species(kMaxPhaseConstituents, 0);
  std::vector<double> fractions(kMaxPhaseConstituents, 0.0);
  std::array<double, kMaxSublattices> sites{};
  std::array<double, 4> sums{};
  gsphs(phase, set, sublattices, counts.data(), species.data(), fractions.data(), sites.data(),
        sums.data(), rez);
  if (error_pending()) return;
  const i64 lap = iw[iw[dws::kMainRecord] + mainrec::kCurrentPhase];
  PhaseComponents lists;
  crlcmp(lap, lists, rez, iw);
  if (error_pending()) return;
  const i64 k_count = static_cast<i64>(order.size());

  // Each phase has an equilibrium of its own, for example number 35 for phase 2. It is created
  // when selecting it fails and is reused by later calls.
  const i64 equilibrium = phase + kEquilibriumOffset;
  qseleq(equilibrium, rova3);
  if (error_pending()) {
    reserr();
    send("CREATE_NEW " + std::to_string(equilibrium) + " ,0;!", rova3, scratch, rez);
    if (error_pending()) return;
  }
  double tp[2] = {0.0, 0.0};
  gettp(tp, rez);

  // The elements of the phase (the vacancy left out) and of the system.
  const i64 elements = nel(rez);
  i64 vacancy = 0;
  gsela("VA", vacancy, rez);
  if (error_pending()) {
    reserr();
    // Element numbers start at 1, so 0 means that no element is treated as the vacancy.
    vacancy = 0;
  }
  std::vector<bool> in_phase(static_cast<std::size_t>(elements + 1), false);
  // `at` runs on across the sublattices because the species list is flat: with counts of {2, 3},
  // the second sublattice occupies positions 2 to 4.
  i64 at = 0;
  for (i64 s = 0; s < sublattices; ++s) {
    for (i64 c = 0; c < counts[static_cast<std::size_t>(s)]; ++c, ++at) {
      i64 n = 0;
      std::array<i64, kMaxSpeciesElements> el{};
      std::array<double, kMaxSpeciesElements> factors{};
      double atoms = 0.0;
      double charge = 0.0;
      gssps(species[static_cast<std::size_t>(at)], n, el.data(), factors.data(), atoms, charge,
            rez);
      if (error_pending()) return;
      for (i64 e = 0; e < n; ++e) {
        const i64 element = el[static_cast<std::size_t>(e)];
        if (element >= 1 && element <= elements) in_phase[static_cast<std::size_t>(element)] = true;
      }
    }
  }
  std::string entered;
  i64 absent = 0;
  i64 counted = 0;  // the elements, the vacancy among them, not the electron
  for (i64 e = 1; e <= elements; ++e) {
    const std::string name = name_of(e, rez);
    if (name.empty() || name == "/-") continue;
    ++counted;
    // Every component is suspended first, and those of the phase are then entered with one
    // command, so leftovers from an earlier call do not stay active. A refusal to suspend one is
    // cleared and the loop goes on.
    send(concat({rova3_command::kChangeStatus, " COMPONENTS ", name, "=SUS ; !"}), rova3, scratch,
         rez, true);
    if (e == vacancy) continue;
    if (in_phase[static_cast<std::size_t>(e)]) {
      entered += (entered.empty() ? "" : ",") + name;
    } else {
      ++absent;
    }
  }
  send(concat({rova3_command::kChangeStatus, " COMPONENTS ", entered, "=ENTERED,,,,,,,,;!"}), rova3,
       scratch, rez);
  if (error_pending()) {
    i64 code = 0;
    sg1err(code);
    return;
  }
  send(concat({rova3_command::kChangeStatus, " SPECIES *=ENT;!"}), rova3, scratch, rez, true);
  dscond("P", tp[1], rova3, rez);
  // A temperature within 1e-9 of 298.15 is replaced by 773.15 for this equilibrium; 1273 would be
  // passed on unchanged.
  dscond("T", std::abs(tp[0] - kRoomTemperature) < 1e-9 ? kStandInTemperature : tp[0], rova3,
         rez);
  dscond("N", 1.0, rova3, rez);
  if (error_pending()) return;
  // All phases are suspended before the one wanted is entered below, so the whole amount of matter
  // has to go into that phase and its fractions match the given composition.
  send(concat({rova3_command::kChangeStatus, " PHASES *=SUS;!"}), rova3, scratch, rez);
  if (error_pending()) return;
  send(concat({rova3_command::kChangeStatus, " SPECIES *=ENT;!"}), rova3, scratch, rez, true);
  send(concat({rova3_command::kChangeStatus, " SPECIES *=ENT;!"}), rova3, scratch, rez, true);
  // The phase's own fractions are read back below: a disordered part gets
  // them from its ordered phase, which is the one the equilibrium holds.
  std::string phase_name(24, ' ');
  gsphb(phase_name, equilibrium_phase(phase, rez), rez);
  send(concat({rova3_command::kChangeStatus, " PHASES ", trim_blanks(phase_name), "#1=ENT 1;!"}),
       rova3, scratch, rez);
  if (error_pending()) return;
  if (vokdbg.level != 0) send("LIST-STATUS,,,,,,,,,,,,,,,,;!", rova3, scratch, rez);

  // Activity conditions for the elements of the phase that no profile
  // fixes, the dependent one aside (those fixed by the phase's
  // stoichiometry, whose potentials the phase alone leaves open): one for each
  // component that the composition conditions leave free, so that the
  // equilibrium is determined.
  const i64 free = counted - 2 - absent - k_count;
  const char* letter = type == 1 ? "X(" : "W(";
  const i64 main = iw[dws::kMainRecord];
  for (i64 k = 1; k <= points; ++k) {
    for (i64 j = 1; j <= k_count; ++j) {
      // Point k of column j is at (j - 1) * points + k - 1; with 100 points, the third point of
      // the second column is element 102.
      dscond(letter + name_of(order[static_cast<std::size_t>(j - 1)], rez) + ")",
             values[(j - 1) * points + k - 1], rova3, rez);
    }
    if (error_pending()) return;
    i64 activities = 0;
    if (free > 0) {
      for (i64 e = 1; e <= elements && activities < free; ++e) {
        if (e == vacancy || e == dependent || !in_phase[static_cast<std::size_t>(e)]) continue;
        if (std::find(order.begin(), order.end(), e) != order.end()) continue;
        const std::string name = name_of(e, rez);
        if (name.empty() || name == "/-") continue;
        dscond("AC(" + name + ")", 1.0, rova3, rez);
        ++activities;
      }
    }
    if (error_pending()) return;
    if (vokdbg.level != 0) send("LIST-COND,,,,,,;!", rova3, scratch, rez);
    if (iw[main + mainrec::kForcedStartValues] == 1) send("SET-ALL-START F;!", rova3, scratch, rez);
    send(concat({rova3_command::kComputeEquilibrium, " - ;!"}), rova3, scratch, rez);
    send(concat({rova3_command::kComputeEquilibrium, " - ;!"}), rova3, scratch, rez);
    // After a failure the error is cleared, another start is requested and the computation is
    // tried once more. A second failure returns with the error set and with the earlier points
    // already converted.
    if (error_pending()) {
      reserr();
      send("s-a-s-v f;!", rova3, scratch, rez);
      send(concat({rova3_command::kComputeEquilibrium, " - ;!"}), rova3, scratch, rez);
      if (error_pending()) return;
    }
    set = 1;
    gsphs(phase, set, sublattices, counts.data(), species.data(), fractions.data(), sites.data(),
          sums.data(), rez);
    if (error_pending()) return;
    i64 m = 0;
    for (const i64 r : chain<SiteRecord>(iw, iw[lap + phrec::kSites])) {
      // The column number advances before the range check, so a skipped record keeps its column,
      // which is left untouched, and the records after it do not shift.
      const i64 site = m++;
      const i64 index = iw[r + siterec::kRunning];
      if (index < 1 || index > kMaxPhaseConstituents) continue;
      // The running index counts from 1 over all sublattices, hence the - 1. With an offset of 200
      // and 100 points, the third point of the second site goes to element 302.
      values[offset + site * points + k - 1] = fractions[static_cast<std::size_t>(index - 1)];
    }
  }
  // Removes the conditions of the last point, so that they do not add to those a later call sets
  // on this reused equilibrium.
  send(concat({rova3_command::kSetCondition, " *=NONE;!"}), rova3, scratch, rez);
}

}  // namespace vn
