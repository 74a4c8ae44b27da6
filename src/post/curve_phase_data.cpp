// The major constituents per sublattice and the ordering texts of the
// phases of a curve: recorded at its first point, widened along it.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "post/diagram_export.hpp"
#include "rez/data/data.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"

namespace vn {

using namespace rova3_post_t;

namespace {

constexpr i64 kMostSublattices = 10;
// Bounds the merged lists of all sublattices together, not each one.
constexpr std::size_t kMostConstituents = 100;
constexpr std::string_view kChangedOrdering = " ORD + DISORD ";
constexpr i64 kMostListEntries = 100000;

// An array of the right extent with its flag bit set is left alone. Its holders then keep what
// earlier points of the curve recorded, which later points compare with and widen.
void size_text_array(carray_array& handle, i64 n) {
  if (extent_of(&handle) != n || (handle.flags & 1) == 0) allocate_carray_array(n, handle);
}
void size_data_array(iarray_array& handle, i64 n) {
  if (extent_of(&handle) != n || (handle.flags & 1) == 0) allocate_iarray_array(n, handle);
}

template <class Holder>
Holder* element_holder(array_handle& handle, i64 position) {
  // Positions count from 1. The 0 that find_index returns for an unknown phase gives null here,
  // and post_stor_phase_strings then skips the phase.
  Holder* e = elements<Holder>(&handle);
  if (e == nullptr || position < 1 || position > handle.extent) return nullptr;
  return e + (position - 1);
}

// The text a holder keeps, characters and length, without the NUL.
std::string_view stored_text(const carray* text) {
  // The result is a view into the holder's own storage, so it must not be used after set_text has
  // changed that holder.
  const char* e = elements<char>(text);
  const i64 n = extent_of(text);
  if (e == nullptr || n < 1) return {};
  return std::string_view(e, static_cast<std::size_t>(n - 1));
}

void set_text(carray* text, std::string_view chars) {
  // The extent counts the closing NUL, so an empty text has extent 1. The characters must not be a
  // view of this same holder, whose storage may be replaced before they are copied.
  const i64 n = static_cast<i64>(chars.size()) + 1;
  carray* h = text;
  if (extent_of(h) != n) reallocate_carray(h, n);
  char* e = elements<char>(h);
  std::copy(chars.begin(), chars.end(), e);
  e[n - 1] = '\0';
}

}  // namespace

i64 find_index(i64 phase_record, const iarray* phases, const iarray* sets, Ws rova3) {
  const i64* p = elements<i64>(phases);
  const i64* s = elements<i64>(sets);
  const i64 n = std::min(extent_of(phases), extent_of(sets));
  if (p == nullptr || s == nullptr) return 0;
  const i64 phase = rova3[phase_record + zpw::kPhase];
  const i64 set = rova3[phase_record + zpw::kSet];
  for (i64 i = 0; i < n; ++i)
    if ((p[i] == phase || p[i] == -phase) && s[i] == set) return i + 1;
  return 0;
}

void update_phase_constituent_data(bool new_curve, i64 phase_record, iarray* data, Ws rova3,
                                   Ws rez) {
  i64 nsub = 0;
  std::array<i64, 10> counts{};
  std::vector<i64> species;
  qmajor_index(nsub, counts, species, rova3[phase_record + zpw::kPhase],
               rova3[phase_record + zpw::kSet], rez);
  if (error_pending()) return;
  nsub = std::clamp<i64>(nsub, 0, kMostSublattices);
  if (new_curve) {
    // The array holds the number of sublattices, the count for each and then all constituents in
    // order. Two sublattices with constituents 4 and 7, 9 give 2, 1, 2, 4, 7, 9.
    const i64 length = 1 + nsub + static_cast<i64>(species.size());
    iarray* h = data;
    if (extent_of(h) != length) reallocate_iarray(h, length);
    i64* e = elements<i64>(h);
    e[0] = nsub;
    for (i64 k = 0; k < nsub; ++k) e[1 + k] = counts[static_cast<std::size_t>(k)];
    std::copy(species.begin(), species.end(), e + 1 + nsub);
    return;
  }
  const i64* e = elements<i64>(data);
  const i64 length = extent_of(data);
  if (e == nullptr || length < 1) return;
  // The merge works on copies, because the reallocation below may replace the storage that `e`
  // points to; the elements are fetched afresh for the final copy.
  const std::vector<i64> merged =
      merge_constituent_data(std::vector<i64>(e, e + length), nsub, counts, species);
  if (merged.empty()) return;
  iarray* h = data;
  if (extent_of(h) != static_cast<i64>(merged.size())) reallocate_iarray(h, static_cast<i64>(merged.size()));
  std::copy(merged.begin(), merged.end(), elements<i64>(h));
}

std::vector<i64> merge_constituent_data(const std::vector<i64>& data, i64 nsub,
                                        const std::array<i64, 10>& counts,
                                        const std::vector<i64>& species) {
  const i64 length = static_cast<i64>(data.size());
  if (length < 1) return {};
  nsub = std::clamp<i64>(nsub, 0, kMostSublattices);
  // The stored count is limited to the words that follow it, so a short array cannot lead to reads
  // past its end.
  const i64 stored_nsub = std::clamp<i64>(data[0], 0, std::min(kMostSublattices, length - 1));
  // The stored lists per sublattice.
  std::vector<std::vector<i64>> stored(static_cast<std::size_t>(std::max(stored_nsub, nsub)));
  i64 at = 1 + stored_nsub;
  for (i64 k = 0; k < stored_nsub; ++k)
    for (i64 m = 0; m < data[static_cast<std::size_t>(1 + k)] && at < length; ++m)
      stored[static_cast<std::size_t>(k)].push_back(data[static_cast<std::size_t>(at++)]);
  std::vector<std::vector<i64>> fresh(stored.size());
  std::size_t next = 0;
  for (i64 k = 0; k < nsub; ++k)
    for (i64 m = 0; m < counts[static_cast<std::size_t>(k)] && next < species.size(); ++m)
      fresh[static_cast<std::size_t>(k)].push_back(species[next++]);
  // Identical lists return the data as they are, order included; the same constituents in another
  // order count as a change.
  if (stored_nsub == nsub && stored == fresh) return data;
  // The new major constituents first, then the stored ones not among them;
  // the merged lists hold at most 100 constituents in all.
  std::vector<std::vector<i64>> merged(stored.size());
  // Stored data 1, 2, 5, 8 with new constituents 8, 3 give 1, 3, 8, 3, 5: one sublattice, three
  // constituents, the new ones leading and the stored 8 not repeated. The total runs on over the
  // sublattices, so when the limit is reached it is the later ones that lose entries.
  std::size_t total = 0;
  for (std::size_t k = 0; k < merged.size(); ++k) {
    for (i64 c : fresh[k])
      if (total < kMostConstituents) merged[k].push_back(c), ++total;
    for (i64 c : stored[k])
      if (std::find(fresh[k].begin(), fresh[k].end(), c) == fresh[k].end() && total < kMostConstituents)
        merged[k].push_back(c), ++total;
  }
  // This is the larger of the two sublattice counts; a sublattice known to one side only keeps
  // that side's list.
  const i64 n = static_cast<i64>(merged.size());
  std::vector<i64> out(1, n);
  for (const auto& m : merged) out.push_back(static_cast<i64>(m.size()));
  for (const auto& m : merged) out.insert(out.end(), m.begin(), m.end());
  return out;
}

// An empty optional means that the stored text stays. The first character of the designation is
// never stored.
std::optional<std::string> ordering_text_update(bool new_curve, const carray* text,
                                                std::string_view designation) {
  const std::string_view d = trim_blanks(designation);
  const std::size_t length = std::max<std::size_t>(d.size(), 1);
  const std::string_view tail = d.size() > 1 ? d.substr(1) : std::string_view();
  if (new_curve) return std::string(tail);
  if (extent_of(text) < 1) return std::nullopt;
  // The tail is one character shorter than the designation and the extent counts the NUL, so the
  // extent equals the designation's length when the sizes agree. The combined text ends in a
  // blank, which a trimmed tail cannot, so once set it stays for the rest of the curve.
  if (static_cast<std::size_t>(extent_of(text)) == length && (length == 1 || stored_text(text) == tail))
    return std::nullopt;
  return std::string(kChangedOrdering);
}

void update_phase_ordering_text(bool new_curve, i64 phase_record, carray* text, Ws rova3, Ws rez) {
  std::string designation(15, ' ');
  // When gsorder returns false the text is left as it was, even at the first point of a curve.
  if (!gsorder(designation, rova3[phase_record + zpw::kPhase], rova3[phase_record + zpw::kSet], rez))
    return;
  if (error_pending()) return;
  const std::optional<std::string> next = ordering_text_update(new_curve, text, designation);
  if (next) set_text(text, *next);
}

void clear_phase_ordering_text(carray* text) { set_text(text, ""); }

void post_stor_phase_strings(bool new_curve, Ws rova3, Ws rez) {
  if (root == nullptr || root->last == nullptr) return;
  plot_data* c = root->last;
  // All arrays are sized before the phases are walked, so that a position found in the phase lists
  // has a holder to write to.
  size_text_array(c->fixed_names, c->nfixed);
  size_text_array(c->fixed_constitutions, c->nfixed);
  size_text_array(c->fixed_orderings, c->nfixed);
  size_data_array(c->fixed_constituents, c->nfixed);
  size_text_array(c->entered_names, c->nentered);
  size_text_array(c->entered_constitutions, c->nentered);
  size_text_array(c->entered_orderings, c->nentered);
  size_data_array(c->entered_constituents, c->nentered);
  const i64 eq = iqpreq(rova3);
  if (error_pending()) {
    reserr();
    return;
  }
  for (const i64 r : chain_at_most(rova3, rova3[eq + eqw::kPhases], kMostListEntries)) {
    const i64 status = rova3[r + zpw::kStatus];
    iarray* data = nullptr;
    carray* ordering = nullptr;
    // Entered phases and those with a status of at least kStatusFixed are looked up in separate
    // lists. Any other status leaves both pointers null, and the phase is passed over.
    if (status == kStatusEntered) {
      const i64 at = find_index(r, c->entered_phases, c->entered_sets, rova3);
      data = element_holder<iarray>(c->entered_constituents, at);
      ordering = element_holder<carray>(c->entered_orderings, at);
    } else if (status >= kStatusFixed) {
      const i64 at = find_index(r, c->fixed_phases, c->fixed_sets, rova3);
      data = element_holder<iarray>(c->fixed_constituents, at);
      ordering = element_holder<carray>(c->fixed_orderings, at);
    }
    if (data == nullptr || ordering == nullptr) continue;
    update_phase_constituent_data(new_curve, r, data, rova3, rez);
    // A failure concerns this phase alone: its ordering text is emptied and the error cleared, so
    // that the phases after it are still recorded.
    if (error_pending()) {
      reserr();
      clear_phase_ordering_text(ordering);
    } else {
      update_phase_ordering_text(new_curve, r, ordering, rova3, rez);
    }
  }
}

}  // namespace vn
