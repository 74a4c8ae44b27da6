// DEFINE_COMPONENTS: the components of the system replaced by the species
// the user names (entered into REZ when missing). The workspace starts again
// over the new components, as REINITIATE_MODULE starts it; a set that cannot
// be defined is reported and the previous components come back.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/error_state.hpp"
#include "support/questions.hpp"
#include "support/record_chain.hpp"
#include "support/reused_text.hpp"
#include "support/text.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/console/console_call.hpp"
#include "zuvo/console/console_commands.hpp"
#include "zuvo/console/console_state.hpp"

namespace vn {

namespace {

using SpeciesList = std::array<i64, kKeptComponents>;

// Guards the walk over a component list of a workspace read from a file.
constexpr i64 kMaxListSteps = 100'000;

void too_many_components() { st2err(kTooManySublattices, "QBQUIM", "TOO MANY COMPONENTS"); }

// The present components: their species into `species` and their names,
// one blank apart, as the text returned.
std::string present_components(SpeciesList& species, i64& count, Ws rova3, Ws rez) {
  std::string names;
  count = 0;
  for (const i64 rec : chain_at_most(rova3, rova3[r3h::kComponentDefinitions], kMaxListSteps)) {
    if (rova3[rec + cdw::kElement] <= 0) continue;
    if (count == kKeptComponents) {
      too_many_components();
      return names;
    }
    const i64 s = rova3[rec + cdw::kSpecies];
    ReusedText name_text(24);
    std::string& name = name_text.text();
    gsspb(name, s, rez);
    if (error_pending()) return names;
    if (!names.empty()) names += ' ';
    names += trim_blanks(name);
    species[static_cast<std::size_t>(count++)] = s;
  }
  return names;
}

// A species entered at `index` moves every species from there on up by one.
void shift_from(i64 index, SpeciesList& species, i64 count) {
  for (i64 k = 0; k < count; ++k) {
    i64& s = species[static_cast<std::size_t>(k)];
    if (s >= index) ++s;
  }
}

// The species of the names (blanks and commas between them), entered into
// REZ when missing; the indices in `previous` follow a species entered
// before them. `entered`: whether any species was entered.
void species_of_names(std::string_view text, SpeciesList& chosen, i64& count,
                      SpeciesList& previous, i64 previous_count, bool& entered, Ws rez) {
  count = 0;
  std::size_t at = text.find_first_not_of(" ,");
  while (at != std::string_view::npos) {
    const std::size_t end = std::min(text.find_first_of(" ,", at), text.size());
    const std::string_view name = text.substr(at, end - at);
    at = text.find_first_not_of(" ,", end);
    if (count == kKeptComponents) {
      too_many_components();
      return;
    }
    i64 index = 0;
    i64 created = 0;
    gsspz(name, index, created, rez);
    if (error_pending()) return;
    if (created != 0) {
      shift_from(index, chosen, count);
      shift_from(index, previous, previous_count);
      entered = true;
    }
    chosen[static_cast<std::size_t>(count++)] = index;
  }
}

// True when looking the names of `present` up again gives back the present
// species themselves, none entered: one name for each species, one blank
// apart, each free of the commas that part names and taken by the look-up
// as it is (upper case, or the case kept), and a species that is not
// suspended is found by its own name, as the species table holds each name
// once.
bool present_found_again(std::string_view present, const SpeciesList& species, i64 count,
                         Ws rez) {
  const auto blanks = static_cast<i64>(std::count(present.begin(), present.end(), ' '));
  if (blanks != std::max<i64>(count - 1, 0) || (count > 0 && present.empty())) return false;
  if (present.find(',') != std::string_view::npos) return false;
  if (gs5elb.mode != 3 && to_upper(present) != present) return false;
  for (i64 k = 0; k < count; ++k) {
    if (gstssp(species_bit::kSuspended, species[static_cast<std::size_t>(k)], rez)) return false;
  }
  return true;
}

// The text of the console's command from its first blank to its last
// non-blank character; empty when it holds no blank.
std::string_view after_first_blank(std::string_view line) {
  const std::string_view used = line.substr(0, static_cast<std::size_t>(lens(line)));
  const std::size_t blank = used.find(' ');
  if (blank == std::string_view::npos) return {};
  return used.substr(blank);
}

}  // namespace

CommandEnd define_components(Rova3Call& c, i64& pos) {
  Rova3ConsoleState& st = rova3_console_state();
  SpeciesList previous{};
  i64 previous_count = 0;
  const std::string present = present_components(previous, previous_count, c.rova3, c.rez);
  if (error_pending()) return CommandEnd::check;

  ReusedText answer_text(st.line.size());
  std::string& answer = answer_text.text();
  gparc("Give all new components :", st.line, pos, 5, answer, present, filhlp);
  if (error_pending()) return CommandEnd::check;

  if (is_zuvo4_mode()) {
    const std::string_view text = after_first_blank(st.line);
    if (text.empty()) {
      st2err(1617, "QBQUIM", "NO COMPONENTS");
    } else {
      java_define_components(text);
    }
    return CommandEnd::loop;
  }

  // A handed-in line keeps the ";" that ends its command.
  std::string_view names = std::string_view(answer).substr(0, static_cast<std::size_t>(lens(answer)));
  if (!names.empty() && names.back() == ';') names.remove_suffix(1);

  SpeciesList chosen{};
  i64 count = 0;
  bool entered = false;
  if (names == present && present_found_again(present, previous, previous_count, c.rez)) {
    // The defaulted answer: the present components again.
    chosen = previous;
    count = previous_count;
  } else {
    species_of_names(names, chosen, count, previous, previous_count, entered, c.rez);
  }
  if (entered) {
    // Species entered before a failing name stay in REZ: the species table
    // and the accepted stamp follow them, and the workspace, whose records
    // still hold the old species numbers, starts again over the previous
    // components.
    KeepPendingError failure;
    qspini(c.rova3, c.rez);
    if (error_pending()) return CommandEnd::check;
    i64 all_species = 0;
    st.kgsama = kgsame(all_species, c.rez);
  }
  // No name at all would leave the workspace as it is.
  if (!error_pending() && count == 0) st2err(1617, "QBQUIM", "NO COMPONENTS");
  if (error_pending() && !entered) return CommandEnd::check;

  // The previous components come back after a failing name (which keeps
  // its error) or a refused set (reported at once).
  bool take_previous = error_pending();
  if (!take_previous) {
    qsetcm(count, chosen.data(), c.rova3, c.rez);
    if (error_pending()) {
      i64 code = 0;
      sg1err(code);
      reserr();
      take_previous = true;
    }
  }
  i64 defined = count;
  if (take_previous) {
    KeepPendingError failure;
    qsetcm(previous_count, previous.data(), c.rova3, c.rez);
    if (error_pending()) return CommandEnd::check;
    defined = previous_count;
  }
  {
    KeepPendingError failure;
    if (!complete_reinitiation(c, defined)) return CommandEnd::check;
  }
  return error_pending() ? CommandEnd::check : CommandEnd::loop;
}

}  // namespace vn
