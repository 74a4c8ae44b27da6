// The console's reader of a parameter name: the whole name from the command
// line, or, when it does not decode, one question for each part.
#include <algorithm>
#include <string>
#include <vector>

#include "rez/data/index_tables.hpp"
#include "rez/data/parameter_names.hpp"
#include "rez/data/phase_cache.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/parameters.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/data/species.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/packed_text.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr std::string_view kRoutine = "GSINPN";
constexpr std::size_t kNameWidth = 24;

// Grows the list with blank names until the 0-based index k exists. The reference it returns can
// go stale when the same list grows again.
std::string& entry(std::vector<std::string>& v, i64 k) {
  if (static_cast<i64>(v.size()) <= k) v.resize(static_cast<std::size_t>(k + 1), std::string(kNameWidth, ' '));
  return v[static_cast<std::size_t>(k)];
}

// The 1-based position of the first non-blank character after pos, or 0.
i64 first_text_after(std::string_view line, i64 pos) {
  // pos counts the characters already read, so as a 0-based offset it points at the next one; the
  // clamp keeps a position outside the line from overrunning it.
  const std::size_t from = static_cast<std::size_t>(std::clamp<i64>(pos, 0, static_cast<i64>(line.size())));
  const std::size_t at = line.find_first_not_of(' ', from);
  return at == std::string_view::npos ? 0 : static_cast<i64>(at) + 1;
}

// Decodes a whole name from the answer, which begins at the 1-based line
// position `start`; on success pos is left on the name's ")".
bool decode_whole(std::string_view answer, i64 start, i64& pos, std::string& identifier,
                  std::string& phase, i64& n, std::vector<std::string>& names, i64& m,
                  std::vector<i64>& sublattices, std::vector<std::string>& interacting,
                  i64& degree) {
  i64 dpos = 1;
  gsdpn(answer, dpos, identifier, phase, n, names, m, sublattices, interacting, degree);
  if (error_pending()) return false;
  // gsdpn leaves dpos behind the ")" and the blanks after it.
  const std::string_view read = answer.substr(0, static_cast<std::size_t>(std::max<i64>(dpos - 1, 0)));
  const std::size_t close = read.rfind(')');
  const i64 end = close == std::string_view::npos ? dpos - 1 : static_cast<i64>(close) + 1;
  // Turns the place of the ")" within the answer into a place in the line: with start 5 and the
  // ")" as the 12th character, pos becomes 16.
  pos = start + end - 1;
  return true;
}

bool species_is_ion_or_vacancy(std::string_view name, bool& found, Ws w) {
  i64 index = 0;
  i64 rec = 0;
  ixnam(to_upper(trim_blanks(name)), rezh::kSpeciesTable, index, rec, w);
  // found separates a neutral species from a failed look-up; both return false, but the failure
  // also leaves the error pending.
  found = !error_pending();
  if (!found) return false;
  const i64* status = w.at(rec + speciesw::kStatus);
  return testb(species_bit::kCharged, status) || testb(species_bit::kVacancy, status);
}

// An interaction in the first sublattice of an ionic liquid needs an ion or
// the vacancy among the name's second-sublattice constituents.
void check_ionic_liquid(std::string_view phase, i64 n, const std::vector<std::string>& names,
                        i64 m, const std::vector<i64>& sublattices,
                        const std::vector<std::string>& interacting, Ws w) {
  if (m < 1 || n != 2) return;
  i64 index = 0;
  gzpha(trim_blanks(phase), index, w);
  if (error_pending()) return;
  i64 rec = 0;
  ixind(index, rezh::kPhaseTable, rec, w);
  if (error_pending()) return;
  if (!testb(phase_bit::kIonicLiquid, w.at(rec + phw::kBits)) || phase_sublattices(rec, w) != 2) return;
  // One ion or vacancy in the second sublattice is enough to accept the name, whether it stands
  // there as the main constituent or as an interacting one. A failed look-up also ends the check,
  // with its error left for the caller.
  bool found = false;
  if (species_is_ion_or_vacancy(names[1], found, w)) return;
  if (!found) return;
  for (i64 k = 0; k < m; ++k) {
    if (sublattices[static_cast<std::size_t>(k)] != 2) continue;
    if (species_is_ion_or_vacancy(interacting[static_cast<std::size_t>(k)], found, w)) return;
    if (!found) return;
  }
  // With neutral species alone in the second sublattice, an interaction in the first is refused;
  // interactions confined to the second pass.
  for (i64 k = 0; k < m; ++k) {
    if (sublattices[static_cast<std::size_t>(k)] == 1) {
      st2err(1545, kRoutine, "ILLEGAL PARAMETER");
      return;
    }
  }
}

bool ends_list(std::string_view answer) {
  return answer.empty() || answer[0] == ' ' || to_upper(answer).starts_with("NONE");
}

}  // namespace

void gsinpn(std::string& text, i64& pos, ParameterName& p, Ws w) {
  gsinpn(text, pos, p.identifier, p.phase, p.n, p.names, p.m, p.sublattices, p.interacting,
         p.degree, w);
}

// Asks for the whole name first and falls back to the loop when that cannot be decoded. The
// arguments are input as well as output: the identifier, phase and constituents they hold are
// passed along with the separate questions. An early return after an error can leave some of them
// already changed.
void gsinpn(std::string& line, i64& pos, std::string& identifier, std::string& phase, i64& n,
            std::vector<std::string>& names, i64& m, std::vector<i64>& sublattices,
            std::vector<std::string>& interacting, i64& degree, Ws w) {
  if (identifier.empty()) identifier.assign(8, ' ');
  if (phase.empty()) phase.assign(kNameWidth, ' ');
  bool whole = false;
  {
    // start is taken before gparcd can move pos. When the line had no text left, the answer's
    // place is searched from the front of the line as gparcd leaves it.
    const i64 start = first_text_after(line, pos);
    if (start > 0) pos = start - 1;
    std::string answer(std::max<std::size_t>(line.size(), 80), ' ');
    gparcd("PARAMETER: ", line, pos, 5, answer, kMissingText, filhlp);
    if (error_pending()) return;
    const i64 at = start > 0 ? start : first_text_after(line, 0);
    whole = decode_whole(answer, std::max<i64>(at, 1), pos, identifier, phase, n, names, m,
                         sublattices, interacting, degree);
  }
  while (!whole) {
    // The decoding error must be cleared here, or the test after the next question would end the
    // reader. Moving pos to the line's end passes over the rejected text.
    reserr();
    write_list(output_unit(), {"*** ERROR, PLEASE RE-ENTER EACH PART SEPARATELY"});
    pos = static_cast<i64>(line.size());
    std::string answer(std::max<std::size_t>(line.size(), 80), ' ');
    gparcd("IDENTIFIER ", line, pos, 5, answer, trim_blanks(identifier), filhlp);
    if (error_pending()) return;
    if (answer.find('(') != std::string::npos) {
      whole = decode_whole(answer, std::max<i64>(first_text_after(line, 0), 1), pos, identifier,
                           phase, n, names, m, sublattices, interacting, degree);
      // A second failure leaves its error pending, and the loop starts over by clearing it.
      continue;
    }
    copy_to_width(identifier, to_upper(trim_blanks(answer).substr(0, std::min<std::size_t>(8, trim_blanks(answer).size()))));
    std::string name(kNameWidth, ' ');
    gparcd("PHASE NAME ", line, pos, 1, name, trim_blanks(phase), filhlp);
    if (error_pending()) return;
    i64 index = 0;
    gzpha(trim_blanks(name), index, w);
    i64 rec = 0;
    if (!error_pending()) ixind(index, rezh::kPhaseTable, rec, w);
    // A phase that cannot be found ends the reading instead of repeating the question; the answer
    // has not been copied to phase yet.
    if (error_pending()) {
      i64 code = 0;
      sg1err(code);
      return;
    }
    copy_to_width(phase, trim_blanks(name));
    n = phase_sublattices(rec, w);
    // count runs over all sublattices, so the limit below is for the whole parameter, and entry k
    // of interacting belongs to sublattice sublattices[k].
    i64 count = 0;
    for (i64 s = 1; s <= n; ++s) {
      std::string& constituent = entry(names, s - 1);
      const std::string prompt = n == 1 ? std::string("CONSTITUENT")
                                        : concat({"CONSTITUENT IN SUBLATTICE ", fmt_i(s, 2)});
      std::string got(kNameWidth, ' ');
      gparcd(prompt, line, pos, 1, got, trim_blanks(constituent), filhlp);
      if (error_pending()) return;
      constituent = fixed_width(to_upper(trim_blanks(got)), kNameWidth);
      const std::string more = n == 1 ? std::string("INTERACTING CONSTITUENT:")
                                      : concat({"INTERACTING CONSTITUENT IN SUBLATTICE ", fmt_i(s, 2), ":"});
      for (;;) {
        std::string extra(kNameWidth, ' ');
        gparcd(more, line, pos, 1, extra, " ", filhlp);
        if (error_pending()) return;
        if (ends_list(extra)) break;
        // Tested after ends_list, so a full list can still be closed by a blank or NONE.
        if (count == kMaxParameterInteractions) {
          st2err(1000, kRoutine, "TOO MANY INTERACTING CONSTITUENTS");
          return;
        }
        entry(interacting, count) = fixed_width(to_upper(trim_blanks(extra)), kNameWidth);
        if (static_cast<i64>(sublattices.size()) <= count) sublattices.resize(static_cast<std::size_t>(count + 1));
        sublattices[static_cast<std::size_t>(count)] = s;
        ++count;
      }
    }
    // m is set once all sublattices are answered. Without interacting constituents the degree
    // stays 0 and is not asked for.
    m = count;
    degree = 0;
    if (m > 0) {
      gparid("DEGREE ", line, pos, degree, 0, filhlp);
      if (error_pending()) return;
    }
    // Leaves with whole still false; the parts came in separately and need no decoding.
    break;
  }
  check_ionic_liquid(phase, n, names, m, sublattices, interacting, w);
}

}  // namespace vn
