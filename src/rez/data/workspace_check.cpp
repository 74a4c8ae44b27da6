// The check of a REZ workspace read from a file, before it is taken over:
// every record that the data model, the listings and the Gibbs energy
// engine reach from the header (index tables, elements, species, phases
// with their sublattices, constituents, end members, interactions and
// parameters, symbols with their functions, ranges and tables, and the
// chains) must lie inside the used words, and every count that sizes a
// walk or an array must lie within its bounds. A single changed word in a
// file must give an error, never a read outside the workspace.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "rez/data/addition_records.hpp"
#include "rez/data/composition_sets.hpp"
#include "rez/data/elements.hpp"
#include "rez/data/parameters.hpp"
#include "rez/data/phase_cache.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/data/species.hpp"
#include "rez/data/tp_functions.hpp"
#include "rez/data/workspace_files.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr i64 kFirstRecordWord = 3;
constexpr i64 kSymbolWords = 5;
constexpr i64 kMaxTerms = 20;
// A term code is units (kind of factor) + 10 * tens (kind of term) + 100 *
// (power + 49), the power of a symbol factor lying in -49 .. 50.
constexpr i64 kMaxTermCode = 9999;
constexpr i64 kTableHead = 5;
constexpr i64 kPressureRanges = 1000;
constexpr i64 kCrossWords = 6;
constexpr i64 kAdditionWords = 2;
constexpr i64 kDiffusionRecordWords = 50;
constexpr i64 kSpeciesHead = 10;
constexpr i64 kFirstElementIndex = -1;
// Bit 2 of the status word of an element or species record marks it
// suspended.
constexpr i64 kSuspendedBit = 2;
constexpr i64 kConstituentHead = 4;
constexpr i64 kInteractionDepth = kMaxParameterInteractions + 1;
// The SI gas constant or pressure norm over the user's lies far inside
// these bounds in any unit system.
constexpr double kLeastScale = 1e-30;

class RezCheck {
 public:
  RezCheck(Ws w, i64 used) : w_(w), used_(used) {}

  bool run() {
    const bool rez = w_[1] > rezh::kVersion && w_[rezh::kVersion] == kRezVersion;
    for (const i64 hw : {rezh::kElementTable, rezh::kSpeciesTable, rezh::kPhaseTable,
                         rezh::kPropertyTable, rezh::kSymbolTable}) {
      if (!table_fits(hw, rez)) return false;
    }
    if (!chains_fit() || !single_records_fit()) return false;
    // A bare workspace (no REZ header in use) has nothing more to follow.
    if (!rez) return true;
    // The gas constants and pressure norms scale every T and P handed in,
    // by the ratio of the SI value to the user's.
    for (const auto& [user, si] : {std::pair{rezh::kGasConstantUser, rezh::kGasConstantSi},
                                  std::pair{rezh::kPressureNormUser, rezh::kPressureNormSi}}) {
      const double u = loadr(user, w_);
      const double v = loadr(si, w_);
      if (!std::isnormal(u) || !std::isnormal(v) || u < 0.0 || v < 0.0) return false;
      if (!(v / u > kLeastScale && v / u < 1.0 / kLeastScale)) return false;
    }
    elements_ = records_of(rezh::kElementTable);
    species_ = records_of(rezh::kSpeciesTable);
    phases_ = records_of(rezh::kPhaseTable);
    symbols_ = records_of(rezh::kSymbolTable);
    return counts_fit() && elements_fit() && species_fit() && symbols_fit() && phases_fit();
  }

 private:
  struct Entry {
    i64 index = 0;
    i64 rec = 0;
  };

  bool inside(i64 address, i64 words) const {
    return address >= kFirstRecordWord && words >= 1 && words <= used_ &&
           address <= used_ - words + 1;
  }
  static bool member(const std::vector<i64>& sorted, i64 rec) {
    return std::binary_search(sorted.begin(), sorted.end(), rec);
  }
  static std::vector<i64> sorted_records(const std::vector<Entry>& entries) {
    std::vector<i64> v;
    v.reserve(entries.size());
    for (const Entry& e : entries) v.push_back(e.rec);
    std::sort(v.begin(), v.end());
    return v;
  }

  i64 slots(i64 hw) const { return w_[hw] > 0 ? w_[w_[hw]] : 0; }

  // The table of pointer word hw: inside, its capacity within the used
  // words, every filled slot a record inside. In a REZ workspace every
  // table must be present.
  bool table_fits(i64 hw, bool rez) const {
    if (hw >= w_[1]) return true;
    const i64 table = w_[hw];
    if (table == 0 && !rez) return true;
    if (!inside(table, 2)) return false;
    const i64 n = w_[table];
    if (n < 0 || n > used_ || !inside(table, n + 2)) return false;
    // The shift turns an index into a slot; a first index beyond the
    // slots' range makes every look-up miss, which is sound.
    const i64 shift = w_[table + reztable::kShift];
    if (shift < -used_ || shift > used_) return false;
    for (i64 k = table + reztable::kFirstSlot; k <= table + n + 1; ++k) {
      if (w_[k] >= 1 && !inside(w_[k], 1)) return false;
    }
    return true;
  }

  // The filled slots of a table with the index each stands for.
  std::vector<Entry> records_of(i64 hw) const {
    std::vector<Entry> out;
    const i64 table = w_[hw];
    if (table <= 0) return out;
    const i64 shift = w_[table + reztable::kShift];
    for (i64 k = table + reztable::kFirstSlot; k <= table + w_[table] + 1; ++k) {
      if (w_[k] >= 1) out.push_back({k - table - shift, w_[k]});
    }
    return out;
  }

  // Each record's word 0 leads to the next; a chain longer than the used
  // words has a loop.
  bool chain_fits(i64 head, i64 words) const {
    i64 steps = 0;
    for (i64 rec = head; rec != 0; rec = w_[rec]) {
      if (!inside(rec, words) || ++steps > used_) return false;
    }
    return true;
  }

  bool chains_fit() const {
    for (const i64 hw : {rezh::kExcessModels, rezh::kAdditions, rezh::kInfoChain,
                         rezh::kReferenceChain}) {
      if (hw < w_[1] && !chain_fits(w_[hw], 1)) return false;
    }
    return rezh::kInfoChain >= w_[1] || database_names_fit();
  }

  // The database-name records of the information chain (kind 1: its
  // length in characters, then the text) hold their whole text.
  bool database_names_fit() const {
    for (const i64 rec : chain(w_, w_[rezh::kInfoChain])) {
      if (!inside(rec, 3)) return false;
      if (w_[rec + infow::kKind] != infow::kDatabaseName) continue;
      const i64 length = w_[rec + infow::kLength];
      if (length < 0 || length / 8 >= used_ || !inside(rec, length / 8 + 4)) return false;
    }
    return true;
  }

  bool single_records_fit() const {
    if (rezh::kDiffusionRecord < w_[1] && w_[rezh::kDiffusionRecord] != 0 &&
        !inside(w_[rezh::kDiffusionRecord], kDiffusionRecordWords)) {
      return false;
    }
    if (rezh::kCommentRecord < w_[1] && w_[rezh::kCommentRecord] != 0) {
      const i64 comment = w_[rezh::kCommentRecord];
      if (!inside(comment, 1) || !inside(comment, w_[comment])) return false;
    }
    return true;
  }

  // The counts of the header size walks over the tables.
  bool counts_fit() const {
    const i64 elements = w_[rezh::kElementCount];
    const i64 species = w_[rezh::kSpeciesCount];
    const i64 phases = w_[rezh::kPhaseCount];
    if (elements < 0 || elements > std::min(slots(rezh::kElementTable), kMaxElements + 2)) {
      return false;
    }
    if (species < 0 || species > slots(rezh::kSpeciesTable)) return false;
    if (phases < 0 || phases > slots(rezh::kPhaseTable)) return false;
    // Phases are walked by index from 1 to the count: each must be there.
    for (i64 i = 1; i <= phases; ++i) {
      const bool found = std::any_of(phases_.begin(), phases_.end(),
                                     [i](const Entry& e) { return e.index == i; });
      if (!found) return false;
    }
    return true;
  }

  // Elements are looked up by index from the electron (-1) on, and the
  // header counts the real ones that are not suspended: the indices must
  // follow one another without a gap and the count must be that number.
  bool elements_fit() {
    const std::vector<i64> species = sorted_records(species_);
    i64 counted = 0;
    i64 next = kFirstElementIndex;
    for (const Entry& e : elements_) {
      if (e.index != next++) return false;
      if (!inside(e.rec, kElementWords) || w_[e.rec + elementw::kIndex] != e.index) return false;
      const i64 own = w_[e.rec + elementw::kSpecies];
      if (own > 0 && !member(species, own)) return false;
      if (e.index > 0 && !testb(kSuspendedBit, w_.at(e.rec + elementw::kStatus))) ++counted;
    }
    if (counted != w_[rezh::kElementCount]) return false;
    element_set_ = sorted_records(elements_);
    return true;
  }

  // The header counts the species that are not suspended.
  bool species_fit() {
    i64 counted = 0;
    for (const Entry& e : species_) {
      if (!inside(e.rec, kSpeciesHead) || w_[e.rec + speciesw::kIndex] != e.index) return false;
      if (!testb(kSuspendedBit, w_.at(e.rec + speciesw::kStatus))) ++counted;
      const i64 n = w_[e.rec + speciesw::kElementCount];
      if (n < 0 || n > kMaxSpeciesElements || !inside(e.rec, speciesw::words(n))) return false;
      for (i64 k = 0; k < n; ++k) {
        if (!member(element_set_, w_[e.rec + speciesw::element(k)])) return false;
      }
    }
    if (counted != w_[rezh::kSpeciesCount]) return false;
    species_set_ = sorted_records(species_);
    return true;
  }

  // A function reference of a symbol or a parameter: 0 or below (none or
  // a placeholder), a range record whose ranges are expressions, or an
  // expression record whose terms name symbols.
  bool function_fits(i64 ref) const {
    if (ref <= 0) return true;
    if (!inside(ref, 2)) return false;
    if (w_[ref] >= 0) return expression_fits(ref);
    if (w_[ref] < -used_ - kPressureRanges) return false;
    i64 m = -w_[ref];
    if (m > kPressureRanges && w_[ref] != -kPressureRanges) m -= kPressureRanges;
    if (m < 1 || m > used_ || !inside(ref, tprangew::words(m))) return false;
    for (i64 i = 1; i <= m; ++i) {
      const i64 e = w_[ref + tprangew::expression(i)];
      if (e <= 0) continue;
      if (!inside(e, 2) || w_[e] < 0 || !expression_fits(e)) return false;
    }
    return true;
  }

  bool expression_fits(i64 e) const {
    // Word 0 leads back to the symbol that owns the expression.
    if (w_[e] != 0 && !inside(w_[e], 1)) return false;
    const i64 n = w_[e + tpexw::kTerms];
    if (n == 0) return inside(e, tpexw::kConstantWords);
    if (!inside(e, tpexw::kConstantWords)) return false;
    const bool full = testb(tpexw::kFullCacheBit, w_.at(e + tpexw::kCacheStatus)) &&
                      !testb(tpexw::kCompactCacheBit, w_.at(e + tpexw::kCacheStatus));
    const i64 head = full ? tpexw::kFirstTerm : tpexw::kFirstTermUncached;
    if (n < 0 || n > kMaxTerms || !inside(e, head + tptermw::kWords * n)) return false;
    for (i64 k = 0; k < n; ++k) {
      const i64 t = e + head + tptermw::kWords * k;
      const i64 code = w_[t + tptermw::kCode];
      if (code < 0 || code > kMaxTermCode) return false;
      const i64 units = code % 10;
      if (units >= 2 && units <= 4 && !member(symbol_set_, w_[t + tptermw::kSymbol])) return false;
    }
    return true;
  }

  // Symbols and property identifiers are found by index: each record
  // carries the index of its slot.
  bool symbols_fit() {
    for (const Entry& e : symbols_) {
      if (!inside(e.rec, kSymbolWords) || w_[e.rec + tpsymw::kIndex] != e.index) return false;
    }
    // Terms name symbols, or the property identifiers kept in the same form.
    std::vector<Entry> named = symbols_;
    for (const Entry& e : records_of(rezh::kPropertyTable)) {
      if (!inside(e.rec, kSymbolWords) || w_[e.rec + tpsymw::kIndex] != e.index) return false;
      named.push_back(e);
    }
    symbol_set_ = sorted_records(named);
    // A term may open the function or table of any record it names.
    for (const Entry& e : named) {
      const i64 ref = w_[e.rec + tpsymw::kRecord];
      if (testb(symbol_bit::kTable, w_.at(e.rec + tpsymw::kStatus))) {
        if (ref <= 0) continue;
        if (!inside(ref, kTableHead)) return false;
        const i64 k = w_[ref + tptablew::kCount];
        if (k < 0 || k > used_ || !inside(ref, kTableHead + k)) return false;
      } else if (!function_fits(ref)) {
        return false;
      }
    }
    return true;
  }

  // The constituent records of each sublattice of the phase being checked.
  std::vector<std::vector<i64>> constituents_;
  // The records of the phase being checked, first word and length: they
  // must not overlap, since fractions and parameters are written into them
  // at the sizes their counts give (one word per composition set in each
  // constituent record).
  mutable std::vector<std::pair<i64, i64>> own_records_;

  bool own_records_apart() const {
    std::sort(own_records_.begin(), own_records_.end());
    for (std::size_t k = 1; k < own_records_.size(); ++k) {
      const auto& before = own_records_[k - 1];
      if (own_records_[k] == before) continue;
      if (own_records_[k].first <= before.first + before.second - 1) return false;
    }
    return true;
  }

  bool phases_fit() {
    phase_set_ = sorted_records(phases_);
    for (const Entry& e : phases_) {
      if (!phase_fits(e)) return false;
    }
    return true;
  }

  // The addition records of a phase; a magnetic one holds the functions
  // of tau that the magnetic contribution evaluates.
  bool additions_fit(i64 head) const {
    if (!chain_fits(head, kAdditionWords)) return false;
    for (const i64 a : chain(w_, head)) {
      if (w_[a + addw::kType] != kMagneticAddition) continue;
      if (!inside(a, kMagneticRecordWords)) return false;
      for (const i64 k : {magw::kSeriesBelow, magw::kSeriesAbove, magw::kThirdFunction}) {
        if (!function_fits(w_[a + k])) return false;
      }
    }
    return true;
  }

  bool phase_fits(const Entry& e) {
    const i64 rec = e.rec;
    if (!inside(rec, kPhaseWords) || w_[rec + phw::kIndex] != e.index) return false;
    const i64 sets = w_[rec + phw::kSets];
    if (sets < 0 || sets > kMaxCompositionSets) return false;
    if (!additions_fit(w_[rec + phw::kAdditions])) return false;
    const i64 link = w_[rec + phw::kDisorderLink];
    if (link != 0) {
      if (!inside(link, kCrossWords)) return false;
      const i64 partner = w_[link + crossw::kDisordered];
      if (testb(phase_bit::kOrdered, w_.at(rec + phw::kBits)) && partner > 0 &&
          !member(phase_set_, partner)) {
        return false;
      }
    }
    constituents_.clear();
    own_records_.clear();
    own_records_.emplace_back(rec, kPhaseWords);
    const i64 sub = w_[rec + phw::kSublattices];
    i64 n = 0;
    if (sub != 0) {
      if (!inside(sub, 1)) return false;
      n = w_[sub];
      if (n < 1 || n > kMaxSublattices || !inside(sub, 4 * n + 2)) return false;
      own_records_.emplace_back(sub, 4 * n + 2);
      i64 total = 0;
      for (i64 s = 1; s <= n; ++s) {
        const i64 count = sublattice_constituents(w_, sub, s);
        if (count < 0 || count > kMaxPhaseConstituents) return false;
        total += count;
        std::vector<i64> list;
        for (i64 c = w_[sub + sublw::first_constituent(s)]; c != 0; c = w_[c]) {
          if (static_cast<i64>(list.size()) >= count) return false;
          if (!inside(c, kConstituentHead + std::max<i64>(sets, 1))) return false;
          if (!member(species_set_, w_[c + conw::kSpecies])) return false;
          own_records_.emplace_back(c, kConstituentHead + std::max<i64>(sets, 1));
          list.push_back(c);
        }
        if (static_cast<i64>(list.size()) != count) return false;
        std::sort(list.begin(), list.end());
        constituents_.push_back(std::move(list));
      }
      if (total > kMaxPhaseConstituents) return false;
    }
    // The ionic liquid model reads the constituents of two sublattices of
    // every end member.
    if (testb(phase_bit::kIonicLiquid, w_.at(rec + phw::kBits)) && n != 2) return false;
    // A last sublattice marked hidden drops out of the structure that
    // sizes the fractions, while the fractions are still set on all n;
    // this engine never marks one.
    if (n > 1 && testb(sublattice_bit::kHidden, w_.at(sub + sublw::bits(n)))) return false;
    return end_members_fit(w_[rec + phw::kEndMembers], n) && own_records_apart();
  }

  bool constituent_of(i64 c, i64 s) const {
    if (c == kWildcardRecord) return true;
    return s >= 1 && s <= static_cast<i64>(constituents_.size()) &&
           member(constituents_[static_cast<std::size_t>(s - 1)], c);
  }

  bool end_members_fit(i64 head, i64 n) const {
    if (head != 0 && n == 0) return false;
    i64 steps = 0;
    for (i64 em = head; em != 0; em = w_[em + emw::kNext]) {
      if (!inside(em, n + 3) || ++steps > used_) return false;
      own_records_.emplace_back(em, n + 3);
      for (i64 s = 1; s <= n; ++s) {
        if (!constituent_of(w_[em + emw::kFirstConstituent + s - 1], s)) return false;
      }
      if (!properties_fit(w_[em + emw::kProperties])) return false;
      if (!interactions_fit(w_[em + emw::kInteractions], n, 1)) return false;
    }
    return true;
  }

  bool interactions_fit(i64 head, i64 n, i64 depth) const {
    if (head == 0) return true;
    if (depth > kInteractionDepth) return false;
    i64 steps = 0;
    for (i64 ir = head; ir != 0; ir = w_[ir + irw::kNext]) {
      if (!inside(ir, kInteractionWords) || ++steps > used_) return false;
      own_records_.emplace_back(ir, kInteractionWords);
      const i64 s = w_[ir + irw::kSublattice];
      if (s < 1 || s > n || !constituent_of(w_[ir + irw::kConstituent], s)) return false;
      if (!properties_fit(w_[ir + irw::kProperties])) return false;
      if (!interactions_fit(w_[ir + irw::kNextLevel], n, depth + 1)) return false;
    }
    return true;
  }

  bool properties_fit(i64 head) const {
    i64 steps = 0;
    const i64 types = slots(rezh::kPropertyTable);
    for (i64 p = head; p != 0; p = w_[p + prw::kNext]) {
      if (!inside(p, prw::kFunctions + 1) || ++steps > used_) return false;
      const i64 degree = w_[p + prw::kDegree];
      if (degree < 0 || degree > used_ || !inside(p, prw::kFunctions + 1 + degree)) return false;
      own_records_.emplace_back(p, prw::kFunctions + 1 + degree);
      const i64 type = w_[p + prw::kType];
      if (type < 1 || type > std::max<i64>(types, ptype::kPLYV)) return false;
      for (i64 d = 0; d <= degree; ++d) {
        if (!function_fits(w_[p + prw::kFunctions + d])) return false;
      }
    }
    return true;
  }

  Ws w_;
  i64 used_;
  std::vector<Entry> elements_;
  std::vector<Entry> species_;
  std::vector<Entry> phases_;
  std::vector<Entry> symbols_;
  std::vector<i64> element_set_;
  std::vector<i64> species_set_;
  std::vector<i64> phase_set_;
  std::vector<i64> symbol_set_;
};

}  // namespace

bool rez_records_fit(Ws w, i64 used) {
  if (used < 2) return false;
  try {
    return RezCheck(w, used).run();
  } catch (...) {
    // Out of memory for the check's lists: the file is refused.
    return false;
  }
}

bool rez_workspace_fits(Ws w, i64 used) {
  if (used <= rezh::kVersion || w[1] <= rezh::kVersion || w[rezh::kVersion] != kRezVersion) {
    return false;
  }
  return rez_records_fit(w, used);
}

}  // namespace vn
