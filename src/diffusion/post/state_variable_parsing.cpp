/*
 * Turns the text of a state variable into a numeric code and a descriptor whose words start at
 * index 1. stvprs finds the text on the command line or asks for it, puts it in upper case and
 * hands it to stvfnd, which tries a kinetic variable first and then the state-variable table. The
 * index kind of the table slot found decides which of parse_phase, parse_component and speprs fill
 * the descriptor. Failures are reported through the shared error state, so callers test
 * error_pending() before using the code.
 */
#include "diffusion/post/state_variable_parsing.hpp"

#include <array>
#include <string>
#include <vector>

#include "diffusion/data/kinetic_variable_names.hpp"
#include "rez/data/elements.hpp"
#include "rez/data/species.hpp"
#include "support/error_state.hpp"
#include "support/help.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/equilibrium/outside_services.hpp"
#include "zuvo/equilibrium/state_variable_table.hpp"

namespace vn {

namespace {

constexpr i64 kNameLength = 8;
constexpr i64 kIndexLength = 30;
constexpr i64 kMostIndices = 2;

// Index kinds of the state-variable table whose indices are parsed.
enum IndexKind : i64 {
  kNoIndex = 0,
  kPhaseIndex = 1,
  kComponentIndex = 2,
  kPhaseComponent = 3,
  kPhaseConstituent = 4,
};

void syntax_error() { st2err(1659, "STVFND", "SYNTAX ERROR IN VARIABLE SPECIFICATION"); }

// The first table slot of the name that takes `given` indices, 0 if none.
i64 table_slot(std::string_view name, i64 given) {
  for (i64 slot = 1; slot <= kStateVariableSlots; ++slot) {
    if (trim_blanks(qvari1[slot]) != name) continue;
    // One name may occupy several slots that differ in the number of indices, so a name match
    // alone does not end the search.
    if (qvari2.indices(qvari2.kind(slot)) == given) return slot;
  }
  return 0;
}

void parse_phase(std::string_view index, i64* desc, Ws rez) {
  if (index == "*") {
    desc[stvdesc::kPhase] = kAllIndices;
    desc[stvdesc::kSet] = kAllIndices;
    return;
  }
  i64 match = 0;
  phaprs(index, desc[stvdesc::kPhase], desc[stvdesc::kSet], rez, match);
}

void parse_component(std::string_view index, i64* desc, Ws rez, Ws p3) {
  if (index == "*") {
    desc[stvdesc::kComponent] = kAllIndices;
    return;
  }
  i64 match = 0;
  comprs(index, desc[stvdesc::kComponent], rez, p3, match);
}

}  // namespace

void reset_error_on_entry(std::string_view routine) {
  if (!error_pending()) return;
  reserr();
  output_line(concat({" ERROR RESET ON ENTRY TO ROUTINE ", routine}));
}

void stvfnd(std::string_view text, i64& pos, i64& code, i64* desc, Ws rez, Ws p3) {
  for (i64 k = 1; k <= stvdesc::kWords; ++k) desc[k] = 0;
  {
    // A kinetic variable of the diffusion data first; its failure only
    // means that the text is none.
    i64 p = pos;
    i64 found = 0;
    // p is a copy, so a failed attempt leaves pos where it was for the table search; desc + 1
    // hands over the descriptor from its first used word.
    qexfnd(text, p, found, desc + 1, p3, rez);
    if (!error_pending() && found != 0) {
      code = found;
      pos = p;
      return;
    }
    reserr();
    // The failed attempt may have written to the descriptor, and words left over would mix with
    // those of the table search.
    for (i64 k = 1; k <= stvdesc::kWords; ++k) desc[k] = 0;
  }
  const i64 n = static_cast<i64>(text.size());
  auto at = [&](i64 p) { return text[static_cast<std::size_t>(p - 1)]; };
  i64 p = pos < 1 ? 1 : pos;
  i64 end = p;
  while (end <= n && !is_state_variable_delimiter(at(end))) ++end;
  if (end == p) {
    syntax_error();
    return;
  }
  std::string name(text.substr(static_cast<std::size_t>(p - 1),
                               static_cast<std::size_t>(std::min(end - p, kNameLength))));
  std::vector<std::string> indices;
  p = end;
  // In X(FCC,CR) the indices are characters 3 to 5 and 7 to 8, and p ends at 10, one past the
  // bracket. Empty brackets count as one empty index.
  if (p <= n && at(p) == '(') {
    ++p;
    for (;;) {
      i64 stop = p;
      while (stop <= n && at(stop) != ',' && at(stop) != ')') ++stop;
      if (stop > n) {
        syntax_error();
        return;
      }
      if (static_cast<i64>(indices.size()) == kMostIndices) {
        st2err(1660, "STVFND", "TOO MANY INDICIES IN VARIABLE SPECIFICATION");
        return;
      }
      i64 first = p;
      while (first < stop && at(first) == ' ') ++first;
      const std::string_view index = trim_blanks(
          text.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(stop - first)));
      indices.emplace_back(index.substr(0, static_cast<std::size_t>(kIndexLength)));
      p = stop + 1;
      if (at(stop) == ')') break;
    }
  }
  // The R comes off before the table search, so ACR is looked up as AC with the flag set, while a
  // lone R stays a name. Just the capital letter counts, so text has to arrive in upper case.
  if (name.size() > 1 && name.back() == 'R') {
    desc[stvdesc::kReference] = -1;
    name.pop_back();
  }
  const i64 slot = table_slot(name, static_cast<i64>(indices.size()));
  if (slot == 0) {
    for (i64 k = 1; k <= stvdesc::kWords; ++k) desc[k] = 0;
    st2err(1661, "STVFND", "NO SUCH STATE VARIABLE");
    return;
  }
  switch (qvari2.kind(slot)) {
    case kNoIndex:
      desc[stvdesc::kPhase] = kAllIndices;
      break;
    case kPhaseIndex:
      parse_phase(indices[0], desc, rez);
      break;
    case kComponentIndex:
      desc[stvdesc::kPhase] = kAllIndices;
      parse_component(indices[0], desc, rez, p3);
      break;
    case kPhaseComponent:
      parse_phase(indices[0], desc, rez);
      if (!error_pending()) parse_component(indices[1], desc, rez, p3);
      break;
    case kPhaseConstituent:
      parse_phase(indices[0], desc, rez);
      if (!error_pending()) speprs(indices[1], desc[stvdesc::kComponent], desc[stvdesc::kSublattice], rez);
      break;
    default:
      break;
  }
  if (error_pending()) return;
  // The table's sign is dropped, which keeps these codes apart from the kinetic ones below -9999.
  // On the error returns above, code and pos keep the caller's values.
  code = std::abs(qvari2.code(slot));
  pos = p;
}

void stvprs(std::string& line, i64& pos, i64& code, i64* desc, Ws rez, Ws p3) {
  const i64 n = static_cast<i64>(line.size());
  // On entry pos is the last character already used, so reading starts one further on and pos ends
  // as p - 1: a lone T at character 2 gives p = 3 and pos = 2.
  i64 first = pos + 1;
  while (first >= 1 && first <= n && line[static_cast<std::size_t>(first - 1)] == ' ') ++first;
  if (first >= 1 && first <= n) {
    // The answer is on the line: parse it there and leave the position on
    // the last character of the variable.
    const std::string upper = to_upper(line);
    i64 p = first;
    stvfnd(upper, p, code, desc, rez, p3);
    if (!error_pending()) pos = p - 1;
    return;
  }
  std::string answer(80, ' ');
  gparc("State variable: ", line, pos, 7, answer, "NONE", nohelp);
  if (error_pending()) return;
  const std::string upper = to_upper(trim_blanks(answer));
  i64 p = 1;
  stvfnd(upper, p, code, desc, rez, p3);
}

void comprs(std::string_view name, i64& element, Ws rez, Ws p3, i64& match) {
  (void)p3;
  match = 0;
  i64 found = 0;
  gsela(name, found, rez);
  if (error_pending()) return;
  std::string full(2, ' ');
  gselb(full, found, rez);
  if (error_pending()) return;
  element = found;
  // Equal lengths mean that the whole name was typed: C that finds CR has 1 character against 2
  // and gives match 1.
  match = trim_blanks(full).size() == trim_blanks(name).size() ? 2 : 1;
}

void gtspcm(i64 element, i64& species, Ws rez) {
  reset_error_on_entry("GTSPCM");
  species = 0;
  std::string name(2, ' ');
  gselb(name, element, rez);
  if (error_pending()) return;
  i64 found = 0;
  gsspa(trim_blanks(name), found, rez);
  if (error_pending()) return;
  species = found;
}

double stvcma(i64 component, Ws rez) {
  const double element = wela(component, rez);
  if (!error_pending()) return element;
  // The failed element look-up leaves an error set, which would make the species' result look
  // failed as well.
  reserr();
  const double species = wspa(component, rez);
  if (!error_pending()) return species;
  reserr();
  st2err(1622, "STVCMA", "NO SUCH COMPONENT");
  return 0.0;
}

}  // namespace vn
