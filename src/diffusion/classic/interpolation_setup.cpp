/*
 * Collects the phases that qualify for interpolation, works out the temperature range and memory
 * share of their branches, then initializes one branch per phase and registers its
 * diffusion-coefficient functions. The persistent state is a scheme record hung on the main
 * record: a count and two parallel areas holding branch numbers and phases. Set-up consults that
 * record, so a repeated call adds only phases not yet listed, and releasing it makes the next call
 * start from the top again. Within a set-up the top level comes before any branch, and a branch
 * before its functions. Errors from the numerical services are mostly logged or cleared, so that
 * one failing phase does not stop the others.
 */
#include "diffusion/classic/interpolation_setup.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "database/constitution_cache.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/grid_point_equilibria.hpp"
#include "diffusion/data/rova3_lines.hpp"
#include "diffusion/data/time_functions.hpp"
#include "ips/ips.hpp"
#include "rez/data/elements.hpp"
#include "rez/data/iterators.hpp"
#include "rez/data/phase_queries.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/expressions.hpp"
#include "support/host_messages.hpp"
#include "support/packed_text.hpp"
#include "support/process_services.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/text_writers.hpp"

namespace vn {

namespace {

// Phase names are handed to init_top as one string of fixed columns this wide, so the padding in
// dinitips and the width argument must both use this constant.
inline constexpr i64 kNameWidth = 24;
// Diffusion-data words that make a phase need a branch in mode 0.
inline constexpr i64 kLddKind = 6;
inline constexpr i64 kLddModel = 8;
inline constexpr i64 kLddScheme = 12;
// Homogenization settings (header word 32): word 5 a record whose word 2
// is cleared, word 6 the interpolation-scheme settings (words 1, 2 handed
// to the branch set-up, word 3 the fraction of free memory, real).
inline constexpr i64 kClearedSettings = 5;
inline constexpr i64 kSchemeSettings = 6;
inline constexpr i64 kClearedWord = 2;
inline constexpr i64 kResolutionWord = 1;
inline constexpr i64 kDiscretizationWord = 2;
inline constexpr i64 kMemoryFractionWord = 3;
// Without a settings record a branch takes these.
inline constexpr i64 kDefaultResolution = 100;
inline constexpr i64 kDefaultDiscretization = 1;
inline constexpr double kDefaultMemoryFraction = 0.25;

// An error number of 0 means success and writes nothing. The label brings its own blanks: "
// init_top " with error 5 logs " init_top 5".
void log_error(const char* what, i64 err) {
  if (err == 0) return;
  logtofileandfirelogevent(output_unit(), std::string(what) + std::to_string(err));
}

// Below-zero modes never get here, since dinitips returns first. In mode 0 a phase whose diffusion
// data cannot be looked up is left without a branch, and the lookup error is cleared so that the
// phase loop can go on.
bool needs_branch(i64 mode, i64 iph, Ws rez) {
  if (mode > 0) return true;
  i64 ldd = 0;
  if (!dfddph(iph, ldd, rez)) {
    reserr();
    return false;
  }
  const i64 kind = rez[ldd + kLddKind];
  const i64 model = rez[ldd + kLddModel];
  return rez[ldd + kLddScheme] != 0 || kind == 6 || kind == 7 || model == 5 || model == 6;
}

// The first phase record of phase iph in time step lts: in each region
// record first its inactive phases, then its region's phases.
i64 phase_record(i64 lts, i64 iph, Ws iw) {
  for (const i64 cell : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    for (const i64 link : chain<DiffusionRecord>(iw, iw[cell + cellrec::kFirstLink])) {
      for (const i64 lap : chain<DiffusionRecord>(iw, iw[link + linkrec::kInterfacePhases])) {
        if (iw[lap + phrec::kPhase] == iph) return lap;
      }
      const i64 d = iw[link + linkrec::kRegion];
      if (d <= 0) continue;
      for (const i64 lap : chain<DiffusionRecord>(iw, iw[d + regrec::kFirstPhase])) {
        if (iw[lap + phrec::kPhase] == iph) return lap;
      }
    }
  }
  // 0 tells dinitips that the phase does not occur in this time step, and the phase is skipped. A
  // later call can still give it a branch once it has appeared.
  return 0;
}

// Registers the diffusion-coefficient functions DC(phase, E1, E2, D) of
// the phase record in branch b, for every pair of its independent elements
// in chain order; after each E1 the saved lower start constitution of the
// record, if any, becomes the start constitution in the branch's
// equilibrium.
void register_functions(i64 lap, i64 b, Ws iw, Ws p3, Ws rez) {
  const i64 iph = iw[lap + phrec::kPhase];
  const i64 ics = iw[lap + phrec::kSet];
  std::vector<i64> independent;
  std::string dependent;
  // Elements with role 1 become the independent ones. Of the others, the last one for which dczvep
  // is false supplies the dependent element's name, so the chain must be read to its end before
  // any function text is built.
  for (const i64 e : chain<DiffusionRecord>(iw, iw[lap + phrec::kElements])) {
    const i64 element = iw[e + elrec::kElement];
    if (iw[e + elrec::kRole] == 1) {
      independent.push_back(element);
    } else if (!dczvep(element, iph, rez)) {
      dependent = rez_element_name(element, rez);
    }
  }
  const std::string head = "FUNCTION DC(" + rova3_phase_text(iph, ics, p3, rez) + ",";
  for (const i64 e1 : independent) {
    const std::string first = rez_element_name(e1, rez);
    // The inner loop runs over the full list, not just the elements after E1, because DC(E1, E2)
    // and DC(E2, E1) are separate functions. Independent A and B with dependent D give four:
    // (A,A,D), (A,B,D), (B,A,D) and (B,B,D).
    for (const i64 e2 : independent) {
      const std::string text =
          head + first + "," + rez_element_name(e2, rez) + "," + dependent + ")";
      i64 err = 0;
      init_function(rez, p3, text, b, err);
      log_error(" init_function ", err);
    }
    // Branch b works in equilibrium b + 100, so branch 3 uses 103. It has to be selected before
    // dsscfp, which is given no equilibrium number of its own.
    qseleq(b + 100, p3);
    const i64 stored = iw[lap + phrec::kLowerStartConstitution];
    if (stored > 0) {
      // The length is at least 1, so y.data() points to real storage even when the stored count is
      // 0.
      std::vector<double> y(static_cast<std::size_t>(std::max<i64>(iw[stored + kArrayCount], 1)),
                            0.0);
      load_start_constitution(stored, y, iw);
      dsscfp(iph, ics, y.data(), p3, rez);
    }
    // A pending error is cleared after each E1, so that it is not mistaken for a failure of the
    // next element or of the next phase in dinitips.
    if (error_pending()) {
      i64 code = 0;
      sg1err(code);
      reserr();
    }
  }
}

// Appends branch b of phase iph to the scheme record r.
void append_branch(i64 r, i64 b, i64 iph, Ws iw) {
  const i64 k = iw[r + schemerec::kCount];
  // An area never has fewer than 2 words: k = 0 and k = 1 both take 2, k = 2 takes 3. An area
  // holding k entries therefore has max(k, 2) words, and each release must give back exactly that
  // size.
  const i64 size = std::max<i64>(k + 1, 2);
  i64 numbers = 0, phases = 0;
  wtake(numbers, size, iw);
  wtake(phases, size, iw);
  // The areas have no size word: entry i is word i of the area's own view.
  const Ws new_numbers = iw.part(numbers, size);
  const Ws new_phases = iw.part(phases, size);
  if (k > 0) {
    const Ws old_numbers = iw.part(iw[r + schemerec::kNumbers], k);
    const Ws old_phases = iw.part(iw[r + schemerec::kPhases], k);
    for (i64 i = 1; i <= k; ++i) {
      new_numbers[i] = old_numbers[i];
      new_phases[i] = old_phases[i];
    }
  }
  // The old areas are given back only after their entries have been copied, and with the size for
  // the old count k. The record is pointed at the new areas afterwards.
  if (k > 0) {
    wrels(iw[r + schemerec::kNumbers], std::max<i64>(k, 2), iw);
    wrels(iw[r + schemerec::kPhases], std::max<i64>(k, 2), iw);
  }
  new_numbers[k + 1] = b;
  new_phases[k + 1] = iph;
  iw[r + schemerec::kNumbers] = numbers;
  iw[r + schemerec::kPhases] = phases;
  iw[r + schemerec::kCount] = k + 1;
}

bool has_branch(i64 r, i64 iph, Ws iw) {
  if (r <= 0) return false;
  for (i64 i = 1; i <= iw[r + schemerec::kCount]; ++i) {
    // The stored word is the address of the area's first entry, hence i - 1 here, whereas
    // append_branch counts from 1 through a view.
    if (iw[iw[r + schemerec::kPhases] + i - 1] == iph) return true;
  }
  return false;
}

}  // namespace

void release_interpolation_scheme(Ws iw) {
  const i64 m = iw[dws::kMainRecord];
  if (m <= 0) return;
  // r is a reference to the main-record word, so setting it to 0 at the end clears the word
  // itself. dinitips tests that word to decide whether init_top is needed.
  i64& r = iw[m + mainrec::kInterpolationSchemes];
  if (r <= 0) return;
  const i64 k = iw[r + schemerec::kCount];
  if (k > 0) {
    wrels(iw[r + schemerec::kNumbers], std::max<i64>(k, 2), iw);
    wrels(iw[r + schemerec::kPhases], std::max<i64>(k, 2), iw);
  }
  drels(r, schemerec::kWords, iw);
  r = 0;
}

i64 disith(Ws iw, double& tmin, double& tmax) {
  i64 ierr = 0;
  const double t0 = dctemp(0.0, 0.0, ierr, iw);
  tmin = tmax = t0;
  const i64 m = iw[dws::kMainRecord];
  const double end = loadr(m + mainrec::kEndTime, iw);
  // Starts true, and one "T" function with a second range or with TIME in its text makes it false
  // for good. Without such a function the run counts as constant.
  i64 constant = kTrue;
  for (const i64 f : chain<DiffusionRecord>(iw, iw[dws::kFunctions])) {
    const std::string name(trim_blanks(loadc(1, iw.at(f + funcrec::kName))));
    if (name.empty() || name[0] != 'T') continue;
    const i64 range = iw[f + funcrec::kFirstRange];
    if (range <= 0) continue;
    const double t1 = loadr(range + rangerec::kLow, iw);
    const double t2 = std::min(loadr(range + rangerec::kHigh, iw), end);
    // The function's range supplies only the sample times; the temperature comes from dctemp. A
    // range from 0 to 100 is sampled at 0, 5, 10 and so on to 100. A sample that fails is skipped
    // and leaves the bounds alone.
    for (int i = 0; i <= 20; ++i) {
      const double t = t1 + i * (t2 - t1) / 20.0;
      const double temperature = dctemp(t, 0.0, ierr, iw);
      if (error_pending() || ierr != 0) {
        reserr();
        continue;
      }
      const double clipped = std::clamp(temperature, 0.0, 6000.0);
      tmin = std::min(tmin, clipped);
      tmax = std::max(tmax, clipped);
    }
    if (RangeView(iw, range).next() > 0) constant = kFalse;
    const i64 root = iw[range + rangerec::kTree];
    if (root != 0) {
      // The expression is written out with these variable names, and the search below relies on
      // "TIME" being spelled the same way.
      const std::array<std::string, 2> names{"TIME", "X"};
      std::string line(128, ' ');
      i64 pos = 0;
      wrtfun(line, pos, root, names, iw);
      if (error_pending()) reserr();
      if (line.find("TIME") != std::string::npos) constant = kFalse;
    }
  }
  return constant;
}

void dinitips(Ws iw, Ws p3, Ws rez) {
  const i64 m = iw[dws::kMainRecord];
  if (m <= 0) return;
  const i64 mode = iw[m + mainrec::kInterpolationAllowed];
  if (mode < 0) return;
  const i64 lts = iw[m + mainrec::kCurrentTimeStep];
  if (lts <= 0) return;

  // The phases that may get a branch.
  std::vector<i64> phases;
  std::string names;
  for (i64 iph = 0;;) {
    if (iph == 0) {
      ffph(iph, rez);
    } else {
      fnph(iph, rez);
    }
    if (error_pending()) {
      reserr();
      break;
    }
    if (iph <= 0) break;
    if (!needs_branch(mode, iph, rez)) continue;
    std::string name;
    gsphb(name, iph, rez);
    phases.push_back(iph);
    // Names and phases grow together, so column j of the string belongs to phases[j]. The status
    // and amount arrays passed to init_branch use the same order.
    names += fixed_width(trim_blanks(name), kNameWidth);
  }
  const i64 p = static_cast<i64>(phases.size());
  if (p == 0) return;
  i64 total = 0, free = 0, swap_total = 0, swap_free = 0;
  getmem(total, free, swap_total, swap_free);
  const i64 components = p3[r3h::kComponentCount];

  i64 r = iw[m + mainrec::kInterpolationSchemes];
  if (r == 0) {
    i64 err = 0;
    init_top(rez, p3, components, p, names.data(), err, kNameWidth);
    log_error(" init_top ", err);
  }

  // The axes of the branches.
  i64 discretization = kDefaultDiscretization;
  i64 resolution = kDefaultResolution;
  double memory_fraction = kDefaultMemoryFraction;
  const i64 settings = iw[dws::kHomogenization];
  if (settings > 0) {
    const i64 cleared = iw[settings + kClearedSettings];
    if (cleared > 0) iw[cleared + kClearedWord] = 0;
    const i64 s = iw[settings + kSchemeSettings];
    if (s > 0) {
      resolution = iw[s + kResolutionWord];
      discretization = iw[s + kDiscretizationWord];
      memory_fraction = loadr(s + kMemoryFractionWord, iw);
    }
  }
  i64 ierr = 0;
  const double p0 = dcpres(0.0, ierr, iw);
  const double t0 = dctemp(0.0, 0.0, ierr, iw);
  if (error_pending()) reserr();
  double tmin = t0, tmax = t0;
  const bool constant = disith(iw, tmin, tmax) == kTrue;
  if (constant) {
    tmin = tmax = t0;
  } else {
    // The range is widened by 5 % at each end, the upper margin being taken from the already
    // lowered bottom. 1000 to 1200 K gives low = 990 and tmax = 1200 + 0.05 * 210 = 1210.5. The
    // old tmin is still needed for low, so it is replaced last.
    const double low = tmin - 0.05 * (tmax - tmin);
    tmax = std::max(298.15, tmax + 0.05 * (tmax - low));
    tmin = low;
  }
  // Each candidate phase counts in the division, even one skipped below: with a fraction of 0.25
  // and 5 phases, a branch may use one twentieth of the free memory.
  const double budget = static_cast<double>(free) * memory_fraction / static_cast<double>(p);

  if (r == 0) {
    dtake(r, schemerec::kWords, iw);
    if (r <= 0) return;
    // r is a local copy here, so the new record must be stored in the main record by hand for
    // later calls to find it.
    iw[m + mainrec::kInterpolationSchemes] = r;
  }

  std::vector<i64> status(static_cast<std::size_t>(p));
  std::vector<double> amounts(static_cast<std::size_t>(p));
  const auto nc = static_cast<std::size_t>(std::max<i64>(components, 1));
  std::vector<i64> dependent(nc, -1);
  std::vector<double> lower(nc, 0.0), upper(nc, 1.0);
  i64 b = 0;
  for (i64 j = 0; j < p; ++j) {
    const i64 iph = phases[static_cast<std::size_t>(j)];
    if (dcidn(iph, rez)) continue;
    if (error_pending()) return;
    const i64 lap = phase_record(lts, iph, iw);
    if (lap <= 0 || has_branch(r, iph, iw)) continue;
    // The branch has its own phase alone present: with three phases and j = 1, status is {2, 1, 2}
    // and amounts is {0, 1, 0}. Both arrays are reused, so they are reset for each phase.
    std::fill(status.begin(), status.end(), 2);
    std::fill(amounts.begin(), amounts.end(), 0.0);
    status[static_cast<std::size_t>(j)] = 1;
    amounts[static_cast<std::size_t>(j)] = 1.0;
    ++b;
    i64 err = 0;
    init_branch(rez, p3, kTrue, constant ? kTrue : kFalse, kTrue, kTrue, dependent.data(),
                discretization, resolution, status.data(), t0, tmin, tmax, p0, p0, p0, budget,
                amounts.data(), lower.data(), upper.data(), b, err);
    // A failure is only logged. The phase is still entered in the scheme record below, so a later
    // call does not try it again.
    log_error(" init_branch ", err);
    register_functions(lap, b, iw, p3, rez);
    append_branch(r, b, iph, iw);
  }
}

}  // namespace vn
