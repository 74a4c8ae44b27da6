#include "ips/grid_point_equilibrium.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "ips/scheme_branches.hpp"
#include "ips/scratch_workspace.hpp"
#include "ips/start_values.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"
#include "zuvo/console/console.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/console/phase_status_lines.hpp"
#include "zuvo/equilibrium/condition_by_name.hpp"

namespace vn {

using ips::Branch;
using ips::IpsRoot;
using ips::ipsroot;
using ips::ips_message;

namespace {

// Branch status codes of a phase entry.
constexpr i64 kEntered = 1;
constexpr i64 kFixed = 4;
// dsphst's code for FIX.
constexpr i64 kFixCode = 1;
// Activities of stoichiometric axes never go below this.
constexpr double kSmallestActivity = 1e-36;
// The continuation towards a phase fixed at zero amount: its amount
// shrinks by this factor while it is at least the threshold.
constexpr double kShrink = 0.275;
constexpr double kShrinkThreshold = 0.02;
constexpr i64 kScratchWords = 128;
constexpr i64 kScratchReserved = 10;

// The scratch workspace of the command lines sent from here.
Ws scratch() {
  static std::array<i64, kScratchWords> words{};
  static bool ready = false;
  if (!ready) {
    winit(kScratchWords, kScratchReserved, Ws(words.data()));
    ready = true;
  }
  return Ws(words.data());
}

bool error_set() {
  i64 code = 0;
  return sg2err(code);
}

// Writes the error line of a pending error, once, and clears it.
void report_and_clear() {
  i64 code = 0;
  if (sg1err(code)) reserr();
}

// One command line to ROVA-3 from position 0; true when no error is set.
bool send(std::string_view text, Ws rez, Ws rova3) {
  std::string line(text);
  i64 pos = 0;
  qequic(line, pos, rova3, scratch(), rez, static_cast<i64>(line.size()));
  return !error_set();
}

// "s-s-v T=" or "s-s-v P=" with the value in 8 significant digits.
void send_start_value(char variable, double value, Ws rez, Ws rova3) {
  std::string number(24, ' ');
  i64 at = 1;
  qrealw(0, value, 8, number, at);
  send(concat({"s-s-v ", std::string_view(&variable, 1), "=", trim_blanks(number)}), rez, rova3);
  report_and_clear();
}

// Saves the ROVA-3 workspace as "ERROR.ROVA3" for inspection of a failed
// calculation.
void save_failed_workspace(Ws rez, Ws rova3) {
  winit(kScratchWords, kScratchReserved, scratch());
  send("SAVE ERROR.ROVA3 Y;!", rez, rova3);
  reserr();
}

// The branch with this number, else the last branch (null without any).
Branch* branch_or_last(i64 number) {
  Branch* b = ips::find_branch(number);
  if (b != nullptr) return b;
  auto& list = ipsroot().branches;
  return list.empty() ? nullptr : list.back().get();
}

void fix_entries(const Branch& b, Ws rez, Ws rova3, double factor, const double* amount) {
  const IpsRoot& root = ipsroot();
  for (std::size_t k = 0; k < b.phase_status.size(); ++k) {
    if (b.phase_status[k] != kFixed) continue;
    const double a = amount != nullptr ? *amount : factor * b.phase_amount[k];
    dsphst(root.phase_indices[k], root.composition_sets[k], kFixCode, a, rova3, kz1(), rez);
  }
}

// The first fall-back of a failed calculation: global minimisation on,
// then new start values. True when one of them succeeded.
bool retry_with_global(const Branch& b, Ws rez, Ws rova3) {
  clrb(rova3_option::kGlobalOffByUser, rova3.at(r3h::kOptions));
  send("ADVANCED_OPTIONS GLOBAL_MINIMIZATION Y,,,,,,,;!", rez, rova3);
  reserr();
  if (!b.t_condition) send_start_value('T', b.t_value, rez, rova3);
  bool ok = send(concat({rova3_command::kComputeEquilibrium, ";!"}), rez, rova3);
  if (!ok) {
    reserr();
    send("S-A-S-V F;!", rez, rova3);
    reserr();
    ok = send(concat({rova3_command::kComputeEquilibrium, ";!"}), rez, rova3);
  }
  if (!ok) {
    reserr();
    ips_message("ERROR. EQUIL CALC FAILED.");
    save_failed_workspace(rez, rova3);
  }
  if (!ipsroot().global) {
    send("ADVANCED_OPTIONS GLOBAL_MINIMIZATION N,,,,,,,;!", rez, rova3);
    reserr();
  }
  return ok;
}

}  // namespace

void check_fixed_phase_amount(i64& flag, i64 number, double total, Ws rez, Ws rova3) {
  flag = 0;
  const Branch* b = branch_or_last(number);
  if (b == nullptr) return;
  double s = 0.0;
  for (std::size_t k = 0; k < b->phase_status.size(); ++k) {
    if (b->phase_status[k] == kFixed) s += b->phase_amount[k];
  }
  if (std::abs(s - 1.0) >= 1e-8) {
    // A phase fixed at zero amount is approached from the side where it
    // holds the whole system.
    if (s < 1e-8 && b->nr_of_fixed_phases == 1) {
      flag = -1;
      fix_entries(*b, rez, rova3, 0.0, &total);
    }
    return;
  }
  // Amounts that add up to 1 are scaled to the system's size.
  if (std::abs(total - 1.0) >= 1e-6 && std::abs(s - total) > 1e-6) {
    flag = 1;
    fix_entries(*b, rez, rova3, total / s, nullptr);
  }
}

void set_fixed_phase_amount(double amount, i64 number, Ws rez, Ws rova3) {
  const Branch* b = branch_or_last(number);
  if (b != nullptr) fix_entries(*b, rez, rova3, 0.0, &amount);
}

void reset_fixed_phase_amount(i64 number, Ws rez, Ws rova3) {
  const Branch* b = branch_or_last(number);
  if (b != nullptr) fix_entries(*b, rez, rova3, 1.0, nullptr);
}

bool iphasva(i64 phase, Ws rez) {
  i64 ndim = 0;
  i64 nsub = 0;
  i64 mdim = 0;
  qphdim(phase, ndim, nsub, mdim, rez);
  if (error_set()) {
    reserr();
    return false;
  }
  const auto room = static_cast<std::size_t>(std::max<i64>(ndim, 1) + 1);
  std::vector<i64> counts(std::max<std::size_t>(room, 11) + static_cast<std::size_t>(nsub), 0);
  std::vector<i64> species(room, 0);
  std::vector<double> fractions(room, 0.0);
  std::vector<double> sites(std::max<std::size_t>(10, static_cast<std::size_t>(nsub) + 1), 0.0);
  std::array<double, 3> sums{};
  i64 set = 1;
  gsphs(phase, set, nsub, counts.data(), species.data(), fractions.data(), sites.data(),
        sums.data(), rez);
  if (error_set()) {
    reserr();
    return false;
  }
  i64 listed = 0;
  for (i64 s = 0; s < nsub; ++s) listed += counts[static_cast<std::size_t>(s)];
  listed = std::min<i64>(listed, static_cast<i64>(species.size()));
  for (i64 k = 0; k < listed; ++k) {
    std::string name(24, ' ');
    gsspb(name, species[static_cast<std::size_t>(k)], rez);
    if (error_set()) {
      reserr();
      return false;
    }
    if (trim_blanks(name).starts_with("VA")) return true;
  }
  return false;
}

void sc_ce(Ws rez, Ws rova3, i64 number, i64 hint, i64& err, const double* point) {
  Branch* found = number >= 1 ? ips::find_branch(number) : nullptr;
  if (found == nullptr) {
    ips_message("ERROR. WRONG BRANCH NUMBER.");
    err = 1;
    return;
  }
  Branch& b = *found;
  const IpsRoot& root = ipsroot();
  qseleq(b.equilibrium, rova3);
  if (error_set()) {
    reserr();
    ips_message("ERROR SELECTING EQUILIBRIUM");
    err = 1;
    return;
  }

  // Entered and fixed entries; the last of them without vacancies is the
  // candidate for a single stoichiometric phase.
  i64 present = 0;
  i64 compound = 0;
  for (std::size_t k = 0; k < b.phase_status.size(); ++k) {
    if (b.phase_status[k] != kEntered && b.phase_status[k] != kFixed) continue;
    ++present;
    if (!iphasva(root.phase_indices[k], rez)) compound = root.phase_indices[k];
  }

  ips::StartValueRecord* record = nullptr;
  if (root.start_value_scheme) {
    if (hint < 1 || hint > b.nr_of_start_values) {
      ips_message("error. invalid shortcut.");
      err = 1;
      return;
    }
    record = &b.start_values[static_cast<std::size_t>(hint - 1)];
    // A record that does not fit the phases now present is not used; the
    // calculation then starts from ROVA-3's own values.
    i64 silent = 0;
    i64 mismatch = 0;
    set_start_values_in_zuvo(*record, rez, rova3, silent, mismatch);
  }

  // One condition per axis, in axis order.
  double total = 0.0;
  const i64 ne = root.nr_of_elements;
  for (i64 e = 0; e < ne; ++e) {
    if (!b.element_is_axis[static_cast<std::size_t>(e)]) continue;
    const double x = point[e];
    const std::string& name = root.element_names[static_cast<std::size_t>(e)];
    total += x;
    std::string text;
    double value = x;
    if (present == 1 && compound != 0 &&
        diffusion_data_services::ielsip(root.element_indices[static_cast<std::size_t>(e)], compound, rez)) {
      // A single stoichiometric phase cannot take a mole fraction.
      text = concat({"AC(", name, ")"});
      value = std::max(kSmallestActivity, x);
    } else {
      text = concat({"N(", name, ")"});
    }
    dscond(text, value, rova3, rez);
  }
  if (b.t_condition && !b.t_constant) dscond("T", point[ne], rova3, rez);
  if (b.p_condition && !b.p_constant) dscond("P", point[ne + 1], rova3, rez);

  if (!b.t_condition) send_start_value('T', b.t_value, rez, rova3);
  if (!b.p_condition) send_start_value('P', b.p_value, rez, rova3);

  i64 flag = 0;
  if (b.nr_of_fixed_phases > 0) check_fixed_phase_amount(flag, number, total, rez, rova3);
  if (root.force) {
    std::string line = "F";
    i64 pos = 0;
    qstart(line, pos, 1, rova3, rez);
  }

  bool ok = send(concat({rova3_command::kComputeEquilibrium, ";!"}), rez, rova3);
  if (!ok && !root.global) {
    reserr();
    ok = send(concat({rova3_command::kComputeEquilibrium, ";!"}), rez, rova3);
  }
  if (ok && b.nr_of_fixed_phases > 0) {
    if (flag < 0) {
      for (double a = total; a >= kShrinkThreshold && ok; a *= kShrink) {
        set_fixed_phase_amount(a, number, rez, rova3);
        ok = send(concat({rova3_command::kComputeEquilibrium, " - ;!"}), rez, rova3);
      }
    }
    if (ok && flag != 0) {
      reset_fixed_phase_amount(number, rez, rova3);
      if (flag < 0) ok = send(concat({rova3_command::kComputeEquilibrium, " - ;!"}), rez, rova3);
    }
  }

  if (!ok) {
    reserr();
    if (root.optimization == 2) {
      ips_message("ERROR. EQUIL CALC FAILED.");
      ips_message("GLOBAL MINIMIZATION DISABLED");
      for (i64 k = 0; k < ne + 2; ++k) ips_message(fmt_g(point[k], 15, 7));
      reserr();
      save_failed_workspace(rez, rova3);
      err = 1;
      return;
    }
    if (!retry_with_global(b, rez, rova3)) {
      err = 1;
      return;
    }
  }

  if (!b.t_condition) {
    qgval("T", b.t_value, rova3, rez);
    report_and_clear();
  }
  i64 status_err = 0;
  check_and_fix_phase_status(number, status_err, rez, rova3, scratch());
  if (record != nullptr) {
    // The point's state for its next calculation; the store's own result
    // is the call's, but a phase-status problem found above is kept.
    get_start_values_from_zuvo(*record, rez, rova3, err);
  }
  if (status_err != 0) err = 1;
}

void check_phase_set(Ws rez, Ws rova3, i64& err) {
  const IpsRoot& root = ipsroot();
  qseleq(1, rova3);
  if (error_set()) {
    reserr();
    ips_message("ERROR SELECTING EQUILIBRIUM");
    err = 1;
    return;
  }
  for (i64 k = 0; k < root.nr_of_phase_names; ++k) {
    const i64 next = root.composition_set_counts[static_cast<std::size_t>(k)] + 1;
    if (next > ips::kMaxSets) continue;
    const std::string name = concat(
        {root.distinct_phase_names[static_cast<std::size_t>(k)], "#", std::to_string(next)});
    double amount = 0.0;
    qgval(concat({"NP(", name, ")"}), amount, rova3, rez);
    if (!error_set()) {
      ips_message("ERROR. THE FOLLOWING COMPOSITION SET HAS BECOME STABLE:");
      ips_message(name);
      err = 1;
      return;
    }
    reserr();
  }
  static constexpr std::array<std::string_view, 4> kHad = {
      "HAD STATUS ENTERED", "HAD STATUS SUSPENDED", "HAD STATUS DORMANT", "HAD STATUS FIXED"};
  static constexpr std::array<std::string_view, 4> kNow = {
      "BUT IS NOW ENTERED", "BUT IS NOW SUSPENDED", "BUT IS NOW DORMANT", "BUT IS NOW FIXED"};
  for (const auto& owned : root.branches) {
    const Branch& b = *owned;
    qseleq(b.equilibrium, rova3);
    if (error_set()) {
      reserr();
      ips_message("ERROR SELECTING EQUILIBRIUM");
      err = 1;
      return;
    }
    for (std::size_t k = 0; k < b.phase_status.size(); ++k) {
      i64 word = 0;
      getphstat(root.phase_indices[k], root.composition_sets[k], word, rova3);
      i64 now = 0;
      if (word < -1) {
        now = 2;
      } else if (word == -1) {
        now = 3;
      } else if (word == 0 || word == 1) {
        now = 1;
      } else if (word == 2) {
        now = 4;
      } else {
        ips_message("ERROR. UNDEFINED RESULT FROM ROUTINE GETPHSTAT");
        err = 1;
        continue;
      }
      const i64 had = b.phase_status[k];
      if (now == had) continue;
      ips_message("ERROR. STATE OF PHASE HAS CHANGED");
      ips_message(root.phase_names[k]);
      ips_message(had >= 1 && had <= 4 ? kHad[static_cast<std::size_t>(had - 1)]
                                       : std::string_view("HAD UNDEFINED STATE!!"));
      ips_message(kNow[static_cast<std::size_t>(now - 1)]);
      err = 1;
      return;
    }
  }
}

}  // namespace vn
