/*
 * Finds start values for the equilibrium between the two matrix phases at an interface by running
 * many trial equilibria and averaging or ranking those that converge. dchipt runs NewScheme, which
 * scans combinations of scaled conditions; dchpto runs OldScheme, which works in three stages.
 * Both locate the interface first and return element numbers in icarr, values in rmuval and their
 * number in n, which stays 0 when a scheme is broken off. The trials act on one shared equilibrium
 * workspace, so conditions must be removed and errors cleared before other trials follow.
 */
#include "diffusion/interface/interface_start_schemes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "database/database.hpp"
#include "database/component_queries.hpp"
#include "database/constitution_cache.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/fatal_stop.hpp"
#include "diffusion/data/grid_point_equilibria.hpp"
#include "database/record_kinds.hpp"
#include "diffusion/interface/interface_services.hpp"
#include "diffusion/data/phase_status_commands.hpp"
#include "diffusion/interface/saved_start_values.hpp"
#include "diffusion/interface/interface_start_search.hpp"
#include "diffusion/interface/start_value_support.hpp"
#include "diffusion/data/u_fraction_conversions.hpp"
#include "diffusion/interface/variable_text_writers.hpp"
#include "numerics/solver_status.hpp"
#include "rez/data/element_fractions.hpp"
#include "rez/data/iterators.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/phases.hpp"
#include "support/diffusion_files.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/start_values.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"
#include "zuvo/stepmap/result_store.hpp"
#include "rez/data/setter_entries.hpp"

namespace vn {

namespace {

constexpr std::size_t kPlaces = 80;  // icarr and rmuval
// Length of the buffers that hold the interface constitutions of both schemes; keep_constitution
// cuts its copy to this size.
constexpr std::size_t kFractions = 1000;
constexpr i64 kProgressWidth = 78;

// Site fractions as gsphs lists them, shared by the two searches.
struct PhaseStructureBuffers {
  std::array<i64, kMaxSublattices> counts{};
  // Species and fractions run on through the sublattices without gaps. With counts 2 and 3, the
  // second constituent of sublattice 2 is at index 2 + 1 = 3, so a reader has to advance its index
  // past skipped constituents too.
  std::vector<i64> species = std::vector<i64>(kMaxPhaseConstituents, 0);
  std::vector<double> fractions = std::vector<double>(kMaxPhaseConstituents, 0.0);
  std::array<double, kMaxSublattices> sites{};
  i64 nsub = 0;
};

bool read_structure(i64 iph, i64 ics, PhaseStructureBuffers& b, Ws rez) {
  i64 set = ics;
  double sums[3] = {};
  b.nsub = 0;
  gsphs(iph, set, b.nsub, b.counts.data(), b.species.data(), b.fractions.data(), b.sites.data(),
        sums, rez);
  return !error_pending();
}

// The elements of the REZ workspace in their order, without the vacancy
// element.
std::vector<i64> element_list(const InterfaceSearch& s) {
  // The order matters beyond this function: NewScheme::run maps a candidate's number back to its
  // element by its remainder modulo the length of this list.
  std::vector<i64> out;
  i64 e = 0;
  for (ffel(e, s.rez); e != kMissingInt; fnel(e, s.rez)) {
    if (e >= 0 && e != s.vx) out.push_back(e);
  }
  return out;
}

std::string upper_prefix(const InterfaceSearch& s) { return std::string(unknown_prefix(s.kind)); }
std::string unknown_text(const InterfaceSearch& s, i64 iel) {
  return concat({unknown_prefix(s.kind), element_text(iel, s.rez), ")"});
}

// The value of the unknown of element iel in the current equilibrium.
double unknown_value(const InterfaceSearch& s, i64 iel) {
  double v = 0.0;
  qgval(unknown_text(s, iel), v, s.p3, s.rez);
  return v;
}

bool compute(const InterfaceSearch& s) {
  return search_line(s, concat({rova3_command::kComputeEquilibrium, " - ;!"}));
}

// A failed trial: its error reported at a debug level above 0, then
// cleared.
void clear_failure() {
  if (vokdbg.level > 0) {
    i64 code = 0;
    sg1err(code);
  }
  reserr();
  vokdbg.failure_code = 0;
}

// Automatic start values of the equilibrium, forced without a question.
void automatic_start(const InterfaceSearch& s) {
  vokdbg.failure_code = 0;
  std::string answer = fixed_width(" F !", 80);
  i64 pos = 1;
  qstart(answer, pos, 1, s.p3, s.rez);
}

// Errors are cleared after each phase, so that a failure on the left side does not carry over into
// the call for the right side or into the trial that follows.
void majors(const InterfaceSearch& s) {
  dsmajc(s.lapl, s.iw, s.rez, s.p3);
  reserr();
  dsmajc(s.lapr, s.iw, s.rez, s.p3);
  reserr();
}

// Removes one condition; false with an error set when the line fails.
bool remove_condition(const InterfaceSearch& s, std::string_view variable, std::string_view none) {
  if (search_line(s, concat({"set-condition ", variable, none}))) return true;
  // An error already pending is kept, because it tells more than the general one. Most callers end
  // their scheme on false: a condition left behind would still be in force in the next trial.
  if (!error_pending()) st2err(1234, s.tag, "ERROR REMOVING CONDITION");
  return false;
}

// The progress text on the command buffer, shown on the overwritten line.
void progress(std::string& cmd, const std::string& text) {
  cmd = text;
  // The buffer keeps the whole text and only the display is cut. Callers pad their short texts
  // with blanks so that remains of a longer line are overwritten.
  txtell(std::string_view(cmd).substr(0, std::min<std::size_t>(cmd.size(), kProgressWidth)));
}

// The number of k-subsets of n things, saturating far above any plan.
i64 subsets(i64 n, i64 k) {
  if (k < 0 || k > n) return 0;
  double c = 1.0;
  // After step i the product is the binomial coefficient of n - k + i over i, so each division
  // comes out even: for n = 5, k = 2 it goes 4, then 4 * 5 / 2 = 10. Working in double and capping
  // at 1e15 keeps large plans from overflowing the integer.
  for (i64 i = 1; i <= k; ++i) c = c * static_cast<double>(n - k + i) / static_cast<double>(i);
  return c > 1e15 ? static_cast<i64>(1e15) : static_cast<i64>(std::llround(c));
}

// Lexicographic k-subsets of 1..m in loop[0..k-1]; false after the last.
bool next_subset(std::vector<i64>& loop, i64 m) {
  // Place i can hold at most m - k + 1 + i. The last place below its limit is raised and those
  // after it restart just above it: for k = 2, m = 4 the order is 12, 13, 14, 23, 24, 34. An empty
  // subset has no successor, so the result is false at once.
  const i64 k = static_cast<i64>(loop.size());
  i64 i = k - 1;
  while (i >= 0 && loop[static_cast<std::size_t>(i)] == m - k + 1 + i) --i;
  if (i < 0) return false;
  ++loop[static_cast<std::size_t>(i)];
  for (i64 j = i + 1; j < k; ++j)
    loop[static_cast<std::size_t>(j)] = loop[static_cast<std::size_t>(j - 1)] + 1;
  return true;
}

std::vector<i64> first_subset(i64 k) {
  // For k of 0 or less the subset is empty; otherwise it is 1, 2, ..., k, the start that
  // next_subset needs to reach every choice.
  std::vector<i64> loop(static_cast<std::size_t>(std::max<i64>(k, 0)));
  for (i64 i = 0; i < k; ++i) loop[static_cast<std::size_t>(i)] = i + 1;
  return loop;
}

std::string debug_number_line(std::string_view text, i64 value) {
  return list_directed({text, value});
}

// ---------------------------------------------------------------------
// The systematic search.

struct Candidate {
  // The text is the condition variable as the command language spells it. It also identifies the
  // candidate: the second search compares texts to find two copies of one element.
  std::string text;
  double value = 0.0;
  i64 element = 0;
};

// Deviation of a trial value from the reference value of the element.
double deviation(double v, double r) {
  // For two values of the same sign this is their ratio, larger magnitude over smaller, minus 1.
  // Against a reference of 1, both 2 and 0.5 give 1, so being too high and too low by the same
  // factor count alike.
  const double d = r > 0.0 ? std::min(v, r) : std::fabs(std::max(v, r));
  // A zero divisor means that one of the values is zero: equal values deviate by nothing, and
  // unequal ones get HUGE_VAL, which fails every finite tolerance.
  if (d == 0.0) return v == r ? 0.0 : HUGE_VAL;
  return std::fabs(v - r) / d;
}

// The combination search. Unless a region was newly made, a first search over mole fractions
// supplies reference values; the second search scales these, averages what converges and checks
// the averages. The object serves a single call of run, since its sums and counters are not reset.
struct NewScheme {
  NewScheme(InterfaceSearch& search, std::string& buffer, i64 number)
      : s(search), cmd(buffer), ieq(number) {}
  InterfaceSearch& s;
  std::string& cmd;
  i64 ieq = 0;
  std::vector<i64> els;  // the elements without the vacancy element
  // yfpp belongs to the left phase and yfcp to the right one. candidates() fills both, and they
  // are handed to the phases again before trials so that those start from the interface
  // constitutions.
  std::vector<double> yfpp = std::vector<double>(kFractions, 0.0);
  std::vector<double> yfcp = std::vector<double>(kFractions, 0.0);
  std::vector<Candidate> xcand;  // mole-fraction candidates
  // By element index: the reference value and whether one was found.
  std::vector<double> racval = std::vector<double>(kMaxElementIndex + 1, 0.0);
  std::vector<char> known = std::vector<char>(kMaxElementIndex + 1, 0);
  // Set when a region was made by the simulation. The reference values then come from an existing
  // equilibrium, the first search is left out, and the second search rejects results too far from
  // them.
  bool flag = false;
  i64 total = 0, ntry = 0;

  i64 nel() const { return static_cast<i64>(els.size()); }

  // Interface constitutions and mole-fraction candidates.
  void candidates() {
    const Ws iw = s.iw;
    std::array<double, kMaxElementIndex + 1> xl{}, xr{};
    // Reads the constitution at one grid point, enters it into the phase and takes the mole
    // fractions from there. After an error the remaining calls are skipped and the error is
    // cleared, so one side without data does not end the scheme.
    const auto load = [&](i64 lrg, i64 lap, i64 ipt, i64 iph, i64 ics, std::vector<double>& yf,
                          std::array<double, kMaxElementIndex + 1>& x) {
      dlyfw(lrg, lap, ipt, yf.data(), iw);
      i64 set = ics;
      if (!error_pending()) gspyf(iph, set, yf.data(), s.rez);
      if (!error_pending()) gsgxf(iph, ics, x.data(), s.rez);
      if (error_pending()) {
        i64 code = 0;
        sg1err(code);
        reserr();
      }
    };
    // The interface lies between the last grid point of the left region and the first of the right
    // one, which is why the points differ.
    load(s.rl, s.lapl, iw[s.rl + regrec::kPoints], s.pl, s.cl, yfpp, xl);
    load(s.rr, s.lapr, 1, s.pr, s.cr, yfcp, xr);
    const auto side = [&](i64 iph, i64 ics, const std::array<double, kMaxElementIndex + 1>& x) {
      for (const i64 e : els) {
        if (ielsip(e, iph, s.rez)) continue;
        reserr();
        std::string text(80, ' ');
        i64 pos = 1;
        dxwrt(iph, ics, e, text, pos, iw, s.p3, s.rez, 80);
        reserr();
        // gsgxf stores element e at place e - 1, so an element number below 1 has no place in x
        // and gets the value 0.
        xcand.push_back(
            {std::string(trim_blanks(text)), e >= 1 ? x[static_cast<std::size_t>(e - 1)] : 0.0, e});
      }
    };
    side(s.pl, s.cl, xl);
    side(s.pr, s.cr, xr);
  }

  // The first search: every combination of NFREE mole-fraction conditions.
  // False when the scheme ends (an error set, or cancelled).
  bool first_search(bool& stop) {
    const i64 nfree = s.nfree;
    const i64 ncand = static_cast<i64>(xcand.size());
    // With too few candidates for even one combination the result is still true: the scheme goes
    // on, merely without reference values from this search.
    if (nfree < 1 || ncand < nfree) return true;
    std::vector<TrimmedMean> mean(kMaxElementIndex + 1);
    i64 nokx = 0;
    std::vector<i64> loop = first_subset(nfree);
    std::vector<double> v(els.size(), 0.0);
    do {
      bool set_all = true;
      for (const i64 q : loop) {
        const Candidate& c = xcand[static_cast<std::size_t>(q - 1)];
        dscond(c.text, c.value, s.p3, s.rez);
        if (error_pending()) {
          set_all = false;
          break;
        }
      }
      if (set_all) {
        // Each trial starts again from the interface constitutions, so that its result does not
        // depend on where the trial before it ended.
        dsscfp(s.pl, s.cl, yfpp.data(), s.p3, s.rez);
        dsscfp(s.pr, s.cr, yfcp.data(), s.p3, s.rez);
        reserr();
        automatic_start(s);
        reserr();
        majors(s);
      }
      if (set_all && compute(s)) {
        bool accept = true;
        for (std::size_t i = 0; i < els.size(); ++i) {
          v[i] = unknown_value(s, els[i]);
          if (error_pending()) {
            reserr();
            accept = false;
          }
          // A zero activity is no usable sample, because the second search takes the logarithm of
          // the reference value.
          if (s.kind == 1 && dzero(v[i])) accept = false;
        }
        if (accept) {
          ++nokx;
          // The samples are added only once the values of all elements have been accepted, so the
          // means of all elements rest on the same equilibria.
          for (std::size_t i = 0; i < els.size(); ++i)
            mean[static_cast<std::size_t>(els[i])].add(v[i]);
        }
      } else {
        clear_failure();
        if (vokdbg.level != 0) {
          search_line(s, "LI-COND,,,,,,,,,,;!");
          search_line(s, "LI-STAT P,,,,,,,,,,;!");
          reserr();
        }
      }
      // The whole combination is removed, also after a failed trial, since the next one may hold
      // other variables and would otherwise be given too many conditions.
      for (const i64 q : loop) {
        if (!remove_condition(s, xcand[static_cast<std::size_t>(q - 1)].text, "=NONE;!"))
          return false;
      }
      ++ntry;
      const std::string text = concat(
          {" ", " DONE ", fmt_i(ntry, 7), " OUT OF ", fmt_i(total, 7), std::string(20, ' ')});
      if (cancelled(s, "DCHIPT")) {
        // stop tells a cancelled search from one that failed with an error; both return false, but
        // run sets n to 0 itself for the cancelled one.
        stop = true;
        return false;
      }
      progress(cmd, text);
    } while (next_subset(loop, ncand));
    if (nokx > 0) {
      for (const i64 el : els) {
        const auto e = static_cast<std::size_t>(el);
        racval[e] = mean[e].mean();
        known[e] = 1;
      }
    }
    return true;
  }

  void run(i64& n, i64* icarr, double* rmuval) {
    const Ws iw = s.iw;
    els = element_list(s);
    candidates();
    // The values are cleared before the first possible return, so the caller finds zeros instead
    // of old numbers when the scheme ends early.
    std::fill(rmuval, rmuval + kPlaces, 0.0);
    if (!count_stored(s)) return;
    qseleq(s.e1(), s.p3);
    if (error_pending()) return;
    echo_selected(s.e1());
    if (!basic_setup(s)) return;
    if (!interface_energy(s, true)) return;

    // The components that occur in either phase.
    i64 nelc = 0, counted = 0;
    bool looped = false;
    for (i64 iel = dffc(s.rez); iel != kMissingInt; iel = dfnc(iel, s.rez)) {
      std::string name;
      dcmb2(name, iel, s.rez);
      if (trim_blanks(name).starts_with("VA")) continue;
      looped = true;
      // A component found in neither phase is not counted and gets no place in icarr.
      if (!ieliph(iel, s.pr, s.rez) && !ieliph(iel, s.pl, s.rez)) continue;
      ++counted;
      if (iel != 0 && nelc < static_cast<i64>(kPlaces)) icarr[nelc++] = iel;
    }
    reserr();
    // With exactly two components in the phases there is nothing to search: the scheme ends here
    // without an error and n keeps the 0 given by dchipt.
    if (looped && counted == 2) return;

    // A newly made region: its equilibrium gives the reference values.
    i64 e = 0;
    const i64 m = iw[dws::kMainRecord];
    if (iw[s.rl + regrec::kMadeBySimulation] == 1) {
      flag = true;
      e = ieq;
    }
    // This test comes second, so when both regions are newly made, the equilibrium of the right
    // one is the one read.
    if (iw[s.rr + regrec::kMadeBySimulation] == 1) {
      flag = true;
      e = s.e1();
    }
    if (flag) {
      qseleq(e, s.p3);
      reserr();
      for (i64 i = 0; i < nelc; ++i) {
        const i64 el = icarr[i];
        const double v = unknown_value(s, el);
        if (error_pending()) {
          reserr();
          // An element whose value can't be read stays unknown. It then neither seeds the averages
          // nor takes part in the tolerance test of the second search.
          continue;
        }
        racval[static_cast<std::size_t>(el)] = v;
        known[static_cast<std::size_t>(el)] = 1;
      }
      // Reading the reference values changed the selected equilibrium, so the scratch equilibrium
      // has to be selected and set up again before any trial.
      select_scratch(s);
      if (error_pending()) return;
      if (!basic_setup(s)) return;
      if (!interface_energy(s, false)) return;
    } else {
      stored_conditions(s, icarr, nelc);
    }

    announce(s);
    // Both phases are fixed, which makes each trial an equilibrium between exactly the two sides
    // of the interface.
    dsetst(s.pr, s.cr, phstatus::kFix, s.p3, s.ws2, s.rez);
    reserr();
    dsetst(s.pl, s.cl, phstatus::kFix, s.p3, s.ws2, s.rez);
    reserr();
    dsscfp(s.pr, s.cr, yfcp.data(), s.p3, s.rez);
    reserr();
    dsscfp(s.pl, s.cl, yfpp.data(), s.p3, s.rez);
    reserr();

    // The planned work.
    const i64 nfree = s.nfree;
    const i64 ncand3 = 3 * nel();
    if (!flag) {
      total = subsets(static_cast<i64>(xcand.size()), nfree);
      if (vokdbg.level != 0)
        logtofileandfirelogevent(output_unit(), debug_number_line(" 17900-- ", total));
    }
    // Combinations of pairwise different elements: a choice of elements,
    // and for each one of its three scaled copies.
    i64 ngood = subsets(nel(), nfree);
    // With 4 elements and 2 free conditions this gives 6 * 3 * 3 = 54 trials. The loop stops once
    // the cap is reached, so the product can't overflow.
    for (i64 i = 0; i < nfree && ngood < static_cast<i64>(1e15); ++i) ngood *= 3;
    // The 3 added trials are those of the final check.
    total = std::min<i64>(total + ngood + 3, static_cast<i64>(1e15));
    progress(cmd, concat({" ", "CALCULATING STARTING VALUES:", "   ", fmt_i(total, 7), "   ",
                          "EQUILIBRIUM CALCULATIONS"}));

    bool stop = false;
    if (!flag && !first_search(stop)) {
      if (stop) n = 0;
      return;
    }

    // Reference values seed the averages of the second search: the
    // existing equilibrium's or the first search's (log10 for activities).
    std::vector<double> acc(els.size(), 0.0);
    std::vector<i64> weight(els.size(), 0);
    for (std::size_t k = 0; k < els.size(); ++k) {
      const auto el = static_cast<std::size_t>(els[k]);
      if (!known[el]) continue;
      // No logarithm exists for an activity of 0 or less, so such a reference is passed over and
      // the element starts with weight 0.
      if (s.kind == 1 && racval[el] <= 0.0) continue;
      acc[k] = s.kind == 1 ? std::log10(racval[el]) : racval[el];
      weight[k] = 1;
    }
    dscond("P ", s.tp[1], s.p3, s.rez);
    if (error_pending()) return;
    dscond("T ", s.tp[0], s.p3, s.rez);
    if (error_pending()) return;

    // The scaled candidates of the second search, pass by pass.
    static constexpr std::array<double, 3> f = {1.0, 0.625, 1.6};
    static constexpr std::array<double, 3> z = {1.0, 1.0 / 1.1, 1.1};
    std::vector<Candidate> cand;
    cand.reserve(static_cast<std::size_t>(ncand3));
    for (std::size_t p = 0; p < 3; ++p) {
      double factor = f[p];
      i64 el = 0;
      for (ffel(el, s.rez); el != kMissingInt; fnel(el, s.rez)) {
        if (el < 0) continue;
        if (dczvcm(el, s.rez)) factor = z[p];
        if (el == s.vx) continue;
        // The entries follow the order of els, once per pass. For 1-based number q the element's
        // index is (q - 1) % nel() and the pass is (q - 1) / nel(): with 4 elements, number 7 is
        // index 2 in pass 1.
        cand.push_back({unknown_text(s, el), factor * racval[static_cast<std::size_t>(el)], el});
      }
    }
    std::vector<i64> imark(els.size(), 0);
    std::vector<i64> jcarr(els.size(), 0);
    for (std::size_t k = 0; k < els.size(); ++k) jcarr[k] = els[k];
    std::vector<i64> isvcnd(static_cast<std::size_t>(std::max<i64>(nfree, 0)), 0);
    std::vector<double> rsvcnd(isvcnd.size(), 0.0);
    i64 nacc = 0, nsucc = 0, nsc = 0;
    bool early = false;
    std::vector<double> v(els.size(), 0.0);
    if (nfree >= 1 && static_cast<i64>(cand.size()) >= nfree) {
      std::vector<i64> loop = first_subset(nfree);
      do {
        // Two copies of one element are never set together.
        std::size_t set = 0;
        bool duplicate = false;
        for (; set < loop.size(); ++set) {
          const Candidate& c = cand[static_cast<std::size_t>(loop[set] - 1)];
          for (std::size_t j = 0; j < set && !duplicate; ++j) {
            // The scaled copies of an element share their text, so a second one would just
            // overwrite the condition of the first. With 4 elements and 2 conditions this skips 12
            // of the 66 pairs and leaves the 54 planned.
            duplicate = cand[static_cast<std::size_t>(loop[j] - 1)].text == c.text;
          }
          if (duplicate) break;
          dscond(c.text, c.value, s.p3, s.rez);
          if (error_pending()) {
            reserr();
            // A condition that can't be set is treated like a duplicate: the trial is dropped
            // without being counted. set then gives the number of conditions that really were set
            // and must be removed.
            duplicate = true;
            break;
          }
        }
        if (!duplicate) {
          ++ntry;
          if (compute(s)) {
            bool accept = true;
            for (std::size_t k = 0; k < els.size() && accept; ++k) {
              v[k] = unknown_value(s, jcarr[k]);
              if (error_pending()) {
                reserr();
                accept = false;
              } else if (s.kind == 1 && dzero(v[k])) {
                accept = false;
              } else if (flag && known[static_cast<std::size_t>(jcarr[k])]) {
                // Activities spread over orders of magnitude, so they may differ from the
                // reference by a factor of up to 21; other unknowns may differ by up to 2.5.
                const double tolerance = s.kind == 1 ? 20.0 : 1.5;
                accept = deviation(v[k], racval[static_cast<std::size_t>(jcarr[k])]) <= tolerance;
              }
            }
            if (accept) {
              ++nacc;
              ++nsucc;
              nsc = 1;
              // nsc becomes 1 plus the number of scaled conditions. With 4 elements and the
              // numbers 2 and 7 only 7 is scaled, so nsc is 2 and the element at index 2 gains 2
              // marks. Elements that converge when scaled, above all together with others, thus
              // rank higher.
              for (const i64 q : loop) nsc += q > nel() ? 1 : 0;
              for (const i64 q : loop) {
                if (q > nel()) imark[static_cast<std::size_t>((q - 1) % nel())] += nsc;
              }
              // Here every condition of the trial was a scaled one. What is kept are the elements
              // and their first-pass values, not the scaled ones: with 4 elements, numbers 6 and
              // 11 lead to entries 1 and 2 of cand.
              if (nsc == nfree + 1) {
                for (std::size_t i = 0; i < loop.size(); ++i) {
                  const auto q = static_cast<std::size_t>((loop[i] - 1) % nel());
                  isvcnd[i] = cand[q].element;
                  rsvcnd[i] = cand[q].value;
                }
              }
              for (std::size_t k = 0; k < els.size(); ++k) {
                if (s.kind == 1 && v[k] <= 0.0) continue;
                // Activities are summed as logarithms, so that one large value does not outweigh
                // many small ones.
                acc[k] += s.kind == 1 ? std::log10(v[k]) : v[k];
                ++weight[k];
              }
            }
          } else {
            clear_failure();
            if (vokdbg.level != 0) {
              search_line(s, "LI-COND,,,,,,,,,,;!");
              search_line(s, "LI-STAT P,,,,,,,,,,;!");
              reserr();
            }
          }
        }
        for (std::size_t i = 0; i < set; ++i) {
          if (!remove_condition(s, cand[static_cast<std::size_t>(loop[i] - 1)].text, "=NONE;!"))
            return;
        }
        if (!duplicate && ntry % (2 * s.nc) == 0) {
          progress(cmd, concat({" ", " DONE ", fmt_i(ntry, 7), " OUT OF ", fmt_i(total, 7), "  ",
                                fmt_i(nfree + 1, 7), "  ", fmt_i(nsc, 7), std::string(20, ' ')}));
        }
        if (cancelled(s, "DCHIPT")) return;
        // In a large plan a fully scaled success is proof enough. The loop ends right after isvcnd
        // and rsvcnd were filled, and the result is taken from them without the check.
        if (nsc == nfree + 1 && total > 3000) {
          early = true;
          break;
        }
      } while (next_subset(loop, ncand3));
    }

    // Averages over the reference value and the accepted trials; an
    // element without any value stays undetermined.
    std::vector<double> rmu(els.size(), kMissingReal);
    for (std::size_t k = 0; k < els.size(); ++k) {
      if (early) {
        rmu[k] = acc[k];
      } else if (weight[k] > 0) {
        const double mean = acc[k] / static_cast<double>(weight[k]);
        // For activities this is the geometric mean: 0.01 and 0.0001 give 0.001.
        rmu[k] = s.kind == 1 ? std::pow(10.0, mean) : mean;
      }
    }
    bool checked = false;
    if (!early) {
      if (iw[dws::kParaequilibrium] != 0) {
        for (std::size_t k = 0; k < els.size(); ++k) {
          // In paraequilibrium the zero-volume elements must come first, because the count
          // returned below covers just them. The large addition lifts them over ordinary marks.
          if (dczvcm(jcarr[k], s.rez)) imark[k] += 100000;
        }
      }
      for (std::size_t pass = 0; pass < els.size(); ++pass) {
        for (std::size_t k = 0; k + 1 < els.size(); ++k) {
          // Marks, elements and values are swapped together so that they keep belonging to each
          // other. The strict comparison leaves elements with equal marks in their order.
          if (imark[k] < imark[k + 1]) {
            std::swap(imark[k], imark[k + 1]);
            std::swap(jcarr[k], jcarr[k + 1]);
            std::swap(rmu[k], rmu[k + 1]);
          }
        }
      }
      // The check: the averages, unscaled and scaled both ways.
      i64 nok = 0;
      // Just the highest-ranked elements are checked, as many as there are free conditions.
      const auto limit = static_cast<std::size_t>(std::min<i64>(nfree, nel()));
      for (std::size_t p = 0; p < 3; ++p) {
        double factor = f[p];
        std::size_t set = 0;
        bool ok = true;
        for (; set < limit; ++set) {
          if (dczvcm(jcarr[set], s.rez)) factor = z[p];
          dscond(unknown_text(s, jcarr[set]), factor * rmu[set], s.p3, s.rez);
          if (error_pending()) {
            reserr();
            ok = false;
            break;
          }
        }
        if (ok && compute(s)) {
          ++nok;
        } else if (vokdbg.level < 1) {
          reserr();
          vokdbg.failure_code = 0;
          if (iw[dws::kParaequilibrium] != 0) {
            for (std::size_t k = 0; k < limit; ++k) nok += dczvcm(jcarr[k], s.rez) ? 1 : 0;
          }
        } else {
          clear_failure();
        }
        for (std::size_t k = 0; k < set; ++k) {
          if (!remove_condition(s, unknown_text(s, jcarr[k]), "=NONE;!")) return;
        }
      }
      checked = nok == 3;
    }
    if (!checked) {
      // The last fully scaled combination that converged, if any.
      if (!isvcnd.empty() && isvcnd[0] != 0) {
        for (std::size_t i = 0; i < isvcnd.size() && i < els.size(); ++i) {
          jcarr[i] = isvcnd[i];
          rmu[i] = rsvcnd[i];
        }
        // Few successes mark a difficult interface. With 54 planned trials, 13 accepted ones
        // (0.24) set the switch in the main record and 14 (0.26) do not; a switch that is already
        // non-zero is kept.
        if (static_cast<double>(nacc) / static_cast<double>(std::max<i64>(ngood, 1)) <= 0.25 &&
            iw[m + mainrec::kVaryingSwitch] == 0) {
          iw[m + mainrec::kVaryingSwitch] = 3;
        }
      }
    }
    i64 count = std::min<i64>(nfree, nel());
    if (iw[dws::kParaequilibrium] != 0) {
      // idpneq counts from 1, hence the subtraction. It reads nothing but the REZ workspace, so
      // empty ones will do for the others.
      count = std::min<i64>(idpneq(s.lts, iw, Ws(), s.rez, Ws()) - 1, nel());
      reserr();
    }
    count = std::clamp<i64>(count, 0, static_cast<i64>(kPlaces));
    for (i64 i = 0; i < count; ++i) {
      icarr[i] = jcarr[static_cast<std::size_t>(i)];
      rmuval[i] = rmu[static_cast<std::size_t>(i)];
    }
    // n is assigned last, so every return before this point leaves the caller with a count of 0.
    report(s, icarr, rmuval, count);
    n = count;
  }
};

// ---------------------------------------------------------------------
// The three-stage search.

struct OldScheme {
  // The staged search. Stages 1 and 2 build one mean value per element, stage 3 counts how well
  // each value bears scaling, and the counts then rank the elements. nacc links the stages: it is
  // the number of equilibria in the means, and 0 means there is nothing to rank.
  OldScheme(InterfaceSearch& search, std::string& buffer, i64 number, i64 a, i64 b)
      : s(search), cmd(buffer), ieq(number), ia(a), ib(b) {}
  InterfaceSearch& s;
  std::string& cmd;
  i64 ieq = 0, ia = 0, ib = 0;
  std::vector<double> yf1 = std::vector<double>(kFractions, 0.0);
  std::vector<double> yf2 = std::vector<double>(kFractions, 0.0);
  // By element index: the values of stages 1 and 2 and the success counts.
  std::vector<double> value = std::vector<double>(kMaxElementIndex + 1, 0.0);
  std::vector<i64> iptarr = std::vector<i64>(kMaxElementIndex + 1, 0);
  i64 nacc = 0;

  void debug_values(std::string_view heading) {
    if (vokdbg.level == 0) return;
    output_line(heading);
    for (i64 iel = dffc(s.rez); iel != kMissingInt; iel = dfnc(iel, s.rez)) {
      if (iel < 0 || iel > kMaxElementIndex) continue;
      write_list(output_unit(), {unknown_text(s, iel), value[static_cast<std::size_t>(iel)]});
    }
  }

  // The components whose names are not "VA".
  template <typename F>
  void for_components(F&& body) {
    for (i64 iel = dffc(s.rez); iel != kMissingInt; iel = dfnc(iel, s.rez)) {
      std::string name;
      dcmb2(name, iel, s.rez);
      // Elements outside the index range are skipped as well, so bodies may index value without a
      // test of their own.
      if (trim_blanks(name) == "VA" || iel < 0 || iel > kMaxElementIndex) continue;
      body(iel);
    }
  }

  // Stage 1: an equilibrium at the mixed overall composition. False when
  // the scheme ends.
  bool overall_equilibrium() {
    const Ws iw = s.iw;
    // The total amount of the components with volume.
    std::string sum = concat({rova3_command::kSetCondition, " "});
    for (i64 iel = dffc(s.rez); iel != kMissingInt; iel = dfnc(iel, s.rez)) {
      const bool zv = dczvel(iel, s.rez);
      reserr();
      if (zv || iel == s.vx) continue;
      sum += concat({"N(", element_text(iel, s.rez), ")+"});
    }
    // The loop leaves a plus sign after the last term. The finished text is used twice, with =1 to
    // set the condition and with =NONE to remove it, so it must not change in between.
    if (sum.back() == '+') sum.pop_back();
    if (!search_line(s, sum + "=1;!")) {
      if (!error_pending()) st2err(1234, s.tag, "ERROR SETTING CONDITION");
      return false;
    }
    // The mean of the system's average and the two interface compositions.
    std::vector<double> uf(static_cast<std::size_t>(kConversionElements), 0.0);
    double size = 0.0;
    dgtauf(s.lts, uf.data(), size, ia, ib, iw, s.p3, s.rez);
    reserr();
    // When a vacancy element is selected it takes the first place in uf and moves the others up by
    // one. rf1 and rf2 have no such shift, so the two kinds of array need different indices.
    const i64 offset = s.vx != kMissingInt ? 1 : 0;
    dlyfw(s.rl, s.lapl, iw[s.rl + regrec::kPoints], yf1.data(), iw);
    reserr();
    dlyfw(s.rr, s.lapr, 1, yf2.data(), iw);
    reserr();
    std::vector<double> rf1(kPlaces, 0.0), rf2(kPlaces, 0.0);
    dsumyn(s.pl, s.cl, yf1.data(), rf1.data(), s.rez);
    reserr();
    dsumyn(s.pr, s.cr, yf2.data(), rf2.data(), s.rez);
    reserr();
    std::vector<double> ufrtot(kMaxElementIndex + 1, 0.0);
    double total = 0.0;
    for (i64 iel = dffc(s.rez); iel != kMissingInt; iel = dfnc(iel, s.rez)) {
      if (iel == s.vx || iel < 1 || iel > static_cast<i64>(kPlaces)) continue;
      const auto e = static_cast<std::size_t>(iel);
      const auto u = static_cast<std::size_t>(iel + offset - 1);
      const double both = rf1[e - 1] + rf2[e - 1];
      // System average and both interface compositions weigh the same: 0.3 with 0.2 and 0.4 gives
      // 0.9 / 3 = 0.3.
      ufrtot[e] = (both + (u < uf.size() ? uf[u] : 0.0)) / 3.0;
      if (!dczvel(iel, s.rez)) total += both * 0.5;
      reserr();
    }
    if (total > 0.0) {
      for (double& u : ufrtot) u /= total;
    }
    // Amount conditions: the zero-volume components first.
    i64 count = 1;
    const auto amount = [&](bool zero_volume) {
      for (i64 iel = dffc(s.rez); iel != kMissingInt; iel = dfnc(iel, s.rez)) {
        if (iel == s.vx || iel < 1 || iel > kMaxElementIndex) continue;
        const bool zv = dczvel(iel, s.rez);
        reserr();
        if (zv != zero_volume) continue;
        // Components with volume only fill up what is missing, as the total already ties their
        // amounts together.
        if (!zero_volume && count >= s.nfree + 2) return true;
        dscond(concat({"N(", element_text(iel, s.rez), ")"}), ufrtot[static_cast<std::size_t>(iel)],
               s.p3, s.rez);
        if (error_pending()) return false;
        ++count;
      }
      return true;
    };
    if (!amount(true)) return false;
    if (count < s.nfree + 2 && !amount(false)) return false;
    if (count < s.nfree + 2) {
      st2err(1234, s.tag, "NOT ENOUGH CONDITIONS");
      return false;
    }
    // Failure here does not end the scheme: nacc stays 0 and stage 2 can still supply the values.
    if (compute(s)) {
      nacc = 1;
      for_components(
          [&](i64 iel) { value[static_cast<std::size_t>(iel)] = unknown_value(s, iel); });
      reserr();
      debug_values(" STAGE 1 VALUES");
    } else {
      clear_failure();
      search_line(s, "LIST-CONDITIONS;!");
      reserr();
    }
    if (!search_line(s, sum + "=NONE;!")) {
      if (!error_pending()) st2err(1234, s.tag, "ERROR REMOVING CONDITION");
      return false;
    }
    for (i64 iel = dffc(s.rez); iel != kMissingInt; iel = dfnc(iel, s.rez)) {
      // Every component is treated, including those that got no condition, so the code need not
      // remember where amount() stopped.
      if (iel == s.vx) continue;
      if (!search_line(s, concat({rova3_command::kSetCondition, " N(", element_text(iel, s.rez),
                                  ")=NONE"}))) {
        if (!error_pending()) st2err(1234, s.tag, "ERROR REMOVING CONDITION");
        return false;
      }
    }
    // The next stage looks for equilibria with both phases present, so they go from entered to
    // fixed once the amount conditions are gone.
    dsetst(s.pr, s.cr, phstatus::kFix, s.p3, s.ws2, s.rez);
    reserr();
    dsetst(s.pl, s.cl, phstatus::kFix, s.p3, s.ws2, s.rez);
    reserr();
    return true;
  }

  // Stage 2: a window of NFREE site-fraction conditions slid over the two
  // interface constitutions. False when the scheme ends.
  bool fraction_window() {
    const Ws iw = s.iw;
    // Holds the variables now set as conditions, oldest first. It is not emptied between the
    // phases, so some windows combine fractions of both.
    std::vector<std::string> window;
    PhaseStructureBuffers b;
    struct Side {
      i64 lrg, lap, ipt, iph, ics;
      std::vector<double>* yf;
    };
    const std::array<Side, 2> sides = {
        Side{s.rl, s.lapl, iw[s.rl + regrec::kPoints], s.pl, s.cl, &yf1},
        Side{s.rr, s.lapr, 1, s.pr, s.cr, &yf2}};
    for (const Side& side : sides) {
      dlyfw(side.lrg, side.lap, side.ipt, side.yf->data(), iw);
      i64 set = side.ics;
      if (!error_pending()) gspyf(side.iph, set, side.yf->data(), s.rez);
      if (!error_pending()) read_structure(side.iph, side.ics, b, s.rez);
      if (error_pending()) return false;
      i64 k = 0;
      for (i64 sub = 1; sub <= b.nsub; ++sub) {
        const i64 nk = b.counts[static_cast<std::size_t>(sub - 1)];
        for (i64 j = 0; j < nk; ++j, ++k) {
          const i64 isp = b.species[static_cast<std::size_t>(k)];
          // A constituent alone on its sublattice has no fraction to vary, and vacancies are left
          // out. k still advances in the loop header, which keeps it in step with the fractions.
          if (nk <= 1 || dcisva(isp, s.rez)) continue;
          // The oldest condition goes before a new one is set, so there are never more than NFREE.
          // For NFREE = 2, constituents a, b, c, d give the windows ab, bc and cd.
          if (static_cast<i64>(window.size()) == s.nfree) {
            if (!remove_condition(s, window.front(), "=none;!")) return false;
            window.erase(window.begin());
          }
          std::string text(120, ' ');
          i64 pos = 1;
          dywrt(side.iph, side.ics, sub, isp, text, pos, s.p3, s.rez);
          if (error_pending()) return false;
          window.emplace_back(trim_blanks(text));
          dscond(window.back(), b.fractions[static_cast<std::size_t>(k)], s.p3, s.rez);
          if (error_pending()) return false;
          if (static_cast<i64>(window.size()) != s.nfree) continue;
          automatic_start(s);
          reserr();
          majors(s);
          if (!compute(s)) {
            clear_failure();
            continue;
          }
          // Only equilibria with sensible activities count.
          bool sensible = true;
          for_components([&](i64 iel) {
            double a = 0.0;
            qgval(concat({"ACR(", element_text(iel, s.rez), ")"}), a, s.p3, s.rez);
            // Activities outside 1e-16 to 10, or unreadable ones, point to an equilibrium far from
            // the one sought; a single such component discards the whole trial.
            if (error_pending() || a > 10.0 || a < 1e-16) sensible = false;
            reserr();
          });
          if (!sensible) continue;
          ++nacc;
          for_components([&](i64 iel) {
            const double v = unknown_value(s, iel);
            reserr();
            double& r = value[static_cast<std::size_t>(iel)];
            // Running mean in which a successful stage 1 counts as the first sample: 0.2 from
            // there and 0.4 from the first window give (0.2 * 1 + 0.4) / 2 = 0.3.
            r = (r * static_cast<double>(nacc - 1) + v) / static_cast<double>(nacc);
          });
          debug_values(" STAGE 2 VALUES");
        }
      }
    }
    for (const std::string& variable : window) {
      if (!remove_condition(s, variable, "=none;!")) return false;
    }
    return true;
  }

  // Current site fractions of a phase into yf, sublattice by sublattice.
  void keep_constitution(i64 iph, i64 ics, std::vector<double>& yf) {
    PhaseStructureBuffers b;
    if (!read_structure(iph, ics, b, s.rez)) {
      reserr();
      return;
    }
    i64 k = 0;
    for (i64 sub = 0; sub < b.nsub; ++sub) k += b.counts[static_cast<std::size_t>(sub)];
    std::copy(b.fractions.begin(),
              b.fractions.begin() + std::min<i64>(k, static_cast<i64>(yf.size())), yf.begin());
  }

  // A value scaled by factor: multiplied, or raised to it for activities.
  double scaled(double v, double factor) const {
    // A power scales the logarithm of the activity: 0.01 with factor 1.2 becomes 10 to the power
    // -2.4, about 0.004.
    return s.kind == 1 ? std::pow(v, factor) : factor * v;
  }

  void run(i64& status, i64& nc, i64& n, i64* icarr, double* rmuval) {
    const Ws iw = s.iw;
    std::fill(rmuval, rmuval + kPlaces, 0.0);
    if (!count_stored(s)) return;
    const bool made =
        iw[s.rr + regrec::kMadeBySimulation] == 1 || iw[s.rl + regrec::kMadeBySimulation] == 1;
    i64 selected = s.e1();
    if (made) {
      select_scratch(s);
      if (error_pending()) return;
      if (!basic_setup(s)) return;
      selected = s.e2();
    } else {
      qseleq(s.e1(), s.p3);
      if (error_pending()) return;
    }
    echo_selected(selected);
    if (!basic_setup(s)) return;

    i64 nelc = 0;
    for (i64 iel = dffc(s.rez); iel != kMissingInt; iel = dfnc(iel, s.rez)) {
      std::string name;
      dcmb2(name, iel, s.rez);
      if (trim_blanks(name).starts_with("VA") || nelc >= static_cast<i64>(kPlaces)) continue;
      icarr[nelc++] = iel;
    }
    reserr();

    // A match means the values can be read at once, so stages 1 and 2 are skipped and this
    // equilibrium counts as the one success. An ieq of 0 never matches.
    if (ieq != 0 && ieq == selected) {
      // The new region's own equilibrium gives the values directly.
      qseleq(selected, s.p3);
      reserr();
      for (i64 i = 0; i < nelc; ++i) {
        if (icarr[i] < 0 || icarr[i] > kMaxElementIndex) continue;
        value[static_cast<std::size_t>(icarr[i])] = unknown_value(s, icarr[i]);
        reserr();
      }
      nacc = 1;
      s.nfree = s.nc - 3;
      // Failed trials restart from the interface constitutions.
      dlyfw(s.rl, s.lapl, iw[s.rl + regrec::kPoints], yf1.data(), iw);
      dlyfw(s.rr, s.lapr, 1, yf2.data(), iw);
      reserr();
    } else {
      if (made) {
        select_scratch(s);
        if (error_pending()) return;
        if (!basic_setup(s)) return;
      }
      stored_conditions(s, icarr, nelc);
      announce(s);
      dsetst(s.pr, s.cr, phstatus::kEntered, s.p3, s.ws2, s.rez);
      reserr();
      dsetst(s.pl, s.cl, phstatus::kEntered, s.p3, s.ws2, s.rez);
      reserr();
      if (!overall_equilibrium()) return;
      if (!fraction_window()) return;
    }
    // There can't be more free conditions than components to set them on.
    const i64 nfree = std::min<i64>(s.nfree, nelc);
    if (nacc == 0) {
      // No equilibrium gave values: they stay undetermined.
      status = 1;
      // The caller still gets n elements, but each value is marked as missing and status is 1.
      for (i64 i = 0; i < nfree; ++i) rmuval[i] = kMissingReal;
      report(s, icarr, rmuval, nfree);
      n = nfree;
      return;
    }

    // Stage 3: each value of every combination scaled in turn.
    std::vector<i64> isetsp(icarr, icarr + nelc);
    std::vector<double> rmu0(static_cast<std::size_t>(nelc), 0.0);
    for (i64 i = 0; i < nelc; ++i) {
      const i64 el = icarr[i];
      rmu0[static_cast<std::size_t>(i)] =
          el >= 0 && el <= kMaxElementIndex ? value[static_cast<std::size_t>(el)] : 0.0;
    }
    const auto stage3_factor = [&](i64 el, i64 trial) {
      const bool zv = dczvcm(el, s.rez);
      if (trial == 2) return zv ? 1.0 / 1.2 : 1.0 / 1.8;
      if (trial == 3) return zv ? 1.2 : 1.8;
      return 1.0;
    };
    // One subset record per choice of free elements: linked through word 1,
    // the subset's numbers from word 2 on (number k at word k + 1).
    constexpr i64 kSubsetLink = 1;
    constexpr i64 kSubsetNumbers = 2;
    const auto member = [&](i64 r, i64 k) { return iw[r + kSubsetNumbers + k - 1]; };
    i64 lhead = 0;
    std::vector<i64> jarr0(static_cast<std::size_t>(std::max<i64>(nfree, 1)), 0);
    std::vector<i64> work(jarr0.size(), 0);
    if (nfree >= 1) {
      dcrcl(lhead, nfree + 2, kSubsetNumbers, kSubsetLink, nfree, nelc, jarr0.data(), work.data(),
            iw);
    }
    if (error_pending()) {
      // The records live in the shared workspace, so every way out from here on has to delete the
      // list.
      if (lhead > 0) delrec(lhead, nfree + 2, 1, iw);
      return;
    }
    i64 l = 0;
    l += chain<DiffusionRecord>(iw, lhead).count();
    // For 2 free elements out of 4 there are 6 subsets, which makes 36 trials and a progress step
    // of 9.
    const i64 step = std::max<i64>(2, (3 * l) / 2);
    const i64 total = 3 * nfree * l;
    progress(cmd, concat({" ", "CALCULATING STARTING VALUES:", "   ", fmt_i(total, 5), "   ",
                          "EQUILIBRIUM CALCULATIONS"}));
    i64 ntry = 0, next = 0;
    const std::string prefix = upper_prefix(s);
    for (const i64 r : chain<DiffusionRecord>(iw, lhead)) {
      for (i64 j = 1; j <= nfree; ++j) {
        for (i64 trial = 1; trial <= 3; ++trial) {
          ++ntry;
          bool ok = true;
          for (i64 k = 1; k <= nfree && ok; ++k) {
            const i64 idx = member(r, k);
            const i64 el = isetsp[static_cast<std::size_t>(idx - 1)];
            const double v = rmu0[static_cast<std::size_t>(idx - 1)];
            // Only element j is scaled and the others keep their mean, so a failure can be put
            // down to that one element. Trial 1 scales nothing.
            dscond(unknown_text(s, el), k == j ? scaled(v, stage3_factor(el, trial)) : v, s.p3,
                   s.rez);
            if (error_pending()) {
              reserr();
              ok = false;
            }
          }
          if (ok && !compute(s)) {
            // A first failure may just come from poor start values, so the same conditions get a
            // second try from automatic ones.
            reserr();
            vokdbg.failure_code = 0;
            automatic_start(s);
            reserr();
            majors(s);
            ok = compute(s);
          }
          if (ok) {
            // The converged constitutions replace the stored ones and become the restart point for
            // later failures.
            keep_constitution(s.pl, s.cl, yf1);
            keep_constitution(s.pr, s.cr, yf2);
            const i64 ej = isetsp[static_cast<std::size_t>(member(r, j) - 1)];
            if (ej >= 0 && ej <= kMaxElementIndex) ++iptarr[static_cast<std::size_t>(ej)];
            // An unscaled success speaks for every member of the subset. With 2 free elements and
            // no failures, each gets 3 points from its own trials and 2 from the unscaled ones, 5
            // in all.
            if (trial == 1) {
              for (i64 k = 1; k <= nfree; ++k) {
                const i64 el = isetsp[static_cast<std::size_t>(member(r, k) - 1)];
                if (el >= 0 && el <= kMaxElementIndex) ++iptarr[static_cast<std::size_t>(el)];
              }
            }
          } else {
            clear_failure();
            // After a failure the phases may hold useless constitutions. The last good ones are
            // entered at the end, after the automatic start, so that they are what the next trial
            // begins with.
            automatic_start(s);
            reserr();
            qssteq(s.p3, s.rez);
            reserr();
            majors(s);
            dsscfp(s.pr, s.cr, yf2.data(), s.p3, s.rez);
            reserr();
            dsscfp(s.pl, s.cl, yf1.data(), s.p3, s.rez);
            reserr();
          }
        }
      }
      for (i64 k = 1; k <= nfree; ++k) {
        // The conditions stay in force through all trials of a subset and are removed here,
        // because the next subset brings in other elements.
        const i64 el = isetsp[static_cast<std::size_t>(member(r, k) - 1)];
        search_line(s, concat({rova3_command::kSetCondition, " ", prefix, element_text(el, s.rez),
                               ")=NONE;!"}));
        reserr();
      }
      // Plans of fewer than 3 subsets show no progress at all; next moves by whole steps, so
      // larger ones show it at most once per subset.
      if (3 * l > 8 && ntry >= next + step) {
        next += step;
        progress(cmd, concat({" ", " DONE ", fmt_i(ntry, 5), " OUT OF ", fmt_i(total, 5)}));
      }
      if (cancelled(s, "DCHPTO")) {
        delrec(lhead, nfree + 2, 1, iw);
        return;
      }
    }
    search_line(s, "set-condition *=none;!");
    reserr();
    if (lhead > 0) delrec(lhead, nfree + 2, 1, iw);
    reserr();

    // The ranking: success counts, and the independent elements of the
    // two matrix phases.
    for (const i64 lap : {s.lapl, s.lapr}) {
      for (const i64 e : chain<DiffusionRecord>(iw, iw[lap + phrec::kElements])) {
        const i64 el = iw[e + elrec::kElement];
        // Being an independent element in a phase earns one point per side, which mainly settles
        // near ties in the success counts.
        if (iw[e + elrec::kRole] != 1 || el == s.vx || el < 0 || el > kMaxElementIndex) continue;
        ++iptarr[static_cast<std::size_t>(el)];
      }
    }
    std::vector<i64> jarr1(static_cast<std::size_t>(nelc), 0);
    for (i64 i = 0; i < nelc; ++i) {
      const auto u = static_cast<std::size_t>(i);
      icarr[i] = isetsp[u];
      rmuval[i] = rmu0[u];
      jarr1[u] = icarr[i] >= 0 && icarr[i] <= kMaxElementIndex
                     ? iptarr[static_cast<std::size_t>(icarr[i])]
                     : 0;
      // As in the other scheme, paraequilibrium puts the zero-volume elements ahead of any
      // ordinary count.
      if (iw[dws::kParaequilibrium] != 0 && dczvel(icarr[i], s.rez)) jarr1[u] += 100000;
      reserr();
    }
    const auto swap_at = [&](i64 i) {
      std::swap(jarr1[static_cast<std::size_t>(i)], jarr1[static_cast<std::size_t>(i + 1)]);
      std::swap(icarr[i], icarr[i + 1]);
      std::swap(rmuval[i], rmuval[i + 1]);
    };
    for (i64 pass = 0; pass < nelc; ++pass) {
      for (i64 i = 0; i + 1 < nelc; ++i) {
        if (jarr1[static_cast<std::size_t>(i)] < jarr1[static_cast<std::size_t>(i + 1)]) swap_at(i);
      }
    }
    for (i64 pass = 0; pass < nelc; ++pass) {
      for (i64 i = 0; i + 1 < nelc; ++i) {
        // Equal counts are neighbours after the first sort, so this one orders each such group by
        // rising value without disturbing the ranking.
        if (jarr1[static_cast<std::size_t>(i)] == jarr1[static_cast<std::size_t>(i + 1)] &&
            rmuval[i] > rmuval[i + 1]) {
          swap_at(i);
        }
      }
    }

    // The check of the ranked values.
    dscond("P ", s.tp[1], s.p3, s.rez);
    if (error_pending()) return;
    dscond("T ", s.tp[0], s.p3, s.rez);
    if (error_pending()) return;
    if (vokdbg.level != 0) {
      search_line(s, "li-stat,,,,,,, ;!");
      search_line(s, "li-cond,,,,,,, ;!");
      reserr();
    }
    // This also changes the caller's nc, which is passed by reference; s.nc keeps the earlier
    // number.
    nc = idnc(s.rez);
    // Unlike in stage 3, all values are now scaled in the same trial, so the factors lie closer to
    // 1. For activities they act as exponents.
    const auto check_factor = [&](i64 el, i64 trial) {
      const bool zv = dczvcm(el, s.rez);
      if (trial == 2) return zv ? 0.8 : 1.0 / 1.2;
      if (trial == 3) return zv ? 1.25 : 1.2;
      return 1.0;
    };
    i64 nok = 0, ntry2 = 0;
    for (i64 trial = 1; trial <= 3; ++trial) {
      for (i64 k = 0; k < nfree; ++k) {
        dscond(unknown_text(s, icarr[k]), scaled(rmuval[k], check_factor(icarr[k], trial)), s.p3,
               s.rez);
        reserr();
      }
      automatic_start(s);
      reserr();
      majors(s);
      dsscfp(s.pr, s.cr, yf2.data(), s.p3, s.rez);
      reserr();
      dsscfp(s.pl, s.cl, yf1.data(), s.p3, s.rez);
      reserr();
      ++ntry2;
      if (compute(s)) {
        ++nok;
      } else {
        logtofileandfirelogevent(output_unit(), list_directed({" try ", ntry2, " failed"}));
        clear_failure();
        // From 10 components on, a failed check is forgiven and can't set the status.
        if (nc >= 10) ++nok;
      }
      for (i64 k = 0; k < nfree; ++k) {
        search_line(
            s, concat({"set-condition ", prefix, element_text(icarr[k], s.rez), ")", "=NONE;!"}));
        reserr();
      }
    }
    search_line(s, "set-condition *=none;!");
    reserr();
    // Status 1 warns that a check failed; elements and values are handed over all the same.
    if (nok < 3 && nc < 10) status = 1;
    report(s, icarr, rmuval, nfree);
    n = nfree;
  }
};

void start(InterfaceSearch& s, i64 lts, i64 cell, i64 link, i64 nc, Ws iw, Ws rez, Ws p3, Ws ws2,
           std::string_view tag) {
  s.iw = iw;
  s.rez = rez;
  s.p3 = p3;
  s.ws2 = ws2;
  s.lts = lts;
  s.cell = cell;
  s.link = link;
  s.nc = nc;
  s.tag = tag;
}

// The matrix phases found so far, 0 for a side without one.
void phases_found(const InterfaceSearch& s, i64& pl, i64& pr) {
  // Called even when no interface was located, so that the caller learns which side did have a
  // matrix phase.
  pl = s.lapl > 0 ? s.iw[s.lapl + phrec::kPhase] : 0;
  pr = s.lapr > 0 ? s.iw[s.lapr + phrec::kPhase] : 0;
}

}  // namespace

void TrimmedMean::add(double v) {
  const auto keep = [](std::vector<double>& rows, double x, auto before) {
    const auto at = std::find_if(rows.begin(), rows.end(), [&](double r) { return before(x, r); });
    // While there is room each value is inserted at its sorted place, at the end if need be. A
    // full list takes a value only if it beats one already kept, and then drops its last row.
    if (rows.size() < kRows) {
      rows.insert(at, x);
    } else if (at != rows.end()) {
      rows.insert(at, x);
      rows.pop_back();
    }
  };
  keep(largest_, v, [](double x, double r) { return x > r; });
  keep(smallest_, v, [](double x, double r) { return x < r; });
  sum_ += v;
  ++count_;
}

i64 TrimmedMean::trimmed() const {
  // Below 4 samples nothing is trimmed. From 10 on, 4 are cut at each end per full ten: 25 samples
  // lose 8 and 8, leaving 9. The cut is also limited to the rows kept.
  if (count_ >= 4 && count_ <= 9) return 1;
  return std::min(static_cast<i64>(largest_.size()), 4 * (count_ / 10));
}

double TrimmedMean::mean() const {
  if (count_ == 0) return 0.0;
  const i64 ntrim = trimmed();
  double r = sum_;
  for (i64 k = 0; k < ntrim; ++k) {
    // Only the extremes are stored, so trimming takes them back out of the sum: 1, 2, 3 and 10
    // give 16 - 1 - 10 = 5, and 5 / 2 = 2.5.
    r -= smallest_[static_cast<std::size_t>(k)] + largest_[static_cast<std::size_t>(k)];
  }
  return r / static_cast<double>(count_ - 2 * ntrim);
}

void dchipt(i64 lts, i64 cell, i64 link, i64 nc, std::string& cmd, i64& n, i64* icarr,
            double* rmuval, i64& pl, i64& pr, i64 ieq, i64, i64, Ws iw, Ws rez, Ws p3, Ws ws2,
            i64) {
  n = 0;
  pl = pr = 0;
  InterfaceSearch s;
  start(s, lts, cell, link, nc, iw, rez, p3, ws2, "DCHPOT");
  const bool found = locate_interface(s);
  phases_found(s, pl, pr);
  if (!found) return;
  NewScheme scheme(s, cmd, ieq);
  scheme.run(n, icarr, rmuval);
  // An error that is still pending makes the result void, even when the scheme had already set a
  // count.
  if (error_pending()) n = 0;
}

void dchpto(i64& status, i64 lts, i64 cell, i64 link, i64& nc, std::string& cmd, i64& n, i64* icarr,
            double* rmuval, i64& pl, i64& pr, i64 ieq, i64 ia, i64 ib, Ws iw, Ws rez, Ws p3, Ws ws2,
            i64) {
  status = 0;
  n = 0;
  pl = pr = 0;
  InterfaceSearch s;
  start(s, lts, cell, link, nc, iw, rez, p3, ws2, "DCHPTO");
  const bool found = locate_interface(s);
  phases_found(s, pl, pr);
  if (!found) return;
  OldScheme scheme(s, cmd, ieq, ia, ib);
  scheme.run(status, nc, n, icarr, rmuval);
  if (error_pending()) n = 0;
}

}  // namespace vn
