/*
 * Turns state variable text into a code with four index words, and turns such a code back into
 * text. qvfind first offers the text to the kinetic reader. When that fails, it cuts out the name
 * and index texts, finds a table slot by name and index count, and lets the slot's kind steer
 * decode. qvariw picks its writers by the same kind, so the word layout set in decode and the one
 * read in qvariw must change together. Failures travel through the shared error state, which is
 * tested between dependent steps. The parse buffers and the note behind last_variable_read outlive
 * a call.
 */
#include "zuvo/equilibrium/kinetic_variables.hpp"
#include "zuvo/equilibrium/state_variables.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "bridge/bridge.hpp"
#include "rez/gibbs/models.hpp"
#include "zuvo/equilibrium/outside_services.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/component_names.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/phase_structure.hpp"
#include "zuvo/equilibrium/state_variable_table.hpp"
#include "zuvo/equilibrium/text_writers.hpp"

namespace vn {

namespace {

// Widths of the blank-filled parse buffers for the name and for each index text. The fill means a
// first character can be tested without a length check.
constexpr std::size_t kNameBuffer = 8;
constexpr std::size_t kIndexBuffer = 30;
constexpr i64 kMaxIndices = 3;
// Codes below this belong to kinetic variables. An ordinary code must stay at or above it even
// when negated for a reference value, or qvariw would write it as kinetic.
constexpr i64 kKineticCodes = -10000;
constexpr i64 kWriterReserve = 32;

void syntax_error() { st2err(1659, "QVFIND", "SYNTAX ERROR IN VARIABLE SPECIFICATION"); }

// Positions count from 1 and are not checked here, so callers keep them between 1 and the text
// length.
char at(std::string_view text, i64 pos) { return text[static_cast<std::size_t>(pos - 1)]; }

// Splits "NAME#n": the name (blanked from "#" on) and the number after "#"
// (sublattice or set); `number` is left alone without "#". False with the
// error of the number reader.
bool split_hash(std::string_view text, std::string& name, i64& number) {
  name.assign(text);
  const std::size_t hash = name.find('#');
  if (hash == std::string::npos) return true;
  // hash counts from 0 and getint gets a position from 1, so the character after "#" is at hash +
  // 2. In "FE#2" hash is 2 and the digit is character 4.
  i64 pos = static_cast<i64>(hash) + 2;
  getint(name, pos, number);
  if (error_pending()) return false;
  // Blanked only after the number is read, because the digits lie in the range being cleared. The
  // length stays the same and callers trim the name.
  std::fill(name.begin() + static_cast<std::ptrdiff_t>(hash), name.end(), ' ');
  return true;
}

// Phase and set of a phase index text; wildcards give both words.
void phase_index(const std::string& text, bool dollar_allowed, i64& phase, i64& set, Ws w,
                 Ws g) {
  if (!text.empty() && text[0] == '*') {
    // The set gets the wildcard as well, so qypos and qyname need to test the phase word alone.
    phase = set = kAnyIndex;
  } else if (dollar_allowed && !text.empty() && text[0] == '$') {
    phase = set = kDollarIndex;
  } else {
    qpname(text, phase, set, w, g);
  }
}

// Component of a component index text; "*" gives the wildcard.
void component_index(const std::string& text, i64& component, Ws w, Ws g) {
  if (!text.empty() && text[0] == '*') {
    component = kAnyIndex;
  } else {
    qgscma(text, component, w, g);
  }
}

// Place (1-based, over all sublattices) of the species in sublattice l of
// the structure, 0 when it is not there.
i64 place_in(const PhaseStructure& s, i64 sublattice, i64 species) {
  // Counts the constituents of the sublattices already passed. With counts 2 and 3, the second
  // species of sublattice 2 has first = 2 and k = 1, which gives place 4.
  i64 first = 0;
  for (i64 l = 1; l <= s.nsub; ++l) {
    const i64 n = s.counts[static_cast<std::size_t>(l - 1)];
    if (l == sublattice) {
      for (i64 k = 0; k < n; ++k) {
        if (s.species[static_cast<std::size_t>(first + k)] == species) return first + k + 1;
      }
      return 0;
    }
    first += n;
  }
  return 0;
}

// Decodes the index texts by the slot's kind.
void decode(i64 kind, const std::array<std::string, kMaxIndices>& index, i64* indices, Ws w,
            Ws g) {
  // Word layout by kind: 1 is phase, set; 2 is component; 3 is phase, set, component; 4 is phase,
  // set, sublattice, species; 5 is species, phase, set, end member; 6 and 7 are phase, set and one
  // or two constituent positions.
  switch (kind) {
    case 1:
      phase_index(index[0], true, indices[0], indices[1], w, g);
      return;
    case 2:
      component_index(index[0], indices[0], w, g);
      return;
    case 3:
      phase_index(index[0], true, indices[0], indices[1], w, g);
      if (error_pending()) return;
      component_index(index[1], indices[2], w, g);
      return;
    case 4:
      phase_index(index[0], true, indices[0], indices[1], w, g);
      if (error_pending()) return;
      qyname(index[1], indices[0], indices[1], indices[2], indices[3], w, g);
      return;
    case 5:
      if (index[0][0] == '*') {
        indices[0] = kAnyIndex;
      } else if (index[0][0] == '$') {
        indices[0] = kDollarIndex;
      } else {
        gsspa(trim_blanks(index[0]), indices[0], g);
      }
      if (error_pending()) return;
      phase_index(index[1], true, indices[1], indices[2], w, g);
      if (error_pending()) return;
      // Both wildcards are negative, so the end member is looked up only for a definite species
      // and phase. Otherwise word 3 keeps the 0 that qvfind put there.
      if (indices[0] >= 1 && indices[1] >= 1) {
        i64 end_member = 0;
        double ratio = 0.0;
        gzfref(indices[1], indices[0], end_member, ratio, true, false, false, g);
        if (!error_pending()) indices[3] = end_member;
      }
      return;
    case 6:
    case 7:
      // "$" is not a wildcard for these kinds and goes to qpname like a phase name.
      phase_index(index[0], false, indices[0], indices[1], w, g);
      for (i64 k = 1; k <= kind - 5 && !error_pending(); ++k) {
        i64& word = indices[1 + k];
        if (index[static_cast<std::size_t>(k)][0] == '*') {
          word = kAnyIndex;
          continue;
        }
        qypos(word, index[static_cast<std::size_t>(k)], indices[0], indices[1], w, g);
        // qypos can return without an error and without a position, for example for a wildcard
        // phase. A result below 1 is refused here, so only "*" itself leaves a negative word.
        if (!error_pending() && word < 1) st2err(1603, "QVFIND", "ILLEGAL COMBINATION");
      }
      return;
    default:
      return;
  }
}

// The species name and "#" sublattice, with the sublattice always written
// or only when it is not 1.
void species_with_sublattice(i64 species, i64 sublattice, bool always, std::string& text,
                             i64& pos, Ws g) {
  qspecw(species, text, pos, Ws(), g);
  if (error_pending()) return;
  if (always || sublattice != 1) {
    qdelmw(qdel::kHash, text, pos);
    qintew(sublattice, text, pos);
  }
}

// What the last qvfind read beyond its text (last_variable_read).
LastVariableRead& variable_read_note() {
  static LastVariableRead note;
  return note;
}

}  // namespace

const LastVariableRead& last_variable_read() { return variable_read_note(); }

void qvfind(std::string_view text, i64& pos, i64& code, i64& no_index, i64* indices, Ws w,
            Ws g) {
  // Reset before anything can return, so a kinetic variable or any error leaves kOther.
  variable_read_note().lookup = VariableLookup::kOther;
  find_kinetic_variable(text, pos, code, indices, w, g);
  // No error means the kinetic reader took the text and has set the results. Its error only means
  // "not kinetic" and must be cleared, or the later checks would mistake it for their own.
  if (!error_pending()) return;
  reserr();

  std::fill(indices, indices + 4, 0);
  // The name and index buffers are kept from call to call (blanked here);
  // a call made while one is still decoding takes buffers of its own.
  static std::string kept_name;
  static std::array<std::string, kMaxIndices> kept_index;
  static bool in_use = false;
  std::string own_name;
  std::array<std::string, kMaxIndices> own_index;
  const bool nested = in_use;
  std::string& name = nested ? own_name : kept_name;
  std::array<std::string, kMaxIndices>& index = nested ? own_index : kept_index;
  // Puts the flag back to its earlier value on every return path. A nested call therefore leaves
  // it set for the outer call, whose kept buffers are still being read.
  struct InUse {
    bool& flag;
    bool before;
    ~InUse() { flag = before; }
  } hold{in_use, in_use};
  in_use = true;
  name.assign(kNameBuffer, ' ');
  for (std::string& text_of_index : index) text_of_index.assign(kIndexBuffer, ' ');

  const i64 n = static_cast<i64>(text.size());
  if (pos < 1) pos = 1;
  i64 d = pos;
  while (d <= n && !is_state_variable_delimiter(at(text, d))) ++d;
  // A name must be ended by a delimiter, so text that runs out first is a syntax error, as is an
  // empty name.
  if (d > n || d == pos) return syntax_error();
  copy_to_width(name, text.substr(static_cast<std::size_t>(pos - 1),
                                  static_cast<std::size_t>(d - pos)));

  i64 count = 0;
  if (at(text, d) == '(') {
    i64 start = d;
    for (;;) {
      if (start >= n) return syntax_error();  // "(" or "," ends the text
      i64 e = start + 1;
      while (e <= n && at(text, e) != ',' && at(text, e) != ')') ++e;
      if (e > n) return syntax_error();
      // Tested before the copy, so a fourth index raises 1660 instead of writing past the array.
      if (count == kMaxIndices) {
        st2err(1660, "QVFIND", "TOO MANY INDICIES IN VARIABLE SPECIFICATION");
        return;
      }
      // start is the delimiter's position from 1, which is also the offset from 0 of the character
      // after it. In "X(LIQUID,FE)" start is 2 and e is 9, giving 6 characters from offset 2,
      // "LIQUID". The next round has start 9 and e 12, giving "FE", and pos becomes 13.
      copy_to_width(index[static_cast<std::size_t>(count)],
                    text.substr(static_cast<std::size_t>(start),
                                static_cast<std::size_t>(e - start - 1)));
      ++count;
      if (at(text, e) == ')') {
        pos = e + 1;
        break;
      }
      start = e;
    }
  } else {
    pos = d;
  }

  bool reference = false;
  const i64 last = lens(name);
  // A final R is always taken as the reference mark and removed before the look-up: "HMR" is
  // sought as "HM" and gets a negative code. A table name that itself ended in R could not be
  // found.
  if (last > 0 && name[static_cast<std::size_t>(last - 1)] == 'R') {
    name[static_cast<std::size_t>(last - 1)] = ' ';
    reference = true;
  }
  const std::string key = name.substr(0, kStateVariableNameLength);
  // The index count is part of the look-up, so one name may stand for different variables with
  // different numbers of indices.
  const i64 slot = state_variable_slot_named(key, count);
  if (slot == 0) {
    st2err(1661, "QVFIND", "NO SUCH STATE VARIABLE: " + std::string(trim_blanks(name)));
    return;
  }
  code = std::abs(qvari2.code(slot));
  if (reference) code = -code;
  const i64 kind = qvari2.kind(slot);
  no_index = kind == 0 ? 1 : 0;
  // pos, code and no_index are already set here, and decode may fill only some of the words before
  // failing. Callers must test the error state before using any of them.
  decode(kind, index, indices, w, g);
  if (error_pending()) return;
  LastVariableRead& note = variable_read_note();
  // XR(...) reads as X relative to the reference states here, but is a
  // kinetic identifier too: the relative forms of a component variable are
  // not noted.
  if (kind == 0) {
    note.lookup = VariableLookup::kTextOnly;
  } else if (kind == 2 && !reference) {
    const bool any = index[0][0] == '*';
    note.lookup = any ? VariableLookup::kTextOnly : VariableLookup::kComponent;
    // Stored with its blank padding. The text is not cleared by later calls, so it counts only
    // while lookup is kComponent.
    if (!any) note.component.assign(index[0]);
  }
}

void qypos(i64& position, std::string_view text, i64 phase, i64 set, Ws w, Ws g) {
  position = kMissingInt;
  std::string name;
  // Without "#" only sublattice 1 is searched, whereas qyname tries each sublattice in turn.
  i64 sublattice = 1;
  if (!split_hash(text, name, sublattice)) return;
  i64 species = 0;
  gsspa(trim_blanks(name), species, g);
  if (error_pending()) {
    if (!text.empty() && text[0] == '*') reserr();
    return;
  }
  if (phase == kAnyIndex || phase == kDollarIndex) return;
  i64 loc = 0;
  qffind(loc, phase, set, w);
  if (loc == 0) return;
  PhaseStructure s;
  if (!load_phase_structure(phase, set, false, s, g)) return;
  const i64 place = place_in(s, sublattice, species);
  if (place == 0) {
    st2err(1661, "QYPOS", "NO SUCH STATE VARIABLE");
    return;
  }
  position = place;
}

void qyname(std::string_view text, i64 phase, i64 set, i64& sublattice, i64& species, Ws w,
            Ws g) {
  // Stays -1 when the text has no "#", which is how the code below tells that the sublattice must
  // be searched for.
  sublattice = -1;
  std::string name;
  if (!split_hash(text, name, sublattice)) return;
  gsspa(trim_blanks(name), species, g);
  if (error_pending()) {
    if (!text.empty() && text[0] == '*') {
      reserr();
      species = kAnyIndex;
    }
    return;
  }
  if (phase == kAnyIndex || phase == kDollarIndex) return;
  double value = 0.0;
  if (sublattice != -1) {
    // The value is discarded; what remains of the call is any error it raises for this site.
    gspy1f(phase, set, sublattice, species, 0, value, g);
    return;
  }
  i64 loc = 0;
  qffind(loc, phase, set, w);
  if (loc == 0) return;
  PhaseStructure s;
  if (!load_phase_structure(phase, set, false, s, g)) return;
  for (i64 l = 1; l <= s.nsub; ++l) {
    if (place_in(s, l, species) != 0) {
      sublattice = l;
      gspy1f(phase, set, sublattice, species, 0, value, g);
      return;
    }
  }
  sublattice = s.nsub;
  st2err(1661, "QYNAME", "NO SUCH STATE VARIABLE");
}

void qvariw(std::string& text, i64& pos, i64 code, const i64* indices, Ws w, Ws g) {
  if (code < kKineticCodes) {
    write_kinetic_variable_name(text, pos, code, indices, w, g);
    return;
  }
  const i64 slot = state_variable_slot(code);
  if (slot == 0) {
    st2err(1661, "QVARIW", "NO SUCH STATE VARIABLE");
    return;
  }
  write_at_most(text, pos, trim_blanks(qvari1[slot]));
  if (code < 0) write_at_most(text, pos, "R");
  i64 kind = qvari2.kind(slot);
  if (kind == 0) return;
  // A kind outside the known range is written as a phase index.
  if (kind < 1 || kind > 7) kind = 1;
  const auto room = [&] {
    // In an 80-character text this refuses any position above 48. Only kinds 6 and 7 ask, before
    // the phase and again before each constituent.
    if (pos > static_cast<i64>(text.size()) - kWriterReserve) {
      st2err(1120, "QVARIW", "TOO MANY VARIABLES");
      return false;
    }
    return true;
  };
  qdelmw(qdel::kOpen, text, pos);
  switch (kind) {
    case 1:
      qphasw(indices[0], indices[1], text, pos, w, g);
      break;
    case 2:
      qelemw(indices[0], text, pos, w, g);
      break;
    case 3:
      qphasw(indices[0], indices[1], text, pos, w, g);
      qdelmw(qdel::kComma, text, pos);
      qelemw(indices[2], text, pos, w, g);
      break;
    case 4:
      qphasw(indices[0], indices[1], text, pos, w, g);
      qdelmw(qdel::kComma, text, pos);
      qsitew(indices[2], indices[3], text, pos, g);
      break;
    case 5:
      qspecw(indices[0], text, pos, w, g);
      qdelmw(qdel::kComma, text, pos);
      qphasw(indices[1], indices[2], text, pos, w, g);
      break;
    default:  // 6 and 7
      if (!room()) return;
      qphasw(indices[0], indices[1], text, pos, w, g);
      // Runs over word 2 for kind 6 and words 2 and 3 for kind 7, matching the words decode fills.
      for (i64 k = 2; k <= kind - 4; ++k) {
        if (!room()) return;
        qdelmw(qdel::kComma, text, pos);
        qyposw(text, indices[0], indices[1], indices[k], pos, g);
      }
      break;
  }
  qdelmw(qdel::kClose, text, pos);
}

void qyposw(std::string& text, i64 phase, i64 set, i64 position, i64& pos, Ws g) {
  if (position == kAnyIndex) {
    qdelmw(qdel::kStar, text, pos);
    return;
  }
  PhaseStructure s;
  if (!load_phase_structure(phase, set, false, s, g)) return;
  i64 first = 0;
  for (i64 l = 1; l <= s.nsub; ++l) {
    const i64 n = s.counts[static_cast<std::size_t>(l - 1)];
    // Reverses place_in: with counts 2 and 3, position 4 lies above 2 and not above 5, so it
    // belongs to sublattice 2. A position outside the list writes nothing and raises no error.
    if (position > first && position <= first + n) {
      species_with_sublattice(s.species[static_cast<std::size_t>(position - 1)], l, true, text,
                              pos, g);
      return;
    }
    first += n;
  }
}

void qsitew(i64 sublattice, i64 species, std::string& text, i64& pos, Ws g) {
  if (species == kAnyIndex) {
    qdelmw(qdel::kStar, text, pos);
    return;
  }
  // Leaving out sublattice 1 still reads back correctly, because qyname takes the first sublattice
  // that holds the species.
  species_with_sublattice(species, sublattice, false, text, pos, g);
}

}  // namespace vn
