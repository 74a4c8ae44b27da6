// Model parameters: the chain end member -> interaction records -> property
// record under which a parameter's TP-function is kept, the conversion of
// property identifiers to type numbers, and the small predicates on property
// types and constituent order used when the parameters of a phase are
// summed.

#include "rez/data/parameters.hpp"

#include <algorithm>
#include <array>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "rez/data/outside_services.hpp"
#include "rez/data/constituent_check.hpp"
#include "rez/data/elements.hpp"
#include "rez/data/index_tables.hpp"
#include "rez/data/parameter_support.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/rez_internal.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/data/species.hpp"
#include "rez/data/tp_functions.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

using rez_detail::bit;
using rez_detail::name_at;
using rez_detail::table_record;

constexpr std::size_t kNameLength = 24;
constexpr std::size_t kIdentifierLength = 8;
constexpr std::string_view kRoutine = "GSPHP1";
// Order key of a wildcard or an empty position: above every species.
constexpr i64 kAboveAll = 999999;

// Phase bits used here.
constexpr i64 kClosedBit = 11;
constexpr i64 kAqueousMarkBit = 15;

// The three entries of the parameter store.
enum class Entry { kConsole, kDatabase, kIndices };

// Order key of a constituent record: its species index, 999999 for a
// wildcard or an empty position.
i64 record_key(i64 constituent, Ws w) {
  if (constituent < 1) return kAboveAll;
  return w[w[constituent + conw::kSpecies] + speciesw::kIndex];
}

bool species_bit(i64 species, i64 b, Ws w) {
  const i64 rec = table_record(w, rezh::kSpeciesTable, species);
  return rec > 0 && bit(w, rec + speciesw::kStatus, b);
}

// The name written back for a species index ("*" for the wildcard).
std::string species_text(i64 species, Ws w) {
  if (species == kWildcardSpecies) return fixed_width("*", kNameLength);
  const i64 rec = table_record(w, rezh::kSpeciesTable, species);
  if (rec <= 0) return std::string(kNameLength, ' ');
  return name_at(w, rec, kNameLength);
}

// Sort key of a species on a sublattice: in the anion sublattice of an
// ionic liquid the anions come first, then the vacancy, then the neutral
// species; elsewhere only the species index counts. The wildcard is last.
std::pair<i64, i64> place_key(i64 species, bool anion_order, Ws w) {
  if (species == kWildcardSpecies || species < 1) return {3, kAboveAll};
  if (!anion_order) return {0, species};
  if (species_bit(species, species_bit::kNegative, w)) return {0, species};
  if (species_bit(species, species_bit::kVacancy, w)) return {1, species};
  return {2, species};
}

void clear_simple_bits(i64 phase_rec, Ws w) {
  clrb(phase_bit::kIdeal, w.at(phase_rec + phw::kBits));
  clrb(kAqueousMarkBit, w.at(phase_rec + phw::kBits));
}

bool is_wildcard_name(std::string_view name) {
  const std::string padded = fixed_width(name, 2);
  return padded[0] == '*' && padded[1] == ' ';
}

// Translates a constituent name into a species index (9999 for "*").
// Suspended species are not found. In mode 3 an abbreviated name is
// refused. False with the error set.
bool translate(std::string_view name, i64 mode, i64& species, Ws w) {
  if (is_wildcard_name(name)) {
    species = kWildcardSpecies;
    return true;
  }
  const std::string padded = fixed_width(name, kNameLength);
  i64 rec = 0;
  gzspa(padded, species, rec, w);
  if (error_pending()) {
    reserr();
    st2err(1240, kRoutine, "NO SUCH CONSTITUENT");
    return false;
  }
  if (mode == 3) {
    const std::string given(trim_blanks(gs5elb.mode == 3 ? padded : to_upper(padded)));
    if (given != trim_blanks(name_at(w, rec, kNameLength))) {
      st2err(1215, kRoutine, "SPECIES NAME ABBREVIATED");
      return false;
    }
  }
  return true;
}

// Finds the constituent record of a species on sublattice s of the phase,
// inserting it at its sorted place when it is missing (refused in a closed
// phase). added is set when a record was made. 0 with the error set on
// failure.
i64 find_or_insert(i64 phase_rec, i64 s, i64 species, bool& added, Ws w) {
  const i64 sub = w[phase_rec + phw::kSublattices];
  const i64 head = sub + sublw::first_constituent(s);
  for (const i64 c : chain(w, w[head])) {
    if (record_key(c, w) == species) return c;
  }
  if (bit(w, phase_rec + phw::kBits, kClosedBit)) {
    st2err(1231, kRoutine, "ILLEGAL TO ADD CONSTITUENT TO PHASE");
    return 0;
  }
  const bool anion_order = bit(w, phase_rec + phw::kBits, phase_bit::kIonicLiquid) && s == 2;
  const auto wanted = place_key(species, anion_order, w);
  i64 link = head;
  while (w[link] > 0 && place_key(record_key(w[link], w), anion_order, w) < wanted) link = w[link];
  gzfrnw(link, species, w);
  if (error_pending()) return 0;
  added = true;
  return w[link];
}

// One parameter as it passes through the store, constituents as species
// indices.
struct Request {
  Entry entry = Entry::kConsole;
  i64 mode = 0;
  i64 phase_rec = 0;
  i64 n = 0;
  std::vector<i64> em;     // end-member species, one per sublattice given
  i64 m = 0;
  std::vector<i64> subl;   // sublattice of each interacting constituent
  std::vector<i64> inter;  // interacting species
  // Interacting constituents still to be translated from names (the name
  // entries), nullptr when they come as species indices.
  std::vector<std::string>* inter_names = nullptr;
  // Set once the constituents are translated and in stored order, so that
  // the names can be written back.
  bool ordered = false;
};

// Sorts the interacting constituents by sublattice, their names and
// species moving with them.
void sort_by_sublattice(Request& r) {
  const auto m = static_cast<std::size_t>(r.m);
  std::vector<std::size_t> perm(m);
  std::iota(perm.begin(), perm.end(), std::size_t{0});
  std::stable_sort(perm.begin(), perm.end(),
                   [&](std::size_t a, std::size_t b) { return r.subl[a] < r.subl[b]; });
  auto permute = [&](auto& v) {
    auto copy = v;
    for (std::size_t k = 0; k < m; ++k) v[k] = copy[perm[k]];
  };
  permute(r.subl);
  permute(r.inter);
  if (r.inter_names != nullptr) permute(*r.inter_names);
}

// Everything from the check of the constituents against the phase on:
// orders the constituents, adds missing ones to the phase, finds or makes
// the end member, interaction and property records, and returns the word
// of the degree's function (0 when nothing is found or on error).
i64 store(Request& r, std::string& identifier, double* values, i64 degree, Ws w) {
  const i64 phase_rec = r.phase_rec;
  const i64 sub = w[phase_rec + phw::kSublattices];
  const i64 s = sub > 0 ? w[sub] : 0;
  const bool ionic = bit(w, phase_rec + phw::kBits, phase_bit::kIonicLiquid);

  // The end-member species must be constituents of the phase already.
  if (!gsslsp(w[phase_rec + phw::kIndex], r.n, r.em.data(), w)) {
    if (!error_pending()) st2err(1244, kRoutine, "SPECIE NO CONSTITUENT IN PHASE");
    return 0;
  }

  if (r.m < 0) {
    st2err(1235, kRoutine, "NEGATIVE INTERACTION ORDER");
    return 0;
  }
  if (r.m > kMaxParameterInteractions) {
    st2err(1243, kRoutine, "ILLEGAL COMPOSITION DEPENDENCE");
    return 0;
  }
  if (r.m > 1) sort_by_sublattice(r);

  // Each group of interacting constituents on one sublattice is ordered
  // together with the end member's constituent there; the first of the
  // set becomes the end member's constituent.
  for (i64 a = 0; a < r.m;) {
    const i64 l = r.subl[static_cast<std::size_t>(a)];
    i64 b = a;
    while (b < r.m && r.subl[static_cast<std::size_t>(b)] == l) ++b;
    if (l < 1 || l > r.n) {
      st2err(1233, kRoutine, "WRONG NUMBER OF SUBLATTICES");
      return 0;
    }
    for (i64 k = a; k < b; ++k) {
      const auto uk = static_cast<std::size_t>(k);
      if (r.inter_names != nullptr) {
        if (!translate((*r.inter_names)[uk], r.mode, r.inter[uk], w)) return 0;
      } else if (r.inter[uk] != kWildcardSpecies &&
                 table_record(w, rezh::kSpeciesTable, r.inter[uk]) <= 0) {
        st2err(1240, kRoutine, "NO SUCH CONSTITUENT");
        return 0;
      }
    }
    std::vector<i64> set;
    set.push_back(r.em[static_cast<std::size_t>(l - 1)]);
    for (i64 k = a; k < b; ++k) set.push_back(r.inter[static_cast<std::size_t>(k)]);
    const bool anion_order = ionic && l == 2;
    std::stable_sort(set.begin(), set.end(), [&](i64 x, i64 y) {
      return place_key(x, anion_order, w) < place_key(y, anion_order, w);
    });
    for (std::size_t k = 1; k < set.size(); ++k) {
      if (set[k] == set[k - 1]) {
        st2err(1241, kRoutine, "SAME SPECIES TWICE");
        return 0;
      }
    }
    r.em[static_cast<std::size_t>(l - 1)] = set[0];
    for (i64 k = a; k < b; ++k) {
      r.inter[static_cast<std::size_t>(k)] = set[static_cast<std::size_t>(k - a + 1)];
    }
    a = b;
  }
  r.ordered = true;

  const bool any_wildcard =
      std::find(r.em.begin(), r.em.begin() + r.n, kWildcardSpecies) != r.em.begin() + r.n;
  if (r.n != s) {
    if (any_wildcard && r.m == 0) {
      r.em.assign(static_cast<std::size_t>(std::max<i64>(s, 1)), kWildcardSpecies);
      r.n = s;
    } else {
      st2err(1233, kRoutine, "WRONG NUMBER OF SUBLATTICES");
      return 0;
    }
  }
  if (r.m == 0 && degree != 0) {
    st2err(1234, kRoutine, "END MEMBERS MUST HAVE DEGREE ZERO");
    return 0;
  }
  if (r.m > 0 && r.mode > 0) clear_simple_bits(phase_rec, w);

  // Constituent records of the end member; missing constituents are added.
  bool added = false;
  std::vector<i64> em_recs(static_cast<std::size_t>(s), 0);
  for (i64 j = 1; j <= s; ++j) {
    const i64 sp = r.em[static_cast<std::size_t>(j - 1)];
    if (sp == kWildcardSpecies) {
      em_recs[static_cast<std::size_t>(j - 1)] = kWildcardRecord;
      continue;
    }
    bool made = false;
    const i64 c = find_or_insert(phase_rec, j, sp, made, w);
    if (c == 0) return 0;
    if (made) {
      added = true;
      if (j > 1) clear_simple_bits(phase_rec, w);
    }
    em_recs[static_cast<std::size_t>(j - 1)] = c;
  }
  // Constituent records of the interacting constituents. They go to their
  // sorted place, as every constituent list is kept in species order.
  std::vector<i64> inter_recs(static_cast<std::size_t>(r.m), 0);
  for (i64 k = 0; k < r.m; ++k) {
    const auto uk = static_cast<std::size_t>(k);
    const i64 l = r.subl[uk];
    if (r.em[static_cast<std::size_t>(l - 1)] == kWildcardSpecies) {
      inter_recs[uk] = kWildcardRecord;
      continue;
    }
    if (r.inter[uk] == kWildcardSpecies) {
      if (degree != 0 || r.m != 1) {
        st2err(1242, kRoutine, "ILLEGAL USE OF * AS CONSTITUENT");
        return 0;
      }
      inter_recs[uk] = kWildcardRecord;
      continue;
    }
    const i64 c = find_or_insert(phase_rec, l, r.inter[uk], added, w);
    if (c == 0) return 0;
    inter_recs[uk] = c;
  }
  if (added) {
    gzphds(phase_rec, w);
    if (error_pending()) return 0;
  }

  // The end-member record; only one with a wildcard may be made here.
  i64 em = 0;
  i64 last = 0;
  for (const i64 e : chain(w, w[phase_rec + phw::kEndMembers])) {
    bool same = true;
    for (i64 j = 1; j <= s && same; ++j) {
      same = w[e + emw::kFirstConstituent + j - 1] == em_recs[static_cast<std::size_t>(j - 1)];
    }
    if (same) {
      em = e;
      break;
    }
    last = e;
  }
  if (em == 0) {
    if (std::find(em_recs.begin(), em_recs.end(), kWildcardRecord) == em_recs.end()) {
      st2err(1232, kRoutine, "G0 RECORD MISSING");
      return 0;
    }
    wtake(em, s + 3, w);
    if (error_pending()) return 0;
    for (i64 j = 1; j <= s; ++j) {
      w[em + emw::kFirstConstituent + j - 1] = em_recs[static_cast<std::size_t>(j - 1)];
    }
    if (last == 0) {
      w[phase_rec + phw::kEndMembers] = em;
    } else {
      w[last + emw::kNext] = em;
    }
    clrb(phase_bit::kIdeal, w.at(phase_rec + phw::kBits));
  }

  // Ternary interactions are limited to degrees 0-2 and higher orders to
  // degree 0. The limit holds also when the interaction records exist
  // already, so that the order in which parameters are entered cannot let
  // a parameter past it.
  if (r.mode > 0 && ((r.m > 2 && degree > 0) ||
                     (r.m == 2 && r.subl[0] == r.subl[1] && degree > 2))) {
    st2err(1243, kRoutine, "ILLEGAL COMPOSITION DEPENDENCE");
    return 0;
  }
  // Down the interaction tree, one level per interacting constituent.
  i64 owner = em;
  i64 link = em + emw::kInteractions;
  for (i64 d = 0; d < r.m; ++d) {
    const auto ud = static_cast<std::size_t>(d);
    const i64 l = r.subl[ud];
    const i64 c = inter_recs[ud];
    i64 found = 0;
    for (const i64 x : chain<LinkedThrough<irw::kNext>>(w, w[link])) {
      if (w[x + irw::kSublattice] == l && w[x + irw::kConstituent] == c) {
        found = x;
        break;
      }
    }
    if (found == 0) {
      if (r.mode == 0) return 0;
      if (r.mode < 0) {
        st2err(1239, kRoutine, "INTERNAL ERROR 3");
        return 0;
      }
      wtake(found, kInteractionWords, w);
      if (error_pending()) return 0;
      i64 before = link;
      while (w[before] > 0 && w[w[before] + irw::kSublattice] <= l) before = w[before] + irw::kNext;
      w[found + irw::kNext] = w[before];
      w[before] = found;
      w[found + irw::kConstituent] = c;
      w[found + irw::kSublattice] = l;
    }
    owner = found;
    link = found + irw::kNextLevel;
  }

  if (degree < 0 || degree > kMaxParameterDegree) {
    st2err(1236, kRoutine, "TOO LARGE DEGREE");
    return 0;
  }
  if (r.m == 0 && trim_blanks(to_upper(identifier)) == "L") copy_to_width(identifier, "G");
  i64 type = 0;
  gzidtp(identifier, type, values, w);
  if (error_pending()) return 0;

  if (r.entry != Entry::kDatabase && (type == ptype::kTC || type == ptype::kBMAGN) &&
      w[phase_rec + phw::kAdditions] == 0) {
    output_line(" *** WARNING, NO MAGNETIC CONTRIBUTION DEFINED");
  }

  // The property record of the type, made or enlarged to hold the degree.
  i64 plink = owner + (owner == em ? emw::kProperties : irw::kProperties);
  while (w[plink] > 0 && w[w[plink] + prw::kType] != type) plink = w[plink] + prw::kNext;
  i64 prop = w[plink];
  if (prop <= 0) {
    if (r.mode == 0) return 0;
    wtake(prop, degree + 5, w);
    if (error_pending()) return 0;
    w[prop + prw::kType] = type;
    w[prop + prw::kDegree] = degree;
    w[plink] = prop;
  } else if (w[prop + prw::kDegree] < degree) {
    if (r.mode == 0) return 0;
    const i64 old_words = w[prop + prw::kDegree] + 5;
    i64 bigger = 0;
    wtake(bigger, degree + 5, w);
    if (error_pending()) return 0;
    for (i64 k = 0; k < old_words; ++k) w[bigger + k] = w[prop + k];
    w[plink] = bigger;
    wrels(prop, old_words, w);
    if (error_pending()) return 0;
    w[bigger + prw::kDegree] = degree;
    prop = bigger;
  }
  if (r.mode == 1) gsfc(w);
  return prop + prw::kFunctions + degree;
}

// The name entries: the phase by name, the constituents by name.
void store_by_names(Entry entry, i64 mode, i64& result, double* values, std::string& identifier,
                    std::string& phase, i64& n, std::vector<std::string>& names, i64 m,
                    std::vector<i64>& sublattices, std::vector<std::string>& interacting,
                    i64 degree, Ws w) {
  result = 0;
  i64 index = 0;
  i64 phase_rec = 0;
  ixnam(fixed_width(to_upper(trim_blanks(phase)), kNameLength), rezh::kPhaseTable, index,
        phase_rec, w);
  if (error_pending()) return;
  phase = loadc(kNameLength, w.at(phase_rec));
  if (to_upper(identifier).starts_with("THETA")) clear_simple_bits(phase_rec, w);

  const i64 sub = w[phase_rec + phw::kSublattices];
  const i64 s = sub > 0 ? w[sub] : 0;
  const bool ionic = bit(w, phase_rec + phw::kBits, phase_bit::kIonicLiquid);
  if (n < 0 || n > kMaxParameterSublattices) {
    st2err(1233, kRoutine, "WRONG NUMBER OF SUBLATTICES");
    return;
  }
  const auto room = static_cast<std::size_t>(std::max<i64>({n, s, 2}));
  if (names.size() < room) names.resize(room, std::string(kNameLength, ' '));
  if (m > 0 && m <= kMaxParameterInteractions) {
    const auto um = static_cast<std::size_t>(m);
    if (sublattices.size() < um) sublattices.resize(um, 0);
    if (interacting.size() < um) interacting.resize(um, std::string(kNameLength, ' '));
  }

  // Completion from the last sublattices that hold a single constituent.
  // Names the caller gave are kept: a name that is not the single
  // constituent of its sublattice is an error found below, never a silent
  // change of the parameter.
  if (entry == Entry::kConsole && !ionic && (n == 1 || n < s)) {
    i64 j = s;
    while (j >= 1) {
      const i64 first = w[sub + sublw::first_constituent(j)];
      if (first <= 0 || w[first] > 0) break;
      if (j > n)
        names[static_cast<std::size_t>(j - 1)] =
            loadc(kNameLength, w.at(w[first + conw::kSpecies]));
      --j;
    }
    if (j <= n) n = s;
  }

  // A parameter of an ionic liquid given by one neutral species belongs to
  // the end member (first cation : species).
  if (ionic && n == 1) {
    names[1] = names[0];
    const i64 first = sub > 0 ? w[sub + sublw::first_constituent(1)] : 0;
    names[0] = first > 0 ? loadc(kNameLength, w.at(w[first + conw::kSpecies]))
                         : std::string(kNameLength, ' ');
    if (m <= kMaxParameterInteractions) {
      for (i64 k = 0; k < m; ++k) sublattices[static_cast<std::size_t>(k)] = 2;
    }
    n = 2;
    if (!is_wildcard_name(names[1])) {
      i64 sp = 0;
      i64 rec = 0;
      gzspa(fixed_width(names[1], kNameLength), sp, rec, w);
      if (error_pending()) {
        reserr();  // an unknown name is reported when it is translated
      } else if (bit(w, rec + speciesw::kStatus, species_bit::kCharged) ||
                 bit(w, rec + speciesw::kStatus, species_bit::kVacancy)) {
        st2err(1233, kRoutine, "WRONG NUMBER OF SUBLATTICES");
        return;
      }
    }
  }

  Request r;
  r.entry = entry;
  r.mode = mode;
  r.phase_rec = phase_rec;
  r.n = n;
  r.em.assign(static_cast<std::size_t>(n), 0);
  for (i64 k = 0; k < n; ++k) {
    if (!translate(names[static_cast<std::size_t>(k)], mode, r.em[static_cast<std::size_t>(k)], w)) {
      return;
    }
  }
  r.m = m;
  if (m > 0 && m <= kMaxParameterInteractions) {
    const auto um = static_cast<std::size_t>(m);
    r.subl.assign(sublattices.begin(), sublattices.begin() + static_cast<std::ptrdiff_t>(um));
    r.inter.assign(um, 0);
    r.inter_names = &interacting;
  }
  result = store(r, identifier, values, degree, w);
  // The interacting names were sorted by sublattice in place; the
  // sublattices go back with them even when a later step failed, so that
  // every name stays beside its sublattice.
  for (std::size_t k = 0; k < r.subl.size(); ++k) sublattices[k] = r.subl[k];
  if (!r.ordered) return;
  n = r.n;
  if (names.size() < static_cast<std::size_t>(n)) names.resize(static_cast<std::size_t>(n));
  for (i64 k = 0; k < n; ++k) {
    names[static_cast<std::size_t>(k)] = species_text(r.em[static_cast<std::size_t>(k)], w);
  }
  for (i64 k = 0; k < m; ++k) {
    const auto uk = static_cast<std::size_t>(k);
    interacting[uk] = species_text(r.inter[uk], w);
  }
}

}  // namespace

void gzidtp(std::string_view identifier, i64& type, double* values, Ws w) {
  reserr();
  type = 0;
  std::string id = fixed_width(to_upper(identifier), kIdentifierLength);
  if (id[0] == 'L' && id[1] == ' ') id = fixed_width("G", kIdentifierLength);
  std::string key = id;
  const std::string two = id.substr(0, 2);
  if (two == "MQ" || two == "DQ" || two == "OQ") {
    key = fixed_width("TC", kIdentifierLength);
  } else if (two == "MF" || two == "DF" || two == "OF") {
    key = fixed_width("BM", kIdentifierLength);
  }
  i64 index = 0;
  i64 rec = 0;
  ixnam(key, rezh::kPropertyTable, index, rec, w);
  if (error_pending()) {
    reserr();
    st2err(1237, "GZIDTP", "UNKNOWN IDENTIFIER: " + two);
    return;
  }
  type = index;
  values[0] = loadr(rec + tpsymw::kValue, w);
  values[1] = type == ptype::kG ? rus(w) : values[0];
}

bool isextensiveproperty(i64 type) { return type == 1 || type == 5 || type == 7; }

bool is_parameter_supported_in_duz5(i64 type) { return parameter_enters_gibbs_energy(type); }

bool ginorder(i64 a, i64 b, Ws w) { return record_key(a, w) <= record_key(b, w); }

namespace {

// The four constituent keys of an end member; false when one of them is a
// wildcard or empty.
bool four_keys(i64 end_member, i64* keys, Ws w) {
  for (i64 k = 0; k < 4; ++k) {
    const i64 c = w[end_member + emw::kFirstConstituent + k];
    if (c < 1) return false;
    keys[k] = record_key(c, w);
  }
  return true;
}

}  // namespace

bool ginorder_f(i64 end_member, Ws w) {
  i64 k[4] = {};
  if (!four_keys(end_member, k, w)) return false;
  return k[0] <= k[1] && k[1] <= k[2] && k[2] <= k[3];
}

bool ginorder_b(i64 end_member, Ws w) {
  i64 k[4] = {};
  if (!four_keys(end_member, k, w)) return false;
  if (k[0] > k[1] || k[2] > k[3] || k[0] > k[2]) return false;
  return k[0] != k[2] || k[1] <= k[3];
}

void gsphp1(i64 mode, i64& result, double* values, ParameterName& p, Ws w) {
  gsphp1(mode, result, values, p.identifier, p.phase, p.n, p.names, p.m, p.sublattices,
         p.interacting, p.degree, w);
}

void gsphpd(i64 mode, i64& result, double* values, ParameterName& p, Ws w) {
  gsphpd(mode, result, values, p.identifier, p.phase, p.n, p.names, p.m, p.sublattices,
         p.interacting, p.degree, w);
}

void gsphp1(i64 mode, i64& result, double* values, std::string& identifier, std::string& phase,
            i64& n, std::vector<std::string>& names, i64 m, std::vector<i64>& sublattices,
            std::vector<std::string>& interacting, i64 degree, Ws w) {
  store_by_names(Entry::kConsole, mode, result, values, identifier, phase, n, names, m,
                 sublattices, interacting, degree, w);
}

void gsphpd(i64 mode, i64& result, double* values, std::string& identifier, std::string& phase,
            i64& n, std::vector<std::string>& names, i64 m, std::vector<i64>& sublattices,
            std::vector<std::string>& interacting, i64 degree, Ws w) {
  store_by_names(Entry::kDatabase, mode, result, values, identifier, phase, n, names, m,
                 sublattices, interacting, degree, w);
}

void gsphp2(i64 mode, i64& result, double* values, std::string& identifier, i64 phase, i64& n,
            std::vector<i64>& species, i64 m, std::vector<i64>& sublattices,
            std::vector<i64>& interacting, i64 degree, Ws w) {
  result = 0;
  i64 phase_rec = 0;
  ixind(phase, rezh::kPhaseTable, phase_rec, w);
  if (error_pending()) return;
  if (n < 0 || n > kMaxParameterSublattices) {
    st2err(1233, kRoutine, "WRONG NUMBER OF SUBLATTICES");
    return;
  }
  if (species.size() < static_cast<std::size_t>(n)) species.resize(static_cast<std::size_t>(n), 0);
  Request r;
  r.entry = Entry::kIndices;
  r.mode = mode;
  r.phase_rec = phase_rec;
  r.n = n;
  r.em.assign(species.begin(), species.begin() + n);
  r.m = m;
  if (m > 0 && m <= kMaxParameterInteractions) {
    const auto um = static_cast<std::size_t>(m);
    if (sublattices.size() < um) sublattices.resize(um, 0);
    if (interacting.size() < um) interacting.resize(um, 0);
    r.subl.assign(sublattices.begin(), sublattices.begin() + m);
    r.inter.assign(interacting.begin(), interacting.begin() + m);
  }
  result = store(r, identifier, values, degree, w);
  if (!r.ordered) return;
  n = r.n;
  species.assign(r.em.begin(), r.em.begin() + n);
  for (i64 k = 0; k < m; ++k) {
    sublattices[static_cast<std::size_t>(k)] = r.subl[static_cast<std::size_t>(k)];
    interacting[static_cast<std::size_t>(k)] = r.inter[static_cast<std::size_t>(k)];
  }
}

void optionfb(i64 fw, const std::string& identifier, const std::string& phase, i64 n,
              const std::vector<std::string>& names, i64 m, const std::vector<i64>& sublattices,
              const std::vector<std::string>& interacting, i64 degree, Ws rez) {
  if (n < 4) return;
  i64 index = 0;
  gzpha(phase, index, rez);
  i64 rec = 0;
  if (!error_pending()) ixind(index, rezh::kPhaseTable, rec, rez);
  if (error_pending() || rec <= 0) {
    reserr();
    return;
  }
  const bool f = testb(32, rez.at(rec + phw::kBits));
  const bool b = !f && testb(22, rez.at(rec + phw::kBits));
  if (!f && !b) return;
  std::vector<std::array<i64, 4>> arrangements;
  if (f) {
    std::array<i64, 4> p = {1, 2, 3, 4};
    do arrangements.push_back(p);
    while (std::next_permutation(p.begin(), p.end()));
  } else {
    for (int pairs = 0; pairs < 2; ++pairs) {
      for (int a = 0; a < 2; ++a) {
        for (int c = 0; c < 2; ++c) {
          std::array<i64, 4> p = {a ? 2 : 1, a ? 1 : 2, c ? 4 : 3, c ? 3 : 4};
          if (pairs) p = {p[2], p[3], p[0], p[1]};
          arrangements.push_back(p);
        }
      }
    }
  }
  const i64 function = rez[fw];
  for (const auto& p : arrangements) {
    std::vector<std::string> em = names;
    for (i64 j = 1; j <= 4; ++j) em[static_cast<std::size_t>(p[static_cast<std::size_t>(j - 1)] - 1)] = names[static_cast<std::size_t>(j - 1)];
    std::vector<i64> sl = sublattices;
    for (i64 k = 0; k < m; ++k) {
      i64& s = sl[static_cast<std::size_t>(k)];
      if (s >= 1 && s <= 4) s = p[static_cast<std::size_t>(s - 1)];
    }
    std::vector<std::string> in = interacting;
    std::string id = identifier;
    std::string ph = phase;
    i64 nn = n;
    i64 result = 0;
    double values[2] = {1.0, 1.0};
    gsphpd(3, result, values, id, ph, nn, em, m, sl, in, degree, rez);
    if (error_pending()) return;
    if (result != 0 && std::abs(result) != fw) rez[std::abs(result)] = function;
  }
}

}  // namespace vn
