#include "rez/data/database_store.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "rez/data/outside_services.hpp"
#include "rez/data/console_scratch.hpp"
#include "rez/data/index_tables.hpp"
#include "rez/data/parameter_names.hpp"
#include "rez/data/parameters.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/rez_internal.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/data/species.hpp"
#include "rez/data/tp_functions.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

GzaplBlock gzapl;
Gstdb1Block gstdb1;
Idup1Block idup1;

namespace {

using rez_detail::bit;
using rez_detail::name_at;

constexpr i64 kSymbolNameLength = 8;
constexpr i64 kNameLength = 24;
constexpr i64 kReferenceMask = 0x7FFF;  // the low 15 bits of a reference word
constexpr i64 kPlaceholderBit = 15;
constexpr i64 kGType = 1;
constexpr i64 kHighestDegree = 9;  // degrees are one digit
constexpr TpNames kTP = {"T", "P"};

void message(std::string text) { logtofileandfirelogevent(output_unit(), text); }

// Characters from..to (1-based, held inside the text).
std::string slice(std::string_view text, i64 from, i64 to) {
  const i64 size = static_cast<i64>(text.size());
  from = std::max<i64>(from, 1);
  to = std::min(to, size);
  if (to < from) return {};
  return std::string(text.substr(static_cast<std::size_t>(from - 1),
                                 static_cast<std::size_t>(to - from + 1)));
}

// Enters the name as a function symbol not yet defined; a name that is
// already a symbol is left as it is.
void enter_undefined(std::string_view name, Ws w) {
  i64 status = 0;
  setb(3, &status);
  setb(6, &status);
  i64 index = 0;
  gzvrnw(fixed_width(to_upper(name), kSymbolNameLength), status, 1.0, rezh::kSymbolTable, 0,
         index, w);
  reserr();
}

bool is_letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }


// Reads a function quietly into word fw; on error the text read so far is
// written.
void read_function(std::string& text, i64& pos, const TpDivisors& divisors, i64 fw, Ws w) {
  gsrnew("*", text, pos, kTP, divisors, rezh::kSymbolTable, fw, w);
  if (error_pending()) message(slice(text, 1, pos));
}

bool recorded_before_append(i64 phase_rec) {
  const i64 count = std::clamp<i64>(gzapl.count, 0, gzapl.phase_record.size());
  for (i64 k = 1; k <= count; ++k) {
    if (gzapl.phase_record[k] == phase_rec) return true;
  }
  return false;
}

// Species name of a constituent record, and whether the species is a
// neutral constituent other than the vacancy.
std::string constituent_name(i64 c, Ws w) { return name_at(w, w[c + conw::kSpecies], kNameLength); }
bool neutral_species(i64 c, Ws w) {
  const i64 sp = w[c + conw::kSpecies];
  return !bit(w, sp + speciesw::kStatus, species_bit::kCharged) &&
         !bit(w, sp + speciesw::kStatus, species_bit::kVacancy);
}

// Whether every sublattice of the end member holds a constituent record.
bool complete_end_member(i64 em, i64 nsub, Ws w) {
  for (i64 i = 1; i <= nsub; ++i) {
    if (w[em + emw::kFirstConstituent + i - 1] <= 0) return false;
  }
  return true;
}

// The constituent names of an end member as they appear in a parameter
// name; an ionic liquid's end member with a neutral species on sublattice 2
// is named by that species alone (n becomes 1).
void end_member_names(i64 em, i64 nsub, bool ionic, std::array<std::string, kMaxSublattices>& names,
                      i64& n, Ws w) {
  if (ionic && nsub == 2 && neutral_species(w[em + emw::kFirstConstituent + 1], w)) {
    names[0] = constituent_name(w[em + emw::kFirstConstituent + 1], w);
    n = 1;
    return;
  }
  for (i64 i = 1; i <= nsub; ++i) {
    names[static_cast<std::size_t>(i - 1)] =
        constituent_name(w[em + emw::kFirstConstituent + i - 1], w);
  }
  n = nsub;
}

// Turns the ";0)" that ends a name written up to pos - 1 into ")  " and
// moves pos back onto the ")".
void drop_degree(std::string& name, i64& pos) {
  if (pos < 4 || pos - 1 > static_cast<i64>(name.size())) return;
  name.replace(static_cast<std::size_t>(pos - 4), 3, ")  ");
  pos -= 3;
}

// Word 3 of the property record that holds function word fw, or 0 when fw
// lies in none of the phases' property records. The phase of the last hit
// is searched first: the database reader stores a phase's parameters one
// after another.
i64 last_phase_hit = 0;

i64 status_in_chain(i64 head, i64 fw, Ws w) {
  for (const i64 p : chain(w, head)) {
    const i64 d = w[p + prw::kDegree];
    if (w[p + prw::kType] < 1 || d < 0 || d > kHighestDegree) continue;
    if (fw >= p + prw::kFunctions && fw <= p + prw::kFunctions + d) return p + prw::kStatus;
  }
  return 0;
}

i64 status_in_phase(i64 rec, i64 fw, Ws w) {
  std::vector<i64> stack;
  for (const i64 em : chain(w, w[rec + phw::kEndMembers])) {
    if (const i64 s = status_in_chain(w[em + emw::kProperties], fw, w)) return s;
    stack.assign(1, w[em + emw::kInteractions]);
    while (!stack.empty()) {
      const i64 r = stack.back();
      stack.pop_back();
      if (r <= 0) continue;
      if (const i64 s = status_in_chain(w[r + irw::kProperties], fw, w)) return s;
      stack.push_back(w[r + irw::kNext]);
      stack.push_back(w[r + irw::kNextLevel]);
    }
  }
  return 0;
}

i64 status_word_of(i64 fw, Ws w) {
  const i64 cached = last_phase_hit;
  bool cached_is_phase = false;
  for (i64 j = 1;; ++j) {
    const i64 rec = rez_detail::table_record(w, rezh::kPhaseTable, j);
    if (rec == 0) break;
    if (rec == cached) cached_is_phase = true;
  }
  if (cached_is_phase) {
    if (const i64 s = status_in_phase(cached, fw, w)) return s;
  }
  for (i64 j = 1;; ++j) {
    const i64 rec = rez_detail::table_record(w, rezh::kPhaseTable, j);
    if (rec == 0) break;
    if (rec == cached) continue;
    if (const i64 s = status_in_phase(rec, fw, w)) {
      last_phase_hit = rec;
      return s;
    }
  }
  return 0;
}

// The list of reference numbers recorded since the last listing: word 1
// the count c (1 when empty), words 2..c the numbers. The first reference
// of a new list sets the count, and a count below 1 reads as 1, so the
// list starts as zero storage that takes memory only once written.
WordBlock<kMaxReferences + 1> references;
bool new_list = true;

// Iterator state of gsrqpn.
struct EndMemberWalk {
  i64 phase = 0;  // phase record
  std::string name;
  i64 nsub = 0;
  i64 em = 0;  // current end member
  bool ionic = false;
};
EndMemberWalk pn;

// Iterator state of gsrqin.
struct InteractionWalk {
  i64 phase = 0;
  std::string name;
  i64 nsub = 0;
  i64 em = 0;
  i64 s = 0;     // sublattice of the interacting constituent
  i64 cand = 0;  // its constituent record
  bool ionic = false;
};
InteractionWalk in;

// Moves to the next phase of the table that a walk visits; false with the
// index table's error set past the last one.
bool next_phase(i64& index, i64& rec, bool condensed_only, Ws w) {
  for (;;) {
    ++index;
    ixind(index, rezh::kPhaseTable, rec, w);
    if (error_pending()) return false;
    if (recorded_before_append(rec)) continue;
    if (condensed_only && (bit(w, rec + phw::kBits, phase_bit::kGas) ||
                           bit(w, rec + phw::kBits, phase_bit::kAqueous))) {
      continue;
    }
    const i64 nsub = w[w[rec + phw::kSublattices]];
    if (nsub < 1 || nsub > kMaxSublattices) continue;  // no name can be built for it
    return true;
  }
}

// True when the interaction record's property chain starts with a G record
// that holds a parameter (not a placeholder).
bool has_g_parameter(i64 r, Ws w) {
  const i64 p = w[r + irw::kProperties];
  return p > 0 && w[p + prw::kType] == kGType && !bit(w, p + prw::kStatus, kPlaceholderBit);
}

}  // namespace

// ---------------------------------------------------------------------------
// Functions and symbols.

void gzftpd(std::string& text, i64& pos, const TpDivisors& divisors, i64 fw, i64 /*unused*/,
            Ws w) {
  gzysmb(text, pos, w);
  reserr();
  if (fw < 1) {
    st2err(1777, "GZFTPD", "ILLEGAL FUNCTION WORD INDEX");
    return;
  }
  read_function(text, pos, divisors, fw, w);
}

void gsamsy(i64 index, std::string& text, i64& pos, const TpDivisors& divisors, Ws w) {
  i64 rec = 0;
  ixind(index, rezh::kSymbolTable, rec, w);
  if (error_pending()) {
    i64 code = 0;
    sg1err(code);
    reserr();
    st2err(1111, "GSAMSY", "ILLEGAL SYMBOL INDEX");
    return;
  }
  if (!bit(w, rec + tpsymw::kStatus, symbol_bit::kUndefined)) return;  // the first definition wins
  clrb(symbol_bit::kUndefined, w.at(rec + tpsymw::kStatus));
  gzysmb(text, pos, w);
  reserr();
  read_function(text, pos, divisors, rec + tpsymw::kRecord, w);
  link_symbol_function(rec, w);
}

void gzysmbwh(std::string& text, i64 pos, Ws w) {
  // The text is mostly blank (a whole record buffer): the scan goes from one
  // '#' to the next.
  for (std::size_t at = text.find('#', static_cast<std::size_t>(std::max<i64>(pos, 0)));
       at != std::string::npos; at = text.find('#', at + 1)) {
    const i64 k = static_cast<i64>(at) + 1;
    text[at] = ' ';
    i64 first = k;
    while (first > 1) {
      const char c = text[static_cast<std::size_t>(first - 2)];
      if (c == '*' || c == ' ' || c == '+' || c == ',' || c == '-' || c == '(') break;
      --first;
    }
    if (first < k) enter_undefined(slice(text, first, std::min(k - 1, first + 7)), w);
  }
}

void gzysmb(std::string& text, i64 pos, Ws w) {
  gzysmbwh(text, pos, w);
  enum class State { expect_name, other_token, in_name };
  State state = State::expect_name;
  const i64 last = static_cast<i64>(trim_blanks(text).size());
  std::string name;
  i64 count = 0;
  for (i64 k = std::max<i64>(pos + 1, 1); k <= last; ++k) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[static_cast<std::size_t>(k - 1)])));
    switch (state) {
      case State::expect_name:
        if (is_letter(c)) {
          name.assign(1, c);
          count = 1;
          state = State::in_name;
        } else if (c != ' ') {
          state = State::other_token;
        }
        break;
      case State::other_token:
        if (c == '+' || c == '-' || c == '*' || c == '(') state = State::expect_name;
        break;
      case State::in_name:
        if (is_letter(c) || is_digit(c) || c == '_') {
          ++count;
          if (count <= kSymbolNameLength) {
            name += c;
          } else if (count == kSymbolNameLength + 1) {
            message("Warning: More than 8 characters in symbol name " + slice(text, k - 8, k + 1));
          }
          break;
        }
        if (name != "T" && name != "P" && name != "LN" && name != "LOG" && name != "EXP") {
          enter_undefined(name, w);
        }
        state = State::other_token;
        break;
    }
  }
}

void gsgusy(std::string& name, i64& index, Ws w) {
  for (i64 k = index < 1 ? 1 : index + 1;; ++k) {
    i64 rec = 0;
    ixind(k, rezh::kSymbolTable, rec, w);
    if (error_pending()) return;
    if (bit(w, rec + tpsymw::kStatus, symbol_bit::kUndefined)) {
      index = k;
      if (name.empty()) name.assign(kSymbolNameLength, ' ');
      copy_to_width(name, name_at(w, rec, kSymbolNameLength));
      return;
    }
  }
}

// ---------------------------------------------------------------------------
// Completeness walks.

void gsrqpn(i64& phase, i64& flag, i64& chain, std::string& name, i64& pos, Ws w) {
  if (phase < 1) {
    phase = 0;
    pn = EndMemberWalk{};
  } else if (pn.em > 0) {
    pn.em = w[pn.em + emw::kNext];
  }
  for (;;) {
    if (pn.em <= 0) {
      i64 rec = 0;
      if (!next_phase(phase, rec, false, w)) return;
      pn.phase = rec;
      pn.name = name_at(w, rec, kNameLength);
      pn.em = w[rec + phw::kEndMembers];
      pn.nsub = w[w[rec + phw::kSublattices]];
      pn.ionic = bit(w, rec + phw::kBits, phase_bit::kIonicLiquid);
      gstdb1.flag_word = 0;
      continue;
    }
    if (!complete_end_member(pn.em, pn.nsub, w)) {
      pn.em = 0;  // leave the phase
      continue;
    }
    break;
  }
  std::array<std::string, kMaxSublattices> names;
  i64 n = 0;
  end_member_names(pn.em, pn.nsub, pn.ionic, names, n, w);
  chain = pn.em + emw::kProperties;
  pos = 1;
  // An identifier other than G keeps the element reference part away.
  gscrn(name, pos, "ZZ", pn.name, n, names.data(), 0, nullptr, nullptr, 0, w);
  if (!error_pending() && name.size() >= 2) {
    name[0] = ' ';
    name[1] = 'G';
    drop_degree(name, pos);
  }
  flag = 0;
  reserr();
}

void gsrqin(i64& phase, i64& flag, i64& chain, std::string& name, i64& pos, i64 /*unused*/,
            Ws w) {
  if (phase < 1) {
    phase = 0;
    in = InteractionWalk{};
  } else if (in.cand > 0) {
    in.cand = w[in.cand];
  }
  i64 link = 0;
  for (;;) {
    if (in.em <= 0) {
      i64 rec = 0;
      if (!next_phase(phase, rec, true, w)) return;
      in.phase = rec;
      in.name = name_at(w, rec, kNameLength);
      in.nsub = w[w[rec + phw::kSublattices]];
      in.ionic = bit(w, rec + phw::kBits, phase_bit::kIonicLiquid);
      in.em = w[rec + phw::kEndMembers];
      in.s = 0;
      in.cand = 0;
      gstdb1.flag_word = rec + phw::kBits;
      if (in.em > 0 && !complete_end_member(in.em, in.nsub, w)) in.em = 0;
      continue;
    }
    if (in.cand <= 0) {
      // The next sublattice, or the next end member.
      if (in.s >= in.nsub) {
        in.em = w[in.em + emw::kNext];
        in.s = 0;
        if (in.em > 0 && !complete_end_member(in.em, in.nsub, w)) in.em = 0;
        continue;
      }
      ++in.s;
      in.cand = w[w[in.em + emw::kFirstConstituent + in.s - 1]];
      continue;
    }
    // Walk the first level of interactions to the place of this constituent.
    link = in.em + emw::kInteractions;
    bool has = false;
    for (;;) {
      const i64 r = w[link];
      if (r <= 0) break;
      const i64 s = w[r + irw::kSublattice];
      if (s < in.s || (s == in.s && w[r + irw::kConstituent] != in.cand)) {
        link = r + irw::kNext;
        continue;
      }
      if (s == in.s) has = has_g_parameter(r, w);
      break;
    }
    if (!has) break;
    in.cand = w[in.cand];
  }
  i64 rec = 0;
  wtake(rec, kInteractionWords, w);
  if (error_pending()) return;
  w[rec + irw::kNext] = w[link];
  w[rec + irw::kConstituent] = in.cand;
  w[rec + irw::kSublattice] = in.s;
  w[link] = rec;

  std::array<std::string, kMaxSublattices> names;
  i64 n = 0;
  end_member_names(in.em, in.nsub, in.ionic, names, n, w);
  const i64 sublattice = n == 1 && in.nsub == 2 ? 1 : in.s;
  const std::string other = constituent_name(in.cand, w);
  chain = rec + irw::kProperties;
  pos = 1;
  gscpn(name, pos, "G", in.name, n, names.data(), 1, &sublattice, &other, 0);
  if (!error_pending()) drop_degree(name, pos);
  flag = 0;
  reserr();
}

void gzcpr(i64 n, i64& chain, Ws w) {
  const i64 head = chain;
  const i64 degree = std::max<i64>(n, 0);
  i64 link = head;
  i64 old = 0;
  if (idup1.always_new != 1) {
    for (const i64 r : vn::chain(w, w[link])) {
      if (w[r + prw::kType] == kGType) {
        old = r;
        break;
      }
      link = r + prw::kNext;
    }
    if (old > 0 && w[old + prw::kDegree] >= n) {
      chain = old + prw::kFunctions;
      return;
    }
  }
  i64 rec = 0;
  wtake(rec, degree + 5, w);
  if (error_pending()) return;
  if (idup1.always_new == 1) {
    w[rec + prw::kNext] = w[head];
    w[head] = rec;
  } else if (old > 0) {
    w[rec + prw::kNext] = w[old + prw::kNext];
    w[link] = rec;
    wrels(old, w[old + prw::kDegree] + 5, w);
  } else {
    w[link] = rec;  // link is the last word of the chain
  }
  w[rec + prw::kDegree] = degree;
  if (gstdb1.flag_word > 0) clrb(1, w.at(gstdb1.flag_word));
  w[rec + prw::kType] = kGType;
  if (n < 0) {
    setb(kPlaceholderBit, w.at(rec + prw::kStatus));
    w[rec + prw::kFunctions] = -1;
  }
  chain = rec + prw::kFunctions;
}

void gzcpr2(i64 n, i64& chain, i64 /*extra*/, Ws w) { gzcpr(n, chain, w); }

// ---------------------------------------------------------------------------
// References.

void gzdref(i64& number, i64 fw, Ws w) {
  if (number <= 0) return;
  if (number > kMaxReferenceNumber) number = kMaxReferenceNumber;
  i64 word = status_word_of(fw, w);
  if (word == 0) word = fw - 1;
  if (word >= 1) w[word] = (w[word] & ~kReferenceMask) | number;
  if (new_list) {
    references[1] = 1;
    new_list = false;
  }
  const i64 c = references[1];
  for (i64 k = 2; k <= c; ++k) {
    if (references[k] == number) return;
  }
  if (c - 1 >= kMaxReferences) return;
  references[c + 1] = number;
  references[1] = c + 1;
}

void gsrfls(i64 unit, Ws w) {
  if (new_list) return;
  new_list = true;
  i64 c = references[1];
  if (c <= 1) return;
  const i64 out = output_unit();
  if (c > kMaxReferences) {
    write_list(out, {"More than ", kMaxReferences, " references, max ", kMaxReferences, " listed"});
    c = kMaxReferences + 1;  // every number the list can hold
  }
  std::string& text = cslask.text;
  text.assign(1500, ' ');
  gzhold(2000);
  unit_write_line(out, "");
  unit_write_line(out, " List of references for assessed data");
  unit_write_line(out, "");
  unit_flush(out);
  i64 link = rezh::kReferenceChain;
  for (i64 k = 2; k <= c; ++k) {
    const i64 number = references[k];
    text.assign(1500, ' ');
    i64 length = 0;
    if (rez_data_hooks.tdbgrt) {
      rez_data_hooks.tdbgrt(number, text, length);
    } else {
      st2err(1000, "TDBGRT", "NO REFERENCE FILE");
    }
    i64 code = 0;
    if (sg1err(code)) break;
    cpsstr(text, length);
    awrice(unit, 1, 5, 78, '&', std::string_view(text).substr(0, static_cast<std::size_t>(length)));
    reserr();
    i64 rec = 0;
    wtake(rec, (length + 8) / 8 + 3, w);
    if (sg1err(code)) break;
    w[rec + refw::kLength] = length;
    w[rec + refw::kNumber] = number;
    storc(length, w.at(rec + refw::kText),
          std::string_view(text).substr(0, static_cast<std::size_t>(length)));
    w[rec] = w[link];
    w[link] = rec;
    link = rec;
  }
  reserr();
  i64 none = 0;
  if (rez_data_hooks.tdbgrt) rez_data_hooks.tdbgrt(-1, text, none);
  reserr();
}

void gsrfa(i64* array) {
  const i64 c = std::clamp<i64>(references[1], 1, kMaxReferences + 1);
  for (i64 k = 1; k <= c; ++k) array[k - 1] = k == 1 ? c : references[k];
}

void gsrfa2(i64* array, Ws w) {
  if (w[rezh::kReferenceChain] > 0) {
    gsrfa(array);
  } else {
    array[0] = 0;
  }
}

// ---------------------------------------------------------------------------
// Phases before an append, and the pause.

void gzapp(i64 flag, Ws w) {
  gzapl.count = 0;
  if (flag == 0) return;
  for (i64 j = 1; gzapl.count < gzapl.phase_record.size(); ++j) {
    i64 rec = 0;
    ixind(j, rezh::kPhaseTable, rec, w);
    if (error_pending()) {
      reserr();
      return;
    }
    gzapl.count += 1;
    gzapl.phase_record[gzapl.count] = rec;
  }
}

void gzdum(double /*x*/) {}

void gzhold(i64 n) {
  for (i64 k = 1; k <= 100 * n; ++k) gzdum(std::log(static_cast<double>(k)));
}

void link_symbol_function(i64 sym, Ws w) {
  const i64 f = w[sym + tpsymw::kRecord];
  if (f <= 0) return;
  if (w[f] >= 0) {
    w[f] = sym;
  } else if (w[f + tprangew::expression(1)] > 0) {
    w[w[f + tprangew::expression(1)]] = sym;
  }
}

}  // namespace vn
