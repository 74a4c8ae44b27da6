/*
 * Rejects and restores constituents of database phases, and restores phases that the database's
 * action lines call for. The state is kept in signs: a negative list entry is a rejected
 * constituent, a negative list pointer marks a list with a rejected entry, and a negative phase
 * pointer is a phase that tdbrdp can bring back. tdbmpe reads phase, sublattice and constituents
 * from the command line and changes signs through apply. tdbrdp goes through the action lines of
 * the selected phases and has idgescmd pick out the pair of phase names.
 */
#include "database/constituent_selection.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "database/database_tables.hpp"
#include "database/record_items.hpp"
#include "database/selection.hpp"
#include "database/sublattice_constituents.hpp"
#include "rez/data/phases.hpp"
#include "support/command_matching.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/packed_text.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

constexpr std::size_t kNameWidth = 24;
constexpr i64 kMaxActionText = 800;
constexpr i64 kAmendPhaseDescription = 27;
constexpr i64 kDisorderedPart = 9;
constexpr i64 kNeverDisorderPart = 21;

i64 size_of(std::string_view s) { return static_cast<i64>(s.size()); }

void mpe_error(const std::string& message) { st2err(1000, "TDBMPE", message); }

// The constituent list of sublattice s of a phase (record): the word that
// holds its pointer.
i64& list_pointer(i64 phase_record, i64 s) {
  // Returned by reference so that apply can change the sign in place. A reader must take the
  // absolute value before using it as an address.
  return tdbwrk[phase_record + tdbphase::list_word(s)];
}

// Place of the species in the list (record), 0 when absent.
i64 find_in_list(i64 list, i64 species) {
  if (list == 0) return 0;
  Ws w = tdbwrk.ws();
  for (i64 k = 1; k <= w[list]; ++k) {
    // kspabs is given a copy, so the stored entry with its sign is not touched. The same is done
    // wherever it is called here.
    i64 entry = w[list + k];
    if (kspabs(entry) == species) return k;
  }
  return 0;
}

// Rejects (mode 2) or restores (mode 1) entry k of the sublattice's list.
void apply(i64 phase, i64 s, i64 k, i64 mode, bool report, const std::string& status) {
  // k has to be a place found in the list. Place 0 is the count word, and rejecting it would turn
  // the count negative.
  const i64 rec = std::abs(tdbpk1.phase(phase));
  i64& pointer = list_pointer(rec, s);
  const i64 list = std::abs(pointer);
  Ws w = tdbwrk.ws();
  i64& entry = w[list + k];
  if (mode == 2) {
    // Setting the sign from the absolute value, instead of flipping it, makes a second rejection
    // of the same constituent harmless.
    entry = -std::abs(entry);
    pointer = -list;
  } else if (mode == 1) {
    entry = std::abs(entry);
    bool rejected = false;
    for (i64 j = 1; j <= w[list]; ++j) rejected = rejected || w[list + j] < 0;
    // The pointer turns positive again once no rejected entry is left. With entries -5 and -7,
    // restoring 5 leaves it negative, and restoring 7 as well makes it positive.
    if (!rejected) pointer = list;
  }
  const i64 out = output_unit();
  // The signs are already changed at this point; just the message is left out.
  if (!report || out <= 0) return;
  i64 plain = entry;
  const i64 species = kspabs(plain);
  unit_write_line(out, std::string(trim_blanks(tdbnm2[species])) + " IN " +
                           std::string(trim_blanks(tdbnm3[phase])) + " SUBLATTICE " + fmt_i(s, 3) +
                           status);
}

// The order matters: idgescmd compares the place in this table with kAmendPhaseDescription, and
// AMEND_PHASE_DESCRIPTION is entry 27. An insertion before it would need a new constant.
const std::array<std::string, 30>& rez_commands() {
  static const std::array<std::string, 30> table = [] {
    const char* names[] = {"HELP", "EXIT", "BACK", "GOTO_MODULE", "ENTER_ELEMENT", "ENTER_SPECIES",
                           "ENTER_PHASE", "REINITIATE", "LIST_PARAMETER", "AMEND_PARAMETER",
                           "ENTER_PARAMETER", "LIST_PHASE_DATA", "LIST_STATUS", "CHANGE_STATUS",
                           "READ_REZ_WORKSPACE", "SAVE_REZ_WORKSPACE", "LIST_DATA",
                           "AMEND_ELEMENT_DATA", "LIST_SYMBOLS", "ENTER_SYMBOL",
                           "LIST_CONSTITUTION", "DELETE", "AMEND_SYMBOL", "SET_INTERACTIVE",
                           "SET_R_AND_P_NORM", "INFORMATION", "AMEND_PHASE_DESCRIPTION",
                           "ADD_COMMENT", "", ""};
    return fixed_width_table(names, 24);
  }();
  return table;
}

// Kinds of action lines that tdbrdp tells apart; only REZ lines are used.
const std::array<std::string, 6>& action_kinds() {
  static const std::array<std::string, 6> table = {
      fixed_width("MAGNETIC", 8), fixed_width("REZ", 8),   fixed_width("TDB", 8),
      fixed_width("IF", 8),       fixed_width("ROVA3", 8), fixed_width("AFTER", 8)};
  return table;
}
// The place of "REZ" in action_kinds, counted from 1; the two must change together.
constexpr i64 kRezKind = 2;

// The phase's own name as put for "@": up to its first ":" included, else
// up to its last non-blank.
std::string own_name(std::string_view name) {
  const std::size_t colon = name.find(':');
  if (colon != std::string_view::npos) return std::string(name.substr(0, colon + 1));
  return std::string(trim_blanks(name));
}

// Candidates of a scope in sublattice s: for rejecting the constituents not
// rejected whose species is possible; for restoring the rejected ones.
i64 scope_candidates(i64 list, i64 mode) {
  // Fills the shared array sublar.species from place 1 and returns the count. The next call
  // overwrites it, so the caller has to be done with it by then.
  i64 count = 0;
  if (mode == 2) {
    tdbsbf(list, tdbpk2.species_marks.data(), count, sublar.species.w, 2, tdbwrk.ws());
    return count;
  }
  if (list == 0) return 0;
  Ws w = tdbwrk.ws();
  // The second condition stops at the capacity of sublar.species, so a longer list is cut there.
  for (i64 k = 1; k <= w[list] && count < sublar.species.size(); ++k) {
    i64 entry = w[list + k];
    // In restoring, an entry that is not negative was not rejected, so there is nothing to offer.
    if (mode == 1 && entry >= 0) continue;
    sublar.species[++count] = kspabs(entry);
  }
  return count;
}

}  // namespace

// Mode 1 restores and mode 2 rejects. Constituents are given either as a scope, handled in one
// pass, or one by one up to a ";". An error ends the command, but constituents changed before it
// stay changed.
void tdbmpe(std::string& line, i64& pos, i64 mode, bool one_sublattice) {
  std::string answer(kNameWidth + 1, ' ');
  gparc("PHASE:", line, pos, 1, answer, " ", filhlp);
  if (error_pending()) return;
  const std::string name = to_upper(trim_blanks(answer));
  const i64 phase = ncompf(name, tdbnm3.data(), tdbiii.phases, kTdbNameWidth);
  if (phase == 0) {
    mpe_error("NO SUCH PHASE " + name);
    return;
  }
  if (phase < 0) {
    mpe_error("PHASE NAME NOT UNIQUE " + name);
    return;
  }
  const i64 rec = std::abs(tdbpk1.phase(phase));
  const i64 sublattices = tdbwrk[rec + tdbphase::kSublattices];
  i64 s = 1;
  if (!(one_sublattice && sublattices == 1)) {
    const i64 before = pos;
    gpari("SUBLATTICE NUMBER:", line, pos, s, kMissingInt, filhlp);
    if (error_pending()) {
      if (sublattices != 1) return;
      s = 1;
      // With one sublattice its number may be left out. What failed as a number is then likely the
      // constituent, so the position goes back and the text is read again: after "LIQUID CR", CR
      // fails as a number, 1 is taken and CR becomes the constituent.
      pos = before;
      reserr();
    }
    if (s < 1 || s > sublattices) {
      mpe_error("NO SUCH SUBLATTICE");
      return;
    }
  }
  const std::string status = fixed_width(mode == 1 ? " RESET" : " REJECTED", kNameWidth);
  const std::string_view answer_default = mode == 1 ? "Y" : "N";

  bool scope = false;
  tdbcsc(line, pos, scope);
  if (scope) {
    // Looks for "/?" just in the part of the line already read, so that one further on does not
    // switch the questions on. The clamp keeps a position beyond the line within it.
    const std::size_t upto = static_cast<std::size_t>(std::clamp<i64>(pos, 0, size_of(line)));
    const bool questions = std::string_view(line).substr(0, upto).find("/?") != std::string_view::npos;
    i64 first = 1;
    i64 last = tdbiii.species;
    tdbscp(line, pos, tdbnm2.data(), tdbiii.species, first, last, true, kTdbNameWidth);
    if (error_pending()) return;
    const i64 list = std::abs(list_pointer(rec, s));
    // The candidates are collected before the loop, so the sign changes made by apply do not
    // affect which ones are visited.
    const i64 count = scope_candidates(list, mode);
    if (error_pending()) return;
    for (i64 c = 1; c <= count; ++c) {
      const i64 species = sublar.species[c];
      if (species < first || species > last) continue;
      if (questions) {
        std::string reply(kNameWidth, ' ');
        gparc("To be" + status + tdbnm2[species], line, pos, 1, reply, answer_default, filhlp);
        if (error_pending()) return;
        // A reply that does not begin with Y leaves the constituent as it is. The default is N for
        // rejecting and Y for restoring.
        if (reply[0] != 'Y' && reply[0] != 'y') continue;
      }
      // The species came from this same list, so a place is found. After a question no message
      // follows, as the user has just decided it.
      apply(phase, s, find_in_list(list, species), mode, !questions, status);
    }
    return;
  }

  for (;;) {
    std::string item(kNameWidth + 1, ' ');
    gparc("CONSTITUENT:", line, pos, 1, item, ";", filhlp);
    if (error_pending()) return;
    // ";" is also the default, so an empty answer ends the list as well.
    if (item[0] == ';') return;
    std::string word(trim_blanks(item));
    if (!word.empty() && word.back() == ';') {
      // The ";" stays on the line and ends the list at the next question.
      word.pop_back();
      const std::size_t at = line.rfind(';', static_cast<std::size_t>(std::clamp<i64>(pos - 1, 0, size_of(line) - 1)));
      if (at != std::string::npos) pos = static_cast<i64>(at);
    }
    word = to_upper(word);
    const i64 species = ncompf(word, tdbnm2.data(), tdbiii.species, kTdbNameWidth);
    // Covers both an unknown name and an ambiguous one, for which ncompf gives a negative number.
    if (species <= 0) {
      mpe_error("NO SUCH SPECIES");
      return;
    }
    // The pointer is read afresh for each constituent, since apply may have changed its sign in
    // the round before.
    const i64 k = find_in_list(std::abs(list_pointer(rec, s)), species);
    if (k == 0) {
      mpe_error("NO SUCH CONSTITUENT IN SUBLATTICE");
      return;
    }
    apply(phase, s, k, mode, true, status);
  }
}

// Reads an AMEND_PHASE_DESCRIPTION command as phase, option and second name. last carries the
// reading position from one step to the next, so the order of the calls is fixed. Any other
// command, or an option other than the two accepted ones, returns with both names blank and found
// 0.
void idgescmd(std::string_view text, std::string& first, std::string& second, i64& found) {
  copy_to_width(first, "");
  copy_to_width(second, "");
  found = 0;
  const auto& commands = rez_commands();
  i64 last = 0;
  if (ncomp2(text, commands.data(), static_cast<i64>(commands.size()), last) != kAmendPhaseDescription) {
    return;
  }
  std::string item(kNameWidth, ' ');
  getext(text, last, 1, item, "!");
  const std::string phase(trim_blanks(item));
  const auto& options = amend_phase_options();
  const i64 option = ncomp3(text, options.data(), static_cast<i64>(options.size()), last);
  if (option != kDisorderedPart && option != kNeverDisorderPart) return;
  // The phase name is handed over only now, after the option is accepted, so that a refused line
  // leaves first blank.
  copy_to_width(first, phase);
  getext(text, last, 1, item, "!");
  copy_to_width(second, trim_blanks(item));
  found = 1;
}

// For each phase that is selected and passes tdbphf, the action lines whose code letter is among
// the phase's type codes are read. A line that names a pair of phases brings back whichever of
// them has a negative pointer. A phase restored at a later place has a positive pointer when k
// gets there and is then examined too.
void tdbrdp(const std::string* names, i64* pointers, i64 n, const i64* species_marks, Ws w,
            i64 /*width*/) {
  const i64 out = output_unit();
  const auto& kinds = action_kinds();
  for (i64 k = 1; k <= n; ++k) {
    if (pointers[k - 1] <= 0 || !tdbphf(pointers[k - 1], species_marks, w)) continue;
    const std::string codes = loadc(8, w.at(pointers[k - 1] + tdbphase::kTypeCodes));
    i64 rec = w[tdbh::kActionHead];
    // The walk ends at the stored count or at a link of zero or less, whichever comes first, so a
    // wrong link cannot keep it running.
    for (i64 r = 1; r <= w[tdbh::kActionCount] && rec > 0; ++r, rec = w[rec]) {
      const std::string letter = loadc(1, w.at(rec + tdbaction::kCode));
      // The eight type codes may be padded with blanks, so a blank letter would match nearly any
      // phase and is ruled out first.
      if (letter[0] == ' ' || codes.find(letter[0]) == std::string::npos) continue;
      std::string text = tdbitem::load_text(rec, tdbaction::kLength, tdbaction::kText, w);
      if (size_of(text) > kMaxActionText) text.resize(static_cast<std::size_t>(kMaxActionText));
      // Databases write the kind word GES for REZ lines.
      i64 after = 0;
      i64 kind = ncomp2(text, kinds.data(), static_cast<i64>(kinds.size()), after);
      if (kind == 0) {
        i64 p = 0;
        std::string word(8, ' ');
        getext(text, p, 1, word, " ");
        if (same_text(to_upper(trim_blanks(word)), "GES")) {
          kind = kRezKind;
          after = p;
        }
      }
      // Errors from trying to read the line are dropped, because a line of another kind is normal
      // here and is just skipped.
      reserr();
      if (kind != kRezKind) continue;
      std::string rest = text.substr(static_cast<std::size_t>(std::clamp<i64>(after, 0, size_of(text))));
      const std::size_t at = rest.find('@');
      // Replaces the first "@" by the name of the phase being examined, so that one action line
      // can serve several phases.
      if (at != std::string::npos) rest.replace(at, 1, own_name(names[k - 1]));
      std::string first(kNameWidth, ' ');
      std::string second(kNameWidth, ' ');
      i64 found = 0;
      idgescmd(rest, first, second, found);
      reserr();
      if (found != 1) continue;
      // The phases of a definition are named exactly (the type letter of
      // a database name may be left out): an abbreviation would restore
      // some other phase.
      auto named = [&](std::string_view name) -> i64 {
        const std::string key = to_upper(trim_blanks(name));
        for (i64 i = 1; !key.empty() && i <= n; ++i) {
          const std::string_view full = trim_blanks(names[i - 1]);
          if (full.substr(0, std::min(full.find(':'), full.size())) == key) return i;
        }
        return 0;
      };
      const i64 p1 = named(first);
      const i64 p2 = named(second);
      // Both phases must be known before either is changed. Otherwise the line is reported and the
      // next one is read.
      if (p1 <= 0 || p2 <= 0) {
        if (out > 0) unit_write_line(out, "PROBLEM WITH LINE: " + std::string(trim_blanks(text)));
        continue;
      }
      for (i64 p : {p1, p2}) {
        // Pointers that are zero or positive are left alone, so a phase is restored and reported
        // once even if several lines name it.
        if (pointers[p - 1] >= 0) continue;
        pointers[p - 1] = -pointers[p - 1];
        if (out > 0) {
          unit_write_line(out, "PHASE " + std::string(trim_blanks(names[p - 1])) +
                                   " RESTORED BY DIS-PART IN TYPE-DEF");
        }
      }
    }
  }
}

// The two texts are joined with no blank between them, and the message is cut at 80 characters.
void tdberr(i64 code, std::string_view routine, std::string_view text1, std::string_view text2) {
  std::string message = std::string(text1) + std::string(text2);
  if (message.size() > 80) message.resize(80);
  st1err(code, routine, message);
}

// Gives the last occurrence, counted from 1, or 0 when there is none or sub is empty. The search
// moves on by one character after a hit, so overlapping hits count: "AA" in "AAA" gives 2.
i64 lndex(std::string_view text, std::string_view sub) {
  if (sub.empty()) return 0;
  i64 hit = 0;
  for (std::size_t from = 0;;) {
    const std::size_t at = text.find(sub, from);
    if (at == std::string_view::npos) return hit;
    hit = static_cast<i64>(at) + 1;
    from = at + 1;
  }
}

void a2lnm(std::string_view /*name*/, std::string& value) { std::fill(value.begin(), value.end(), ' '); }

}  // namespace vn
