#include "zuvo/equilibrium/status_listings.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/console_units.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/component_names.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/rova3_blocks.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"
#include "zuvo/equilibrium/text_writers.hpp"

namespace vn {

namespace {

// Phases held by the lists of one status; kind 0/5 holds one less and
// takes further phases into a spare slot.
constexpr std::size_t kHeldPhases = 500;
// Species held by the species list.
constexpr std::size_t kHeldSpecies = 5000;
// Width of a reference phase's name in the component list.
constexpr std::size_t kReferenceNameWidth = 14;
// Width of one NAME=amount item of the fixed phases.
constexpr i64 kFixedItemWidth = 30;
// Detail lines with a negative driving force written per group before the
// rest of the group is written by name.
constexpr int kNegativeDetails = 10;
// Entries on one output line of a column list, and the width packed name
// lines may reach.
constexpr std::size_t kEntriesPerLine = 10;
constexpr std::size_t kPackedWidth = 78;

// Status groups of the phase lists, in the order the full list takes them,
// and their words in qstus1.
enum Group { kFixedGroup = 0, kEnteredGroup = 1, kDormantGroup = 2, kSuspendedGroup = 3 };
constexpr std::array<i64, 4> kGroupWord = {4, 2, 3, 1};

const std::string& status_word(i64 slot) { return qstus1.names[static_cast<std::size_t>(slot - 1)]; }

Group group_of(i64 status) {
  if (status <= -3) return kSuspendedGroup;
  if (status < 0) return kDormantGroup;
  if (status <= 1) return kEnteredGroup;
  return kFixedGroup;
}

// Whether a list of kind 1 to 4 holds a phase of that status; status 3 and
// above counts as fixed unless only status 2 is asked for.
bool selected(i64 kind, i64 status, bool fixed_above_2) {
  switch (kind) {
    case 1: return status <= -3;
    case 2: return status == 0 || status == 1;
    case 3: return status == -1;
    case 4: return status == 2 || (fixed_above_2 && status >= 3);
    default: return false;
  }
}

// The 24-character name text of a phase and set (qphasw's form).
bool name_text(i64 phase, i64 set, std::string& name, Ws w, Ws g) {
  std::string text(80, ' ');
  i64 pos = 1;
  qphasw(phase, set, text, pos, w, g);
  name = fixed_width(text, 24);
  return !error_pending();
}

struct HeldPhase {
  std::string name;
  double dgm = 0.0;
  double np = 0.0;
  double fixed_amount = 0.0;
};

// A value of the phase: prefix + REZ name (+ "#" and the set digit when the
// name text carries them) + ")". An error left from before is cleared.
double phase_value(std::string_view prefix, i64 phase, const std::string& name_text_of, Ws w,
                   Ws g) {
  if (error_pending()) reserr();
  std::string name(24, ' ');
  gsphb(name, phase, g);
  std::string variable = concat({prefix, trim_blanks(name)});
  const std::size_t hash = name_text_of.find('#');
  if (hash != std::string::npos) variable += name_text_of.substr(hash, 2);
  variable += ")";
  double value = 0.0;
  qgval(variable, value, w, g);
  return value;
}

// Names packed into lines of at most 78 characters, each line written
// after one blank.
class NameLine {
 public:
  explicit NameLine(i64 unit) : unit_(unit) {}
  void add(std::string_view name) {
    const std::string_view trimmed = trim_blanks(name);
    if (!line_.empty() && line_.size() + trimmed.size() + 1 > kPackedWidth) write();
    line_.append(trimmed);
    line_ += ' ';
  }
  void write() {
    if (line_.empty()) return;
    unit_write_line(unit_, concat({" ", line_}));
    line_.clear();
  }

 private:
  i64 unit_;
  std::string line_;
};

// Entries laid out in rows of `per_row`, filled down the columns, at most
// ten to an output line.
void write_columns(i64 unit, const std::vector<std::string>& entries, i64 per_row, bool flush) {
  const std::size_t n = entries.size();
  const std::size_t columns = static_cast<std::size_t>(std::max<i64>(per_row, 1));
  const std::size_t rows = (n + columns - 1) / columns;
  for (std::size_t r = 0; r < rows; ++r) {
    std::string out;
    std::size_t on_line = 0;
    for (std::size_t k = r; k < n; k += rows) {
      if (on_line == kEntriesPerLine) {
        unit_write_line(unit, out);
        out.clear();
        on_line = 0;
      }
      out += entries[k];
      ++on_line;
    }
    unit_write_line(unit, out);
    if (flush) unit_flush(unit);
  }
}

// Kinds 1 to 4: the held phases (the last slot taken over by every phase
// beyond it) and the longest name text of all phases.
bool collect_by_status(i64 kind, bool fixed_above_2, std::vector<HeldPhase>& held, i64& longest,
                       Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return false;
  longest = 0;
  for (const i64 r : chain(w, w[eq + eqw::kPhases])) {
    HeldPhase h;
    if (!name_text(w[r + zpw::kPhase], w[r + zpw::kSet], h.name, w, g)) return false;
    longest = std::max(longest, lens(h.name));
    if (!selected(kind, w[r + zpw::kStatus], fixed_above_2)) continue;
    h.fixed_amount = loadr(r + zpw::kAmount, w);
    if (held.size() == kHeldPhases) {
      held.back() = h;
    } else {
      held.push_back(h);
    }
  }
  return true;
}

// The NAME=amount items of the fixed phases; false with 1268 when a name
// leaves no room for its amount.
bool fixed_items(const std::vector<HeldPhase>& held, std::vector<std::string>& items) {
  for (const HeldPhase& h : held) {
    std::string item(kFixedItemWidth, ' ');
    i64 pos = 1;
    write_at(item, pos, trim_blanks(h.name));
    write_at(item, pos, "=");
    wrinum(item, pos, 7, 0, h.fixed_amount);
    if (error_pending()) return false;
    items.emplace_back(trim_blanks(item));
  }
  return true;
}

void fixed_phases_text(i64 kind, bool fixed_above_2, std::string& text, Ws w, Ws g) {
  if (kind != 4) return;
  std::vector<HeldPhase> held;
  i64 longest = 0;
  if (!collect_by_status(kind, fixed_above_2, held, longest, w, g) || held.empty()) return;
  std::vector<std::string> items;
  if (!fixed_items(held, items)) return;
  std::fill(text.begin(), text.end(), ' ');
  i64 pos = 1;
  write_at_most(text, pos, "FIXED PHASES: ");
  for (const std::string& item : items) {
    write_at_most(text, pos, item);
    write_at_most(text, pos, " ");
  }
}

void list_by_status(i64 kind, i64 unit, Ws w, Ws g) {
  std::vector<HeldPhase> held;
  i64 longest = 0;
  if (!collect_by_status(kind, true, held, longest, w, g) || held.empty()) return;
  unit_write_line(unit, concat({" ", trim_blanks(status_word(kind)), " PHASES"}));
  if (kind != 4) {
    const std::size_t width = static_cast<std::size_t>(longest + 1);
    std::vector<std::string> entries;
    for (const HeldPhase& h : held) entries.push_back(concat({" ", fixed_width(h.name, width)}));
    write_columns(unit, entries, 78 / (longest + 1), false);
    return;
  }
  unit_flush(unit);
  std::vector<std::string> items;
  if (!fixed_items(held, items)) return;
  std::size_t width = static_cast<std::size_t>(longest);
  for (const std::string& item : items) width = std::max(width, item.size() + 1);
  std::string out;
  std::size_t on_line = 0;
  for (const std::string& item : items) {
    if (on_line == kEntriesPerLine) {
      unit_write_line(unit, out);
      out.clear();
      on_line = 0;
    }
    out += concat({" ", fixed_width(item, width)});
    ++on_line;
  }
  unit_write_line(unit, out);
}

// Kind 0/5: every phase with its driving force and amount, by group.
void list_all_phases(i64 unit, Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  // Each group in head order: the phase met last comes first.
  std::array<std::vector<HeldPhase>, 4> groups;
  std::size_t held = 0;
  bool warned = false;
  for (const i64 r : chain(w, w[eq + eqw::kPhases])) {
    const i64 phase = w[r + zpw::kPhase];
    HeldPhase h;
    if (!name_text(phase, w[r + zpw::kSet], h.name, w, g)) return;
    h.dgm = phase_value("DGM(", phase, h.name, w, g);
    h.np = phase_value("NP(", phase, h.name, w, g);
    std::vector<HeldPhase>& group = groups[group_of(w[r + zpw::kStatus])];
    if (held < kHeldPhases - 1) {
      group.insert(group.begin(), h);
      ++held;
      continue;
    }
    if (!warned) {
      unit_write_line(error_unit(),
                      concat({" *** Warning, more than ", fmt_i(static_cast<i64>(kHeldPhases), 5),
                              " phases.", " The most unstable will not be listed"}));
      warned = true;
    }
    if (&group == &groups[kSuspendedGroup]) continue;
    for (HeldPhase& other : group) {
      if (other.dgm < h.dgm) {
        other = h;
        break;
      }
    }
  }
  if (held == 0) return;

  unit_write_line(unit, " *** STATUS FOR ALL PHASES");
  std::string heading(57, ' ');
  heading.replace(0, 6, " PHASE");
  heading.replace(25, 6, "STATUS");
  heading.replace(35, 13, "DRIVING FORCE");
  heading.replace(51, 5, "MOLES");
  unit_write_line(unit, trim_blanks(heading));
  unit_flush(unit);

  NameLine names(unit);
  for (const Group group : {kFixedGroup, kEnteredGroup, kDormantGroup}) {
    std::vector<HeldPhase>& members = groups[group];
    // Stable: among equal driving forces the head order stays.
    std::stable_sort(members.begin(), members.end(),
                     [](const HeldPhase& a, const HeldPhase& b) { return a.dgm > b.dgm; });
    int negative = 0;
    bool compact = false;
    for (const HeldPhase& h : members) {
      if (negative < kNegativeDetails) {
        unit_write_line(unit, concat({" ", h.name, status_word(kGroupWord[group]),
                                      fmt_e(h.dgm, 15, 6, 1), " ", fmt_e(h.np, 15, 6, 1)}));
        unit_flush(unit);
        if (h.dgm < 0.0) ++negative;
        continue;
      }
      if (!compact) {
        unit_write_line(unit, concat({" ", group == kDormantGroup ? "DORMANT" : "ENTERED",
                                      " PHASES WITH DRIVING FORCE LESS THAN ",
                                      fmt_e(h.dgm, 15, 6, 1)}));
        compact = true;
      }
      names.add(h.name);
    }
    if (compact) names.write();
  }
  if (!groups[kSuspendedGroup].empty()) {
    unit_write_line(unit, " SUSPENDED PHASES:");
    for (const HeldPhase& h : groups[kSuspendedGroup]) names.add(h.name);
  }
  names.write();
}

}  // namespace

void native_qwpsts(i64 kind, i64 unit, Ws zw, Ws w) {
  if (kind == 0 || kind == 5) {
    list_all_phases(unit, zw, w);
  } else if (kind >= 1 && kind <= 4) {
    list_by_status(kind, unit, zw, w);
  }
}

void qzpsts(i64 kind, std::string& text, Ws zw, Ws w) { fixed_phases_text(kind, true, text, zw, w); }

void qzqsts(i64 kind, std::string& text, Ws zw, Ws w) {
  fixed_phases_text(kind, false, text, zw, w);
}

namespace {

std::string_view component_status_word(i64 code) {
  return trim_blanks(status_word(code == 0 ? 5 : code == 1 ? 6 : 7));
}

bool component_selected(i64 kind, i64 code) {
  switch (kind) {
    case 0: return true;
    case 1: return code == 0;
    case 2: return code == 1;
    default: return code != 0 && code != 1;
  }
}

// A name or number from `from` on in an 80-character line.
void put(std::string& line, i64 from, std::string_view piece) {
  i64 pos = from;
  write_at_most(line, pos, piece);
}

// Names with status codes, listed by the column lists of the species.
struct NamedStatus {
  std::string name;
  i64 code = 0;
};

// The records of a list with their names and status codes: all for kind
// 0, status 0 for kind 1, status 1 for kind 2; every name counts towards
// the longest. False when more than the species list holds were met (the
// first ones are held); an error of a name stops the walk.
template <class NameOf>
bool collect_named(i64 head, i64 number_word, i64 status_word_of, i64 kind,
                   std::vector<NamedStatus>& held, i64& longest, Ws zw, NameOf name_of) {
  for (const i64 r : chain(zw, head)) {
    NamedStatus h;
    h.name.assign(24, ' ');
    name_of(h.name, zw[r + number_word]);
    if (error_pending()) return true;
    longest = std::max(longest, lens(h.name));
    h.code = zw[r + status_word_of];
    if ((kind == 1 && h.code != 0) || (kind == 2 && h.code != 1)) continue;
    if (held.size() == kHeldSpecies) return false;
    held.push_back(h);
  }
  return true;
}

// Kind 0: names with their status words; kinds 1 and 2: names alone.
void write_status_columns(i64 unit, i64 kind, const std::vector<NamedStatus>& held, i64 longest,
                          i64 row_width, bool special, bool flush) {
  const std::size_t width = static_cast<std::size_t>(longest + 1);
  std::vector<std::string> entries;
  for (const NamedStatus& h : held) {
    std::string entry = concat({" ", fixed_width(h.name, width)});
    if (kind == 0) {
      const i64 slot = h.code == 0 ? 5 : (h.code == 1 || !special) ? 6 : 7;
      entry += status_word(slot);
    }
    entries.push_back(entry);
  }
  const i64 per_row = kind == 0 ? row_width / (longest + 11) : row_width / (longest + 1);
  write_columns(unit, entries, per_row, flush);
}

}  // namespace

void native_qwcstr(i64 kind, i64 unit, Ws zw, Ws w) {
  const i64 eq = iqpreq(zw);
  if (eq == 0 || kind < 0 || kind > 3) return;
  if (kind == 0) {
    unit_write_line(unit, " *** STATUS FOR ALL COMPONENTS");
  } else {
    unit_write_line(unit, concat({" ", trim_blanks(status_word(4 + kind)), " COMPONENTS"}));
  }
  std::string heading(80, ' ');
  put(heading, 1, "COMPONENT");
  put(heading, 25, "STATUS");
  put(heading, 35, "REF. STATE");
  put(heading, 50, "T(K)");
  put(heading, 65, "P(Pa)");
  wrice(unit, 78, heading);
  for (const i64 c : chain(zw, zw[eq + eqw::kComponents])) {
    const i64 code = zw[c + cmw::kStatus];
    if (!component_selected(kind, code)) continue;
    std::string name(24, ' ');
    qgscmb(name, zw[c + cmw::kElement], zw, w);
    if (error_pending()) return;
    std::string line(80, ' ');
    put(line, 1, trim_blanks(name));
    put(line, 25, component_status_word(code));
    const i64 reference = zw[c + cmw::kReferencePhase];
    if (reference <= 0) {
      put(line, 35, "SER");
    } else {
      std::string phase(80, ' ');
      i64 pos = 1;
      qphasw(reference, 1, phase, pos, zw, w);
      if (error_pending()) return;
      put(line, 35, trim_blanks(phase.substr(0, kReferenceNameWidth)));
      for (const auto& [column, word] : {std::pair<i64, i64>{50, cmw::kReferenceT}, {65, cmw::kReferenceP}}) {
        const double value = loadr(c + word, zw);
        i64 at = column;
        if (value == allbl3.missing_real) {
          put(line, column, "*");
        } else {
          wrinum(line, at, 7, 0, value);
          if (error_pending()) return;
        }
      }
    }
    wrice(unit, 79, line);
  }
}

void native_qwssts(i64 kind, i64 unit, Ws zw, Ws w) {
  const i64 eq = iqpreq(zw);
  if (eq == 0 || kind < 0 || kind > 2) return;
  std::vector<NamedStatus> held;
  i64 longest = 0;
  const bool all = collect_named(zw[eq + eqw::kSpecies], spw::kSpecies, spw::kStatus, kind, held,
                                 longest, zw, [&](std::string& name, i64 species) { gsspb(name, species, w); });
  if (error_pending()) return;
  if (!all) unit_write_line(unit, " Some species missing in this list");
  if (held.empty()) return;
  if (kind == 0) {
    unit_write_line(unit, " *** STATUS FOR ALL SPECIES");
  } else {
    unit_write_line(unit, kind == 1 ? " SUSPENDED SPECIES" : " ENTERED SPECIES");
  }
  unit_flush(unit);
  write_status_columns(unit, kind, held, longest, 78, true, true);
}

void qwcsts(i64 kind, i64 unit, Ws zw, Ws w) {
  const i64 eq = iqpreq(zw);
  if (eq == 0 || kind < 0 || kind > 2) return;
  std::vector<NamedStatus> held;
  i64 longest = 0;
  collect_named(zw[eq + eqw::kComponents], cmw::kElement, cmw::kStatus, kind, held, longest, zw,
                [&](std::string& name, i64 component) { qgscmb(name, component, zw, w); });
  if (error_pending() || held.empty()) return;
  if (kind == 0) {
    unit_write_line(unit, " *** STATUS FOR ALL COMPONENTS");
  } else {
    unit_write_line(unit, concat({" ", trim_blanks(status_word(kind)), " COMPONENTS"}));
  }
  write_status_columns(unit, kind, held, longest, 80, false, false);
}

}  // namespace vn
