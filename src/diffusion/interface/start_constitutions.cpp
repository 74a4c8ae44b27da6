/*
 * Asks for the start constitutions of phases and keeps them as counted records, which two words of
 * a phase record point to: one for the lower and one for the upper end of a region. dsscf0 runs
 * the dialogue for the last time step and either releases the saved records or goes through the
 * phases with dsscf3 and dsscf4. The entries dsscf1 to dsscf4 differ in the mode they hand to
 * phase_start, which reads the structure, chooses the initial fractions, asks and then stores.
 * Answers are taken from the shared line and position, so the order of the questions fixes the
 * order of the answers on a command line. Failures travel through the pending error state, which
 * has to be checked before a result is used.
 */
#include "diffusion/interface/start_constitutions.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/grid_point_equilibria.hpp"
#include "database/record_kinds.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/species.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/host_messages.hpp"
#include "support/packed_text.hpp"
#include "support/questions.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/text_writers.hpp"

namespace vn {

namespace {

constexpr std::size_t kAnswerWidth = 128;
constexpr std::size_t kNameWidth = 24;
// Major-constituent mode: the named constituents share 0.98, the others
// get 0.001, before each sublattice is scaled to 1.
constexpr double kMajorShare = 0.98;
// One major among three constituents gives 0.98, 0.001 and 0.001 with sum 0.982, hence about
// 0.99796, 0.00102 and 0.00102 after scaling.
constexpr double kMinorFraction = 0.001;
// Explicit mode: the range of the defaults offered.
constexpr double kLowestDefault = 1e-6;
constexpr double kHighestDefault = 0.999999;

void message(std::string text) { logtofileandfirelogevent(output_unit(), text); }

// Nothing is left on the command line after `last`.
bool line_exhausted(std::string_view line, i64 last) {
  // Positions count from 1, so the next character is at last + 1; a position outside the line
  // counts as exhausted before eolch can look at it.
  i64 p = last + 1;
  return p < 1 || p > static_cast<i64>(line.size()) || eolch(line, p);
}

std::string phase_name(i64 lap, Ws iw, Ws p3, Ws rez) {
  std::string text(kNameWidth + 4, ' ');
  i64 pos = 1;
  qphasw(iw[lap + phrec::kPhase], iw[lap + phrec::kSet], text, pos, p3, rez);
  return std::string(trim_blanks(text));
}

// The structure of a phase as gsphs gives it, in arrays of the phase's own
// sizes.
struct Structure {
  // Fractions and species run through the sublattices without gaps; the index of a sublattice's
  // first constituent is the sum of the counts before it. With counts 2 and 3, the second
  // sublattice starts at index 2.
  i64 phase = 0, set = 0;
  std::vector<i64> counts;      // constituents of each sublattice
  std::vector<i64> species;     // constituent species, sublattice by sublattice
  std::vector<double> current;  // current fractions
  i64 sublattices() const { return static_cast<i64>(counts.size()); }
  i64 constituents() const { return static_cast<i64>(species.size()); }
};

// False with the error of gsphs pending.
bool read_structure(i64 lap, Structure& s, Ws iw, Ws rez) {
  // Room for whatever gsphs may list.
  static std::vector<i64> counts(kMaxSublattices + 1), species(kMaxPhaseConstituents);
  // These static buffers are overwritten by the next call, so the results are copied into s before
  // returning.
  static std::vector<double> fractions(kMaxPhaseConstituents), sites(kMaxSublattices + 1);
  double sums[3] = {};
  s.phase = iw[lap + phrec::kPhase];
  s.set = iw[lap + phrec::kSet];
  i64 nsub = 0;
  gsphs(s.phase, s.set, nsub, counts.data(), species.data(), fractions.data(), sites.data(), sums,
        rez);
  if (error_pending()) return false;
  // The counts are limited to the buffer sizes before they serve as copy lengths; a negative count
  // adds nothing to the total.
  nsub = std::clamp<i64>(nsub, 0, kMaxSublattices);
  s.counts.assign(counts.begin(), counts.begin() + nsub);
  i64 m = 0;
  for (const i64 c : s.counts) m += std::max<i64>(c, 0);
  m = std::min(m, kMaxPhaseConstituents);
  s.species.assign(species.begin(), species.begin() + m);
  s.current.assign(fractions.begin(), fractions.begin() + m);
  return true;
}

// Replaces the saved constitution in phase-record word `word` by the
// fractions.
void store(i64 lap, i64 word, const std::vector<double>& y, Ws iw) {
  // The old record's length comes from its own count, so it must be released before anything
  // changes that count. Clearing the word at once means that a failed dtake below leaves no link
  // to released space.
  if (const i64 old = iw[lap + word]; old > 0) {
    drels(old, counted_reals(iw, old).count() + 2, iw);
    if (error_pending()) return;
    iw[lap + word] = 0;
  }
  const i64 m = static_cast<i64>(y.size());
  i64 r = 0;
  // Two words precede the reals: word 0, and the count in word 1. Three fractions thus take 5
  // words, with the values in words 2 to 4.
  dtake(r, m + 2, iw);
  if (r <= 0) return;
  const CountedReals saved = counted_reals(iw, r);
  saved.count() = m;
  for (i64 j = 1; j <= m; ++j) saved[j] = y[static_cast<std::size_t>(j - 1)];
  iw[lap + word] = r;
}

// Gives back a saved constitution, with the same length rule as store; a word of 0 is left alone.
// The link is cleared only if no error is pending, so an error raised earlier also keeps it.
void release(i64 lap, i64 word, Ws iw) {
  const i64 r = iw[lap + word];
  if (r <= 0) return;
  drels(r, counted_reals(iw, r).count() + 2, iw);
  if (!error_pending()) iw[lap + word] = 0;
}

// The two explicit modes ask for each fraction, the two major modes for names. kExplicit and
// kMajorFromProfile read the profile ends and so need a real region and point count; the other two
// ignore both.
enum class Entry { kExplicit, kExplicitLower, kMajorFromProfile, kMajorFromCurrent };

// The major-constituent answer applied to the working fractions y; false
// with the error pending (y then unchanged).
bool apply_majors(std::string answer, const Structure& s, std::vector<double>& y, Ws rez) {
  // Blanks are dropped and ":" counts as ";". An answer without a separator, such as "*", keeps y
  // and still succeeds, so even a phase with one sublattice needs "A;" to name A.
  std::erase_if(answer, [](char c) { return c == ' ' || c == '\t'; });
  std::replace(answer.begin(), answer.end(), ':', ';');
  if (answer.find(';') == std::string::npos) return true;
  std::vector<std::string> groups;
  for (std::size_t from = 0;;) {
    const std::size_t to = answer.find(';', from);
    groups.push_back(answer.substr(from, to == std::string::npos ? std::string::npos : to - from));
    if (to == std::string::npos) break;
    from = to + 1;
  }
  // A closing ";" ends the answer and opens no group.
  if (groups.size() > 1 && groups.back().empty()) groups.pop_back();
  // There must be one group per sublattice: "A,B;C;" splits into "A,B" and "C" and fits two. An
  // empty group in the middle is kept and names no majors for its sublattice.
  if (static_cast<i64>(groups.size()) != s.sublattices()) {
    st1err(1234, "DSSCF0", "INCORRECT NUMBER OF SUBLATTICES");
    return false;
  }
  // The work goes on in a copy, because an unknown species in a later group must not leave y half
  // changed.
  std::vector<double> next = y;
  i64 first = 0;
  for (i64 p = 0; p < s.sublattices(); ++p) {
    std::vector<i64> named;
    const std::string& g = groups[static_cast<std::size_t>(p)];
    // Empty names, as in "A,,B", are skipped. An empty group passes once through the loop without
    // a lookup.
    for (std::size_t from = 0; from <= g.size();) {
      std::size_t to = g.find(',', from);
      if (to == std::string::npos) to = g.size();
      if (to > from) {
        i64 isp = 0;
        gsspa(g.substr(from, to - from), isp, rez);
        if (error_pending()) return false;
        named.push_back(isp);
      }
      from = to + 1;
    }
    const i64 count = s.counts[static_cast<std::size_t>(p)];
    // The test for no names avoids a division by zero. Such a sublattice gets 0.001 everywhere,
    // which scaling turns into equal fractions, 0.25 each for four constituents.
    const double share =
        named.empty() ? kMinorFraction : kMajorShare / static_cast<double>(named.size());
    double sum = 0.0;
    for (i64 j = first; j < first + count; ++j) {
      const bool major = std::find(named.begin(), named.end(),
                                   s.species[static_cast<std::size_t>(j)]) != named.end();
      next[static_cast<std::size_t>(j)] = major ? share : kMinorFraction;
      sum += next[static_cast<std::size_t>(j)];
    }
    // Scaling is done per sublattice, since the site fractions of each one sum to 1 on their own.
    for (i64 j = first; j < first + count; ++j) next[static_cast<std::size_t>(j)] /= sum;
    first += count;
  }
  y = std::move(next);
  return true;
}

// Explicit values of one part of the region into y; false with the error
// pending.
bool ask_values(std::string& line, i64& last, std::string_view head, const Structure& s,
                std::vector<double>& y, Ws p3, Ws rez) {
  // A stored value of exactly 1.0 marks a fraction without a useful default, and the remainder is
  // offered instead. With three such values the first offer is 0.999999; after the answer 0.7 the
  // second is 0.299999, and after 0.2 the third is 0.099999.
  i64 first = 0;
  for (i64 p = 0; p < s.sublattices(); ++p) {
    const i64 count = s.counts[static_cast<std::size_t>(p)];
    double remainder = count > 0 ? y[static_cast<std::size_t>(first)] : 1.0;
    for (i64 j = first; j < first + count; ++j) {
      std::string variable(80, ' ');
      i64 pos = 1;
      dywrt(s.phase, s.set, p + 1, s.species[static_cast<std::size_t>(j)], variable, pos, p3, rez);
      if (error_pending()) return false;
      const std::string prompt =
          std::string(trim_blanks(head)) + " " + std::string(trim_blanks(variable));
      // A sole constituent is offered exactly 1; the clamp would turn that into 0.999999. For
      // several constituents the clamp also lifts a remainder that has become zero or negative to
      // 1e-6.
      double offered = 1.0;
      if (count > 1) {
        double v = y[static_cast<std::size_t>(j)];
        if (v == 1.0) v = remainder;
        offered = std::clamp(v, kLowestDefault, kHighestDefault);
      }
      double answer = offered;
      gparrd(prompt, line, last, answer, offered, nohelp);
      if (error_pending()) return false;
      y[static_cast<std::size_t>(j)] = answer;
      remainder = offered - answer;
    }
    first += count;
  }
  return true;
}

// The common path of the four entries. Nothing is stored until the questions of the chosen mode
// have been answered without error, so an abandoned dialogue keeps the earlier constitutions.
void phase_start(Entry entry, std::string& line, i64& last, i64 lrg, i64 lap, i64 npt, Ws iw, Ws p3,
                 Ws rez) {
  if (lap <= 0) return;
  Structure s;
  if (!read_structure(lap, s, iw, rez)) return;
  const std::size_t m = static_cast<std::size_t>(s.constituents());
  // The fill of 1.0 matters in kExplicitLower, which reads no profile: ask_values then offers
  // remainders as defaults.
  std::vector<double> lower(m, 1.0), upper(m, 1.0);
  if (entry == Entry::kExplicit || entry == Entry::kMajorFromProfile) {
    dlyfw(lrg, lap, 1, lower.data(), iw);
    if (error_pending()) return;
    dlyfw(lrg, lap, npt, upper.data(), iw);
    if (error_pending()) return;
  }

  if (entry == Entry::kMajorFromProfile || entry == Entry::kMajorFromCurrent) {
    std::vector<double> y = s.current;
    if (entry == Entry::kMajorFromProfile) {
      // The majors start from the mean of both profile ends: 0.2 and 0.4 give 0.3. These fractions
      // are what is stored if the answer names no majors.
      for (std::size_t j = 0; j < m; ++j) y[j] = 0.5 * (lower[j] + upper[j]);
    }
    const std::string name = phase_name(lap, iw, p3, rez);
    // The phase is announced only when no answer is waiting on the line, that is, when the user is
    // about to be prompted.
    if (line_exhausted(line, last)) message("PHASE: " + name);
    std::string answer(kAnswerWidth, ' ');
    gparcd("MAJOR CONSTITUENTS IN PHASE " + name, line, last, 5, answer, "", filhlp);
    if (error_pending()) return;
    std::string given(trim_blanks(answer));
    // A blank answer becomes "*", which has no separator, so apply_majors leaves the initial
    // fractions as they are.
    if (given.empty()) given.push_back('*');
    if (!apply_majors(given, s, y, rez)) return;
    // Both ends receive the same constitution, each in a record of its own, so that either can be
    // released separately.
    store(lap, phrec::kLowerStartConstitution, y, iw);
    if (!error_pending()) store(lap, phrec::kUpperStartConstitution, y, iw);
    return;
  }

  // Both parts are asked for before the first is stored, so an error in the upper part leaves the
  // lower record untouched too.
  if (entry == Entry::kExplicit) {
    message(" LOWER PART OF REGION");
    if (!ask_values(line, last, "LOWER START VALUE FOR ", s, lower, p3, rez)) return;
    message(" UPPER PART OF REGION");
    if (!ask_values(line, last, "UPPER START VALUE FOR", s, upper, p3, rez)) return;
    store(lap, phrec::kLowerStartConstitution, lower, iw);
    if (!error_pending()) store(lap, phrec::kUpperStartConstitution, upper, iw);
    return;
  }
  // The lower-only mode leaves the word for the upper constitution as it was.
  if (!ask_values(line, last, "START VALUE FOR ", s, lower, p3, rez)) return;
  store(lap, phrec::kLowerStartConstitution, lower, iw);
}

}  // namespace

void dsscf1(std::string& line, i64& last, i64 lrg, i64 lap, i64 npt, Ws iw, Ws p3, Ws rez) {
  phase_start(Entry::kExplicit, line, last, lrg, lap, npt, iw, p3, rez);
}
void dsscf2(std::string& line, i64& last, i64 lrg, i64 lap, i64 npt, Ws iw, Ws p3, Ws rez) {
  phase_start(Entry::kExplicitLower, line, last, lrg, lap, npt, iw, p3, rez);
}
void dsscf3(std::string& line, i64& last, i64 lrg, i64 lap, i64 npt, Ws iw, Ws p3, Ws rez) {
  phase_start(Entry::kMajorFromProfile, line, last, lrg, lap, npt, iw, p3, rez);
}
void dsscf4(std::string& line, i64& last, i64 lrg, i64 lap, i64 npt, Ws iw, Ws p3, Ws rez) {
  phase_start(Entry::kMajorFromCurrent, line, last, lrg, lap, npt, iw, p3, rez);
}

void dsscf0(std::string& line, i64& last, i64 its, Ws iw, Ws p3, Ws rez) {
  std::string answer(kAnswerWidth, ' ');
  gparcd("AUTOMATIC STARTING VALUES FOR PHASE COMPOSITIONS", line, last, 1, answer, "YES", filhlp);
  if (error_pending() || its <= 0) return;
  // its may be any step of the chain; the dialogue works on the last one.
  i64 lts = its;
  while (TimeStepView(iw, lts).next() > 0) lts = TimeStepView(iw, lts).next();

  // Automatic start values mean that no constitution is saved: the records are released and their
  // words become 0.
  if (yeschk(trim_blanks(answer))) {
    message(" STARTING VALUES WILL BE TAKEN FROM PROFILES");
    for (const i64 cell : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
      for (const i64 l : chain<DiffusionRecord>(iw, iw[cell + cellrec::kFirstLink])) {
        const i64 lrg = iw[l + linkrec::kRegion];
        // A link without a region gives an empty chain here, while its interface phases are still
        // handled below.
        for (const i64 lap :
             chain<DiffusionRecord>(iw, lrg > 0 ? iw[lrg + regrec::kFirstPhase] : 0)) {
          release(lap, phrec::kLowerStartConstitution, iw);
          release(lap, phrec::kUpperStartConstitution, iw);
        }
        // The upper constitution of an inactive phase stays.
        for (const i64 lap : chain<DiffusionRecord>(iw, iw[l + linkrec::kInterfacePhases])) {
          release(lap, phrec::kLowerStartConstitution, iw);
        }
        if (error_pending()) return;
      }
    }
    return;
  }

  // The manual branch visits cells, links and phases in chain order, the phases of a region before
  // the inactive phases of its link. Constitutions stored before an error stay.
  for (const i64 cell : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    for (const i64 l : chain<DiffusionRecord>(iw, iw[cell + cellrec::kFirstLink])) {
      if (const i64 lrg = iw[l + linkrec::kRegion]; lrg > 0) {
        message("START VALUES FOR PHASES IN REGION " +
                std::string(
                    trim_blanks(loadc(static_cast<i64>(kNameWidth), &iw[lrg + regrec::kName]))));
        for (const i64 lap : chain<DiffusionRecord>(iw, iw[lrg + regrec::kFirstPhase])) {
          dsscf3(line, last, lrg, lap, iw[lrg + regrec::kPoints], iw, p3, rez);
          if (error_pending()) return;
          write_list(output_unit(), {""});
        }
      }
      // An inactive phase has no profile in a region, so dsscf4 starts from the current fractions
      // and the region and point count are passed as 0.
      for (const i64 lap : chain<DiffusionRecord>(iw, iw[l + linkrec::kInterfacePhases])) {
        message("START VALUES FOR INACTIVE PHASE " + phase_name(lap, iw, p3, rez));
        dsscf4(line, last, 0, lap, 0, iw, p3, rez);
        if (error_pending()) return;
        write_list(output_unit(), {""});
      }
    }
  }
}

}  // namespace vn
