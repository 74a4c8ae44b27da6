// Phases, sublattices and constituents: entering a phase in the phase order,
// the constituent dialogue, sorted constituent lists, the end-member list,
// and the phases whose constitution cannot be made neutral.

#include "rez/data/phases.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "rez/data/ghost_phase_index.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/data/console_scratch.hpp"
#include "rez/data/elements.hpp"
#include "rez/data/index_tables.hpp"
#include "rez/data/parameter_names.hpp"
#include "rez/data/parameters.hpp"
#include "rez/data/phase_cache.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/rez_internal.hpp"
#include "rez/data/site_fractions.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/data/species.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/packed_text.hpp"
#include "support/questions.hpp"
#include "support/record_chain.hpp"
#include "support/sorting.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "rez/data/setter_entries.hpp"

namespace vn {

namespace {

using rez_detail::bit;
using rez_detail::name_at;
using rez_detail::table_record;

// At eight characters to a word the 24 characters fill words 0 to 2 of the phase record, so a
// longer name would run into the index in word 3.
constexpr std::size_t kPhaseNameLength = 24;
constexpr std::size_t kSpeciesNameLength = 24;
// Answers rejected in a row before a sublattice is ended as if ";" had been
// given, and rounds of "at least one constituent" before the dialogue is
// abandoned: an input that has run dry (which answers "EXIT" for ever)
// must not keep the dialogue asking.
constexpr i64 kMaxRejectedAnswers = 50;
constexpr i64 kMaxEmptyRounds = 5;
// Interacting constituents combined in the parameter listing.
constexpr i64 kMaxInteracting = 5;
// Right margin of the parameter listing.
constexpr i64 kListingMargin = 79;

// Takes two steps: the constituent record points at its species record, and the index is read
// there. The constituent lists are sorted by this index.
i64 species_index_of(Ws w, i64 constituent) {
  return w[w[constituent + conw::kSpecies] + speciesw::kIndex];
}

std::string phase_name(Ws w, i64 rec) { return name_at(w, rec, kPhaseNameLength); }

using constitution::constituent_count;

// Number of composition sets of the phase whose constituent list holds the
// link word (a list head of a sublattice record or a constituent record),
// so that a new constituent record gets one fraction per set. 1 when no
// phase holds it.
i64 sets_of_link(Ws w, i64 link) {
  // Constituent records hold no pointer back to their phase, so the owner is found by searching
  // every sublattice list of the phases in turn.
  for (i64 j = 1;; ++j) {
    const i64 ph = table_record(w, rezh::kPhaseTable, j);
    if (ph == 0) return 1;
    const i64 sub = w[ph + phw::kSublattices];
    if (sub <= 0) continue;
    const i64 n = w[sub];
    for (i64 s = 1; s <= n; ++s) {
      // The head word is compared by its own address, because the chain below visits only records
      // and would miss the head, above all that of an empty list. The floor of 1 gives a new
      // record at least one fraction.
      if (sub + sublw::first_constituent(s) == link) return std::max<i64>(1, w[ph + phw::kSets]);
      for (const i64 c : chain(w, w[sub + sublw::first_constituent(s)])) {
        if (c == link) return std::max<i64>(1, w[ph + phw::kSets]);
      }
    }
  }
}

// Where a new phase goes in the phase order: its index, 0 when it is to be
// appended, or -1 with the error set.
i64 phase_place(Ws w, const std::string& name, i64 bits) {
  // The scan keeps the order gas, liquids (bit 6), phases with bit 7, then the rest, with names
  // ascending inside each group. With GAS, LIQUID, BCC and FCC entered, a new bit 7 phase CBCC
  // passes the first three and returns 4, the place of FCC.
  const bool new_gas = testb(5, &bits);
  const bool new_liquid = testb(6, &bits);
  const bool new_other = testb(7, &bits);
  for (i64 j = 1;; ++j) {
    const i64 ex = table_record(w, rezh::kPhaseTable, j);
    if (ex == 0) return 0;
    const i64 ex_word = ex + phw::kBits;
    // A gas stands first and there can be only one, so a second is refused whatever its name.
    if (bit(w, ex_word, 5)) {
      if (new_gas) {
        st2err(1223, "GSPHNW", "ILLEGAL WITH TWO GAS PHASES");
        return -1;
      }
      continue;
    }
    if (new_gas) return j;
    const bool ex_liquid = bit(w, ex_word, 6);
    if (ex_liquid != new_liquid) {
      if (new_liquid) return j;
      continue;
    }
    // Bit 7 is compared only when neither phase is a liquid; two liquids go straight on to the
    // comparison of names.
    if (!ex_liquid) {
      const bool ex_other = bit(w, ex_word, 7);
      if (ex_other != new_other) {
        if (new_other) return j;
        continue;
      }
    }
    const std::string ex_name = phase_name(w, ex);
    if (ex_name < name) continue;
    if (ex_name == name) {
      st2err(1222, "GSPHNW", "PHASE ALREADY ENTERED");
      return -1;
    }
    return j;
  }
}

// Puts the phase record at index j, moving the phases from j on up by one;
// j = 0 appends. Each record's word 3 follows its slot.
void insert_phase(Ws w, i64 rec, i64 j) {
  const i64 hw = rezh::kPhaseTable;
  {
    // Room for one more first, so that a failure cannot leave a record out.
    const i64 table = w[hw];
    const i64 n = w[table];
    if (w[table + n + 1] != 0) {
      ixcre(hw, n + 11, 0, w);
      if (error_pending()) return;
    }
  }
  // `placing` is the record that still needs a slot; each pass gives it slot i and picks up the
  // one that stood there. Inserting X at 2 in A, B, C puts X at 2 and B at 3, and leaves C to be
  // appended at 4.
  i64 placing = rec;
  if (j > 0) {
    for (i64 i = j;; ++i) {
      const i64 existing = table_record(w, hw, i);
      if (existing == 0) break;
      ixfix(placing, hw, i, w);
      // The index word is rewritten together with the slot, otherwise a moved phase would still
      // report its former place.
      w[placing + phw::kIndex] = i;
      placing = existing;
    }
  }
  i64 index = 0;
  // With j = 0 the loop above is skipped and this appends the new record itself; otherwise it
  // appends the last phase that was displaced.
  ixins(placing, hw, index, w);
  if (error_pending()) return;
  w[placing + phw::kIndex] = index;
}

// Relinks the list of a sublattice (head word `head`): the charged species
// first, then the vacancy, then the neutral species, each group in its
// order.
void order_ionic_anion_list(Ws w, i64 head) {
  // The records are gathered first, because relinking during the walk would change the chain being
  // read. Only links change, so pointers from end-member records to these constituents stay valid.
  std::vector<i64> charged;
  std::vector<i64> vacancy;
  std::vector<i64> neutral;
  for (const i64 c : chain(w, w[head])) {
    const i64 sp = w[c + conw::kSpecies];
    if (bit(w, sp + speciesw::kStatus, species_bit::kCharged)) {
      charged.push_back(c);
    } else if (bit(w, sp + speciesw::kStatus, species_bit::kVacancy)) {
      vacancy.push_back(c);
    } else {
      neutral.push_back(c);
    }
  }
  // The head word and word 0 of a record are both plain link words, so one variable can stand for
  // either.
  i64 link = head;
  for (const std::vector<i64>* group : {&charged, &vacancy, &neutral}) {
    for (const i64 c : *group) {
      w[link] = c;
      link = c;
    }
  }
  // The last record may earlier have pointed at one that now stands before it. If neutral N led to
  // charged C, the new order is C, N, and without this zero N would lead back to C. An empty list
  // gets a zero head.
  w[link] = 0;
}

// The parameter names offered after the constituents were entered: for
// every end member of the answers (sublattice 1 varying fastest) its G
// parameter, then its interaction parameters of one to five interacting
// answers.
void list_parameter_names(Ws w, std::string_view phase, i64 n, const std::vector<i64>& first,
                          i64 out) {
  // All answers in order, with the sublattice of each.
  std::vector<i64> sublattice_of;
  std::vector<std::string> answer;
  for (i64 s = 1; s <= n; ++s) {
    // The answers of sublattice s stand in places first[s] to first[s+1]-1, counted from 1. For
    // "FE CR ; VA C" first[1..3] is 1, 3, 5, and the four names land in `answer` at 0 to 3.
    for (i64 p = first[static_cast<std::size_t>(s)]; p < first[static_cast<std::size_t>(s + 1)];
         ++p) {
      sublattice_of.push_back(s);
      answer.emplace_back(trim_blanks(dslask[p]));
    }
  }
  const i64 total = static_cast<i64>(answer.size());
  std::vector<i64> chosen(static_cast<std::size_t>(n + 1), 0);  // answer place per sublattice
  for (i64 s = 1; s <= n; ++s) {
    // `chosen` holds places in `answer`, which count from 0, hence the -1. A sublattice without
    // answers allows no end member, so nothing is listed.
    chosen[static_cast<std::size_t>(s)] = first[static_cast<std::size_t>(s)] - 1;
    if (first[static_cast<std::size_t>(s)] >= first[static_cast<std::size_t>(s + 1)]) return;
  }
  std::vector<std::string> names(static_cast<std::size_t>(n));
  auto write_name = [&](i64 m, const i64* subs, const std::string* others, bool reference) {
    std::string& text = cslask.text;
    // The text buffer is shared scratch and is reused for each name; without blanking, a short
    // name would keep the tail of a longer one before it.
    std::fill(text.begin(), text.end(), ' ');
    i64 pos = 1;
    if (reference) {
      gscrn(text, pos, "G", phase, n, names.data(), m, subs, others, 0, w);
    } else {
      gscpn(text, pos, "G", phase, n, names.data(), m, subs, others, 0);
    }
    // A name that cannot be composed is dropped and its error cleared, so the listing goes on with
    // the next one.
    if (error_pending()) {
      reserr();
      return;
    }
    wrice(out, kListingMargin, trim_blanks(text));
  };
  for (;;) {
    for (i64 s = 1; s <= n; ++s) {
      names[static_cast<std::size_t>(s - 1)] =
          answer[static_cast<std::size_t>(chosen[static_cast<std::size_t>(s)])];
    }
    write_name(0, nullptr, nullptr, true);
    // Candidates: answers after the end member's own answer of their
    // sublattice; combinations keep the answer order.
    std::vector<i64> candidates;
    for (i64 p = 0; p < total; ++p) {
      const i64 s = sublattice_of[static_cast<std::size_t>(p)];
      // Taking only later answers lists each interaction once: with FE and VA chosen from FE CR :
      // VA C the candidates are CR and C, while the end member with CR does not offer FE again.
      if (p > chosen[static_cast<std::size_t>(s)]) candidates.push_back(p);
    }
    const i64 nc = static_cast<i64>(candidates.size());
    for (i64 m = 1; m <= std::min(kMaxInteracting, nc); ++m) {
      std::vector<i64> pick(static_cast<std::size_t>(m));
      for (i64 i = 0; i < m; ++i) pick[static_cast<std::size_t>(i)] = i;
      for (;;) {
        i64 subs[kMaxInteracting];
        std::string others[kMaxInteracting];
        for (i64 i = 0; i < m; ++i) {
          const i64 p = candidates[static_cast<std::size_t>(pick[static_cast<std::size_t>(i)])];
          subs[i] = sublattice_of[static_cast<std::size_t>(p)];
          others[i] = answer[static_cast<std::size_t>(p)];
        }
        write_name(m, subs, others, false);
        // Next combination of m out of nc.
        i64 i = m - 1;
        while (i >= 0 && pick[static_cast<std::size_t>(i)] == nc - m + i) --i;
        // Each pick has reached its highest value nc - m + i, so the combinations of this size are
        // finished. For m = 2 and nc = 3 the picks run 0 1, 0 2, 1 2.
        if (i < 0) break;
        ++pick[static_cast<std::size_t>(i)];
        for (i64 k = i + 1; k < m; ++k) {
          pick[static_cast<std::size_t>(k)] = pick[static_cast<std::size_t>(k - 1)] + 1;
        }
      }
    }
    // Next end member, sublattice 1 fastest.
    i64 s = 1;
    for (; s <= n; ++s) {
      i64& c = chosen[static_cast<std::size_t>(s)];
      // The last place of sublattice s is first[s+1] - 2. With first values 1 and 3, c goes from 0
      // to 1; then 2 < 2 fails, c returns to 0 and the next sublattice advances.
      if (c + 1 < first[static_cast<std::size_t>(s + 1)] - 1) {
        ++c;
        break;
      }
      c = first[static_cast<std::size_t>(s)] - 1;
    }
    // Passing the last sublattice means that every place has wrapped round, so all end members
    // have been written.
    if (s > n) return;
  }
}

}  // namespace

void gzphtp(std::string_view type, i64& bits) {
  bits = 0;
  const std::string code = to_upper(type);
  auto has = [&](char c) { return code.find(c) != std::string::npos; };
  // The letters are looked for anywhere in the code and the first match in this chain decides, so
  // "LG" is treated as G. A code with none of these letters, even an empty one, ends in the last
  // branch with bit 7.
  if (has('G')) {
    setb(5, &bits);
  } else if (has('L')) {
    setb(6, &bits);
  } else if (has('X')) {
    setb(8, &bits);
  } else if (has('A')) {
    for (const i64 b : {6, 9, 14, 13, 15}) setb(b, &bits);
  } else if (has('Y')) {
    for (const i64 b : {6, 9, 10}) setb(b, &bits);
  } else {
    setb(7, &bits);
    // F and B count only in this branch, and F wins over B; "LF" sets bit 6 alone.
    if (has('F')) {
      setb(32, &bits);
    } else if (has('B')) {
      setb(22, &bits);
    }
  }
  if (has('I')) {
    for (const i64 b : {9, 14, 12}) setb(b, &bits);
  }
}

void gsphnw(std::string_view name, std::string_view type, i64 n, const double* sites, Ws w) {
  const std::string uname = fixed_width(to_upper(name), kPhaseNameLength);
  i64 index = 0;
  i64 found = 0;
  ixnamx(uname, rezh::kPhaseTable, index, found, w);
  // The look-up is expected to fail. Success means that the name is taken, and the error of a
  // failed look-up is cleared before going on.
  if (!error_pending()) {
    st2err(1222, "GSPHNW", "PHASE ALREADY ENTERED");
    return;
  }
  reserr();

  i64 bits = 0;
  gzphtp(type, bits);
  const bool ionic = testb(10, &bits);
  // The end-member enumeration and the structure queries hold at most ten
  // sublattices; a phase without sublattices cannot take constituents.
  if (!ionic && (n < 1 || n > kMaxSublattices)) {
    st2err(1233, "GSPHNW", "WRONG NUMBER OF SUBLATTICES");
    return;
  }

  w[rezh::kStamp] += 1;
  w[rezh::kChangeFlag] = 3;

  if (ionic && n != 1 && n != 2) {
    st2err(1221, "GSPHNW", "AN ELECTROLYTE MUST HAVE TWO SUBLATTICES");
    return;
  }
  // The place is settled before any words are taken, so a refused phase leaves no record to
  // release.
  const i64 place = phase_place(w, uname, bits);
  if (place < 0) return;

  i64 rec = 0;
  wtake(rec, kPhaseWords, w);
  if (error_pending()) return;
  i64 sub = 0;
  // For n = 2 this is ten words: n in word 0, three words per sublattice in 1 to 6, the total
  // sites in 7 and the sites in 8 and 9. The releases below must give the same size.
  wtake(sub, 4 * n + 2, w);
  if (error_pending()) {
    wrels(rec, kPhaseWords, w);
    return;
  }
  storc(static_cast<i64>(kPhaseNameLength), w.at(rec), uname);
  w[sub] = n;
  double total = 0.0;
  for (i64 s = 1; s <= n; ++s) {
    storr(sub + sublw::sites(n, s), w, sites[s - 1]);
    total += sites[s - 1];
  }
  storr(sub + sublw::total_sites(n), w, total);
  w[rec + phw::kSublattices] = sub;

  w[rec + phw::kBits] = bits;
  w[rec + phw::kSets] = 1;
  // The list head in xmodel is preferred when positive, then the one in the workspace header;
  // without a list the code is 1. A phase with bit 13 can still have it replaced by 9 or 10.
  const i64 models = xmodel.head > 0 ? xmodel.head : w[rezh::kExcessModels];
  i64 excess = models > 0 ? w[models + xmodelw::kCode] : 1;
  if (testb(13, &bits)) {
    if (sg594.aqueous_model == 10) excess = 10;
    if (sg594.aqueous_model == 9) excess = 9;
  }
  w[rec + phw::kExcessModel] = excess;

  if (testb(9, &bits)) {
    // A single sublattice must hold cations and anions together and gets all three bits. This test
    // comes first, so an ionic phase with n = 1 also takes this path; with two, sublattice 1 is
    // marked for cations and 2 for anions.
    if (n == 1) {
      for (const i64 b : {3, 1, 2}) setb(b, w.at(sub + sublw::bits(1)));
    } else if (ionic) {
      setb(3, w.at(sub + sublw::bits(1)));
      setb(2, w.at(sub + sublw::bits(1)));
      setb(3, w.at(sub + sublw::bits(2)));
      setb(1, w.at(sub + sublw::bits(2)));
    } else {
      for (i64 s = 1; s <= n; ++s) setb(3, w.at(sub + sublw::bits(s)));
    }
  }

  // The record enters the phase table only once it is filled in, and if that fails both blocks are
  // given back.
  insert_phase(w, rec, place);
  if (error_pending()) {
    wrels(sub, 4 * n + 2, w);
    wrels(rec, kPhaseWords, w);
    return;
  }

  i64& word = w[rec + phw::kBits];
  if (testb(13, &word)) {
    setb(15, &word);
  } else if (!testb(26, &word) && n == 1) {
    setb(1, &word);
  }
  w[rezh::kPhaseCount] += 1;
  // Runs after the insertion, which may have given later phases new indices.
  init_ghost_phase_index(w);
}

void gzfrnw(i64 link, i64 species, Ws w) {
  i64 sp = 0;
  ixind(species, rezh::kSpeciesTable, sp, w);
  if (error_pending()) return;
  // The set count fixes the record's size: two sets give six words, with the fractions in words 4
  // and 5. `link` must therefore be a list head or a constituent record of the phase. Duplicates
  // are not looked for here; gzfrnq does that.
  const i64 sets = sets_of_link(w, link);
  i64 rec = 0;
  wtake(rec, 4 + sets, w);
  if (error_pending()) return;
  // The successor is copied before the link word is overwritten, or the rest of the list would be
  // lost.
  w[rec] = w[link];
  w[link] = rec;
  w[rec + conw::kSpecies] = sp;
  for (i64 k = 1; k <= sets; ++k) storr(rec + conw::fraction(k), w, 1.0);
  w[rezh::kStamp] += 1;
  w[rezh::kChangeFlag] = 5;
}

void gzfrnq(i64 position, i64 species, i64& /*count*/, i64& flag, Ws w) {
  flag = 0;
  // `position` is word 3s-2 and the list head is word 3s, hence the 2; for sublattice 2 these are
  // words 4 and 6.
  i64 link = position + 2;
  i64 c = w[link];
  // Stops at the first record whose index is not below the new one, with `link` on the word to
  // insert after. Adding 5 to the list 3, 7 stops at 7 and links the new record behind 3.
  while (c > 0 && species_index_of(w, c) < species) {
    link = c;
    c = w[c];
  }
  // The rest of the list is searched too, since order_ionic_anion_list may have left it out of
  // index order and the species can then stand further on.
  for (const i64 r : chain(w, c)) {
    if (species_index_of(w, r) == species) {
      flag = 1;
      return;
    }
  }
  gzfrnw(link, species, w);
}

void gzfrnn(i64 position, i64 species, i64& count, Ws w) {
  // Only this entry counts the insertions; gzfrnq reports through its flag.
  i64 flag = 0;
  gzfrnq(position, species, count, flag, w);
  // The flag is also 0 when creating the record failed, so the error must be tested before
  // counting.
  if (flag == 0 && !error_pending()) count += 1;
}

void gzphds(i64 phase, Ws w) {
  const i64 sub = w[phase + phw::kSublattices];
  const i64 n = w[sub];
  if (n < 1 || n > kMaxSublattices) {
    st2err(1233, "GZPHDS", "WRONG NUMBER OF SUBLATTICES");
    return;
  }
  i64 first[kMaxSublattices + 1] = {};
  i64 cur[kMaxSublattices + 1] = {};
  for (i64 s = 1; s <= n; ++s) {
    first[s] = w[sub + sublw::first_constituent(s)];
    if (first[s] <= 0) {
      st2err(1238, "GZPHDS", "A SUBLATTICE HAVE NO CONSTITUENTS");
      return;
    }
    cur[s] = first[s];
  }
  const bool ionic = bit(w, phase + phw::kBits, 10) && n >= 2;

  // Merge the enumeration into the end-member list: `link` is the word that
  // points at the record at the current place.
  i64 link = phase + phw::kEndMembers;
  // Works as a merge: a record that matches the current combination is kept with its parameter
  // lists, otherwise a new one is linked in front of it. If A and C exist and B was added between
  // them, A matches, B is created before C, and C matches. This relies on old constituents keeping
  // their relative order.
  for (;;) {
    const i64 em = w[link];
    bool same = em > 0;
    // Record pointers are compared, not species, so a constituent record must stay in place for
    // its end members to be recognised.
    for (i64 s = 1; same && s <= n; ++s) same = w[em + emw::kFirstConstituent + s - 1] == cur[s];
    if (same) {
      link = em;
    } else {
      i64 rec = 0;
      wtake(rec, n + 3, w);
      if (error_pending()) return;
      w[rec] = em > 0 ? em : 0;
      for (i64 s = 1; s <= n; ++s) w[rec + emw::kFirstConstituent + s - 1] = cur[s];
      w[link] = rec;
      link = rec;
    }
    // Next combination, sublattice 1 fastest. In the ionic liquid
    // sublattice 1 varies only against a charged species or the vacancy on
    // sublattice 2.
    i64 s = 1;
    while (s <= n) {
      if (s == 1 && ionic) {
        const i64 sp2 = w[cur[2] + conw::kSpecies];
        // Against a neutral species sublattice 1 stays at its first constituent and the step goes
        // to sublattice 2. Cations A, B against a charged C, the vacancy and a neutral N give five
        // end members, not six: A:C, B:C, A:VA, B:VA, A:N.
        if (!bit(w, sp2 + speciesw::kStatus, species_bit::kCharged) &&
            !bit(w, sp2 + speciesw::kStatus, species_bit::kVacancy)) {
          cur[1] = first[1];
          s = 2;
          continue;
        }
      }
      const i64 next = w[cur[s]];
      if (next > 0) {
        cur[s] = next;
        break;
      }
      cur[s] = first[s];
      ++s;
    }
    if (s > n) break;
  }

  i64 independent = 0;
  for (i64 s = 1; s <= n; ++s) {
    i64 count = 0;
    count += chain(w, first[s]).count();
    w[sub + sublw::constituent_count(s)] = count;
    // The fractions of a sublattice sum to one, so each sublattice loses one: two and three
    // constituents give 1 + 2 = 3.
    independent += count - 1;
  }
  // A negative value already in word 7 is kept, unless no fraction is independent, when it becomes
  // 0.
  if (w[phase + phw::kIndependent] >= 0 || independent == 0) {
    w[phase + phw::kIndependent] = independent;
  }
}

void gsphcl(std::string& line, i64& pos, std::string_view phase, i64 verbose, Ws w) {
  const std::string uname = fixed_width(to_upper(phase), kPhaseNameLength);
  i64 index = 0;
  i64 rec = 0;
  ixnamx(uname, rezh::kPhaseTable, index, rec, w);
  if (error_pending()) return;
  const i64 sub = w[rec + phw::kSublattices];
  const i64 n = w[sub];
  const bool ionic = bit(w, rec + phw::kBits, 10);
  const i64 out = output_unit();

  // Answers of this call: species indices in islask, names in dslask, from
  // place 1; first[s] is the first place of sublattice s.
  std::vector<i64> first(static_cast<std::size_t>(n + 2), 1);
  i64 k = 1;
  for (i64 s = 1; s <= n; ++s) {
    if (n > 1 && verbose > 0) write_list(out, {"CONSTITUENTS IN SUBLATTICE ", s});
    first[static_cast<std::size_t>(s)] = k;
    for (i64 round = 1;; ++round) {
      i64 added = 0;
      bool named = false;
      i64 last_named = 0;
      i64 rejected = 0;
      for (;;) {
        // Keeps one place free for each sublattice still to come: with n = 3 the first one ends
        // when k reaches 4998, leaving 4998 and 4999 for the others. The error only ends this
        // sublattice; it is cleared after the loop.
        if (k + (n - s) >= kMaxPhaseConstituents) {
          st1err(1224, "GSPHCL", "NO MORE CONSTITUENTS ALLOWED");
          break;
        }
        if (rejected >= kMaxRejectedAnswers) break;
        std::string answer(kSpeciesNameLength, ' ');
        gparc("NAME OF CONSTITUENT: ", line, pos, 1, answer, kMissingText, filhlp);
        if (error_pending() || answer[0] == ';') break;
        const std::size_t semi = answer.find(';');
        // A semicolon typed against the name, as in "CR;", is cut from the answer and the position
        // moved back, so that it can still end the sublattice at the next question.
        if (semi != std::string::npos) {
          answer[semi] = ' ';
          pos -= 2;
        }
        if (gs5elb.mode == 1) answer = to_upper(answer);
        i64 sp_index = 0;
        i64 sp = 0;
        ixnam(answer, rezh::kSpeciesTable, sp_index, sp, w);
        if (error_pending()) {
          reserr();
          write_list(out, {"NO SUCH SPECIES, PLEASE REENTER"});
          ++rejected;
          continue;
        }
        if (ionic && s <= 2) {
          const double charge = loadr(sp + speciesw::kCharge, w);
          // Sublattice 1 of an ionic phase takes only positive species; sublattice 2 refuses those
          // and accepts negative ones and those with zero charge.
          if ((s == 1 && !(charge > 0.0)) || (s == 2 && charge > 0.0)) {
            write_list(out, {"Constituent with wrong charge, please reenter"});
            ++rejected;
            continue;
          }
        }
        // Set before the test for repeats and apart from `added`, so a sublattice whose answers
        // were all in the phase already is not taken for an empty one.
        named = true;
        last_named = sp;
        bool given = false;
        for (i64 p = first[static_cast<std::size_t>(s)]; p < k; ++p)
          given = given || islask[p] == sp_index;
        if (given) {
          write_list(out, {"CONSTITUENT ALREADY ENTERED " + answer});
          ++rejected;
          continue;
        }
        // The answer is stored even if the species was in the list before this call, so the
        // parameter listing covers it too; gzfrnn then inserts only what is new.
        islask[k] = sp_index;
        dslask[k] = answer;
        ++k;
        rejected = 0;
        gzfrnn(sub + sublw::constituent_count(s), sp_index, added, w);
        if (error_pending()) return;
      }
      reserr();
      if (added == 0 && !named) {
        write_list(out, {"THERE MUST BE AT LEAST ONE CONSTITUENT"});
        if (round >= kMaxEmptyRounds) {
          st2err(1238, "GSPHCL", "A SUBLATTICE HAVE NO CONSTITUENTS");
          return;
        }
        continue;
      }
      // A phase of one sublattice never passes this test, so its bits 1 and 15 stay as gsphnw set
      // them.
      if (s > 1 && (added >= 2 || (last_named > 0 && bit(w, last_named + speciesw::kStatus,
                                                         species_bit::kCharged)))) {
        clrb(1, w.at(rec + phw::kBits));
        clrb(15, w.at(rec + phw::kBits));
      }
      break;
    }
  }
  // Closes the last range, so that first[s+1] is valid for s = n in the parameter listing.
  first[static_cast<std::size_t>(n + 1)] = k;

  // Must follow the last insertion and precede gzphds, which builds the end members in list order.
  if (ionic && n >= 2) order_ionic_anion_list(w, sub + sublw::first_constituent(2));

  if (rez_data_hooks.suspend_zero_site_fraction_constituents_at_phase) {
    rez_data_hooks.suspend_zero_site_fraction_constituents_at_phase(rec, w);
  }
  if (error_pending()) return;
  gzphds(rec, w);
  if (error_pending()) return;

  std::string answer(kSpeciesNameLength, ' ');
  gparcd("WILL YOU ADD CONSTITUENTS LATER ", line, pos, 1, answer, "NO", filhlp);
  if (error_pending()) return;
  // Any answer but yes, the default included, sets bit 11.
  if (!yeschk(trim_blanks(answer))) setb(11, w.at(rec + phw::kBits));

  gparcd("DO YOU WANT A LIST OF POSSIBLE PARAMETERS ", line, pos, 1, answer, "NO", filhlp);
  if (error_pending()) return;
  if (yeschk(trim_blanks(answer))) list_parameter_names(w, uname, n, first, out);
}

void gzscph(Ws w) {
  const i64 out = output_unit();
  std::vector<i64> species;
  std::vector<double> fractions;
  for (i64 j = 1;; ++j) {
    const i64 rec = table_record(w, rezh::kPhaseTable, j);
    // Past the last phase rec is 0 and the buffers shrink to one element; gsphs then fails with
    // 1021 or 1023, which is cleared as the normal end of the loop.
    const i64 total = rec > 0 ? constituent_count(w, rec) + 1 : 1;
    species.assign(static_cast<std::size_t>(total), 0);
    fractions.assign(static_cast<std::size_t>(total), 0.0);
    i64 set = 1;
    i64 nsub = 0;
    i64 counts[kMaxSublattices + 1] = {};
    double sites[kMaxSublattices] = {};
    double sums[3] = {};
    gsphs(j, set, nsub, counts, species.data(), fractions.data(), sites, sums, w);
    if (error_pending()) {
      if (fel1.code == 1021 || fel1.code == 1023) reserr();
      return;
    }
    // Writing back the fractions just read changes no values but makes gspyf test them for
    // neutrality. Only composition set 1 is tried.
    gspyf(j, set, fractions.data(), w);
    if (!error_pending()) continue;
    // Both the code and the start of the message must match; any other error stops the walk and
    // stays pending for the caller.
    const bool charged = fel1.code == 1118 &&
                         trim_blanks(fel2.message).starts_with("PHASE NOT ELECTRICALLY NEUTRAL");
    if (!charged) return;
    reserr();
    glphsx(rec, w);
    write_list(out, {"Suspending " + std::string(trim_blanks(phase_name(w, rec))) +
                     " as it has net charge"});
  }
}

void sortlsub(i64* keys, i64 n, std::string* names, i64 m) {
  if (n <= 0) return;
  // perm counts from 1, hence the -1 below. Keys 7, 3 with names A, B give perm 2, 1 and names B,
  // A. The names go through a second vector, because writing in place would overwrite some before
  // they were read.
  std::vector<i64> perm(static_cast<std::size_t>(n));
  sortin(keys, n, perm.data());
  std::vector<std::string> sorted(static_cast<std::size_t>(n));
  for (i64 i = 0; i < n; ++i) {
    sorted[static_cast<std::size_t>(i)] =
        fixed_width(names[perm[static_cast<std::size_t>(i)] - 1], static_cast<std::size_t>(m));
  }
  for (i64 i = 0; i < n; ++i) names[i] = std::move(sorted[static_cast<std::size_t>(i)]);
}

i64 phase_sublattices(i64 rec, Ws w) { return w[w[rec + phw::kSublattices]]; }

double sublattice_sites(i64 rec, i64 s, Ws w) {
  const i64 sub = w[rec + phw::kSublattices];
  // Where the sites stand depends on the number of sublattices, so that is read from word 0 first;
  // s counts from 1.
  return loadr(sub + sublw::sites(w[sub], s), w);
}

double phase_sites(i64 rec, Ws w) {
  const i64 sub = w[rec + phw::kSublattices];
  // Reads the sum that gsphnw stored, so code that changes the sites of one sublattice must also
  // update this word.
  return loadr(sub + sublw::total_sites(w[sub]), w);
}

i64 sublattice_first(i64 rec, i64 s, Ws w) {
  // A value of zero or less means that the sublattice has no constituents, as gzphds tests it.
  return w[w[rec + phw::kSublattices] + sublw::first_constituent(s)];
}

const std::array<std::string, 21>& amend_phase_options() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. An option's place is its number, so inserting one in the middle would renumber those
  // after it.
  static const std::array<std::string, 21> table = fixed_width_table(
      {"EXCESS_MODEL",      "MAGNETIC_ORDERING", "DEBYE_HUCKEL",     "STATUS_BITS",
       "NEW_CONSTITUENT",   "RENAME_PHASE",      "COMPOSITION_SETS", "GLASS_TRANSITION",
       "DISORDERED_PART",   "MAJOR_CONSTITUENT", "ZRO2_TRANSITION",  "REMOVE_ADDITIONS",
       "QUASICHEM_IONIC",   "QUASICHEM_FACT00",  "QUASICHEM_IRSID",  "TERNARY_EXTRAPOLAT",
       "HKF_ELECTROSTATIC", "DEFAULT_STABLE",    "SITE_RATIOS",      "FRACTION_LIMITS",
       "NEVER_DISORDER_PAR"},
      18);
  return table;
}

}  // namespace vn
