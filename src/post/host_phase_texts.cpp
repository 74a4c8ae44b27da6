// The constitution texts of a curve's phases and the address arrays through
// which a C host reaches every phase text of the in-memory diagram.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "post/diagram_texts.hpp"
#include "support/support.hpp"
#include "zuvo/global/global.hpp"

namespace vn {

using namespace rova3_post_t;

namespace {

// The holders of an inline array of holders (null without storage).
array_handle* holders_of(array_handle& list) { return elements<array_handle>(&list); }

// The constitution text of one phase's constituent data: the number of
// sublattices s, s counts, then the species. The counts are read only as far
// as the data and the ten sublattices a phase may have reach.
std::string constitution_text(const array_handle& data, Ws rez) {
  const i64* d = elements<const i64>(&data);
  const i64 n = extent_of(&data);
  if (d == nullptr || n < 1) return "";
  const i64 nsub = std::clamp<i64>(d[0], 0, std::min<i64>(10, n - 1));
  std::array<i64, 10> counts{};
  for (i64 l = 0; l < nsub; ++l) counts[static_cast<std::size_t>(l)] = d[1 + l];
  const std::vector<i64> species(d + 1 + nsub, d + n);
  std::string text(100, ' ');
  qmajor_string(text, nsub, counts, species, rez);
  return std::string(trim_blanks(text));
}

}  // namespace

void store_c_pointers(carray_array& texts, iarray*& addresses) {
  array_handle* list = holders_of(texts);
  if (list == nullptr) {
    deallocate_iarray(addresses);
    return;
  }
  const i64 n = texts.extent;
  reallocate_iarray(addresses, n);
  i64* out = elements<i64>(addresses);
  if (out == nullptr) return;
  for (i64 i = 0; i < n; ++i) {
    const array_handle& t = list[i];
    out[i] = (t.flags & 1) != 0 && t.base_address != 0
                 ? t.base_address + (1 - t.lower_bound) * t.stride
                 : 0;
  }
}

void compose_phase_constitution_text(iarray_array& constituents, carray_array& texts, Ws rez) {
  array_handle* data = holders_of(constituents);
  if (data == nullptr) return;
  const i64 n = constituents.extent;
  if (holders_of(texts) == nullptr || texts.extent != n) allocate_carray_array(n, texts);
  array_handle* list = holders_of(texts);
  if (list == nullptr) return;
  for (i64 i = 0; i < n; ++i) {
    if ((data[i].flags & 1) == 0) continue;
    const std::string text = constitution_text(data[i], rez);
    if (error_pending()) return;
    carray* holder = &list[i];
    store_carray_text(holder, text);
  }
}

void set_c_string_pointers(precord* root, Ws rez) {
  if (root == nullptr) return;
  for (plot_data* c = root->first; c != nullptr; c = c->next) {
    store_c_pointers(c->entered_names, c->entered_name_ptrs);
    compose_phase_constitution_text(c->entered_constituents, c->entered_constitutions, rez);
    store_c_pointers(c->entered_constitutions, c->entered_constitution_ptrs);
    store_c_pointers(c->entered_orderings, c->entered_ordering_ptrs);
    store_c_pointers(c->fixed_names, c->fixed_name_ptrs);
    compose_phase_constitution_text(c->fixed_constituents, c->fixed_constitutions, rez);
    store_c_pointers(c->fixed_constitutions, c->fixed_constitution_ptrs);
    store_c_pointers(c->fixed_orderings, c->fixed_ordering_ptrs);
  }
}

}  // namespace vn
